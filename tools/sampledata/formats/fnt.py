"""Glyph files "font.fnt" in version 301: glyph rectangles and metrics,
kerning pairs by UTF-16 code, and the trailing file values."""

from dataclasses import dataclass, field

from formats.binary import Writer, tagged_file

VERSION = 301


@dataclass
class Glyph:
    code: int  # UTF-16 code unit
    tex_u: float  # lower-left corner of the rectangle, texture units
    tex_v: float  # (v counts up from the bottom of the picture)
    tex_width: float
    tex_height: float
    aspect: float  # width / height of the quad
    left_offset: float  # quad's offset from the pen, font units
    advance: int  # pen advance, font units
    extra: tuple = (0.0, 0.0)  # carried by the format, read by nobody


@dataclass
class Font:
    glyphs: list
    kerning: dict = field(default_factory=dict)  # (first, second) -> offset
    # Four integers, then four 32-bit values; the format carries them.
    file_ints: tuple = (0, 0, 0, 0)
    file_values: tuple = (0, 0, 0, 0)


def write(font):
    codes = [g.code for g in font.glyphs]
    if len(set(codes)) != len(codes):
        raise ValueError("a code has two glyph records")
    w = Writer().u32(len(font.glyphs))
    for g in font.glyphs:
        if not 0 <= g.code <= 0xFFFF:
            raise ValueError("glyph code beyond UTF-16: %#x" % g.code)
        w.u16(g.code).f32(g.tex_u).f32(g.tex_v).f32(g.tex_width).f32(g.tex_height).f32(g.aspect)
        w.f32(g.left_offset).f32(g.extra[0]).f32(g.extra[1]).i32(g.advance)
    pairs = sorted(font.kerning.items())
    w.u32(2 * len(pairs))
    for (first, second), _ in pairs:
        w.u32(first).u32(second)
    w.u32(len(pairs))
    for _, value in pairs:
        w.i32(value)
    for v in font.file_ints:
        w.i32(v)
    for v in font.file_values:
        w.u32(v)
    return tagged_file("KXFNT", VERSION, w.bytes())
