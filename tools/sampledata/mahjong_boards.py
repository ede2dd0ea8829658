"""The mahjong boards: the hidden-object alternative's default layout, each
search's own and the extras screen's two boards.

Each board is a pyramid of grids: a tile of an upper layer sits squarely on
one tile below, so that the layer's small offset up and left shows the
stack's steps and every row stays a row. Faces are given out as a
play-through would remove them: pairs of tiles free at that moment, so the
board as shipped can be cleared without a re-deal; and no face stands on
its own kind in one stack, where the last two tiles could end the board
stacked one on the other, which no re-deal can clear."""

import random

import paths
from scenes.writer import node, xml_bytes


LAYOUTS = paths.data_path("data", "mahjong", "layouts")
DEFAULT_LAYOUT = paths.data_path(LAYOUTS, "default.xml")
EXTRAS_LAYOUTS = [paths.data_path(LAYOUTS, "extras", "%d.xml" % n) for n in (1, 2)]
FACES = 20
SEED = 1235


def grid(layer, columns, rows):
    """Tiles (layer, px, py) of the given columns and rows of whole tiles."""
    return [(layer, 2 * column, 2 * row) for row in rows for column in columns]


def pyramid(*sizes):
    """Layers of `columns` x `rows` tiles, each centred on the one below it,
    every tile squarely on a tile of the layer under it."""
    base_columns, base_rows = sizes[0]
    places = []
    for layer, (columns, rows) in enumerate(sizes):
        left, bottom = (base_columns - columns) // 2, (base_rows - rows) // 2
        places += grid(layer, range(left, left + columns), range(bottom, bottom + rows))
    return places


# The hidden-object board's offset in half tiles: the extras' boards stand
# where the board window is, the search's high on its frame, which keeps its
# lower part clear for the matched tiles the game lays there, and over the
# middle of the row those tiles wait in, so that board and row stand in the
# middle of the frame together. A narrower board stands over the same middle.
DEFAULT_OFFSET = (6, 0)
WIDEST_COLUMNS = 8


# Each search's own board (the level names it), by place: as many pairs as
# the game keeps for the search's items on a fresh search, so that it takes
# no pair off at random and the board shows whole, as laid. The game takes
# f pairs off (`pairs_taken`); twelve items keep 30 pairs, eight keep 20.
# Both searches list twelve: the glasshouse's 30 pairs stand as a tower in
# the middle, where the parlour's stand as a low ridge.
SEARCH_BOARDS = {"jx_parlour": ((8, 5), (6, 3), (2, 1)), "qk_glasshouse": ((8, 5), (4, 4), (2, 2))}
DEFAULT_BOARD = SEARCH_BOARDS["jx_parlour"]


def pairs_taken(pairs, items):
    """The pairs the game takes off a fresh board of `pairs` for `items`
    still to find: f counts down from the pairs by 3 while above two fifths
    of them, else by 2, once an item."""
    least, left = 2 * pairs // 5, pairs
    for _ in range(items):
        left -= 3 if left > least else 2
    return left


def search_places(sizes=DEFAULT_BOARD):
    """A search's board of pyramid layers (columns, rows), its lowest layer
    centred on the widest board's middle."""
    shift = WIDEST_COLUMNS - sizes[0][0]
    return [(layer, px + DEFAULT_OFFSET[0] + shift, py + DEFAULT_OFFSET[1]) for layer, px, py in pyramid(*sizes)]


def default_places():
    """The widest board, which the frame is drawn round: 60 tiles, 8 x 5
    below, 6 x 3 on them, 2 on top."""
    return search_places(DEFAULT_BOARD)


def search_layout_name(place_name):
    return place_name + ".xml" if place_name in SEARCH_BOARDS else None


# The extras' boards stand lower than the search's, under the extras
# window's buttons, each with its middle row (or the gap between its two
# middle rows) on the same line, so that either stands in the middle of
# the place the window gives them.
EXTRAS_BOARDS = {1: ((6, 3), (2, 3)), 2: ((6, 4), (6, 2))}


def extras_places(number):
    # Two layers over a row of the lowest would stand 18 up, more than the
    # rows' faces keep apart: a third layer lies only inside the second.
    # Board 1, 24 tiles: a ridge two tiles wide over the middle; board 2, 36.
    sizes = EXTRAS_BOARDS[number]
    rows = sizes[0][1]
    return [(layer, px, py - (rows - 1)) for layer, px, py in pyramid(*sizes)]


def covers(upper, lower):
    """The board's covering test: a tile of the layer right above within one
    unit both ways."""
    return upper[0] == lower[0] + 1 and abs(upper[1] - lower[1]) <= 1 and abs(upper[2] - lower[2]) <= 1


def is_free(place, left):
    layer, px, py = place
    covered = any(covers(other, place) for other in left)
    side = [any(l == layer and x == px + d and abs(y - py) <= 1 for l, x, y in left) for d in (-2, 2)]
    return not covered and not all(side)


def stacks(places):
    """The places that lie one on another, by the lowest place's spot."""
    out = {}
    for place in sorted(places):
        below = [spot for spot in out if any(covers(place, p) for p in out[spot])]
        out.setdefault(below[0] if below else place, []).append(place)
    return out


def deal(places, faces):
    """Faces for the places so that removing free pairs clears the board,
    with no face twice in one stack."""
    rng = random.Random(SEED)
    piles = list(stacks(places).values())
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
        if not left and all(len({given[p] for p in pile}) == len(pile) for pile in piles):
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


def pair_faces(places):
    return [i % FACES for i in range(len(places) // 2)]


def build_layouts():
    files = {DEFAULT_LAYOUT: layout_bytes(default_places(), pair_faces(default_places()))}
    for place_name, sizes in SEARCH_BOARDS.items():
        places = search_places(sizes)
        files[paths.data_path(LAYOUTS, search_layout_name(place_name))] = layout_bytes(places, pair_faces(places))
    for number, path in zip((1, 2), EXTRAS_LAYOUTS):
        places = extras_places(number)
        files[path] = layout_bytes(places, pair_faces(places))
    return files
