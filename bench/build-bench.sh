# Sourced by the comparison scripts: build_bench TARGET builds one bench program of this tree in
# Release into build-bench/ (with Ninja when it is installed) and prints nothing.
build_bench() {
  generator=
  if command -v ninja >/dev/null 2>&1; then generator="-G Ninja"; fi
  # shellcheck disable=SC2086
  cmake -S "$root" -B "$root/build-bench" $generator -DKORVO_BUILD_BENCH=ON \
    -DKORVO_BUILD_TESTS=OFF -DKORVO_BUILD_EXAMPLES=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$root/build-bench" --target "$1" -j4 >/dev/null
}
