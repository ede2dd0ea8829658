#!/usr/bin/env bash
# Sets up the machine, builds the sanitizer build and runs every test headless,
# then builds the optimised build (run.sh's flags, no sanitizers) and runs in
# it the tests of whole behaviour (CTest label "optimised").
set -euo pipefail
cd "$(dirname "$0")"
bash tools/setup-deps.sh
# Each folder of a layer includes only the folders below it, and no source
# reaches into another layer's tests.
python3 -B tools/includecheck/check_includes.py
python3 -B tools/includecheck/check_test_includes.py
jobs=$(nproc)
# A folder configured earlier for another generator cannot switch to Ninja.
for dir in build/test build/optimised; do
  if [ -f $dir/CMakeCache.txt ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' $dir/CMakeCache.txt; then
    rm -rf $dir
  fi
done
# Debug information as line tables only: what the sanitizers' reports and a
# backtrace need, at three quarters of the compile time of the whole of it.
lines=-g1
# The sanitizer build optimised for debugging (-Og): it compiles faster than
# unoptimised code under the sanitizers' instrumentation, and its tests run
# in two thirds of the time, with every check of the sanitizers kept.
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKX_SANITIZE=ON -DKX_TESTS=ON \
  -DCMAKE_CXX_FLAGS_DEBUG="-Og $lines" -DCMAKE_C_FLAGS_DEBUG="-Og $lines" >/dev/null
cmake --build build/test -j "$jobs"
# Its sample data is the sanitizer build's, copied rather than made again.
cmake -S . -B build/optimised -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKX_TESTS=ON \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 $lines -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 $lines -DNDEBUG" \
  -DKX_OPTIMISED_TESTS_ONLY=ON -DKX_SAMPLE_DATA_FROM="$PWD/build/test" >/dev/null
cmake --build build/optimised -j "$jobs" --target kx_optimised_tests
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
# The tests of the heavy programs (the walk-throughs, each keeping a
# processor busy for minutes) take half the jobs at most, so that the rest
# of the suite runs beside them rather than after them all.
heavy=$(( jobs / 2 > 1 ? jobs / 2 : 1 ))
resources=$PWD/build/test-resources.json
printf '{"version": {"major": 1, "minor": 0}, "local": [{"heavy": [{"id": "0", "slots": %d}]}]}\n' $heavy > "$resources"
# Both runs run; either failing fails the script.
status=0
(cd build/test && ctest --output-on-failure -j "$jobs" --timeout 300 --resource-spec-file "$resources") || status=1
(cd build/optimised && ctest --output-on-failure -j "$jobs" --timeout 300 --resource-spec-file "$resources" -L optimised) ||
  status=1
exit $status
