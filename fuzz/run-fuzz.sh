#!/usr/bin/env bash
# A short, bounded fuzzing run for the test suite:
#   run-fuzz.sh SOURCE_DIR WORK_DIR TARGET SECONDS
# configures a separate clang build of the fuzz targets under WORK_DIR, builds TARGET only,
# makes a small seed corpus (fuzz/make-seeds.sh) and runs TARGET for SECONDS seconds.
# Exits 77 (skipped) when clang or libFuzzer is missing.
set -euo pipefail
src=$1 work=$2 target=$3 seconds=$4
skip() { echo "SKIP: $*"; exit 77; }

command -v clang++ >/dev/null 2>&1 || skip "clang++ is not installed"
mkdir -p "$work"
probe="$work/probe.cpp"
printf '#include <cstdint>\n#include <cstddef>\nextern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }\n' > "$probe"
clang++ -fsanitize=fuzzer,address,undefined "$probe" -o "$work/probe" >/dev/null 2>&1 ||
  skip "libFuzzer is not available to clang++ (Debian: libclang-rt-dev)"

generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
jobs=$(nproc); [ "$jobs" -gt 4 ] && jobs=4
cmake -S "$src" -B "$work/build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DKORVO_FUZZ=ON -DKORVO_BUILD_TESTS=OFF -DKORVO_BUILD_EXAMPLES=OFF >/dev/null
cmake --build "$work/build" --target "$target" -j "$jobs"

seeds="$work/seeds-$target"
corpus="$work/corpus-$target"
mkdir -p "$seeds" "$corpus"
bash "$src/fuzz/make-seeds.sh" "$target" "$seeds"

# Findings and crash inputs go to WORK_DIR, not to the source tree.
cd "$work"
"$work/build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=256 \
  -print_final_stats=1 "$corpus" "$seeds"
