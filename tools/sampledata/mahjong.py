"""The mahjong boards: the hidden-object alternative's default layout and
the extras screen's two boards.

Each board is a stack of grids; a tile of an upper layer sits across four
tiles below it (never over exactly one), so the re-deal never meets a pair
stacked one on the other. Faces are given out as a play-through would
remove them: pairs of tiles free at that moment, so the board as shipped
can be cleared without a re-deal."""

import random
import struct

import numpy as np
from PIL import ImageDraw

import paths
from draw import canvas, emoji, paint, png_bytes
from formats import gtp, srf, tsf
from scenes import scripts
from scenes.writer import node, numbers, xml_bytes

LAYOUTS = paths.data_path("data", "mahjong", "layouts")
DEFAULT_LAYOUT = paths.data_path(LAYOUTS, "default.xml")
EXTRAS_LAYOUTS = [paths.data_path(LAYOUTS, "extras", "%d.xml" % n) for n in (1, 2)]
FACES = 20
SEED = 1235


def grid(layer, columns, rows):
    """Tiles (layer, px, py) two units apart from the first column and row."""
    return [(layer, px, py) for py in rows for px in columns]


# The hidden-object board's offset in half tiles: the extras' boards stand
# where the board window is, the search's in the middle of the place, on
# its frame.
DEFAULT_OFFSET = (8, 3)


def default_places():
    """80 tiles: 8 x 6 below, 6 x 4 across their joints, 4 x 2 on top."""
    places = (grid(0, range(0, 16, 2), range(0, 12, 2)) + grid(1, range(3, 15, 2), range(3, 11, 2)) +
              grid(2, range(6, 14, 2), (4, 8)))
    return [(layer, px + DEFAULT_OFFSET[0], py + DEFAULT_OFFSET[1]) for layer, px, py in places]


def extras_places(number):
    if number == 1:  # 24 tiles
        return grid(0, range(0, 12, 2), range(0, 6, 2)) + grid(1, range(3, 9, 2), (1, 3))
    return grid(0, range(0, 14, 2), range(0, 8, 2)) + grid(1, range(3, 11, 2), (3, 5))  # 36 tiles


def is_free(place, left):
    layer, px, py = place
    covered = any(l == layer + 1 and abs(x - px) <= 1 and abs(y - py) <= 1 for l, x, y in left)
    side = [any(l == layer and x == px + d and abs(y - py) <= 1 for l, x, y in left) for d in (-2, 2)]
    return not covered and not all(side)


def deal(places, faces):
    """Faces for the places so that removing free pairs clears the board."""
    rng = random.Random(SEED)
    while True:
        left = list(places)
        pool = list(faces)
        rng.shuffle(pool)
        given = {}
        while left:
            free = [p for p in left if is_free(p, left)]
            if len(free) < 2:
                break
            a, b = rng.sample(free, 2)
            face = pool.pop()
            given[a] = given[b] = face
            left.remove(a)
            left.remove(b)
        if not left:
            return given


def layout_bytes(places, pair_faces):
    given = deal(places, pair_faces)
    layers = sorted({layer for layer, _, _ in places})
    children = []
    for layer in layers:
        blocks = [p for p in places if p[0] == layer]
        children.append(node("layer_%d" % layer, {"blocks": str(len(blocks))},
                             *(node("block_%d" % k, {"position": "%d %d" % (px, py), "type": str(given[(g, px, py)])})
                               for k, (g, px, py) in enumerate(blocks))))
    return xml_bytes(node("layout", {"layers": str(len(layers))}, *children))


def build_layouts():
    files = {DEFAULT_LAYOUT: layout_bytes(default_places(), [f for f in range(FACES) for _ in range(2)])}
    for number, path in zip((1, 2), EXTRAS_LAYOUTS):
        places = extras_places(number)
        files[path] = layout_bytes(places, [i % FACES for i in range(len(places) // 2)])
    return files


MAHJONG = paths.data_path("data", "mahjong")
BACKGROUND_SCENE = paths.data_path(MAHJONG, "mahjong_background.xml")
RESOURCES = paths.data_path(MAHJONG, "resources.xml")
SCRIPT = paths.data_path(MAHJONG, "mahjong.lua")
TILES = paths.data_path(MAHJONG, "tiles")
TILE_SIZE = (64, 128)
# The tile's top face, where the click mask is set and the face is drawn.
FACE_BOX = (0, 0, 56, 68)
BANG_FRAMES = 12
BANG_SIZE = 256
RESOURCE_GROUP = "mahjong"
# Where the board stands in the 1024 x 768 screen.
BOARD_POSITION = (60, 120)
# The frame under the search's board (GUI space, left, bottom, right, top):
# round the tiles of the default layout, whose base sprites stand at
# (28 px - 8 layer + 5, 34 py + 9 layer) and draw the tile up to 76 above
# that, with the shadow 10 right and 3 down.
FRAME_MARGIN = 24


def board_frame_box():
    xs = [28 * px - 8 * g + 5 for g, px, _ in default_places()]
    ys = [34 * py + 9 * g for g, _, py in default_places()]
    return (BOARD_POSITION[0] + min(xs) - FRAME_MARGIN, BOARD_POSITION[1] + min(ys) - 3 - FRAME_MARGIN,
            BOARD_POSITION[0] + max(xs) + 66 + FRAME_MARGIN, BOARD_POSITION[1] + max(ys) + 76 + FRAME_MARGIN)

# What each face shows: the night sky, the house and its garden.
FACE_THINGS = ["\U0001F319", "\u2600", "\u2b50", "\U0001FA90", "\u2604", "\U0001F30D", "\U0001F52D", "\U0001F56F",
               "\U0001F5DD", "\U0001F4DC", "\U0001F338", "\U0001F340", "\U0001F41A", "\U0001F989", "\U0001F408",
               "\U0001F98B", "\U0001F339", "\U0001F344", "\U0001F390", "\U0001F9ED"]


# -- DXT blocks and the snappy DDS payload ------------------------------------

def rgb565(colour):
    r, g, b = (int(c) for c in colour)
    return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3


def expand565(value):
    r, g, b = value >> 11 & 31, value >> 5 & 63, value & 31
    return np.array([r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2], dtype=float)


def colour_block(pixels):
    """DXT colour block of 16 RGB pixels: the two extreme colours as ends,
    each pixel the nearest of the four."""
    luminance = pixels @ np.array([0.299, 0.587, 0.114])
    high, low = rgb565(pixels[luminance.argmax()]), rgb565(pixels[luminance.argmin()])
    if high == low:
        return struct.pack("<HHI", high, low, 0)
    if high < low:
        high, low = low, high
    a, b = expand565(high), expand565(low)
    palette = np.array([a, b, (2 * a + b) / 3, (a + 2 * b) / 3])
    nearest = ((pixels[:, None, :] - palette[None, :, :]) ** 2).sum(axis=2).argmin(axis=1)
    return struct.pack("<HHI", high, low, sum(int(i) << (2 * n) for n, i in enumerate(nearest)))


def alpha_block(alpha):
    """DXT5 alpha block: ends at the extremes, eight steps between."""
    a0, a1 = int(alpha.max()), int(alpha.min())
    if a0 == a1:
        return struct.pack("<BB", a0, a1) + bytes(6)
    palette = np.array([a0, a1] + [((7 - i) * a0 + i * a1) / 7 for i in range(1, 7)])
    nearest = np.abs(alpha[:, None] - palette[None, :]).argmin(axis=1)
    bits = sum(int(i) << (3 * n) for n, i in enumerate(nearest))
    return struct.pack("<BB", a0, a1) + bits.to_bytes(6, "little")


def dxt_blocks(picture, with_alpha):
    pixels = np.asarray(picture.convert("RGBA"), dtype=float)
    height, width = pixels.shape[:2]
    out = bytearray()
    for y in range(0, height, 4):
        for x in range(0, width, 4):
            block = pixels[y:y + 4, x:x + 4].reshape(16, 4)
            if with_alpha:
                out += alpha_block(block[:, 3])
            out += colour_block(block[:, :3])
    return bytes(out)


def snappy_literals(data):
    """A snappy stream of literal elements only: the length as a varint,
    then chunks of at most 65536 bytes, each with its two-byte length tag."""
    out = bytearray()
    length = len(data)
    while True:
        byte = length & 0x7F
        length >>= 7
        out.append(byte | (0x80 if length else 0))
        if not length:
            break
    for start in range(0, len(data), 65536):
        chunk = data[start:start + 65536]
        out.append(61 << 2)
        out += struct.pack("<H", len(chunk) - 1)
        out += chunk
    return bytes(out)


def dds_bytes(picture, with_alpha):
    """"DDS ", the 124-byte header of one DXT1 or DXT5 level, the snappy payload."""
    width, height = picture.size
    blocks = dxt_blocks(picture, with_alpha)
    flags = 0x1 | 0x2 | 0x4 | 0x1000 | 0x80000
    header = struct.pack("<4sIIIIIII44s", b"DDS ", 124, flags, height, width, len(blocks), 0, 1, bytes(44))
    header += struct.pack("<II4sIIIII", 32, 0x4, b"DXT5" if with_alpha else b"DXT1", 0, 0, 0, 0, 0)
    header += struct.pack("<IIIII", 0x1000, 0, 0, 0, 0)
    return header + snappy_literals(blocks)


# -- Pictures -------------------------------------------------------------------

def tile_part(colour, box=FACE_BOX, width=0):
    picture = canvas(*TILE_SIZE)
    ImageDraw.Draw(picture).rectangle((box[0], box[1], box[2] - 1, box[3] - 1), fill=colour + (255,),
                                      outline=(40, 30, 20, 255), width=width)
    return picture


def face_picture(face):
    """An ivory face with its thing on it, on the tile's top face only: the
    rest of the picture is clear, so that a tile does not cover the ones
    behind it."""
    picture = tile_part((236, 226, 200))
    thing = emoji.thing(FACE_THINGS[face], (44, 44))
    picture.alpha_composite(thing, (6, 12))
    return picture


def lock_picture():
    picture = canvas(32, 32)
    draw = ImageDraw.Draw(picture)
    draw.rectangle((6, 14, 25, 29), fill=(90, 90, 100, 255))
    draw.arc((9, 3, 22, 20), 180, 360, fill=(90, 90, 100, 255), width=3)
    return picture


# (name, picture, DXT5 for pictures with alpha)
def tile_pictures():
    parts = [("base", tile_part((214, 196, 160), (0, 0, 60, 78), 2), True),
             ("locked", tile_part((0, 0, 0), (0, 0, 60, 78)), True),
             ("selection", tile_part((250, 230, 80), (0, 0, 64, 82), 0), True),
             ("shadow", tile_part((0, 0, 0), (0, 4, 60, 82)), True),
             ("lock", lock_picture(), True)]
    parts[1][1].putalpha(parts[1][1].getchannel("A").point(lambda a: a // 2))
    parts[3][1].putalpha(parts[3][1].getchannel("A").point(lambda a: a // 3))
    return parts + [("block%d" % face, face_picture(face), True) for face in range(FACES)]


def bang_atlas():
    """Twelve frames of a burst of sparks, four to a row of a 4 x 4 net."""
    atlas = canvas(256, 256)
    draw = ImageDraw.Draw(atlas)
    for frame in range(BANG_FRAMES):
        cx, cy, r = frame % 4 * 64 + 32, frame // 4 * 64 + 32, 4 + frame * 2
        shade = 255 - frame * 18
        draw.ellipse((cx - r, cy - r, cx + r, cy + r), outline=(255, shade, 60, 255), width=3)
    return atlas


def button_picture(icon):
    """A brass-edged button with the picture of what it does."""
    picture = canvas(128, 64, (60, 40, 80, 255))
    ImageDraw.Draw(picture).rectangle((0, 0, 127, 63), outline=(196, 160, 84, 255), width=3)
    picture.alpha_composite(emoji.thing(icon, (48, 48)), (40, 8))
    return picture


def tarquell_picture():
    picture = canvas(128, 128)
    draw = ImageDraw.Draw(picture)
    draw.polygon([(10, 120), (48, 20), (86, 120)], fill=(200, 110, 40, 255))
    draw.polygon([(30, 40), (40, 5), (50, 35)], fill=(200, 110, 40, 255))
    draw.polygon([(50, 35), (60, 5), (68, 40)], fill=(200, 110, 40, 255))
    return picture


FRAME_PICTURE_SIZE = (1024, 1024)


def board_frame_picture():
    """The frame drawn at its box in a picture the size of the background."""
    x0, y0, x1, y1 = board_frame_box()
    picture = canvas(*FRAME_PICTURE_SIZE)
    # Picture rows run downwards from the layer's top edge.
    picture.paste(paint.panel((x1 - x0, y1 - y0), 58), (x0, FRAME_PICTURE_SIZE[1] - y1))
    return picture


def flat_pictures():
    """Pictures of the background scene, as PNG: (name, picture)."""
    return [("shuffle_button", button_picture("\U0001F500")), ("close_button", button_picture("\u2716")),
            ("tarquell", tarquell_picture()), ("bang", bang_atlas()), ("board_frame", board_frame_picture())]


def texture(name):
    return paths.data_path(TILES, name)


# -- The click-mask pack ------------------------------------------------------------

PACK = paths.data_path(MAHJONG, "layers.gtp")
PACK_MATERIAL = paths.data_path(MAHJONG, "layers.srf")


def click_mask_picture():
    """Faintly lit top face: drawn over the tile, it is what the cursor hits."""
    picture = canvas(*TILE_SIZE)
    ImageDraw.Draw(picture).rectangle((0, 0, FACE_BOX[2] - 1, FACE_BOX[3] - 1), fill=(255, 255, 255, 1))
    return picture


def mask_bits(width, height, box):
    """Bit y * width + x in byte i / 8, least significant first."""
    bits = bytearray((width * height + 7) // 8)
    for y in range(box[1], box[3]):
        for x in range(box[0], box[2]):
            bit = y * width + x
            bits[bit // 8] |= 1 << (bit % 8)
    return bytes(bits)


def pack_bytes():
    """One layer "click_mask" of one frame covering the whole picture, with
    its 1-bit mask of the top face."""
    width, height = TILE_SIZE
    frame = gtp.Frame(0.0, 0.0, 1.0, 1.0, mask_size=(width, height), mask=mask_bits(width, height, FACE_BOX))
    return gtp.write(gtp.Pack([gtp.Layer("click_mask", [frame])]))


# -- Scene, resources and script -------------------------------------------------

def background_scene():
    def picture(name, position, size, **more):
        attributes = {"shader": RESOURCE_GROUP + "/" + name, "position": numbers(*position), "size": numbers(*size)}
        attributes.update(more)
        return attributes
    layers = node("layers", None,
                  node("background", {"position": "0 0"},
                       # The search's board stands on a frame of its own; the
                       # extras window is the frame of its boards.
                       node("board_frame", picture("board_frame", (0, 0), FRAME_PICTURE_SIZE, maps="extras_map")),
                       node("right_button", {"position": "880 60"},
                            node("shuffle_button", picture("shuffle_button", (0, 0), (128, 64), type="button",
                                                           cursor="hand", maps="extras_map"))),
                       node("close_button", picture("close_button", (880, 0), (128, 64), type="button",
                                                    cursor="hand", maps="extras_map"))),
                  node("mahjong_base", {"position": numbers(*BOARD_POSITION)}),
                  node("tarquell", picture("tarquell", (16, 16), (128, 128), cursor="hand", maps="tarquell_map")))
    animations = node("animations", None,
                      node("tarquell_nod", None, node("fade", {"time": "0.5", "alpha": "1 0.6"})),
                      node("tarquell_hide", None, node("fade", {"time": "0", "alpha": "0 0"})))
    maps = node("maps", None,
                node("tarquell_map", None,
                     node("magic", {"event": "magic", "animation": "tarquell_nod"}),
                     node("extras", {"event": "is_in_extras", "animation": "tarquell_hide"})),
                # The extras window has buttons of its own for these.
                node("extras_map", None, node("extras", {"event": "is_in_extras", "animation": "tarquell_hide"})))
    scripts_node = node("scripts", None, node("mahjong", {"file_name": paths.relative(BACKGROUND_SCENE, SCRIPT)}))
    return xml_bytes(node("mahjong_background", None, layers, animations, maps, scripts_node))


def resources():
    group = node(RESOURCE_GROUP)
    for name, _, _ in tile_pictures():
        group.append(node("shader", {"name": name, "texture_name": texture(name), "alpha_blend": "1"}))
    for name, _ in flat_pictures():
        attributes = {"name": name, "texture_name": texture(name), "alpha_blend": "1"}
        if name == "bang":
            attributes.update(frame_count=str(BANG_FRAMES), net_size=numbers(4, 4))
        group.append(node("shader", attributes))
    group.append(node("texture_pack", {"name": "layers", "file_name": "layers.gtp"}))
    return xml_bytes(node("resources", None, group))


def build_mahjong():
    files = build_layouts()
    files[BACKGROUND_SCENE] = background_scene()
    files[RESOURCES] = resources()
    text = scripts.source("mahjong.lua")
    files[SCRIPT] = text
    entries = []
    for name, picture, with_alpha in tile_pictures():
        files[texture(name) + ".dds"] = dds_bytes(picture, with_alpha)
        entries.append(tsf.Entry(texture(name), ".dds", picture.width, picture.height, 32, tsf.FORMAT_RGBA))
    for name, picture in flat_pictures():
        files[texture(name) + ".png"] = png_bytes(picture)
        entries.append(tsf.Entry(texture(name), ".png", picture.width, picture.height, 32, tsf.FORMAT_RGBA))
    files[PACK] = pack_bytes()
    files[PACK_MATERIAL] = srf.write(srf.alpha_blended(srf.Layer(path=texture("click_mask"))))
    mask = click_mask_picture()
    files[texture("click_mask") + ".png"] = png_bytes(mask)
    entries.append(tsf.Entry(texture("click_mask"), ".png", mask.width, mask.height, 32, tsf.FORMAT_RGBA))
    return files, entries
