"""A board of turning lenses as a player reads it: each lens's lines plain
on its glass, a lit line plainly not a dark one, every line inside its own
lens's rim, so that no line seems to run on into the next lens, and a mark
on a lens's rim (where the light comes in or goes out) on a line's end."""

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
# A mark stands on a lens's rim when its middle lies on the lens's picture
# within RIM_DEPTH pixels of its edge; it stands on a line's end when the
# end of a line of that lens, at the turn it is drawn in, lies within
# END_REACH pixels of its middle. The lines' ends are the outermost of
# their pixels: those within END_BAND of the hull round them all.
RIM_DEPTH = 12
END_REACH = 4
END_BAND = 2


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
    pictures in order), RGBA, drawn over one another at one place. What
    every line's picture shows alike (a lamp the light lights) is no line's
    own and is left out of its look."""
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
        shared = None
        if len(lines) > 1 and all(line.size == base.size for line in lines):
            shared = np.logical_and.reduce([np.asarray(line.convert("RGBA"))[:, :, 3] >= 128 for line in lines])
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
            if shared is not None:
                shown = shown & ~shared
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


def line_ends(drawn):
    """The pixels of `drawn` (a mask of a lens's lines) on the outside of
    them all: within END_BAND of their hull, seen from every direction."""
    ys, xs = np.nonzero(drawn)
    ends = np.zeros_like(drawn)
    if xs.size:
        angles = np.radians(np.arange(0, 360, 2))
        reach = np.outer(np.cos(angles), xs) + np.outer(np.sin(angles), ys)
        outer = (reach >= reach.max(axis=1, keepdims=True) - END_BAND).any(axis=0)
        ends[ys[outer], xs[outer]] = True
    return ends


def mark_problems(scene, lenses, places, marks):
    """`lenses` as for lens_problems; `places` maps a lens to the lower-left
    corner and size of its base on the screen (GUI space, y up), `marks`
    the close-up's other pictures to their middles there. A mark whose
    middle lies on a lens's rim must lie on the end of one of its lines."""
    problems = []
    for lens, (base, lines) in sorted(lenses.items()):
        alpha = np.asarray(base.convert("RGBA"))[:, :, 3] >= 128
        rim = alpha & ~_eroded(alpha, RIM_DEPTH)
        drawn = np.zeros_like(alpha)
        for line in lines:
            drawn |= np.asarray(line.convert("RGBA"))[:, :, 3] >= 128
        ends = line_ends(drawn)
        rows, columns = np.mgrid[0:alpha.shape[0], 0:alpha.shape[1]]
        (left, bottom), (width, height) = places[lens]
        for mark, (x, y) in sorted(marks.items()):
            px = (x - left) * base.width / width
            py = base.height - (y - bottom) * base.height / height
            column, row = int(round(px)), int(round(py))
            if not (0 <= row < alpha.shape[0] and 0 <= column < alpha.shape[1]) or not rim[row, column]:
                continue
            near = (rows - py) ** 2 + (columns - px) ** 2 <= END_REACH ** 2
            if not ends[near].any():
                problems.append(Problem("lens-mark-on-line-end",
                                        "%s: %s stands on the rim of %s where none of its lines ends"
                                        % (scene, mark, lens)))
    return problems


def _layers(element, prefix="", at=(0.0, 0.0)):
    """(path, element, lower-left corner on the screen) of every layer."""
    for layer in element:
        x, y = (float(v) for v in (layer.get("position") or "0 0").split()[:2])
        corner = (at[0] + x, at[1] + y)
        yield prefix + layer.tag, layer, corner
        yield from _layers(layer, prefix + layer.tag + "/", corner)


def check_lens_boards(tree):
    """Every close-up whose layers are lenses with line layers."""
    shaders = {}
    for lists, scene_path, section in scene_layer_sections(tree):
        found = list(_layers(section))
        layers = {path: layer for path, layer, _ in found}
        corners = {path: corner for path, _, corner in found}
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

        drawn, places = {}, {}
        for lens, lines in lenses.items():
            base = picture(lens + "/base")
            pictures = [picture(lines[k]) for k in sorted(lines)]
            if base is None or None in pictures:
                tree.problem("lens-pictures", "%s: lens %s lacks the picture of its glass or of a line"
                             % (scene_path, lens))
                continue
            drawn[lens] = (base, pictures)
            places[lens] = (corners[lens + "/base"], _size(layers[lens + "/base"]))
        tree.problems.extend(lens_problems(scene_path, drawn))
        # The close-up's other pictures smaller than a lens: those drawn at
        # no lens's path.
        largest = max((size for _, size in places.values()), default=(0, 0))
        marks = {path: (corners[path][0] + _size(layer)[0] / 2, corners[path][1] + _size(layer)[1] / 2)
                 for path, layer in layers.items()
                 if layer.get("shader") and not any(path.startswith(lens + "/") for lens in lenses)
                 and _size(layer)[0] < largest[0] and _size(layer)[1] < largest[1]}
        tree.problems.extend(mark_problems(scene_path, drawn, places, marks))


def _size(layer):
    return tuple(float(v) for v in (layer.get("size") or "0 0").split()[:2])
