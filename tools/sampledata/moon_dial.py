"""The moon dial, the alchemist's ritual of the porch door: a board with the
walls of the ritual's eleven wall rows drawn where the moon slides, and the
moon with its four push arrows, each with its selection area, glow and
light. The board is drawn from the same rows the game reads its walls from,
so what the player sees is what stops the moon. The board fills a frame of
its own, wider than a plain close-up's, between the HUD's panels and above
the description strip."""

import shared_tables
from draw import canvas, paint
from PIL import ImageDraw
from scenes.writer import node, numbers

TYPE = "alchemist_ritual"

COLUMNS, ROWS = 15, 10
START, GOAL = (4, 4), (11, 5)
STEP = (42.6, 48.3)
HOME = (312, 238)
# The moon's picture is centred on its layer's middle, where the game
# measures the pointer's reach from; the moon itself fits inside a cell.
MOON_SIZE = (256, 256)
MOON_RADIUS = 17
ARROW_SIZE = (16, 16)
# Arrow centres inside the moon, by direction: up, right, down, left, just
# beyond its rim.
ARROW_CENTRES = ((128, 156), (156, 128), (128, 100), (100, 128))

# Row i draws the wall line at y = 10 - i: "_" below the cell of its column,
# "|" on its left, "L" both.
WALL_ROWS = shared_tables.read_rows(shared_tables.MOON_WALL_ROWS_FILE)


def cell_centre(x, y):
    """Where the moon's centre stands when it rests in cell (x, y)."""
    return (HOME[0] + MOON_SIZE[0] / 2 + (x - START[0]) * STEP[0],
            HOME[1] + MOON_SIZE[1] / 2 + (y - START[1]) * STEP[1])


def _board_at():
    # A power-of-two picture as wide as the screen whose top edge is the
    # board's top edge.
    top = cell_centre(0, ROWS - 1)[1] + STEP[1] / 2
    return (0, int(top + 1) - BOARD_SIZE[1])


BOARD_SIZE = (1024, 512)
BOARD_AT = _board_at()
# The frame's box on the screen: around the cells and the arrows of the
# outer cells, with the title strip above.
FRAME_AT = (216, 128)
FRAME_SIZE = (688, 588)


def cells_box():
    """The board's cells as (left, bottom, right, top) in GUI space."""
    x0, y0 = cell_centre(0, 0)
    x1, y1 = cell_centre(COLUMNS - 1, ROWS - 1)
    return (x0 - STEP[0] / 2, y0 - STEP[1] / 2, x1 + STEP[0] / 2, y1 + STEP[1] / 2)


def walls():
    """The wall segments as ((x0, y0), (x1, y1)) in GUI space."""
    out = []
    half_x, half_y = STEP[0] / 2, STEP[1] / 2
    for i, row in enumerate(WALL_ROWS):
        y = ROWS - i
        for j, c in enumerate(row):
            if j >= COLUMNS + 1:
                continue
            cx, cy = cell_centre(j, y)
            if c in "_L" and j < COLUMNS:
                out.append(((cx - half_x, cy - half_y), (cx + half_x, cy - half_y)))
            if c in "|L" and y < ROWS:
                out.append(((cx - half_x, cy - half_y), (cx - half_x, cy + half_y)))
    return out


def draw_board():
    picture = canvas(*BOARD_SIZE)
    draw = ImageDraw.Draw(picture)

    def at(point):
        # The picture's top row is the board's top edge (GUI y grows upwards).
        return (point[0] - BOARD_AT[0], BOARD_AT[1] + BOARD_SIZE[1] - 1 - point[1])

    left, bottom, right, top = cells_box()
    (x0, y0), (x1, y1) = at((left, top)), at((right, bottom))
    sky = paint.night_board((int(x1 - x0), int(y1 - y0)), 7)
    picture.alpha_composite(sky, (int(x0), int(y0)))
    for x in range(COLUMNS):
        for y in range(ROWS):
            cx, cy = at(cell_centre(x, y))
            draw.ellipse((cx - 2, cy - 2, cx + 2, cy + 2), fill=(200, 190, 150, 120))
    gx, gy = at(cell_centre(*GOAL))
    draw.ellipse((gx - 14, gy - 14, gx + 14, gy + 14), outline=(250, 220, 90, 255), width=3)
    for a, b in walls():
        draw.line((at(a), at(b)), fill=(235, 225, 190, 255), width=4)
    return picture


def draw_moon():
    picture = canvas(*MOON_SIZE)
    c = MOON_SIZE[0] // 2
    draw = ImageDraw.Draw(picture)
    r = MOON_RADIUS
    draw.ellipse((c - r, c - r, c + r, c + r), fill=(238, 232, 200, 255), outline=(120, 110, 80, 255), width=2)
    draw.ellipse((c - 1, c - r * 2 // 3, c + r + 3, c + r // 2), fill=(0, 0, 0, 0))
    return picture


def draw_glow(size, colour, radius):
    picture = canvas(*size)
    c = (size[0] // 2, size[1] // 2)
    ImageDraw.Draw(picture).ellipse((c[0] - radius, c[1] - radius, c[0] + radius, c[1] + radius), fill=colour)
    return picture


def draw_arrow(direction):
    picture = canvas(*ARROW_SIZE)
    w, h = ARROW_SIZE
    # Picture rows run downwards: "up" points to row 0.
    tips = {0: [(w / 2, 1), (w - 2, h - 3), (2, h - 3)],
            1: [(w - 1, h / 2), (3, 2), (3, h - 2)],
            2: [(w / 2, h - 1), (2, 3), (w - 2, 3)],
            3: [(1, h / 2), (w - 3, 2), (w - 3, h - 2)]}[direction]
    ImageDraw.Draw(picture).polygon(tips, fill=(240, 200, 110, 255), outline=(90, 60, 20, 255))
    return picture


def pictures():
    """Picture name -> picture, each named as its shader."""
    out = {"moon_board": draw_board(), "moon": draw_moon(),
           "moon_glow": draw_glow(MOON_SIZE, (250, 240, 180, 70), MOON_RADIUS + 8),
           "moon_arrow_glow": draw_glow(ARROW_SIZE, (255, 230, 140, 110), 8),
           "moon_arrow_light": draw_glow(ARROW_SIZE, (255, 255, 230, 200), 5),
           "moon_arrow_selection": canvas(4, 4)}
    for d in range(4):
        out["moon_arrow_%d" % (d + 1)] = draw_arrow(d)
    return out


# Until the hinge is oiled the dial is stuck and not drawn at all: a board
# standing there would look like a puzzle that takes no clicks. Oiled, the
# board fades in (REVEALED: the layer and its animation) with the puzzle, the opened game fades the moon in,
# and each arrow shows while the pointer is near the moon, where the game
# offers it.
STUCK_ALPHA = "0"
WAKE_ANIMATION = "dial_wake"
REVEALED = (("moon_board", WAKE_ANIMATION),)


def animations():
    """(name, kind, attributes) of the dial's animations."""
    return [(WAKE_ANIMATION, "fade", {"time": "0.5", "alpha": STUCK_ALPHA + " 1"})]


def layers(shader):
    """The board and the moon's layer tree, hidden at first; `shader`
    names a picture's shader."""
    square = {"size": numbers(*ARROW_SIZE)}
    moon = node("moon_parent", {"shader": shader("moon"), "position": numbers(*HOME), "size": numbers(*MOON_SIZE),
                                "alpha": "0"},
                node("glow", {"shader": shader("moon_glow"), "position": "0 0", "size": numbers(*MOON_SIZE)}))
    for d, (x, y) in enumerate(ARROW_CENTRES):
        at = numbers(x - ARROW_SIZE[0] // 2, y - ARROW_SIZE[1] // 2)
        moon.append(node("arrow_0%d" % (d + 1), dict(square, shader=shader("moon_arrow_%d" % (d + 1)), position=at,
                                                    alpha="0"),
                         node("arrow", dict(square, position="0 0"),
                              node("selection", dict(square, shader=shader("moon_arrow_selection"),
                                                     position="0 0"))),
                         node("glow", dict(square, shader=shader("moon_arrow_glow"), position="0 0", alpha="0")),
                         node("light", dict(square, shader=shader("moon_arrow_light"), position="0 0",
                                            alpha="0"))))
    board = node("moon_board", {"shader": shader("moon_board"), "position": numbers(*BOARD_AT),
                                "size": numbers(*BOARD_SIZE), "alpha": STUCK_ALPHA})
    return [board, moon]
