"""Pictures of things from Noto Color Emoji (Debian's fonts-noto-color-emoji,
SIL Open Font License 1.1): each glyph rendered once in colour at the
font's own size, then fitted, turned, tinted and shaded to the size it is
shown at."""

import functools

import numpy as np
from PIL import Image, ImageDraw, ImageFont

FACE = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
# The bitmap strikes of the face are this size; any other size is refused.
STRIKE = 109


@functools.lru_cache(maxsize=None)
def _face():
    return ImageFont.truetype(FACE, STRIKE)


@functools.lru_cache(maxsize=None)
def glyph(text):
    """The glyph's picture cut to its drawn pixels."""
    picture = Image.new("RGBA", (160, 160), (0, 0, 0, 0))
    ImageDraw.Draw(picture).text((8, 8), text, font=_face(), embedded_color=True)
    box = picture.getbbox()
    if box is None:
        raise ValueError("the emoji face draws nothing for %r" % text)
    return picture.crop(box)


def fit(picture, size, margin=0):
    """The picture scaled to fit inside `size` less a margin, centred on a
    transparent ground of that size."""
    width, height = size
    scale = min((width - 2 * margin) / picture.width, (height - 2 * margin) / picture.height)
    scaled = picture.resize((max(1, round(picture.width * scale)), max(1, round(picture.height * scale))),
                            Image.Resampling.LANCZOS)
    out = Image.new("RGBA", size, (0, 0, 0, 0))
    out.paste(scaled, ((width - scaled.width) // 2, (height - scaled.height) // 2))
    return out


def tint(picture, colour, amount):
    """Colours pulled towards `colour` by `amount` (0 none, 1 all), alpha kept."""
    pixels = np.asarray(picture, np.float64).copy()
    pixels[:, :, :3] = pixels[:, :, :3] * (1 - amount) + np.array(colour, np.float64) * amount
    return Image.fromarray(np.clip(np.round(pixels), 0, 255).astype(np.uint8), "RGBA")


def shade(picture, light=1.0, top=1.08, bottom=0.78):
    """Lit from above: rows from brighter to darker, times `light`."""
    pixels = np.asarray(picture, np.float64).copy()
    rows = np.linspace(top, bottom, picture.height)[:, None, None] * light
    pixels[:, :, :3] *= rows
    return Image.fromarray(np.clip(np.round(pixels), 0, 255).astype(np.uint8), "RGBA")


def thing(text, size, angle=0.0, colour=None, amount=0.0, light=1.0, margin=2):
    """A thing of the emoji face as shown: fitted to `size`, turned by
    `angle` degrees about its middle, tinted and shaded; alpha is full or
    none, so its mask and its picture agree."""
    picture = fit(glyph(text), size, margin)
    if angle:
        picture = picture.rotate(angle, resample=Image.Resampling.BICUBIC, center=(size[0] / 2, size[1] / 2))
        picture = fit(picture.crop(picture.getbbox()), size, margin)
    if colour is not None and amount:
        picture = tint(picture, colour, amount)
    picture = shade(picture, light)
    return hard_alpha(picture)


def hard_alpha(picture):
    alpha = picture.getchannel("A").point(lambda a: 255 if a >= 128 else 0)
    picture = picture.copy()
    picture.putalpha(alpha)
    return picture
