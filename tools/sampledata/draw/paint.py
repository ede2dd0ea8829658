"""Painted places: rooms with walls, floor and ceiling in perspective,
windows onto the night sky, furniture and plants from shapes, gradients
and noise, lit by a lamp; gardens under the same sky; and the brass-framed
panels the close-ups and puzzles stand on. Every picture is drawn from a
fixed seed, so it is the same from build to build."""

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

# The night sky's colours, top to horizon, and the brass of every frame.
SKY_TOP, SKY_LOW = (8, 12, 38), (38, 44, 92)
BRASS, BRASS_DARK = (196, 160, 84), (110, 82, 36)


def _rgb(picture):
    return np.asarray(picture.convert("RGB"), np.float64)


def _image(pixels):
    return Image.fromarray(np.clip(np.round(pixels), 0, 255).astype(np.uint8), "RGB")


def gradient(size, top, bottom):
    width, height = size
    t = np.linspace(0.0, 1.0, height)[:, None, None]
    rows = np.array(top, np.float64) * (1 - t) + np.array(bottom, np.float64) * t
    return np.repeat(rows, width, axis=1)


def noise(size, seed, strength, blur=0.7):
    """Soft grain: a field of values around 0 of about `strength`."""
    rng = np.random.default_rng(seed)
    field = Image.fromarray(np.uint8(rng.integers(0, 256, (size[1], size[0]))), "L")
    field = np.asarray(field.filter(ImageFilter.GaussianBlur(blur)), np.float64)
    return (field - field.mean()) / max(1.0, field.std()) * strength


def fill(pixels, polygon, top, bottom, seed, grain=6.0, stripes=0):
    """A polygon filled with a vertical gradient and grain, with vertical
    stripes (wallpaper, planks) when asked."""
    height, width = pixels.shape[:2]
    mask = Image.new("L", (width, height), 0)
    ImageDraw.Draw(mask).polygon(polygon, fill=255)
    box = mask.getbbox()
    if box is None:
        return
    left, upper, right, lower = box
    size = (right - left, lower - upper)
    patch = gradient(size, top, bottom) + noise(size, seed, grain)[:, :, None]
    if stripes:
        x = np.arange(size[0])
        patch *= (1.0 - 0.08 * ((x // stripes) % 2))[None, :, None]
    m = np.asarray(mask, np.float64)[upper:lower, left:right, None] / 255.0
    pixels[upper:lower, left:right] = pixels[upper:lower, left:right] * (1 - m) + patch * m


def sky(pixels, box, seed, moon=True):
    """The night sky in a box (left, top, right, bottom): a gradient, stars
    and the moon; `moon` may name where it stands instead, its centre and
    radius (x, y, r)."""
    left, top, right, bottom = box
    size = (right - left, bottom - top)
    pixels[top:bottom, left:right] = gradient(size, SKY_TOP, SKY_LOW)
    rng = np.random.default_rng(seed)
    for _ in range(size[0] * size[1] // 900):
        x, y = int(rng.integers(left, right)), int(rng.integers(top, bottom))
        level = float(rng.integers(150, 256))
        pixels[y, x] = (level, level, min(255.0, level + 25))
    if moon is True:
        r = min(size) // 7
        moon = (left + size[0] * 2 // 3, top + size[1] // 3, r) if size[0] > 60 and size[1] > 60 else None
    if moon:
        cx, cy, r = moon
        yy, xx = np.ogrid[top:bottom, left:right]
        disc = ((xx - cx) ** 2 + (yy - cy) ** 2) <= r * r
        bite = ((xx - cx - r // 2) ** 2 + (yy - cy + r // 3) ** 2) <= r * r
        glow = np.exp(-(((xx - cx) ** 2 + (yy - cy) ** 2) / (2.0 * (3 * r) ** 2)))[:, :, None]
        region = pixels[top:bottom, left:right]
        region += glow * np.array([40, 40, 30])
        region[disc & ~bite] = (244, 236, 200)


def light(pixels, centre, radius, colour, strength):
    """A warm pool of light added around a point."""
    height, width = pixels.shape[:2]
    yy, xx = np.ogrid[0:height, 0:width]
    d2 = ((xx - centre[0]) ** 2 + (yy - centre[1]) ** 2) / float(radius * radius)
    pixels += np.exp(-d2)[:, :, None] * np.array(colour, np.float64) * strength


def vignette(pixels, strength=0.45):
    height, width = pixels.shape[:2]
    yy, xx = np.ogrid[0:height, 0:width]
    d = np.sqrt(((xx - width / 2) / (width / 2)) ** 2 + ((yy - height / 2) / (height / 2)) ** 2)
    pixels *= (1.0 - strength * np.clip(d - 0.45, 0, 1))[:, :, None]


def shadow(pixels, box, strength=0.45, blur=18):
    """A soft dark ellipse (a thing's shadow on the floor)."""
    height, width = pixels.shape[:2]
    mask = Image.new("L", (width, height), 0)
    ImageDraw.Draw(mask).ellipse(box, fill=255)
    m = np.asarray(mask.filter(ImageFilter.GaussianBlur(blur)), np.float64)[:, :, None] / 255.0
    pixels *= 1.0 - strength * m


def window(pixels, box, seed, frame=(70, 48, 30), panes=(2, 2), arch=False):
    left, top, right, bottom = box
    sky(pixels, box, seed)
    picture = _image(pixels)
    draw = ImageDraw.Draw(picture)
    for i in range(1, panes[0]):
        x = left + (right - left) * i // panes[0]
        draw.line((x, top, x, bottom), fill=frame, width=6)
    for j in range(1, panes[1]):
        y = top + (bottom - top) * j // panes[1]
        draw.line((left, y, right, y), fill=frame, width=6)
    draw.rectangle(box, outline=frame, width=12)
    draw.rectangle((left - 14, bottom, right + 14, bottom + 14), fill=tuple(int(c * 1.2) for c in frame))
    if arch:
        draw.pieslice((left, top - (right - left) // 2, right, top + (right - left) // 2), 180, 360,
                      outline=frame, width=12)
    pixels[:] = _rgb(picture)


def bookshelf(pixels, box, seed):
    left, top, right, bottom = box
    fill(pixels, [(left, top), (right, top), (right, bottom), (left, bottom)], (92, 58, 32), (60, 36, 20), seed, 5)
    rng = np.random.default_rng(seed)
    picture = _image(pixels)
    draw = ImageDraw.Draw(picture)
    shelves = 4
    for s in range(shelves):
        y0 = top + 10 + (bottom - top - 20) * s // shelves
        y1 = top + 10 + (bottom - top - 20) * (s + 1) // shelves - 8
        x = left + 10
        while x < right - 18:
            w = int(rng.integers(8, 18))
            h = int(rng.integers((y1 - y0) * 6 // 10, y1 - y0))
            colour = tuple(int(c) for c in rng.integers(50, 190, 3))
            draw.rectangle((x, y1 - h, x + w, y1), fill=colour, outline=(30, 20, 12))
            x += w + 1
        draw.rectangle((left + 4, y1, right - 4, y1 + 7), fill=(120, 78, 42))
    pixels[:] = _rgb(picture)


def table(pixels, centre, width, seed, colour=(110, 70, 38)):
    cx, cy = centre
    shadow(pixels, (cx - width // 2 - 10, cy + 70, cx + width // 2 + 10, cy + 110))
    for dx in (-width // 2 + 14, width // 2 - 24):
        fill(pixels, [(cx + dx, cy), (cx + dx + 10, cy), (cx + dx + 10, cy + 96), (cx + dx, cy + 96)],
             colour, tuple(c // 2 for c in colour), seed + 100 + dx)
    fill(pixels, [(cx - width // 2, cy - 18), (cx + width // 2, cy - 18), (cx + width // 2 + 20, cy + 8),
                  (cx - width // 2 - 20, cy + 8)], tuple(min(255, c + 40) for c in colour), colour, seed, 5)


def plant(pixels, base, height, seed, pot=(150, 80, 50)):
    """A potted plant: a pot and leaves as green ellipses."""
    x, y = base
    rng = np.random.default_rng(seed)
    shadow(pixels, (x - 40, y - 10, x + 40, y + 14), 0.5, 8)
    picture = _image(pixels)
    draw = ImageDraw.Draw(picture)
    for _ in range(22):
        angle = rng.uniform(-2.4, -0.7)
        reach = rng.uniform(0.4, 1.0) * height
        lx, ly = x + np.cos(angle) * reach * 0.6, y - 40 + np.sin(angle) * reach
        green = (int(rng.integers(30, 70)), int(rng.integers(100, 160)), int(rng.integers(40, 80)))
        draw.line((x, y - 40, lx, ly), fill=(40, 80, 40), width=2)
        draw.ellipse((lx - 14, ly - 7, lx + 14, ly + 7), fill=green, outline=(20, 60, 30))
    draw.polygon([(x - 30, y - 44), (x + 30, y - 44), (x + 22, y), (x - 22, y)], fill=pot, outline=(80, 40, 24))
    pixels[:] = _rgb(picture)


def shelves(pixels, left, right, tops, seed, wood=(112, 74, 42), back=None):
    """Shelves across a wall, their top surfaces at the rows `tops`, each
    casting a shadow on what stands below; with `back`, a cabinet's dark
    back panel behind them."""
    if back is not None:
        upper, lower = min(tops) - 120, max(tops) + 40
        fill(pixels, [(left - 16, upper), (right + 16, upper), (right + 16, lower), (left - 16, lower)], back,
             tuple(c * 0.7 for c in back), seed, 5, stripes=40)
    for n, top in enumerate(tops):
        fill(pixels, [(left - 20, top), (right + 20, top), (right + 28, top + 10), (left - 28, top + 10)],
             tuple(min(255, c * 1.3) for c in wood), wood, seed + n, 6)
        fill(pixels, [(left - 28, top + 10), (right + 28, top + 10), (right + 28, top + 22), (left - 28, top + 22)],
             tuple(c * 0.7 for c in wood), tuple(c * 0.5 for c in wood), seed + 10 + n, 4)
        shadow(pixels, (left, top + 22, right, top + 44), 0.35, 6)


def rug(pixels, box, seed, colour=(120, 36, 40)):
    left, top, right, bottom = box
    shadow(pixels, (left, top + 6, right, bottom + 10), 0.3, 8)
    picture = _image(pixels)
    draw = ImageDraw.Draw(picture)
    draw.ellipse(box, fill=colour, outline=(200, 160, 80), width=5)
    inset = ((right - left) // 6, (bottom - top) // 6)
    draw.ellipse((left + inset[0], top + inset[1], right - inset[0], bottom - inset[1]),
                 outline=(220, 180, 100), width=3)
    pixels[:] = _rgb(picture)
    region = pixels[top:bottom, left:right]
    region += noise((right - left, bottom - top), seed, 5)[:, :, None] * (region.sum(axis=2, keepdims=True) > 0)


def room(size, seed, wall, floor, ceiling, back=(200, 120, 824, 470), stripes=14, windows=(), lamp=None,
         arch=False):
    """A room seen from its open side: back wall, two side walls, ceiling
    and a floor of boards running to the vanishing point."""
    width, height = size
    left, top, right, bottom = back
    pixels = np.zeros((height, width, 3))
    fill(pixels, [(0, 0), (width, 0), (right, top), (left, top)], ceiling, tuple(c * 0.8 for c in ceiling), seed)
    fill(pixels, [(0, 0), (left, top), (left, bottom), (0, height)], tuple(c * 0.75 for c in wall),
         tuple(c * 0.55 for c in wall), seed + 1, stripes=stripes)
    fill(pixels, [(width, 0), (right, top), (right, bottom), (width, height)], tuple(c * 0.7 for c in wall),
         tuple(c * 0.5 for c in wall), seed + 2, stripes=stripes)
    fill(pixels, [(left, top), (right, top), (right, bottom), (left, bottom)], wall,
         tuple(c * 0.8 for c in wall), seed + 3, stripes=stripes)
    fill(pixels, [(left, bottom), (right, bottom), (width, height), (0, height)], tuple(c * 0.8 for c in floor),
         floor, seed + 4, grain=9)
    picture = _image(pixels)
    draw = ImageDraw.Draw(picture)
    vanish = ((left + right) / 2, (top + bottom) / 2)
    for i in range(-12, 13):
        x = width / 2 + i * width / 12
        t = (bottom - vanish[1]) / (height - vanish[1])
        draw.line((vanish[0] + (x - vanish[0]) * t, bottom, x, height), fill=tuple(int(c * 0.6) for c in floor),
                  width=2)
    draw.line((left, bottom, right, bottom), fill=tuple(int(c * 0.45) for c in wall), width=6)
    draw.line((left, top, left, bottom), fill=tuple(int(c * 0.5) for c in wall), width=3)
    draw.line((right, top, right, bottom), fill=tuple(int(c * 0.5) for c in wall), width=3)
    pixels = _rgb(picture)
    for n, box in enumerate(windows):
        window(pixels, box, seed + 10 + n, arch=arch)
    if lamp:
        light(pixels, lamp, 260, (90, 70, 30), 1.0)
    return pixels


def garden(size, seed, ground, horizon=420, glass=False, moon=True):
    """A garden at night: sky, a hedge on the horizon and the ground running
    towards it; under glass, the glasshouse's panes and frame over it. The
    moon as `sky` takes it."""
    width, height = size
    pixels = np.zeros((height, width, 3))
    sky(pixels, (0, 0, width, horizon), seed, moon)
    rng = np.random.default_rng(seed)
    hedge = Image.new("L", (width, height), 0)
    hedge_draw = ImageDraw.Draw(hedge)
    for x in range(-40, width + 40, 36):
        r = int(rng.integers(40, 70))
        hedge_draw.ellipse((x - r, horizon - r - 30, x + r, horizon + 20), fill=255)
    m = np.asarray(hedge, np.float64)[:, :, None] / 255.0
    hedge_colour = gradient(size, (20, 54, 34), (12, 34, 22)) + noise(size, seed + 1, 10)[:, :, None]
    pixels = pixels * (1 - m) + hedge_colour * m
    fill(pixels, [(0, horizon), (width, horizon), (width, height), (0, height)], tuple(c * 0.7 for c in ground),
         ground, seed + 2, grain=14)
    if glass:
        picture = _image(pixels)
        draw = ImageDraw.Draw(picture)
        for x in range(0, width + 1, 128):
            draw.line((x, 0, width / 2 + (x - width / 2) * 0.7, horizon), fill=(150, 160, 150), width=5)
        for y in (90, 200, 310):
            draw.line((0, y, width, y), fill=(140, 150, 140), width=4)
        draw.line((0, horizon, width, horizon), fill=(120, 130, 120), width=8)
        pixels = _rgb(picture)
        pixels[:horizon] = pixels[:horizon] * 0.85 + np.array([20, 40, 36]) * 0.15
    return pixels


def panel(size, seed, inner=(40, 32, 52), border=10):
    """A close-up's frame: a dark velvet ground inside a bevelled brass edge."""
    width, height = size
    pixels = gradient(size, tuple(c * 1.25 for c in inner), tuple(c * 0.7 for c in inner))
    pixels += noise(size, seed, 4)[:, :, None]
    picture = _image(pixels)
    draw = ImageDraw.Draw(picture)
    for i in range(border):
        t = i / max(1, border - 1)
        colour = tuple(int(BRASS[c] * (1 - abs(t - 0.4)) + BRASS_DARK[c] * abs(t - 0.4)) for c in range(3))
        draw.rectangle((i, i, width - 1 - i, height - 1 - i), outline=colour)
    for x, y in ((border + 8, border + 8), (width - border - 9, border + 8), (border + 8, height - border - 9),
                 (width - border - 9, height - border - 9)):
        draw.ellipse((x - 5, y - 5, x + 5, y + 5), fill=BRASS, outline=BRASS_DARK)
    return picture


def board(size, seed, colour=(70, 52, 36)):
    """A puzzle's board under its pieces: grained wood in a thin brass line."""
    pixels = gradient(size, tuple(c * 1.2 for c in colour), tuple(c * 0.8 for c in colour))
    pixels += noise(size, seed, 8, blur=2.5)[:, :, None]
    picture = _image(pixels).convert("RGBA")
    ImageDraw.Draw(picture).rectangle((0, 0, size[0] - 1, size[1] - 1), outline=BRASS + (255,), width=3)
    return picture


def night_board(size, seed):
    """A board of night sky: where the moon dial's moon travels. Its edge
    is open (the moon slides off it), so no line is drawn round it that
    would read as one more wall: the sky darkens over its outer rows."""
    pixels = np.zeros((size[1], size[0], 3))
    sky(pixels, (0, 0, size[0], size[1]), seed, moon=False)
    xs = np.minimum(np.arange(size[0]), np.arange(size[0])[::-1])
    ys = np.minimum(np.arange(size[1]), np.arange(size[1])[::-1])
    inside = np.minimum.outer(ys, xs)
    pixels *= np.clip(0.35 + 0.65 * inside / NIGHT_BOARD_FADE, 0, 1)[:, :, None]
    return _image(pixels).convert("RGBA")


# How many rows at the night board's edge thin out.
NIGHT_BOARD_FADE = 14


def to_picture(pixels):
    return _image(pixels)


def porch(size, seed, siding, boards, roof, wall=(170, 140, 854, 480)):
    """A porch seen from the garden path: the house's front wall of
    weatherboards at the back, the porch roof's boarded underside above,
    its floor of boards, and at both sides the night garden beyond a rail
    between the posts that hold the roof up."""
    width, height = size
    left, top, right, bottom = wall
    # Beyond the sides: the garden at night, trees standing over its hedge.
    horizon = bottom - 40
    pixels = garden(size, seed, (34, 60, 38), horizon=horizon, moon=(width - 110, 130, 20))
    picture = _image(pixels)
    draw = ImageDraw.Draw(picture)
    for x, r in ((40, 90), (110, 70), (930, 96), (1000, 70)):
        draw.ellipse((x - r, horizon - 2.4 * r, x + r, horizon - 40), fill=(14, 38, 25))
    pixels = _rgb(picture)
    # The roof's underside: boards running out from the wall to the eaves.
    fill(pixels, [(0, 0), (width, 0), (right, top), (left, top)], roof, tuple(c * 0.8 for c in roof), seed + 3,
         stripes=18)
    # The house's front wall: weatherboards, each shading the one below.
    fill(pixels, [(left, top), (right, top), (right, bottom), (left, bottom)], siding,
         tuple(c * 0.85 for c in siding), seed + 4, grain=4)
    picture = _image(pixels)
    draw = ImageDraw.Draw(picture)
    for y in range(top + 22, bottom, 22):
        draw.line((left, y, right, y), fill=tuple(int(c * 0.55) for c in siding), width=3)
        draw.line((left, y + 3, right, y + 3), fill=tuple(min(255, int(c * 1.12)) for c in siding), width=1)
    for x in (left, right):
        draw.rectangle((x - 9, top, x + 9, bottom), fill=tuple(int(c * 0.95) for c in siding),
                       outline=tuple(int(c * 0.5) for c in siding))
    draw.line((left, top, right, top), fill=tuple(int(c * 0.5) for c in roof), width=6)
    pixels = _rgb(picture)
    # The floor: boards running from the wall towards the steps.
    fill(pixels, [(left - 40, bottom), (right + 40, bottom), (width, height), (0, height)],
         tuple(c * 0.8 for c in boards), boards, seed + 5, grain=9)
    picture = _image(pixels)
    draw = ImageDraw.Draw(picture)
    vanish = ((left + right) / 2, (top + bottom) / 2)
    t = (bottom - vanish[1]) / (height - vanish[1])
    for i in range(-12, 13):
        x = width / 2 + i * width / 12
        x_top = vanish[0] + (x - vanish[0]) * t
        if left - 40 <= x_top <= right + 40:
            draw.line((x_top, bottom, x, height), fill=tuple(int(c * 0.6) for c in boards), width=2)
    draw.line((left - 40, bottom, right + 40, bottom), fill=tuple(int(c * 0.45) for c in siding), width=6)
    _porch_sides(draw, size, wall, roof)
    return _rgb(picture)


def _porch_sides(draw, size, wall, roof):
    """Each side of a porch: the floor's edge, a rail over balusters, the
    posts; and the eaves' beam across the top that the posts carry."""
    width, height = size
    left, top, right, bottom = wall
    post, dark = (200, 190, 170), (90, 84, 74)
    for side in (-1, 1):
        near_x = 0 if side < 0 else width
        far_x = left - 40 if side < 0 else right + 40
        rail_near, rail_far = height - 260, bottom - 70
        draw.polygon([(far_x, bottom), (near_x, height), (near_x, height - 12), (far_x, bottom - 4)], fill=dark)
        for k in range(1, 14):
            s = k / 14
            x = near_x + (far_x - near_x) * s ** 0.8
            y0 = rail_near + (rail_far - rail_near) * s ** 0.8
            y1 = height + (bottom - height) * s ** 0.8
            draw.line((x, y0, x, y1), fill=post, width=max(2, int(10 * (1 - s)) + 2))
        draw.line((near_x, rail_near, far_x, rail_far), fill=post, width=14)
        draw.line((near_x, rail_near + 8, far_x, rail_far + 4), fill=dark, width=3)
        # The post at the house's corner and the one at the eaves.
        draw.rectangle((far_x - 8, top - 6, far_x + 8, bottom), fill=post, outline=dark)
        x0 = 0 if side < 0 else width - 56
        draw.rectangle((x0, 0, x0 + 56, height), fill=post, outline=dark, width=3)
    # The eaves' beam across the top, carrying the roof.
    draw.rectangle((0, 0, width, 30), fill=tuple(int(c * 1.1) for c in roof), outline=dark, width=3)


# The dome as built: its radius, the drum wall's height, the eye's height
# and how far in front of the middle it stands; the lens's focal length and
# the screen row level with the eye, in pixels.
DOME_RADIUS, DOME_DRUM, DOME_EYE, DOME_BACK = 6.0, 1.2, 1.5, 4.0
DOME_FOCAL, DOME_EYE_ROW = 583.0, 383.0


def dome_hits(size):
    """Where each pixel's ray from the eye meets the observatory: the floor
    (y = 0) inside its circle, else the drum wall up to its height, else the
    dome's half sphere; each surface's mask and the points met on it."""
    width, height = size
    radius, drum, eye, oz = DOME_RADIUS, DOME_DRUM, DOME_EYE, -DOME_BACK
    dx = np.broadcast_to((np.arange(width) - width / 2 + 0.5)[None, :] / DOME_FOCAL, (height, width))
    dy = np.broadcast_to((DOME_EYE_ROW - np.arange(height) - 0.5)[:, None] / DOME_FOCAL, (height, width))
    dz = np.ones((height, width))
    with np.errstate(divide="ignore", invalid="ignore"):
        t_floor = np.where(dy < 0, -eye / dy, 1e6)
    fx, fz = dx * t_floor, oz + dz * t_floor
    on_floor = (fx * fx + fz * fz) <= radius * radius
    a = dx * dx + dz * dz
    b = 2 * oz * dz
    t_wall = (-b + np.sqrt(b * b - 4 * a * (oz * oz - radius * radius))) / (2 * a)
    wx, wy, wz = dx * t_wall, eye + dy * t_wall, oz + dz * t_wall
    on_drum = ~on_floor & (wy <= drum)
    a = dx * dx + dy * dy + dz * dz
    b = 2 * (dy * (eye - drum) + dz * oz)
    c = (eye - drum) ** 2 + oz * oz - radius * radius
    t_dome = (-b + np.sqrt(b * b - 4 * a * c)) / (2 * a)
    return {"floor": (on_floor, fx, fz), "drum": (on_drum, wx, wy, wz),
            "dome": (~on_floor & ~on_drum, dx * t_dome, eye + dy * t_dome, oz + dz * t_dome)}


def dome_slit(hits, slit):
    """The pixels that look out through the shutter slit: a band of the dome
    `slit` pixels either side of the screen's middle where it meets the drum
    at the back."""
    on_dome, sx, _, _ = hits["dome"]
    return on_dome & (np.abs(sx) < slit * (DOME_RADIUS + DOME_BACK) / DOME_FOCAL)


def dome(size, seed, slit, hatch):
    """An observatory seen from inside, cast ray by ray (`dome_hits`): a
    round floor of boards, a low drum wall, and over it the dome's ribbed
    hemisphere with its shutter slit open on the night sky (`dome_slit`).
    `hatch` is the floor's trapdoor (x and z of its middle, half its width
    and depth), a dark opening in a rim of boards; none without it."""
    width, height = size
    hits = dome_hits(size)
    on_floor, fx, fz = hits["floor"]
    on_drum, wx, wy, wz = hits["drum"]
    on_dome, sx, sy, sz = hits["dome"]
    radius, drum = DOME_RADIUS, DOME_DRUM
    in_slit = dome_slit(hits, slit)
    on_rail = on_dome & ~in_slit & dome_slit(hits, slit * 1.16)

    pixels = np.zeros((height, width, 3))
    sky(pixels, (0, 0, width, height), seed, moon=(width // 2 + 48, 56, 16))
    grain = noise(size, seed + 1, 1.0)
    # The floor's boards, running from the door to the back.
    board = np.floor(fx / 0.4)
    tone = 0.86 + 0.14 * np.sin(board * 12.9898) ** 2
    seam = (fx / 0.4 - board) < 0.05
    floor = np.array((96, 74, 56), np.float64)[None, None, :] * (tone * np.where(seam, 0.6, 1.0))[:, :, None]
    if hatch:
        dark = (np.abs(fx - hatch[0]) < hatch[2]) & (np.abs(fz - hatch[1]) < hatch[3])
        rim = (np.abs(fx - hatch[0]) < hatch[2] + 0.08) & (np.abs(fz - hatch[1]) < hatch[3] + 0.08) & ~dark
        floor[rim] = (130, 96, 62)
        floor[dark] = (10, 8, 12)
    # The drum's panels between their posts, with the track the dome turns on.
    azimuth = np.degrees(np.arctan2(wx, wz))
    post = np.abs(((azimuth + 7.5) % 15) - 7.5) < 0.7
    wall = np.array((64, 70, 100), np.float64)[None, None, :] * np.where(post, 0.6, 1.0)[:, :, None]
    track = wy > drum - 0.12
    wall[track] = (120, 92, 56)
    # The dome's skin between its ribs and rings, the slit's rails brass.
    azimuth = np.degrees(np.arctan2(sx, sz))
    elevation = np.degrees(np.arcsin(np.clip((sy - drum) / radius, -1, 1)))
    rib = np.abs(((azimuth + 10) % 20) - 10) < 0.6 * (1 + elevation / 30)
    ring = np.abs(((elevation + 15) % 30) - 15) < 0.8
    skin = np.array((54, 60, 96), np.float64)[None, None, :] * np.where(rib | ring, 0.55, 1.0)[:, :, None]
    skin[on_rail] = BRASS
    # Light from the middle of the room: the nearer and the more squarely
    # a surface faces the eye, the brighter.
    lit = np.where(on_dome, np.clip(np.abs(sz / radius) * 0.5 + 0.5, 0, 1), np.where(on_drum, 0.9, 1.0))
    surface = np.where(on_floor[:, :, None], floor, np.where(on_drum[:, :, None], wall, skin))
    solid = ~in_slit
    pixels[solid] = (surface * lit[:, :, None] + grain[:, :, None] * 5)[solid]
    return pixels


def comet(picture, head, length, angle=200.0):
    """A comet on the sky: a bright head and its tail fanning out and
    fading behind it at `angle` degrees (screen, y down); drawn over the
    picture's colours, its alpha kept."""
    lit = picture.convert("RGB")
    draw = ImageDraw.Draw(lit, "RGBA")
    a = np.radians(angle)
    steps = 28
    for k in range(steps, 0, -1):
        t = k / steps
        x, y = head[0] + np.cos(a) * length * t, head[1] + np.sin(a) * length * t
        r = 2 + length * 0.06 * t
        draw.ellipse((x - r, y - r, x + r, y + r), fill=(200, 216, 255, int(110 * (1 - t) ** 1.2) + 8))
    r = max(3, length // 28)
    draw.ellipse((head[0] - 2 * r, head[1] - 2 * r, head[0] + 2 * r, head[1] + 2 * r), fill=(220, 230, 255, 90))
    draw.ellipse((head[0] - r, head[1] - r, head[0] + r, head[1] + r), fill=(255, 255, 240, 255))
    lit.putalpha(picture.getchannel("A"))
    picture.paste(lit)


def stargazers_house(size, seed):
    """The stargazer's house at night from its garden: a hill under the
    stars, the house with its porch and lit windows, and on its roof the
    observatory's dome, its slit open and the telescope looking out."""
    width, height = size
    s = width / 640.0
    pixels = np.zeros((height, width, 3))
    sky(pixels, (0, 0, width, height), seed, moon=(int(width * 0.86), int(height * 0.16), int(18 * s)))
    picture = _image(pixels).convert("RGBA")
    draw = ImageDraw.Draw(picture)
    ground = int(height * 0.8)
    draw.ellipse((-width * 0.3, ground - 40 * s, width * 1.3, height * 1.6), fill=(16, 34, 24, 255))
    for x, r in ((0.08, 46), (0.16, 34), (0.9, 50), (0.97, 36)):
        draw.ellipse((width * x - r * s, ground - 2.6 * r * s, width * x + r * s, ground - 20 * s), fill=(12, 28, 20, 255))
    wall, roof, dark = (70, 58, 64, 255), (44, 36, 46, 255), (24, 20, 30, 255)
    x0, x1 = width * 0.3, width * 0.72
    top = ground - 150 * s
    draw.rectangle((x0, top, x1, ground - 6 * s), fill=wall)
    draw.polygon([(x0 - 20 * s, top), (x1 + 20 * s, top), (x1 - 30 * s, top - 60 * s), (x0 + 30 * s, top - 60 * s)],
                 fill=roof)
    # The dome on the roof: its drum, its half sphere and the open slit.
    cx, base = width * 0.6, top - 58 * s
    r = 46 * s
    draw.rectangle((cx - r, base - 8 * s, cx + r, base + 4 * s), fill=(90, 84, 96, 255))
    draw.pieslice((cx - r, base - r - 8 * s, cx + r, base + r - 8 * s), 180, 360, fill=(150, 150, 170, 255),
                  outline=(90, 90, 110, 255), width=max(1, int(2 * s)))
    draw.polygon([(cx - 7 * s, base - 8 * s), (cx + 7 * s, base - 8 * s), (cx + 4 * s, base - r - 6 * s),
                  (cx - 4 * s, base - r - 6 * s)], fill=(16, 20, 46, 255))
    draw.line((cx, base - 16 * s, cx + 34 * s, base - r - 26 * s), fill=(196, 160, 84, 255), width=max(2, int(6 * s)))
    # The porch: its roof on posts before the door, and the lit windows.
    draw.polygon([(x0 - 26 * s, ground - 58 * s), (width * 0.52, ground - 58 * s), (width * 0.5, ground - 72 * s),
                  (x0 - 14 * s, ground - 72 * s)], fill=roof)
    for x in (x0 - 20 * s, width * 0.5):
        draw.rectangle((x, ground - 58 * s, x + 4 * s, ground - 4 * s), fill=(200, 190, 170, 255))
    draw.rectangle((width * 0.39, ground - 44 * s, width * 0.43, ground - 6 * s), fill=(110, 60, 40, 255))
    draw.rectangle((x0 - 26 * s, ground - 8 * s, width * 0.53, ground), fill=dark)
    for wx, wy in ((0.34, 0.42), (0.46, 0.42), (0.58, 0.42), (0.62, 0.62)):
        x, y = width * wx, top + 150 * s * wy - 14 * s
        draw.rectangle((x, y, x + 18 * s, y + 24 * s), fill=(250, 210, 120, 255), outline=dark, width=max(1, int(2 * s)))
    return picture
