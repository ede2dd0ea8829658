"""Material files ".srf": filtering, blending and texture layers."""

from dataclasses import dataclass

from formats.binary import Writer, tagged_file

VERSION = 302

# Blend codes of the render system.
BLEND_ONE = 1
BLEND_SRC_ALPHA = 4
BLEND_INV_SRC_ALPHA = 5

KIND_SINGLE = 0
KIND_GRID = 1
KIND_SEQUENCE = 2


@dataclass
class Layer:
    path: str  # texture name; without "\" it is relative to the material's folder
    mip_map: bool = False
    kind: int = KIND_SINGLE
    columns: int = 1
    rows: int = 1
    frame_count: int = 1
    speed: float = 0.0
    wrap: bool = False  # False clamps


@dataclass
class Material:
    layers: list
    filter: bool = True
    alpha_blend: bool = False
    src_blend: int = 0
    dest_blend: int = 0


def alpha_blended(*layers):
    return Material(layers=list(layers), alpha_blend=True,
                    src_blend=BLEND_SRC_ALPHA, dest_blend=BLEND_INV_SRC_ALPHA)


def write(material):
    w = Writer()
    w.u8(1 if material.filter else 0).u8(1 if material.alpha_blend else 0)
    w.u32(material.src_blend).u32(material.dest_blend).u32(len(material.layers))
    for layer in material.layers:
        if not 0 < layer.frame_count <= 0xFFFF:
            raise ValueError("frame count out of range: %d" % layer.frame_count)
        w.u8(1 if layer.mip_map else 0).u32(layer.kind).u32(layer.columns).u32(layer.rows)
        w.u16(layer.frame_count).f32(layer.speed).u32(1 if layer.wrap else 0)
        w.short_string(layer.path)
    return tagged_file("KXSRF", VERSION, w.bytes())
