#!/usr/bin/env python3
"""Fails when a file includes a header from a layer ranked above its own, or,
inside a layer with folders, from a folder ranked above its own.

The layers of the repository are ranked lowest first in TOP; a layer that is
built as several libraries (the engine, the XML reader below the GUI tools)
ranks each of them, and a file belongs to the longest entry its path starts
with. Every top-level folder that holds sources must be ranked. Tests
anywhere are exempt (check_test_includes.py covers what they may reach);
benchmarks live in tools/bench/, above every layer.

A layer with folders lists them lowest first; folders on one rank may include
each other, a folder may include its own rank and every rank below, never one
above. "" is the layer's root folder. Every folder of such a layer that holds
sources must be ranked or exempt: a new folder is ranked here before it builds.
Exempt folders (tests) may include anything of their layer.

Usage: check_includes.py [REPO_ROOT]   (default: the repository holding this file)
"""

import os
import re
import sys

# The platform below the engine; the engine's core, its graphics and sound,
# its GUI over both, and its root (the engine object and console) over all of
# them; the XML reader the GUI tools read their data with; then the toolkits,
# the quest engine, the framework, the game, the program, and the data
# generators and test support over everything.
TOP = [
    ["platform"],
    ["engine/core"],
    ["engine/graphics", "engine/sound"],
    ["engine/gui"],
    ["engine"],
    ["gametools/xml"],
    ["guitools"],
    ["gametools"],
    ["scenetools"],
    ["questengine"],
    ["gameframework"],
    ["game"],
    ["app"],
    ["tools"],
]
EXEMPT_FOLDERS = {"tests"}
SKIPPED_TOP = {"build", "cmake"}

# scenetools: the particle kit with its glue (it needs nothing of the scene
# player), state-file fields and the loader, then the managers, the
# animations, the layers, the kinds of sub-animation (pictures, GUI controls)
# and the effects, and the player with its scripts on top.
LAYERS = {
    "scenetools": {
        "ranks": [
            ["pyro"],
            ["files"],
            ["managers"],
            ["animation"],
            ["layers"],
            ["kinds", "controls", "effects"],
            ["", "script"],
        ],
        "exempt": ["tests"],
    },
    # The game: the mini-games and mahjong over the quest engine, the shell,
    # the level's heads-up display and inventory bar, the level controller
    # on top.
    "game": {
        "ranks": [
            ["minigames", "mahjong"],
            ["shell"],
            ["hud", "inventory"],
            ["logic"],
        ],
        "exempt": [],
    },
    # The quest engine: the shared data-file, save-field and condition helpers
    # at its root, the mini-games' base, the hints (quests and navigation),
    # the places and the inventory that report to the hints, the hidden
    # objects over the places, and the player's progress over all of it.
    "questengine": {
        "ranks": [
            [""],
            ["minigames"],
            ["hints"],
            ["locations", "inventory"],
            ["objects"],
            ["progress"],
        ],
        "exempt": ["tests"],
    },
    # The mini-games: their shared base, each game, the factory at the root.
    "game/minigames": {
        "ranks": [
            ["common"],
            ["scriptstub", "alchemistritual", "militarybasedoor", "bonfire", "circuitminigame", "colormap",
             "elementsbarrier", "colonyofants", "galleyminigame", "portalemitter", "platformswitcher",
             "runesonthefloorminigame", "puzzleminigame", "refuellerpumplid", "spiders", "templegate",
             "treasury", "treetrunk", "subdrawer", "weaponcabinet"],
            [""],
        ],
        "exempt": ["tests"],
    },
}

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".c", ".inl", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def folder_of(path_in_layer):
    """The top folder of a path below the layer ('' for the layer's root)."""
    return path_in_layer.split("/")[0] if "/" in path_in_layer else ""


def sources(top, skip_folders=()):
    """(path, path below `top`) of every source below `top`, in a fixed order."""
    for here, dirs, files in os.walk(top):
        dirs[:] = sorted(d for d in dirs if d not in skip_folders)
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                path = os.path.join(here, name)
                yield path, os.path.relpath(path, top).replace(os.sep, "/")


def includes(path):
    """(line number, included path) of each quoted include of a source."""
    with open(path, encoding="utf-8", errors="replace") as source:
        for number, line in enumerate(source, 1):
            match = INCLUDE.match(line)
            if match:
                yield number, match.group(1)


def check_layer(root, layer, rules):
    rank = {}
    for level, folders in enumerate(rules["ranks"]):
        for folder in folders:
            rank[folder] = level
    exempt = set(rules["exempt"])
    problems = []
    for path, rel in sources(os.path.join(root, layer)):
        folder = folder_of(rel)
        if folder in exempt:
            continue
        shown = layer + "/" + rel
        if folder not in rank:
            problems.append(f"{shown}: folder '{folder}' of {layer} has no rank in check_includes.py")
            continue
        for number, included in includes(path):
            if not included.startswith(layer + "/"):
                continue
            target_folder = folder_of(included[len(layer) + 1:])
            target_rank = rank.get(target_folder)
            if target_rank is None or target_rank > rank[folder]:
                where = f"'{target_folder}'" if target_folder else "the root"
                own = f"'{folder}'" if folder else "the root"
                problems.append(f"{shown}:{number}: includes {included}, from {where}, above its own folder {own}")
    return problems


def top_unit(path):
    """The entry of TOP a repository path belongs to, or None."""
    best = None
    for rank, units in enumerate(TOP):
        for unit in units:
            if (path == unit or path.startswith(unit + "/")) and (best is None or len(unit) > len(best[0])):
                best = (unit, rank)
    return best


def check_top(root):
    problems = []
    for top in sorted(os.listdir(root)):
        if top.startswith(".") or top in SKIPPED_TOP or not os.path.isdir(os.path.join(root, top)):
            continue
        for path, rel in sources(os.path.join(root, top), EXEMPT_FOLDERS):
            shown = top + "/" + rel
            own = top_unit(shown)
            if own is None:
                problems.append(f"{shown}: top-level folder '{top}' has no rank in check_includes.py")
                break
            for number, included in includes(path):
                target = top_unit(included)
                if target is not None and target[1] > own[1]:
                    problems.append(f"{shown}:{number}: includes {included}, from '{target[0]}', "
                                    f"above its own layer '{own[0]}'")
    return problems


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    problems = check_top(root)
    for layer, rules in LAYERS.items():
        problems += check_layer(root, layer, rules)
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print(f"include check: {len(problems)} problem(s)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
