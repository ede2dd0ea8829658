"""Procedurally drawn pictures: canvases, gradients, text labels and the
encodings the data stores them in."""

import io
import struct
import zlib

import numpy as np
from PIL import Image, ImageDraw, ImageFont

LABEL_FACE = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


def canvas(width, height, colour=(0, 0, 0, 0)):
    return Image.new("RGBA", (width, height), colour)


def vertical_gradient(width, height, top, bottom):
    """RGB rows from `top` to `bottom` (row 0 is the picture's top)."""
    t = np.linspace(0.0, 1.0, height)[:, None, None]
    rows = np.array(top, np.float64) * (1 - t) + np.array(bottom, np.float64) * t
    return np.repeat(rows, width, axis=1)


def from_pixels(pixels, alpha=255):
    rgb = np.clip(np.round(pixels), 0, 255).astype(np.uint8)
    a = np.full(rgb.shape[:2] + (1,), alpha, np.uint8)
    return Image.fromarray(np.concatenate([rgb, a], axis=2), "RGBA")


def label(picture, text, centre, size, colour, edge=None):
    """Text centred on a point of the picture; with an edge colour, each
    letter is ringed in it, so that it reads over any ground."""
    face = ImageFont.truetype(LABEL_FACE, size)
    ringed = {"stroke_width": max(1, size // 10), "stroke_fill": edge} if edge else {}
    ImageDraw.Draw(picture).text(centre, text, font=face, fill=colour, anchor="mm", **ringed)


def stars(picture, box, count, seed):
    """Faint dots inside a box (left, top, right, bottom); a fixed seed keeps
    the picture the same from build to build."""
    rng = np.random.default_rng(seed)
    draw = ImageDraw.Draw(picture)
    left, top, right, bottom = box
    for _ in range(count):
        x, y = int(rng.integers(left, right)), int(rng.integers(top, bottom))
        level = int(rng.integers(140, 256))
        draw.point((x, y), fill=(level, level, min(255, level + 20), 255))


def png_bytes(picture):
    """A PNG the game decodes quickly: rows unfiltered and zlib's fastest
    level. Reading a picture is most of a place's loading, and these inflate
    several times faster than adaptively filtered rows at the usual level
    (a flat or mostly clear picture ten times), for files a fifth larger;
    the pixels are the same. Pictures other than RGB or RGBA keep PIL's
    own encoding."""
    if picture.mode not in ("RGB", "RGBA"):
        out = io.BytesIO()
        picture.save(out, format="PNG", compress_level=6)
        return out.getvalue()
    width, height = picture.size
    pixels = np.asarray(picture, np.uint8).reshape(height, -1)
    # Filter type 0 (none) before every row.
    rows = np.concatenate([np.zeros((height, 1), np.uint8), pixels], axis=1)
    header = struct.pack(">IIBBBBB", width, height, 8, 6 if picture.mode == "RGBA" else 2, 0, 0, 0)
    return PNG_SIGNATURE + _png_chunk(b"IHDR", header) + _png_chunk(b"IDAT", zlib.compress(rows.tobytes(), 1)) + \
        _png_chunk(b"IEND", b"")


PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def _png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def tga_bytes(picture, rle=False, top_left=False):
    """A 32-bit TGA: rows from the bottom unless `top_left`, run-length
    packets (within a row) with `rle`."""
    width, height = picture.size
    pixels = np.asarray(picture.convert("RGBA"), np.uint8)[:, :, [2, 1, 0, 3]]
    rows = pixels if top_left else pixels[::-1]
    head = bytes([0, 0, 10 if rle else 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                  width & 0xFF, width >> 8, height & 0xFF, height >> 8, 32, 8 | (0x20 if top_left else 0)])
    if not rle:
        return head + rows.tobytes()
    out = bytearray(head)
    for row in rows:
        values = [bytes(p) for p in row]
        i = 0
        while i < width:
            run = 1
            while i + run < width and run < 128 and values[i + run] == values[i]:
                run += 1
            if run > 1:
                out += bytes([0x80 | (run - 1)]) + values[i]
                i += run
                continue
            start = i
            while i < width and i - start < 128 and (i + 1 >= width or values[i + 1] != values[i]):
                i += 1
            if i == start:
                i += 1
            out += bytes([i - start - 1]) + b"".join(values[start:i])
    return bytes(out)


def jpeg_bytes(picture, quality=92):
    out = io.BytesIO()
    picture.convert("RGB").save(out, format="JPEG", quality=quality)
    return out.getvalue()
