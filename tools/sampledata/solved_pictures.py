"""The pictures of the things a puzzle leaves changed in its place once it
is solved or skipped (see looks.py): each drawn from the thing's first
picture, in the thing's own proportions."""

import numpy as np
from draw import canvas, emoji, paint
from look_pictures import alpha_box, recoloured
from PIL import Image, ImageDraw
from puzzles import colormap, galley


# The knot's two cables, as its picture colours them.
CABLE_COLOURS = ((222, 64, 60), (112, 186, 230))


def _taut_cables(knot):
    """The cables untangled: the knot's two cables run straight and taut
    side by side from the winch's pulley to a brass cleat, each made fast
    there in neat turns."""
    w, h = knot.size
    big = canvas(w * 2, h * 2)
    draw = ImageDraw.Draw(big)
    cx, top, bottom = w, h * 0.3, h * 1.6
    draw.ellipse((cx - w * 0.28, top - w * 0.28, cx + w * 0.28, top + w * 0.28), fill=paint.BRASS + (255,),
                 outline=paint.BRASS_DARK + (255,), width=8)
    draw.ellipse((cx - w * 0.08, top - w * 0.08, cx + w * 0.08, top + w * 0.08), fill=paint.BRASS_DARK + (255,))
    draw.rounded_rectangle((cx - w * 0.42, bottom, cx + w * 0.42, bottom + h * 0.14), 10, fill=paint.BRASS + (255,),
                           outline=paint.BRASS_DARK + (255,), width=6)
    for side, colour in zip((-1, 1), CABLE_COLOURS):
        x = cx + side * w * 0.2
        dark = tuple(c // 2 for c in colour) + (255,)
        draw.line((x, top, x, bottom + h * 0.07), fill=dark, width=22)
        draw.line((x, top, x, bottom + h * 0.07), fill=colour + (255,), width=14)
        # Its turns round the cleat's horn on its side.
        for k in range(3):
            y = bottom + h * (0.02 + 0.04 * k)
            draw.line((x - side * w * 0.04, y, x + side * w * 0.16, y + h * 0.03), fill=dark, width=12)
            draw.line((x - side * w * 0.04, y, x + side * w * 0.16, y + h * 0.03), fill=colour + (255,), width=7)
    return emoji.hard_alpha(big.resize((w, h), Image.Resampling.LANCZOS))


def _open_padlock(draw, x, y, side):
    """A padlock hung open by its shackle: its body's top middle at (x, y),
    its shackle sprung up with its free leg out of the body."""
    draw.arc((x - side * 0.36, y - side * 0.9, x + side * 0.36, y - side * 0.2), 180, 360, fill=(200, 200, 208, 255),
             width=max(2, int(side * 0.16)))
    draw.line((x - side * 0.36, y - side * 0.55, x - side * 0.36, y + side * 0.1), fill=(200, 200, 208, 255),
              width=max(2, int(side * 0.16)))
    draw.line((x + side * 0.36, y - side * 0.55, x + side * 0.36, y - side * 0.35), fill=(200, 200, 208, 255),
              width=max(2, int(side * 0.16)))
    draw.rounded_rectangle((x - side * 0.5, y, x + side * 0.5, y + side * 0.8), max(2, int(side * 0.15)),
                           fill=paint.BRASS + (255,), outline=paint.BRASS_DARK + (255,), width=2)
    draw.ellipse((x - side * 0.1, y + side * 0.25, x + side * 0.1, y + side * 0.5), fill=(30, 24, 16, 255))


# The rows (fractions of the cabinet's height) of its two padlocks at the
# doors' seam, high and low, as the cabinet is drawn: the first lock part
# opens the high one, the second the low one.
CABINET_LOCK_ROWS = (0.44, 0.64)


def _unlocked_cabinet(cabinet, rows):
    """The tool cabinet still shut, with the padlocks at `rows` opened:
    each hasp swung down off its staple and its padlock hung open by its
    shackle beside it, so that a lock whose part is fitted no longer shows
    shut."""
    w, h = cabinet.size
    picture = cabinet.copy()
    draw = ImageDraw.Draw(picture)
    dark, light = (58, 34, 18, 255), (146, 98, 56, 255)
    for y in rows:
        draw.rectangle((w * 0.42, h * (y - 0.05), w * 0.58, h * (y + 0.135)), fill=light)
        draw.line((w * 0.5, h * (y - 0.05), w * 0.5, h * (y + 0.135)), fill=dark, width=4)
        # The staple on the right door, the hasp hanging down from the left.
        draw.rectangle((w * 0.515, h * y, w * 0.545, h * (y + 0.03)), fill=(150, 150, 158, 255),
                       outline=(60, 60, 66, 255))
        draw.rectangle((w * 0.455, h * y, w * 0.485, h * (y + 0.1)), fill=(150, 150, 158, 255),
                       outline=(60, 60, 66, 255))
        _open_padlock(draw, w * 0.53, h * (y + 0.06), w * 0.09)
    return picture


def _open_cabinet(cabinet):
    """The tool cabinet unlocked: its two doors swung wide on the dark
    inside where the chips glint on their shelves, and its two padlocks
    open, taken off the seam and hung by their shackles on the doors'
    edges (the cabinet's own proportions)."""
    w, h = cabinet.size
    picture = cabinet.copy()
    draw = ImageDraw.Draw(picture)
    wood, dark, light = (112, 70, 38, 255), (58, 34, 18, 255), (146, 98, 56, 255)
    draw.rectangle((w * 0.23, h * 0.33, w * 0.77, h * 0.87), fill=(30, 18, 10, 255), outline=dark, width=3)
    for y in (0.5, 0.68):
        draw.rectangle((w * 0.24, h * y, w * 0.76, h * (y + 0.025)), fill=wood)
    for y in (0.42, 0.6, 0.78):
        for x in (0.34, 0.5, 0.66):
            draw.ellipse((w * (x - 0.04), h * (y - 0.035), w * (x + 0.04), h * (y + 0.035)),
                         fill=paint.BRASS + (255,), outline=paint.BRASS_DARK + (255,))
    # Each door turned out on its hinges, seen edge-on and nearer at its
    # free edge; the hasp's staple there holds its padlock, open.
    for side in (-1, 1):
        hinge, free = 0.5 + side * 0.27, 0.5 + side * 0.45
        draw.polygon([(w * hinge, h * 0.34), (w * free, h * 0.3), (w * free, h * 0.9), (w * hinge, h * 0.86)],
                     fill=light, outline=dark)
        draw.polygon([(w * (hinge + side * 0.03), h * 0.38), (w * (free - side * 0.03), h * 0.35),
                      (w * (free - side * 0.03), h * 0.85), (w * (hinge + side * 0.03), h * 0.82)], outline=dark)
        edge = free - side * 0.06
        draw.rectangle((w * (edge - 0.02), h * 0.47, w * (edge + 0.02), h * 0.5), fill=(150, 150, 158, 255))
        _open_padlock(draw, w * edge, h * 0.52, w * 0.13)
    return picture


# The scales' picture (fractions of its size): the pivot on the pillar's
# top, the beam's half length, the rows the beam and the pans take, the
# pans' middles and the row their tops lie on.
SCALES_PIVOT = (0.5, 0.27)
SCALES_ARM = 0.28
SCALES_BEAM_ROWS = 0.31
SCALES_PAN_ROWS = 0.8
SCALES_PANS = (0.22, 0.78)
SCALES_PAN_TOP = 0.69
SCALES_TILT = 16
WEIGHT_COLOURS = ((226, 184, 60), (176, 110, 60), (196, 200, 210))


def _weights(draw, w, h, middle, count, top):
    """`count` little weights side by side and stacked in a pan whose top
    lies at row `top`, round the column `middle`."""
    side = w * 0.07
    for k in range(count):
        x = middle + (k % 2 - 0.5) * side * 1.1 if count > 1 else middle
        y = top - side * (1 + k // 2)
        colour = WEIGHT_COLOURS[k % len(WEIGHT_COLOURS)]
        draw.rectangle((x - side / 2, y, x + side / 2, y + side), fill=colour + (255,),
                       outline=tuple(c // 2 for c in colour) + (255,), width=1)


def _tipped(scales):
    """The scales before the weights are sorted: all of them heaped in one
    pan, the beam turned hard about the pivot on the pillar's top, that pan
    hanging low and the other high; the pillar and its foot left standing."""
    w, h = scales.size
    pixels = np.asarray(scales).copy()
    ys, xs = np.mgrid[0:h, 0:w]
    beam = ys < h * SCALES_BEAM_ROWS
    pans = [(~beam) & (ys < h * SCALES_PAN_ROWS + 4) & side
            for side in (xs < w * (SCALES_PANS[0] + 0.16), xs > w * (SCALES_PANS[1] - 0.16))]
    layers = [np.where(part[..., None], pixels, 0).astype(np.uint8) for part in [beam] + pans]
    for part in [beam] + pans:
        pixels[part] = 0
    picture = Image.fromarray(pixels, "RGBA")
    pivot = (w * SCALES_PIVOT[0], h * SCALES_PIVOT[1])
    picture.alpha_composite(Image.fromarray(layers[0], "RGBA").rotate(SCALES_TILT, resample=Image.Resampling.BICUBIC,
                                                                      center=pivot))
    drop = int(round(w * SCALES_ARM * np.sin(np.radians(SCALES_TILT))))
    for layer, shift in zip(layers[1:], (drop, -drop)):
        moved = Image.fromarray(layer, "RGBA")
        if shift == drop:
            _weights(ImageDraw.Draw(moved), w, h, w * SCALES_PANS[0], 4, h * SCALES_PAN_TOP)
        picture.alpha_composite(moved, (0, shift))
    return picture


def _balanced(scales):
    """The scales with the weights sorted: the beam level, the same weights
    shared out in both pans."""
    w, h = scales.size
    picture = scales.copy()
    draw = ImageDraw.Draw(picture)
    for middle in SCALES_PANS:
        _weights(draw, w, h, w * middle, 2, h * SCALES_PAN_TOP)
    return picture


def _laid_mosaic(mat):
    """The porch mosaic laid: its tiles brighter, the dark joints between
    them and its edge pale gold. The fire token it gives goes straight to
    the bar, so nothing of it is left on the mosaic."""
    pixels = np.asarray(mat, np.float64).copy()
    shown = pixels[:, :, 3] >= 128
    joints = shown & (pixels[:, :, :3].max(axis=2) < 90)
    pixels[shown, :3] *= 1.15
    pixels[joints, :3] = GOLD_JOINT
    picture = Image.fromarray(np.clip(np.round(pixels), 0, 255).astype(np.uint8), "RGBA")
    draw = ImageDraw.Draw(picture)
    rows = [y for y in range(mat.height) if shown[y].any()]
    if rows:
        top, bottom = rows[0], rows[-1]
        ends = [np.flatnonzero(shown[y]) for y in (top, bottom)]
        draw.polygon([(ends[0][0], top), (ends[0][-1], top), (ends[1][-1], bottom), (ends[1][0], bottom)],
                     outline=GOLD_JOINT + (255,), width=3)
    return picture


def _chalked_star(floor):
    """The floor's chalk star drawn: its lines gone over in the three
    chalks' colours, thick."""
    w, h = floor.size
    picture = floor.copy()
    draw = ImageDraw.Draw(picture)
    star = [(w / 2 + (h / 3) * 1.4 * np.cos(a) * (1 if k % 2 == 0 else 0.45),
             h / 2 + (h / 3) * np.sin(a) * (1 if k % 2 == 0 else 0.45))
            for k, a in enumerate(np.linspace(-np.pi / 2, 1.5 * np.pi, 11)[:10])]
    for k in range(len(star)):
        colour = ((230, 70, 60), (80, 200, 90), (80, 130, 240))[k % 3]
        draw.line((star[k], star[(k + 1) % len(star)]), fill=colour + (255,), width=5)
    return picture


def _four_colours(neighbours):
    """A colour (0..3) for each region, no two neighbours alike."""
    colours = {}

    def fill(part):
        if part > len(neighbours):
            return True
        for colour in range(4):
            if all(colours.get(other) != colour for other in neighbours[part - 1]):
                colours[part] = colour
                if fill(part + 1):
                    return True
        colours.pop(part, None)
        return False
    fill(1)
    return colours


# How strongly the mended chart's night shows its regions' colours.
MENDED_CHART_WASH = 64


def _chart_regions(size, alpha):
    """The sky chart's thirty regions in the four colours, as the close-up
    leaves them, at `alpha`, `size` wide and high."""
    regions = colormap.regions()
    colours = _four_colours(colormap.NEIGHBOURS)
    table = np.zeros((len(colormap.NEIGHBOURS) + 1, 4), np.uint8)
    for part, colour in colours.items():
        table[part] = colormap.COLOURS[colour][1] + (alpha,)
    return Image.fromarray(table[regions], "RGBA").resize(size, Image.Resampling.NEAREST)


def _chart_sheet(size):
    """The sheet of the loft's wall chart in its frame of `size`, inside its
    rolled ends (the frame's own proportions)."""
    w, h = size
    return (int(w * 0.16), int(h * 0.2), int(w * 0.84), int(h * 0.8))


def _coloured_chart(frame):
    """The sky chart coloured: its sheet shows the thirty regions in the
    four colours, as the close-up left them, the stars over them."""
    picture = frame.copy()
    box = _chart_sheet(frame.size)
    picture.alpha_composite(_chart_regions((box[2] - box[0], box[3] - box[1]), 230), box[:2])
    draw = ImageDraw.Draw(picture)
    rng = np.random.default_rng(9)
    for _ in range(12):
        x, y = int(rng.integers(box[0] + 3, box[2] - 3)), int(rng.integers(box[1] + 3, box[3] - 3))
        draw.ellipse((x - 1, y - 1, x + 1, y + 1), fill=(255, 250, 225, 255))
    return picture


def _mended_chart(frame):
    """The wall chart once the torn star chart is whole again: its night sky,
    circles and constellations back as they were, the regions the player
    coloured only a faint wash in its night, under the circles and the
    stars, so the chart reads whole."""
    picture = frame.copy()
    box = _chart_sheet(frame.size)
    wash = np.asarray(_chart_regions((box[2] - box[0], box[3] - box[1]), MENDED_CHART_WASH)).copy()
    # Only the dark of the night takes the wash; the lines and stars stay clear.
    night = np.asarray(frame.crop(box).convert("L")) < 60
    wash[..., 3] = np.where(night, wash[..., 3], 0)
    picture.alpha_composite(Image.fromarray(wash, "RGBA"), box[:2])
    return picture


def _drawn_out_drawer(chest):
    """The ring drawer done: its lock sprung and the drawer pulled out of
    the chest on the red velvet its rings lie in, the dark of the chest
    behind it."""
    w, h = chest.size
    picture = chest.copy()
    draw = ImageDraw.Draw(picture)
    dark, light = (60, 24, 18, 255), (164, 84, 60, 255)
    # The opening the drawer came out of, then the drawer's sides and its
    # velvet, and its front lower and nearer than the chest's.
    draw.rectangle((w * 0.26, h * 0.42, w * 0.74, h * 0.5), fill=(26, 10, 8, 255), outline=dark, width=3)
    draw.polygon([(w * 0.26, h * 0.48), (w * 0.74, h * 0.48), (w * 0.8, h * 0.64), (w * 0.2, h * 0.64)],
                 fill=(150, 24, 40, 255), outline=dark)
    for side in (-1, 1):
        x = 0.5 + side * 0.25
        draw.polygon([(w * x, h * 0.48), (w * (x + side * 0.05), h * 0.64), (w * (x + side * 0.05), h * 0.7),
                      (w * x, h * 0.52)], fill=(100, 44, 32, 255), outline=dark)
    draw.rectangle((w * 0.18, h * 0.63, w * 0.82, h * 0.8), fill=light, outline=dark, width=4)
    draw.ellipse((w * 0.46, h * 0.67, w * 0.54, h * 0.75), fill=paint.BRASS + (255,), outline=paint.BRASS_DARK + (255,),
                 width=2)
    for x, gem in ((0.34, (80, 160, 240)), (0.5, (240, 240, 250)), (0.66, (60, 200, 110))):
        draw.ellipse((w * (x - 0.06), h * 0.53, w * (x + 0.06), h * 0.62), outline=(240, 200, 80, 255), width=4)
        draw.ellipse((w * (x - 0.025), h * 0.5, w * (x + 0.025), h * 0.55), fill=gem + (255,),
                     outline=(250, 250, 255, 255), width=1)
    return picture


def _tokens_home(board):
    """The island map with its tokens home: the paths gone over in gold and
    five tokens, each a disc of its colour, round the island's rim."""
    w, h = board.size
    picture = board.copy()
    draw = ImageDraw.Draw(picture)
    for a, b in (((0.36, 0.36), (0.5, 0.34)), ((0.5, 0.34), (0.64, 0.4)), ((0.5, 0.34), (0.52, 0.26))):
        draw.line((w * a[0], h * a[1], w * b[0], h * b[1]), fill=(255, 214, 90, 255), width=4)
    spots = ((0.3, 0.3), (0.46, 0.2), (0.68, 0.26), (0.7, 0.44), (0.38, 0.46))
    for (x, y), (_, _, _, colour) in zip(spots, galley.CHIPS):
        draw.ellipse((w * x - 7, h * y - 7, w * x + 7, h * y + 7), fill=colour + (255,),
                     outline=(255, 250, 225, 255), width=2)
    return picture


def _beetle_going(spot):
    """The beetle on its way out: half its size at the spot's right edge,
    a dotted track behind it across where it sat."""
    w, h = spot.size
    picture = canvas(w, h)
    draw = ImageDraw.Draw(picture)
    for k in range(9):
        x, y = w * (0.12 + 0.07 * k), h * (0.78 - 0.025 * k + 0.03 * (k % 2))
        draw.ellipse((x - 2, y - 2, x + 2, y + 2), fill=(70, 52, 30, 220))
    small = spot.resize((w // 2, h // 2), Image.Resampling.LANCZOS).rotate(-30, resample=Image.Resampling.BICUBIC)
    picture.alpha_composite(emoji.hard_alpha(small), (w - w // 2, h // 4))
    return picture


GOLD_JOINT = (255, 236, 170)
WATER = (60, 110, 190, 255)
FOAM = (220, 236, 255, 255)


def _running_tap(standpipe):
    """The standpipe's tap running: a stream from its spout into the trough,
    the trough brimming (the standpipe's own proportions)."""
    w, h = standpipe.size
    picture = standpipe.copy()
    draw = ImageDraw.Draw(picture)
    draw.rectangle((w * 0.69, h * 0.4, w * 0.75, h * 0.7), fill=WATER)
    draw.line((w * 0.71, h * 0.42, w * 0.71, h * 0.68), fill=FOAM, width=1)
    draw.rectangle((w * 0.55, h * 0.68, w * 0.91, h * 0.74), fill=WATER)
    for x in (0.62, 0.8):
        draw.arc((w * (x - 0.06), h * 0.66, w * (x + 0.06), h * 0.71), 200, 340, fill=FOAM, width=1)
    return picture


def _raised_gate(sluice):
    """The sluice's gate wound up on its beam: the planks shortened to their
    upper part and the water rushing through beneath, white where it falls
    (the gate's own proportions)."""
    w, h = sluice.size
    picture = sluice.copy()
    draw = ImageDraw.Draw(picture)
    draw.rectangle((w * 0.27, h * 0.52, w * 0.73, h * 0.94), fill=WATER)
    for k in range(4):
        y = h * (0.6 + 0.08 * k)
        draw.line((w * 0.3, y, w * 0.7, y + h * 0.02), fill=FOAM, width=2)
    draw.rectangle((w * 0.27, h * 0.48, w * 0.73, h * 0.52), fill=(66, 44, 22, 255))
    return picture


def _filled_basket(basket):
    """The basket with its pebbles heaped in it."""
    picture = basket.copy()
    x0, y0, x1, y1 = alpha_box(basket)
    draw = ImageDraw.Draw(picture)
    rng = np.random.default_rng(64)
    width = x1 - x0
    # Inside the rim, below the handles: the heap's top row first, so the
    # lower stones lie in front.
    for k in range(22):
        cx = x0 + width * (0.2 + 0.6 * rng.random())
        cy = y0 + (y1 - y0) * (0.2 + 0.08 * k / 21)
        r = width * (0.05 + 0.025 * rng.random())
        shade = int(rng.integers(120, 190))
        draw.ellipse((cx - r * 1.3, cy - r, cx + r * 1.3, cy + r), fill=(shade, shade - 6, shade - 14, 255),
                     outline=(70, 66, 60, 255), width=1)
    return picture


def _lit_crystal(crystal):
    """The lens path done: the crystal set in a brass collar and alight,
    white-gold, its light thrown out round it in rays."""
    w, h = crystal.size
    lit = recoloured(crystal, 0.45, (150, 134, 70))
    x0, y0, x1, y1 = alpha_box(crystal)
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    ys, xs = np.mgrid[0:h, 0:w]
    fall = np.clip(1.0 - np.hypot(xs - cx, ys - cy) / (min(w, h) * 0.5), 0.0, 1.0)
    glow = np.zeros((h, w, 4), np.uint8)
    glow[..., :3] = (255, 224, 120)
    glow[..., 3] = (np.sqrt(fall) * 235).astype(np.uint8)
    picture = Image.fromarray(glow, "RGBA")
    draw = ImageDraw.Draw(picture)
    for k in range(8):
        a = k * np.pi / 4 + np.pi / 8
        draw.line((cx + np.cos(a) * w * 0.18, cy + np.sin(a) * h * 0.18, cx + np.cos(a) * w * 0.48,
                   cy + np.sin(a) * h * 0.48), fill=(255, 246, 200, 255), width=max(2, w // 32))
    picture.alpha_composite(lit)
    draw = ImageDraw.Draw(picture)
    draw.rounded_rectangle((cx - (x1 - x0) * 0.36, y1 - 4, cx + (x1 - x0) * 0.36, y1 + 2), 2,
                           fill=paint.BRASS + (255,), outline=paint.BRASS_DARK + (255,))
    return picture


def _awake_totem(totem):
    """The totem woken: its stone warmed, a wreath of pale flowers laid at
    its foot. No halo: a glow round a done thing reads as a glint, as if
    something were still to do there."""
    w, h = totem.size
    # The stone only, not its shadow on the grass.
    picture = recoloured(totem, 0.85, (50, 36, 6))
    x0, y0, x1, y1 = alpha_box(totem)
    draw = ImageDraw.Draw(picture)
    foot = y1 - (y1 - y0) * 0.1
    for k in range(7):
        x = x0 + (x1 - x0) * (0.15 + 0.7 * k / 6)
        r = max(3, (x1 - x0) // 18)
        draw.ellipse((x - r * 1.4, foot - r * 1.2, x + r * 1.4, foot + r * 0.6), fill=(60, 110, 50, 255))
        draw.ellipse((x - r, foot - r, x + r, foot + r), fill=(224, 214, 190, 255), outline=(150, 120, 80, 255))
        draw.ellipse((x - r // 3, foot - r // 3, x + r // 3, foot + r // 3), fill=(220, 170, 60, 255))
    return picture


def _settled_stones(stones):
    """The stepping stones crossed: their colours gone quiet, worn stone
    grey with a trace of each, lying still. No halo, for the same reason
    as the totem's."""
    pixels = np.asarray(stones, np.float64).copy()
    solid = pixels[:, :, 3] > 128
    grey = pixels[solid, :3].mean(axis=1, keepdims=True)
    pixels[solid, :3] = pixels[solid, :3] * 0.3 + grey * 0.5 + np.array([40, 38, 34])
    return Image.fromarray(np.clip(pixels, 0, 255).astype(np.uint8), "RGBA")
