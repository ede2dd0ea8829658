#!/usr/bin/env bash
# Plays the sample game through in a 1024 x 768 window (the menu, each of
# its windows, both chapters' places, close-ups, puzzles, the map, the diary
# and the credits) and writes the screen after every step into a folder,
# with a contact sheet of them all ("contact_sheet.png").
# Usage: tools/screenshots/screenshots.sh [folder]   (default: screenshots)
set -euo pipefail
cd "$(dirname "$0")/../.."
out=$(realpath -m "${1:-screenshots}")
if [ -f build/test/CMakeCache.txt ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' build/test/CMakeCache.txt; then
  rm -rf build/test
fi
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKX_SANITIZE=ON -DKX_TESTS=ON >/dev/null
cmake --build build/test -j "$(nproc)" --target kx_app_playthrough_tests
rm -rf "$out"
mkdir -p "$out"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy GALLIUM_DRIVER=llvmpipe LIBGL_ALWAYS_SOFTWARE=1
# The leak suppressions CTest gives the tests (the video driver's own).
export LSAN_OPTIONS="suppressions=$PWD/cmake/lsan.supp"
export KX_TEST_TMP="$PWD/build/test/testtmp" KX_PLAYTHROUGH_SCREENS="$out"
(cd build/test && app/kx_app_playthrough_tests --gtest_filter='MenuWindows.*:Playthrough.BothChapters*') || true
# The system's Python, which has Pillow from the packages set up.
/usr/bin/python3 -B tools/screenshots/contact_sheet.py "$out"
echo "Screens and their contact sheet: $out"
