"""What a place shows of a puzzle once it is done: the thing that opened
the puzzle stays in the room, looking done. A solved signboard that
fades away reads as something lost, not something finished."""

import re

import paths
from validation.base import FormatError, Problem
from validation.placefiles import FUNCTION_BODY, LOOK_ROW, LUA_TEXT, SET_VAR, lua_text, scene_scripts

OPENERS_TABLE = re.compile(r"^local OPENERS = \{\n(.*?)^\}", re.M | re.S)
OPENER_ROW = re.compile(r"^\s*(\w+)\s*=\s*%s" % LUA_TEXT, re.M)


def fades_out(animation):
    for kind in animation:
        alpha = (kind.get("alpha") or "").split() if kind.tag == "fade" else []
        if len(alpha) == 2 and float(alpha[1]) < 0.5 <= float(alpha[0]):
            return True
    return False


def solved_look_problems(place, openers, games, looks, animations):
    """`openers` maps a layer to the close-up it opens, `games` the close-up
    to its puzzle, `looks` lists (variables, layer, animation) of the
    place's script and `animations` its animations by name: a look the
    puzzle's "done" variable plays on its opener may change it, not hide
    it."""
    problems = []
    for variables, layer, animation in looks:
        game = games.get(openers.get(layer, ""))
        if game and game + "_done" in variables and animation in animations and fades_out(animations[animation]):
            problems.append(Problem("solved-opener-stays", "%s: %s, the opener of %s, disappears once the puzzle is "
                                    "done" % (place, layer, game)))
    return problems


def unchanged_problems(place, openers, games, looks, finishes):
    """`finishes` maps a puzzle to the variables its finish sets: one of
    them plays a look somewhere in the place, or the room shows nothing of
    the puzzle done (the porch mat looked the same after its mosaic)."""
    shown = {v for variables, _, _ in looks for v in variables}
    problems = []
    for layer, close_up in sorted(openers.items()):
        game = games.get(close_up)
        if game and not (finishes.get(game, set()) | {game + "_done"}) & shown:
            problems.append(Problem("solved-puzzle-shows",
                                    "%s: %s looks the same once %s, which it opens, is done" % (place, layer, game)))
    return problems


def check_solved_looks(tree):
    if not tree.exists(paths.LEVELS):
        return
    for level in tree.xml(paths.LEVELS).iter("level"):
        folder = paths.data_path(paths.SCENES, level.get("scene_folder", ""))
        place_path = paths.data_path(folder, level.get("scene_file", ""))
        if not tree.exists(place_path):
            continue
        try:
            section = tree.xml(place_path).find("animations")
        except FormatError:
            continue
        animations = {a.tag: a for a in (section if section is not None else [])}
        subscreens = level.find("subscreens")
        games, finishes = {}, {}
        for sub in subscreens.iter() if subscreens is not None else []:
            if sub is subscreens or not sub.get("scene_file"):
                continue
            sub_path = paths.data_path(paths.data_path(paths.SCENES, sub.get("scene_folder", "")),
                                       sub.get("scene_file"))
            if not tree.exists(sub_path):
                continue
            # The layer that hosts the close-up's puzzle names it.
            name = next((e.get("mini_game_name") for e in tree.xml(sub_path).iter() if e.get("mini_game_name")), None)
            if name:
                games[sub.tag] = name
                for _, text in scene_scripts(tree, sub_path):
                    for function, body in FUNCTION_BODY.findall(text):
                        if function == "ON_MINI_GAME_COMPLETE_" + name:
                            finishes.setdefault(name, set()).update(
                                lua_text(v) for v, value in SET_VAR.findall(body) if lua_text(value) == "1")
        openers, looks = {}, []
        for _, text in scene_scripts(tree, place_path):
            table = OPENERS_TABLE.search(text)
            if table:
                openers.update((layer, lua_text(sub)) for layer, sub in OPENER_ROW.findall(table.group(1)))
            if "show_looks(" in text:
                looks += [(lua_text(v).split("|"), lua_text(layer), lua_text(animation))
                          for v, layer, animation in LOOK_ROW.findall(text)]
        tree.problems.extend(solved_look_problems(place_path, openers, games, looks, animations))
        tree.problems.extend(unchanged_problems(place_path, openers, games, looks, finishes))
