"""A board of turning lenses as a player reads it: each lens's lines plain
on its glass, a lit line plainly not a dark one, and every line inside its
own lens's rim, so that no line seems to run on into the next lens."""

import re

import numpy as np
from PIL import Image

from validation.base import Problem
from validation.look import shader_textures
from validation.scenes import scene_layer_sections

LINE_LAYER = re.compile(r"(.+)/lines/line_(\d+)\Z")
# Contrast (as the web's guidelines reckon it) a line needs against its
# glass, how far a lit line's colour must lie from the dark line it covers,
# and how far inside the rim every line ends.
LEAST_CONTRAST = 3.0
LEAST_LIT_DIFFERENCE = 80.0
RIM_MARGIN = 2


def _luminance(rgb):
    c = np.asarray(rgb, np.float64) / 255.0
    c = np.where(c <= 0.03928, c / 12.92, ((c + 0.055) / 1.055) ** 2.4)
    return float(c @ np.array([0.2126, 0.7152, 0.0722]))


def contrast(a, b):
    la, lb = sorted((_luminance(a), _luminance(b)))
    return (lb + 0.05) / (la + 0.05)


def _eroded(mask, steps):
    for _ in range(steps):
        padded = np.pad(mask, 1)
        mask = mask & padded[:-2, 1:-1] & padded[2:, 1:-1] & padded[1:-1, :-2] & padded[1:-1, 2:]
    return mask


def lens_problems(scene, lenses):
    """`lenses` maps a lens's layer path to (its base picture, its line
    pictures in order), RGBA, drawn over one another at one place."""
    problems = []
    for lens, (base, lines) in sorted(lenses.items()):
        pixels = np.asarray(base.convert("RGBA")).astype(np.int32)
        glass_mask = pixels[:, :, 3] >= 128
        if not glass_mask.any():
            problems.append(Problem("lens-pictures", "%s: lens %s has no glass" % (scene, lens)))
            continue
        opaque = pixels[glass_mask][:, :3]
        colours, counts = np.unique(opaque, axis=0, return_counts=True)
        glass = colours[counts.argmax()]
        inside = _eroded(glass_mask, RIM_MARGIN)
        for k, line in enumerate(lines, 1):
            drawn = np.asarray(line.convert("RGBA")).astype(np.int32)
            if drawn.shape != pixels.shape:
                problems.append(Problem("lens-pictures",
                                        "%s: line %d of %s is not the size of its lens" % (scene, k, lens)))
                continue
            shown = drawn[:, :, 3] >= 128
            if (shown & ~inside).any():
                problems.append(Problem("lens-line-in-rim",
                                        "%s: line %d of %s reaches over its lens's rim" % (scene, k, lens)))
            # The line's light: its brightest pixels; under them, the dark
            # line the lens shows until the light comes.
            bright = shown & (drawn[:, :, :3].sum(axis=2) >= 0.8 * drawn[:, :, :3][shown].sum(axis=1).max()) \
                if shown.any() else shown
            if not bright.any():
                problems.append(Problem("lens-pictures", "%s: line %d of %s is not drawn" % (scene, k, lens)))
                continue
            lit = drawn[bright][:, :3].mean(axis=0)
            under = pixels[bright][:, :3]
            marked = np.abs(under - glass).sum(axis=1) > 60
            if marked.sum() < bright.sum() / 4:
                problems.append(Problem("lens-pictures",
                                        "%s: line %d of %s is not drawn on its lens" % (scene, k, lens)))
                continue
            dark = under[marked].mean(axis=0)
            if contrast(dark, glass) < LEAST_CONTRAST:
                problems.append(Problem("lens-line-contrast",
                                        "%s: line %d of %s hardly shows on its glass (contrast %.1f : 1)"
                                        % (scene, k, lens, contrast(dark, glass))))
            if contrast(lit, glass) < LEAST_CONTRAST:
                problems.append(Problem("lens-line-contrast",
                                        "%s: line %d of %s lit hardly shows on its glass (contrast %.1f : 1)"
                                        % (scene, k, lens, contrast(lit, glass))))
            if float(np.linalg.norm(lit - dark)) < LEAST_LIT_DIFFERENCE:
                problems.append(Problem("lens-line-lit",
                                        "%s: line %d of %s looks the same lit as dark" % (scene, k, lens)))
    return problems


def _layers(element, prefix=""):
    for layer in element:
        yield prefix + layer.tag, layer
        yield from _layers(layer, prefix + layer.tag + "/")


def check_lens_boards(tree):
    """Every close-up whose layers are lenses with line layers."""
    shaders = {}
    for lists, scene_path, section in scene_layer_sections(tree):
        layers = dict(_layers(section))
        lenses = {}
        for path in layers:
            match = LINE_LAYER.match(path)
            if match:
                lenses.setdefault(match.group(1), {})[int(match.group(2))] = path
        if not lenses:
            continue
        if tuple(lists) not in shaders:
            shaders[tuple(lists)] = shader_textures(tree, lists)
        textures = shaders[tuple(lists)]

        def picture(path):
            texture = textures.get(layers[path].get("shader", "")) if path in layers else None
            if not texture or not tree.exists(texture + ".png"):
                return None
            return Image.open(tree.disk(texture + ".png")).convert("RGBA")

        drawn = {}
        for lens, lines in lenses.items():
            base = picture(lens + "/base")
            pictures = [picture(lines[k]) for k in sorted(lines)]
            if base is None or None in pictures:
                tree.problem("lens-pictures", "%s: lens %s lacks the picture of its glass or of a line"
                             % (scene_path, lens))
                continue
            drawn[lens] = (base, pictures)
        tree.problems.extend(lens_problems(scene_path, drawn))
