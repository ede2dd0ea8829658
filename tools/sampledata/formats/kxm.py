"""Model files "KXMLF": static meshes, morph animations and skinned models.

A morph model stores every vertex again for each frame (u, v, normal,
position) and one box per frame; the engine blends between neighbouring
frames, and users such as the inventory bar read a frame's box centre as a
curve. A skinned model stores a skeleton (bones, and each bone's pose per
frame) and its vertices as offsets from the bones that move them; a camera
animation reads its first bone's pose as the view's matrix."""

from dataclasses import dataclass

from formats.binary import Writer, tagged_file

STATIC_MESH = 0x1
MORPH_ANIMATED = 0x2
SKINNED = 0x4
TRIANGLE_LIST = 0x8
VISIBLE = 0x40000
HAS_SCALE_2D = 0x1000000

FIRST_VERSION = 201
VERSION = 203

# Indices are two bytes wide up to this count, four above it.
NARROW_INDEX_LIMIT = 65535


@dataclass
class Vertex:
    u: float
    v: float
    position: tuple  # x, y, z
    normal: tuple = (0.0, 0.0, 1.0)

    def floats(self):
        return (self.u, self.v) + tuple(self.normal) + tuple(self.position)


def _box(vertices):
    lo = tuple(min(v.position[a] for v in vertices) for a in range(3))
    hi = tuple(max(v.position[a] for v in vertices) for a in range(3))
    return lo + hi


def _head(w, flags, frame_count, speed, scale):
    w.u32(flags)
    if flags & MORPH_ANIMATED:
        w.u32(frame_count).f32(speed)
    if flags & HAS_SCALE_2D:
        w.f32(scale[0]).f32(scale[1])


def _indices(w, indices, vertex_count):
    if any(not 0 <= i < vertex_count for i in indices):
        raise ValueError("index outside the %d vertices" % vertex_count)
    w.u32(len(indices)).u32(vertex_count)
    put = w.u16 if len(indices) <= NARROW_INDEX_LIMIT else w.u32
    for i in indices:
        put(i)


def _check_version(version):
    if not FIRST_VERSION <= version <= VERSION:
        raise ValueError("model versions are %d..%d: %d" % (FIRST_VERSION, VERSION, version))


def static(vertices, indices, flags=TRIANGLE_LIST, version=FIRST_VERSION, scale=None):
    """A mesh without animation: one box around every vertex."""
    _check_version(version)
    flags = (flags | STATIC_MESH) & ~MORPH_ANIMATED
    if scale:
        flags |= HAS_SCALE_2D
    w = Writer()
    _head(w, flags, 1, 0.0, scale)
    _indices(w, indices, len(vertices))
    for vertex in vertices:
        for value in vertex.floats():
            w.f32(value)
    for value in _box(vertices):
        w.f32(value)
    return tagged_file("KXMLF", version, w.bytes())


def morph(frames, indices, speed, flags=TRIANGLE_LIST, version=VERSION, scale=None):
    """`frames`: one list of vertices per frame, the same count in each."""
    _check_version(version)
    if not frames:
        raise ValueError("a morph model needs a frame")
    count = len(frames[0])
    if any(len(f) != count for f in frames):
        raise ValueError("every frame has the same vertices")
    flags = (flags | MORPH_ANIMATED) & ~STATIC_MESH
    if scale:
        flags |= HAS_SCALE_2D
    w = Writer()
    _head(w, flags, len(frames), speed, scale)
    _indices(w, indices, count)
    for frame in frames:
        for vertex in frame:
            for value in vertex.floats():
                w.f32(value)
    for frame in frames:
        for value in _box(frame):
            w.f32(value)
    return tagged_file("KXMLF", version, w.bytes())


@dataclass
class Bone:
    name: str = ""
    pivot: tuple = (0.0, 0.0, 0.0)
    box: tuple = (0.0, 0.0, 0.0, 0.0, 0.0, 0.0)  # minimum x, y, z, maximum x, y, z
    auxiliary: bool = False


@dataclass
class Pose:
    """One bone in one frame: moved, turned (a quaternion x, y, z, w) and
    scaled."""
    translation: tuple = (0.0, 0.0, 0.0)
    rotation: tuple = (0.0, 0.0, 0.0, 1.0)
    scale: tuple = (1.0, 1.0, 1.0)

    def floats(self):
        return tuple(self.translation) + tuple(self.rotation) + tuple(self.scale)


@dataclass
class Influence:
    bone: int
    weight: float
    position: tuple  # offset from the bone
    normal: tuple = (0.0, 0.0, 1.0)


@dataclass
class SkinnedVertex:
    u: float
    v: float
    influences: list


MAX_INFLUENCES = 4


def skinned(bones, poses, vertices, indices, speed, box, flags=TRIANGLE_LIST, version=VERSION):
    """`poses`: one list per frame with a Pose for each bone; `box` the
    model's own box (six floats)."""
    _check_version(version)
    if not bones or len(bones) > 0xFFFF:
        raise ValueError("a skinned model has 1..65535 bones")
    if any(len(frame) != len(bones) for frame in poses):
        raise ValueError("every frame poses every bone")
    for vertex in vertices:
        if len(vertex.influences) > MAX_INFLUENCES:
            raise ValueError("at most %d influences a vertex" % MAX_INFLUENCES)
        if any(not 0 <= i.bone < len(bones) for i in vertex.influences):
            raise ValueError("an influence names a bone the model lacks")
    flags = (flags | SKINNED) & ~(STATIC_MESH | MORPH_ANIMATED)
    w = Writer()
    _head(w, flags, 0, 0.0, None)
    w.u32(len(poses)).f32(speed)
    w.u16(len(bones))
    for bone in bones:
        w.u8(1 if bone.auxiliary else 0).short_string(bone.name)
        if version >= 202:
            for value in bone.pivot:
                w.f32(value)
        for value in bone.box:
            w.f32(value)
        w.u16(0).u16(0)
    for frame in poses:
        for pose in frame:
            for value in pose.floats():
                w.f32(value)
    _indices(w, indices, len(vertices))
    for vertex in vertices:
        w.f32(vertex.u).f32(vertex.v).u16(len(vertex.influences))
        for influence in vertex.influences:
            w.u16(influence.bone).f32(influence.weight)
            for value in tuple(influence.normal) + tuple(influence.position):
                w.f32(value)
    for value in box:
        w.f32(value)
    return tagged_file("KXMLF", version, w.bytes())


# Two triangles over the four corners of a rectangle.
QUAD_INDICES = (0, 1, 2, 0, 2, 3)


def quad(x0, y0, x1, y1, u0=0.0, u1=1.0):
    """A rectangle's corners; the picture's rows run up the y axis as in
    the GUI's own quads, and `u0`..`u1` is the part of the picture shown
    across it."""
    return [Vertex(u0, 0.0, (x0, y0, 0.0)), Vertex(u0, 1.0, (x0, y1, 0.0)),
            Vertex(u1, 1.0, (x1, y1, 0.0)), Vertex(u1, 0.0, (x1, y0, 0.0))]
