"""The island tokens, the galley map of the pond: five tokens on a ring of
41 points with six sidings, one left free so the tokens can pass each other
and swap places round the ring. The board file, the tokens' three looks,
their hover circles, the route marks shown as each token reaches home and
the map's click area live in the game's folder; the close-up shows the map
drawn from the same points the game reads."""

import math

import paths
import shared_tables
from draw import LABEL_FACE, canvas, label
from formats import gtp, srf
from layout import CLOSE_SIZE
from PIL import ImageDraw, ImageFont
from puzzles import art
from puzzles.art import picture_files
from scenes.writer import node, xml_bytes

FOLDER = paths.data_path(paths.MINI_GAMES, "newlywed_minigame")
BOARD = paths.data_path(FOLDER, "galley.xml")
PICTURES = paths.data_path(FOLDER, "pictures")

# Within the close-up's frame, with room above for the goals' names.
CENTRE = (500, 370)
RING_RADIUS, SIDING_RADIUS = 160, 230
POINTS = 47
# Siding ends, off every seventh ring point from ring point 0; the tokens
# start on five of them and 8 stays free.
ENDS = (1, 8, 15, 20, 30, 46)
RING = [p for p in range(POINTS) if p not in ENDS]
CHIP_COLOURS = {"base": (200, 60, 50), "aircraft": (70, 120, 220), "volcano": (230, 140, 40),
                "hut": (120, 180, 70), "beach": (230, 210, 120)}
# name, start, goal, colour
CHIPS = tuple((name, start, goal, CHIP_COLOURS[name])
              for name, start, goal in shared_tables.read_table(shared_tables.GALLEY_CHIPS_FILE))
CHIP_SIZE = 256
# The token's middle inside its 256 x 256 picture, from the bottom left; a
# destination click 20 pixels up and right of a point picks the point.
TOKEN_AT, TOKEN_RADIUS = (20, 20), 18
CIRCLE_SIZE = 20  # the hover circle, placed at (10, 10) by the game
MAP_AT, MAP_SIZE = (0, -128), (1024, 1024)
RESET_AT, BUTTON_SIZE = (760, 144), art.BUTTON_SIZE
# The frame round the map, the reset button and the goals' names, which
# stand in its middle from side to side.
FRAME_AT, FRAME_SIZE = (224, 128), (640, 588)
# The zone the game gives the pointer back over is the close-up's own way
# out: it draws nothing and lies under the close button, which takes the
# click as in every other close-up.
GO_BACK_AT = art.close_button_at((FRAME_AT, FRAME_SIZE))


def _round(value):
    return int(math.floor(value + 0.5))


def positions():
    """Point id -> (x, y) in the map's GUI space (y upwards)."""
    step = 2 * math.pi / len(RING)
    at = {}
    for k, point in enumerate(RING):
        at[point] = (_round(CENTRE[0] + RING_RADIUS * math.cos(k * step)),
                     _round(CENTRE[1] + RING_RADIUS * math.sin(k * step)))
    for e, end in enumerate(ENDS):
        angle = 7 * e * step
        at[end] = (_round(CENTRE[0] + SIDING_RADIUS * math.cos(angle)),
                   _round(CENTRE[1] + SIDING_RADIUS * math.sin(angle)))
    return at


def junction(end):
    return RING[7 * ENDS.index(end)]


def board():
    """Points first, in id order, then the ring and the sidings."""
    at = positions()
    root = node("galley")
    for point in range(POINTS):
        root.append(node("point", {"id": str(point), "pos": "%d, %d" % at[point]}))
    root.append(node("path", {"points": " ".join(str(p) for p in RING + RING[:1])}))
    for end in ENDS:
        root.append(node("path", {"points": "%d %d" % (end, junction(end))}))
    return xml_bytes(root)


def _token(colour, ring=None, mark=False):
    picture = canvas(CHIP_SIZE, CHIP_SIZE)
    draw = ImageDraw.Draw(picture)
    cx, cy = TOKEN_AT[0], CHIP_SIZE - 1 - TOKEN_AT[1]
    r = TOKEN_RADIUS
    if ring:
        draw.ellipse((cx - r, cy - r, cx + r, cy + r), outline=ring + (255,), width=4)
    elif mark:
        draw.rectangle((cx - 8, cy - 8, cx + 8, cy + 8), fill=(255, 255, 255, 255), outline=colour + (255,), width=3)
    else:
        draw.ellipse((cx - r + 3, cy - r + 3, cx + r - 3, cy + r - 3), fill=colour + (255,), outline=(30, 20, 10, 255),
                     width=2)
    return picture


def chip_pictures():
    out = {}
    for name, _, _, colour in CHIPS:
        out[name] = _token(colour)
        out[name + "_s"] = _token(colour, ring=(255, 240, 150))
        out[name + "_end"] = _token(colour, mark=True)
    return out


def map_picture():
    """The ring, the sidings and the points, with each goal marked in its
    token's colour."""
    at = positions()
    picture = canvas(*MAP_SIZE)
    draw = ImageDraw.Draw(picture)

    def pixel(point):
        x, y = at[point]
        # Lines run between the tokens' middles.
        return (x + TOKEN_AT[0] - MAP_AT[0], MAP_SIZE[1] - 1 - (y + TOKEN_AT[1] - MAP_AT[1]))
    lines = [(RING[k], RING[(k + 1) % len(RING)]) for k in range(len(RING))]
    lines += [(end, junction(end)) for end in ENDS]
    for a, b in lines:
        draw.line((pixel(a), pixel(b)), fill=(150, 120, 80, 255), width=5)
    for point in range(POINTS):
        x, y = pixel(point)
        draw.ellipse((x - 5, y - 5, x + 5, y + 5), fill=(90, 70, 50, 255))
    segments = [(pixel(a), pixel(b)) for a, b in lines]
    for name, _, goal, colour in CHIPS:
        x, y = pixel(goal)
        draw.ellipse((x - 26, y - 26, x + 26, y + 26), outline=colour + (255,), width=3)
        label(picture, name.capitalize(), goal_label_at(goal, segments, pixel), GOAL_LABEL_SIZE, colour + (255,))
    return picture


GOAL_LABEL_SIZE = 14
# How far a goal's name keeps from the paths and the frame's edge.
LABEL_CLEARANCE = 8


def label_box(text, centre):
    """(left, top, right, bottom) of a goal's name centred on a point of the
    map's picture."""
    left, top, right, bottom = ImageFont.truetype(LABEL_FACE, GOAL_LABEL_SIZE).getbbox(text, anchor="mm")
    return (centre[0] + left, centre[1] + top, centre[0] + right, centre[1] + bottom)


def _near_segment(box, segment, reach):
    """Whether a line of the map comes within `reach` of the box."""
    (ax, ay), (bx, by) = segment
    for k in range(41):
        t = k / 40
        px, py = ax + (bx - ax) * t, ay + (by - ay) * t
        if box[0] - reach <= px <= box[2] + reach and box[1] - reach <= py <= box[3] + reach:
            return True
    return False


def goal_label_at(goal, segments, pixel):
    """Where a goal's name stands: above its ring, or else below, left or
    right of it, the first of these clear of every path and inside the
    frame, clear of the reset button too."""
    name = next(n for n, _, g, _ in CHIPS if g == goal).capitalize()
    x, y = pixel(goal)
    frame = (FRAME_AT[0] - MAP_AT[0] + 16, MAP_SIZE[1] - (FRAME_AT[1] + FRAME_SIZE[1] - MAP_AT[1]) + 16,
             FRAME_AT[0] + FRAME_SIZE[0] - MAP_AT[0] - 16, MAP_SIZE[1] - (FRAME_AT[1] - MAP_AT[1]) - 16)
    reset = (RESET_AT[0] - MAP_AT[0], MAP_SIZE[1] - (RESET_AT[1] + BUTTON_SIZE[1] - MAP_AT[1]),
             RESET_AT[0] + BUTTON_SIZE[0] - MAP_AT[0], MAP_SIZE[1] - (RESET_AT[1] - MAP_AT[1]))
    width = label_box(name, (0, 0))[2] * 2
    for centre in ((x, y - 40), (x, y + 40), (x - 34 - width / 2, y), (x + 34 + width / 2, y)):
        box = label_box(name, centre)
        inside = frame[0] <= box[0] and box[2] <= frame[2] and frame[1] <= box[1] and box[3] <= frame[3]
        clear_of_reset = box[2] < reset[0] or box[0] > reset[2] or box[3] < reset[1] or box[1] > reset[3]
        if inside and clear_of_reset and not any(_near_segment(box, s, LABEL_CLEARANCE) for s in segments):
            return centre
    raise ValueError("no clear place for the name of the goal at point %d" % goal)


def _pack(layers, texture):
    return gtp.write(gtp.Pack(layers)), srf.write(srf.alpha_blended(srf.Layer(path=texture)))


def packs():
    """(pack file, material file, texture name, picture) of the three packs."""
    at = positions()
    out = []
    # The hover circle: the first 20 x 20 of a 32 x 32 picture.
    circle = canvas(32, 32)
    ImageDraw.Draw(circle).ellipse((0, 12, 19, 31), fill=(255, 255, 255, 1))
    share = CIRCLE_SIZE / 32
    out.append(("selections", [gtp.Layer("active_zone_click_circle", [gtp.Frame(0.0, 0.0, share, share)])], circle))
    # A route mark per token round its goal, 48 x 48 each in a 256 x 64 atlas.
    atlas = canvas(256, 64)
    layers = []
    for k, (_, _, goal, colour) in enumerate(CHIPS):
        ImageDraw.Draw(atlas).ellipse((48 * k + 2, 2, 48 * k + 45, 45), outline=colour + (255,), width=4)
        x, y = at[goal]
        offset = (x + TOKEN_AT[0] - 24, y + TOKEN_AT[1] - 24)
        layers.append(gtp.Layer("path%d" % k, [gtp.Frame(48 * k / 256, 16 / 64, 48 * (k + 1) / 256, 1.0,
                                                         offset=offset)]))
    out.append(("paths", layers, atlas))
    # Where a destination click counts: the whole screen.
    out.append(("alpha_selection", [gtp.Layer("click_mask", [gtp.Frame(0.0, 0.0, 1.0, 0.75)])], canvas(1024, 1024)))
    return out


def resources(shaders):
    art = node("newlywed_minigame", None, *shaders)
    art.append(node("texture_pack", {"name": "selections", "file_name": "selections.gtp"}))
    galley = node("galley_minigame", None,
                  node("texture_pack", {"name": "paths", "file_name": "paths.gtp"}),
                  node("texture_pack", {"name": "alpha_selection", "file_name": "alpha_selection.gtp"}))
    return xml_bytes(node("resources", None, node("mini_games", None, art), galley))


def files():
    """The game folder's files and the texture entries of its pictures."""
    out, entries, shaders = picture_files(PICTURES, chip_pictures())
    out[BOARD] = board()
    out[paths.data_path(FOLDER, "resources.xml")] = resources(shaders)
    for name, layers, picture in packs():
        out[paths.data_path(FOLDER, name + ".gtp")], out[paths.data_path(FOLDER, name + ".srf")] = \
            _pack(layers, paths.data_path(PICTURES, name))
        # The pack's atlas is no shader of its own.
        more, more_entries, _ = picture_files(PICTURES, {name: picture})
        out.update(more)
        entries += more_entries
    return out, entries


def layers(host_at):
    """(layer name, position, size, picture, extra attributes) in drawing
    order; a name with "/" is a child of the layer before it, and a child
    without a picture only takes the clicks."""
    return [
        ("map_lines", MAP_AT, MAP_SIZE, map_picture(), {}),
        ("chip_place", (0, 0), (8, 8), canvas(8, 8), {}),
        ("active_zone_go_back", GO_BACK_AT, CLOSE_SIZE, None, {}),
        ("reset_button", RESET_AT, BUTTON_SIZE, art.board_button("\u21ba"), {}),
        ("reset_button/selection", (0, 0), BUTTON_SIZE, None, {}),
    ]
