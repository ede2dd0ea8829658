"""The hex lenses of the dome: seven hexagonal chips, a centre and a ring
round it, each showing six lines between the twelve points of its rim.
Turned home (every chip at count 0, where a skip also leaves them) the
lines carry the light from the top of the first ring chip clockwise round
the ring into the centre and straight on through the chip below it, out of
the board at a brass ring on its bottom edge; the chips start turned away.
Each chip shows its one route line among lines that mostly turn straight
back at their own side, so that the light stops at a chip turned wrong and
a player sees which chip to turn. Each line ends in a brass port of the
rim, facing the neighbour's port across the seam, and every lit line lights
the lamp in its chip's middle, so that the board shows which chips still
lack the light. The chips are drawn squeezed across by the factor the
game's turn undoes, so a chip at rest looks the same after any number of
sixths."""

import functools
import math

import numpy as np
import paths
from draw import LABEL_FACE, canvas
from PIL import Image, ImageDraw, ImageFont
from scenes.writer import node, xml_bytes

TYPE = "tree_trunk"
FOLDER = "hex_lenses"

# The board the lenses lie on (left, bottom, width, height on the screen):
# between the clue at the frame's left and the frame's right margin, from
# the frame's bottom rim up to its title.
BOARD_BOX = ((266, 138), (492, 526))
# Each lens's picture, and the radius of its hexagon before the squeeze:
# as large as the board's height allows, with room above and below for the
# marks where the light comes in and goes out (six apothems of lenses).
SIZE = (256, 256)
RADIUS = 86.0
# Each lens is drawn this much inside its cell, so that a seam of the board
# shows between neighbours and no lens covers another's rim.
INSET = 3.0
SQUEEZE = 0.8533
# The middle lens at the middle of the board.
CENTRE_AT = (BOARD_BOX[0][0] + BOARD_BOX[1][0] // 2, BOARD_BOX[0][1] + BOARD_BOX[1][1] // 2)
# Distance between neighbouring centres (twice the apothem), before the squeeze.
STEP = 2 * RADIUS * math.cos(math.radians(30))
# Cell 1 is the centre; cell k + 2 lies across the centre's side k.
CELLS = 7
START_SIDES = [1, 2, 4, 1, 5, 3, 2]
START_CELL = 2
# The way the light runs when solved: clockwise round the ring from the top
# lens, into the centre, then down through the lens below and off the board.
RING = [2, 3, 4, 5, 6, 7, 1]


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


def crossings(lines):
    """How many pairs of `lines` (chords between rim points) cross."""
    def between(p, a, b):
        return 0 < (p - a) % 12 < (b - a) % 12
    return sum(between(c, a, b) != between(d, a, b)
               for i, (a, b) in enumerate(lines) for c, d in lines[i + 1:])


def rim_distance(a, b):
    return min((a - b) % 12, (b - a) % 12)


def _pairings(points):
    if not points:
        yield []
        return
    first = points[0]
    for i in range(1, len(points)):
        rest = points[1:i] + points[i + 1:]
        for more in _pairings(rest):
            yield [(first, points[i])] + more


@functools.lru_cache(maxsize=None)
def _fillers(route):
    """The lines a chip adds to its `route` lines: of every pairing of its
    free points, the one with the fewest crossings, then the fewest lines
    between two sides, then the shortest. Most are small turns between the
    two points of one side, which send the light straight back where it
    came from: a chip shows its route among them, and the light stops at a
    chip turned wrong instead of running on round it."""
    used = {p for line in route for p in line}
    free = [p for p in range(12) if p not in used]
    return min(_pairings(free), key=lambda more: (crossings(list(route) + more), sum(a // 2 != b // 2 for a, b in more),
                                                   sum(rim_distance(a, b) for a, b in more)))


def _route(points):
    """The route lines of every chip, for the rim point the light crosses by
    at each step: `points[i]` 0 or 1, the first or second point of the side
    it leaves by; the last step is the centre's side below it."""
    rows = neighbours()
    lines = {c: [] for c in range(1, CELLS + 1)}
    entry = points[0]
    for i, cell in enumerate(RING):
        side = rows[cell - 1].index(RING[i + 1]) if i + 1 < len(RING) else 3
        leave = 2 * side + points[i + 1]
        lines[cell].append((entry, leave))
        entry = partner(leave)
    finish = lines[1][0][1]
    # Past the finish the light crosses into the chip below the centre: there
    # it runs straight through and out of the board's bottom edge, where the
    # eyepiece takes it, and lights nothing else on its way.
    below = rows[0][finish // 2]
    lines[below].append((partner(finish), partner(partner(finish))))
    # Beside it a second straight line, from the centre's other point on
    # that side down and off the board: light that strays into that chip
    # never climbs into the centre and finds the finish the short way.
    beside = partner(finish) ^ 1
    lines[below].append((beside, partner(beside)))
    return lines, finish


def _lines():
    """The six lines of every chip, as own points 0..11, the finish point
    and the board point the light comes in by. Of the ways the route may
    cross each side, the one whose chips read simplest: fewest crossings,
    no route line between neighbouring points (it would read as a small
    turn), then the shortest small turns."""
    best = None
    for choice in range(2 ** (len(RING) + 1)):
        points = [(choice >> i) & 1 for i in range(len(RING) + 1)]
        route, finish = _route(points)
        if any(rim_distance(a, b) < 2 for own in route.values() for a, b in own):
            continue
        lines = {c: own + _fillers(tuple(own)) for c, own in route.items()}
        cost = (sum(crossings(own) for own in lines.values()),
                sum(rim_distance(a, b) for c, own in lines.items() for a, b in own[len(route[c]):]))
        if best is None or cost < best[0]:
            best = (cost, lines, finish, points[0])
    return best[1:]


LINES, FINISH_POINT, START_POINT = _lines()
# Where the light comes in (the first ring chip's top) and goes out (the
# chip below the centre's bottom), as (cell, own point).
ENTRY = (START_CELL, START_POINT)
EXIT = (neighbours()[0][FINISH_POINT // 2], partner(partner(FINISH_POINT)))
MARK = (32, 32)
# Half the side of a lens's click area: a square within its hexagon.
PICK = int(0.56 * (RADIUS - INSET))


def lit_lines(sides):
    """The lines the light runs along with the chips at `sides` (cell ->
    line indices), whether the finish is reached, as the game works it out,
    and the (cell, board point) where it leaves the board."""
    rows = neighbours()
    lit = {c: set() for c in range(1, CELLS + 1)}
    out = []
    work = [ENTRY]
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


def _unit_point(p):
    """Own point p on the rim of a regular hexagon of radius 1, y up."""
    k = p // 2
    start = math.radians(side_normal(k) + 30)
    end = math.radians(side_normal(k) - 30)
    t = 1 / 3 if p % 2 == 0 else 2 / 3
    return ((1 - t) * math.cos(start) + t * math.cos(end), (1 - t) * math.sin(start) + t * math.sin(end))


def _to_picture(x, y):
    """A point of the unit hexagon in picture coordinates (y down), squeezed
    across."""
    c, r = SIZE[0] / 2, RADIUS - INSET
    return (c + SQUEEZE * r * x, c - r * y)


def rim_point(p):
    """Own point p on the rim, in picture coordinates (y down)."""
    return _to_picture(*_unit_point(p))


def hexagon(scale=1, inset=0.0):
    c, r = scale * SIZE[0] / 2, scale * (RADIUS - INSET - inset)
    return [(c + SQUEEZE * r * math.cos(math.radians(60 * i)), c - r * math.sin(math.radians(60 * i)))
            for i in range(6)]


def curve(a, b):
    """A line from rim point a to rim point b, in picture coordinates: a
    cubic curve leaving each end square to its side, so that a line runs
    on smoothly into the neighbour's line across the side. Its control
    points lie along each end's inward normal, as far in as makes a
    circular arc where the ends lie alike: a half circle between the points
    of one side, an arc round the corner between points beside a corner."""
    (ax, ay), (bx, by) = _unit_point(a), _unit_point(b)
    na, nb = (math.radians(side_normal(q // 2)) for q in (a, b))
    # The turn from heading in at a to heading out at b.
    turn = math.acos(max(-1.0, min(1.0, -math.cos(na - nb))))
    share = 1 / 3 if turn < 1e-6 else 2 / 3 * math.tan(turn / 4) / math.sin(turn / 2)
    reach = share * math.hypot(bx - ax, by - ay)
    controls = [(ax, ay), (ax - reach * math.cos(na), ay - reach * math.sin(na)),
                (bx - reach * math.cos(nb), by - reach * math.sin(nb)), (bx, by)]
    out = []
    for i in range(41):
        t = i / 40
        weights = ((1 - t) ** 3, 3 * t * (1 - t) ** 2, 3 * t * t * (1 - t), t ** 3)
        x = sum(w * p[0] for w, p in zip(weights, controls))
        y = sum(w * p[1] for w, p in zip(weights, controls))
        out.append(_to_picture(x, y))
    return out


# The lens's glass, dark so that its lines stand out; its brass rim.
GLASS = (20, 28, 50, 255)
RIM = (214, 176, 90, 255)
RIM_WIDTH = 4
# A line the light does not run along: pale against the glass, narrower
# and quieter than a lit one.
DARK_LINE = (128, 152, 190, 255)
DARK_WIDTH = 6
# A lit line: wide, amber edged, a bright core; it covers its pale line.
LIT_EDGE = (255, 170, 40, 255)
LIT_EDGE_WIDTH = 14
LIT_CORE = (255, 246, 190, 255)
LIT_CORE_WIDTH = 6
# Drawn under each line in the glass's colour: where two lines cross, the
# later one passes over the earlier with a gap, as a bridge does.
GAP = 5
# Every line runs to the rim, where each of the twelve points has its port:
# a brass ring just inside the rim that the line runs through, facing the
# port of the lens across the seam, so that a player sees where a line
# goes on.
LINE_MARGIN = RIM_WIDTH
PORT_RADIUS = 7
PORT_HOLE = 3
# The lens's lamp in its middle: dark in the glass, lit in every line's
# picture, so that a lens shows whether the light runs through it.
LAMP_RADIUS = 9
LAMP_DARK = (70, 62, 52, 255)
LAMP_LIT = (255, 236, 120, 255)
# The hexagon is drawn this many times larger and shrunk, for smooth edges.
FINE = 4


def _smooth(draw):
    """A picture of the lens's size drawn by `draw(picture, scale)` at
    FINE times its size and shrunk."""
    big = canvas(SIZE[0] * FINE, SIZE[1] * FINE)
    draw(big, FINE)
    return big.convert("RGBa").resize(SIZE, Image.Resampling.BOX).convert("RGBA")


def _coverage(points, width):
    """How much of each pixel a stroke of `width` along `points` covers,
    with round ends: from each pixel's distance to the nearest segment,
    measured only near the stroke."""
    cover = np.zeros(SIZE[::-1], np.float32)
    a = np.asarray(points[:-1], np.float32)
    d = np.asarray(points[1:], np.float32) - a
    x0, y0 = (max(0, int(v - width)) for v in np.min(points, axis=0))
    x1, y1 = (min(n, int(v + width) + 1) for v, n in zip(np.max(points, axis=0), SIZE))
    ys, xs = np.mgrid[y0:y1, x0:x1].astype(np.float32) + 0.5
    px, py = xs[..., None], ys[..., None]
    t = np.clip(((px - a[:, 0]) * d[:, 0] + (py - a[:, 1]) * d[:, 1]) / np.maximum((d ** 2).sum(axis=1), 1e-9), 0, 1)
    distance = np.hypot(px - a[:, 0] - t * d[:, 0], py - a[:, 1] - t * d[:, 1]).min(axis=2)
    cover[y0:y1, x0:x1] = np.clip(width / 2 - distance + 0.5, 0.0, 1.0)
    return cover


@functools.lru_cache(maxsize=None)
def _glass_mask(margin):
    """How much of each pixel lies `margin` pixels inside the lens's rim."""
    mask = _smooth(lambda big, scale: ImageDraw.Draw(big).polygon(hexagon(scale, margin), fill=(0, 0, 0, 255)))
    return np.asarray(mask.getchannel("A"), np.float32) / 255


def _pen(strokes, margin):
    """A picture of the lens's size holding `strokes` ((a, b), colour,
    width), drawn in order, cut to the lens's glass `margin` pixels inside
    its rim, so that no line reaches over the rim into another lens."""
    colour = np.zeros(SIZE[::-1] + (3,), np.float32)
    alpha = np.zeros(SIZE[::-1], np.float32)
    for (a, b), rgba, width in strokes:
        cover = _coverage(curve(a, b), width)[..., None]
        colour = colour * (1 - cover) + np.asarray(rgba[:3], np.float32) * cover
        alpha = alpha * (1 - cover[..., 0]) + cover[..., 0]
    # `colour` so far is premultiplied by the strokes' cover.
    colour = colour / np.maximum(alpha, 1e-9)[..., None]
    alpha = alpha * _glass_mask(margin)
    pixels = np.dstack([np.clip(colour, 0, 255), alpha * 255]).round().astype(np.uint8)
    return Image.fromarray(pixels, "RGBA")


def _disc(draw, scale, centre, radius, **style):
    x, y = centre
    draw.ellipse((scale * (x - radius), scale * (y - radius), scale * (x + radius), scale * (y + radius)), **style)


def side_directions(k):
    """Side k's direction (clockwise) and its inward normal, unit vectors in
    picture coordinates, where the lens is squeezed."""
    (ax, ay), (bx, by) = rim_point(2 * k), rim_point(2 * k + 1)
    length = math.hypot(bx - ax, by - ay)
    along = ((bx - ax) / length, (by - ay) / length)
    # The points run clockwise round the lens: in the picture, y down, the
    # inside lies to the right of a side's direction.
    return along, (-along[1], along[0])


def port_at(p):
    """The middle of rim point p's port, in picture coordinates: inside the
    rim by the port's radius, so that the port stays on its own lens."""
    (x, y), (_, inward) = rim_point(p), side_directions(p // 2)
    return (x + PORT_RADIUS * inward[0], y + PORT_RADIUS * inward[1])


def _rim(big, scale, rim):
    draw = ImageDraw.Draw(big)
    draw.polygon(hexagon(scale), outline=rim, width=RIM_WIDTH * scale)
    for p in range(12):
        _disc(draw, scale, port_at(p), PORT_RADIUS, outline=rim, width=(PORT_RADIUS - PORT_HOLE) * scale)


@functools.lru_cache(maxsize=None)
def _glass_and_rim(glass, rim):
    return (_smooth(lambda big, scale: ImageDraw.Draw(big).polygon(hexagon(scale), fill=glass)),
            _smooth(lambda big, scale: _rim(big, scale, rim)))


@functools.lru_cache(maxsize=None)
def _lamp(fill):
    return _smooth(lambda big, scale: _disc(ImageDraw.Draw(big), scale, (SIZE[0] / 2, SIZE[1] / 2), LAMP_RADIUS,
                                            fill=fill, outline=(30, 24, 18, 255), width=2 * scale))


def draw_base(cell):
    glass, rim = _glass_and_rim(GLASS, RIM)
    picture = glass.copy()
    strokes = []
    for line in LINES[cell]:
        strokes += [(line, GLASS, DARK_WIDTH + 2 * GAP), (line, DARK_LINE, DARK_WIDTH)]
    # The rim and its ports over the lines' ends.
    picture.alpha_composite(_pen(strokes, LINE_MARGIN))
    picture.alpha_composite(rim)
    picture.alpha_composite(_lamp(LAMP_DARK))
    return picture


def draw_line(a, b):
    return _lit_line((a, b), GLASS, LIT_EDGE, LIT_CORE).copy()


@functools.lru_cache(maxsize=None)
def _lit_line(line, glass, edge, core):
    picture = _pen([(line, glass, LIT_EDGE_WIDTH + 2 * GAP), (line, edge, LIT_EDGE_WIDTH),
                    (line, core, LIT_CORE_WIDTH)], LINE_MARGIN)
    picture.alpha_composite(_lamp(LAMP_LIT))
    return picture


def draw_glow(colour, alpha):
    picture = canvas(*SIZE)
    ImageDraw.Draw(picture).polygon(hexagon(), outline=colour + (alpha,), width=5)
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
    from the board's top edge down to the sun, and one from the ring down
    to the board's bottom edge, each with its word beside the mark."""
    (_, bottom_edge), (_, height) = BOARD_BOX
    for (cell, own), word, reach in ((ENTRY, "LIGHT IN", 1), (EXIT, "LIGHT OUT", -1)):
        x, y = cell_at(cell)
        px, py = rim_point(own)
        gx, gy = x + px, y + SIZE[1] - py
        far = bottom_edge + height - 2 if reach > 0 else bottom_edge + 2
        top, bottom = at(gx, max(gy, far)), at(gx, min(gy, far))
        draw.rectangle((top[0] - 5, top[1], bottom[0] + 5, bottom[1]), fill=(255, 214, 90, 140))
        draw.line((top[0], top[1], bottom[0], bottom[1]), fill=(255, 240, 170, 255), width=3)
        word_at = at(gx + MARK[0] / 2 + 10, (gy + far) / 2)
        draw.text(word_at, word, fill=(255, 240, 190, 255), anchor="lm", font=ImageFont.truetype(LABEL_FACE, 16),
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
    start.text = str(START_POINT + 1)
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
        # The click area: a square inside the lens, clear of every neighbour's.
        out.append((p + "/selection", (at[0] + SIZE[0] // 2 - PICK, at[1] + SIZE[1] // 2 - PICK), (2 * PICK, 2 * PICK),
                    None, {}))
    # Where the light comes in and goes out, over the chips' rims; the
    # chips there never turn the edge point away from the mark when solved.
    for name, (cell, own) in (("light_in", ENTRY), ("light_out", EXIT)):
        out.append((name, mark_at(cell, own), MARK, draw_mark(name == "light_in"), {}))
    return out


def files():
    """(data files by path, pictures by texture path) of the puzzle's folder."""
    folder = paths.data_path(paths.MINI_GAMES, FOLDER)
    return {paths.data_path(folder, "config.xml"): config()}, {}
