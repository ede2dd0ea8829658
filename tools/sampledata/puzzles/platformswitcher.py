"""The stepping stones of the glasshouse, the platform switcher: a staggered
board of 8 x 7 red, green and blue stones between a start stone on the left
edge and an end stone on the right. The solution is a route of stones with
exactly as many of each colour as the counters start with; the board is
written from it, and the generator checks every step of it is a neighbour
on the staggered grid the game reads."""

import paths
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
BOARD_AT, BOARD_SIZE = (336, 208), (352, 352)
# The counters stand right of the stones (the last column reaches x 726).
COUNTER_X = 416
COLOURS = {"r": (220, 70, 60), "g": (80, 190, 90), "b": (70, 120, 230)}
WORDS = {"r": "red", "g": "green", "b": "blue"}

# The solution, from the start stone, and the colour of each of its stones.
ROUTE = [(0, 3), (0, 2), (1, 1), (2, 1), (2, 2), (3, 3), (3, 4), (4, 5), (5, 5), (5, 4), (6, 3), (7, 3)]
ROUTE_COLOURS = "rgbrgbrgbrgb"
# The other stones, row by row from row 0 ("." no stone); the route's stones
# are written over them.
OTHERS = ("bgr.grbg", "rbgrb.rg", "gr.bgrbr", "bgrgrbgb", "r.bgrbgr", "gbrg.bgb", "rgbrgbrg")
EVEN = ((1, -1), (1, 1), (1, 0), (-1, 0), (0, -1), (0, 1))
ODD = ((0, -1), (0, 1), (1, 0), (-1, 0), (-1, -1), (-1, 1))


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


def layers(host_at):
    """(layer name, position, size, picture, extra attributes): the board,
    the area where the game takes the cursor, the three counters and the two
    lights."""
    x, y = BOARD_AT
    def label(letter):
        # Each counter in its stones' colour, clear of the stones' right edge.
        return {"type": "text_label", "font": "button", "text_color": " ".join("%.2f" % (c / 255) for c in COLOURS[letter]) + " 1"}
    return [
        ("mini_game", BOARD_AT, BOARD_SIZE, _board(), {}),
        ("back", BOARD_AT, BOARD_SIZE, None, {}),
        ("number_red", (x + COUNTER_X, y + 260), (48, 40), None, label("r")),
        ("number_green", (x + COUNTER_X, y + 200), (48, 40), None, label("g")),
        ("number_blue", (x + COUNTER_X, y + 140), (48, 40), None, label("b")),
        ("light_start", (x - 40, y + 150), (32, 32), _light(), {"alpha": "0"}),
        ("light_end", (x + 360, y + 150), (32, 32), _light(), {"alpha": "0"}),
    ]
