"""The tool cabinet's lock in the loft: five numbered chips in seven
sockets joined by grooves, played in the puzzle's own scene at its fixed
path under the close-up's layer "weapon_cabinet_minigame". Sockets 1 to 5
stand on a ring, 6 and 7 inside it; the chips start as the game lays them
(1, 5, 2, 3, 4 in sockets 1 to 5) and go home by number. A plate under
the sockets shows the grooves the game lets a chip slide along, and each of
sockets 1 to 5 has its number on a tag at its outer rim, above the chip
that covers it. The chips are all
shown from the start: the sample's lock parts open the close-up's quest,
not the chips."""

import math

import paths
import shared_tables
from draw import canvas, label
from PIL import ImageDraw
from scenes.writer import node, numbers, xml_bytes

TYPE = "weapon_cabinet_minigame"
FOLDER = "weapon_cabinet"
GROUP = "weapon_cabinet"
HOST = "weapon_cabinet_minigame"
SCENE = paths.data_path("data", "scenes", "cargo_hold_sub_weapon_cabinet", "weapon_cabinet_minigame.xml")

HOST_AT = (256, 128)
HOST_SIZE = (512, 512)
PIECE = (112, 112)
PICTURE = (128, 128)
# Where the game puts a chip's click zone: this far from the chip's corner.
ZONE_OFFSET = (83, 78)
ZONE = (28, 28)
# The socket (from 0) each chip starts in.
START_SLOTS = shared_tables.read_table(shared_tables.CABINET_START_FILE)
# The grooves: pairs of neighbouring sockets, the lower first.
GROOVES = tuple((a, b) for a, joined in enumerate(shared_tables.read_table(shared_tables.CABINET_GROOVES_FILE), 1)
                for b in joined if a < b)
# The plate stands clear of its frame's rim below and of the title above.
RING_CENTRE = (256, 252)
RING_RADIUS = 176
PLATE_RADIUS = RING_RADIUS + 58
TAG = (26, 26)
# A socket's tag stands this far out from its centre, over the rim of the
# chip lying in it.
TAG_OUT = 42
# The inner two sockets' centres from the ring's.
INNER = {6: (-56, -32), 7: (58, 44)}


def ring_angle(n):
    return math.radians(90 - 72 * (n - 1))


def slot_at(n):
    """The lower-left corner of socket n (1..7) in the host."""
    # The inner two stand off the line between them so that no groove runs
    # under a socket it does not join: only 5-7 crosses 1-6.
    if n in INNER:
        cx, cy = RING_CENTRE[0] + INNER[n][0], RING_CENTRE[1] + INNER[n][1]
    else:
        a = ring_angle(n)
        cx, cy = RING_CENTRE[0] + RING_RADIUS * math.cos(a), RING_CENTRE[1] + RING_RADIUS * math.sin(a)
    return (int(round(cx - PIECE[0] / 2)), int(round(cy - PIECE[1] / 2)))


def slot_centre(n):
    x, y = slot_at(n)
    return (x + PIECE[0] / 2, y + PIECE[1] / 2)


def tag_at(n):
    """The lower-left corner of socket n's number tag (1..5)."""
    x, y = slot_centre(n)
    a = ring_angle(n)
    return (int(round(x + TAG_OUT * math.cos(a) - TAG[0] / 2)), int(round(y + TAG_OUT * math.sin(a) - TAG[1] / 2)))


def draw_plate():
    """The lock's plate (y up in the host, so drawn flipped): the grooves
    between neighbouring sockets, cut dark into brass."""
    picture = canvas(*HOST_SIZE)
    draw = ImageDraw.Draw(picture)

    def on_picture(point):
        return (point[0], HOST_SIZE[1] - 1 - point[1])

    cx, cy = on_picture(RING_CENTRE)
    r = PLATE_RADIUS
    draw.ellipse((cx - r, cy - r, cx + r, cy + r), fill=(120, 96, 58, 255), outline=(66, 50, 28, 255), width=4)
    for width, colour in ((30, (70, 54, 32, 255)), (22, (30, 24, 18, 255))):
        for a, b in GROOVES:
            draw.line((on_picture(slot_centre(a)), on_picture(slot_centre(b))), fill=colour, width=width)
    return picture


def draw_tag(n):
    picture = canvas(32, 32)
    ImageDraw.Draw(picture).ellipse((1, 1, 30, 30), fill=(236, 222, 180, 255), outline=(60, 44, 20, 255), width=2)
    label(picture, str(n), (16, 16), 20, (50, 34, 12, 255))
    return picture


def draw_disc(fill, outline, width=3):
    picture = canvas(*PICTURE)
    ImageDraw.Draw(picture).ellipse((6, 6, PICTURE[0] - 7, PICTURE[1] - 7), fill=fill, outline=outline, width=width)
    return picture


def grip_centre():
    """The middle of a chip's click zone in its picture (rows downwards)."""
    sx, sy = PICTURE[0] / PIECE[0], PICTURE[1] / PIECE[1]
    return ((ZONE_OFFSET[0] + ZONE[0] / 2) * sx, PICTURE[1] - (ZONE_OFFSET[1] + ZONE[1] / 2) * sy)


def draw_chip(n):
    """A numbered chip with a brass grip on its rim where the game takes the
    click that picks it up."""
    picture = draw_disc((176, 140, 80, 255), (70, 50, 20, 255))
    label(picture, str(n), (PICTURE[0] // 2, PICTURE[1] // 2), 40, (40, 28, 10, 255))
    (x, y), r = grip_centre(), ZONE[0] / 2 * PICTURE[0] / PIECE[0] + 1
    draw = ImageDraw.Draw(picture)
    draw.ellipse((x - r, y - r, x + r, y + r), fill=(226, 190, 100, 255), outline=(70, 50, 20, 255), width=3)
    draw.ellipse((x - r / 3, y - r / 3, x + r / 3, y + r / 3), fill=(120, 90, 40, 255))
    return picture


def pictures():
    """Shader name in the puzzle's group -> picture."""
    out = {"plate": draw_plate(), "slot": draw_disc((40, 40, 46, 255), (90, 90, 100, 255)),
           "slot_glow": draw_disc(None, (140, 220, 255, 255), 6),
           "chip_glow": draw_disc(None, (255, 240, 160, 255), 8),
           "chip_light": draw_disc((255, 255, 200, 90), None)}
    for n in range(1, 6):
        out["chip_%d" % n] = draw_chip(n)
        out["tag_%d" % n] = draw_tag(n)
    return out


def _layer(name, shader, at, size=PIECE, **attributes):
    fields = {"position": numbers(*at), "size": numbers(*size)}
    if shader:
        fields["shader"] = GROUP + "/" + shader
    fields.update(attributes)
    return node(name, fields)


def scene():
    layers = [_layer("plate", "plate", (0, 0), HOST_SIZE)]
    for n in range(1, 8):
        at = slot_at(n)
        layers.append(_layer("slot_parent_%d" % n, "slot", at))
        layers.append(_layer("slot_glow_%d" % n, "slot_glow", at, alpha="0"))
        # The click zone on top, so it takes the hover.
        layers.append(_layer("slot_selection_%d" % n, None, at))
    for n in range(1, 6):
        at = slot_at(START_SLOTS[n - 1] + 1)
        # The first two chips stay hidden until the lock parts are fitted.
        chip = node("chip_%d" % n, {"position": "0 0", "size": "1 1", **({"alpha": "0"} if n <= 2 else {})})
        chip.append(_layer("glow_image", "chip_glow", at, alpha="0"))
        chip.append(_layer("chip_image", "chip_%d" % n, at))
        chip.append(_layer("light_image", "chip_light", at, alpha="0"))
        chip.append(_layer("selection", None, (at[0] + ZONE_OFFSET[0], at[1] + ZONE_OFFSET[1]), ZONE))
        layers.append(chip)
    for n in range(1, 6):
        layers.append(_layer("socket_tag_%d" % n, "tag_%d" % n, tag_at(n), TAG))
    return xml_bytes(node("weapon_cabinet_minigame", None, node("layers", None, *layers), node("maps")))


def layers(host_at):
    """The host layer the game loads its scene under: a bare window."""
    return [(HOST, HOST_AT, HOST_SIZE, None, {})]


def files():
    """(data files by path, pictures by texture path)."""
    folder = paths.data_path(paths.MINI_GAMES, FOLDER)
    group = node(GROUP)
    pictures = {}
    for name, picture in sorted(pictures_items()):
        texture = paths.data_path(folder, "pictures", name)
        pictures[texture] = picture
        group.append(node("shader", {"name": name, "texture_name": texture, "alpha_blend": "1"}))
    return ({paths.data_path(folder, "resources.xml"): xml_bytes(node("resources", None, group)),
             SCENE: scene()}, pictures)


def pictures_items():
    return pictures().items()
