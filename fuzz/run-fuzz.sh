#!/usr/bin/env bash
# Short, bounded fuzzing runs for the test suite, all sharing one clang build under WORK_DIR:
#   run-fuzz.sh build SOURCE_DIR WORK_DIR
#     configures the clang build (AddressSanitizer, UndefinedBehaviorSanitizer, libFuzzer
#     coverage) and builds every fuzz target and the sanitized test program in it;
#   run-fuzz.sh run SOURCE_DIR WORK_DIR TARGET SECONDS
#     makes TARGET's small seed corpus (fuzz/make-seeds.sh) and fuzzes for SECONDS seconds;
#   run-fuzz.sh sanitized SOURCE_DIR WORK_DIR
#     runs the GoogleTest program made of tests/sanitized/*.cpp.
# The build step comes first; the others run side by side after it. Every step exits 77
# (skipped) when clang or its sanitizer and libFuzzer runtimes are missing.
set -euo pipefail
step=$1
skip() { echo "SKIP: $*"; exit 77; }
command -v clang++ >/dev/null 2>&1 || skip "clang++ is not installed"
mkdir -p "$3"
src=$(cd "$2" && pwd) work=$(cd "$3" && pwd)
build="$work/build"

case "$step" in
  build)
    probe="$work/probe.cpp"
    printf '#include <cstdint>\n#include <cstddef>\nextern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }\n' > "$probe"
    clang++ -fsanitize=fuzzer,address,undefined "$probe" -o "$work/probe" >/dev/null 2>&1 ||
      skip "libFuzzer is not available to clang++ (Debian: libclang-rt-dev)"
    generator=()
    command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
    jobs=$(nproc); [ "$jobs" -gt 4 ] && jobs=4
    cmake -S "$src" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DKORVO_FUZZ=ON -DKORVO_FUZZ_OPTIMIZE=-O0 -DKORVO_BUILD_TESTS=OFF -DKORVO_BUILD_EXAMPLES=OFF \
      -DKORVO_INSTALL=OFF >/dev/null
    cmake --build "$build" --target korvo_fuzz_all -j "$jobs"
    ;;
  run)
    target=$4 seconds=$5
    [ -x "$build/fuzz/$target" ] || skip "$target was not built (run-fuzz.sh build first)"
    seeds="$work/seeds-$target"
    corpus="$work/corpus-$target"
    mkdir -p "$seeds" "$corpus"
    bash "$src/fuzz/make-seeds.sh" "$target" "$seeds"
    # Findings and crash inputs go to WORK_DIR, not to the source tree.
    cd "$work"
    "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=256 \
      -print_final_stats=1 "$corpus" "$seeds"
    ;;
  sanitized)
    [ -x "$build/fuzz/test_sanitized" ] || skip "test_sanitized was not built (run-fuzz.sh build first)"
    cd "$work"
    "$build/fuzz/test_sanitized"
    ;;
  *)
    echo "run-fuzz.sh: unknown step '$step'" >&2
    exit 2
    ;;
esac
