"""Tables the game and the generator share. The game's sources keep each as
rows of C string literals in a .inc file beside the mini-game that plays by
it; the generator reads the same file, so a picture is drawn from the very
rows the game plays."""

import os
import re

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MAZE_ROWS_FILE = "game/minigames/colonyofants/MazeRows.inc"
MOON_WALL_ROWS_FILE = "game/minigames/alchemistritual/WallRows.inc"

_ROW = re.compile(r'^\s*"([^"\\]*)",\s*$')


def read_rows(path_in_repo):
    """The string rows of a table file; comments and blank lines are skipped,
    anything else is refused."""
    rows = []
    with open(os.path.join(REPO, path_in_repo), encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            text = line.strip()
            if not text or text.startswith("//"):
                continue
            match = _ROW.match(line)
            if not match:
                raise ValueError(f"{path_in_repo}:{number}: not a row of the table: {text}")
            rows.append(match.group(1))
    return tuple(rows)
