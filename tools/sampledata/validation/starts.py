"""Each puzzle's start as the data lays it out, held to the puzzle's own
solved rule: a start that is already solved, or that shows the goal as if
it were reached before the game deals its pieces, leaves the player
nothing to do. The rules are the games' own, written again here; the
starts are read from the built files: the close-up's scene where the game
takes its pieces' first look from it, the puzzle's file where the game
reads its start from there."""

import re

import paths
from validation.base import FormatError, Problem
from validation.placefiles import scene_layers
from validation.scenes import level_scenes

# The colour of rock each basket wants (the rocks' shaders are named
# "rock_<colour>_<n>").
BASKET_COLOURS = {"right": "gold", "bottom": "bronze", "left": "silver"}
CABINET_SCENE = paths.data_path("data", "scenes", "cargo_hold_sub_weapon_cabinet", "weapon_cabinet_minigame.xml")


def _cross(u, v):
    return u[0] * v[1] - u[1] * v[0]


def _chains_cross(p, q, at):
    """Chains sharing a cap never cross; touching counts as crossing."""
    if set(p) & set(q):
        return False
    p1, p2, q1, q2 = at[p[0]], at[p[1]], at[q[0]], at[q[1]]
    d, e = (p2[0] - p1[0], p2[1] - p1[1]), (q2[0] - q1[0], q2[1] - q1[1])
    return (_cross(d, (q1[0] - p1[0], q1[1] - p1[1])) * _cross(d, (q2[0] - p1[0], q2[1] - p1[1])) <= 0
            and _cross(e, (p1[0] - q1[0], p1[1] - q1[1])) * _cross(e, (p2[0] - q1[0], p2[1] - q1[1])) <= 0)


def _no_chain_crosses(start):
    caps, links = start
    return not any(_chains_cross(p, q, caps) for i, p in enumerate(links) for q in links[i + 1:])


# Puzzle type -> its solved rule over the start read for it.
SOLVED = {
    # Chip number -> the place it lies on: every chip on its own place.
    "qk_military_base": lambda start: all(chip == place for chip, place in start.items()),
    # Basket -> the colours of its rocks: every basket holds its own colour.
    "spiders_minigame": lambda start: all(c == BASKET_COLOURS[b] for b, cs in start.items() for c in cs),
    "doors_minigame": lambda start: all(c == BASKET_COLOURS[b] for b, cs in start.items() for c in cs),
    # Chip number -> its socket: every chip in the socket of its number.
    "weapon_cabinet_minigame": lambda start: all(chip == socket for chip, socket in start.items()),
    # (start cell, finish cell) per chip: every chip on its finish.
    "refueller_pump_lid": lambda start: all(cell == finish for cell, finish in start),
    # (cap positions, chains): no two chains cross.
    "treasury_minigame": _no_chain_crosses,
}


def _caps_on_chains(start):
    """(cap, chain) of each cap lying on a chain it does not end: that chain
    runs under the cap's own, and the crossing it makes cannot be seen.
    Chains lying along one another always put a cap on the other chain."""
    caps, links = start
    out = []
    for c, at in enumerate(caps):
        for link in links:
            if c in link:
                continue
            p1, p2 = caps[link[0]], caps[link[1]]
            d = (p2[0] - p1[0], p2[1] - p1[1])
            if _cross(d, (at[0] - p1[0], at[1] - p1[1])) == 0 and \
                    min(p1[0], p2[0]) <= at[0] <= max(p1[0], p2[0]) and min(p1[1], p2[1]) <= at[1] <= max(p1[1], p2[1]):
                out.append((c, link))
    return out


# Puzzle type -> what in its start hides a piece under another.
HIDDEN = {"treasury_minigame": lambda start: ["cap %d lies on the chain %d-%d" % (c, a, b)
                                              for c, (a, b) in _caps_on_chains(start)]}


def start_problems(puzzle, kind, start):
    """The problems of a puzzle whose start its own rule calls solved, or
    whose start hides a piece under another."""
    if not start:
        return []
    problems = []
    rule = SOLVED.get(kind)
    if rule and rule(start):
        problems.append(Problem("start-unsolved",
                                "puzzle %s (%s): its fresh start is already solved by its own rule" % (puzzle, kind)))
    for hidden in HIDDEN.get(kind, lambda _: [])(start):
        problems.append(Problem("start-nothing-hidden",
                                "puzzle %s (%s): at its start %s, hidden under the cap's own" % (puzzle, kind, hidden)))
    return problems


def _numbers(text):
    return tuple(float(v) for v in (text or "").split())


def _position(layers, path):
    return _numbers(layers[path].get("position")) if path in layers else None


def _host_scene(tree, name):
    """The layers of the close-up whose host layer plays puzzle `name`."""
    for folder, (_, scenes) in level_scenes(tree).items():
        for scene in scenes:
            data_path = paths.data_path(paths.SCENES, folder, scene + ".xml")
            if not tree.exists(data_path):
                continue
            layers = scene_layers(tree, data_path)
            if any(e.get("mini_game_name") == name for e in layers.values()):
                return layers
    return None


def _places(layers, chips, places):
    """Chip number -> the number of the place whose position it shares."""
    where = {_position(layers, places(n)): n for n in range(1, 99) if places(n) in layers}
    return {n: where.get(_position(layers, chips(n))) for n in range(1, 99) if chips(n) in layers}


def _config(tree, element):
    """The file a puzzle's element (or a child of it) names as its config."""
    for e in element.iter():
        for key in ("config_file_name", "config"):
            if e.get(key):
                return tree.xml(e.get(key))
    return None


def read_start(tree, name, kind, element):
    """The start the data gives puzzle `name` of type `kind`, in the form
    its rule takes; None where the game deals it alone."""
    if kind == "qk_military_base":
        layers = _host_scene(tree, name) or {}
        return _places(layers, lambda n: "_%d" % n, lambda n: "_%d_placeholder" % n)
    if kind in ("spiders_minigame", "doors_minigame"):
        layers = _host_scene(tree, name) or {}
        return {basket: [layers[path].get("shader", "").rsplit("/", 1)[-1].split("_")[1]
                         for path in sorted(layers) if path.startswith(basket + "/rock_")]
                for basket in BASKET_COLOURS}
    if kind == "weapon_cabinet_minigame" and tree.exists(CABINET_SCENE):
        layers = scene_layers(tree, CABINET_SCENE)
        return _places(layers, lambda n: "chip_%d/chip_image" % n, lambda n: "slot_parent_%d" % n)
    config = _config(tree, element)
    if config is None:
        return None
    if kind == "refueller_pump_lid":
        return [(_numbers(c.get("start_position")), _numbers(c.get("finish_position"))) for c in config.iter("chip")]
    if kind == "treasury_minigame":
        caps = [_numbers(c.get("position")) for c in config if c.tag.startswith("cap")]
        links = [tuple(int(v) for v in _numbers(c.get("caps"))) for c in config if c.tag.startswith("link")]
        return (caps, links)
    return None


# The tilt maze's skip replays its orders from the start at the game's pace,
# after the puzzle already counts as done: its close-up must hold it open
# until the chips are home.
REPLAY_SPEED = 10
TILTS = ((0, 1), (1, 0), (0, -1), (-1, 0))
SIDES = ("up", "right", "down", "left")
HOLD_CALL = re.compile(r'hold_solved_board\(scene, "([^"]+)"(?:, ([0-9.]+))?\)')


def _tilt(cells, finishes, walled, d):
    """The chips after one tilt, as the game moves them cell by cell (front
    chip first), and the cells the tilt took."""
    cells, steps = list(cells), 0
    while True:
        order = sorted(range(len(cells)), key=lambda i: -(cells[i][0] * TILTS[d][0] + cells[i][1] * TILTS[d][1]))
        moved = False
        for k, i in enumerate(order):
            cell = cells[i]
            if cell == finishes[i]:
                continue
            ahead = (cell[0] + TILTS[d][0], cell[1] + TILTS[d][1])
            if any(cells[j] == ahead for j in order[:k]):
                continue
            inside = 0 <= ahead[0] < 9 and 0 <= ahead[1] < 9 and (cell, d) not in walled
            if inside or ahead == finishes[i]:
                cells[i], moved = ahead, True
        if not moved:
            return cells, steps
        steps += 1


def skip_replay_problems(puzzle, config, script):
    """The tilt maze's skip (its config's orders) must end on the solution,
    and its close-up's script must hold the skipped board open for the
    replay's time."""
    walled = set()
    for y, row in enumerate(config.iter("row")):
        for cell in row:
            walled.update(((int(cell.get("number")), y), d) for d, side in enumerate(SIDES) if cell.get(side) == "1")
    chips = [(tuple(int(float(v)) for v in _numbers(c.get("start_position"))),
              tuple(int(float(v)) for v in _numbers(c.get("finish_position")))) for c in config.iter("chip")]
    cells, finishes = [s for s, _ in chips], [f for _, f in chips]
    orders = [int(o.get("move")) for o in config.iter("order")]
    cells_moved = 0
    for d in orders:
        cells, steps = _tilt(cells, finishes, walled, d)
        cells_moved += steps
    if cells != finishes:
        return [Problem("skip-replay-home",
                        "puzzle %s: its skip's orders leave the chips at %s, not home" % (puzzle, cells))]
    # A tilt's end settles over a frame or two: counted as a cell.
    seconds = (cells_moved + len(orders)) / REPLAY_SPEED
    held = [float(m.group(2) or 0) for m in HOLD_CALL.finditer(script)]
    if not held or min(held) < seconds:
        return [Problem("skip-replay-held",
                        "puzzle %s: a skip replays for %gs, but its close-up holds the skipped board "
                                "only %gs more" % (puzzle, seconds, min(held) if held else 0))]
    return []


def _host_script(tree, name):
    """The script of the close-up whose host layer plays puzzle `name`."""
    for folder, (_, scenes) in level_scenes(tree).items():
        for scene in scenes:
            data_path = paths.data_path(paths.SCENES, folder, scene + ".xml")
            if tree.exists(data_path) and any(e.get("mini_game_name") == name
                                              for e in scene_layers(tree, data_path).values()):
                script = data_path[:-len(".xml")] + ".lua"
                return tree.read(script).decode() if tree.exists(script) else ""
    return None


def check_starts(tree):
    """Every puzzle of the level file whose start the data lays out."""
    if not tree.exists(paths.LEVELS):
        return
    for mini_games in tree.xml(paths.LEVELS).iter("mini_games"):
        for element in mini_games:
            kind = element.get("type")
            if kind == "refueller_pump_lid" and _config(tree, element) is not None:
                script = _host_script(tree, element.tag)
                if script is not None:
                    tree.problems.extend(skip_replay_problems(element.tag, _config(tree, element), script))
            if kind not in SOLVED:
                continue
            try:
                start = read_start(tree, element.tag, kind, element)
            except (FormatError, IndexError, ValueError) as error:
                tree.problem("start-readable", "puzzle %s: its start cannot be read: %s" % (element.tag, error))
                continue
            tree.problems.extend(start_problems(element.tag, kind, start))
