#!/bin/sh
# Puzzles that name a saved field more than once in the function that lists
# their saved fields: the function that reads them through the archive
# (archive.Field) also copies a member into a local "saved..." and assigns
# it back, so each such field is written three times. Run from the top of
# the tree; prints the puzzles and their count.
cd "$(dirname "$0")/../.." || exit 1
count=0
for file in game/minigames/*/Gameplay.cpp game/minigames/*/*State.cpp; do
    [ -f "$file" ] || continue
    # The bodies of the functions that call archive.Field, each a block from
    # its signature at the left margin to the closing brace there.
    if awk '
        /^[A-Za-z].*\(Kestrix::FieldArchive& archive\)/ { inside = 1; body = "" }
        inside { body = body "\n" $0 }
        inside && /^}/ {
            inside = 0
            if (body ~ /archive\.Field\(/ && body ~ /\n[ \t]+[A-Za-z_][A-Za-z0-9_.>\[\]-]* = saved[A-Z][A-Za-z0-9_]*;/) found = 1
        }
        END { exit found ? 0 : 1 }' "$file"; then
        echo "$file"
        count=$((count + 1))
    fi
done
echo "puzzles naming a saved field more than once: $count"
