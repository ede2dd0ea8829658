#!/bin/sh
# How input and frame time reach the framework and the game it runs
# (gameframework/, questengine/, game/; tests and benchmarks left out).
#   missing means no input: the controls looked up (Controls::Get()), a
#     missing one taken for a frame with no key or button down;
#   the timer or 0: the timers looked up (TimerManager::Get()) and checked,
#     a missing one taken for a frame of no time; lines that use the lookup
#     unchecked ("Get()->") are counted apart;
#   frameTime used as a field anywhere outside the timer manager;
#   a frame's input read from the managers in place (FrameInput::Read)
#     instead of handed down from the game's frame.
# Usage: tools/figures/frame_input.sh [REV]   (default: the working tree)
cd "$(git rev-parse --show-toplevel)" || exit 1
rev=$1
below="gameframework questengine game"
# code FLAG PATTERN FOLDER...: the matching lines of the sources.
code() {
    flag=$1 pattern=$2
    shift 2
    if [ -n "$rev" ]; then
        for folder in "$@"; do git grep -n "$flag" "$pattern" "$rev" -- "$folder/*.cpp" "$folder/*.h"; done
    else
        grep -rn --include='*.cpp' --include='*.h' "$flag" "$pattern" "$@"
    fi | grep -v -e '/tests/' -e '/bench/'
}
echo "missing means no input (Controls::Get()):      $(code -F 'Controls::Get()' $below | wc -l)"
echo "the timer or 0 (TimerManager::Get(), checked): $(code -F 'TimerManager::Get()' $below | grep -vc -F 'Get()->')"
echo "TimerManager::Get()-> unchecked:               $(code -F 'TimerManager::Get()->' $below | wc -l)"
echo "frameTime as a field, whole tree:              $(code -E '(->|\.)frameTime\b' engine guitools gametools scenetools $below app tools | grep -v -e VideoFile -e VideoPlayer | wc -l)"
echo "frame input read in place (FrameInput::Read):  $(code -F 'FrameInput::Read(L' $below | wc -l)"
