"""The porch mosaic: a 5 x 5 board of 64 x 64 cells, the rotate button
below it and six flat pieces resting beside it, three on each side. Each
piece's looks are drawn from its mask: the resting looks at half scale
(32-pixel cells), the board looks at the board's cell size so that their
middle 3 x 3 cells lie on the board's cells, and the shadow under the
resting look. Every picture is a power of two; the shapes are centred."""

import shared_tables
from draw import canvas
from PIL import ImageDraw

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
# Offsets from the host layer's corner.
BOARD_OFFSET = (-32, -64)
REST_X = (-176, 304)
REST_Y = (-112, 16, 144)
BUTTON_OFFSET = (96, -136)


def board_at(host_at):
    return (host_at[0] + BOARD_OFFSET[0], host_at[1] + BOARD_OFFSET[1])


def rest_at(host_at, piece):
    return (host_at[0] + REST_X[piece // 3], host_at[1] + REST_Y[2 - piece % 3])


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


def draw_board():
    size = CELL * BOARD_CELLS
    picture = canvas(512, 512)
    draw = ImageDraw.Draw(picture)
    # The board fills the picture's top rows; the layer stands so that they
    # meet the placeholder's.
    top = 0
    for row in range(BOARD_CELLS):
        for column in range(BOARD_CELLS):
            x, y = column * CELL, top + row * CELL
            shade = 70 if (row + column) % 2 else 84
            draw.rectangle((x, y, x + CELL - 1, y + CELL - 1), fill=(shade, shade - 10, shade - 20, 255),
                           outline=(30, 24, 18, 255))
    return picture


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


def piece_looks(piece):
    """(suffix, size, picture) for the seven looks of one piece."""
    mask, colour = MASKS[piece], COLOURS[piece]
    return [
        ("_01", REST_SIZE, draw_cells(REST_SIZE, REST_CELL, mask, colour + (255,))),
        ("_02", REST_SIZE, draw_cells(REST_SIZE, REST_CELL, mask, lighter(colour, 50) + (255,))),
        ("_03", REST_SIZE, draw_cells(REST_SIZE, REST_CELL, mask, lighter(colour, 90) + (255,))),
        ("_on_01", BOARD_LOOK_SIZE, draw_cells(BOARD_LOOK_SIZE, CELL, mask, colour + (255,))),
        ("_on_02", BOARD_LOOK_SIZE, draw_cells(BOARD_LOOK_SIZE, CELL, mask, lighter(colour, 50) + (255,))),
        ("_on_03", BOARD_LOOK_SIZE, draw_cells(BOARD_LOOK_SIZE, CELL, mask, colour + (255,), (255, 240, 160, 255),
                                               HELD_INSET)),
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
