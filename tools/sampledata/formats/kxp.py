"""Particle files "KXPSF" (versions 203 and 204): an emitter's parameters
and its nine six-key curves; 204 adds the speed spread."""

from dataclasses import dataclass, field

from formats.binary import Writer, tagged_file

VERSIONS = (203, 204)
KEYS = 6

SHAPE_POINT = 0
SHAPE_BOX = 1
SHAPE_POINT_LIST = 2


def _keys(value):
    return field(default_factory=lambda: [value] * KEYS)


@dataclass
class ParticleSystem:
    count: int
    period: float
    version: int = 204
    gravity_on: bool = False
    gravity: float = 0.0
    floor_on: bool = False
    floor_height: float = 0.0
    bounce: float = 0.0
    rest_kill: bool = False
    rest_threshold: float = 0.0
    smooth: bool = True
    emission: list = _keys(0.0)
    life: list = _keys(1.0)
    life_spread: list = _keys(0.0)
    direction: list = _keys((0.0, 0.0, 0.0))
    direction_spread: list = _keys((0.0, 0.0, 0.0))
    colour: list = _keys((1.0, 1.0, 1.0, 1.0))
    size: list = _keys(1.0)
    speed: list = _keys(0.0)
    speed_spread: list = _keys(0.0)  # written by version 204 only
    shape: int = SHAPE_POINT
    bounds_min: tuple = (-0.5, -0.5, -0.5)
    bounds_max: tuple = (0.5, 0.5, 0.5)


def write(system):
    if system.version not in VERSIONS:
        raise ValueError("particle versions are 203 and 204: %d" % system.version)
    if not system.period > 0:
        raise ValueError("the emission period must be positive")
    curves = [system.emission, system.life, system.life_spread, system.direction, system.direction_spread,
              system.colour, system.size, system.speed]
    if system.version == 204:
        curves.append(system.speed_spread)
    w = Writer()
    w.u32(system.count).f32(system.period)
    w.u8(int(system.gravity_on)).f32(system.gravity).u8(int(system.floor_on)).f32(system.floor_height)
    w.f32(system.bounce).u8(int(system.rest_kill)).f32(system.rest_threshold).u8(int(system.smooth))
    for curve in curves:
        if len(curve) != KEYS:
            raise ValueError("curves have six keys")
        for key in curve:
            for value in key if isinstance(key, tuple) else (key,):
                w.f32(value)
    w.u32(system.shape)
    for value in tuple(system.bounds_min) + tuple(system.bounds_max):
        w.f32(value)
    return tagged_file("KXPSF", system.version, w.bytes())
