"""The texture-name table "data\\textures.tsf": per texture name its file
suffix, alpha suffix, size and pixel format, sorted by name."""

from dataclasses import dataclass

from formats.binary import Writer, tagged_file

VERSION = 100
FORMAT_RGB = 1
FORMAT_RGBA = 3


@dataclass(frozen=True)
class Entry:
    name: str  # data path without extension, "\" between folders
    suffix: str  # such as ".png"
    width: int
    height: int
    bits_per_pixel: int
    format: int
    alpha_suffix: str = ""
    flag: int = 0


def write(entries):
    # Lookups are binary searches in byte order; the reader does not sort.
    ordered = sorted(entries, key=lambda e: e.name.encode("ascii"))
    names = [e.name for e in ordered]
    if len(set(names)) != len(names):
        raise ValueError("a texture name is listed twice")
    w = Writer().u32(len(ordered))
    for e in ordered:
        w.short_string(e.name).short_string(e.suffix).short_string(e.alpha_suffix)
        w.u32(e.width).u32(e.height).u32(e.bits_per_pixel).u32(e.format).u8(e.flag)
    return tagged_file("KXTSF", VERSION, w.bytes())
