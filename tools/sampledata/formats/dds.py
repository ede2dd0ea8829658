"""DDS pictures of one DXT1 or DXT5 level, its blocks stored as a snappy
stream of literals (the mahjong tiles)."""

import struct

import numpy as np
from PIL import Image


def rgb565(colour):
    r, g, b = (int(c) for c in colour)
    return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3


def expand565(value):
    r, g, b = value >> 11 & 31, value >> 5 & 63, value & 31
    return np.array([r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2], dtype=float)


def colour_block(pixels):
    """DXT colour block of 16 RGB pixels: the two extreme colours as ends,
    each pixel the nearest of the four."""
    luminance = pixels @ np.array([0.299, 0.587, 0.114])
    high, low = rgb565(pixels[luminance.argmax()]), rgb565(pixels[luminance.argmin()])
    if high == low:
        return struct.pack("<HHI", high, low, 0)
    if high < low:
        high, low = low, high
    a, b = expand565(high), expand565(low)
    palette = np.array([a, b, (2 * a + b) / 3, (a + 2 * b) / 3])
    nearest = ((pixels[:, None, :] - palette[None, :, :]) ** 2).sum(axis=2).argmin(axis=1)
    return struct.pack("<HHI", high, low, sum(int(i) << (2 * n) for n, i in enumerate(nearest)))


def alpha_block(alpha):
    """DXT5 alpha block: ends at the extremes, eight steps between."""
    a0, a1 = int(alpha.max()), int(alpha.min())
    if a0 == a1:
        return struct.pack("<BB", a0, a1) + bytes(6)
    palette = np.array([a0, a1] + [((7 - i) * a0 + i * a1) / 7 for i in range(1, 7)])
    nearest = np.abs(alpha[:, None] - palette[None, :]).argmin(axis=1)
    bits = sum(int(i) << (3 * n) for n, i in enumerate(nearest))
    return struct.pack("<BB", a0, a1) + bits.to_bytes(6, "little")


def dxt_blocks(picture, with_alpha):
    pixels = np.asarray(picture.convert("RGBA"), dtype=float)
    height, width = pixels.shape[:2]
    out = bytearray()
    for y in range(0, height, 4):
        for x in range(0, width, 4):
            block = pixels[y:y + 4, x:x + 4].reshape(16, 4)
            if with_alpha:
                out += alpha_block(block[:, 3])
            out += colour_block(block[:, :3])
    return bytes(out)


def snappy_literals(data):
    """A snappy stream of literal elements only: the length as a varint,
    then chunks of at most 65536 bytes, each with its two-byte length tag."""
    out = bytearray()
    length = len(data)
    while True:
        byte = length & 0x7F
        length >>= 7
        out.append(byte | (0x80 if length else 0))
        if not length:
            break
    for start in range(0, len(data), 65536):
        chunk = data[start:start + 65536]
        out.append(61 << 2)
        out += struct.pack("<H", len(chunk) - 1)
        out += chunk
    return bytes(out)


def write(picture, with_alpha):
    """"DDS ", the 124-byte header of one DXT1 or DXT5 level, the snappy payload.
    The reader takes the first row as the lowest, so the rows go bottom up."""
    width, height = picture.size
    blocks = dxt_blocks(picture.transpose(Image.Transpose.FLIP_TOP_BOTTOM), with_alpha)
    flags = 0x1 | 0x2 | 0x4 | 0x1000 | 0x80000
    header = struct.pack("<4sIIIIIII44s", b"DDS ", 124, flags, height, width, len(blocks), 0, 1, bytes(44))
    header += struct.pack("<II4sIIIII", 32, 0x4, b"DXT5" if with_alpha else b"DXT1", 0, 0, 0, 0, 0)
    header += struct.pack("<IIIII", 0x1000, 0, 0, 0, 0)
    return header + snappy_literals(blocks)
