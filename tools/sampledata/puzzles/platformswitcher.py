"""The stepping stones of the glasshouse, the platform switcher: a staggered
board of 8 x 7 red, green and blue stones between a start stone on the left
edge and an end stone on the right. The solution is a route of stones with
exactly as many of each colour as the counters start with; the board is
written from it, and the generator checks every step of it is a neighbour
on the staggered grid the game reads."""

import paths
import shared_tables
from draw import canvas
from PIL import ImageDraw
from puzzles.art import picture_files
from scenes.writer import node, xml_bytes

FOLDER = paths.data_path(paths.MINI_GAMES, "qk_wharf_puzzle")
CONFIG = paths.data_path(FOLDER, "cfg.xml")
PICTURES = paths.data_path(FOLDER, "pictures")
GROUP = "qk_wharf_sub_puzzle_gate"
COLUMNS, ROWS = 8, 7
START, END = (0, 3), (7, 3)
# The game lays the stones from the lower left corner of the layer
# "mini_game", by its height: they span x 0..391 and y 6..334 from there
# (the even rows stand half a stone to the right). That layer draws nothing;
# the board under the stones, wider, is a layer of its own.
BOARD_AT, BOARD_SIZE = (324, 208), (352, 352)
STONES_BOX = (0, 6, 391, 334)
# The board drawn under the stones, wide enough for the lights beside the
# start and the end stone.
BOARD_MARGIN = (44, 10)
# The counters stand in a row under the board, each beside a stone of its
# colour: they count colours, not rows.
COUNTER_ROW_Y = -56
COUNTER_STEP = 124
SWATCH_SIZE = (32, 32)
COLOURS = {"r": (220, 70, 60), "g": (80, 190, 90), "b": (70, 120, 230)}
WORDS = {"r": "red", "g": "green", "b": "blue"}

# The solution, from the start stone, and the colour of each of its stones.
ROUTE = [(0, 3), (0, 2), (1, 1), (2, 1), (2, 2), (3, 3), (3, 4), (4, 5), (5, 5), (5, 4), (6, 3), (7, 3)]
ROUTE_COLOURS = "rgbrgbrgbrgb"
# The other stones, row by row from row 0 ("." no stone); the route's stones
# are written over them.
OTHERS = ("bgr.grbg", "rbgrb.rg", "gr.bgrbr", "bgrgrbgb", "r.bgrbgr", "gbrg.bgb", "rgbrgbrg")
# The steps to a stone's neighbours on an even row and on an odd one.
EVEN, ODD = shared_tables.read_table(shared_tables.SWITCHER_STEPS_FILE)


def field():
    cells = [list(row) for row in OTHERS]
    for (x, y), colour in zip(ROUTE, ROUTE_COLOURS):
        cells[y][x] = colour
    text = "".join("".join(row) for row in cells)
    # Every step of the route goes to a neighbour of the staggered grid.
    for (x, y), (nx, ny) in zip(ROUTE, ROUTE[1:]):
        assert (nx - x, ny - y) in (EVEN if y % 2 == 0 else ODD), (x, y, nx, ny)
    assert ROUTE[0] == START and ROUTE[-1] == END and len(text) == COLUMNS * ROWS
    return text


def config():
    counts = {word: str(ROUTE_COLOURS.count(letter)) for letter, word in WORDS.items()}
    path = "".join("%d,%d;" % cell for cell in ROUTE[1:])
    return xml_bytes(node("cfg", dict(field=field(), path=path, **counts)))


def _stone(colour, look):
    picture = canvas(64, 64)
    draw = ImageDraw.Draw(picture)
    if look == "_s":
        draw.ellipse((2, 2, 61, 61), outline=(255, 250, 200, 255), width=5)
    else:
        lit = look == "_p"
        fill = tuple(min(255, c + 60) for c in colour) if lit else tuple(c // 2 for c in colour)
        draw.ellipse((6, 6, 57, 57), fill=fill + (255,), outline=colour + (255,), width=4)
    return picture


def _line():
    picture = canvas(32, 16)
    draw = ImageDraw.Draw(picture)
    for y in range(16):
        glow = 255 - abs(y - 7.5) * 30
        draw.line((0, y, 31, y), fill=(255, 240, 180, int(max(glow, 0))))
    return picture


def pictures():
    out = {"line": _line()}
    for letter, word in WORDS.items():
        for look in ("_n", "_s", "_p"):
            out[word + look] = _stone(COLOURS[letter], look)
    return out


def files():
    # The strip's texture repeats along it.
    out, entries, shaders = picture_files(PICTURES, pictures(), {"line": {"border_clamp": "0"}})
    out[CONFIG] = config()
    out[paths.data_path(FOLDER, "resources.xml")] = xml_bytes(node("resources", None, node(GROUP, None, *shaders)))
    return out, entries


def _board():
    picture = canvas(512, 512)
    ImageDraw.Draw(picture).rounded_rectangle((0, 0, 511, 511), 30, fill=(40, 50, 60, 230))
    return picture


def _light():
    picture = canvas(32, 32)
    ImageDraw.Draw(picture).ellipse((2, 2, 29, 29), fill=(255, 240, 160, 255))
    return picture


def _swatch(letter):
    picture = canvas(*SWATCH_SIZE)
    colour = COLOURS[letter]
    ImageDraw.Draw(picture).ellipse((2, 2, SWATCH_SIZE[0] - 3, SWATCH_SIZE[1] - 3), fill=colour + (255,),
                                    outline=(250, 246, 236, 255), width=2)
    return picture


def board_box():
    """The drawn board's lower left corner and size."""
    x0, y0 = BOARD_AT[0] + STONES_BOX[0] - BOARD_MARGIN[0], BOARD_AT[1] + STONES_BOX[1] - BOARD_MARGIN[1]
    x1, y1 = BOARD_AT[0] + STONES_BOX[2] + BOARD_MARGIN[0], BOARD_AT[1] + STONES_BOX[3] + BOARD_MARGIN[1]
    return (x0, y0), (x1 - x0, y1 - y0)


def layers(host_at):
    """(layer name, position, size, picture, extra attributes): the board,
    the layer the game lays the stones in, the area where it takes the
    cursor, the three counters with
    their stones and the two lights."""
    del host_at  # the stones have their own place on the close-up
    x, y = BOARD_AT
    def label(letter):
        # Each counter in its stones' colour.
        return {"type": "text_label", "font": "button", "text_color": " ".join("%.2f" % (c / 255) for c in COLOURS[letter]) + " 1"}
    board_at, board_size = board_box()
    middle = x + (STONES_BOX[0] + STONES_BOX[2]) // 2
    counters = []
    for k, (letter, word) in enumerate((("r", "red"), ("g", "green"), ("b", "blue"))):
        left = middle + (k - 1) * COUNTER_STEP - 42
        counters += [("swatch_" + word, (left, y + COUNTER_ROW_Y + 4), SWATCH_SIZE, _swatch(letter), {}),
                     ("number_" + word, (left + 36, y + COUNTER_ROW_Y), (48, 40), None, label(letter))]
    # The lights beside the start stone (row 3 starts at x 0) and the end
    # stone (row 3 ends at x 368), at the height of that row.
    light_y = y + BOARD_SIZE[1] - 64 - 47 * 3 + 7
    return [("stones_board", board_at, board_size, _board(), {}),
            ("mini_game", BOARD_AT, BOARD_SIZE, None, {}),
            ("back", BOARD_AT, BOARD_SIZE, None, {})] + counters + [
        ("light_start", (x - 38, light_y), (32, 32), _light(), {"alpha": "0"}),
        ("light_end", (x + 374, light_y), (32, 32), _light(), {"alpha": "0"}),
    ]
