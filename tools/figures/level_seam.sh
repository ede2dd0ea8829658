#!/bin/sh
# The figures of the level's seams, one line each, measured in the work tree
# or, given a revision ("level_seam.sh HEAD~3"), in that commit. Each
# section names what it counts and shows the command it counts with.
set -eu
cd "$(git rev-parse --show-toplevel)"
rev="${1:-}"

# The lines of the tracked and new files that match, in the tree or the
# revision.
grep_lines() {
    if [ -n "$rev" ]; then git grep -hE "$1" "$rev" -- "$2" || true
    else git grep --untracked -hE "$1" -- "$2" || true; fi
}
grep_files() {
    if [ -n "$rev" ]; then git grep -lE "$1" "$rev" -- "$2" || true
    else git grep --untracked -lE "$1" -- "$2" || true; fi
}
show() {
    if [ -n "$rev" ]; then git show "$rev:$1" 2>/dev/null || true; else cat "$1" 2>/dev/null || true; fi
}

# -- Calls from the frame steps into the level controller.
steps_calls=$(grep_lines 'level\.controller\.' 'game/logic/GameLogicSteps*.cpp' | grep -oE 'level\.controller\.' | wc -l)
echo "calls from the steps into the controller: $steps_calls"

# -- Members of the context handed to every step.
context_members=$(show game/logic/LevelContext.h |
    awk '/^struct LevelContext \{/ {on = 1; next} on && /^\};/ {on = 0} on && /;[[:space:]]*$/ && !/^[[:space:]]*\/\//' |
    wc -l)
echo "members of the context: $context_members"

# -- Downcasts to the level's pieces in tests and benchmarks.
downcasts=$(grep_lines 'dynamic_cast<[^>]*TheGame::(UI|Inventory|Dialog|HintArrowsManager|GameLogicSteps)[ *&]*>' '*.[ch]*' | wc -l)
echo "downcasts to the level's pieces in tests: $downcasts"

# -- Downcasts of a puzzle's or mahjong's saved state to the game's own kind.
state_cast='(dynamic_cast|static_cast|reinterpret_cast|any_cast)<(const )?[A-Za-z_:]*(State|Own)[ *&]*>'
state_downcasts=$({ grep_lines "$state_cast" 'game/minigames/*'; grep_lines "$state_cast" 'game/mahjong/*'
    grep_lines "$state_cast" 'questengine/*'; } | wc -l)
echo "state downcasts: $state_downcasts"

# -- Level worlds: the worlds of tests and benchmarks that make a level
# controller, a world's header and source counted once.
worlds=$(grep_files 'make_unique<TheGame::GameLogic>\(|TheGame::GameLogicFactory [a-z]+;' '*World*' |
    sed 's/\.[a-z]*$//' | sort -u | wc -l)
echo "level worlds: $worlds"

# -- How input and frame time reach the code below the framework, and the
# puzzles' saved records: their own commands, at the same revision.
sh tools/figures/frame_input.sh "$rev"
sh tools/figures/saved_records.sh "$rev" | tail -n 1
