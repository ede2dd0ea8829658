"""The counterweights and the pebble baskets, the same game under its two
type names: three baskets of five rocks round a three-armed spider.
Every slot is a morph model of 26 frames that walks the slot round its
basket's ring, five frames a place; every arm and the rock it carries a
model of 31 frames that swings round the spider, ten frames a basket. The
rocks' materials have two frames, plain and glowing (the rock lies in the
basket of its colour), and so do the arms' (open, then closed on a rock).
Each basket's rim is drawn in the colour it wants, so the goal shows from
the start, when every basket holds the five rocks of another colour. The
rocks' pictures are shared; each close-up has its own layout (where the
baskets stand round the middle, how far, how wide their rings) and its own
rims, middle and arms, so that the two puzzles do not look like one: brass
weights round an iron spider in the dome, wicker baskets round a wooden
crane by the pond."""

import math
from dataclasses import dataclass

from draw import canvas, png_bytes
from formats import kxm, tsf
from PIL import ImageDraw
from scenes.writer import node, numbers, xml_bytes

import paths
import shared_tables

TYPES = ("spiders_minigame", "doors_minigame")
FOLDER = "rocks"
RESOURCES = paths.data_path(paths.MINI_GAMES, FOLDER, "resources.xml")
# The rocks' shaders, named as the game asks for them.
ROCK_GROUP = "university_hallway_sub_doors_to_the_park"
COLOURS = {"gold": (226, 184, 60), "bronze": (176, 110, 60), "silver": (196, 200, 210)}
ROCKS = ["rock_%s_%d" % (colour, n) for colour in ("gold", "bronze", "silver") for n in range(1, 6)]
BASKETS = ("right", "bottom", "left")
# Per basket: the colour it wants, and per slot its layer, its rock at the
# start and its rock in the solution.
BASKET_ROWS = dict(zip(BASKETS, shared_tables.read_table(shared_tables.SPIDER_BASKETS_FILE)))
# Rock index of the slot in each basket at the start, in table order.
START = {basket: tuple(start for _, start, _ in slots) for basket, (_, slots) in BASKET_ROWS.items()}
# The colour each basket wants: that of the rocks the solution lays in it.
BASKET_COLOURS = {basket: ROCKS[slots[0][2]].split("_")[1] for basket, (_, slots) in BASKET_ROWS.items()}
# The arms with the rocks they carry, by the basket they start at:
# positions 0, 1, 2.
ARMS = tuple((arm, rock) for arm, rock, _ in sorted(shared_tables.read_table(shared_tables.SPIDER_ARMS_FILE),
                                                    key=lambda row: row[2]))
ROCK_SIZE = 32
ARM_WIDTH = 14
SLOT_FRAMES = 26
ARM_FRAMES = 31
ZONE_SIZE = 32
CENTRE_SIZE = 64
MODEL_SPEED = 25.0


@dataclass(frozen=True)
class Layout:
    # The group of its models and pictures (a folder below the shared one).
    group: str
    # The right basket's direction from the middle (GUI space, degrees); the
    # bottom and left baskets follow clockwise, a third of a turn each, as
    # the arms swing from one to the next.
    right_angle: float
    distance: float  # from the middle to a basket's centre
    ring: float  # radius of a basket's ring of slots
    ring_size: int  # the rim's picture
    zone: float  # from the middle to each arm's click zone
    # The middle's offset from the close-up frame's centre.
    lift: float = 0.0
    style: str = "brass"

    @property
    def angles(self):
        return {"right": self.right_angle, "bottom": self.right_angle - 120.0, "left": self.right_angle - 240.0}

    @property
    def reach(self):
        return self.distance - self.ring


# Upright: two weights high on the dome's wall, one below the spider.
COUNTERWEIGHTS = Layout("rocks", 30.0, 170.0, 40.0, 128, 80.0)
# Upside down and closer: one basket on the far bank, two on the near one,
# round a crane set lower in the frame, the three in the middle of the board
# from top to bottom.
PEBBLE_BASKETS = Layout("pebbles", -30.0, 150.0, 30.0, 128, 72.0, lift=-80.0, style="wicker")
LAYOUTS = {"spiders_minigame": COUNTERWEIGHTS, "doors_minigame": PEBBLE_BASKETS}


def texture(name, group=FOLDER):
    return paths.data_path(paths.MINI_GAMES, FOLDER, *([] if group == FOLDER else [group]), name)


def centre(host_at, layout=COUNTERWEIGHTS):
    """The spider's middle: the close-up frame's centre, lifted as the layout says."""
    return (host_at[0] + 128, host_at[1] + 96 + layout.lift)


def along(point, angle, distance):
    a = math.radians(angle)
    return (point[0] + distance * math.cos(a), point[1] + distance * math.sin(a))


def basket_centre(host_at, basket, layout=COUNTERWEIGHTS):
    return along(centre(host_at, layout), layout.angles[basket], layout.distance)


def slot_model(layout, basket):
    """Frame f stands a fifth of the way from one place to the next; place
    0, the front slot, faces the spider."""
    facing = layout.angles[basket] + 180.0
    frames = []
    for f in range(SLOT_FRAMES):
        x, y = along((0.0, 0.0), facing - 72.0 * f / 5.0, layout.ring)
        h = ROCK_SIZE / 2
        frames.append(kxm.quad(round(x - h), round(y - h), round(x + h), round(y + h)))
    return kxm.morph(frames, kxm.QUAD_INDICES, MODEL_SPEED)


def arm_angle(layout, frame):
    return layout.right_angle - 12.0 * frame


def arm_model(layout):
    """A bar from the spider's middle to the front slot of the basket it faces."""
    frames = []
    for f in range(ARM_FRAMES):
        a = math.radians(arm_angle(layout, f))
        d = (math.cos(a), math.sin(a))
        n = (-d[1] * ARM_WIDTH / 2, d[0] * ARM_WIDTH / 2)
        near, far = (d[0] * 20, d[1] * 20), (d[0] * layout.reach, d[1] * layout.reach)
        frames.append([kxm.Vertex(0.0, 0.0, (near[0] - n[0], near[1] - n[1], 0.0)),
                       kxm.Vertex(0.0, 1.0, (near[0] + n[0], near[1] + n[1], 0.0)),
                       kxm.Vertex(1.0, 1.0, (far[0] + n[0], far[1] + n[1], 0.0)),
                       kxm.Vertex(1.0, 0.0, (far[0] - n[0], far[1] - n[1], 0.0))])
    return kxm.morph(frames, kxm.QUAD_INDICES, MODEL_SPEED)


def carried_at(layout):
    return layout.reach - ROCK_SIZE - 2


def carried_model(layout):
    """The carried rock on the arm, a rock's width short of its tip: clear of
    the front slot the tip reaches, so a claw that holds one shows it."""
    frames = []
    for f in range(ARM_FRAMES):
        x, y = along((0.0, 0.0), arm_angle(layout, f), carried_at(layout))
        h = ROCK_SIZE / 2
        frames.append(kxm.quad(round(x - h), round(y - h), round(x + h), round(y + h)))
    return kxm.morph(frames, kxm.QUAD_INDICES, MODEL_SPEED)


def models(layout):
    out = {"slot_" + basket: (lambda b: lambda: slot_model(layout, b))(basket) for basket in BASKETS}
    out.update(arm=lambda: arm_model(layout), carried=lambda: carried_model(layout))
    return out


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


def draw_arm(style="brass"):
    """Two frames: the tongs open and dull, their jaws spread wide; then
    closed and bright, the jaws shut on the rock (brass tongs; for wicker, a
    wooden pole whose net closes)."""
    picture = canvas(64, 16)
    draw = ImageDraw.Draw(picture)
    bar, line, tips = ((214, 178, 96), (70, 50, 24), ((150, 120, 70), (255, 226, 130))) if style == "brass" else \
        ((132, 92, 52), (52, 34, 18), ((96, 120, 96), (200, 236, 170)))
    for frame in range(2):
        x = frame * 32
        draw.rectangle((x, 5, x + 24, 10), fill=bar + (255,), outline=line + (255,))
        if frame == 0:
            draw.rectangle((x + 20, 0, x + 23, 15), fill=tips[0] + (255,), outline=line + (255,))
            for jaw in ((x + 22, 0, x + 31, 3), (x + 22, 12, x + 31, 15)):
                draw.rectangle(jaw, fill=tips[0] + (255,), outline=line + (255,))
        else:
            draw.rectangle((x + 22, 3, x + 31, 12), fill=tips[1] + (255,), outline=line + (255,))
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


def draw_crane(size):
    """The crane by the pond: a wooden hub on a millstone, its three
    poles' sockets round it, a heron's head on top."""
    picture = canvas(size, size)
    draw = ImageDraw.Draw(picture)
    c = size / 2
    draw.ellipse((2, 2, size - 3, size - 3), fill=(120, 116, 108, 255), outline=(60, 56, 50, 255), width=3)
    for k in range(6):
        a = math.radians(60 * k)
        draw.line((c, c, c + c * 0.8 * math.cos(a), c + c * 0.8 * math.sin(a)), fill=(84, 58, 32, 255), width=5)
    draw.ellipse((c * 0.55, c * 0.55, c * 1.45, c * 1.45), fill=(150, 104, 60, 255), outline=(70, 44, 20, 255),
                 width=3)
    draw.ellipse((c * 0.8, c * 0.7, c * 1.2, c * 1.1), fill=(236, 236, 228, 255))
    draw.polygon([(c * 1.15, c * 0.88), (c * 1.6, c * 0.95), (c * 1.15, c * 1.0)], fill=(236, 180, 60, 255))
    draw.ellipse((c * 0.94, c * 0.82, c * 1.04, c * 0.92), fill=(20, 20, 20, 255))
    return picture


def draw_ring(size, colour):
    picture = canvas(size, size)
    ImageDraw.Draw(picture).ellipse((2, 2, size - 3, size - 3), outline=colour + (160,), width=3)
    return picture


def draw_rim(colour, size=128, style="brass"):
    """A basket's rim in its colour, a band outside the rocks' ring; a
    wicker basket's woven round a band of its colour."""
    picture = canvas(size, size)
    draw = ImageDraw.Draw(picture)
    if style == "brass":
        draw.ellipse((1, 1, size - 2, size - 2), outline=(40, 30, 20, 255), width=10)
        draw.ellipse((3, 3, size - 4, size - 4), outline=colour + (255,), width=6)
        return picture
    draw.ellipse((1, 1, size - 2, size - 2), outline=(92, 62, 30, 255), width=14)
    for k in range(24):
        a = math.radians(15 * k)
        r0, r1 = size / 2 - 13, size / 2 - 2
        c = size / 2
        draw.line((c + r0 * math.cos(a), c + r0 * math.sin(a), c + r1 * math.cos(a + 0.2), c + r1 * math.sin(a + 0.2)),
                  fill=(196, 150, 88, 255), width=3)
    # The colour's band just inside the weave, clear of the rocks' ring.
    draw.ellipse((14, 14, size - 15, size - 15), outline=colour + (255,), width=3)
    return picture


def pictures(layout):
    out = {"rim_" + c: draw_rim(v, layout.ring_size, layout.style) for c, v in COLOURS.items()}
    out.update(arm=draw_arm(layout.style), zone=draw_ring(ZONE_SIZE, (255, 240, 160)),
               body=draw_spider(CENTRE_SIZE) if layout.style == "brass" else draw_crane(CENTRE_SIZE))
    return out


ROCK_PICTURES = {"rock_" + c: draw_rock(v) for c, v in COLOURS.items()}


def model_path(name, group=FOLDER):
    return paths.data_path(paths.MINI_GAMES, FOLDER, *([] if group == FOLDER else [group]), "models", name + ".kxm")


def resources():
    """The shared list, the models, the pictures and their texture entries:
    the rocks once, and each layout's own under its group."""
    rocks = [node("shader", {"name": name, "texture_name": texture("rock_" + name.split("_")[1]), "alpha_blend": "1",
                             "frame_count": "2", "net_size": "2 1"}) for name in ROCKS]
    groups = [node(ROCK_GROUP, None, *rocks)]
    files = {}
    pictures_of = {texture(name): picture for name, picture in ROCK_PICTURES.items()}
    for layout in (COUNTERWEIGHTS, PEBBLE_BASKETS):
        group = layout.group
        own = [node("model", {"name": name, "file_name": paths.relative(RESOURCES, model_path(name, group))})
               for name in models(layout)]
        own.append(node("shader", {"name": "arm", "texture_name": texture("arm", group), "alpha_blend": "1",
                                   "frame_count": "2", "net_size": "2 1"}))
        for name in ["rim_" + c for c in COLOURS] + ["zone", "body"]:
            own.append(node("shader", {"name": name, "texture_name": texture(name, group), "alpha_blend": "1"}))
        groups.append(node(group, None, *own))
        for name, make in models(layout).items():
            files[model_path(name, group)] = make()
        pictures_of.update({texture(name, group): picture for name, picture in pictures(layout).items()})
    files[RESOURCES] = xml_bytes(node("resources", None, *groups))
    entries = []
    for name, picture in pictures_of.items():
        files[name + ".png"] = png_bytes(picture)
        entries.append(tsf.Entry(name, ".png", picture.width, picture.height, 32, tsf.FORMAT_RGBA))
    return files, entries


def corner(point, size):
    return (round(point[0] - size / 2), round(point[1] - size / 2))


def layers(host_at, layout=COUNTERWEIGHTS):
    """The scene's layer elements: baskets with their slots, the arms and
    their rocks, the spider's body and the click zones."""
    group = layout.group
    out = []
    for basket in BASKETS:
        at = [round(v) for v in basket_centre(host_at, basket, layout)]
        slots = [node("rock_%d" % (i + 1), {"model": group + "/slot_" + basket,
                                           "shader": ROCK_GROUP + "/" + ROCKS[START[basket][i]], "position": "0 0"})
                 for i in range(5)]
        out.append(node(basket, {"position": numbers(*at), "size": "1 1"}, *slots))
    spider = [round(v) for v in centre(host_at, layout)]
    for arm, rock in ARMS:
        # The rock an arm holds in front of it: under its closed jaws it was
        # all but hidden.
        out.append(node(arm, {"model": group + "/arm", "shader": group + "/arm", "position": numbers(*spider)}))
        out.append(node(rock, {"model": group + "/carried", "shader": ROCK_GROUP + "/" + ROCKS[0],
                               "position": numbers(*spider), "alpha": "0"}))
    out.append(node("selection_center", {"shader": group + "/body", "position": numbers(*corner(spider, CENTRE_SIZE)),
                                         "size": numbers(CENTRE_SIZE, CENTRE_SIZE)}))
    for basket in BASKETS:
        out.append(node("selection_" + basket, {
            "shader": group + "/rim_" + BASKET_COLOURS[basket], "size": numbers(layout.ring_size, layout.ring_size),
            "position": numbers(*corner(basket_centre(host_at, basket, layout), layout.ring_size))}))
        zone = along(centre(host_at, layout), layout.angles[basket], layout.zone)
        out.append(node("active_zone_tong_" + basket, {"shader": group + "/zone",
                                                       "size": numbers(ZONE_SIZE, ZONE_SIZE),
                                                       "position": numbers(*corner(zone, ZONE_SIZE))}))
    return out


def layers_of(type_name):
    """The layer maker of the close-up of a type name, in its own layout."""
    return lambda host_at: layers(host_at, LAYOUTS[type_name])
