"""The chalk stars of the loft floor: twenty chalk dots on a dark floor
with the 32 ribs the game allows drawn faintly between them, three runes
painted over two dots each (a sign of its own in its chalk's colour beside
the dots on the floor, a bright copy and a glow the game fades in),
the three chalks, the rag and the two zones that change the cursor. The
floor is drawn from the game's own rib and rune tables, so every faint
line is one the player can chalk."""

import paths
import shared_tables
from draw import canvas
from layout import CLOSE_SIZE
from PIL import ImageDraw
from puzzles import art
from scenes.writer import node

TYPE = "lynns_room_minigame"
RESOURCE_GROUP = "lynns_room_minigame"

# Pairs of dot numbers in rib order.
RIBS = shared_tables.read_table(shared_tables.RUNE_RIBS_FILE)
# Dot centres on the floor (GUI units, y up): the outer ring and eight inner
# dots, each well away from every rib it is not on.
DOTS = {1: (240, 340), 5: (350, 319), 2: (431, 260), 3: (460, 180), 4: (431, 100), 7: (350, 41),
        8: (240, 20), 14: (130, 41), 18: (49, 100), 19: (20, 180), 20: (49, 260), 16: (130, 319),
        10: (230, 280), 6: (350, 230), 9: (370, 130), 13: (250, 90), 12: (290, 160), 15: (150, 140),
        17: (120, 230), 11: (210, 200)}
SCALE = 0.8
CHALK_COLOURS = {"red": (231, 128, 102), "green": (47, 177, 139), "blue": (95, 155, 219)}
# (picture, dot) pairs by rune: red, blue, green, with their chalks' tints.
RUNES = tuple(((pa, da), (pb, db), CHALK_COLOURS[chalk[len("chalk_"):]])
              for pa, da, pb, db, chalk in shared_tables.read_table(shared_tables.RUNE_PICTURES_FILE))

# The close-up's frame (places/frames.py takes it), as wide as a plain one.
FRAME = ((240, 128), (544, 512))
FLOOR_SIZE = (512, 512)
# The floor's painted part: the frame inside its rim, up to its title.
FLOOR_HEIGHT = 440
# Where the dots' network stands on the floor: in the middle across, and in
# the middle of the floor below the chalks.
NETWORK_AT = (64, 46)
DOT_SIZE = (16, 16)
RUNE_SIZE = (32, 32)
SELECTION_SIZE = (40, 40)
CHALK_SIZE = (64, 16)
RAG_SIZE = (64, 64)
ZONE_SIZE = (64, 32)
# The zone the game gives the pointer back over is the close-up's own way
# out: it draws nothing and lies under the close button, which takes the
# click as in every other close-up.
GO_BACK_AT = art.close_button_at(FRAME)
FLOOR_COLOUR = (58, 50, 44)


def floor_at(host_at):
    """The floor fills the close-up's frame across and from its rim up to
    its title, over its puzzle host."""
    return (host_at[0] - 128, host_at[1] - 150)


def dot_centre(dot):
    """A dot's centre on the floor picture, from the floor's bottom-left corner."""
    x, y = DOTS[dot]
    return (NETWORK_AT[0] + SCALE * x, NETWORK_AT[1] + SCALE * y)


def _on_picture(point, height):
    return (point[0], height - 1 - point[1])


def draw_sign(picture, centre, number, colour, size):
    """Rune `number`'s sign: one shape per rune, drawn the same at both its
    dots, so a pair shows which dots the rune joins."""
    draw = ImageDraw.Draw(picture)
    x, y = centre
    h = size / 2
    width = max(2, round(size / 7))
    shapes = {0: [[(x, y + h), (x, y - h)], [(x, y - h), (x + h * 0.8, y - h * 0.3)],       # red: a flag
                  [(x + h * 0.8, y - h * 0.3), (x, y + h * 0.1)]],
              1: [[(x - h * 0.8, y + h), (x, y), (x + h * 0.8, y + h)], [(x - h * 0.8, y - h), (x, y), # blue: an X
                                                                     (x + h * 0.8, y - h)]],
              2: [[(x, y + h), (x, y - h)], [(x - h * 0.8, y - h), (x, y - h * 0.1), (x + h * 0.8, y - h)]]}  # green: a fork
    kind = next(k for k, rune in enumerate(RUNES) if number in (rune[0][0], rune[1][0]))
    for line in shapes[kind]:
        draw.line(line, fill=colour + (255,), width=width, joint="curve")


def draw_floor():
    picture = canvas(*FLOOR_SIZE)
    draw = ImageDraw.Draw(picture)
    draw.rectangle((0, FLOOR_SIZE[1] - FLOOR_HEIGHT, FLOOR_SIZE[0] - 1, FLOOR_SIZE[1] - 1), fill=FLOOR_COLOUR + (255,))
    for a, b in RIBS:
        draw.line((_on_picture(dot_centre(a), FLOOR_SIZE[1]), _on_picture(dot_centre(b), FLOOR_SIZE[1])),
                  fill=(92, 84, 76, 255), width=2)
    # Each rune painted beside its two dots in its chalk's colour, with a
    # ring of that colour round the dot the chalk has to reach.
    for (pa, da), (pb, db), colour in RUNES:
        for picture_number, dot in ((pa, da), (pb, db)):
            cx, cy = _on_picture(dot_centre(dot), FLOOR_SIZE[1])
            draw.ellipse((cx - 13, cy - 13, cx + 13, cy + 13), outline=colour + (255,), width=3)
            draw_sign(picture, (cx + 28, cy), picture_number, colour, 22)
    return picture


def draw_dot():
    picture = canvas(*DOT_SIZE)
    ImageDraw.Draw(picture).ellipse((2, 2, DOT_SIZE[0] - 3, DOT_SIZE[1] - 3), fill=(236, 232, 220, 255))
    return picture


def draw_rune(number, colour, glow):
    picture = canvas(*RUNE_SIZE)
    draw = ImageDraw.Draw(picture)
    if glow:
        draw.ellipse((1, 1, RUNE_SIZE[0] - 2, RUNE_SIZE[1] - 2), outline=colour + (255,), width=3)
    else:
        draw_sign(picture, (RUNE_SIZE[0] / 2, RUNE_SIZE[1] / 2), number, tuple(min(255, c + 60) for c in colour), 24)
    return picture


def draw_chalk(colour):
    picture = canvas(*CHALK_SIZE)
    ImageDraw.Draw(picture).rounded_rectangle((2, 3, CHALK_SIZE[0] - 3, CHALK_SIZE[1] - 4), radius=4,
                                              fill=colour + (255,), outline=(30, 24, 18, 255))
    return picture


def draw_rag():
    """A cloth lying in a loose heap: a folded-over corner, two creases,
    striped hems and a fringe of threads, with a chalk smudge on it."""
    picture = canvas(*RAG_SIZE)
    draw = ImageDraw.Draw(picture)
    cloth = ((8, 16), (22, 10), (40, 12), (56, 8), (58, 26), (54, 40), (58, 52), (36, 54), (20, 56), (6, 50),
             (10, 32))
    draw.polygon(cloth, fill=(176, 160, 132, 255), outline=(90, 76, 58, 255))
    # The hems' stripes, near the top and the bottom edges.
    draw.line(((10, 19), (22, 14), (40, 16), (55, 12)), fill=(150, 84, 64, 255), width=2)
    draw.line(((8, 46), (20, 51), (36, 49), (56, 48)), fill=(150, 84, 64, 255), width=2)
    for crease in (((16, 26), (30, 32), (46, 28)), ((20, 40), (34, 36), (48, 42))):
        draw.line(crease, fill=(128, 112, 88, 255), width=2)
    # The corner folded back over the cloth.
    draw.polygon(((58, 26), (54, 40), (42, 30)), fill=(146, 130, 104, 255), outline=(90, 76, 58, 255))
    for x in range(10, 56, 4):
        draw.line(((x, 54 - (x % 8) // 4), (x - 1, 61)), fill=(120, 104, 80, 255))
    draw.ellipse((28, 30, 40, 38), fill=(226, 222, 212, 170))
    return picture


def layers(host_at):
    """(layer name, position, size, picture, extra attributes) in drawing
    order; a nested layer's name is its path and its position is in its
    parent; a layer without picture is a bare window."""
    fx, fy = floor_at(host_at)
    out = [("chalk_floor", (fx, fy), FLOOR_SIZE, draw_floor(), {}),
           ("parent_lines", (fx, fy), FLOOR_SIZE, None, {}),
           ("parent_dots", (fx, fy), FLOOR_SIZE, None, {})]
    dot = draw_dot()
    for n in range(1, 21):
        cx, cy = dot_centre(n)
        out.append(("parent_dots/d_%02d" % n, (round(cx) - DOT_SIZE[0] // 2, round(cy) - DOT_SIZE[1] // 2), DOT_SIZE,
                    dot, {}))
    for (pa, da), (pb, db), colour in RUNES:
        for number, at in ((pa, da), (pb, db)):
            cx, cy = dot_centre(at)
            cx, cy = round(cx) + fx, round(cy) + fy
            out.append(("rune_selection_%02d" % number, (cx - SELECTION_SIZE[0] // 2, cy - SELECTION_SIZE[1] // 2),
                        SELECTION_SIZE, None, {}))
            corner = (cx - RUNE_SIZE[0] // 2, cy - RUNE_SIZE[1] // 2)
            out.append(("rune_%02d" % number, corner, RUNE_SIZE, draw_rune(number, colour, False), {"alpha": "0"}))
            out.append(("rglow_%02d" % number, corner, RUNE_SIZE, draw_rune(number, colour, True), {"alpha": "0"}))
    # Along the frame's top edge, clear of the close button in its corner.
    for i, name in enumerate(("red", "green", "blue")):
        out.append(("chalk_" + name, (fx + 160 + 80 * i, fy + FLOOR_HEIGHT - 36), CHALK_SIZE,
                    draw_chalk(CHALK_COLOURS[name]), {}))
    out.append(("tryapka", (fx + 8, fy + FLOOR_HEIGHT - 72), RAG_SIZE, draw_rag(), {}))
    out.append(("active_zone_go_back", GO_BACK_AT, CLOSE_SIZE, None, {}))
    out.append(("active_zone_sub_book", (fx + FLOOR_SIZE[0] - ZONE_SIZE[0], fy - ZONE_SIZE[1]), ZONE_SIZE, None, {}))
    return out


def draw_line(colour, bright):
    """A chalk stroke along the lower half of a strip texture; the game maps
    v 0.5 .. 1 across the strip and repeats u along it."""
    picture = canvas(512, 16)
    shade = tuple(min(255, c + 60) for c in colour) if bright else colour
    draw = ImageDraw.Draw(picture)
    draw.rectangle((0, 1, 511, 6), fill=shade + (255,))
    for x in range(0, 512, 16):
        draw.point((x, 3), fill=(255, 255, 255, 255))
    return picture


def draw_tool(kind):
    """The chalk in hand, its light and the rag. The game tints the chalk and
    its light with the chosen chalk's colour: both are white, so the tint
    shows whole, and the chalk is a thick stick so its colour reads at a
    glance as the one in hand."""
    picture = canvas(64, 64)
    draw = ImageDraw.Draw(picture)
    if kind == "chalk":
        draw.polygon(((2, 54), (10, 62), (62, 10), (54, 2)), fill=(255, 255, 255, 255), outline=(40, 40, 40, 255))
        draw.line((8, 52, 52, 8), fill=(255, 255, 255, 255), width=3)
    elif kind == "chalk_light":
        draw.ellipse((0, 34, 30, 64), fill=(255, 255, 255, 200))
    else:
        draw.rounded_rectangle((6, 18, 58, 50), radius=8, fill=(200, 190, 170, 255), outline=(80, 70, 60, 255))
    return picture


def folder_files(folder):
    """The resource group of the puzzle's folder (the fixed-name shaders),
    its other files (none), and its pictures as (texture, picture)."""
    shaders = []
    for name, colour in CHALK_COLOURS.items():
        for bright in (False, True):
            shaders.append(("line_%s%s" % (name, "2" if bright else ""), draw_line(colour, bright),
                            {"border_clamp": "0"}))
    for kind in ("chalk", "chalk_light", "eraser"):
        shaders.append((kind, draw_tool(kind), {}))
    group, pictures = node(RESOURCE_GROUP), []
    for name, picture, attributes in shaders:
        texture = paths.data_path(folder, "pictures", name)
        pictures.append((texture, picture))
        group.append(node("shader", dict({"name": name, "texture_name": texture, "alpha_blend": "1"}, **attributes)))
    return group, {}, pictures
