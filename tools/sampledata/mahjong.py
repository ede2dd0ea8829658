"""The mahjong screen the boards (mahjong_boards.py) are played on: the
tiles' pictures, the click-mask pack, the board's frame and rules sheets,
and the background scene with its resources and script."""

from PIL import Image, ImageDraw

import hud_pictures
import paths
import rules
from draw import canvas, emoji, paint, png_bytes
from formats import dds, gtp, srf, tsf
from mahjong_boards import FACES, build_layouts, default_places, extras_places
from scenes import scripts
from scenes.writer import node, numbers, xml_bytes

MAHJONG = paths.data_path("data", "mahjong")
BACKGROUND_SCENE = paths.data_path(MAHJONG, "mahjong_background.xml")
RESOURCES = paths.data_path(MAHJONG, "resources.xml")
SCRIPT = paths.data_path(MAHJONG, "mahjong.lua")
TILES = paths.data_path(MAHJONG, "tiles")
TILE_SIZE = (64, 128)
# A tile as the player sees it, in the base sprite's units (x right, y up
# from its corner): the face sprite stands 8 above the base, so the top face
# covers y 8..62 and the base shows as the tile's edge below and right of it.
# Tiles stand 56 apart across and 68 up, so neighbours keep 6 of dark between
# them; a tile of the layer above stands 8 left and 9 up of the one it lies
# on, so its face keeps clear of the faces of the row above it too, and the
# lower tile shows its edge right of and below the upper one.
FACE_TOP = (0, 8, 44, 62)
TILE_BOX = (0, 0, 50, 62)
# Where the click mask is set: the whole tile.
FACE_BOX = TILE_BOX
BANG_FRAMES = 12
BANG_SIZE = 256
RESOURCE_GROUP = "mahjong"
# The waiting row's tiles in the board's units: from the first slot of three
# pairs to the last slot of two.
ROW_X = (192, 262 + 70 * 3 + 52)
ROW_Y = -100
# The frame under the search's board (GUI space, left, bottom, right, top):
# round the tiles of the default layout, whose base sprites stand at
# (28 px - 8 layer + 5, 34 py + 9 layer) and draw the tile (TILE_BOX) up to
# 64 above that, with the shadow 10 right and 3 down in the margin, and
# round the waiting row.
FRAME_MARGIN = 20


def board_reach():
    """Left and right of the board's tiles (their faces and edges) and of
    its waiting row, in the board's units."""
    xs = [28 * px - 8 * g + 5 for g, px, _ in default_places()]
    return min(min(xs), ROW_X[0]), max(max(xs) + TILE_BOX[2], ROW_X[1])


# Where the board stands in the 1024 x 768 screen: its tiles and waiting
# row in the middle from side to side, high enough that the waiting row,
# 100 below it, and its frame stay above the search's object list.
BOARD_POSITION = (512 - sum(board_reach()) // 2, 230)


def board_frame_box():
    left, right = board_reach()
    ys = [34 * py + 9 * g for g, _, py in default_places()] + [ROW_Y]
    return (BOARD_POSITION[0] + left - FRAME_MARGIN, BOARD_POSITION[1] + min(ys) - 3 - FRAME_MARGIN,
            BOARD_POSITION[0] + right + FRAME_MARGIN, BOARD_POSITION[1] + max(ys) + 64 + FRAME_MARGIN)

# The extras' boards in the board's units (left, bottom, right, top): the
# tiles' faces and edges, and their shadows, 10 right of and 3 below a tile.
SHADOW_REACH = (10 + 44, -3)


def extras_reach():
    places = extras_places(1) + extras_places(2)
    xs = [28 * px - 8 * g + 5 for g, px, _ in places]
    ys = [34 * py + 9 * g for g, _, py in places]
    return min(xs), min(ys) + SHADOW_REACH[1], max(xs) + SHADOW_REACH[0], max(ys) + TILE_BOX[3]


# The board's rules, on a sheet of the rules' parchment: above the search's
# frame, clear of the object list the board's pairs fly to, and above the
# extras' boards, which stand under it in the extras window.
RULES_TEXTS = {kind: "mahjong/rules/" + kind for kind in rules.MAHJONG_RULES}
TEXTS = {RULES_TEXTS[kind]: "Mahjong. " + text for kind, text in rules.MAHJONG_RULES.items()}
RULES_SIZES = {"search": (704, 112), "extras": (424, 112)}
# The text's margin on its sheet, and the sheet's gap above what it is for.
RULES_MARGIN = (16, 8)
RULES_GAP = 12


def search_rules_box():
    """The search's rules sheet in the scene (left, bottom, width, height):
    over the middle of the frame, just above it."""
    x0, _, x1, y1 = board_frame_box()
    width, height = RULES_SIZES["search"]
    return ((x0 + x1 - width) // 2, y1 + RULES_GAP, width, height)


def extras_rules_box():
    """The extras' rules sheet in the board's units (left, bottom, width,
    height): over the middle of the boards, just above the taller."""
    left, _, right, top = extras_reach()
    width, height = RULES_SIZES["extras"]
    return ((left + right - width) // 2, top + RULES_GAP, width, height)


def on_board(box):
    """A box in the board's units as the scene places it."""
    x, y, width, height = box
    return x + BOARD_POSITION[0], y + BOARD_POSITION[1], width, height


def extras_stack_box():
    """What the extras window centres, in the board's units (left, bottom,
    right, top): the boards and their rules sheet above them."""
    left, bottom, right, _ = extras_reach()
    x, y, width, height = extras_rules_box()
    return min(left, x), bottom, max(right, x + width), y + height


def texture_size(size):
    return tuple(1 << (n - 1).bit_length() for n in size)


def rules_picture(kind):
    """The sheet drawn at the size it is shown and stretched to a picture of
    powers of two, which the layer shrinks back: its rim and corners show
    as drawn, and its layer ends where the sheet does (a larger layer would
    reach over the extras' other controls)."""
    size = RULES_SIZES[kind]
    return hud_pictures.rules_sheet(size).resize(texture_size(size), Image.LANCZOS)


def rules_layer(kind, box, **more):
    """A rules sheet at `box` of the scene, its text inside the margin."""
    x, y, width, height = box
    margin_x, margin_y = RULES_MARGIN
    attributes = {"shader": RESOURCE_GROUP + "/rules_" + kind, "position": numbers(x, y),
                  "size": numbers(width, height)}
    attributes.update(more)
    text = {"type": "text_label", "font": hud_pictures.RULES_FONT, "text_color": hud_pictures.RULES_INK, "alignment_h": "left",
            "alignment_v": "top", "multilined": "1", "inscribable_in_bounds": "1",
            "position": numbers(margin_x, margin_y),
            "size": numbers(width - 2 * margin_x, height - 2 * margin_y), "text": RULES_TEXTS[kind]}
    return node("rules_" + kind, attributes, node("text", text))


# What each face shows: the night sky, the house and its garden.
FACE_THINGS = ["\U0001F319", "\u2600", "\u2b50", "\U0001FA90", "\u2604", "\U0001F30D", "\U0001F52D", "\U0001F56F",
               "\U0001F5DD", "\U0001F4DC", "\U0001F338", "\U0001F340", "\U0001F41A", "\U0001F989", "\U0001F408",
               "\U0001F98B", "\U0001F339", "\U0001F344", "\U0001F390", "\U0001F9ED"]


# -- Pictures -------------------------------------------------------------------

def rows(box, height=TILE_SIZE[1], shift=0):
    """A box in a sprite's units (y up from its lower corner, `shift` lower
    for a sprite that stands that much higher) as the picture's rows run."""
    x0, y0, x1, y1 = box
    return (x0, height - (y1 - shift), x1 - 1, height - (y0 - shift) - 1)


IVORY, EDGE, SIDE, INK = (240, 232, 208), (184, 144, 92), (140, 100, 56), (60, 44, 28)


def base_picture():
    """The tile: its wooden edge below and right, the side in shade, and its
    ivory top face. The face sprite draws only the thing over it, so the
    locked veil, which lies between the two, dims the ivory while the thing
    stays clear."""
    picture = canvas(*TILE_SIZE)
    draw = ImageDraw.Draw(picture)
    x0, y0, x1, y1 = TILE_BOX
    draw.rounded_rectangle(rows(TILE_BOX), 6, fill=EDGE + (255,), outline=INK + (255,), width=1)
    draw.rounded_rectangle(rows((FACE_TOP[2] - 4, y0 + 1, x1 - 1, y1 - 4)), 4, fill=SIDE + (255,))
    draw.rounded_rectangle(rows(FACE_TOP), 6, fill=IVORY + (255,), outline=INK + (255,), width=2)
    return picture


def locked_picture():
    """A dark veil over the top face of a tile that cannot be taken."""
    picture = canvas(*TILE_SIZE)
    ImageDraw.Draw(picture).rounded_rectangle(rows(FACE_TOP), 6, fill=(20, 24, 40, 190))
    return picture


def selection_picture():
    """A gold ring round the top face; the sprite stands 4 left and 2 up."""
    picture = canvas(*TILE_SIZE)
    x0, y0, x1, y1 = FACE_TOP
    ImageDraw.Draw(picture).rounded_rectangle(rows((x0 + 1, y0 - 5, x1 + 7, y1 + 1)), 7,
                                              outline=(255, 214, 60, 255), width=4)
    return picture


def shadow_picture():
    """The tile's shadow; the sprite stands 10 right and 3 down."""
    picture = canvas(*TILE_SIZE)
    ImageDraw.Draw(picture).rounded_rectangle(rows((-6, 0, 44, 58)), 6, fill=(0, 0, 0, 90))
    return picture


# The thing on a face, in the face sprite's units: clear of the face's rim
# and below the strip where a blocked tile's padlock stands.
THING_BOX = (5, 4, 39, 38)


def face_picture(face):
    """The face's thing alone: the ivory under it is the base's."""
    picture = canvas(*TILE_SIZE)
    x0, y0, x1, y1 = THING_BOX
    thing = emoji.thing(FACE_THINGS[face], (x1 - x0, y1 - y0))
    left, top, _, _ = rows(THING_BOX)
    picture.alpha_composite(thing, (left, top))
    return picture


# The lock sprite stands at (24, 42) of the base: its padlock sits in the
# top face's upper right corner, above the thing, not on it.
LOCK_AT = (24, 42)
PADLOCK = (33 - LOCK_AT[0], 47 - LOCK_AT[1], 41 - LOCK_AT[0], 56 - LOCK_AT[1])


def lock_picture():
    picture = canvas(32, 32)
    draw = ImageDraw.Draw(picture)
    x0, y0, x1, y1 = rows(PADLOCK, 32)
    draw.arc((x0 + 1, y0 - 4, x1 - 1, y0 + 4), 180, 360, fill=(200, 200, 210, 255), width=2)
    draw.rectangle((x0, y0 + 1, x1, y1), fill=(214, 170, 70, 255), outline=INK + (255,))
    return picture


# (name, picture, DXT5 for pictures with alpha)
def tile_pictures():
    parts = [("base", base_picture(), True), ("locked", locked_picture(), True),
             ("selection", selection_picture(), True), ("shadow", shadow_picture(), True),
             ("lock", lock_picture(), True)]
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
    """The old fox who closes the board when clicked, low in his picture so
    that he stays under the HUD's left panel."""
    picture = canvas(128, 128)
    picture.alpha_composite(emoji.thing("\U0001F98A", (100, 100)), (14, 28))
    return picture


FRAME_PICTURE_SIZE = (1024, 1024)
# Steps the board's layers stand above the layer window: more than any
# place's scene has layers.
BOARD_DEPTH = 1000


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
            ("tarquell", tarquell_picture()), ("bang", bang_atlas()), ("board_frame", board_frame_picture())] + [
        ("rules_" + kind, rules_picture(kind)) for kind in RULES_SIZES]


def texture(name):
    return paths.data_path(TILES, name)


# -- The click-mask pack ------------------------------------------------------------

PACK = paths.data_path(MAHJONG, "layers.gtp")
PACK_MATERIAL = paths.data_path(MAHJONG, "layers.srf")


def click_mask_picture():
    """Faintly lit top face: drawn over the tile, it is what the cursor hits."""
    picture = canvas(*TILE_SIZE)
    ImageDraw.Draw(picture).rectangle(rows(FACE_BOX), fill=(255, 255, 255, 1))
    return picture


def mask_bits(width, height, box):
    """Bit y * width + x in byte i / 8, least significant first; y counts up
    from the sprite's lower edge."""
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
                  # The board and its frame stand over every layer of the
                  # place's scene, so nothing of the search shows on them.
                  node("background", {"position": "0 0", "extra_height": str(BOARD_DEPTH)},
                       # The search's board stands on a frame of its own; the
                       # extras window is the frame of its boards.
                       node("board_frame", picture("board_frame", (0, 0), FRAME_PICTURE_SIZE, maps="extras_map")),
                       node("right_button", {"position": "880 60"},
                            node("shuffle_button", picture("shuffle_button", (0, 0), (128, 64), type="button",
                                                           cursor="hand", maps="extras_map"))),
                       node("close_button", picture("close_button", (880, 0), (128, 64), type="button",
                                                    cursor="hand", maps="extras_map")),
                       # Each screen's rules: the search's hidden in the
                       # extras, the extras' shown only there.
                       rules_layer("search", search_rules_box(), maps="extras_map"),
                       rules_layer("extras", on_board(extras_rules_box()), alpha="0", maps="rules_extras_map")),
                  node("mahjong_base", {"position": numbers(*BOARD_POSITION)}),
                  node("tarquell", picture("tarquell", (16, 16), (128, 128), cursor="hand", maps="tarquell_map")))
    animations = node("animations", None,
                      node("tarquell_nod", None, node("fade", {"time": "0.5", "alpha": "1 0.6"})),
                      node("tarquell_hide", None, node("fade", {"time": "0", "alpha": "0 0"})),
                      node("rules_show", None, node("fade", {"time": "0", "alpha": "1 1"})))
    maps = node("maps", None,
                node("tarquell_map", None,
                     node("magic", {"event": "magic", "animation": "tarquell_nod"}),
                     node("extras", {"event": "is_in_extras", "animation": "tarquell_hide"})),
                # The extras window has buttons of its own for these.
                node("extras_map", None, node("extras", {"event": "is_in_extras", "animation": "tarquell_hide"})),
                node("rules_extras_map", None, node("extras", {"event": "is_in_extras", "animation": "rules_show"})))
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
        files[texture(name) + ".dds"] = dds.write(picture, with_alpha)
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
