"""The irrigation pipes, the portal emitter of the pond: seven pairs of
coloured sluices on the 8 x 8 middle of the game's 10 x 10 grid (the level's
"min" and "max" keep the outer ring out of play), to be joined by pipes that
do not cross. The level file holds the sluices, the skip layout the pipes of
the solution, both written from the same seven paths, so the stored solution
joins exactly the sluices the player sees. The game lays cell (x, y), 55 x
64, at (245 + 55 x, 123 + 64 y) from its host's corner; the host stands so
that the cells in play lie in the close-up's frame, below its title and
left of its close button."""

import paths
import shared_tables
from draw import canvas, paint
from PIL import ImageDraw
from puzzles.art import picture_files
from scenes.writer import node, xml_bytes

LEVEL_FILE = paths.data_path(paths.MINI_GAMES, "wires_minigame", "config.xml")
LAYOUT_FILE = paths.data_path(paths.MINI_GAMES, "portal_emitter", "field.xml")
FOLDER = paths.data_path(paths.MINI_GAMES, "wires_minigame")
PICTURES = paths.data_path(FOLDER, "pictures")
GROUP = "the_second_floor_of_the_university"
SIDE = 10
# The columns and rows in play.
LOW, HIGH = 1, 8
ORIGIN, CELL = (245, 123), (55, 64)
# The frame round the cells in play, and the host that puts them in its middle.
FRAME_AT, FRAME_SIZE = (208, 128), (608, 588)
BOARD_SIZE = ((HIGH - LOW + 1) * CELL[0], (HIGH - LOW + 1) * CELL[1])
BOARD_AT = (FRAME_AT[0] + (FRAME_SIZE[0] - BOARD_SIZE[0]) // 2, FRAME_AT[1] + 18)
HOST_AT = (BOARD_AT[0] - ORIGIN[0] - CELL[0] * LOW, BOARD_AT[1] - ORIGIN[1] - CELL[1] * LOW)
HOST_SIZE = (16, 16)
SUFFIXES = "rgbepst"
TINTS = ((250, 31, 74), (153, 255, 48), (0, 148, 230), (255, 252, 80), (0, 224, 255), (0, 255, 128), (224, 51, 240))

# colour -> cells from one sluice to the other, counted from the lowest
# cell in play; together the seven fill the board
_PATHS = {
    1: [(0, 0), (0, 1), (0, 2), (0, 3), (0, 4), (0, 5), (0, 6), (0, 7), (1, 7), (2, 7), (3, 7), (3, 6), (3, 5)],
    2: [(1, 0), (2, 0), (3, 0), (4, 0), (5, 0), (6, 0), (7, 0), (7, 1), (7, 2)],
    3: [(1, 1), (1, 2), (1, 3), (1, 4), (1, 5), (1, 6), (2, 6), (2, 5), (2, 4)],
    4: [(4, 7), (5, 7), (6, 7), (7, 7), (7, 6), (7, 5), (7, 4), (7, 3)],
    5: [(4, 6), (5, 6), (6, 6), (6, 5), (6, 4), (6, 3), (6, 2), (6, 1), (5, 1)],
    6: [(2, 1), (3, 1), (4, 1), (4, 2), (5, 2), (5, 3), (5, 4), (5, 5), (4, 5)],
    7: [(2, 3), (2, 2), (3, 2), (3, 3), (3, 4), (4, 4), (4, 3)],
}
PATHS = {colour: [(x + LOW, y + LOW) for x, y in path] for colour, path in _PATHS.items()}

# Per step: the piece it leaves by that piece's entry step, the start
# sluice it leaves, the head it makes; steps are cell-number differences.
STEPS = shared_tables.read_table(shared_tables.EMITTER_STEPS_FILE)
# The entry steps in the order of a step row's pieces.
ENTRIES = (1, -1, 10, -10)
# The start sluice by the first step, the far sluice by the last (it opens
# back the way the path came), and the pieces between by (entry, exit) step.
START = {d: from_start for d, _, from_start, _ in STEPS}
END = {-d: from_start for d, _, from_start, _ in STEPS}
PIECES = {(entry, d): piece for d, by_entry, _, _ in STEPS for entry, piece in zip(ENTRIES, by_entry) if piece >= 0}


def _index(cell):
    return SIDE * cell[1] + cell[0]


def solved_cells():
    """(colour, kind) per cell in cell-number order."""
    cells = [(0, 0)] * (SIDE * SIDE)
    for colour, path in PATHS.items():
        for i, cell in enumerate(path):
            entry = _index(cell) - _index(path[i - 1]) if i else 0
            exit_ = _index(path[i + 1]) - _index(cell) if i + 1 < len(path) else 0
            kind = START[exit_] if not i else END[entry] if not exit_ else PIECES[(entry, exit_)]
            cells[_index(cell)] = (colour, kind)
    return cells


def level_file():
    level = node("level", {"level": "2", "min": str(LOW), "max": str(HIGH)})
    for colour, path in PATHS.items():
        for end, connector in ((path[0], "1"), (path[-1], "2")):
            level.append(node("connector", {"x": str(end[0]), "y": str(end[1]), "color_id": str(colour),
                                            "connector": connector}))
    # Levels 0 and 1 belong to other places of the game; this one plays level 2.
    other = node("level", {"level": "1", "min": "2", "max": "7"},
                 node("connector", {"x": "2", "y": "2", "color_id": "1", "connector": "1"}),
                 node("connector", {"x": "7", "y": "7", "color_id": "1", "connector": "2"}))
    return xml_bytes(node("levels", None, other, level))


def layout_file():
    data = "".join("%d%s" % (colour, chr(ord("0") + kind)) for colour, kind in solved_cells())
    assert len(data) == 2 * SIDE * SIDE
    return xml_bytes(node("portal_emitter", None, node("field", {"data": data})))


def _direct():
    picture = canvas(64, 64)
    ImageDraw.Draw(picture).rectangle((22, 0, 41, 63), fill=(235, 235, 235, 255))
    return picture


def _corner():
    """Joins the picture's bottom and left edges (the unturned corner)."""
    picture = canvas(64, 64)
    draw = ImageDraw.Draw(picture)
    draw.rectangle((22, 22, 41, 63), fill=(235, 235, 235, 255))
    draw.rectangle((0, 22, 41, 41), fill=(235, 235, 235, 255))
    return picture


def _socket(colour):
    picture = canvas(128, 128)
    ImageDraw.Draw(picture).ellipse((30, 30, 97, 97), fill=colour + (255,), outline=(40, 40, 40, 255), width=4)
    return picture


def _active(colour):
    picture = canvas(128, 128)
    ImageDraw.Draw(picture).ellipse((14, 14, 113, 113), outline=colour + (255,), width=8)
    return picture


def pictures():
    out = {"direct": _direct(), "corner": _corner()}
    for suffix, tint in zip(SUFFIXES, TINTS):
        out["socket1" + suffix] = _socket(tint)
        out["active_" + suffix] = _active(tint)
    return out


def files():
    out, entries, shaders = picture_files(PICTURES, pictures())
    out[LEVEL_FILE] = level_file()
    out[LAYOUT_FILE] = layout_file()
    out[paths.data_path(FOLDER, "resources.xml")] = xml_bytes(node("resources", None, node(GROUP, None, *shaders)))
    return out, entries


def _grid():
    """The cells in play on a board, on a 1024 x 1024 picture shown 256
    below the host's corner, as the game's cells stand from it."""
    picture = canvas(1024, 1024)
    margin = 6
    back = paint.board((BOARD_SIZE[0] + 2 * margin, BOARD_SIZE[1] + 2 * margin), 7, colour=(40, 70, 60))
    top = ORIGIN[1] + 256 + CELL[1] * (HIGH + 1)
    picture.paste(back, (ORIGIN[0] + CELL[0] * LOW - margin, 1024 - top - margin))
    draw = ImageDraw.Draw(picture)
    for y in range(LOW, HIGH + 1):
        for x in range(LOW, HIGH + 1):
            left = ORIGIN[0] + CELL[0] * x
            bottom = 1023 - (ORIGIN[1] + 256 + CELL[1] * y)
            draw.rectangle((left + 2, bottom - CELL[1] + 3, left + CELL[0] - 3, bottom - 2), fill=(60, 70, 60, 255),
                           outline=(110, 130, 110, 255), width=2)
    return picture


def layers(host_at):
    """(layer name, position, size, picture, extra attributes): the grid,
    under the host that carries the pieces."""
    del host_at  # the grid stands from this puzzle's own host
    return [("pipe_grid", (HOST_AT[0], HOST_AT[1] - 256), (1024, 1024), _grid(), {"under_host": True})]
