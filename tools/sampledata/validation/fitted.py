"""An item fitted in a close-up shows there: each variable an item's use on
one of the close-up's drop zones sets is read by the close-up's script,
which plays a look for it (the cabinet's padlocks stayed shut with their
parts in them); a use that opens a further close-up as well, since the
player comes back to where the item was used (the desk's frame stood empty
with the chart's pieces laid in it)."""

import re

import paths
from validation.base import FormatError, Problem
from validation.placefiles import FUNCTION_BODY, LOOK_ROW, SET_VAR, lua_text, scene_layers, scene_scripts


def fitted_problems(close_up, zones, uses, script):
    """`zones` names the close-up's layers, `uses` maps an "ON_USE_" function
    to the variables it sets, `script` is the close-up's own script."""
    shown = {v for variables, _, _ in LOOK_ROW.findall(script) for v in lua_text(variables).split("|")}
    problems = []
    for function, variables in sorted(uses.items()):
        if function.rpartition("_ON_")[2] not in zones:
            continue
        for variable in sorted(variables):
            read = re.search(r'get_var\("%s"\)\s*==\s*"1"[^\n]*\n(?:[^\n]*\n){0,2}[^\n]*play_animation_on_layer'
                             % re.escape(variable), script)
            if variable not in shown and not read:
                problems.append(Problem("fitted-item-shown", "%s: %s sets %s, and the close-up shows nothing for it"
                                        % (close_up, function, variable)))
    return problems


def check_fitted_items(tree):
    if not tree.exists(paths.LEVELS):
        return
    for level in tree.xml(paths.LEVELS).iter("level"):
        subscreens = level.find("subscreens")
        scenes = [level] + [c for c in (subscreens.iter() if subscreens is not None else []) if c is not subscreens]
        paths_of = [paths.data_path(paths.data_path(paths.SCENES, e.get("scene_folder", "")), e.get("scene_file", ""))
                    for e in scenes]
        uses, own = {}, {}
        for element, scene_path in zip(scenes, paths_of):
            if not tree.exists(scene_path):
                continue
            try:
                texts = [text for _, text in scene_scripts(tree, scene_path)]
            except FormatError:
                continue
            own[scene_path] = "".join(texts)
            for text in texts:
                for function, body in FUNCTION_BODY.findall(text):
                    if function.startswith("ON_USE_"):
                        uses.setdefault(function, set()).update(
                            lua_text(v) for v, value in SET_VAR.findall(body)
                            if lua_text(value) == "1" and not lua_text(v).startswith("_"))
        for element, scene_path in list(zip(scenes, paths_of))[1:]:
            if scene_path in own:
                tree.problems.extend(fitted_problems(scene_path, set(scene_layers(tree, scene_path)), uses,
                                                     own[scene_path]))
