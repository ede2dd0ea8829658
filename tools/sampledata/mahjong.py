"""The mahjong boards: the hidden-object alternative's default layout and
the extras screen's two boards.

Each board is a stack of grids; a tile of an upper layer sits across four
tiles below it (never over exactly one), so the re-deal never meets a pair
stacked one on the other. Faces are given out as a play-through would
remove them: pairs of tiles free at that moment, so the board as shipped
can be cleared without a re-deal."""

import random

import paths
from scenes.writer import node, xml_bytes

LAYOUTS = paths.data_path("data", "mahjong", "layouts")
DEFAULT_LAYOUT = paths.data_path(LAYOUTS, "default.xml")
EXTRAS_LAYOUTS = [paths.data_path(LAYOUTS, "extras", "%d.xml" % n) for n in (1, 2)]
FACES = 20
SEED = 1235


def grid(layer, columns, rows):
    """Tiles (layer, px, py) two units apart from the first column and row."""
    return [(layer, px, py) for py in rows for px in columns]


def default_places():
    """80 tiles: 8 x 6 below, 6 x 4 across their joints, 4 x 2 on top."""
    return (grid(0, range(0, 16, 2), range(0, 12, 2)) + grid(1, range(3, 15, 2), range(3, 11, 2)) +
            grid(2, range(6, 14, 2), (4, 8)))


def extras_places(number):
    if number == 1:  # 24 tiles
        return grid(0, range(0, 12, 2), range(0, 6, 2)) + grid(1, range(3, 9, 2), (1, 3))
    return grid(0, range(0, 14, 2), range(0, 8, 2)) + grid(1, range(3, 11, 2), (3, 5))  # 36 tiles


def is_free(place, left):
    layer, px, py = place
    covered = any(l == layer + 1 and abs(x - px) <= 1 and abs(y - py) <= 1 for l, x, y in left)
    side = [any(l == layer and x == px + d and abs(y - py) <= 1 for l, x, y in left) for d in (-2, 2)]
    return not covered and not all(side)


def deal(places, faces):
    """Faces for the places so that removing free pairs clears the board."""
    rng = random.Random(SEED)
    while True:
        left = list(places)
        pool = list(faces)
        rng.shuffle(pool)
        given = {}
        while left:
            free = [p for p in left if is_free(p, left)]
            if len(free) < 2:
                break
            a, b = rng.sample(free, 2)
            face = pool.pop()
            given[a] = given[b] = face
            left.remove(a)
            left.remove(b)
        if not left:
            return given


def layout_bytes(places, pair_faces):
    given = deal(places, pair_faces)
    layers = sorted({layer for layer, _, _ in places})
    children = []
    for layer in layers:
        blocks = [p for p in places if p[0] == layer]
        children.append(node("layer_%d" % layer, {"blocks": str(len(blocks))},
                             *(node("block_%d" % k, {"position": "%d %d" % (px, py), "type": str(given[(g, px, py)])})
                               for k, (g, px, py) in enumerate(blocks))))
    return xml_bytes(node("layout", {"layers": str(len(layers))}, *children))


def build_layouts():
    files = {DEFAULT_LAYOUT: layout_bytes(default_places(), [f for f in range(FACES) for _ in range(2)])}
    for number, path in zip((1, 2), EXTRAS_LAYOUTS):
        places = extras_places(number)
        files[path] = layout_bytes(places, [i % FACES for i in range(len(places) // 2)])
    return files


def build_mahjong():
    return build_layouts(), []
