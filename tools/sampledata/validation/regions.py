"""A colour map as a player reads it: each region a shape of its own that
takes the clicks on it alone, with room for its number clear of every
line, every two neighbours of the game's table sharing a border long
enough to be seen, and no two other regions touching."""

import re

import numpy as np

from puzzles.colormap import NEIGHBOURS, NUMBER_ROOM, number_box
from validation.base import FormatError, Problem, read_resource_list
from validation.scenes import read_texture_pack, scene_layer_sections

SCREEN = (1024, 768)
AREA_LAYER = re.compile(r"part_s_(\d\d)\Z")
# The shortest border two neighbours may share, in pixels, and how far
# apart two regions that are no neighbours must keep.
LEAST_BORDER = 12
LEAST_APART = 3


def _pairs(a, b):
    """The pairs of different regions met where `a` and `b` lie side by side."""
    met = (a > 0) & (b > 0) & (a != b)
    return zip(np.minimum(a, b)[met].tolist(), np.maximum(a, b)[met].tolist())


def _room_for(shape, width, height):
    """Somewhere a box of width x height lies wholly inside the shape."""
    if width > shape.shape[1] or height > shape.shape[0]:
        return False
    windows = np.lib.stride_tricks.sliding_window_view(shape, (height, width))
    return bool(windows.all(axis=(2, 3)).any())


def region_problems(scene, regions, neighbours):
    """What makes a map of regions unreadable: `regions` is part ->
    (x, y, shape), the shape's rows from the bottom up as GUI space runs;
    `neighbours[n - 1]` lists part n's neighbours."""
    problems = []
    screen = np.zeros((SCREEN[1], SCREEN[0]), np.int16)
    for part in range(1, len(neighbours) + 1):
        if part not in regions:
            problems.append(Problem("region-drawn", "%s: region %d is not drawn" % (scene, part)))
            continue
        x, y, shape = regions[part]
        height, width = shape.shape
        if x < 0 or y < 0 or x + width > SCREEN[0] or y + height > SCREEN[1]:
            problems.append(Problem("region-drawn", "%s: region %d leaves the screen" % (scene, part)))
            continue
        spot = screen[y:y + height, x:x + width]
        if (spot[shape] > 0).any():
            problems.append(Problem("region-apart", "%s: region %d lies over another" % (scene, part)))
        spot[shape] = part
        x0, y0, x1, y1 = number_box(part)
        if not _room_for(shape, x1 - x0 + 2 * NUMBER_ROOM, y1 - y0 + 2 * NUMBER_ROOM):
            problems.append(Problem("region-number-room",
                                    "%s: region %d has no room for its number %d pixels clear of its edge"
                                    % (scene, part, NUMBER_ROOM)))
    borders = {}
    for pair in list(_pairs(screen[:, :-1], screen[:, 1:])) + list(_pairs(screen[:-1, :], screen[1:, :])):
        borders[pair] = borders.get(pair, 0) + 1
    table = {(a, b) for a, row in enumerate(neighbours, 1) for b in row if a < b}
    for a, b in sorted(table):
        if borders.get((a, b), 0) < LEAST_BORDER:
            problems.append(Problem("region-border", "%s: neighbours %d and %d share %d pixels of border, fewer than %d"
                            % (scene, a, b, borders.get((a, b), 0), LEAST_BORDER)))
    near = set()
    reach = LEAST_APART
    padded = np.pad(screen, reach)
    for dy in range(-reach, reach + 1):
        for dx in range(-reach, reach + 1):
            moved = padded[reach + dy:reach + dy + SCREEN[1], reach + dx:reach + dx + SCREEN[0]]
            near.update(_pairs(screen, moved))
    for a, b in sorted(near - table):
        problems.append(Problem("region-apart", "%s: regions %d and %d touch, but are no neighbours" % (scene, a, b)))
    return problems


def _shape(frame):
    """A pack frame's hit mask as rows of truth values, bottom row first."""
    width, height, mask = frame[5], frame[6], frame[7]
    bits = np.unpackbits(np.frombuffer(mask, np.uint8), bitorder="little")[:width * height]
    return bits.reshape(height, width).astype(bool)


def check_region_maps(tree):
    """Every close-up whose layers are a colour map's click areas, read
    from their packs' hit masks where the layers stand."""
    packs_of = {}
    for lists, scene_path, section in scene_layer_sections(tree):
        areas = [layer for layer in section if AREA_LAYER.match(layer.tag)]
        if not areas:
            continue
        if tuple(lists) not in packs_of:
            packs_of[tuple(lists)] = {}
            for data_path in lists:
                try:
                    read_resource_list(tree, data_path, packs_of[tuple(lists)])
                except FormatError:
                    continue
        packs = packs_of[tuple(lists)]
        regions = {}
        for layer in areas:
            part = int(AREA_LAYER.match(layer.tag).group(1))
            try:
                frames = read_texture_pack(tree, packs[layer.get("texture_pack", "")])
            except (KeyError, FormatError, OSError):
                tree.problem("region-hit-mask", "%s: region %s takes its clicks on its whole box, with no pack's mask"
                             % (scene_path, layer.tag))
                continue
            frame = frames.get(layer.get("texture_name", ""), [None])[0]
            if frame is None or not frame[7]:
                tree.problem("region-hit-mask", "%s: region %s has no hit mask" % (scene_path, layer.tag))
                continue
            x, y = (int(round(float(v))) for v in layer.get("position", "0 0").split())
            regions[part] = (x, y, _shape(frame))
        tree.problems.extend(region_problems(scene_path, regions, NEIGHBOURS))
