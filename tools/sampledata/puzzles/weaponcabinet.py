"""The tool cabinet's lock in the loft: five numbered chips in seven
sockets joined by grooves, played in the puzzle's own scene at its fixed
path under the close-up's layer "weapon_cabinet_minigame". Sockets 1 to 5
stand on a ring, 6 and 7 inside it; the chips start as the game lays them
(1, 5, 2, 3, 4 in sockets 1 to 5) and go home by number. The chips are all
shown from the start: the sample's lock parts open the close-up's quest,
not the chips."""

import math

import paths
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
START_SLOTS = [0, 2, 3, 4, 1]


def slot_at(n):
    """The lower-left corner of socket n (1..7) in the host."""
    if n == 6:
        return (132, 196)
    if n == 7:
        return (268, 196)
    a = math.radians(90 - 72 * (n - 1))
    cx, cy = 256 + 190 * math.cos(a), 252 + 190 * math.sin(a)
    return (int(round(cx - PIECE[0] / 2)), int(round(cy - PIECE[1] / 2)))


def draw_disc(fill, outline, width=3):
    picture = canvas(*PICTURE)
    ImageDraw.Draw(picture).ellipse((6, 6, PICTURE[0] - 7, PICTURE[1] - 7), fill=fill, outline=outline, width=width)
    return picture


def draw_chip(n):
    picture = draw_disc((176, 140, 80, 255), (70, 50, 20, 255))
    label(picture, str(n), (PICTURE[0] // 2, PICTURE[1] // 2), 40, (40, 28, 10, 255))
    return picture


def pictures():
    """Shader name in the puzzle's group -> picture."""
    out = {"slot": draw_disc((40, 40, 46, 255), (90, 90, 100, 255)),
           "slot_glow": draw_disc(None, (140, 220, 255, 255), 6),
           "chip_glow": draw_disc(None, (255, 240, 160, 255), 8),
           "chip_light": draw_disc((255, 255, 200, 90), None)}
    for n in range(1, 6):
        out["chip_%d" % n] = draw_chip(n)
    return out


def _layer(name, shader, at, size=PIECE, **attributes):
    fields = {"position": numbers(*at), "size": numbers(*size)}
    if shader:
        fields["shader"] = GROUP + "/" + shader
    fields.update(attributes)
    return node(name, fields)


def scene():
    layers = []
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
