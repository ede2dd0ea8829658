"""The stone totems: thirteen places on five rows joined by the fifteen
paths of the game's table, three "l" totems on the top row and three "r"
totems on the bottom row to be swapped. Each totem has four looks, each a
layer over the one morph model of 91 frames whose frames walk the paths:
the game plays a path's frames from one end's frame to the other's, so the
model passes through the places at the frames the table gives them."""

from draw import canvas, label, png_bytes
from formats import kxm, tsf
from PIL import ImageDraw
from scenes.writer import node, numbers, xml_bytes

import paths
import shared_tables

TYPE = "temple_gate"
FOLDER = "temple_gate"
RESOURCES = paths.data_path(paths.MINI_GAMES, FOLDER, "resources.xml")
MODEL = paths.data_path(paths.MINI_GAMES, FOLDER, "models", "totem.kxm")
NAMES = tuple(row[3] for row in shared_tables.read_table(shared_tables.TOTEM_PLACES_FILE))
# Per path: its two places and the model's frame at each.
PATHS = shared_tables.read_table(shared_tables.TOTEM_PATHS_FILE)
EDGES = tuple((a, b) for a, b, _, _ in PATHS)
FRAMES = 91
# The place the model stands on at every fifth frame, from the paths' frames.
KEY_PLACES = tuple({frame: place for a, b, fa, fb in PATHS for place, frame in ((a, fa), (b, fb))}[f]
                   for f in range(0, FRAMES, 5))
SPEED = 20.0
TOTEM_SIZE = (32, 64)
GLOW_SIZE = 64
ZONE_SIZE = 48
# A place's click zone reaches up over the head of the totem standing on it
# (drawn from a quarter of its height below the place to three quarters
# above): a click off every zone lets the selected totem go, so a click on
# the selected totem's head must not.
ZONE_HEIGHT = ZONE_SIZE // 2 + TOTEM_SIZE[1] * 3 // 4
BOARD_SIZE = 512
SIDES = {"l": (70, 110, 200), "r": (200, 70, 60)}


# The board under the places and totems, as (lower-left corner, size) for
# the host at the plain close-up's: it holds every glow and totem with room
# round them, in the middle of the frame below its title.
BOARD_BOX = ((336, 160), (352, 440))


def place_centre(host_at, place):
    """Rows of three, two, three, two, three from the top, in GUI units (y
    up), in the middle of the board from top to bottom."""
    rows = ((0, 1, 2), (3, 4), (5, 6, 7), (8, 9), (10, 11, 12))
    for r, row in enumerate(rows):
        if place in row:
            i = row.index(place)
            x = (host_at[0] + 16 + 112 * i) if len(row) == 3 else (host_at[0] + 72 + 112 * i)
            return (x, host_at[1] + 242 - 80 * r)
    raise ValueError(place)


def totem_model(host_at):
    """Frame f between the places of the key frames around it."""
    frames = []
    w, h = TOTEM_SIZE
    for f in range(FRAMES):
        k, t = divmod(f, 5)
        a = place_centre(host_at, KEY_PLACES[k])
        b = place_centre(host_at, KEY_PLACES[min(k + 1, len(KEY_PLACES) - 1)])
        x = a[0] + (b[0] - a[0]) * t / 5.0
        y = a[1] + (b[1] - a[1]) * t / 5.0
        frames.append(kxm.quad(x - w / 2, y - h / 4, x + w / 2, y + 3 * h / 4))
    return kxm.morph(frames, kxm.QUAD_INDICES, SPEED)


def totem_layer(side, number, look):
    return "totem%s_%d_%02d" % (side, number, look)


# The final look, shown only after a skip: the totem keeps its side's
# colour, so that the answer reads (red at the top, blue at the bottom),
# ringed in gold with a gold pip over its number, a look play never gives.
FINAL_RIM = (255, 206, 64)


def draw_totem(side, number, look):
    w, h = TOTEM_SIZE
    picture = canvas(w, h)
    draw = ImageDraw.Draw(picture)
    colour = SIDES[side]
    if look == 1:
        colour = tuple(min(255, c + 60) for c in colour)
    if look == 3:
        draw.rounded_rectangle((1, 0, w - 2, h - 1), radius=8, fill=FINAL_RIM + (255,), outline=(30, 24, 20, 255),
                               width=1)
        draw.rounded_rectangle((5, 4, w - 6, h - 5), radius=5, fill=colour + (255,))
        draw.regular_polygon((w / 2, 13, 5), 4, rotation=45, fill=FINAL_RIM + (255,), outline=(30, 24, 20, 255))
    else:
        draw.rounded_rectangle((4, 2, w - 5, h - 3), radius=6, fill=colour + (255,), outline=(30, 24, 20, 255),
                               width=2)
    if look == 2:
        draw.rectangle((0, 0, w - 1, h - 1), outline=(255, 245, 180, 255), width=2)
    label(picture, str(number), (w // 2, h // 2 + (4 if look == 3 else 0)), 16, (250, 245, 235, 255))
    return picture


def draw_glow():
    picture = canvas(GLOW_SIZE, GLOW_SIZE)
    ImageDraw.Draw(picture).ellipse((2, 2, GLOW_SIZE - 3, GLOW_SIZE - 3), outline=(255, 240, 150, 230), width=5)
    return picture


def draw_board(host_at):
    """Paths and places in the board's own pixels (y down)."""
    picture = canvas(BOARD_SIZE, BOARD_SIZE)
    draw = ImageDraw.Draw(picture)
    origin = (host_at[0] - 128, host_at[1] - 160)

    def pixel(place):
        x, y = place_centre(host_at, place)
        return (x - origin[0], BOARD_SIZE - (y - origin[1]))

    # Pale paths edged in dark, so that each reads against the earth and a
    # player can tell which places one joins.
    for a, b in EDGES:
        draw.line(pixel(a) + pixel(b), fill=(45, 32, 20, 255), width=12)
    for a, b in EDGES:
        draw.line(pixel(a) + pixel(b), fill=(238, 218, 160, 255), width=6)
    for place in range(len(NAMES)):
        x, y = pixel(place)
        draw.ellipse((x - 18, y - 18, x + 18, y + 18), fill=(96, 84, 70, 255), outline=(180, 160, 120, 255), width=2)
    return picture


def texture(name):
    return paths.data_path(paths.MINI_GAMES, FOLDER, name)


def pictures(host_at):
    out = {"board": draw_board(host_at), "glow": draw_glow()}
    for side in SIDES:
        for number in (1, 2, 3):
            for look in range(4):
                out[totem_layer(side, number, look)] = draw_totem(side, number, look)
    return out


def resources(host_at):
    shaders = [node("shader", {"name": name, "texture_name": texture(name), "alpha_blend": "1"})
               for name in pictures(host_at)]
    model = node("model", {"name": "totem", "file_name": paths.relative(RESOURCES, MODEL)})
    files = {RESOURCES: xml_bytes(node("resources", None, node(FOLDER, None, model, *shaders))),
             MODEL: totem_model(host_at)}
    entries = []
    for name, picture in pictures(host_at).items():
        files[texture(name) + ".png"] = png(picture)
        entries.append(tsf.Entry(texture(name), ".png", picture.width, picture.height, 32, tsf.FORMAT_RGBA))
    return files, entries


def png(picture):
    return png_bytes(picture)


def corner(centre, size):
    return (centre[0] - size // 2, centre[1] - size // 2)


def layers(host_at):
    """The board, the glows, the totems' looks (the plain one shown) and
    the click zones over the places."""
    out = [node("temple_board", {"shader": FOLDER + "/board", "position": numbers(host_at[0] - 128, host_at[1] - 160),
                                 "size": numbers(BOARD_SIZE, BOARD_SIZE)})]
    for place, name in enumerate(NAMES):
        out.append(node("glow_" + name, {"shader": FOLDER + "/glow", "size": numbers(GLOW_SIZE, GLOW_SIZE),
                                         "position": numbers(*corner(place_centre(host_at, place), GLOW_SIZE)),
                                         "alpha": "0"}))
    for side in SIDES:
        for number in (1, 2, 3):
            for look in range(4):
                name = totem_layer(side, number, look)
                attributes = {"model": FOLDER + "/totem", "shader": FOLDER + "/" + name, "position": "0 0"}
                if look:
                    attributes["alpha"] = "0"
                out.append(node(name, attributes))
    for place, name in enumerate(NAMES):
        out.append(node("active_zone_position_" + name, {
            "size": numbers(ZONE_SIZE, ZONE_HEIGHT), "position": numbers(*corner(place_centre(host_at, place),
                                                                                 ZONE_SIZE))}))
    return out
