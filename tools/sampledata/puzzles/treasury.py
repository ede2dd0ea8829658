"""The cable knots of the dome: six star caps on a board joined by seven
chains that cross at the start. The player drags the caps until no two
chains cross; the stored solution, which a skip glides to, is a crossing-free
layout of the same chains. The chains are strips the game draws with the two
line shaders, whose texture repeats along the strip."""

import math

import paths
from draw import canvas, label
from layout import CLOSE_SIZE
from PIL import ImageDraw
from puzzles import art
from scenes.writer import node, numbers, xml_bytes

TYPE = "treasury_minigame"
FOLDER = "cables"

# Its frame (places/frames.py takes it) fills the room between the HUD's
# panels and up to the comment strip; the board as tall as the game drags
# over (its field and rim), clear of the frame's rim, above the rules plate
# and below its title, which stands centred at the top, and in the middle
# from side to side. The game keeps the dragging pointer BOARD_RIM inside
# the board's edges: the rim is drawn apart from the field, so a cap
# follows the pointer everywhere on the field.
FRAME = ((128, 82), (768, 622))
BOARD_SIZE = (392, 556)
BOARD_AT = (FRAME[0][0] + (FRAME[1][0] - BOARD_SIZE[0]) // 2, 98)
BOARD_RIM = 30
CAP_SIZE = (32, 32)
# The zone the game gives the pointer back over is the close-up's own way
# out: it draws nothing and lies under the close button, in the frame's
# corner, which takes the click as in every other close-up.
GO_BACK_AT = art.close_button_at(FRAME)
LINE_SIZE = (64, 16)

# Cap positions on the board (lower-left corners, GUI y upwards): the start,
# and the solution a skip glides to; the caps' field in the board's middle.
# No cap lies on a chain it does not end, or that chain would hide under
# the cap's own chains and the knot could not be seen.
START = [(76, 82), (316, 82), (316, 322), (76, 322), (196, 462), (196, 142)]
FINAL = [(76, 82), (316, 82), (76, 322), (316, 322), (196, 462), (196, 202)]
LINKS = [(0, 2), (1, 3), (0, 1), (2, 4), (3, 4), (0, 5), (1, 5)]


def _cross(u, v):
    return u[0] * v[1] - u[1] * v[0]


def _sub(a, b):
    return (a[0] - b[0], a[1] - b[1])


def chains_cross(p, q, at):
    """The game's rule: chains sharing a cap never cross; touching does."""
    if set(p) & set(q):
        return False
    p1, p2, q1, q2 = at[p[0]], at[p[1]], at[q[0]], at[q[1]]
    d, e = _sub(p2, p1), _sub(q2, q1)
    return (_cross(d, _sub(q1, p1)) * _cross(d, _sub(q2, p1)) <= 0
            and _cross(e, _sub(p1, q1)) * _cross(e, _sub(p2, q1)) <= 0)


def config():
    root = node("cables", {"caps_number": str(len(START)), "links_number": str(len(LINKS))})
    for i, (start, final) in enumerate(zip(START, FINAL)):
        root.append(node("cap%d" % i, {"position": numbers(*start), "final": numbers(*final)}))
    for i, (a, b) in enumerate(LINKS):
        root.append(node("link%d" % i, {"caps": numbers(a, b)}))
    return xml_bytes(root)


def draw_board():
    """Drawn at a power of two, shown at the board's size."""
    side = 512
    sx, sy = side / BOARD_SIZE[0], side / BOARD_SIZE[1]
    picture = canvas(side, side, (70, 52, 36, 255))
    draw = ImageDraw.Draw(picture)
    draw.rectangle((round(BOARD_RIM * sx), round(BOARD_RIM * sy), side - round(BOARD_RIM * sx) - 1,
                    side - round(BOARD_RIM * sy) - 1), fill=(40, 46, 70, 255))
    for x in range(BOARD_RIM + 16, BOARD_SIZE[0] - BOARD_RIM, 32):
        for y in range(BOARD_RIM + 16, BOARD_SIZE[1] - BOARD_RIM, 32):
            draw.point((round(x * sx), round(y * sy)), fill=(90, 100, 140, 255))
    return picture


def draw_star(number):
    picture = canvas(*CAP_SIZE)
    c = CAP_SIZE[0] / 2
    points = []
    for k in range(10):
        r = 15 if k % 2 == 0 else 7
        a = math.pi / 2 + k * math.pi / 5
        points.append((c + r * math.cos(a), c - r * math.sin(a)))
    ImageDraw.Draw(picture).polygon(points, fill=(232, 196, 80, 255), outline=(90, 60, 20, 255))
    label(picture, str(number), (int(c), int(c) + 1), 10, (60, 40, 10, 255))
    return picture


def draw_ring(colour, width):
    picture = canvas(*CAP_SIZE)
    ImageDraw.Draw(picture).ellipse((1, 1, CAP_SIZE[0] - 2, CAP_SIZE[1] - 2), outline=colour + (255,), width=width)
    return picture


def draw_line(colour):
    picture = canvas(*LINE_SIZE)
    draw = ImageDraw.Draw(picture)
    # Chain links one after another; the texture repeats along the strip.
    for x in range(0, LINE_SIZE[0], 16):
        draw.ellipse((x + 1, 4, x + 15, 11), outline=colour + (255,), width=2)
    return picture


def layers(host_at):
    """(layer path, position in its parent, size, picture, attributes) in
    drawing order; a path with "/" is a child of the layer before it."""
    out = [("cap_holder", BOARD_AT, BOARD_SIZE, draw_board(), {})]
    for i, at in enumerate(START):
        star = "cap_holder/star_%d" % (i + 1)
        out.append((star, at, CAP_SIZE, draw_star(i + 1), {}))
        out.append((star + "/select", (0, 0), CAP_SIZE, draw_ring((120, 220, 255), 3), {"alpha": "0"}))
        out.append((star + "/highlight", (0, 0), CAP_SIZE, draw_ring((255, 250, 200), 2), {"alpha": "0"}))
    out.append(("active_zone_go_back", GO_BACK_AT, CLOSE_SIZE, None, {}))
    return out


def line_pictures():
    """Shader name in the "treasury_minigame" group -> picture."""
    return {"line": draw_line((170, 160, 150)), "line_glow": draw_line((255, 90, 60))}


def resources(texture):
    """The puzzle folder's resource list; `texture` names a line picture's texture."""
    group = node(TYPE)
    for name in sorted(line_pictures()):
        group.append(node("shader", {"name": name, "texture_name": texture(name), "alpha_blend": "1",
                                     "border_clamp": "0"}))
    return xml_bytes(node("resources", None, group))


def files():
    """(data files by path, pictures by texture path) of the puzzle's folder."""
    folder = paths.data_path(paths.MINI_GAMES, FOLDER)

    def texture(name):
        return paths.data_path(folder, "pictures", name)

    pictures = {texture(name): picture for name, picture in line_pictures().items()}
    return ({paths.data_path(folder, "resources.xml"): resources(texture),
             paths.data_path(folder, "config.xml"): config()}, pictures)
