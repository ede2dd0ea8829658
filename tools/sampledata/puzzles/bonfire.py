"""The porch mosaic: a 5 x 5 board of 64 x 64 cells, the rotate button
below it and six flat pieces resting beside it, three on each side. Each
piece's looks are drawn from its mask: the resting looks at half scale
(32-pixel cells), the board looks at the board's cell size so that their
middle 3 x 3 cells lie on the board's cells, and the shadow under the
resting look. Every picture is a power of two; the shapes are centred.

It is the game's first board, so it shows its answer to whoever looks:
the rug's pattern runs on across the pieces as they lie in the one
tiling that needs no turn, the board carries that pattern faintly with
the pieces' outlines, and each piece rests on the side of the board where
it belongs, in the order it lies there. Every piece wears a knob on its
middle cell, the cell that stays under the pointer while it is held."""

import shared_tables
from draw import canvas
from PIL import Image, ImageDraw

TYPE = "bonfire"
CELL = 64
BOARD_CELLS = 5
NAMES = ("z", "t", "l", "p", "o", "g")
# Each piece's 3 x 3 cells, rows top first.
MASKS = shared_tables.read_table(shared_tables.BONFIRE_PIECES_FILE)
COLOURS = ((196, 72, 52), (222, 140, 48), (226, 204, 70), (88, 168, 84), (70, 126, 200), (150, 92, 186))
REST_SIZE = (128, 128)
REST_CELL = 32
BOARD_LOOK_SIZE = (256, 256)
BUTTON_SIZE = (64, 64)
SHADOW_OFFSET = (4, -4)
SHADOW_COLOUR = (0, 0, 0, 110)
# The held piece keeps its own colour; its cells are drawn this much inside
# the board's, so that the board's preview under it shows round each: yellow
# where it fits, red where it may not be laid.
HELD_INSET = 10
# The rug's pattern, on the pieces and faintly on the board.
RUG_COLOUR = (246, 228, 180)
RUG_ALPHA, BOARD_RUG_ALPHA = 150, 46
# Where two pieces meet in the tiling the board shows.
SEAM_COLOUR, SEAM_WIDTH = (150, 128, 96, 255), 4
KNOB_COLOUR, KNOB_RIM = (70, 52, 36, 255), (250, 236, 190, 255)
# Offsets from the host layer's corner.
BOARD_OFFSET = (-32, -64)
REST_X = (-176, 304)
REST_Y = (-112, 16, 144)
BUTTON_OFFSET = (96, -136)


def turned(mask):
    """The mask a quarter turn clockwise, as the game turns a held piece."""
    return tuple(mask[i] for i in (6, 3, 0, 7, 4, 1, 8, 5, 2))


def covered(mask, column, row):
    """The board cells (column, row) the mask covers with its middle cell
    on (column, row); None when one would lie off the board."""
    cells = [(column - 1 + i % 3, row - 1 + i // 3) for i in range(9) if mask[i]]
    if all(0 <= c < BOARD_CELLS and 0 <= r < BOARD_CELLS for c, r in cells):
        return cells
    return None


def tilings(turns=range(4)):
    """Every covering of the board by the six pieces, each turned by one of
    `turns` quarter turns: {board (the piece on each cell, rows top first):
    the pieces' places, (quarter turns, middle column, middle row) in the
    pieces' order, with the fewest turns of those that lay that board}."""
    shapes = []
    for mask in MASKS:
        ways, m = [], tuple(mask)
        for k in range(4):
            if k in turns:
                for row in range(BOARD_CELLS):
                    for column in range(BOARD_CELLS):
                        cells = covered(m, column, row)
                        if cells:
                            ways.append(((k, column, row), frozenset(cells)))
            m = turned(m)
        shapes.append(ways)
    found = {}
    board = [None] * (BOARD_CELLS * BOARD_CELLS)
    places = [None] * len(MASKS)

    def search():
        free = next((i for i, piece in enumerate(board) if piece is None), None)
        if free is None:
            key = tuple(board)
            if key not in found or sum(p[0] for p in places) < sum(p[0] for p in found[key]):
                found[key] = tuple(places)
            return
        cell = (free % BOARD_CELLS, free // BOARD_CELLS)
        for piece, ways in enumerate(shapes):
            if places[piece] is not None:
                continue
            for place, cells in ways:
                if cell in cells and all(board[r * BOARD_CELLS + c] is None for c, r in cells):
                    for c, r in cells:
                        board[r * BOARD_CELLS + c] = piece
                    places[piece] = place
                    search()
                    places[piece] = None
                    for c, r in cells:
                        board[r * BOARD_CELLS + c] = None

    search()
    return found


def _laid():
    unturned = tilings(turns=(0,))
    if len(unturned) != 1:
        raise ValueError("the mosaic's pieces lie unturned in %d ways, not one" % len(unturned))
    return next(iter(unturned.items()))


# The tiling the pictures show: the one that lays every piece unturned, which
# is also the one a skip lays.
LAID_BOARD, LAID_PLACES = _laid()


def rest_slot(piece):
    """(side, place from the top) of a resting piece: the side of the board
    its middle cell lies nearer, in the order of those middles' rows."""
    side = 0 if 2 * LAID_PLACES[piece][1] < BOARD_CELLS - 1 else 1
    same = sorted((LAID_PLACES[p][2], p) for p in range(len(MASKS))
                  if (0 if 2 * LAID_PLACES[p][1] < BOARD_CELLS - 1 else 1) == side)
    return side, same.index((LAID_PLACES[piece][2], piece))


def board_at(host_at):
    return (host_at[0] + BOARD_OFFSET[0], host_at[1] + BOARD_OFFSET[1])


def rest_at(host_at, piece):
    side, place = rest_slot(piece)
    return (host_at[0] + REST_X[side], host_at[1] + REST_Y[2 - place])


def lighter(colour, amount):
    return tuple(min(255, c + amount) for c in colour)


def draw_cells(size, cell, mask, colour, outline=(40, 28, 20, 255), inset=0):
    """The covered cells of the mask, centred in a picture of `size`, each
    `inset` pixels inside its cell."""
    picture = canvas(*size)
    draw = ImageDraw.Draw(picture)
    left, top = (size[0] - 3 * cell) // 2, (size[1] - 3 * cell) // 2
    for i, covered in enumerate(mask):
        if covered:
            x, y = left + cell * (i % 3) + inset, top + cell * (i // 3) + inset
            draw.rectangle((x, y, x + cell - 1 - 2 * inset, y + cell - 1 - 2 * inset), fill=colour, outline=outline,
                           width=2)
    return picture


def draw_rug(alpha):
    """The rug's pattern over the whole board: a ring round a lozenge and a
    bar from the middle of each side, in a pale wool."""
    size = CELL * BOARD_CELLS
    picture = canvas(size, size)
    draw = ImageDraw.Draw(picture)
    wool, middle = RUG_COLOUR + (alpha,), size // 2
    draw.ellipse((middle - 118, middle - 118, middle + 118, middle + 118), outline=wool, width=12)
    draw.polygon([(middle, middle - 60), (middle + 60, middle), (middle, middle + 60), (middle - 60, middle)],
                 outline=wool, width=10)
    for a, b in (((middle - 5, 0), (middle + 5, 40)), ((middle - 5, size - 41), (middle + 5, size - 1)),
                 ((0, middle - 5), (40, middle + 5)), ((size - 41, middle - 5), (size - 1, middle + 5))):
        draw.rectangle(a + b, fill=wool)
    return picture


def draw_board():
    picture = canvas(512, 512)
    draw = ImageDraw.Draw(picture)
    # The board fills the picture's top rows; the layer stands so that they
    # meet the placeholder's.
    for row in range(BOARD_CELLS):
        for column in range(BOARD_CELLS):
            x, y = column * CELL, row * CELL
            shade = 70 if (row + column) % 2 else 84
            draw.rectangle((x, y, x + CELL - 1, y + CELL - 1), fill=(shade, shade - 10, shade - 20, 255),
                           outline=(30, 24, 18, 255))
    picture.alpha_composite(draw_rug(BOARD_RUG_ALPHA))
    # The seams between the pieces of the tiling, and the board's rim.
    draw = ImageDraw.Draw(picture)
    for (column, row), (across, down) in seams():
        x, y = column * CELL, row * CELL
        if across:
            draw.line((x + CELL - 1, y, x + CELL - 1, y + CELL - 1), fill=SEAM_COLOUR, width=SEAM_WIDTH)
        if down:
            draw.line((x, y + CELL - 1, x + CELL - 1, y + CELL - 1), fill=SEAM_COLOUR, width=SEAM_WIDTH)
    size = CELL * BOARD_CELLS
    draw.rectangle((0, 0, size - 1, size - 1), outline=SEAM_COLOUR, width=SEAM_WIDTH // 2)
    return picture


def seams():
    """((column, row), (seam on its right, seam below it)) for each cell
    that meets another piece of the laid tiling to its right or below."""
    out = []
    for row in range(BOARD_CELLS):
        for column in range(BOARD_CELLS):
            here = LAID_BOARD[row * BOARD_CELLS + column]
            across = column + 1 < BOARD_CELLS and LAID_BOARD[row * BOARD_CELLS + column + 1] != here
            down = row + 1 < BOARD_CELLS and LAID_BOARD[(row + 1) * BOARD_CELLS + column] != here
            if across or down:
                out.append(((column, row), (across, down)))
    return out


def draw_placeholder():
    """Only the board's measure and anchor: a frame drawn on it would sit
    on the board's corner cell the whole game and read as a mark."""
    return canvas(CELL, CELL)


def draw_button(colour):
    picture = canvas(*BUTTON_SIZE)
    draw = ImageDraw.Draw(picture)
    draw.ellipse((4, 4, BUTTON_SIZE[0] - 5, BUTTON_SIZE[1] - 5), fill=colour + (255,), outline=(30, 24, 18, 255),
                 width=3)
    draw.arc((18, 18, 45, 45), 30, 300, fill=(30, 24, 18, 255), width=4)
    return picture


def dressed(picture, cell, piece):
    """The piece's cells in `picture` (3 x 3 cells of `cell` pixels,
    centred) with the part of the rug's pattern they cover where the piece
    lies unturned in the laid tiling, and the knob on the middle cell."""
    _, column, row = LAID_PLACES[piece]
    left = (picture.width - 3 * cell) // 2
    # The rug's 3 x 3 cells round the piece's middle, at the picture's scale.
    box = ((column - 1) * CELL - left * CELL // cell, (row - 1) * CELL - left * CELL // cell)
    rug = draw_rug(RUG_ALPHA).crop(box + (box[0] + picture.width * CELL // cell, box[1] + picture.height * CELL // cell))
    if cell != CELL:
        rug = rug.resize(picture.size, Image.LANCZOS)
    solid = picture.getchannel("A").point(lambda a: 255 if a >= 255 else 0)
    rug.putalpha(Image.composite(rug.getchannel("A"), Image.new("L", picture.size, 0), solid))
    out = Image.alpha_composite(picture, rug)
    middle, r = picture.width // 2, max(3, cell * 9 // 64)
    ImageDraw.Draw(out).ellipse((middle - r, middle - r, middle + r - 1, middle + r - 1), fill=KNOB_COLOUR,
                                outline=KNOB_RIM, width=max(1, r // 4))
    return out


def piece_looks(piece):
    """(suffix, size, picture) for the seven looks of one piece."""
    mask, colour = MASKS[piece], COLOURS[piece]

    def look(size, cell, fill, outline=(40, 28, 20, 255), inset=0):
        return dressed(draw_cells(size, cell, mask, fill + (255,), outline, inset), cell, piece)

    return [
        ("_01", REST_SIZE, look(REST_SIZE, REST_CELL, colour)),
        ("_02", REST_SIZE, look(REST_SIZE, REST_CELL, lighter(colour, 50))),
        ("_03", REST_SIZE, look(REST_SIZE, REST_CELL, lighter(colour, 90))),
        ("_on_01", BOARD_LOOK_SIZE, look(BOARD_LOOK_SIZE, CELL, colour)),
        ("_on_02", BOARD_LOOK_SIZE, look(BOARD_LOOK_SIZE, CELL, lighter(colour, 50))),
        ("_on_03", BOARD_LOOK_SIZE, look(BOARD_LOOK_SIZE, CELL, colour, (255, 240, 160, 255), HELD_INSET)),
        ("_shadow", REST_SIZE, draw_cells(REST_SIZE, REST_CELL, mask, SHADOW_COLOUR, SHADOW_COLOUR)),
    ]


def layers(host_at):
    """(layer name, position, size, picture, extra attributes) in drawing
    order: the board, its lower-left cell, the button's looks, then each
    piece's shadow and looks. Only the resting looks, their shadows and
    the button's first look are shown; the game shows the others."""
    board = board_at(host_at)
    out = [("mosaic_board", (board[0], board[1] - (512 - CELL * BOARD_CELLS)), (512, 512), draw_board(), {}),
           ("cell_placeholder", board, (CELL, CELL), draw_placeholder(), {})]
    button = (host_at[0] + BUTTON_OFFSET[0], host_at[1] + BUTTON_OFFSET[1])
    for n, colour in enumerate(((170, 150, 110), (210, 190, 140), (140, 120, 80)), 1):
        out.append(("button_0%d" % n, button, BUTTON_SIZE, draw_button(colour), {} if n == 1 else {"alpha": "0"}))
    for piece, name in enumerate(NAMES):
        at = rest_at(host_at, piece)
        looks = {suffix: (size, picture) for suffix, size, picture in piece_looks(piece)}
        size, picture = looks["_shadow"]
        out.append((name + "_shadow", (at[0] + SHADOW_OFFSET[0], at[1] + SHADOW_OFFSET[1]), size, picture, {}))
        for suffix in ("_01", "_02", "_03"):
            size, picture = looks[suffix]
            out.append((name + suffix, at, size, picture, {} if suffix == "_01" else {"alpha": "0"}))
        for suffix in ("_on_01", "_on_02", "_on_03"):
            size, picture = looks[suffix]
            out.append((name + suffix, board, size, picture, {"alpha": "0"}))
    return out
