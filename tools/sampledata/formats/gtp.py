"""Texture packs "GFTPF": named layers, each a run of frames cut out of the
textures of one material (the pack's name with ".srf"), with an optional
one-bit hit mask per frame. Written in the richest layout, 103 (frame rates,
masks and frames stored a quarter turn in the atlas), or in 102, the same
without turned frames."""

from dataclasses import dataclass, field

from formats.binary import Writer, tagged_file

VERSION = 103


@dataclass
class Frame:
    # The frame's rectangle in texture units; v counts up from the bottom of
    # the picture.
    u_min: float
    v_min: float
    u_max: float
    v_max: float
    offset: tuple = (0.0, 0.0)  # where the frame stands, GUI units
    texture_index: int = 0
    # Stored turned a quarter clockwise in the atlas.
    rotated: bool = False
    # The upright picture's hit mask: rows from the bottom, each bit a pixel,
    # bit i = y * width + x in byte i // 8, least significant first.
    mask_size: tuple = (0, 0)
    mask: bytes = b""


@dataclass
class Layer:
    name: str
    frames: list
    frame_rate: float = 0.0


@dataclass
class Pack:
    layers: list = field(default_factory=list)


def mask_bits(rows):
    """Packs rows of truth values (bottom row first) into mask bytes."""
    width = len(rows[0]) if rows else 0
    bits = bytearray((width * len(rows) + 7) // 8)
    for y, row in enumerate(rows):
        if len(row) != width:
            raise ValueError("mask rows differ in length")
        for x, on in enumerate(row):
            if on:
                i = y * width + x
                bits[i // 8] |= 1 << (i % 8)
    return bytes(bits)


def write(pack, version=VERSION):
    """The pack in `version` 102 or 103; 102 has no turned frames."""
    if version not in (102, 103):
        raise ValueError("packs are written as version 102 or 103, not %d" % version)
    if not pack.layers:
        raise ValueError("a pack needs a layer")
    names = [layer.name for layer in pack.layers]
    if len(set(names)) != len(names):
        raise ValueError("a layer name is there twice")
    w = Writer().u32(len(pack.layers))
    for layer in pack.layers:
        w.short_string(layer.name).f32(layer.frame_rate).u32(len(layer.frames))
        for f in layer.frames:
            width, height = f.mask_size
            if width * height > len(f.mask) * 8:
                raise ValueError("layer %s: a %dx%d mask in %d bytes" % (layer.name, width, height, len(f.mask)))
            w.i32(f.texture_index).f32(f.u_min).f32(f.v_min).f32(f.u_max).f32(f.v_max)
            if f.rotated and version < 103:
                raise ValueError("layer %s: version %d keeps no turned frames" % (layer.name, version))
            if version >= 103:
                w.u8(1 if f.rotated else 0)
            w.f32(f.offset[0]).f32(f.offset[1])
            # The reader takes the sizes of a rotated frame as the atlas has
            # them and turns them upright itself.
            if f.rotated:
                width, height = height, width
            w.i32(width).i32(height).u32(len(f.mask)).raw(f.mask)
    return tagged_file("GFTPF", version, w.bytes())
