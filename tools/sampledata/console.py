"""The console's panel: a night-sky gradient with a few faint stars and a
brass rule along its lower edge, where the panel meets the scene."""

import numpy as np
from PIL import Image

import paths
from fonts import png_bytes
from formats import srf, tsf

SIZE = (512, 256)
TOP = np.array([12, 16, 38], dtype=np.float64)
BOTTOM = np.array([28, 36, 70], dtype=np.float64)
RULE = np.array([181, 142, 72], dtype=np.float64)


def draw_panel():
    width, height = SIZE
    t = np.linspace(0.0, 1.0, height)[:, None]
    pixels = np.repeat((TOP * (1 - t) + BOTTOM * t)[:, None, :], width, axis=1)
    stars = np.random.default_rng(1838)  # fixed seed: the same picture every build
    for _ in range(90):
        x, y = stars.integers(0, width), stars.integers(0, height - 12)
        pixels[y, x] = np.minimum(pixels[y, x] + stars.uniform(40, 110), 255)
    pixels[height - 4:height - 2, :] = RULE
    pixels[height - 2:, :] = RULE * 0.6
    return Image.fromarray(pixels.round().astype(np.uint8), "RGB")


def build_console():
    name = paths.CONSOLE_PICTURE
    picture = draw_panel()
    material = srf.alpha_blended(srf.Layer(name, mip_map=False, wrap=False))
    files = {
        name + ".png": png_bytes(picture),
        name + ".srf": srf.write(material),
    }
    return files, [tsf.Entry(name, ".png", picture.width, picture.height, 24, tsf.FORMAT_RGB)]
