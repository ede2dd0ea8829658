"""The counterweights (and the pebble baskets, the same game under its
second type name): three baskets of five rocks round a three-armed spider.
Every slot is a morph model of 26 frames that walks the slot round its
basket's ring, five frames a place; every arm and the rock it carries a
model of 31 frames that swings round the spider, ten frames a basket. The
rocks' materials have two frames, plain and glowing (the rock lies in the
basket of its colour), and so do the arms' (open, then closed on a rock).
Each basket's rim is drawn in the colour it wants, so the goal shows from
the start, when every basket holds the five rocks of another colour. The
pictures and models are shared by both close-ups."""

import math

from draw import canvas
from formats import kxm
from PIL import ImageDraw
from scenes.writer import node, numbers, xml_bytes

import paths

TYPES = ("spiders_minigame", "doors_minigame")
FOLDER = "rocks"
RESOURCES = paths.data_path(paths.MINI_GAMES, FOLDER, "resources.xml")
# The rocks' shaders, named as the game asks for them.
ROCK_GROUP = "university_hallway_sub_doors_to_the_park"
COLOURS = {"gold": (226, 184, 60), "bronze": (176, 110, 60), "silver": (196, 200, 210)}
ROCKS = ["rock_%s_%d" % (colour, n) for colour in ("gold", "bronze", "silver") for n in range(1, 6)]
# Rock index of the slot in each basket at the start, in table order.
START = {"right": (9, 8, 7, 6, 5), "bottom": (10, 11, 12, 13, 14), "left": (0, 1, 2, 3, 4)}
BASKETS = ("right", "bottom", "left")
# The colour each basket wants, as the game tests it.
BASKET_COLOURS = {"right": "gold", "bottom": "bronze", "left": "silver"}
ARMS = ("tongs_2", "tongs_3", "tongs_1")  # positions 0, 1, 2
ROCK_SIZE = 32
RING = 40  # radius of a basket's ring
DISTANCE = 180  # from the spider to a basket's centre
ARM_REACH = DISTANCE - RING
ARM_WIDTH = 14
# Clockwise from the right basket, a third of a turn each.
ANGLES = {"right": 30.0, "bottom": -90.0, "left": -210.0}
SLOT_FRAMES = 26
ARM_FRAMES = 31
ZONE_SIZE = 32
RING_SIZE = 128
CENTRE_SIZE = 64
MODEL_SPEED = 25.0


def texture(name):
    return paths.data_path(paths.MINI_GAMES, FOLDER, name)


def centre(host_at):
    """The spider's middle: the close-up frame's centre."""
    return (host_at[0] + 128, host_at[1] + 96)


def along(point, angle, distance):
    a = math.radians(angle)
    return (point[0] + distance * math.cos(a), point[1] + distance * math.sin(a))


def basket_centre(host_at, basket):
    return along(centre(host_at), ANGLES[basket], DISTANCE)


def slot_model(basket):
    """Frame f stands a fifth of the way from one place to the next; place
    0, the front slot, faces the spider."""
    facing = ANGLES[basket] + 180.0
    frames = []
    for f in range(SLOT_FRAMES):
        x, y = along((0.0, 0.0), facing - 72.0 * f / 5.0, RING)
        h = ROCK_SIZE / 2
        frames.append(kxm.quad(round(x - h), round(y - h), round(x + h), round(y + h)))
    return kxm.morph(frames, kxm.QUAD_INDICES, MODEL_SPEED)


def arm_angle(frame):
    return ANGLES["right"] - 12.0 * frame


def arm_model():
    """A bar from the spider's middle to the front slot of the basket it faces."""
    frames = []
    for f in range(ARM_FRAMES):
        a = math.radians(arm_angle(f))
        d = (math.cos(a), math.sin(a))
        n = (-d[1] * ARM_WIDTH / 2, d[0] * ARM_WIDTH / 2)
        near, far = (d[0] * 20, d[1] * 20), (d[0] * ARM_REACH, d[1] * ARM_REACH)
        frames.append([kxm.Vertex(0.0, 0.0, (near[0] - n[0], near[1] - n[1], 0.0)),
                       kxm.Vertex(0.0, 1.0, (near[0] + n[0], near[1] + n[1], 0.0)),
                       kxm.Vertex(1.0, 1.0, (far[0] + n[0], far[1] + n[1], 0.0)),
                       kxm.Vertex(1.0, 0.0, (far[0] - n[0], far[1] - n[1], 0.0))])
    return kxm.morph(frames, kxm.QUAD_INDICES, MODEL_SPEED)


# A carried rock hangs on the arm a rock's width short of its tip, clear of
# the front slot the tip reaches, so a claw that holds one shows it.
CARRIED_AT = ARM_REACH - ROCK_SIZE - 2


def carried_model():
    """The carried rock on the arm, just short of the front slot."""
    frames = []
    for f in range(ARM_FRAMES):
        x, y = along((0.0, 0.0), arm_angle(f), CARRIED_AT)
        h = ROCK_SIZE / 2
        frames.append(kxm.quad(round(x - h), round(y - h), round(x + h), round(y + h)))
    return kxm.morph(frames, kxm.QUAD_INDICES, MODEL_SPEED)


MODELS = {"slot_right": lambda: slot_model("right"), "slot_bottom": lambda: slot_model("bottom"),
          "slot_left": lambda: slot_model("left"), "arm": arm_model, "carried": carried_model}


def draw_rock(colour):
    """Two frames side by side: plain, then glowing."""
    picture = canvas(2 * ROCK_SIZE, ROCK_SIZE)
    draw = ImageDraw.Draw(picture)
    for frame in range(2):
        x = frame * ROCK_SIZE
        if frame:
            draw.ellipse((x, 0, x + ROCK_SIZE - 1, ROCK_SIZE - 1), fill=(255, 250, 200, 255))
        draw.ellipse((x + 4, 4, x + ROCK_SIZE - 5, ROCK_SIZE - 5), fill=colour + (255,), outline=(50, 40, 30, 255),
                     width=2)
    return picture


def draw_arm():
    """Two frames: the tongs open and dull, their jaws spread wide; then
    closed and bright, the jaws shut on the rock."""
    picture = canvas(64, 16)
    draw = ImageDraw.Draw(picture)
    for frame in range(2):
        x = frame * 32
        draw.rectangle((x, 5, x + 24, 10), fill=(214, 178, 96, 255), outline=(70, 50, 24, 255))
        if frame == 0:
            draw.rectangle((x + 20, 0, x + 23, 15), fill=(150, 120, 70, 255), outline=(70, 50, 24, 255))
            for jaw in ((x + 22, 0, x + 31, 3), (x + 22, 12, x + 31, 15)):
                draw.rectangle(jaw, fill=(150, 120, 70, 255), outline=(70, 50, 24, 255))
        else:
            draw.rectangle((x + 22, 3, x + 31, 12), fill=(255, 226, 130, 255), outline=(70, 50, 24, 255))
    return picture


def draw_spider(size):
    """The spider in the middle: a dark iron body on a brass ring, its legs
    reaching out between the arms, two bright eyes."""
    picture = canvas(size, size)
    draw = ImageDraw.Draw(picture)
    c = size / 2
    for k in range(8):
        a = math.radians(22.5 + 45 * k)
        draw.line((c, c, c + c * 0.95 * math.cos(a), c + c * 0.95 * math.sin(a)), fill=(30, 28, 34, 255), width=4)
    draw.ellipse((c * 0.45, c * 0.45, c * 1.55, c * 1.55), fill=(44, 42, 52, 255), outline=(214, 178, 96, 255),
                 width=4)
    for dx in (-0.16, 0.16):
        draw.ellipse((c * (1 + dx) - 4, c * 0.8 - 4, c * (1 + dx) + 4, c * 0.8 + 4), fill=(255, 90, 60, 255))
    return picture


def draw_ring(size, colour):
    picture = canvas(size, size)
    ImageDraw.Draw(picture).ellipse((2, 2, size - 3, size - 3), outline=colour + (160,), width=3)
    return picture


def draw_rim(colour):
    """A basket's rim in its colour, a band outside the rocks' ring."""
    picture = canvas(RING_SIZE, RING_SIZE)
    draw = ImageDraw.Draw(picture)
    draw.ellipse((1, 1, RING_SIZE - 2, RING_SIZE - 2), outline=(40, 30, 20, 255), width=10)
    draw.ellipse((3, 3, RING_SIZE - 4, RING_SIZE - 4), outline=colour + (255,), width=6)
    return picture


PICTURES = {"rock_" + c: draw_rock(v) for c, v in COLOURS.items()}
PICTURES.update({"rim_" + c: draw_rim(v) for c, v in COLOURS.items()})
PICTURES.update(arm=draw_arm(),
                zone=draw_ring(ZONE_SIZE, (255, 240, 160)), body=draw_spider(CENTRE_SIZE))


def model_path(name):
    return paths.data_path(paths.MINI_GAMES, FOLDER, "models", name + ".kxm")


def resources():
    """The shared list, the models, the pictures and their texture entries."""
    from formats import tsf
    from fonts import png_bytes
    rocks = [node("shader", {"name": name, "texture_name": texture("rock_" + name.split("_")[1]), "alpha_blend": "1",
                             "frame_count": "2", "net_size": "2 1"}) for name in ROCKS]
    own = [node("model", {"name": name, "file_name": paths.relative(RESOURCES, model_path(name))}) for name in MODELS]
    own.append(node("shader", {"name": "arm", "texture_name": texture("arm"), "alpha_blend": "1", "frame_count": "2",
                               "net_size": "2 1"}))
    for name in ["rim_" + c for c in COLOURS] + ["zone", "body"]:
        own.append(node("shader", {"name": name, "texture_name": texture(name), "alpha_blend": "1"}))
    files = {RESOURCES: xml_bytes(node("resources", None, node(ROCK_GROUP, None, *rocks), node(FOLDER, None, *own)))}
    for name, make in MODELS.items():
        files[model_path(name)] = make()
    entries = []
    for name, picture in PICTURES.items():
        files[texture(name) + ".png"] = png_bytes(picture)
        entries.append(tsf.Entry(texture(name), ".png", picture.width, picture.height, 32, tsf.FORMAT_RGBA))
    return files, entries


def corner(point, size):
    return (round(point[0] - size / 2), round(point[1] - size / 2))


def layers(host_at):
    """The scene's layer elements: baskets with their slots, the arms and
    their rocks, the spider's body and the click zones."""
    out = []
    for basket in BASKETS:
        at = [round(v) for v in basket_centre(host_at, basket)]
        slots = [node("rock_%d" % (i + 1), {"model": FOLDER + "/slot_" + basket,
                                           "shader": ROCK_GROUP + "/" + ROCKS[START[basket][i]], "position": "0 0"})
                 for i in range(5)]
        out.append(node(basket, {"position": numbers(*at), "size": "1 1"}, *slots))
    spider = [round(v) for v in centre(host_at)]
    for k, arm in enumerate(ARMS):
        number = arm.split("_")[1]
        out.append(node("rock_tongs_" + number, {"model": FOLDER + "/carried", "shader": ROCK_GROUP + "/" + ROCKS[0],
                                                 "position": numbers(*spider), "alpha": "0"}))
        out.append(node(arm, {"model": FOLDER + "/arm", "shader": FOLDER + "/arm", "position": numbers(*spider)}))
    out.append(node("selection_center", {"shader": FOLDER + "/body", "position": numbers(*corner(spider, CENTRE_SIZE)),
                                         "size": numbers(CENTRE_SIZE, CENTRE_SIZE)}))
    for basket in BASKETS:
        out.append(node("selection_" + basket, {
            "shader": FOLDER + "/rim_" + BASKET_COLOURS[basket], "size": numbers(RING_SIZE, RING_SIZE),
            "position": numbers(*corner(basket_centre(host_at, basket), RING_SIZE))}))
        zone = along(centre(host_at), ANGLES[basket], 80)
        out.append(node("active_zone_tong_" + basket, {"shader": FOLDER + "/zone",
                                                       "size": numbers(ZONE_SIZE, ZONE_SIZE),
                                                       "position": numbers(*corner(zone, ZONE_SIZE))}))
    return out
