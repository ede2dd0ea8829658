"""A hidden-object place's search: its listed objects and the clutter
around them laid out on the shelves, drawn into one atlas with the texture
pack that cuts them out, and the items file that lists them."""

import zlib

import game
import inventory_bar
import numpy as np
from draw import canvas, emoji, things
from formats import gtp
from layout import SCREEN
from PIL import Image, ImageDraw
from scenes.writer import node, xml_bytes


# The hidden objects as things of the emoji face, or drawn where the face
# has none (a pine cone, a trowel, a sewing button, a quill, the telescope's
# lens).
OBJECT_THINGS = {
    "hourglass": "\u231b", "spoon": "\U0001F944", "teacup": "\u2615", "candle": "\U0001F56F",
    "globe": "\U0001F30D", "shell": "\U0001F41A", "bell": "\U0001F514",
    "key": "\U0001F511", "vase": "\U0001F3FA",
    "snail": "\U0001F40C", "lantern": "\U0001F3EE", "onion": "\U0001F9C5", "apple": "\U0001F34E",
    "chestnut": "\U0001F330", "pear": "\U0001F350", "bucket": "\U0001FAA3", "hedgehog": "\U0001F994",
    "feather": "\U0001FAB6",
}
# What else lies about each place, of the same kind and size as what is
# listed, so that a listed thing must be searched for.
CLUTTER_THINGS = {
    "jx_parlour": "\U0001F4DA \U0001F4D6 \U0001F5BC \U0001F570 \U0001F9F8 \U0001F3A9 \U0001F9F6 \U0001F9F5 \u2702 "
                  "\U0001FA9E \U0001F34E \U0001F350 \U0001F347 \U0001FAD6 \U0001F377 \U0001F3BB \U0001F3B2 \u265f "
                  "\U0001FA86 \U0001F4FF \U0001F9ED \U0001FA90 \U0001F380 \U0001F339 \U0001F342 "
                  "\U0001FA99 \U0001F4EF \U0001F941 \U0001F3A8 \U0001F58C \U0001F9EA \u2697 \U0001F52E \U0001F9EE "
                  "\U0001F4CF \U0001F527 \U0001F344 \U0001F9C0 \U0001F36A \U0001FAA1 \U0001F9E6 \U0001F9F7 "
                  "\U0001F9FD \U0001F4DC \u2712 \U0001F330 \U0001FAD9 \U0001F9F2 \U0001FA9D".split(),
    "qk_glasshouse": "\U0001F335 \U0001F337 \U0001F33B \U0001F345 \U0001F955 \U0001F353 \U0001F336 \U0001F952 "
                     "\U0001F34B \U0001F41E \U0001F98B \U0001F41D \U0001FAB1 \U0001F41B \U0001F343 \U0001F340 "
                     "\U0001F33C \U0001FAB5 \U0001F438 \U0001F96C \U0001F346 \U0001FAD1 \U0001F344 \U0001F9FA".split(),
}
# Listed objects take a little of the room's colour; clutter as much.
ROOM_TINTS = {"jx_parlour": (120, 90, 50), "qk_glasshouse": (70, 110, 70)}
CLUTTER_PER_OBJECT = 3


def _drawn_object(name, size, rng):
    w, h = size
    picture = canvas(w, h)
    draw = ImageDraw.Draw(picture)
    if name.startswith("button_"):
        hue = ((170, 50, 50), (50, 90, 160), (200, 150, 40))[int(name[-1]) % 3]
        for i in range(w // 2 - 1, 0, -1):
            t = i / (w / 2)
            draw.ellipse((w / 2 - i, h / 2 - i, w / 2 + i, h / 2 + i),
                         fill=tuple(int(c * (0.7 + 0.5 * (1 - t))) for c in hue) + (255,))
        for dx in (-1, 1):
            for dy in (-1, 1):
                cx, cy = w / 2 + dx * w / 8, h / 2 + dy * h / 8
                draw.ellipse((cx - 2, cy - 2, cx + 2, cy + 2), fill=(30, 20, 20, 255))
    elif name in things.DRAWN:
        picture.alpha_composite(things.draw(name, size))
    elif name == "pinecone":
        for row in range(8):
            for k in range(3 + (row if row < 4 else 7 - row)):
                n = 3 + (row if row < 4 else 7 - row)
                x = w / 2 + (k - (n - 1) / 2) * w / 9
                y = 6 + row * (h - 12) / 8
                shade = 90 + row * 8 + k * 4
                draw.ellipse((x - 6, y - 5, x + 6, y + 6), fill=(shade, shade * 2 // 3, 40, 255),
                             outline=(60, 38, 20, 255))
    elif name == "trowel":
        draw.rectangle((w / 2 - 4, 4, w / 2 + 4, h * 0.4), fill=(120, 80, 40, 255), outline=(60, 38, 20, 255))
        blade = [(w / 2 - w * 0.25, h * 0.42), (w / 2 + w * 0.25, h * 0.42), (w / 2, h - 4)]
        draw.polygon(blade, fill=(170, 175, 185, 255), outline=(80, 84, 90, 255))
        draw.line((w / 2, h * 0.45, w / 2, h - 10), fill=(210, 215, 225, 255), width=2)
    else:
        raise KeyError("no picture for the hidden object %s" % name)
    # Grain, so that it reads as a thing and not as a flat shape.
    pixels = np.asarray(picture, np.float64).copy()
    pixels[:, :, :3] += rng.normal(0, 6, pixels.shape[:2])[:, :, None]
    return emoji.hard_alpha(Image.fromarray(np.clip(np.round(pixels), 0, 255).astype(np.uint8), "RGBA"))


def draw_object(place_name, obj, rng):
    """A listed object as shown: the thing, turned a little, some tinted
    to the room."""
    angle = float(rng.uniform(-28, 28))
    tinted = rng.random() < 0.35
    if obj.name in OBJECT_THINGS:
        return emoji.thing(OBJECT_THINGS[obj.name], obj.size, angle=angle, colour=ROOM_TINTS.get(place_name),
                           amount=0.25 if tinted else 0.0, light=float(rng.uniform(0.8, 1.0)))
    return _drawn_object(obj.name, obj.size, rng)


# Where a search's pictures stand (lower-left corners, GUI space): above
# the props' rows, clear of the HUD's side panels and the bar.
SEARCH_AREA = (144, 330, 880, 704)
# The shelves (or benches) the search's pictures stand on: their top
# surfaces, GUI space; the top one below the comment strip.
SHELVES = (330, 424, 518, 612)
# A clutter picture over a listed object leaves this much of it and its
# middle, where a click finds it, uncovered.
MOST_COVERED = 0.4
MIDDLE_CLEARANCE = 10
# A clutter picture behind a listed object shows beside it, not through it:
# it takes at most this share of the object's box, so that no part of what
# reads as the object (a mirror's glass behind an hourglass) is another
# thing that takes the click.
MOST_BEHIND = 0.15
ATLAS_SIZES = ((512, 512), (1024, 512), (1024, 1024))


class Shown:
    """A picture of a search: its layer, picture, lower-left corner and
    whether the list names it."""

    def __init__(self, name, picture, position, listed, rotated=False):
        self.name, self.picture, self.position, self.listed, self.rotated = name, picture, position, listed, rotated

    def box(self):
        return (self.position[0], self.position[1], self.position[0] + self.picture.width,
                self.position[1] + self.picture.height)

    def mask(self):
        """Opaque pixels with row 0 at the bottom, as GUI space runs."""
        return np.flipud(np.asarray(self.picture.getchannel("A")) >= 128)

    def middle(self):
        x0, y0, x1, y1 = self.box()
        return ((x0 + x1) // 2, (y0 + y1) // 2)


def _place_at(screen, shown):
    x0, y0, x1, y1 = shown.box()
    screen[y0:y1, x0:x1] |= shown.mask()


def _covered(shown, above):
    x0, y0, x1, y1 = shown.box()
    mine = shown.mask()
    return float((mine & above[y0:y1, x0:x1]).sum()) / max(1, int(mine.sum()))


def _box_share(shown, other):
    """The share of a picture's box another picture's box takes."""
    x0, y0, x1, y1 = shown.box()
    u0, v0, u1, v1 = other.box()
    overlap = max(0, min(x1, u1) - max(x0, u0)) * max(0, min(y1, v1) - max(y0, v0))
    return overlap / float((x1 - x0) * (y1 - y0))


def search_pictures(place):
    if place.name not in _SEARCHES:
        _SEARCHES[place.name] = _search_pictures(place)
    return _SEARCHES[place.name]


_SEARCHES = {}


def _on_a_shelf(rng, size):
    """A place for a picture standing on one of the shelves, a little in
    front of or behind its edge."""
    shelf = SHELVES[int(rng.integers(len(SHELVES)))]
    y = min(SEARCH_AREA[3] - size[1], shelf - 6 + int(rng.integers(0, 14)))
    return (int(rng.integers(SEARCH_AREA[0], SEARCH_AREA[2] - size[0])), y)


def _search_pictures(place):
    """The pictures of a place's search in drawing order: clutter under the
    listed objects, the listed objects, clutter over them. The listed ones
    stand apart, turned, some tinted; what lies over them covers little of
    each and never its middle."""
    rng = np.random.default_rng(zlib.crc32(place.name.encode()))
    listed = []
    for obj in game.hidden_objects(place.name):
        picture = draw_object(place.name, obj, rng)
        # A click on an object's middle finds it, one on its corner does not.
        w, h = picture.size
        alpha = picture.getchannel("A")
        corners = (alpha.getpixel((1, 1)), alpha.getpixel((w - 2, h - 2)))
        if alpha.getpixel((w // 2, h // 2)) < 128 or max(corners) >= 128:
            raise ValueError("%s: the picture of %s is not solid in its middle and clear in its corners" % (
                place.name, obj.name))
        for attempt in range(2000):
            at = _on_a_shelf(rng, obj.size)
            shown = Shown(obj.name, picture, at, True, obj.rotated)
            mx, my = shown.middle()
            reach = 56 if attempt < 1500 else 30
            # Not under the give-item pop-up, which the HUD keeps over the
            # screen's middle while it hands an item over.
            px, py = inventory_bar.POP_UP_POSITION
            if px <= mx < px + inventory_bar.POP_UP_SIZE[0] and py <= my < py + inventory_bar.POP_UP_SIZE[1]:
                continue
            if all(abs(mx - o.middle()[0]) > reach or abs(my - o.middle()[1]) > reach for o in listed):
                break
        listed.append(shown)
    things = CLUTTER_THINGS.get(place.name, [])
    sizes = [o.size for o in game.hidden_objects(place.name)] or [(64, 64)]
    wanted = CLUTTER_PER_OBJECT * len(listed)
    under, over = [], []
    above = np.zeros((SCREEN[1], SCREEN[0]), bool)
    for n in range(wanted):
        w, h = sizes[int(rng.integers(len(sizes)))]
        scale = float(rng.uniform(0.8, 1.25))
        size = (max(24, min(96, int(w * scale))), max(24, min(96, int(h * scale))))
        picture = emoji.thing(things[n % len(things)], size, angle=float(rng.uniform(-30, 30)),
                              colour=ROOM_TINTS.get(place.name), amount=float(rng.uniform(0.0, 0.3)),
                              light=float(rng.uniform(0.75, 1.0)))
        name = "clutter_%02d" % n
        for attempt in range(400):
            at = _on_a_shelf(rng, size)
            shown = Shown(name, picture, at, False)
            if rng.random() < 0.5 or attempt > 200:
                if attempt < 390 and any(_box_share(o, shown) > MOST_BEHIND for o in listed):
                    continue
                under.append(shown)
                break
            trial = above.copy()
            _place_at(trial, shown)
            x0, y0, x1, y1 = shown.box()
            clear = all(not (x0 - MIDDLE_CLEARANCE <= o.middle()[0] <= x1 + MIDDLE_CLEARANCE
                             and y0 - MIDDLE_CLEARANCE <= o.middle()[1] <= y1 + MIDDLE_CLEARANCE) for o in listed)
            if clear and all(_covered(o, trial) <= MOST_COVERED for o in listed):
                over.append(shown)
                above = trial
                break
    return under + listed + over


def pack_and_atlas(place):
    """The search's atlas (pictures in columns, a rotated one turned a
    quarter clockwise) and the pack whose frames cut them out, each frame
    placed in the scene by its offset and hit through its mask."""
    shown = search_pictures(place)
    for width, height in ATLAS_SIZES:
        atlas = canvas(width, height)
        x = y = column = 0
        layers = []
        for item in shown:
            picture = item.picture
            stored = picture.transpose(Image.Transpose.ROTATE_270) if item.rotated else picture
            if y + stored.height > height:
                x, y = x + column, 0
                column = 0
            if x + stored.width > width:
                break
            atlas.paste(stored, (x, y))
            column = max(column, stored.width)
            # Mask rows from the bottom of the upright picture.
            rows = item.mask().tolist()
            frame = gtp.Frame(u_min=x / width, v_min=(height - y - stored.height) / height,
                              u_max=(x + stored.width) / width, v_max=(height - y) / height,
                              offset=item.position, rotated=item.rotated, mask_size=picture.size,
                              mask=gtp.mask_bits(rows))
            layers.append(gtp.Layer(item.name, [frame]))
            y += stored.height
        else:
            return atlas, gtp.Pack(layers), shown
    raise ValueError("%s: the search's pictures do not fit the atlas" % place.name)


def items_file(place):
    objects = game.hidden_objects(place.name)
    root = node("items", {"default_color": "0.25 0.2 0.15 1"})
    for obj in objects:
        root.append(node(obj.name, {"group": obj.group, "layer_full_name": obj.name},
                         node("layer", {"layer": obj.name})))
    return xml_bytes(root)
