#!/usr/bin/env bash
# Sets up the machine, builds the sanitizer build and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/setup-deps.sh
# Each folder of a layer includes only the folders below it, and no source
# reaches into another layer's tests.
python3 -B tools/includecheck/check_includes.py
python3 -B tools/includecheck/check_test_includes.py
jobs=$(nproc)
# A folder configured earlier for another generator cannot switch to Ninja.
if [ -f build/test/CMakeCache.txt ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' build/test/CMakeCache.txt; then
  rm -rf build/test
fi
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKX_SANITIZE=ON -DKX_TESTS=ON >/dev/null
cmake --build build/test -j "$jobs"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
cd build/test
ctest --output-on-failure -j "$jobs" --timeout 300
