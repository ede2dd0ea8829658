"""The sky regions (the colour map): thirty regions as numbered discs on a
6 x 5 grid, placed so that neighbours from the game's table sit close, with
the table's borders drawn as lines between the discs on a chart beneath
them, a disc per colour over each region, and the four colour lamps below
the chart."""

import math

import numpy as np
from draw import canvas, label
from PIL import ImageDraw

TYPE = "color_map"
# Part n's neighbours, n = 1..30, as the game holds them.
NEIGHBOURS = (
    (2, 3, 4), (1, 4, 15), (1, 4, 5, 13), (1, 2, 3, 13, 14, 15), (3, 6, 7, 13, 19), (5, 7),
    (5, 6, 8, 9, 10, 11, 19, 21), (7,), (7,), (7, 11, 12, 29), (7, 10, 12, 19, 21, 23, 27, 29), (10, 11, 29),
    (3, 4, 5, 14, 16, 19), (4, 13, 15, 16), (2, 4, 14, 16, 17, 18), (13, 14, 15, 17, 19, 20, 23),
    (15, 16, 18, 23), (15, 17, 22, 23), (5, 7, 11, 13, 16, 20, 21, 23), (16, 19, 23), (7, 11, 19),
    (18, 23, 24, 25, 26), (11, 16, 17, 18, 19, 20, 22, 24, 25, 27), (22, 23, 25), (22, 23, 24, 26, 27, 28),
    (22, 25), (11, 23, 25, 28, 29, 30), (25, 27, 30), (10, 11, 12, 27, 30), (27, 28, 29),
)
COLOURS = (("red", (210, 60, 50)), ("green", (70, 170, 80)), ("blue", (60, 110, 210)), ("yellow", (230, 200, 60)))
PART_SIZE = (64, 64)
LAMP_SIZE = (64, 64)
COLUMNS, ROWS, PITCH = 6, 5, 72
# Offsets from the host layer's corner: the grid and the row of lamps
# centred in the frame.
GRID_OFFSET = (-84, -72)
LAMPS_OFFSET = (-48, -152)
LAMP_STEP = 96
CHART_SIZE = (512, 512)


def layout():
    """Grid cell (column, row from the bottom) of each part: cells swapped
    two at a time, with a seeded generator, while that shortens the borders'
    lines, so that neighbours sit close."""
    rng = np.random.default_rng(1235)
    cells = [(c, r) for r in range(ROWS) for c in range(COLUMNS)]
    pairs = [(i, j - 1) for i, neighbours in enumerate(NEIGHBOURS) for j in neighbours if j - 1 > i]

    def cost(at):
        return sum((at[a][0] - at[b][0]) ** 2 + (at[a][1] - at[b][1]) ** 2 for a, b in pairs)

    best = cost(cells)
    for _ in range(20000):
        a, b = (int(v) for v in rng.integers(0, len(cells), 2))
        cells[a], cells[b] = cells[b], cells[a]
        trial = cost(cells)
        if trial <= best:
            best = trial
        else:
            cells[a], cells[b] = cells[b], cells[a]
    return cells


def part_at(host_at, cell):
    return (host_at[0] + GRID_OFFSET[0] + PITCH * cell[0], host_at[1] + GRID_OFFSET[1] + PITCH * cell[1])


def draw_disc(colour, number):
    picture = canvas(*PART_SIZE)
    ImageDraw.Draw(picture).ellipse((4, 4, PART_SIZE[0] - 5, PART_SIZE[1] - 5), fill=colour + (255,),
                                    outline=(24, 24, 36, 255), width=2)
    label(picture, str(number), (PART_SIZE[0] // 2, PART_SIZE[1] // 2), 20, (20, 20, 28, 255))
    return picture


def draw_lamp(colour):
    """The lamp alight: a bright glass in a halo of its colour. The game
    dims a lamp not chosen nearly away, down to the glass under it."""
    picture = canvas(*LAMP_SIZE)
    draw = ImageDraw.Draw(picture)
    for r in range(30, 20, -2):
        draw.ellipse((32 - r, 32 - r, 31 + r, 31 + r), fill=colour + (60,))
    bright = tuple(min(255, c + 70) for c in colour)
    draw.ellipse((13, 13, LAMP_SIZE[0] - 14, LAMP_SIZE[1] - 14), fill=bright + (255,), outline=(255, 250, 220, 255),
                 width=3)
    draw.ellipse((20, 18, 30, 26), fill=(255, 255, 250, 255))
    return picture


def draw_lamp_glass(colour):
    """The lamp as it stands unchosen: its coloured glass in a brass rim."""
    picture = canvas(*LAMP_SIZE)
    draw = ImageDraw.Draw(picture)
    draw.ellipse((10, 10, LAMP_SIZE[0] - 11, LAMP_SIZE[1] - 11), fill=(150, 120, 60, 255), outline=(80, 60, 30, 255),
                 width=2)
    draw.ellipse((14, 14, LAMP_SIZE[0] - 15, LAMP_SIZE[1] - 15), fill=colour + (255,))
    draw.ellipse((20, 18, 28, 24), fill=(250, 250, 240, 200))
    return picture


# A border's line keeps this far from the middle of every disc but its own
# two (a disc's radius and the line's half width, with a little air), so
# that no line runs under a disc and seems to join it; a line that would is
# bowed aside, as little as will clear, inside the grid's box widened by
# EDGE.
CLEARANCE = 32
BENDS = (0,) + tuple(b * s for b in range(12, 121, 4) for s in (1, -1))
EDGE = 24
CURVE_STEPS = 48


def _curve(a, b, bend):
    """Points along the border from centre `a` to centre `b`, bowed `bend`
    pixels to the left of the way from a to b at its control point."""
    (x1, y1), (x2, y2) = a, b
    length = math.hypot(x2 - x1, y2 - y1)
    cx = (x1 + x2) / 2 - (y2 - y1) / length * bend
    cy = (y1 + y2) / 2 + (x2 - x1) / length * bend
    out = []
    for i in range(CURVE_STEPS + 1):
        t = i / CURVE_STEPS
        a, b, c = (1 - t) ** 2, 2 * (1 - t) * t, t * t
        out.append((a * x1 + b * cx + c * x2, a * y1 + b * cy + c * y2))
    return out


def links(cells):
    """{(part, neighbour): points of its line}, the centres in grid pixels
    (y up), for each pair of neighbours once."""
    centres = [(PITCH * c, PITCH * r) for c, r in cells]
    box = (-EDGE, -EDGE, PITCH * (COLUMNS - 1) + EDGE, PITCH * (ROWS - 1) + EDGE)
    out = {}
    for part, neighbours in enumerate(NEIGHBOURS, 1):
        for other in neighbours:
            if other <= part:
                continue
            ends = (centres[part - 1], centres[other - 1])
            others = [c for k, c in enumerate(centres) if k not in (part - 1, other - 1)]
            for bend in BENDS:
                path = _curve(*ends, bend)
                if all(box[0] <= x <= box[2] and box[1] <= y <= box[3] for x, y in path) and \
                        all(math.hypot(x - cx, y - cy) >= CLEARANCE for x, y in path for cx, cy in others):
                    break
            else:
                raise ValueError("no clear line from %d to %d" % (part, other))
            out[(part, other)] = path
    return out


def draw_chart(host_at, cells, chart_at):
    """The borders of the table as lines between the discs' centres."""
    picture = canvas(*CHART_SIZE)
    draw = ImageDraw.Draw(picture)
    x0, y0 = part_at(host_at, (0, 0))
    x0 += PART_SIZE[0] / 2 - chart_at[0]
    y0 = CHART_SIZE[1] - 1 - (y0 + PART_SIZE[1] / 2 - chart_at[1])
    for path in links(cells).values():
        draw.line([(x0 + x, y0 - y) for x, y in path], fill=(200, 200, 230, 255), width=3, joint="curve")
    return picture


def layers(host_at):
    """(layer name, position, size, picture, extra attributes): the chart,
    the lamps, then each region's disc and its four colour discs (hidden)."""
    cells = layout()
    chart_at = (host_at[0] + GRID_OFFSET[0] - 8, host_at[1] + GRID_OFFSET[1] - 8)
    out = [("region_borders", chart_at, CHART_SIZE, draw_chart(host_at, cells, chart_at), {})]
    for k, (name, colour) in enumerate(COLOURS):
        at = (host_at[0] + LAMPS_OFFSET[0] + LAMP_STEP * k, host_at[1] + LAMPS_OFFSET[1])
        out.append(("lamp_%s_glass" % name, at, LAMP_SIZE, draw_lamp_glass(colour), {}))
        out.append(("lamp_%s_02" % name, at, LAMP_SIZE, draw_lamp(colour), {}))
    for number in range(1, len(NEIGHBOURS) + 1):
        at = part_at(host_at, cells[number - 1])
        out.append(("part_s_%02d" % number, at, PART_SIZE, draw_disc((150, 150, 160), number), {}))
        for name, colour in COLOURS:
            out.append(("part_%s_%02d" % (name, number), at, PART_SIZE, draw_disc(colour, number), {"alpha": "0"}))
    return out
