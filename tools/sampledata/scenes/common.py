"""The scenes' shared include library and the templates scene it names: a
caption label every scene may place, and animations that scenes take whole
(the section include) or by name (a template); and the Lua helpers the
scenes' scripts include."""

import paths
from scenes import scripts
from scenes.writer import node, xml_bytes

ALIAS = "common"

# The label settings a caption shares with every other caption.
CAPTION = {"type": "text_label", "font": "sans24", "alignment_h": "center", "alignment_v": "center",
           "text_color": "1 0.86 0.55 1", "size": "512 48"}
FADE_IN = {"time": "2", "alpha": "0 1"}


def library():
    root = node("scene_library", None,
                node(ALIAS, {"file_name": paths.relative(paths.INCLUDE_LIBRARY, paths.TEMPLATES_SCENE)}))
    return xml_bytes(root)


def templates():
    root = node("common_templates", None,
                node("layers", None, node("caption", CAPTION)),
                node("animations", None,
                     node("fade_in", None, node("fade", FADE_IN)),
                     node("fade_out", None, node("fade", {"time": "1", "alpha": "1 0"})),
                     # A slow pulse of a picture that asks to be looked at.
                     node("blink", None, node("fade", {"time": "1.5", "alpha": "1 0.55", "loop": "1"}))),
                node("maps"))
    return xml_bytes(root)


def build_common():
    return {paths.INCLUDE_LIBRARY: library(), paths.TEMPLATES_SCENE: templates(),
            paths.COUNTER_SCRIPT: scripts.source("counter.lua")}, []
