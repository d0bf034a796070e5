#!/usr/bin/env bash
# Installs what is missing, builds korvo (the shared library that `cmake --install build` installs)
# and its example program, and runs the example.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G "$(command -v ninja >/dev/null && echo Ninja || echo 'Unix Makefiles')" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target korvo korvo_example
(cd build/examples && ./korvo_example)
