#!/bin/sh
# Puzzles that name a saved field more than once in the function that lists
# their saved fields: the function that reads them through the archive
# (archive.Field) also copies a member into a local "saved..." and assigns
# it back, so each such field is written three times. Measured in the work
# tree or, given a revision ("saved_records.sh a1c667d"), in that commit;
# prints the puzzles and their count.
cd "$(git rev-parse --show-toplevel)" || exit 1
rev=${1:-}
if [ -n "$rev" ]; then
    files=$(git ls-tree -r --name-only "$rev" -- game/minigames)
else
    files=$(git ls-files --cached --others --exclude-standard -- game/minigames)
fi
count=0
for file in $(printf '%s\n' "$files" | grep -E '^game/minigames/[^/]+/(Gameplay|[A-Za-z]*State)\.cpp$'); do
    if [ -n "$rev" ]; then git show "$rev:$file"; else cat "$file"; fi |
    # The bodies of the functions that call archive.Field, each a block from
    # its signature at the left margin to the closing brace there.
    awk '
        /^[A-Za-z].*\(Kestrix::FieldArchive& archive\)/ { inside = 1; body = "" }
        inside { body = body "\n" $0 }
        inside && /^}/ {
            inside = 0
            if (body ~ /archive\.Field\(/ && body ~ /\n[ \t]+[A-Za-z_][A-Za-z0-9_.>\[\]-]* = saved[A-Z][A-Za-z0-9_]*;/) found = 1
        }
        END { exit found ? 0 : 1 }' && { echo "$file"; count=$((count + 1)); }
done
echo "puzzles naming a saved field more than once: $count"
