"""A board's own way back says what it does: a lone arrow on a board's
frame reads as part of the puzzle, so the button shows a word."""

import numpy as np

from validation.answers import _drawn_layers
from validation.base import Problem
from validation.look import shader_textures
from validation.scenes import scene_layer_sections

GO_BACK_LAYER = "active_zone_go_back"
# Glyphs a word has at least; a sign ("<", an arrow) is one.
WORD_GLYPHS = 3


def glyph_count(picture):
    """The runs of columns inside the button's rim that hold light ink:
    each glyph of its label is one, where the glyphs stand apart."""
    pixels = np.asarray(picture.convert("RGBA"), np.int32)
    inset = max(4, picture.width // 8)
    inner = pixels[inset:-inset, inset:-inset]
    ink = (inner[:, :, 3] >= 128) & (inner[:, :, :3].min(axis=2) >= 150)
    columns = ink.any(axis=0)
    return int(np.count_nonzero(columns[1:] & ~columns[:-1]) + (1 if columns.size and columns[0] else 0))


def way_back_problems(scene, picture):
    if picture is None or glyph_count(picture) >= WORD_GLYPHS:
        return []
    return [Problem("way-back-word",
                    "%s: the board's way back shows a sign, not a word that says it leads back" % scene)]


def check_ways_back(tree):
    shaders = {}
    for lists, scene_path, section in scene_layer_sections(tree):
        if tuple(lists) not in shaders:
            shaders[tuple(lists)] = shader_textures(tree, lists)
        for path, _, _, picture in _drawn_layers(tree, section, shaders[tuple(lists)]):
            if path.rpartition("/")[2] == GO_BACK_LAYER:
                tree.problems.extend(way_back_problems(scene_path, picture))
