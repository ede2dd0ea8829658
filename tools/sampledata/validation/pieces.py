"""A mosaic's held piece as a player sees it: the piece lifted is the
piece that lay on the board, in its own colour and on its own cells, so
that where it will land reads from where it is held."""

import re

import numpy as np
from PIL import Image

from validation.base import Problem
from validation.look import shader_textures
from validation.scenes import scene_layer_sections

HELD_LAYER = re.compile(r"(\w+)_on_03\Z")
# How far the held look's colour may lie from the laid one's, and how much
# of the laid piece the held one must cover.
MOST_COLOUR_SHIFT = 24.0
LEAST_COVER = 0.4


def _main_colour(pixels, mask):
    colours, counts = np.unique(pixels[mask][:, :3], axis=0, return_counts=True)
    return colours[counts.argmax()].astype(np.float64)


def held_piece_problems(scene, pieces):
    """`pieces` maps a piece to (its look laid on the board, its held look),
    RGBA pictures of one size placed alike."""
    problems = []
    for name, (laid, held) in sorted(pieces.items()):
        a, b = (np.asarray(p.convert("RGBA")).astype(np.int32) for p in (laid, held))
        if a.shape != b.shape:
            problems.append(Problem("held-piece-shape",
                                    "%s: piece %s held is not the size of its laid look" % (scene, name)))
            continue
        on_board, lifted = a[:, :, 3] >= 128, b[:, :, 3] >= 128
        if lifted.sum() < LEAST_COVER * on_board.sum():
            problems.append(Problem("held-piece-shape",
                                    "%s: piece %s held is not drawn solid over its cells" % (scene, name)))
            continue
        if (lifted & ~on_board).any():
            problems.append(Problem("held-piece-shape",
                                    "%s: piece %s held lies off the cells it covers on the board" % (scene, name)))
        shift = float(np.linalg.norm(_main_colour(a, on_board) - _main_colour(b, lifted)))
        if shift > MOST_COLOUR_SHIFT:
            problems.append(Problem("held-piece-colour",
                                    "%s: piece %s held is drawn in another colour than on the board" % (scene, name)))
    return problems


def check_held_pieces(tree):
    shaders = {}
    for lists, scene_path, section in scene_layer_sections(tree):
        layers = {layer.tag: layer for layer in section}
        names = [HELD_LAYER.match(tag).group(1) for tag in layers if HELD_LAYER.match(tag)]
        if not names or not all(name + "_on_01" in layers for name in names):
            continue
        if tuple(lists) not in shaders:
            shaders[tuple(lists)] = shader_textures(tree, lists)
        pieces = {}
        for name in names:
            textures = [shaders[tuple(lists)].get(layers[name + suffix].get("shader", ""))
                        for suffix in ("_on_01", "_on_03")]
            if all(t and tree.exists(t + ".png") for t in textures):
                pieces[name] = tuple(Image.open(tree.disk(t + ".png")) for t in textures)
        tree.problems.extend(held_piece_problems(scene_path, pieces))
