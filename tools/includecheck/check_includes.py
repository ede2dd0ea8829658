#!/usr/bin/env python3
"""Fails when a file of a layer includes a header from a folder ranked above
its own in that layer's tree.

A layer with folders lists them lowest first; folders on one rank may include
each other, a folder may include its own rank and every rank below, never one
above. "" is the layer's root folder. Every folder of such a layer that holds
sources must be ranked or exempt: a new folder is ranked here before it builds.
Exempt folders (tests, benchmarks) may include anything of their layer.

Usage: check_includes.py [REPO_ROOT]   (default: the repository holding this file)
"""

import os
import re
import sys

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
        "exempt": ["tests", "bench"],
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
        "exempt": ["tests", "bench"],
    },
}

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".c", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def folder_of(path_in_layer):
    """The top folder of a path below the layer ('' for the layer's root)."""
    return path_in_layer.split("/")[0] if "/" in path_in_layer else ""


def check_layer(root, layer, rules):
    rank = {}
    for level, folders in enumerate(rules["ranks"]):
        for folder in folders:
            rank[folder] = level
    exempt = set(rules["exempt"])
    problems = []
    layer_root = os.path.join(root, layer)
    for here, dirs, files in os.walk(layer_root):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(here, name)
            rel = os.path.relpath(path, layer_root).replace(os.sep, "/")
            folder = folder_of(rel)
            if folder in exempt:
                continue
            shown = layer + "/" + rel
            if folder not in rank:
                problems.append(f"{shown}: folder '{folder}' of {layer} has no rank in check_includes.py")
                continue
            with open(path, encoding="utf-8", errors="replace") as source:
                for number, line in enumerate(source, 1):
                    match = INCLUDE.match(line)
                    if not match or not match.group(1).startswith(layer + "/"):
                        continue
                    target = match.group(1)[len(layer) + 1:]
                    target_folder = folder_of(target)
                    target_rank = rank.get(target_folder)
                    if target_rank is None or target_rank > rank[folder]:
                        where = f"'{target_folder}'" if target_folder else "the root"
                        own = f"'{folder}'" if folder else "the root"
                        problems.append(f"{shown}:{number}: includes {match.group(1)}, from {where}, "
                                        f"above its own folder {own}")
    return problems


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    problems = []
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
