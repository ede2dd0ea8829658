"""The sky regions (the colour map): a chart of thirty regions, each of a
soft colour of its own, every two neighbours of the game's table sharing a
border and no other two touching, with the region's number in its middle;
the four colour lamps below the chart. The regions are the game's click
areas: frames of one texture pack cut from the chart, each with its
region's shape as its hit mask, so a click anywhere in a region is that
region's. Each colour is the region's shape painted over it."""

import colorsys
import functools

import numpy as np
import paths
import shared_tables
from draw import LABEL_FACE, canvas, label
from formats import gtp, srf
from PIL import Image, ImageDraw, ImageFont
from scenes.writer import node

TYPE = "color_map"
FOLDER = "sky_regions"
GROUP = "sky_regions"
PACK = "regions"
# Part n's neighbours, n = 1..30.
NEIGHBOURS = shared_tables.read_table(shared_tables.SKY_NEIGHBOURS_FILE)
COLOURS = (("red", (210, 60, 50)), ("green", (70, 170, 80)), ("blue", (60, 110, 210)), ("yellow", (230, 200, 60)))


# The chart: its lower-left corner on the screen (y up) and its size, the
# lamps' row below it, both inside the frame and below its title.
MAP_AT = (272, 212)
MAP_SIZE = (480, 368)
ATLAS_SIZE = (512, 512)
LAMP_SIZE = (64, 64)
LAMPS_AT = (336, 136)
LAMP_STEP = 96
# Where each region grows from, in chart pixels (x, row down from the top):
# a drawing of the table with straight, uncrossed lines between
# neighbours, each line clear of the other regions' middles, so that the
# neighbours' halves of it meet.
CENTRES = ((450, 233), (443, 313), (450, 153), (405, 232), (393, 83), (344, 30), (242, 30), (198, 58), (302, 62),
           (162, 30), (189, 137), (148, 87), (371, 152), (361, 220), (364, 300), (311, 206), (293, 263), (293, 338),
           (302, 110), (277, 176), (245, 92), (213, 336), (221, 215), (189, 260), (109, 260), (154, 304), (117, 181),
           (36, 226), (95, 96), (33, 146))
# A region starts as a disc round its middle and half of each line to a
# neighbour; two regions that are no neighbours keep GAP pixels of the
# board between them, so that only neighbours seem to touch.
SEED_RADIUS = 14
SEED_WIDTH = 14
GAP = 4
BORDER = (36, 30, 40, 255)


def _shift(values, dx, dy, fill):
    """`values` moved dx columns right and dy rows down."""
    out = np.full_like(values, fill)
    h, w = values.shape
    out[max(dy, 0):h + min(dy, 0), max(dx, 0):w + min(dx, 0)] = \
        values[max(-dy, 0):h - max(dy, 0), max(-dx, 0):w - max(dx, 0)]
    return out


def _strangers():
    """strangers[a, b]: regions a and b (1..30; 0 none, -1 the board) may
    not touch."""
    count = len(NEIGHBOURS)
    out = np.zeros((count + 2, count + 2), bool)
    for a in range(1, count + 1):
        for b in range(1, count + 1):
            out[a, b] = a != b and b not in NEIGHBOURS[a - 1]
    return out


def _near_strangers(regions, strangers, radius):
    """The region pixels that have a pixel of a region not their
    neighbour within `radius`."""
    near = np.zeros(regions.shape, bool)
    for dy in range(-radius, radius + 1):
        for dx in range(-radius, radius + 1):
            if dx * dx + dy * dy <= radius * radius:
                near |= strangers[regions, _shift(regions, dx, dy, 0)]
    return near & (regions > 0)


@functools.lru_cache(maxsize=None)
def regions():
    """The chart's region of each pixel (rows down from the top): 1..30, or
    0 where the board shows. The seeds grow a pixel a round into free
    pixels beside them, never beside a region that is not a neighbour;
    then each region gives up its pixels near one that is not."""
    width, height = MAP_SIZE
    seeds = canvas(width, height).convert("I")
    draw = ImageDraw.Draw(seeds)
    for part, neighbours in enumerate(NEIGHBOURS, 1):
        (ax, ay) = CENTRES[part - 1]
        for other in neighbours:
            bx, by = CENTRES[other - 1]
            draw.line((ax, ay, (ax + bx) / 2, (ay + by) / 2), fill=part, width=SEED_WIDTH)
    for part, (x, y) in enumerate(CENTRES, 1):
        draw.ellipse((x - SEED_RADIUS, y - SEED_RADIUS, x + SEED_RADIUS, y + SEED_RADIUS), fill=part)
    out = np.array(seeds).astype(np.int8)
    strangers = _strangers()
    while True:
        free = out == 0
        taken = np.zeros_like(out)
        for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            beside = _shift(out, dx, dy, 0)
            take = free & (beside > 0) & ((taken == 0) | (beside < taken))
            taken[take] = beside[take]
        if not (taken > 0).any():
            break
        out[taken > 0] = taken[taken > 0]
        # A pixel taken beside a stranger stays the board's (-1).
        rows, columns = np.nonzero(taken)
        refused = np.zeros(rows.shape, bool)
        for dy in (-1, 0, 1):
            for dx in (-1, 0, 1):
                beside = out[np.clip(rows + dy, 0, height - 1), np.clip(columns + dx, 0, width - 1)]
                refused |= strangers[out[rows, columns], beside]
        out[rows[refused], columns[refused]] = -1
    out[_near_strangers(out, strangers, GAP)] = 0
    out[out < 0] = 0
    return out


@functools.lru_cache(maxsize=None)
def region_box(part):
    """(left, top, right, bottom) of a region's pixels in the chart."""
    rows, columns = np.nonzero(regions() == part)
    return int(columns.min()), int(rows.min()), int(columns.max()) + 1, int(rows.max()) + 1


def region_at(part):
    """The region's lower-left corner on the screen and its size."""
    left, top, right, bottom = region_box(part)
    return (MAP_AT[0] + left, MAP_AT[1] + MAP_SIZE[1] - bottom), (right - left, bottom - top)


# The number's size on the chart, and the least room it keeps inside its
# region's edge, so that no border or gap line comes near it.
NUMBER_SIZE = 16
NUMBER_ROOM = 4


def number_box(part):
    """The box (left, top, right, bottom) the region's number draws round
    the point it is centred on."""
    return ImageFont.truetype(LABEL_FACE, NUMBER_SIZE).getbbox(str(part), anchor="mm")


def windows_inside(shape, w, h):
    """full[y, x]: the w x h window with its top left corner at (x, y) lies
    wholly inside `shape` (rows of truth values)."""
    if w > shape.shape[1] or h > shape.shape[0]:
        return np.zeros((0, 0), bool)
    # Sums over every window, from a table of running sums.
    sums = np.pad(shape.astype(np.int32), ((1, 0), (1, 0))).cumsum(0).cumsum(1)
    return sums[h:, w:] - sums[:-h, w:] - sums[h:, :-w] + sums[:-h, :-w] == w * h


@functools.lru_cache(maxsize=None)
def number_spot(part):
    """Where the region's number goes: of the points whose number, with the
    widest room round it, lies wholly inside the region, the one nearest
    the region's middle."""
    left, top, right, bottom = region_box(part)
    inside = regions()[top:bottom, left:right] == part
    x0, y0, x1, y1 = number_box(part)
    rows, columns = np.nonzero(inside)
    middle = (columns.mean(), rows.mean())
    for room in range(NUMBER_SIZE, -1, -1):
        tops, lefts = np.nonzero(windows_inside(inside, x1 - x0 + 2 * room, y1 - y0 + 2 * room))
        if len(tops):
            xs, ys = lefts + room - x0, tops + room - y0
            best = int(np.argmin((xs - middle[0]) ** 2 + (ys - middle[1]) ** 2))
            return left + int(xs[best]), top + int(ys[best])
    raise ValueError("region %d has no room for its number" % part)


def own_colour(part):
    """A soft tint of the region's own, far from the four lamps' colours;
    the hues stride round the circle so neighbours seldom look alike."""
    hue = (part * 0.381966) % 1.0
    red, green, blue = colorsys.hsv_to_rgb(hue, 0.22, 0.86)
    return int(red * 255), int(green * 255), int(blue * 255)


def draw_regions(parts, colour_of, box=None):
    """The chart, or its `box` (left, top, right, bottom), with each of
    `parts` in `colour_of(part)`, its edge drawn dark and its number in its
    middle."""
    left, top, right, bottom = box or (0, 0) + MAP_SIZE
    # A pixel more each side, so that an edge at the box's side is seen.
    area = np.pad(regions(), 1)[top:bottom + 2, left:right + 2]
    pixels = np.zeros(area.shape + (4,), np.uint8)
    for part in parts:
        pixels[area == part] = colour_of(part) + (255,)
    edge = np.zeros(area.shape, bool)
    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
        edge |= _shift(area, dx, dy, 0) != area
    edge &= pixels[:, :, 3] > 0
    pixels[edge] = BORDER
    picture = Image.fromarray(pixels[1:-1, 1:-1], "RGBA")
    for part in parts:
        x, y = number_spot(part)
        label(picture, str(part), (x - left, y - top), NUMBER_SIZE, (20, 20, 28, 255))
    return picture


def _power_of_two(n):
    return 1 << (n - 1).bit_length()


def region_picture(part, colour):
    """One region alone in a colour, its box at the lower left of a picture
    of a power of two each way."""
    shape = draw_regions((part,), lambda _: colour, region_box(part))
    picture = canvas(_power_of_two(shape.width), _power_of_two(shape.height))
    picture.paste(shape, (0, picture.height - shape.height))
    return picture


def atlas():
    """The uncoloured chart at the atlas' top left."""
    picture = canvas(*ATLAS_SIZE)
    picture.paste(draw_regions(range(1, len(NEIGHBOURS) + 1), own_colour), (0, 0))
    return picture


def pack():
    """A layer per region: its box cut from the atlas (v up from the
    bottom), its shape as the hit mask (rows from the bottom)."""
    width, height = ATLAS_SIZE
    layers = []
    for part in range(1, len(NEIGHBOURS) + 1):
        left, top, right, bottom = region_box(part)
        shape = np.flipud(regions()[top:bottom, left:right] == part)
        frame = gtp.Frame(left / width, (height - bottom) / height, right / width, (height - top) / height,
                          mask_size=(right - left, bottom - top), mask=gtp.mask_bits(shape.tolist()))
        layers.append(gtp.Layer("part_s_%02d" % part, [frame]))
    return gtp.Pack(layers)


def folder_files(folder):
    """The resource group of the puzzle's folder, its pack and material,
    and the atlas as (texture, picture)."""
    texture = paths.data_path(folder, "pictures", PACK)
    files = {paths.data_path(folder, PACK + ".gtp"): gtp.write(pack()),
             paths.data_path(folder, PACK + ".srf"): srf.write(srf.alpha_blended(srf.Layer(texture)))}
    group = node(GROUP, None, node("texture_pack", {"name": PACK, "file_name": PACK + ".gtp"}))
    return group, files, [(texture, atlas())]


def draw_lamp(colour):
    """The lamp alight: a bright glass in a broad halo of its colour and a
    white ring round it, so that the lamp chosen, and a lamp put out by a
    second click, show at a glance. The game dims a lamp not chosen nearly
    away, down to the unlit glass under it."""
    picture = canvas(*LAMP_SIZE)
    draw = ImageDraw.Draw(picture)
    for r in range(31, 19, -2):
        draw.ellipse((32 - r, 32 - r, 31 + r, 31 + r), fill=colour + (90,))
    draw.ellipse((4, 4, LAMP_SIZE[0] - 5, LAMP_SIZE[1] - 5), outline=(255, 252, 235, 255), width=3)
    bright = tuple(min(255, c + 70) for c in colour)
    draw.ellipse((13, 13, LAMP_SIZE[0] - 14, LAMP_SIZE[1] - 14), fill=bright + (255,), outline=(255, 250, 220, 255),
                 width=3)
    draw.ellipse((20, 18, 30, 26), fill=(255, 255, 250, 255))
    return picture


# How much of its colour an unlit lamp's glass keeps.
UNLIT = 0.55


def draw_lamp_glass(colour):
    """The lamp as it stands unchosen: its glass, dark, in a brass rim."""
    picture = canvas(*LAMP_SIZE)
    draw = ImageDraw.Draw(picture)
    draw.ellipse((10, 10, LAMP_SIZE[0] - 11, LAMP_SIZE[1] - 11), fill=(150, 120, 60, 255), outline=(80, 60, 30, 255),
                 width=2)
    draw.ellipse((14, 14, LAMP_SIZE[0] - 15, LAMP_SIZE[1] - 15), fill=tuple(int(c * UNLIT) for c in colour) + (255,))
    return picture


def layers(host_at):
    """(layer name, position, size, picture, extra attributes): the lamps,
    every region's click area from the pack, then each region's four
    colours (hidden), so that no region's box of the chart is drawn over
    another's colour."""
    del host_at  # the chart has its own place in the frame
    out = []
    for k, (name, colour) in enumerate(COLOURS):
        at = (LAMPS_AT[0] + LAMP_STEP * k, LAMPS_AT[1])
        out.append(("lamp_%s_glass" % name, at, LAMP_SIZE, draw_lamp_glass(colour), {}))
        out.append(("lamp_%s_02" % name, at, LAMP_SIZE, draw_lamp(colour), {}))
    for number in range(1, len(NEIGHBOURS) + 1):
        at, size = region_at(number)
        out.append(("part_s_%02d" % number, at, size, None,
                    {"texture_pack": GROUP + "/" + PACK, "texture_name": "part_s_%02d" % number}))
    for number in range(1, len(NEIGHBOURS) + 1):
        at, _ = region_at(number)
        for name, colour in COLOURS:
            picture = region_picture(number, colour)
            out.append(("part_%s_%02d" % (name, number), at, picture.size, picture, {"alpha": "0"}))
    return out
