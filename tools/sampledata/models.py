"""The engine's own models and particle effects that the game asks for by
name: the item's large view ("inventory/models/default_animation", 31
frames), the inventory bar's curves ("gameplay/ui/inventory/scroll_left",
"scroll_right" and "slide", read through their boxes' centres), the travel
map's scroll ("map/scroll", 24 frames of unrolling), the sparks that
follow a flying item (two particle files, one per version), and the dome's
camera pan ("jx_dome/camera_pan", a skinned model whose one bone is the
view's matrix) and the parlour's morphing candle ("jx_parlour/candle_sway",
whose one bone places the candle's layer).

Positions are GUI units around the model's origin, y up."""

import math

import paths
from draw import canvas, png_bytes
from formats import kxm, kxp, srf, tsf
from PIL import ImageDraw
from scenes.writer import node, xml_bytes

INGAME_UI = paths.data_path("data", "ingame_ui")
INGAME_UI_RESOURCES = paths.INGAME_UI_RESOURCES
MAP = paths.data_path("data", "map")
MAP_RESOURCES = paths.MAP_RESOURCES

ITEM_MODEL = paths.data_path(paths.INVENTORY, "models", "default_animation.kxm")
ITEM_FRAMES = 31
ITEM_SPEED = 40.0
# Half the side of the item's large view at rest.
ITEM_HALF = 64.0
# How far the refusing item shakes sideways, and how much the opening one grows.
ITEM_SHAKE = 12.0
ITEM_OPEN_GROWTH = 0.5

# One page of the bar: seven slots of 73 units.
PAGE_WIDTH = 511.0
SCROLL_FRAMES = 11
# The slots' container sinks this far while the bar is lowered.
SLIDE_DEPTH = 64.0
SLIDE_FRAMES = 11
BAR_MODELS = {"scroll_left": paths.data_path(INGAME_UI, "models", "scroll_left.kxm"),
              "scroll_right": paths.data_path(INGAME_UI, "models", "scroll_right.kxm"),
              "slide": paths.data_path(INGAME_UI, "models", "slide.kxm")}

SCROLL_MODEL = paths.data_path(MAP, "models", "scroll.kxm")
SCROLL_TEXTURE = paths.data_path(MAP, "pictures", "scroll")
SCROLL_FRAME_COUNT = 24
SCROLL_SIZE = (512, 64)
# The rolled-up scroll's width; the last frame is as wide as the picture.
SCROLL_ROLLED = 48.0
# The map shows the frame a title's width reaches (the picture's width over
# the frames) plus this many frames; the scroll opens only as far as that
# leaves each side of the title a margin.
SCROLL_SHOWN_AHEAD = 5
SCROLL_MARGIN = 16.0
# As high as the map's title (29 units, set 7 above the scroll's foot) with
# the same room above it as below.
SCROLL_SHOWN_HEIGHT = 43.0

SPARK_TEXTURE = paths.data_path(INGAME_UI, "particles", "spark")
SPARK_SIZE = 32
ITEM_FLY = paths.data_path(INGAME_UI, "particles", "item_fly.kxp")
HO_ITEM_FLY = paths.data_path(INGAME_UI, "particles", "ho_item_fly.kxp")


# The dome's camera: from a close view of the dome's upper right it draws
# back to the whole room; the dome's script asks for the speed it plays at.
CAMERA_PAN = paths.data_path(paths.place_folder("jx_dome"), "camera_pan.kxm")
CAMERA_PAN_FRAMES = 60
CAMERA_PAN_ZOOM = 1.3
SCREEN = (1024.0, 768.0)
# Where the first view's corner lies in the room's spare width and height.
CAMERA_PAN_START = (0.8, 0.3)


def ease(t):
    """0 to 1, slow at both ends."""
    return (1.0 - math.cos(math.pi * t)) / 2.0


def centred_square(half, dx=0.0, dy=0.0):
    return kxm.quad(dx - half, dy - half, dx + half, dy + half)


def item_model():
    """Frames 0-10 a short pulse on arrival, 10-20 the refusing shake, 20-30
    the opening, which grows the item as it fades out; frame 0, 10 and 20
    show it at rest."""
    frames = []
    for f in range(ITEM_FRAMES):
        if f <= 10:
            frames.append(centred_square(ITEM_HALF * (1.0 + 0.1 * math.sin(math.pi * f / 10.0))))
        elif f <= 20:
            frames.append(centred_square(ITEM_HALF, dx=ITEM_SHAKE * math.sin(2.0 * math.pi * (f - 10) / 5.0)))
        else:
            frames.append(centred_square(ITEM_HALF * (1.0 + ITEM_OPEN_GROWTH * ease((f - 20) / 10.0))))
    return kxm.morph(frames, kxm.QUAD_INDICES, ITEM_SPEED)


def curve_model(points, speed):
    """A point whose box centre follows `points`, one a frame. Its users
    read the box only: a model's box follows its frames while it is
    visible, and a point draws nothing."""
    return kxm.morph([centred_square(0.0, x, y) for x, y in points], kxm.QUAD_INDICES, speed,
                     flags=kxm.TRIANGLE_LIST | kxm.VISIBLE)


def bar_models():
    last = SCROLL_FRAMES - 1
    along = [ease(f / last) for f in range(SCROLL_FRAMES)]
    rise = [ease(f / (SLIDE_FRAMES - 1)) for f in range(SLIDE_FRAMES)]
    # The scroll-left curve carries the content a page to the left (the
    # next page comes in), the scroll-right one a page back.
    return {"scroll_left": curve_model([(-PAGE_WIDTH * t, 0.0) for t in along], 20.0),
            "scroll_right": curve_model([(PAGE_WIDTH * t, 0.0) for t in along], 20.0),
            "slide": curve_model([(0.0, -SLIDE_DEPTH * (1.0 - t)) for t in rise], 10.0)}


def scroll_model():
    """The map's scroll, rolled up at frame 0 and open to the whole picture
    at the last, centred on its origin and standing on it; in between each
    frame as wide as the titles it is shown for, with a margin."""
    frames = []
    last = SCROLL_FRAME_COUNT - 1
    for f in range(SCROLL_FRAME_COUNT):
        title = (f - SCROLL_SHOWN_AHEAD) * SCROLL_SIZE[0] / SCROLL_FRAME_COUNT
        width = SCROLL_SIZE[0] if f == last else min(SCROLL_SIZE[0], max(SCROLL_ROLLED, title + 2 * SCROLL_MARGIN))
        shown = width / SCROLL_SIZE[0]
        frames.append(kxm.quad(-width / 2.0, 0.0, width / 2.0, SCROLL_SHOWN_HEIGHT,
                               u0=0.5 - shown / 2.0, u1=0.5 + shown / 2.0))
    return kxm.morph(frames, kxm.QUAD_INDICES, 24.0)


def draw_scroll():
    w, h = SCROLL_SIZE
    picture = canvas(w, h)
    draw = ImageDraw.Draw(picture)
    draw.rectangle((6, 4, w - 7, h - 5), fill=(236, 220, 178, 255), outline=(120, 86, 40, 255), width=3)
    for x in (0, w - 12):
        draw.rounded_rectangle((x, 0, x + 11, h - 1), radius=5, fill=(150, 104, 50, 255))
    return picture


def draw_spark():
    picture = canvas(SPARK_SIZE, SPARK_SIZE)
    draw = ImageDraw.Draw(picture)
    c = SPARK_SIZE // 2
    for r in range(c, 0, -1):
        level = int(255 * (1.0 - r / c) ** 1.5)
        draw.ellipse((c - r, c - r, c + r - 1, c + r - 1), fill=(255, 255, 255, level))
    return picture


def sparks(version, colour):
    """A trail of sparks behind a flying item: emitted where the item is,
    drifting outwards a little while they shrink and fade."""
    fading = [colour + (a,) for a in (1.0, 0.9, 0.7, 0.5, 0.25, 0.0)]
    system = kxp.ParticleSystem(count=64, period=1.0, version=version, emission=[40.0] * kxp.KEYS,
                                life=[0.6] * kxp.KEYS, life_spread=[0.2] * kxp.KEYS,
                                direction_spread=[(1.0, 1.0, 0.0)] * kxp.KEYS, colour=fading,
                                size=[14.0, 12.0, 10.0, 8.0, 6.0, 4.0], speed=[0.3] * kxp.KEYS)
    if version == 204:
        system.speed_spread = [0.15] * kxp.KEYS
    return kxp.write(system)


def additive(texture):
    return srf.Material(layers=[srf.Layer(texture)], alpha_blend=True, src_blend=srf.BLEND_SRC_ALPHA,
                        dest_blend=srf.BLEND_ONE)


def ingame_ui_groups():
    """The bar's models and the item-fly sparks, as groups of the level's
    game-wide list (the HUD's generator writes the list)."""
    inventory = node("inventory", None,
                     *(node("model", {"name": name, "file_name": paths.relative(INGAME_UI_RESOURCES, path)})
                       for name, path in BAR_MODELS.items()),
                     node("particles", {"name": "item_fly",
                                        "file_name": paths.relative(INGAME_UI_RESOURCES, ITEM_FLY)}))
    ho = node("ho", None, node("particles", {"name": "particles_item_fly",
                                             "file_name": paths.relative(INGAME_UI_RESOURCES, HO_ITEM_FLY)}))
    return node("resources", None, node("gameplay", None, node("ui", None, inventory, ho)))


def map_resources():
    return [node("model", {"name": "scroll", "file_name": paths.relative(MAP_RESOURCES, SCROLL_MODEL)}),
            node("shader", {"name": "scroll", "texture_name": SCROLL_TEXTURE, "alpha_blend": "1"})]


def item_model_resource():
    """The inventory's list names the item model beside the items' pictures."""
    return node("models", None, node("model", {"name": "default_animation",
                                               "file_name": paths.relative(paths.INVENTORY_RESOURCES, ITEM_MODEL)}))


def material_beside(path):
    return path.rsplit(".", 1)[0] + ".srf"


def camera_pan_poses():
    """The bone's pose per frame: a point p of the room is seen at
    zoom * p + translation, the view growing from a part of the room to all
    of it (GUI units, y down, as the level's windows are placed)."""
    poses = []
    for i in range(CAMERA_PAN_FRAMES):
        # The last two frames are the whole room, so that however the end
        # is blended the camera comes to rest exactly there.
        u = ease(min(1.0, i / (CAMERA_PAN_FRAMES - 2)))
        zoom = CAMERA_PAN_ZOOM + (1.0 - CAMERA_PAN_ZOOM) * u
        corner = [(side - side / zoom) * start * (1.0 - u) for side, start in zip(SCREEN, CAMERA_PAN_START)]
        poses.append([kxm.Pose(translation=(-zoom * corner[0], -zoom * corner[1], 0.0), scale=(zoom, zoom, 1.0))])
    return poses


def camera_pan_model():
    """One bone and a quad it carries (the engine wants vertices; the
    camera's model is never drawn)."""
    quad = [kxm.SkinnedVertex(u, v, [kxm.Influence(0, 1.0, (u, v, 0.0))]) for u, v in ((0, 0), (0, 1), (1, 1), (1, 0))]
    bone = kxm.Bone(name="camera", box=(0.0, 0.0, 0.0) + SCREEN + (0.0,))
    # Marked visible, or the engine's update would leave its bone as loaded.
    return kxm.skinned([bone], camera_pan_poses(), quad, kxm.QUAD_INDICES, speed=10.0,
                       box=(0.0, 0.0, 0.0, 1.0, 1.0, 0.0), flags=kxm.TRIANGLE_LIST | kxm.VISIBLE)


# The morphing objects: a skinned model whose one bone stretches and
# squashes the object's layer about its centre, one breath a second: the
# parlour's candle flickers tall, the glasshouse's vase swells.
CANDLE_SWAY = paths.data_path(paths.place_folder("jx_parlour"), "candle_sway.kxm")
VASE_SWAY = paths.data_path(paths.place_folder("qk_glasshouse"), "vase_sway.kxm")
CANDLE_SWAY_FRAMES = 24
CANDLE_SWAY_DEPTH = 0.12
VASE_SWAY_DEPTH = 0.1


def sway_model(bone, across, along):
    """Each frame scales the layer by `across` and `along` times the breath."""
    poses = []
    for i in range(CANDLE_SWAY_FRAMES):
        swing = math.sin(2.0 * math.pi * i / CANDLE_SWAY_FRAMES)
        poses.append([kxm.Pose(scale=(1.0 + across * swing, 1.0 + along * swing, 1.0))])
    quad = [kxm.SkinnedVertex(u, v, [kxm.Influence(0, 1.0, (u, v, 0.0))]) for u, v in ((0, 0), (0, 1), (1, 1), (1, 0))]
    return kxm.skinned([kxm.Bone(name=bone)], poses, quad, kxm.QUAD_INDICES, speed=float(CANDLE_SWAY_FRAMES),
                       box=(0.0, 0.0, 0.0, 1.0, 1.0, 0.0))


def candle_sway_model():
    return sway_model("candle", -CANDLE_SWAY_DEPTH / 2.0, CANDLE_SWAY_DEPTH)


def vase_sway_model():
    return sway_model("vase", VASE_SWAY_DEPTH, -VASE_SWAY_DEPTH / 2.0)


PLACE_MODELS = {"jx_dome": {"camera_pan": CAMERA_PAN}, "jx_parlour": {"candle_sway": CANDLE_SWAY},
                "qk_glasshouse": {"vase_sway": VASE_SWAY}}


def place_models(place):
    """The models a place's resource list names, in its own group."""
    resources = paths.data_path(paths.place_folder(place), "resources.xml")
    return [node("model", {"name": name, "file_name": paths.relative(resources, path)})
            for name, path in sorted(PLACE_MODELS.get(place, {}).items())]


def build_models():
    files = {ITEM_MODEL: item_model(), SCROLL_MODEL: scroll_model(), CAMERA_PAN: camera_pan_model(),
             CANDLE_SWAY: candle_sway_model(), VASE_SWAY: vase_sway_model(),
             material_beside(SCROLL_MODEL): srf.write(srf.alpha_blended(srf.Layer(SCROLL_TEXTURE))),
             ITEM_FLY: sparks(203, (1.0, 0.85, 0.4)), HO_ITEM_FLY: sparks(204, (0.6, 0.85, 1.0))}
    for name, model in bar_models().items():
        files[BAR_MODELS[name]] = model
    for particles in (ITEM_FLY, HO_ITEM_FLY):
        files[material_beside(particles)] = srf.write(additive(SPARK_TEXTURE))
    entries = []
    for texture, picture in ((SCROLL_TEXTURE, draw_scroll()), (SPARK_TEXTURE, draw_spark())):
        files[texture + ".png"] = png_bytes(picture)
        entries.append(tsf.Entry(texture, ".png", picture.width, picture.height, 32, tsf.FORMAT_RGBA))
    return files, entries
