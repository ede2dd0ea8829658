"""The window's icon: a golden star on a night-blue disc, 64 x 64, as the
picture "data\\icons\\101.png" that stands for the game's icon resource 101."""

import math

from PIL import Image, ImageDraw

import paths
from fonts import png_bytes

SIZE = 64
ICON_ID = 101
NIGHT = (24, 32, 78, 255)
RIM = (181, 142, 72, 255)
STAR = (255, 214, 92, 255)


def draw_icon():
    scale = 4  # drawn large and reduced, for smooth edges
    side = SIZE * scale
    picture = Image.new("RGBA", (side, side), (0, 0, 0, 0))
    pen = ImageDraw.Draw(picture)
    pen.ellipse((2 * scale, 2 * scale, side - 2 * scale, side - 2 * scale), fill=NIGHT, outline=RIM,
                width=3 * scale)
    centre, outer, inner = side / 2, side * 0.34, side * 0.14
    points = []
    for i in range(10):
        radius = outer if i % 2 == 0 else inner
        angle = -math.pi / 2 + i * math.pi / 5
        points.append((centre + radius * math.cos(angle), centre + radius * math.sin(angle)))
    pen.polygon(points, fill=STAR)
    return picture.resize((SIZE, SIZE), Image.LANCZOS)


def build_icon():
    return {paths.data_path("data", "icons", "%d.png" % ICON_ID): png_bytes(draw_icon())}, []
