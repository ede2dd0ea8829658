#!/usr/bin/env bash
# Plays the sample game through in a 1024 x 768 window (the menu, each of
# its windows, both chapters' places, close-ups, puzzles, the map, the diary
# and the credits) and writes the screen after every step into a folder,
# with a contact sheet of them all ("contact_sheet.png"). Between the steps
# it photographs every other screen a player meets, each once under its own
# name: the logos, each menu window open, each page of the guide and item of
# the extras, the trailer, the credits (three moments of each roll), the
# loading screen, the in-level menu, each dialog, give-item pop-up and
# comment, a hint in each place, the diary, the map, the mahjong board and
# the congratulations.
# Usage: tools/screenshots/screenshots.sh [folder]   (default: screenshots)
set -euo pipefail
cd "$(dirname "$0")/../.."
out=$(realpath -m "${1:-screenshots}")
# The optimised build, as ./test.sh makes it (run.sh's flags), with sample
# data of its own.
dir=build/optimised
if [ -f $dir/CMakeCache.txt ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' $dir/CMakeCache.txt; then
  rm -rf $dir
fi
cmake -S . -B $dir -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKX_TESTS=ON \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DKX_OPTIMISED_TESTS_ONLY=ON -DKX_SAMPLE_DATA_FROM= >/dev/null
cmake --build $dir -j "$(nproc)" --target kx_app_playthrough_tests
rm -rf "$out"
mkdir -p "$out"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy GALLIUM_DRIVER=llvmpipe LIBGL_ALWAYS_SOFTWARE=1
export KX_TEST_TMP="$PWD/$dir/testtmp" KX_PLAYTHROUGH_SCREENS="$out"
(cd $dir && app/kx_app_playthrough_tests --gtest_filter='MenuWindows.*:Playthrough.BothChapters*') || true
# The system's Python, which has Pillow from the packages set up.
/usr/bin/python3 -B tools/screenshots/contact_sheet.py "$out"
echo "Screens and their contact sheet: $out"
