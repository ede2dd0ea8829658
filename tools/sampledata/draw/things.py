"""Things the emoji face has no picture of, drawn from shapes: the oil can,
the watering can, the star chart and its torn pieces, the telescope's lens
and eyepiece, the quill, the sealed letter, the cabinet's lock
parts, the seed packet, the sluice wheel and the weather tokens. Each is
drawn four times larger and scaled down, so its edges are smooth; alpha is
full or none, as for the emoji things, so a mask and its picture agree."""

import numpy as np
from PIL import Image, ImageDraw

from draw import emoji

SCALE = 4
BRASS, BRASS_LIGHT, BRASS_DARK = (196, 160, 84), (240, 214, 140), (110, 82, 36)
INK = (40, 30, 24)


def _sketch(size, paint):
    """`paint(draw, p)` draws on a picture `SCALE` times larger; `p(x, y)`
    turns fractions of the picture's width and height into its pixels."""
    w, h = size[0] * SCALE, size[1] * SCALE
    picture = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    draw = ImageDraw.Draw(picture)

    def p(x, y):
        return (x * w, y * h)

    paint(draw, p, SCALE * min(size) / 64.0)
    return emoji.hard_alpha(picture.resize(size, Image.Resampling.LANCZOS))


def _box(p, x0, y0, x1, y1):
    return p(x0, y0) + p(x1, y1)


def oil_can(size):
    """A pump oiler: a round brass body, a thumb lever and a long thin spout."""
    def paint(draw, p, u):
        draw.ellipse(_box(p, 0.14, 0.8, 0.66, 0.94), fill=(70, 52, 24, 255))
        draw.polygon([p(0.14, 0.86), p(0.66, 0.86), p(0.56, 0.5), p(0.24, 0.5)], fill=BRASS + (255,),
                     outline=BRASS_DARK + (255,), width=int(2 * u))
        draw.ellipse(_box(p, 0.24, 0.44, 0.56, 0.56), fill=BRASS_LIGHT + (255,), outline=BRASS_DARK + (255,),
                     width=int(2 * u))
        draw.polygon([p(0.22, 0.62), p(0.3, 0.62), p(0.3, 0.84), p(0.22, 0.84)], fill=(240, 226, 170, 255))
        # The spout rises from the top to the right.
        draw.polygon([p(0.42, 0.5), p(0.54, 0.44), p(0.95, 0.1), p(0.89, 0.05)], fill=BRASS_DARK + (255,))
        draw.line(p(0.47, 0.46) + p(0.92, 0.07), fill=BRASS + (255,), width=int(3 * u))
        # The thumb lever and the handle loop on the left.
        draw.line(p(0.4, 0.46) + p(0.18, 0.3), fill=(60, 60, 64, 255), width=int(5 * u))
        draw.arc(_box(p, 0.02, 0.52, 0.26, 0.84), 90, 270, fill=(60, 60, 64, 255), width=int(5 * u))
        draw.ellipse(_box(p, 0.88, 0.04, 0.95, 0.1), fill=(40, 36, 20, 255))
    return _sketch(size, paint)


def watering_can(size):
    """A garden watering can: a green body, a handle over its back and a
    long spout ending in a rose."""
    green, dark = (74, 136, 84, 255), (34, 74, 44, 255)

    def paint(draw, p, u):
        draw.arc(_box(p, 0.1, 0.18, 0.56, 0.66), 180, 360, fill=dark, width=int(6 * u))
        draw.rounded_rectangle(_box(p, 0.08, 0.38, 0.6, 0.92), int(10 * u), fill=green, outline=dark,
                               width=int(3 * u))
        draw.rectangle(_box(p, 0.08, 0.52, 0.6, 0.58), fill=(96, 164, 108, 255))
        # The spout from the body's foot up to the rose.
        draw.polygon([p(0.56, 0.8), p(0.6, 0.66), p(0.82, 0.3), p(0.9, 0.36)], fill=green, outline=dark)
        draw.polygon([p(0.8, 0.3), p(0.9, 0.2), p(0.98, 0.3), p(0.88, 0.4)], fill=(120, 124, 128, 255),
                     outline=(60, 62, 66, 255))
        for k in range(4):
            x, y = 0.86 + 0.025 * k, 0.24 + 0.025 * k
            draw.ellipse(_box(p, x - 0.008, y - 0.008, x + 0.008, y + 0.008), fill=(30, 30, 34, 255))
    return _sketch(size, paint)


def star_chart(size, rolled=True):
    """A sky chart: a dark blue sheet between two rolled ends (none when not
    `rolled`: the sheet flat in a frame), with the circles of the sky, stars
    and the lines of two constellations."""
    def paint(draw, p, u):
        draw.rectangle(_box(p, 0.1, 0.12, 0.9, 0.88), fill=(26, 36, 84, 255), outline=(214, 196, 150, 255),
                       width=int(3 * u))
        draw.ellipse(_box(p, 0.2, 0.2, 0.8, 0.8), outline=(120, 140, 200, 255), width=int(2 * u))
        draw.ellipse(_box(p, 0.32, 0.32, 0.68, 0.68), outline=(90, 110, 170, 255), width=int(u))
        draw.line(p(0.5, 0.14) + p(0.5, 0.86), fill=(90, 110, 170, 255), width=int(u))
        draw.line(p(0.12, 0.5) + p(0.88, 0.5), fill=(90, 110, 170, 255), width=int(u))
        for shape in (((0.26, 0.3), (0.36, 0.26), (0.44, 0.36), (0.4, 0.46)),
                      ((0.58, 0.6), (0.68, 0.56), (0.76, 0.66), (0.66, 0.74), (0.58, 0.7))):
            draw.line([p(*at) for at in shape], fill=(230, 220, 150, 255), width=int(1.5 * u))
            for x, y in shape:
                draw.ellipse(_box(p, x - 0.022, y - 0.022, x + 0.022, y + 0.022), fill=(255, 248, 210, 255))
        rng = np.random.default_rng(7)
        for x, y in rng.uniform(0.16, 0.84, (22, 2)):
            draw.ellipse(_box(p, x - 0.008, y - 0.008, x + 0.008, y + 0.008), fill=(220, 224, 255, 255))
        for y in (0.08, 0.92) if rolled else ():
            draw.rounded_rectangle(_box(p, 0.04, y - 0.06, 0.96, y + 0.06), int(6 * u), fill=(222, 204, 160, 255),
                                   outline=(140, 112, 70, 255), width=int(2 * u))
    return _sketch(size, paint)


def lens(size):
    """A telescope's objective lens in its brass cell, seen from the side:
    the short ribbed cylinder of the cell and, on its face, the thick glass
    that holds the sky, with the curved glints of its bulge. No handle and
    no frame for a face, so it reads as no mirror and no magnifier."""
    def paint(draw, p, u):
        # The cell's side: a band from the face back to its far rim, ribbed.
        draw.ellipse(_box(p, 0.2, 0.1, 0.96, 0.9), fill=BRASS_DARK + (255,))
        draw.polygon([p(0.42, 0.1), p(0.58, 0.1), p(0.78, 0.9), p(0.42, 0.9)], fill=BRASS_DARK + (255,))
        for k in range(7):
            t = 0.16 + k * 0.11
            x = 0.62 + 0.3 * np.sin(np.pi * t)
            draw.line(p(x - 0.08, t) + p(x, t), fill=BRASS + (255,), width=int(3 * u))
        # The face: the brass retaining ring round the glass.
        draw.ellipse(_box(p, 0.04, 0.08, 0.7, 0.92), fill=BRASS + (255,), outline=BRASS_DARK + (255,),
                     width=int(3 * u))
        draw.ellipse(_box(p, 0.09, 0.14, 0.65, 0.86), fill=BRASS_LIGHT + (255,))
        # The glass: deep blue where it is thickest, paler to its edge.
        for k, colour in enumerate(((150, 196, 230), (124, 174, 218), (100, 150, 204), (82, 128, 190))):
            m = 0.06 * k
            draw.ellipse(_box(p, 0.12 + m, 0.18 + m, 0.62 - m, 0.82 - m), fill=colour + (255,))
        for x, y in ((0.3, 0.62), (0.44, 0.38), (0.4, 0.7)):
            draw.ellipse(_box(p, x - 0.012, y - 0.012, x + 0.012, y + 0.012), fill=(235, 240, 255, 255))
        # The glints on its bulge: a long curved one and a short one.
        draw.arc(_box(p, 0.16, 0.22, 0.56, 0.78), 150, 235, fill=(250, 252, 255, 255), width=int(5 * u))
        draw.arc(_box(p, 0.22, 0.28, 0.6, 0.74), 300, 340, fill=(220, 236, 255, 255), width=int(3 * u))
    return _sketch(size, paint)


def eyepiece(size):
    """A telescope's eyepiece: a short brass tube with ribbed rings, a black
    eye cup at one end and a small glass at the other."""
    def paint(draw, p, u):
        tube = [p(0.22, 0.62), p(0.6, 0.24), p(0.78, 0.42), p(0.4, 0.8)]
        draw.polygon(tube, fill=BRASS + (255,), outline=BRASS_DARK + (255,))
        for t in (0.3, 0.45, 0.6):
            a = (0.22 + (0.6 - 0.22) * t, 0.62 + (0.24 - 0.62) * t)
            b = (0.4 + (0.78 - 0.4) * t, 0.8 + (0.42 - 0.8) * t)
            draw.line(p(*a) + p(*b), fill=BRASS_DARK + (255,), width=int(3 * u))
        # The eye cup, wider, at the lower left.
        draw.polygon([p(0.1, 0.66), p(0.26, 0.5), p(0.5, 0.74), p(0.34, 0.9)], fill=(34, 32, 36, 255))
        draw.ellipse(_box(p, 0.06, 0.64, 0.34, 0.94), fill=(20, 20, 24, 255), outline=(70, 70, 76, 255),
                     width=int(2 * u))
        # The small glass at the upper right.
        draw.ellipse(_box(p, 0.56, 0.2, 0.82, 0.46), fill=BRASS_LIGHT + (255,), outline=BRASS_DARK + (255,),
                     width=int(2 * u))
        draw.ellipse(_box(p, 0.62, 0.26, 0.76, 0.4), fill=(150, 200, 230, 255))
    return _sketch(size, paint)


def quill(size):
    """A writing quill: a long white feather on a bare shaft cut to a dark,
    inked nib."""
    def paint(draw, p, u):
        vane = [p(0.9, 0.04), p(0.98, 0.14), p(0.74, 0.46), p(0.48, 0.7), p(0.36, 0.66), p(0.5, 0.44),
                p(0.7, 0.18)]
        draw.polygon(vane, fill=(238, 234, 222, 255), outline=(150, 144, 130, 255))
        for k in range(1, 9):
            t = k / 10
            x, y = 0.94 - 0.5 * t, 0.1 + 0.52 * t
            draw.line(p(x, y) + p(x - 0.1, y - 0.02), fill=(190, 184, 170, 255), width=int(u))
            draw.line(p(x, y) + p(x + 0.04, y + 0.08), fill=(190, 184, 170, 255), width=int(u))
        draw.line(p(0.94, 0.08) + p(0.18, 0.86), fill=(150, 120, 80, 255), width=int(3 * u))
        # The cut nib with its ink.
        draw.polygon([p(0.22, 0.8), p(0.26, 0.84), p(0.06, 0.97)], fill=INK + (255,))
        draw.ellipse(_box(p, 0.03, 0.93, 0.09, 0.99), fill=(30, 40, 90, 255))
    return _sketch(size, paint)


def lock_part(size):
    """A part of a cabinet lock, the bolt: a barrel bolt lying flat, its
    square bolt run through two brass straps on a steel back plate with four
    screws, and the bent handle it is slid by standing up off it."""
    steel, steel_dark, steel_light = (150, 170, 196), (40, 48, 62), (214, 226, 240)

    def paint(draw, p, u):
        # The back plate, screwed at its corners.
        draw.rectangle(_box(p, 0.08, 0.36, 0.72, 0.78), fill=steel + (255,), outline=steel_dark + (255,),
                       width=int(3 * u))
        for x, y in ((0.14, 0.44), (0.14, 0.7), (0.66, 0.44), (0.66, 0.7)):
            draw.ellipse(_box(p, x - 0.03, y - 0.03, x + 0.03, y + 0.03), fill=steel_dark + (255,))
        # The bolt, a square bar running out beyond the plate on the right.
        draw.rectangle(_box(p, 0.2, 0.5, 0.94, 0.64), fill=steel_light + (255,), outline=steel_dark + (255,),
                       width=int(3 * u))
        # The handle: bent up off the bolt, ending in a round grip.
        draw.rectangle(_box(p, 0.4, 0.2, 0.48, 0.56), fill=steel_dark + (255,))
        draw.ellipse(_box(p, 0.34, 0.1, 0.54, 0.3), fill=steel_light + (255,), outline=steel_dark + (255,),
                     width=int(3 * u))
        # The two straps the bolt slides in.
        for x in (0.24, 0.56):
            draw.rectangle(_box(p, x, 0.46, x + 0.1, 0.68), fill=BRASS + (255,), outline=BRASS_DARK + (255,),
                           width=int(3 * u))
    return _sketch(size, paint)


def lock_cylinder(size):
    """The second part of the cabinet's lock: a brass cylinder seen from its
    end, its keyway, the pins round it and a tailpiece behind."""
    def paint(draw, p, u):
        draw.rectangle(_box(p, 0.44, 0.38, 0.96, 0.62), fill=(170, 172, 178, 255), outline=(80, 82, 88, 255),
                       width=int(2 * u))
        draw.ellipse(_box(p, 0.06, 0.12, 0.7, 0.88), fill=BRASS_DARK + (255,))
        draw.ellipse(_box(p, 0.04, 0.1, 0.64, 0.84), fill=BRASS + (255,), outline=BRASS_DARK + (255,),
                     width=int(3 * u))
        draw.ellipse(_box(p, 0.14, 0.2, 0.54, 0.74), fill=BRASS_LIGHT + (255,), outline=BRASS_DARK + (255,),
                     width=int(2 * u))
        draw.rectangle(_box(p, 0.31, 0.3, 0.37, 0.64), fill=(30, 24, 16, 255))
        draw.ellipse(_box(p, 0.28, 0.26, 0.4, 0.38), fill=(30, 24, 16, 255))
    return _sketch(size, paint)


def moon_seeds(size):
    """A paper seed packet with a crescent moon on it and pale seeds
    spilling from its open top."""
    def paint(draw, p, u):
        draw.polygon([p(0.16, 0.2), p(0.76, 0.14), p(0.84, 0.92), p(0.22, 0.96)], fill=(36, 48, 104, 255),
                     outline=(214, 196, 150, 255), width=int(3 * u))
        draw.ellipse(_box(p, 0.3, 0.36, 0.68, 0.74), fill=(250, 232, 140, 255))
        draw.ellipse(_box(p, 0.4, 0.32, 0.76, 0.68), fill=(36, 48, 104, 255))
        for x, y in ((0.62, 0.1), (0.78, 0.04), (0.88, 0.16), (0.5, 0.06)):
            draw.ellipse(_box(p, x - 0.05, y - 0.03, x + 0.05, y + 0.05), fill=(236, 228, 196, 255),
                         outline=(120, 110, 80, 255), width=int(u))
    return _sketch(size, paint)


def sluice_wheel(size):
    """The sluice's handwheel: a red iron rim on five spokes round a square
    hub that fits the axle."""
    def paint(draw, p, u):
        red, dark = (176, 52, 40, 255), (90, 24, 20, 255)
        for k in range(5):
            a = -np.pi / 2 + k * 2 * np.pi / 5
            draw.line(p(0.5, 0.5) + p(0.5 + 0.38 * np.cos(a), 0.5 + 0.38 * np.sin(a)), fill=dark,
                      width=int(6 * u))
        draw.ellipse(_box(p, 0.08, 0.08, 0.92, 0.92), outline=dark, width=int(9 * u))
        draw.ellipse(_box(p, 0.1, 0.1, 0.9, 0.9), outline=red, width=int(6 * u))
        draw.ellipse(_box(p, 0.38, 0.38, 0.62, 0.62), fill=red, outline=dark, width=int(2 * u))
        draw.rectangle(_box(p, 0.45, 0.45, 0.55, 0.55), fill=(40, 36, 34, 255))
    return _sketch(size, paint)


def sealed_letter(size):
    """A letter folded in its envelope, the flap shut under a red wax seal
    stamped with a star."""
    def paint(draw, p, u):
        paper, edge = (240, 230, 204, 255), (150, 130, 96, 255)
        draw.rectangle(_box(p, 0.06, 0.22, 0.94, 0.8), fill=paper, outline=edge, width=int(2 * u))
        draw.line(p(0.06, 0.8) + p(0.42, 0.5), fill=edge, width=int(2 * u))
        draw.line(p(0.94, 0.8) + p(0.58, 0.5), fill=edge, width=int(2 * u))
        draw.polygon([p(0.06, 0.22), p(0.94, 0.22), p(0.5, 0.56)], fill=(228, 216, 186, 255), outline=edge)
        draw.ellipse(_box(p, 0.38, 0.42, 0.62, 0.68), fill=(150, 24, 30, 255))
        draw.ellipse(_box(p, 0.41, 0.44, 0.63, 0.66), fill=(190, 40, 44, 255))
        star = [p(0.52 + (0.08 if k % 2 == 0 else 0.035) * np.cos(a), 0.55 + (0.08 if k % 2 == 0 else 0.035) * np.sin(a))
                for k, a in enumerate(np.linspace(-np.pi / 2, 1.5 * np.pi, 11)[:10])]
        draw.polygon(star, fill=(120, 14, 22, 255))
    return _sketch(size, paint)


def chart_pieces(size):
    """Torn pieces of a sky chart: three scraps of its dark blue sheet with
    ragged edges, stars and bits of the constellations' lines."""
    def paint(draw, p, u):
        rng = np.random.default_rng(11)
        for k, (cx, cy) in enumerate(((0.32, 0.36), (0.66, 0.4), (0.48, 0.7))):
            corners = []
            for j, a in enumerate(np.linspace(0, 2 * np.pi, 14, endpoint=False)):
                r = 0.2 * (0.75 + 0.25 * rng.random()) * (1.15 if j % 2 else 0.9)
                corners.append(p(cx + r * np.cos(a + k), cy + r * 0.9 * np.sin(a + k)))
            draw.polygon(corners, fill=(222, 206, 160, 255))
            inner = [(x + (p(cx, cy)[0] - x) * 0.12, y + (p(cx, cy)[1] - y) * 0.12) for x, y in corners]
            draw.polygon(inner, fill=(30, 42, 96, 255))
            draw.line([p(cx - 0.08, cy + 0.04), p(cx - 0.01, cy - 0.05), p(cx + 0.08, cy - 0.01)],
                      fill=(230, 220, 150, 255), width=int(1.5 * u))
            for x, y in ((cx - 0.08, cy + 0.04), (cx - 0.01, cy - 0.05), (cx + 0.08, cy - 0.01), (cx + 0.02, cy + 0.09)):
                draw.ellipse(_box(p, x - 0.018, y - 0.018, x + 0.018, y + 0.018), fill=(255, 248, 210, 255))
    return _sketch(size, paint)


# The weather tokens: a stone disc for each element, its rim the stone's,
# its face the element's colour and sign.
TOKEN_ELEMENTS = ("air", "fire", "water", "earth")
TOKEN_FACES = {"air": (200, 214, 230), "fire": (214, 96, 50), "water": (60, 120, 200), "earth": (120, 150, 70)}


def _token(draw, p, u, element, x0, y0, x1, y1):
    def q(x, y):
        return p(x0 + (x1 - x0) * x, y0 + (y1 - y0) * y)

    def box(a, b, c, d):
        return q(a, b) + q(c, d)

    draw.ellipse(box(0.02, 0.06, 0.98, 1.0), fill=(70, 64, 58, 255))
    draw.ellipse(box(0.02, 0.0, 0.98, 0.94), fill=(150, 140, 126, 255), outline=(70, 64, 58, 255),
                 width=int(2 * u))
    draw.ellipse(box(0.14, 0.12, 0.86, 0.82), fill=TOKEN_FACES[element] + (255,))
    sign = (250, 246, 236, 255)
    if element == "air":
        for k, y in enumerate((0.32, 0.47, 0.62)):
            draw.arc(box(0.24 + 0.04 * k, y - 0.08, 0.76 - 0.04 * k, y + 0.08), 200, 340, fill=(60, 80, 110, 255),
                     width=int(3 * u))
    elif element == "fire":
        draw.polygon([q(0.5, 0.2), q(0.68, 0.5), q(0.64, 0.68), q(0.5, 0.74), q(0.36, 0.68), q(0.32, 0.5),
                      q(0.42, 0.4), q(0.44, 0.54)], fill=(255, 214, 90, 255))
    elif element == "water":
        draw.polygon([q(0.5, 0.2), q(0.64, 0.46), q(0.36, 0.46)], fill=sign)
        draw.ellipse(box(0.35, 0.38, 0.65, 0.7), fill=sign)
    else:
        draw.polygon([q(0.22, 0.68), q(0.42, 0.3), q(0.54, 0.5), q(0.62, 0.4), q(0.8, 0.68)], fill=(70, 50, 30, 255))


def token(element, size):
    """One weather token."""
    return _sketch(size, lambda draw, p, u: _token(draw, p, u, element, 0.06, 0.06, 0.94, 0.94))


def tokens(elements, size):
    """The weather tokens of `elements` side by side, overlapping, each
    face up: the item as it fills up, showing the very tokens the player
    holds (each as its give-item card showed it), and all four as the item
    itself."""
    count = len(elements)
    if count == 1:
        return token(elements[0], size)

    def paint(draw, p, u):
        side = 0.56
        for k, element in enumerate(elements):
            x = (1 - side) * k / (count - 1)
            y = 0.22 + (0.06 if k % 2 else 0.0)
            _token(draw, p, u * side, element, x, y, x + side, y + side)
    return _sketch(size, paint)


# The things by name, as the inventory and the places ask for them.
DRAWN = {"oil_can": oil_can, "watering_can": watering_can, "star_chart": star_chart, "lens": lens,
         "eyepiece": eyepiece, "quill": quill, "lock_part_a": lock_part, "lock_part_b": lock_cylinder,
         "moon_seeds": moon_seeds, "sluice_wheel": sluice_wheel,
         "letter": sealed_letter, "chart_pieces": chart_pieces}
DRAWN.update({"token_" + element: (lambda e: lambda size: token(e, size))(element) for element in TOKEN_ELEMENTS})
DRAWN["weather_tokens"] = lambda size: tokens(TOKEN_ELEMENTS, size)


def draw(name, size):
    return DRAWN[name](size)
