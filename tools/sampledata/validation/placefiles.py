"""What the checks of the places read alike: the chapters, a scene's
layers, the scripts it runs and the Lua they are written in."""

import re

from validation.base import resolve_data_path


# The chapter folders of stage 0 and stage 1.
CHAPTER_FOLDERS = ("jx", "qk")
SCRIPT_FUNCTION = re.compile(r"^function\s+(ON_(?:CLICK|USE|MINI_GAME_COMPLETE|MINI_GAME_KILL)_\w+)\s*\(", re.M)
LUA_TEXT = r'"((?:[^"\\]|\\.)*)"'
SET_VAR = re.compile(r"set_var\(%s,\s*%s\)" % (LUA_TEXT, LUA_TEXT))
# A row of a place script's table of looks: variables joined by "|", the
# layer, the animation that gives it its second look.
LOOK_ROW = re.compile(r'\{\s*%s,\s*%s,\s*%s\s*\}' % (LUA_TEXT, LUA_TEXT, LUA_TEXT))
FUNCTION_BODY = re.compile(r"^function\s+(\w+)\s*\([^)]*\)\n(.*?)^end$", re.M | re.S)


def scene_layers(tree, data_path):
    """Every layer path of a scene file as written, with its element."""
    layers = {}

    def collect(element, prefix):
        for child in element:
            layers[prefix + child.tag] = child
            collect(child, prefix + child.tag + "/")
    section = tree.xml(data_path).find("layers")
    collect(section if section is not None else [], "")
    return layers


def lua_text(text):
    return re.sub(r"\\(.)", r"\1", text)


def scene_scripts(tree, scene_path):
    """The texts of the scripts a scene file names, nested ones included."""
    section = tree.xml(scene_path).find("scripts")
    out = []
    for entry in section.iter() if section is not None else []:
        if entry is not section and entry.get("file_name"):
            named = resolve_data_path(scene_path, entry.get("file_name"))
            if not tree.exists(named):
                tree.problem("scene-script", "%s names the script %s, which is missing" % (scene_path, named))
            else:
                out.append((named, tree.read(named).decode("utf-8-sig")))
    return out
