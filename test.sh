#!/usr/bin/env bash
# Sets up the machine, builds the sanitizer build and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/setup-deps.sh
jobs=$(nproc)
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DKX_SANITIZE=ON -DKX_TESTS=ON >/dev/null
cmake --build build/test -j "$jobs"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
cd build/test
ctest --output-on-failure -j "$jobs" --timeout 300
