"""The fuse lamps (the circuit): the level file with two levels, each a
closed loop of lamps whose numbered cells are counted from the loop
itself, the lamp, light and cell pictures of the puzzle's resource folder,
and the host scene's "back" layer, under which the game lays its lamps at
their fixed offsets, with a plate drawn under the lamps' places showing the
corners the lamps run between. The game puts out the loop that solves a
board; once the last board is solved the plate lights up, its corners
aglow, which the close-up's script plays when the game says it is done."""

from draw import canvas, label
from PIL import ImageChops, ImageDraw, ImageFilter
from scenes.writer import node, xml_bytes

TYPE = "second_floor_minigame"
FOLDER = "second_floor"
GROUP = "the_second_floor_of_the_university_sub_minigame"
LEVEL_FILE = "field.xml"
# The game places everything relative to "back": the board's corners run
# from (444, 237) to (789, 632) from it, and the plate keeps 24 round them.
# "back" stands where that plate is centred in the frame.
BOARD_BOX = (420, 213, 813, 656)
BACK_OFFSET = (512 - (BOARD_BOX[0] + BOARD_BOX[2]) // 2, -60)
PLATE_SIZE = (512, 512)
# What the game sets once the last board is solved (or the skip has shown
# its solution), the plate's lit look that then fades in, and the chapter's
# note that it has, so that the close-up opened again keeps it lit.
COMPLETE_VARIABLE = "complete_second_floor_minigame"
LIT_PLATE = "fuse_plate_lit"
LIGHT_UP_ANIMATION = "fuse_plate_light_up"
LIGHT_UP_SECONDS = 0.8
LIT_VARIABLE = "fuse_box_lit"

# Each level's loop as lamp indices in the order the skip lights them
# (11 per row: five horizontals, then six verticals above them).
LOOPS = (
    (12, 13, 19, 30, 35, 34, 28, 17),
    (0, 1, 2, 8, 14, 20, 31, 36, 41, 46, 45, 39, 33, 27, 16, 5),
)
# The cells numbered in each level, (column, row from the bottom).
NUMBERED = (
    ((1, 1), (2, 1), (1, 2), (2, 2), (0, 4)),
    ((0, 0), (1, 0), (2, 0), (3, 1), (1, 2), (2, 3), (0, 3)),
)


def cell_lamps(m, u):
    k = 11 * u + m
    return (k, k + 5, k + 6, k + 11)


def lamp_element(index):
    row, place = divmod(index, 11)
    if place < 5:
        return node("h", {"x": place + 1, "y": 5 - row})
    return node("v", {"x": place - 4, "y": 5 - row})


def is_loop(lamps):
    """Every corner the lamps touch meets exactly two of them, and they hang together."""
    ends = {}
    for index in lamps:
        row, place = divmod(index, 11)
        a, b = ((6 * row + place, 6 * row + place + 1) if place < 5
                else (6 * row + place - 5, 6 * (row + 1) + place - 5))
        for junction in (a, b):
            ends.setdefault(junction, []).append(b if junction == a else a)
    if any(len(v) != 2 for v in ends.values()):
        return False
    seen, todo = set(), [next(iter(ends))]
    while todo:
        j = todo.pop()
        if j not in seen:
            seen.add(j)
            todo.extend(ends[j])
    return len(seen) == len(ends)


def level_file():
    root = node("field")
    for number, (loop, cells) in enumerate(zip(LOOPS, NUMBERED), 1):
        if not is_loop(loop):
            raise ValueError("circuit level %d: the solution is not one loop" % number)
        level = node("level_%d" % number, {"level": number})
        for m, u in cells:
            count = sum(1 for lamp in cell_lamps(m, u) if lamp in loop)
            level.append(node("cell", {"x": m + 1, "y": 5 - u, "number": count}))
        for lamp in loop:
            level.append(lamp_element(lamp))
        root.append(level)
    return xml_bytes(root)


# Where a lamp's picture meets its two corners: a horizontal lamp's from
# its left edge, a vertical one's from its bottom (y up). The game's lamps
# overlap; each picture draws its glass only between its corners.
LAMP_ENDS = {"horiz": (12, 81), "vert": (8, 87)}


def draw_lamp(size, lit):
    """A glass tube between two corners: grey and dark while off, yellow
    with a glow while lit."""
    picture = canvas(*size)
    draw = ImageDraw.Draw(picture)
    w, h = size
    if w > h:
        a, b = LAMP_ENDS["horiz"]
        tube, glow = (a + 9, h // 2 - 6, b - 9, h // 2 + 5), (a + 4, 2, b - 4, h - 3)
    else:
        a, b = LAMP_ENDS["vert"]
        tube, glow = (w // 2 - 6, h - b + 9, w // 2 + 5, h - a - 9), (2, h - b + 4, w - 3, h - a - 4)
    if lit:
        draw.rounded_rectangle(glow, radius=12, fill=(255, 220, 110, 110))
        draw.rounded_rectangle(tube, radius=6, fill=(255, 244, 170, 255), outline=(255, 255, 230, 255), width=2)
    else:
        draw.rounded_rectangle(tube, radius=6, fill=(86, 90, 96, 255), outline=(176, 180, 186, 255), width=2)
    return picture


def draw_cell(text, colour):
    picture = canvas(64, 64)
    ImageDraw.Draw(picture).ellipse((8, 8, 55, 55), fill=colour + (255,), outline=(20, 18, 16, 255), width=2)
    label(picture, text, (32, 32), 24, (250, 246, 236, 255))
    return picture


def pictures():
    """The resource folder's pictures by shader name within the group."""
    out = {"lamp_horiz": draw_lamp((128, 32), False), "light_horiz": draw_lamp((128, 32), True),
           "lamp_vert": draw_lamp((32, 128), False), "light_vert": draw_lamp((32, 128), True),
           "green_0": draw_cell("0", (60, 150, 70))}
    for n in range(5):
        out["red_%d" % n] = draw_cell(str(n), (170, 50, 40))
    return out


def corner_centre(d, j):
    """Corner (d, j)'s centre from "back" (y up), where its lamps meet."""
    return (444 + 69 * d, 237 + 79 * j)


def draw_plate(lit=False):
    """The board's plate with a brass stud at each of the 6 x 6 corners the
    lamps run between; lit, the plate glows warm and every stud shines with
    a halo round it."""
    picture = canvas(*PLATE_SIZE)
    draw = ImageDraw.Draw(picture)
    plate = (0, 0, BOARD_BOX[2] - BOARD_BOX[0], BOARD_BOX[3] - BOARD_BOX[1])
    draw.rectangle(plate, fill=(66, 58, 46, 255) if lit else (40, 44, 52, 255),
                   outline=(255, 214, 120, 255) if lit else (150, 130, 90, 255), width=4)
    studs = [(x - BOARD_BOX[0], BOARD_BOX[3] - y) for x, y in (corner_centre(d, j) for d in range(6) for j in range(6))]
    if lit:
        glow = canvas(*PLATE_SIZE)
        glow_draw = ImageDraw.Draw(glow)
        for x, y in studs:
            glow_draw.ellipse((x - 16, y - 16, x + 16, y + 16), fill=(255, 200, 90, 190))
        glow = glow.filter(ImageFilter.GaussianBlur(7))
        # The glow stays on the plate.
        glow.putalpha(ImageChops.multiply(glow.getchannel("A"), picture.getchannel("A")))
        picture.alpha_composite(glow)
        draw = ImageDraw.Draw(picture)
    for x, y in studs:
        if lit:
            draw.ellipse((x - 8, y - 8, x + 8, y + 8), fill=(255, 238, 170, 255), outline=(255, 250, 225, 255), width=2)
        else:
            draw.ellipse((x - 7, y - 7, x + 7, y + 7), fill=(196, 164, 92, 255), outline=(90, 70, 36, 255), width=2)
    return picture


def layers(host_at):
    """(layer name, position, size, picture, extra attributes): the plate
    under the board and its lit look over it, hidden, then "back", an empty
    corner the game's lamps hang from. The host's position does not move
    the board: its lamps sit at fixed places of the screen."""
    del host_at
    plate_top = BACK_OFFSET[1] + BOARD_BOX[3]
    plate_at = (BACK_OFFSET[0] + BOARD_BOX[0], plate_top - PLATE_SIZE[1])
    return [("fuse_plate", plate_at, PLATE_SIZE, draw_plate(), {}),
            (LIT_PLATE, plate_at, PLATE_SIZE, draw_plate(lit=True), {"alpha": "0"}),
            ("back", BACK_OFFSET, (16, 16), canvas(16, 16), {})]


def animations():
    """The lit plate's fade-in, played by the close-up's script."""
    return [(LIGHT_UP_ANIMATION, "fade", {"time": "%g" % LIGHT_UP_SECONDS, "alpha": "0 1"})]


def host_script(close_up):
    """Lights the plate once the game is done: the close-up's update calls it."""
    del close_up
    return ("\nfunction puzzle_update(scene)\n"
            "    if scene:get_var(\"%s\") == \"1\" and scene:get_var(\"%s\") ~= \"1\" then\n"
            "        scene:play_animation_on_layer(\"%s\", \"%s\")\n"
            "        scene:set_var(\"%s\", \"1\")\n"
            "    end\n"
            "end\n" % (COMPLETE_VARIABLE, LIT_VARIABLE, LIGHT_UP_ANIMATION, LIT_PLATE, LIT_VARIABLE))
