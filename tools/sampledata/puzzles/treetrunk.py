"""The hex lenses of the dome: seven hexagonal chips, a centre and a ring
round it, each showing six lines between the twelve points of its rim.
Turned home (every chip at count 0, where a skip also leaves them) the
lines carry the light from the top of the first ring chip round the ring
into the centre and straight on through the chip below it, out of the
board at a brass ring on its bottom edge; the chips start turned away. The chips are drawn squeezed
across by the factor the game's turn undoes, so a chip at rest looks the
same after any number of sixths."""

import math

import numpy as np
import paths
from draw import LABEL_FACE, canvas
from PIL import Image, ImageDraw, ImageFont
from scenes.writer import node, xml_bytes

TYPE = "tree_trunk"
FOLDER = "hex_lenses"

SIZE = (128, 128)
RADIUS = 58.0
# Each lens is drawn this much inside its cell, so that a seam of the board
# shows between neighbours and no lens covers another's rim.
INSET = 3.0
SQUEEZE = 0.8533
# How far a line bends from its chord towards the lens's middle: lines
# between points of one side stay near the rim instead of reaching the
# middle, where they would tangle with every other line.
BEND = 0.6
# The middle lens at the middle of the frame, below its title.
CENTRE_AT = (512, 352)
# Distance between neighbouring centres (twice the apothem), before the squeeze.
STEP = 2 * RADIUS * math.cos(math.radians(30))
# Cell 1 is the centre; cell k + 2 lies across the centre's side k.
CELLS = 7
START_SIDES = [1, 2, 4, 1, 5, 3, 2]
START_CELL, START_POINTS = 2, [1]


def side_normal(k):
    """The outward direction of side k, in degrees: side 0 up, then clockwise."""
    return 90 - 60 * k


def partner(q):
    across = (q // 2 + 3) % 6
    return 2 * across + 1 if q % 2 == 0 else 2 * across


def neighbours():
    """Per cell (1..7), the cell across each side, 0 for none."""
    rows = [[k + 2 for k in range(6)]]
    for k in range(6):
        row = [0] * 6
        row[(k + 3) % 6] = 1
        row[(k + 2) % 6] = (k + 1) % 6 + 2
        row[(k + 4) % 6] = (k + 5) % 6 + 2
        rows.append(row)
    return rows


def _lines():
    """The six lines of every chip, as own points 0..11, and the finish point."""
    path = [2, 3, 4, 5, 6, 7, 1]
    rows = neighbours()
    lines = {c: [] for c in range(1, CELLS + 1)}
    entry = START_POINTS[0] - 1
    for i, cell in enumerate(path):
        if i + 1 < len(path):
            out_side = rows[cell - 1].index(path[i + 1])
            leave = 2 * out_side
        else:
            # The centre ends the light on its own lower side.
            leave = 2 * 3 + 1
        lines[cell].append((entry, leave))
        entry = partner(leave)
    finish = lines[1][0][1]
    # Past the finish the light crosses into the chip below the centre: there
    # it runs straight through and out of the board's bottom edge, where the
    # eyepiece takes it, and lights nothing else on its way.
    below = rows[0][finish // 2]
    lines[below].append((partner(finish), partner(partner(finish))))
    for cell, own in lines.items():
        used = {p for line in own for p in line}
        free = [p for p in range(12) if p not in used]
        # Short arcs between free neighbouring points fill the chip.
        while len(own) < 6:
            a, b = free[(len(own) * 2) % len(free)], free[(len(own) * 2 + 1) % len(free)]
            own.append((a, b))
    return lines, finish


LINES, FINISH_POINT = _lines()
# Where the light comes in (the first ring chip's top) and goes out (the
# chip below the centre's bottom), as (cell, own point).
ENTRY = (START_CELL, START_POINTS[0] - 1)
EXIT = (neighbours()[0][FINISH_POINT // 2], partner(partner(FINISH_POINT)))
MARK = (32, 32)


def lit_lines(sides):
    """The lines the light runs along with the chips at `sides` (cell ->
    line indices), whether the finish is reached, as the game works it out,
    and the (cell, board point) where it leaves the board."""
    rows = neighbours()
    lit = {c: set() for c in range(1, CELLS + 1)}
    out = []
    work = [(START_CELL, p - 1) for p in START_POINTS]
    while work:
        cell, board = work.pop()
        own = (board - 2 * sides[cell - 1]) % 12
        for i, (a, b) in enumerate(LINES[cell]):
            if i in lit[cell] or own not in (a, b):
                continue
            lit[cell].add(i)
            leave = ((b if a == own else a) + 2 * sides[cell - 1]) % 12
            nxt = rows[cell - 1][leave // 2]
            if nxt:
                work.append((nxt, partner(leave)))
            else:
                out.append((cell, leave))
    finish_own = (FINISH_POINT - 2 * sides[0]) % 12
    reached = any(finish_own in LINES[1][i] for i in lit[1])
    return lit, reached, out


def lit_cells(sides):
    """The cells the light reaches with the chips at `sides`, and whether the
    finish is reached."""
    lit, reached, _ = lit_lines(sides)
    return {c for c in lit if lit[c]}, reached


def solved(sides):
    cells, reached = lit_cells(sides)
    return reached and len(cells) == CELLS


def clicks():
    """Clicks per cell that turn the start home."""
    return [(6 - s) % 6 for s in START_SIDES]


def centre_of(cell):
    if cell == 1:
        return CENTRE_AT
    a = math.radians(side_normal(cell - 2))
    return (CENTRE_AT[0] + SQUEEZE * STEP * math.cos(a), CENTRE_AT[1] + STEP * math.sin(a))


def cell_at(cell):
    cx, cy = centre_of(cell)
    return (int(round(cx - SIZE[0] / 2)), int(round(cy - SIZE[1] / 2)))


def rim_point(p):
    """Own point p on the rim, in picture coordinates (y down)."""
    k = p // 2
    start = math.radians(side_normal(k) + 30)
    end = math.radians(side_normal(k) - 30)
    t = 1 / 3 if p % 2 == 0 else 2 / 3
    x = (1 - t) * math.cos(start) + t * math.cos(end)
    y = (1 - t) * math.sin(start) + t * math.sin(end)
    c, r = SIZE[0] / 2, RADIUS - INSET
    return (c + SQUEEZE * r * x, c - r * y)


def hexagon():
    c, r = SIZE[0] / 2, RADIUS - INSET
    return [(c + SQUEEZE * r * math.cos(math.radians(60 * i)), c - r * math.sin(math.radians(60 * i)))
            for i in range(6)]


def curve(a, b):
    """A line from rim point a to rim point b, bent towards the middle."""
    pa, pb, m = rim_point(a), rim_point(b), SIZE[0] / 2
    mid = ((pa[0] + pb[0]) / 2, (pa[1] + pb[1]) / 2)
    c = (mid[0] + BEND * (m - mid[0]), mid[1] + BEND * (m - mid[1]))
    out = []
    for i in range(17):
        t = i / 16
        out.append(((1 - t) ** 2 * pa[0] + 2 * t * (1 - t) * c[0] + t * t * pb[0],
                    (1 - t) ** 2 * pa[1] + 2 * t * (1 - t) * c[1] + t * t * pb[1]))
    return out


# The lens's glass, dark so that its lines stand out; its brass rim.
GLASS = (20, 28, 50, 255)
RIM = (214, 176, 90, 255)
RIM_WIDTH = 3
# A line the light does not run along: pale against the glass, thin.
DARK_LINE = (150, 172, 204, 255)
DARK_WIDTH = 5
# A lit line: wide, amber edged, a bright core; it covers its pale line.
LIT_EDGE = (255, 170, 40, 255)
LIT_EDGE_WIDTH = 11
LIT_CORE = (255, 246, 190, 255)
LIT_CORE_WIDTH = 5
# Drawn under each line in the glass's colour: where two lines cross, the
# later one passes over the earlier with a gap, as a bridge does.
CASING_WIDTH = 13


def _inside(picture, margin):
    """The picture cut to the lens's glass, `margin` pixels inside its rim,
    so that no line reaches over the rim into another lens."""
    mask = canvas(*SIZE)
    c, r = SIZE[0] / 2, RADIUS - INSET - margin
    ImageDraw.Draw(mask).polygon([(c + SQUEEZE * r * math.cos(math.radians(60 * i)),
                                   c - r * math.sin(math.radians(60 * i))) for i in range(6)], fill=(0, 0, 0, 255))
    alpha = Image.fromarray(np.minimum(np.asarray(picture.getchannel("A")), np.asarray(mask.getchannel("A"))))
    picture.putalpha(alpha)
    return picture


def draw_base(cell):
    picture = canvas(*SIZE)
    draw = ImageDraw.Draw(picture)
    draw.polygon(hexagon(), fill=GLASS)
    lines = canvas(*SIZE)
    pen = ImageDraw.Draw(lines)
    for a, b in LINES[cell]:
        pen.line(curve(a, b), fill=GLASS, width=CASING_WIDTH, joint="curve")
        pen.line(curve(a, b), fill=DARK_LINE, width=DARK_WIDTH, joint="curve")
    picture.alpha_composite(_inside(lines, RIM_WIDTH + 1))
    draw.polygon(hexagon(), outline=RIM, width=RIM_WIDTH)
    return picture


def draw_line(a, b):
    picture = canvas(*SIZE)
    pen = ImageDraw.Draw(picture)
    pen.line(curve(a, b), fill=GLASS, width=CASING_WIDTH + 2, joint="curve")
    pen.line(curve(a, b), fill=LIT_EDGE, width=LIT_EDGE_WIDTH, joint="curve")
    pen.line(curve(a, b), fill=LIT_CORE, width=LIT_CORE_WIDTH, joint="curve")
    return _inside(picture, RIM_WIDTH + 1)


def draw_glow(colour, alpha):
    picture = canvas(*SIZE)
    ImageDraw.Draw(picture).polygon(hexagon(), outline=colour + (alpha,), width=4)
    return picture


def draw_mark(source):
    """Where the light comes in, a sun of gold with its rays; where it goes
    out, a brass ring round a dark eye."""
    picture = canvas(*MARK)
    draw = ImageDraw.Draw(picture)
    c = MARK[0] / 2
    if source:
        for k in range(8):
            a = math.radians(45 * k + 22.5)
            draw.line((c, c, c + 15 * math.cos(a), c + 15 * math.sin(a)), fill=(255, 200, 60, 255), width=3)
        draw.ellipse((c - 9, c - 9, c + 9, c + 9), fill=(255, 236, 130, 255), outline=(200, 120, 20, 255), width=2)
    else:
        draw.ellipse((2, 2, MARK[0] - 3, MARK[1] - 3), fill=(10, 12, 20, 255), outline=(236, 196, 100, 255),
                     width=6)
        draw.ellipse((c - 3, c - 3, c + 3, c + 3), fill=(255, 236, 130, 255))
    return picture


def mark_at(cell, own):
    """The lower-left corner of the mark centred on a chip's rim point."""
    x, y = cell_at(cell)
    px, py = rim_point(own)
    return (int(round(x + px - MARK[0] / 2)), int(round(y + SIZE[1] - py - MARK[1] / 2)))


def board_marks(draw, at):
    """Under the lenses, the light's way onto the board and off it: a beam
    from the board's top edge down to the sun, and one on from the ring,
    each with its word."""
    for (cell, own), word, reach in ((ENTRY, "LIGHT IN", 1), (EXIT, "LIGHT OUT", -1)):
        x, y = cell_at(cell)
        px, py = rim_point(own)
        gx, gy = x + px, y + SIZE[1] - py
        far = gy + reach * 44
        top, bottom = at(gx, max(gy, far)), at(gx, min(gy, far))
        draw.rectangle((top[0] - 5, top[1], bottom[0] + 5, bottom[1]), fill=(255, 214, 90, 140))
        draw.line((top[0], top[1], bottom[0], bottom[1]), fill=(255, 240, 170, 255), width=3)
        # The light runs downwards: the arrow points at the sun, and away
        # from the ring.
        tip = at(gx, gy + 20 if reach > 0 else far)
        draw.polygon([(tip[0] - 9, tip[1] - 10), (tip[0] + 9, tip[1] - 10), (tip[0], tip[1] + 4)],
                     fill=(255, 240, 170, 255))
        word_at = at(gx + 40, far - reach * 12)
        draw.text(word_at, word, fill=(255, 240, 190, 255), anchor="lm", font=ImageFont.truetype(LABEL_FACE, 15),
                  stroke_width=2, stroke_fill=(30, 20, 10, 255))


def prefix(cell):
    return "lens_%d" % cell


def config():
    cells = node("cells")
    for cell in range(1, CELLS + 1):
        element = node(prefix(cell), {"side": str(START_SIDES[cell - 1])})
        for k, (a, b) in enumerate(LINES[cell]):
            line = node("line_%d" % (k + 1))
            line.text = "%d %d" % (a + 1, b + 1)
            element.append(line)
        cells.append(element)
    rows = node("map")
    for row in neighbours():
        r = node("row")
        r.text = " ".join(str(n) for n in row)
        rows.append(r)
    start = node("start", {"cell": str(START_CELL)})
    start.text = " ".join(str(p) for p in START_POINTS)
    finish = node("finish", {"cell": "1"})
    finish.text = str(FINISH_POINT + 1)
    return xml_bytes(node("lenses", None, cells, rows, start, finish))


def layers(host_at):
    """(layer path, position in its parent, size, picture or None, attributes)."""
    out = []
    glow, lite = draw_glow((140, 220, 255), 255), draw_glow((255, 255, 220), 255)
    for cell in range(1, CELLS + 1):
        p, at = prefix(cell), cell_at(cell)
        out.append((p, (0, 0), (1, 1), None, {}))
        out.append((p + "/base", at, SIZE, draw_base(cell), {}))
        out.append((p + "/glow", at, SIZE, glow, {"alpha": "0"}))
        out.append((p + "/lite", at, SIZE, lite, {"alpha": "0"}))
        out.append((p + "/lines", (0, 0), (1, 1), None, {}))
        for k, (a, b) in enumerate(LINES[cell]):
            out.append((p + "/lines/line_%d" % (k + 1), at, SIZE, draw_line(a, b), {"alpha": "0"}))
        out.append((p + "/selection", (at[0] + 24, at[1] + 24), (80, 80), None, {}))
    # Where the light comes in and goes out, over the chips' rims; the
    # chips there never turn the edge point away from the mark when solved.
    for name, (cell, own) in (("light_in", ENTRY), ("light_out", EXIT)):
        out.append((name, mark_at(cell, own), MARK, draw_mark(name == "light_in"), {}))
    return out


def files():
    """(data files by path, pictures by texture path) of the puzzle's folder."""
    folder = paths.data_path(paths.MINI_GAMES, FOLDER)
    return {paths.data_path(folder, "config.xml"): config()}, {}
