"""The things of the rooms that the emoji face has no picture of (the
front door's moon plate, the porch window, the writing desk, the telescope,
the sluice...), each drawn whole at the size it is shown."""

import look_pictures
import numpy as np
from draw import canvas, emoji, paint, things
from PIL import Image, ImageDraw
from solved_pictures import CABINET_LOCK_ROWS


def _sketch(size, shapes):
    """A room thing drawn by `shapes(draw, w, h)` at twice its size and scaled
    down, alpha full or none."""
    w, h = size[0] * 2, size[1] * 2
    picture = canvas(w, h)
    shapes(ImageDraw.Draw(picture), w, h)
    return emoji.hard_alpha(picture.resize(size, Image.Resampling.LANCZOS))


def _moon_dial_plate(size):
    """The lock on the front door: a brass plate with a moon and its dial."""
    def shapes(draw, w, h):
        draw.ellipse((4, 4, w - 4, h - 4), fill=paint_brass(0), outline=paint_brass(-1), width=6)
        draw.ellipse((w * 0.2, h * 0.2, w * 0.8, h * 0.8), fill=(40, 44, 80, 255), outline=paint_brass(-1), width=4)
        draw.ellipse((w * 0.3, h * 0.28, w * 0.66, h * 0.72), fill=(240, 226, 160, 255))
        draw.ellipse((w * 0.4, h * 0.24, w * 0.76, h * 0.68), fill=(40, 44, 80, 255))
        for k in range(8):
            a = k * np.pi / 4
            draw.line((w / 2 + np.cos(a) * w * 0.34, h / 2 + np.sin(a) * h * 0.34, w / 2 + np.cos(a) * w * 0.44,
                       h / 2 + np.sin(a) * h * 0.44), fill=paint_brass(-1), width=3)
    return _sketch(size, shapes)


def paint_brass(shade):
    return (paint.BRASS if shade >= 0 else paint.BRASS_DARK) + (255,)


def _porch_window(size):
    """The house's window onto the porch: a wooden frame, four panes on the
    dark room inside with the unlit lamp standing in it, the night's sky
    caught faintly on the glass; its lower edge a sill."""
    def shapes(draw, w, h):
        x0, y0, x1, y1 = w * 0.06, h * 0.04, w * 0.94, h * 0.84
        for k in range(16):
            t = k / 15
            draw.rectangle((x0, y0 + (y1 - y0) * t, x1, y1), fill=(int(30 + 14 * t), int(26 + 10 * t), int(30 + 6 * t), 255))
        # The room inside: a curtain's edge and the cold lamp on its stand.
        draw.rectangle((x0, y0, x0 + w * 0.14, y1), fill=(70, 30, 34, 255))
        cx = (x0 + x1) * 0.34
        draw.rectangle((cx - 4, y1 - h * 0.2, cx + 4, y1), fill=(60, 50, 40, 255))
        draw.ellipse((cx - w * 0.07, y1 - h * 0.34, cx + w * 0.07, y1 - h * 0.18), fill=(70, 76, 70, 255),
                     outline=(30, 30, 30, 255), width=3)
        # The sky's light on the glass, in slanting streaks.
        for k, (a, b) in enumerate(((0.58, 0.7), (0.76, 0.8))):
            draw.polygon([(x0 + (x1 - x0) * a, y0), (x0 + (x1 - x0) * b, y0), (x0 + (x1 - x0) * (b - 0.3), y1),
                          (x0 + (x1 - x0) * (a - 0.3), y1)], fill=(70 - 10 * k, 78 - 10 * k, 110 - 10 * k, 255))
        draw.line(((x0 + x1) / 2, y0, (x0 + x1) / 2, y1), fill=(92, 62, 36, 255), width=12)
        draw.line((x0, (y0 + y1) / 2, x1, (y0 + y1) / 2), fill=(92, 62, 36, 255), width=12)
        draw.rectangle((x0, y0, x1, y1), outline=(92, 62, 36, 255), width=22)
        draw.rectangle((x0 - 20, y1, x1 + 20, y1 + h * 0.06), fill=(130, 92, 56, 255), outline=(70, 46, 26, 255),
                       width=3)
    return _sketch(size, shapes)


def _writing_desk(size):
    """The writing desk: its top with papers and an inkwell, drawers, legs."""
    def shapes(draw, w, h):
        top = h * 0.3
        for x in (w * 0.06, w * 0.9):
            draw.rectangle((x, top, x + w * 0.04, h - 4), fill=(70, 42, 22, 255))
        draw.rectangle((w * 0.04, top + 14, w * 0.96, h * 0.62), fill=(104, 64, 34, 255), outline=(60, 36, 18, 255),
                       width=4)
        for k in range(3):
            x = w * (0.1 + k * 0.29)
            draw.rectangle((x, top + 26, x + w * 0.22, h * 0.58), outline=(60, 36, 18, 255), width=3)
            draw.ellipse((x + w * 0.1, top + 44, x + w * 0.12, top + 56), fill=paint_brass(0))
        draw.polygon([(0, top + 14), (w, top + 14), (w - w * 0.03, top - 4), (w * 0.03, top - 4)],
                     fill=(140, 92, 52, 255), outline=(70, 44, 24, 255))
        draw.polygon([(w * 0.14, top + 6), (w * 0.3, top + 8), (w * 0.32, top - 2), (w * 0.17, top - 4)],
                     fill=(236, 226, 200, 255))
        draw.polygon([(w * 0.34, top + 8), (w * 0.46, top + 6), (w * 0.44, top - 3), (w * 0.33, top - 2)],
                     fill=(226, 214, 186, 255))
        draw.ellipse((w * 0.6, top - 14, w * 0.66, top + 6), fill=(30, 30, 44, 255))
    return _sketch(size, shapes)


def empty_chart_frame(size):
    """The desk's picture frame, empty: the torn chart's cells marked faintly
    on its backing, where the pieces are laid."""
    picture = canvas(*size)
    draw = ImageDraw.Draw(picture)
    w, h = size
    draw.rectangle((4, 4, w - 5, h - 5), fill=(92, 62, 36, 255), outline=(60, 40, 22, 255), width=3)
    draw.rectangle((16, 16, w - 17, h - 17), fill=(38, 34, 44, 255), outline=(150, 120, 70, 255), width=2)
    for k in range(1, 7):
        x = 16 + (w - 32) * k // 7
        draw.line((x, 24, x, h - 25), fill=(70, 64, 80, 255))
    for k in (1, 2):
        y = 16 + (h - 32) * k // 3
        draw.line((24, y, w - 25, y), fill=(70, 64, 80, 255))
    return picture


def laid_chart_frame(size):
    """The desk's picture frame with the torn chart's pieces laid in it,
    loose and askew, waiting to be put together."""
    picture = empty_chart_frame(size)
    w, h = size
    rng = np.random.default_rng(23)
    side = (h - 32) // 2
    for k in range(7):
        piece = canvas(side, side)
        draw = ImageDraw.Draw(piece)
        draw.rectangle((0, 0, side - 1, side - 1), fill=(28, 40, 92, 255), outline=(150, 170, 230, 255))
        for _ in range(3):
            x, y = (int(v) for v in rng.integers(3, side - 3, 2))
            draw.point((x, y), fill=(255, 246, 200, 255))
        piece = piece.rotate(float(rng.uniform(-20, 20)), expand=True, resample=Image.BICUBIC)
        x = 18 + k * (w - 36 - piece.width) // 6
        y = 18 + (k % 2) * (h - 36 - piece.height)
        picture.alpha_composite(piece, (x, y))
    return picture


def _sky_chart_frame(size):
    """The loft's sky chart, framed on the wall: its sheet laid flat in the
    frame, without the rolled ends of the star chart carried in the bar,
    which made the frame read as a second chart round it."""
    picture = canvas(*size)
    ImageDraw.Draw(picture).rectangle((4, 4, size[0] - 5, size[1] - 5), fill=(92, 62, 36, 255),
                                      outline=(60, 40, 22, 255), width=3)
    chart = things.star_chart((size[0] - 12, size[1] - 12), rolled=False)
    picture.alpha_composite(chart, (6, 6))
    return picture


def _telescope(size):
    """The dome's telescope: a long brass tube on a dark pier, its eye end at
    the lower left, its open end at the upper right."""
    def shapes(draw, w, h):
        draw.polygon([(w * 0.44, h * 0.6), (w * 0.56, h * 0.6), (w * 0.64, h - 4), (w * 0.36, h - 4)],
                     fill=(50, 50, 62, 255), outline=(20, 20, 28, 255))
        draw.ellipse((w * 0.42, h * 0.5, w * 0.58, h * 0.64), fill=(70, 70, 84, 255))
        a, b = (w * 0.2, h * 0.74), (w * 0.86, h * 0.2)
        for width, colour in ((int(w * 0.16), paint.BRASS_DARK), (int(w * 0.13), paint.BRASS)):
            draw.line(a + b, fill=colour + (255,), width=width)
        for t in (0.3, 0.62):
            x, y = a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t
            draw.line((x - w * 0.05, y - h * 0.06, x + w * 0.05, y + h * 0.06), fill=paint_brass(-1), width=8)
    return _sketch(size, shapes)


def _lens_holder(size):
    """The telescope's open end, waiting for its lens: a brass ring around a
    dark hole."""
    def shapes(draw, w, h):
        draw.ellipse((6, 6, w - 6, h - 6), fill=paint_brass(0), outline=paint_brass(-1), width=6)
        draw.ellipse((w * 0.26, h * 0.26, w * 0.74, h * 0.74), fill=(16, 16, 22, 255))
    return _sketch(size, shapes)


def _eyepiece_socket(size):
    """The telescope's eye end, where the eyepiece goes: a short brass collar
    with an empty socket."""
    def shapes(draw, w, h):
        draw.ellipse((w * 0.16, h * 0.16, w * 0.84, h * 0.84), fill=paint_brass(-1))
        draw.ellipse((w * 0.22, h * 0.22, w * 0.78, h * 0.78), fill=paint_brass(0), outline=paint_brass(-1), width=4)
        draw.ellipse((w * 0.36, h * 0.36, w * 0.64, h * 0.64), fill=(16, 16, 22, 255))
    return _sketch(size, shapes)


def _chart_table(size):
    """The dome's chart table: a round top on three legs."""
    def shapes(draw, w, h):
        for x0, x1 in ((0.2, 0.14), (0.5, 0.5), (0.8, 0.86)):
            draw.line((w * x0, h * 0.5, w * x1, h - 6), fill=(70, 42, 22, 255), width=10)
        left, top, right, bottom = look_pictures.CHART_TABLE_TOP
        draw.ellipse((w * left, h * top, w * right, h * bottom), fill=(112, 72, 40, 255), outline=(60, 36, 18, 255),
                     width=4)
        draw.ellipse((w * 0.1, h * 0.33, w * 0.9, h * 0.5), fill=(132, 88, 50, 255))
    return _sketch(size, shapes)


def _ladder(size):
    """The loft's ladder up to the hatch: two rails and their rungs, from
    the floor to the ceiling."""
    def shapes(draw, w, h):
        for x in (w * 0.14, w * 0.78):
            draw.rectangle((x, 0, x + w * 0.08, h - 4), fill=(150, 104, 60, 255), outline=(80, 52, 28, 255), width=3)
        for k in range(1, 8):
            y = h * k / 8
            draw.rectangle((w * 0.2, y - 6, w * 0.8, y + 6), fill=(176, 126, 76, 255), outline=(90, 60, 32, 255),
                           width=2)
    return _sketch(size, shapes)


def _sluice_axle(size):
    """The sluice's axle: the square end of its shaft in an iron collar,
    waiting for its wheel."""
    def shapes(draw, w, h):
        c, r = (w / 2, h / 2), h * 0.22
        draw.ellipse((c[0] - r, c[1] - r, c[0] + r, c[1] + r), fill=(70, 70, 76, 255), outline=(30, 30, 34, 255),
                     width=4)
        draw.rectangle((c[0] - r / 2, c[1] - r / 2, c[0] + r / 2, c[1] + r / 2), fill=(150, 150, 158, 255),
                       outline=(40, 40, 44, 255), width=3)
    return _sketch(size, shapes)


def _sluice_gate(size):
    """The pond's sluice: a wooden gate between two stone piers where the
    water leaves, its wheel's axle on the cross beam."""
    def shapes(draw, w, h):
        draw.rectangle((w * 0.08, h * 0.72, w * 0.92, h * 0.94), fill=(24, 40, 80, 255))
        for x0 in (0.06, 0.74):
            draw.rectangle((w * x0, h * 0.2, w * (x0 + 0.2), h * 0.94), fill=(126, 122, 112, 255),
                           outline=(70, 66, 60, 255), width=4)
        for k in range(4):
            x = w * (0.28 + 0.115 * k)
            draw.rectangle((x, h * 0.34, x + w * 0.105, h * 0.8), fill=(120, 82, 46, 255), outline=(66, 44, 22, 255),
                           width=3)
        draw.rectangle((w * 0.02, h * 0.14, w * 0.98, h * 0.26), fill=(96, 64, 36, 255), outline=(56, 36, 18, 255),
                       width=4)
        draw.ellipse((w * 0.44, h * 0.12, w * 0.56, h * 0.28), fill=(60, 60, 64, 255))
    return _sketch(size, shapes)


def _standpipe(size):
    """The garden's standpipe: an iron pipe out of the ground, its tap and a
    trough under it."""
    def shapes(draw, w, h):
        draw.rectangle((w * 0.4, h * 0.14, w * 0.52, h * 0.8), fill=(80, 90, 100, 255), outline=(40, 44, 50, 255),
                       width=3)
        draw.rectangle((w * 0.52, h * 0.2, w * 0.74, h * 0.3), fill=(80, 90, 100, 255), outline=(40, 44, 50, 255),
                       width=3)
        draw.rectangle((w * 0.68, h * 0.3, w * 0.76, h * 0.4), fill=(80, 90, 100, 255))
        draw.ellipse((w * 0.34, h * 0.06, w * 0.58, h * 0.16), fill=(176, 52, 40, 255), outline=(90, 24, 20, 255),
                     width=3)
        draw.rectangle((w * 0.5, h * 0.66, w * 0.96, h * 0.92), fill=(126, 122, 112, 255), outline=(70, 66, 60, 255),
                       width=4)
        draw.rectangle((w * 0.55, h * 0.69, w * 0.91, h * 0.76), fill=(60, 100, 170, 255))
    return _sketch(size, shapes)


def _tool_cabinet(size):
    """The loft's tool cabinet: a tall cupboard of dark wood on short feet,
    its two doors shut on two padlocks, a hammer and a spanner on the
    plate over them."""
    def shapes(draw, w, h):
        wood, dark, light = (112, 70, 38, 255), (58, 34, 18, 255), (146, 98, 56, 255)
        draw.ellipse((w * 0.16, h - 16, w * 0.84, h - 2), fill=(0, 0, 0, 90))
        for x in (0.24, 0.7):
            draw.rectangle((w * x, h * 0.88, w * (x + 0.06), h * 0.96), fill=dark)
        draw.rectangle((w * 0.2, h * 0.1, w * 0.8, h * 0.9), fill=wood, outline=dark, width=4)
        draw.rectangle((w * 0.16, h * 0.04, w * 0.84, h * 0.12), fill=light, outline=dark, width=4)
        # The plate over the doors that says what is kept inside.
        draw.rectangle((w * 0.28, h * 0.15, w * 0.72, h * 0.3), fill=(70, 44, 24, 255), outline=dark, width=3)
        for k, (x0, x1) in enumerate(((0.24, 0.49), (0.51, 0.76))):
            draw.rectangle((w * x0, h * 0.34, w * x1, h * 0.86), fill=light, outline=dark, width=3)
            draw.rectangle((w * (x0 + 0.04), h * 0.38, w * (x1 - 0.04), h * 0.82), outline=dark, width=2)
            hinge = x0 + 0.005 if k == 0 else x1 - 0.025
            for y in (0.4, 0.76):
                draw.rectangle((w * hinge, h * y, w * (hinge + 0.02), h * (y + 0.06)), fill=paint_brass(-1))
        draw.line((w * 0.5, h * 0.34, w * 0.5, h * 0.86), fill=dark, width=4)
        # A hasp and padlock at the doors' seam, high and low: two locks.
        for y in CABINET_LOCK_ROWS:
            draw.rectangle((w * 0.44, h * y, w * 0.56, h * (y + 0.03)), fill=(150, 150, 158, 255),
                           outline=(60, 60, 66, 255))
            draw.arc((w * 0.455, h * (y - 0.04), w * 0.545, h * (y + 0.06)), 180, 360, fill=(170, 170, 178, 255),
                     width=5)
            draw.rounded_rectangle((w * 0.44, h * (y + 0.02), w * 0.56, h * (y + 0.12)), 4, fill=paint_brass(0),
                                   outline=paint_brass(-1), width=2)
            draw.ellipse((w * 0.49, h * (y + 0.05), w * 0.51, h * (y + 0.08)), fill=(30, 24, 16, 255))
    picture = _sketch(size, shapes)
    w, h = size
    for thing, x, angle in (("\U0001F528", 0.33, -20), ("\U0001F527", 0.52, 20)):
        side = max(8, int(h * 0.14))
        picture.alpha_composite(emoji.thing(thing, (side, side), angle=angle), (int(w * x), int(h * 0.155)))
    return picture


def _ring_drawer(size):
    """The loft's ring drawer: a small jewel chest of polished wood with
    brass corners on a low stool, its drawer shut and locked, the three
    linked rings of its lock on a brass plate on the drawer's front."""
    def shapes(draw, w, h):
        wood, dark, light = (120, 54, 40, 255), (60, 24, 18, 255), (164, 84, 60, 255)
        draw.ellipse((w * 0.12, h - 16, w * 0.88, h - 2), fill=(0, 0, 0, 90))
        # The stool it stands on.
        for x in (0.2, 0.74):
            draw.rectangle((w * x, h * 0.78, w * (x + 0.06), h * 0.96), fill=(70, 44, 24, 255))
        draw.rectangle((w * 0.12, h * 0.72, w * 0.88, h * 0.8), fill=(112, 72, 40, 255), outline=(58, 34, 18, 255),
                       width=3)
        # The chest and its domed lid.
        draw.rectangle((w * 0.2, h * 0.32, w * 0.8, h * 0.72), fill=wood, outline=dark, width=4)
        draw.chord((w * 0.18, h * 0.14, w * 0.82, h * 0.46), 180, 360, fill=light, outline=dark, width=4)
        draw.rectangle((w * 0.18, h * 0.28, w * 0.82, h * 0.34), fill=paint_brass(0), outline=paint_brass(-1), width=2)
        draw.rectangle((w * 0.46, h * 0.3, w * 0.54, h * 0.4), fill=paint_brass(0), outline=paint_brass(-1), width=2)
        for x, y in ((0.2, 0.34), (0.76, 0.34), (0.2, 0.66), (0.76, 0.66)):
            draw.rectangle((w * x, h * y, w * (x + 0.04), h * (y + 0.06)), fill=paint_brass(0))
        # The drawer pushed home, flush with the chest's front; on it the
        # lock's plate with three linked rings.
        draw.rectangle((w * 0.26, h * 0.44, w * 0.74, h * 0.68), fill=light, outline=dark, width=4)
        draw.rounded_rectangle((w * 0.36, h * 0.47, w * 0.64, h * 0.65), 6, fill=paint_brass(0),
                               outline=paint_brass(-1), width=3)
        for cx, cy in ((0.45, 0.53), (0.55, 0.53), (0.5, 0.595)):
            draw.ellipse((w * (cx - 0.045), h * (cy - 0.045), w * (cx + 0.045), h * (cy + 0.045)),
                         outline=(90, 40, 30, 255), width=4)
    return _sketch(size, shapes)


def _flower_bed(size):
    """The pond's flower bed: a raised bed edged with boards, its dark soil
    dug in furrows and waiting, a stake at its back for the plant."""
    def shapes(draw, w, h):
        draw.ellipse((w * 0.04, h * 0.84, w * 0.96, h - 2), fill=(0, 0, 0, 80))
        # The boards round it, seen a little from above: back, sides, front.
        draw.polygon([(w * 0.16, h * 0.46), (w * 0.84, h * 0.46), (w * 0.96, h * 0.78), (w * 0.04, h * 0.78)],
                     fill=(110, 74, 40, 255), outline=(60, 38, 20, 255))
        draw.polygon([(w * 0.2, h * 0.5), (w * 0.8, h * 0.5), (w * 0.9, h * 0.76), (w * 0.1, h * 0.76)],
                     fill=(58, 40, 28, 255))
        for k in range(5):
            t = (k + 0.5) / 5
            y = h * (0.5 + 0.26 * t)
            half = w * (0.3 + 0.1 * t)
            draw.line((w / 2 - half + 6, y, w / 2 + half - 6, y), fill=(84, 60, 40, 255), width=5)
            draw.line((w / 2 - half + 6, y + 3, w / 2 + half - 6, y + 3), fill=(38, 26, 18, 255), width=2)
        draw.rectangle((w * 0.04, h * 0.76, w * 0.96, h * 0.9), fill=(132, 90, 50, 255), outline=(60, 38, 20, 255),
                       width=3)
        for x in (0.04, 0.5, 0.92):
            draw.rectangle((w * x, h * 0.74, w * (x + 0.04), h * 0.92), fill=(90, 60, 32, 255))
        # The stake in the back right corner, a label tied to it: clear of
        # the middle, where the flower opens over the bed.
        draw.rectangle((w * 0.82, h * 0.3, w * 0.86, h * 0.62), fill=(150, 112, 70, 255), outline=(70, 48, 26, 255),
                       width=2)
        draw.rectangle((w * 0.74, h * 0.34, w * 0.94, h * 0.46), fill=(236, 226, 196, 255), outline=(110, 96, 70, 255),
                       width=2)
        draw.ellipse((w * 0.79, h * 0.36, w * 0.87, h * 0.44), fill=(240, 210, 110, 255))
        draw.ellipse((w * 0.82, h * 0.35, w * 0.9, h * 0.43), fill=(236, 226, 196, 255))
    return _sketch(size, shapes)


def _instrument_chest(size):
    """A wooden chest for the dome's instruments, bound in brass."""
    def shapes(draw, w, h):
        draw.ellipse((w * 0.06, h * 0.84, w * 0.94, h - 2), fill=(0, 0, 0, 80))
        draw.rectangle((w * 0.08, h * 0.42, w * 0.92, h * 0.9), fill=(104, 64, 34, 255), outline=(54, 32, 16, 255),
                       width=4)
        draw.rounded_rectangle((w * 0.06, h * 0.28, w * 0.94, h * 0.46), 8, fill=(130, 84, 46, 255),
                               outline=(54, 32, 16, 255), width=4)
        for x in (0.2, 0.74):
            draw.rectangle((w * x, h * 0.28, w * (x + 0.06), h * 0.9), fill=paint_brass(0), outline=paint_brass(-1),
                           width=2)
        draw.rectangle((w * 0.44, h * 0.42, w * 0.56, h * 0.56), fill=paint_brass(0), outline=paint_brass(-1), width=2)
    return _sketch(size, shapes)


def _mailbox_latch(size, sprung=False):
    """The mailbox's latch: a brass bar on a pivot, its end dropped into the
    catch that holds the lid, a knob to lift it by; clear of the row of
    notches drawn under it. Sprung, the bar and its pivot have swung away
    with the lid, and the catch stands empty."""
    def shapes(draw, w, h):
        draw.rounded_rectangle((w * 0.66, h * 0.26, w * 0.92, h * 0.74), 6, fill=(120, 124, 132, 255),
                               outline=(50, 52, 58, 255), width=3)
        draw.rectangle((w * 0.7, h * 0.42, w * 0.88, h * 0.52), fill=(40, 40, 46, 255))
        if sprung:
            return
        draw.line((w * 0.18, h * 0.52, w * 0.82, h * 0.47), fill=paint_brass(-1), width=int(h * 0.2))
        draw.line((w * 0.18, h * 0.5, w * 0.82, h * 0.45), fill=paint_brass(0), width=int(h * 0.12))
        draw.rounded_rectangle((w * 0.04, h * 0.22, w * 0.26, h * 0.8), 5, fill=(120, 124, 132, 255),
                               outline=(50, 52, 58, 255), width=3)
        draw.ellipse((w * 0.1, h * 0.42, w * 0.2, h * 0.62), fill=paint_brass(0), outline=paint_brass(-1), width=2)
        draw.line((w * 0.12, h * 0.52, w * 0.18, h * 0.52), fill=(60, 46, 24, 255), width=3)
        draw.ellipse((w * 0.5, h * 0.16, w * 0.64, h * 0.36), fill=paint_brass(0), outline=paint_brass(-1), width=3)
        draw.line((w * 0.57, h * 0.34, w * 0.57, h * 0.46), fill=paint_brass(-1), width=4)
    return _sketch(size, shapes)


def _island_map(size):
    """The island's map on a board by the hedge, on its post: blue water,
    the island with its paths and the cross where they meet."""
    def shapes(draw, w, h):
        draw.ellipse((w * 0.36, h * 0.9, w * 0.64, h - 2), fill=(0, 0, 0, 80))
        draw.rectangle((w * 0.46, h * 0.5, w * 0.54, h * 0.96), fill=(110, 76, 42, 255), outline=(60, 40, 22, 255),
                       width=3)
        draw.rectangle((w * 0.06, h * 0.06, w * 0.94, h * 0.62), fill=(120, 84, 48, 255), outline=(60, 40, 22, 255),
                       width=4)
        draw.rectangle((w * 0.12, h * 0.11, w * 0.88, h * 0.57), fill=(70, 130, 190, 255))
        draw.polygon([(w * 0.24, h * 0.3), (w * 0.4, h * 0.16), (w * 0.62, h * 0.2), (w * 0.8, h * 0.32),
                      (w * 0.72, h * 0.5), (w * 0.46, h * 0.52), (w * 0.28, h * 0.46)], fill=(214, 196, 130, 255))
        draw.polygon([(w * 0.3, h * 0.32), (w * 0.42, h * 0.22), (w * 0.6, h * 0.25), (w * 0.72, h * 0.34),
                      (w * 0.66, h * 0.46), (w * 0.46, h * 0.47), (w * 0.34, h * 0.42)], fill=(90, 150, 80, 255))
        for a, b in (((0.36, 0.36), (0.5, 0.34)), ((0.5, 0.34), (0.64, 0.4)), ((0.5, 0.34), (0.52, 0.26))):
            draw.line((w * a[0], h * a[1], w * b[0], h * b[1]), fill=(250, 240, 210, 255), width=3)
        draw.line((w * 0.47, h * 0.31, w * 0.53, h * 0.37), fill=(200, 40, 40, 255), width=5)
        draw.line((w * 0.53, h * 0.31, w * 0.47, h * 0.37), fill=(200, 40, 40, 255), width=5)
    return _sketch(size, shapes)


def _door_hinge(size):
    """The front door's hinge: two iron leaves screwed to door and frame
    about the knuckles of its pin, rusted brown along its edges."""
    def shapes(draw, w, h):
        side = min(w, h)
        x0, y0 = (w - side) / 2, (h - side) / 2
        iron, rust, dark = (96, 92, 90, 255), (150, 80, 40, 255), (40, 34, 30, 255)
        for a, b in ((0.08, 0.44), (0.56, 0.92)):
            draw.rectangle((x0 + side * a, y0 + side * 0.14, x0 + side * b, y0 + side * 0.86), fill=iron,
                           outline=rust, width=max(2, side // 24))
            for y in (0.28, 0.5, 0.72):
                cx, cy, r = x0 + side * (a + b) / 2, y0 + side * y, side * 0.06
                draw.ellipse((cx - r, cy - r, cx + r, cy + r), fill=(140, 136, 130, 255), outline=dark, width=2)
                draw.line((cx - r * 0.7, cy, cx + r * 0.7, cy), fill=dark, width=2)
        for k in range(4):
            top = y0 + side * (0.1 + k * 0.2)
            draw.rounded_rectangle((x0 + side * 0.42, top, x0 + side * 0.58, top + side * 0.18), side // 20,
                                   fill=(120, 112, 106, 255) if k % 2 else (106, 98, 92, 255), outline=dark, width=2)
        for x, y in ((0.12, 0.2), (0.36, 0.8), (0.62, 0.16), (0.88, 0.78), (0.5, 0.46)):
            r = side * 0.04
            draw.ellipse((x0 + side * x - r, y0 + side * y - r, x0 + side * x + r, y0 + side * y + r), fill=rust)
    return _sketch(size, shapes)


# Things of the rooms drawn here, whole (each brings its own shadow or hangs).
ROOM_THINGS = {"open_door": _moon_dial_plate, "porch_window": _porch_window, "open_desk": _writing_desk,
               "open_chart": _sky_chart_frame, "ladder_up": _ladder, "telescope": _telescope, "telescope_mount": _lens_holder,
               "eyepiece_slot": _eyepiece_socket, "chart_table": _chart_table, "desk_frame": empty_chart_frame,
               "open_sluice": _sluice_gate, "sluice_axle": _sluice_axle, "open_pipes": _standpipe,
               "open_cabinet": _tool_cabinet, "open_drawer": _ring_drawer, "flower_bed": _flower_bed,
               "chest": _instrument_chest, "latch": _mailbox_latch, "open_map": _island_map,
               "open_desk_chart": empty_chart_frame, "hinge": _door_hinge}
