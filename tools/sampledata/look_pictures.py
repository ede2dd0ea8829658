"""The pictures of the places' second looks that the walk-through's own
actions bring (see looks.py; a solved puzzle's are solved_pictures.py's):
each drawn from the layer's first picture, or from nothing for the
chapters' ends."""

import numpy as np
from draw import canvas, emoji, paint, things
from layout import SCREEN
from PIL import Image, ImageDraw


def alpha_box(picture):
    return picture.getchannel("A").point(lambda a: 255 if a >= 128 else 0).getbbox()


def _open_door(door):
    """The door swung open into the lit room behind it: the doorway warm,
    the leaf narrowed against its hinge side."""
    x0, y0, x1, y1 = alpha_box(door)
    picture = canvas(*door.size)
    shadow = door.crop((0, y1 - 2, door.width, door.height))
    picture.alpha_composite(shadow, (0, y1 - 2))
    draw = ImageDraw.Draw(picture)
    for y in range(y0, y1):
        t = (y - y0) / max(1, y1 - y0 - 1)
        draw.line((x0, y, x1 - 1, y), fill=(int(250 - 60 * t), int(206 - 70 * t), int(120 - 50 * t), 255))
    draw.rectangle((x0, y0, x1 - 1, y1 - 1), outline=(74, 44, 26, 255), width=4)
    # The parlour's floor and a lamp's pool, seen through the doorway.
    draw.polygon([(x0 + 4, y1 - 4), (x1 - 5, y1 - 4), (x1 - 5, y1 - (y1 - y0) // 5), (x0 + 4, y1 - (y1 - y0) // 4)],
                 fill=(120, 74, 40, 255))
    leaf = door.crop((x0, y0, x1, y1))
    pixels = np.asarray(leaf, np.float64).copy()
    pixels[:, :, :3] *= 0.7
    leaf = Image.fromarray(np.clip(pixels, 0, 255).astype(np.uint8), "RGBA")
    narrow = leaf.resize((max(6, (x1 - x0) * 3 // 10), y1 - y0 + 8), Image.Resampling.BICUBIC)
    picture.alpha_composite(emoji.hard_alpha(narrow), (x0 - 2, max(0, y0 - 4)))
    return picture


def _background_pixels(picture):
    return np.asarray(picture.convert("RGB"), np.float64).copy()


def _rgb_picture(pixels):
    return Image.fromarray(np.clip(np.round(pixels), 0, 255).astype(np.uint8), "RGB")


def _hidden_rows(picture):
    """The background's rows above the screen (it stands on the screen's
    bottom edge)."""
    return picture.height - SCREEN[1]


def _dark_loft(painted):
    """The loft before its lamps are lit: dim, cold moonlight."""
    pixels = _background_pixels(painted)
    pixels = pixels * 0.42 + np.array([6, 10, 26], np.float64)
    return _rgb_picture(pixels)


def _lit_loft(painted):
    """The loft lit: the lamp's warm pool brighter than before."""
    pixels = _background_pixels(painted)
    paint.light(pixels, (600, _hidden_rows(painted) + 300), 300, (80, 62, 28), 0.7)
    return _rgb_picture(pixels)


POND = (330, 420, 720, 520)  # the pond's water, screen rows down from the top


def _low_pond(painted):
    """The pond before its sluice and pipes are done: a muddy hollow with a
    puddle in its deepest part."""
    picture = painted.convert("RGB").copy()
    top = _hidden_rows(painted)
    draw = ImageDraw.Draw(picture)
    x0, y0, x1, y1 = POND
    draw.ellipse((x0 + 3, top + y0 + 3, x1 - 3, top + y1 - 3), fill=(78, 62, 42))
    draw.ellipse((x0 + 40, top + y0 + 22, x1 - 40, top + y1 - 18), fill=(92, 74, 50))
    cx, cy = (x0 + x1) // 2, top + (y0 + y1) // 2 + 20
    draw.ellipse((cx - 80, cy - 16, cx + 80, cy + 16), fill=(40, 50, 60))
    return picture


def _full_pond(painted):
    """The pond ready: full, with the moon's light on the water."""
    pixels = _background_pixels(painted)
    x0, y0, x1, y1 = POND
    paint.light(pixels, ((x0 + x1) // 2, _hidden_rows(painted) + (y0 + y1) // 2), 120, (60, 80, 120), 0.8)
    picture = _rgb_picture(pixels)
    draw = ImageDraw.Draw(picture)
    rng = np.random.default_rng(61)
    top = _hidden_rows(painted)
    for _ in range(40):
        x = int(rng.integers(x0 + 60, x1 - 60))
        y = top + int(rng.integers(y0 + 30, y1 - 30))
        draw.line((x - 8, y, x + 8, y), fill=(200, 220, 240), width=2)
    return picture


def _fitted(holder, draw_thing):
    """A holder on the telescope with its thing fitted: the thing drawn over
    the holder's middle, a little smaller than it."""
    w, h = holder.size
    picture = holder.copy()
    thing = draw_thing((w * 3 // 4, h * 3 // 4))
    picture.alpha_composite(thing, ((w - thing.size[0]) // 2, (h - thing.size[1]) // 2))
    return picture


def recoloured(picture, keep, add, above=128):
    """The picture with the colour of each pixel more opaque than `above`
    scaled by `keep` and `add` added: a thing warmed, darkened or lit, its
    shadow and its clear ground left as they are."""
    pixels = np.asarray(picture, np.float64).copy()
    solid = pixels[:, :, 3] > above
    pixels[solid, :3] = pixels[solid, :3] * keep + np.array(add)
    return Image.fromarray(np.clip(pixels, 0, 255).astype(np.uint8), "RGBA")


def _oiled(winch):
    """The winch oiled: its wood darkened and drops under its hub. No
    white gleam on its rim: done, it must not seem to sparkle."""
    w, h = winch.size
    # The oil darkens and warms the wood.
    picture = recoloured(winch, 0.8, (40, 30, 0), above=0)
    draw = ImageDraw.Draw(picture)
    x0, y0, x1, y1 = alpha_box(winch)
    cx = (x0 + x1) // 2
    for k, dx in enumerate((-6, 3, 10)):
        y = (y0 + y1) // 2 + 14 + k * 9
        draw.ellipse((cx + dx - 3, y - 4, cx + dx + 3, y + 4), fill=(200, 150, 40, 255), outline=(120, 80, 20, 255))
    return picture


# The chart table's round top, as fractions of its picture (left, top,
# right, bottom): the ellipse the table is drawn with and the star chart
# lies on.
CHART_TABLE_TOP = (0.04, 0.3, 0.96, 0.56)


def _chart_on(table):
    """The star chart spread on the table's top: a night-blue sheet with its
    stars and their lines, seen flat from the room as the top is, inside
    the top's rim."""
    picture = table.copy()
    w, h = table.size
    left, top, right, bottom = (v * s for v, s in zip(CHART_TABLE_TOP, (w, h, w, h)))
    cx, cy = (left + right) / 2, (top + bottom) / 2
    # A quadrilateral inside the ellipse: its far edge shorter than its near one.
    hw, hh = (right - left) * 0.3, (bottom - top) * 0.3
    far, near = cy - hh, cy + hh
    corners = [(cx - hw * 0.8, far), (cx + hw * 0.8, far), (cx + hw, near), (cx - hw, near)]
    draw = ImageDraw.Draw(picture)
    draw.polygon(corners, fill=(24, 36, 80, 255), outline=(220, 200, 150, 255))
    rng = np.random.default_rng(7)
    points = []
    for _ in range(7):
        v = float(rng.uniform(0.2, 0.8))
        span = hw * (0.8 + 0.2 * v) * 0.8
        points.append((cx + float(rng.uniform(-span, span)), far + v * (near - far)))
    draw.line(points[:5], fill=(150, 170, 230, 255), width=1)
    for x, y in points:
        draw.ellipse((x - 1, y - 1, x + 1, y + 1), fill=(255, 246, 200, 255))
    return picture


def seal_hollows(w, h):
    """The middles of the weather seal's four hollows, one for each token
    (things.TOKEN_ELEMENTS), in its picture of w x h."""
    return [(w / 2 + np.cos(k * np.pi / 2) * h / 4, h / 2 + np.sin(k * np.pi / 2) * h / 4) for k in range(4)]


def _seal_tokens(seal):
    """The weather seal shut, its four tokens laid in the dish's hollows."""
    picture = seal.copy()
    draw = ImageDraw.Draw(picture)
    for (x, y), element in zip(seal_hollows(*seal.size), things.TOKEN_ELEMENTS):
        draw.ellipse((x - 6, y - 6, x + 6, y + 6), fill=things.TOKEN_FACES[element] + (255,),
                     outline=(70, 64, 58, 255))
    return picture


def _seal_open(seal):
    """The weather seal open: its disc slid apart on the night sky, its four
    tokens alight round the rim."""
    w, h = seal.size
    picture = seal.copy()
    draw = ImageDraw.Draw(picture)
    r = h // 2 - 10
    cx, cy = w // 2, h // 2
    draw.ellipse((cx - r, cy - r, cx + r, cy + r), fill=(10, 14, 40, 255))
    rng = np.random.default_rng(41)
    for _ in range(18):
        a, d = rng.uniform(0, 2 * np.pi), rng.uniform(0, r - 4)
        x, y = cx + np.cos(a) * d, cy + np.sin(a) * d
        draw.point((x, y), fill=(255, 250, 220, 255))
    # The two halves, drawn back to the rim.
    draw.chord((cx - r, cy - r, cx + r, cy + r), 100, 260, fill=(90, 110, 150, 255))
    draw.chord((cx - r, cy - r, cx + r, cy + r), 280, 80, fill=(90, 110, 150, 255))
    for k, colour in enumerate(((230, 230, 240), (250, 110, 60), (90, 160, 240), (130, 190, 80))):
        a = k * np.pi / 2
        x, y = cx + np.cos(a) * (r + 2), cy + np.sin(a) * (r + 2)
        draw.ellipse((x - 7, y - 7, x + 7, y + 7), fill=colour + (255,), outline=(255, 255, 230, 255), width=2)
    return picture


def _path_open(path):
    """The way to the pond open: the stones laid the whole way and lit."""
    w, h = path.size
    picture = path.copy()
    draw = ImageDraw.Draw(picture)
    for i, (x, y) in enumerate(((w * 0.12, h * 0.88), (w * 0.31, h * 0.65), (w * 0.51, h * 0.47),
                                (w * 0.69, h * 0.3), (w * 0.86, h * 0.14))):
        r = 13 - i * 2
        draw.ellipse((x - 2 * r - 3, y - r - 3, x + 2 * r + 3, y + r + 3), fill=(250, 220, 140, 110))
        draw.ellipse((x - 2 * r, y - r, x + 2 * r, y + r), fill=(190 - i * 10, 178 - i * 10, 150, 255),
                     outline=(90, 80, 60, 255))
    return picture


SEED_ROW = (0.36, 0.5, 0.64)


def _sown(bed):
    """Moon seeds pressed into the bed's soil, nothing grown yet."""
    w, h = bed.size
    picture = bed.copy()
    draw = ImageDraw.Draw(picture)
    base = h * 0.74
    for x in (w * f for f in SEED_ROW):
        draw.ellipse((x - 5, base - 3, x + 5, base + 3), fill=(235, 230, 190, 255), outline=(120, 110, 80, 255))
    return picture


def _watered(sown):
    """The sown bed watered: pale sprouts up from the seeds, drops on them."""
    w, h = sown.size
    picture = sown.copy()
    draw = ImageDraw.Draw(picture)
    for k, x in enumerate(w * f for f in SEED_ROW):
        base = h * 0.74
        top = base - h * (0.12 + 0.03 * (k % 2))
        draw.line((x, base, x, top), fill=(190, 230, 150, 255), width=3)
        draw.ellipse((x - 9, top - 4, x, top + 3), fill=(210, 240, 170, 255))
        draw.ellipse((x, top - 4, x + 9, top + 3), fill=(210, 240, 170, 255))
    rng = np.random.default_rng(62)
    for _ in range(14):
        x, y = int(rng.integers(w // 5, w * 4 // 5)), int(rng.integers(h // 6, h * 3 // 4))
        if picture.getpixel((x, y))[3] < 128:
            continue
        draw.ellipse((x - 3, y - 4, x + 3, y + 4), fill=(150, 200, 255, 255), outline=(240, 250, 255, 255))
    return picture


def _open_mailbox(closed, thing="\U0001F4EC"):
    """The mailbox open, drawn as its shut look is: the thing fitted to the
    same box, on the same soft shadow; the letter shows in it unless
    `thing` is the empty box."""
    w, h = closed.size
    picture = canvas(w, h)
    ImageDraw.Draw(picture).ellipse((w // 4, h - 10, w * 3 // 4, h - 2), fill=(0, 0, 0, 70))
    thing = emoji.thing(thing, (min(w, 2 * h) * 7 // 8, h * 7 // 8))
    picture.alpha_composite(thing, ((w - thing.width) // 2, (h - thing.height) // 2))
    return picture


def _night_flower(size):
    """The night flower open on the fern: pale petals round a gold heart, in
    a faint glow."""
    w, h = size
    picture = canvas(w, h)
    # The glow fades out to nothing, so it has no edge; the flower sits in
    # the lower half, which stands where the fern's fronds end.
    flower = emoji.thing("\U0001F33C", (w // 2, h // 2), colour=(240, 244, 255), amount=0.8)
    cx, cy = w / 2, h * 0.7
    ys, xs = np.mgrid[0:h, 0:w]
    fall = np.clip(1.0 - np.hypot(xs - cx, ys - cy) / (w * 0.45), 0.0, 1.0) ** 2
    glow = np.zeros((h, w, 4), np.uint8)
    glow[..., :3] = (220, 230, 255)
    glow[..., 3] = (fall * 90).astype(np.uint8)
    picture.alpha_composite(Image.fromarray(glow, "RGBA"))
    picture.alpha_composite(flower, ((w - flower.width) // 2, int(cy - flower.height / 2)))
    return picture


def _comet(size):
    """The comet: its head bright at the lower left, its tail trailing up
    to the right, the way it came."""
    w, h = size
    picture = canvas(w, h)
    draw = ImageDraw.Draw(picture)
    hx, hy, head = w * 0.26, h * 0.86, min(w, h) * 0.15
    for k in range(40):
        t = k / 39
        x, y = w * 0.82 + (hx - w * 0.82) * t, h * 0.06 + (hy - h * 0.06) * t
        r = 1.5 + (head - 1.5) * t
        draw.ellipse((x - r, y - r, x + r, y + r), fill=(150, 190, 255, int(40 + 150 * t)))
    draw.ellipse((hx - head, hy - head, hx + head, hy + head), fill=(255, 250, 225, 255), outline=(190, 220, 255, 255),
                 width=2)
    return picture
