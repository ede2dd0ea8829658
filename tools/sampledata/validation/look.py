"""The look of a search and of a close-up: what a player can see and reach
in the pictures; what its things answer is answers.py's."""

import re

import numpy as np
from PIL import Image

import game
import hud
import hud_pictures
import paths
from layout import LEFT_PART_AT, RIGHT_PART_AT
from validation.answers import _opaque_box, _ways, check_answers, check_takers
from validation.base import FormatError, Problem
from validation.resources import read_text_ids
from validation.scenes import level_scenes, read_texture_pack


SCREEN = (1024, 768)
# Where a click reaches the place (GUI space, y up): between the HUD's side
# panels, above the inventory bar and below the comment strip.
PLAYABLE = (128, 130, 896, 704)
# The HUD's inventory bar and its side panels (GUI space: left, bottom,
# right, top); the panels stand on the bar's top edge.
_HUD_SIZES = {p.shader: p.size for p in hud_pictures.SCENE_PICTURES}
HUD_BOXES = ((0, 0, SCREEN[0], PLAYABLE[1]),) + tuple(
    (at[0], at[1], at[0] + _HUD_SIZES[hud_pictures.SCENE_GROUP + part][0],
     at[1] + _HUD_SIZES[hud_pictures.SCENE_GROUP + part][1])
    for at, part in ((LEFT_PART_AT, "/left_part"), (RIGHT_PART_AT, "/right_part")))
LEAST_COLOURS = 32
CLUTTER_PER_OBJECT = 3
MOST_COVERED = 0.5
# Share of a listed object's box a picture behind it may take: more, and it
# reads as part of the object while taking the clicks where the object's
# own picture is clear.
MOST_BEHIND = 0.25


class SearchPicture:
    """A picture of a search as drawn: its layer, its pixels (RGBA, row 0
    at the top), its lower-left corner in GUI space, and whether the list
    names it."""

    def __init__(self, name, picture, position, listed):
        self.name, self.picture, self.position, self.listed = name, picture, position, listed

    def mask(self):
        """Opaque pixels with row 0 at the bottom, as GUI space runs."""
        return np.flipud(np.asarray(self.picture.getchannel("A")) >= 128)

    def box(self):
        x, y = int(round(self.position[0])), int(round(self.position[1]))
        return x, y, x + self.picture.width, y + self.picture.height


def search_problems(place, pictures):
    """What makes a search no search, its pictures given in drawing order:
    a listed object drawn as a flat box, too little else lying about, a
    listed object mostly under other pictures or with another right behind
    it, or one where a click does not reach it."""
    problems = []
    listed = [p for p in pictures if p.listed]
    clutter = len(pictures) - len(listed)
    if clutter < CLUTTER_PER_OBJECT * len(listed):
        problems.append(Problem("search-clutter", "%s: %d pictures besides the %d listed objects, fewer than %d "
                                                  "for each" % (place, clutter, len(listed), CLUTTER_PER_OBJECT)))
    screen = np.zeros((SCREEN[1], SCREEN[0]), np.int32)
    # Which picture is on top at each pixel: its index plus one.
    for n, picture in enumerate(pictures):
        x0, y0, x1, y1 = picture.box()
        cx0, cy0, cx1, cy1 = max(0, x0), max(0, y0), min(SCREEN[0], x1), min(SCREEN[1], y1)
        if cx0 < cx1 and cy0 < cy1:
            mask = picture.mask()[cy0 - y0:cy1 - y0, cx0 - x0:cx1 - x0]
            screen[cy0:cy1, cx0:cx1][mask] = n + 1
    for n, picture in enumerate(pictures):
        if not picture.listed:
            continue
        pixels = np.asarray(picture.picture.convert("RGBA"))
        opaque = pixels[:, :, 3] >= 128
        colours = len(np.unique(pixels[opaque][:, :3], axis=0)) if opaque.any() else 0
        if opaque.all() or colours < LEAST_COLOURS:
            problems.append(Problem("search-object-drawn", "%s: the picture of %s is a flat box (%s, %d colours), not "
                                                           "a thing to search for" % (
                place, picture.name, "no transparent pixel" if opaque.all() else "transparent pixels", colours)))
        x0, y0, x1, y1 = picture.box()
        if x0 < PLAYABLE[0] or y0 < PLAYABLE[1] or x1 > PLAYABLE[2] or y1 > PLAYABLE[3]:
            problems.append(Problem("search-playable", "%s: %s at (%d %d %d %d) leaves the playable area"
                                    % (place, picture.name, x0, y0, x1, y1)))
            continue
        for other in pictures[:n]:
            u0, v0, u1, v1 = other.box()
            behind = max(0, min(x1, u1) - max(x0, u0)) * max(0, min(y1, v1) - max(y0, v0))
            if not other.listed and behind > MOST_BEHIND * (x1 - x0) * (y1 - y0):
                problems.append(Problem("search-nothing-behind", "%s: %s lies behind %s, taking %d%% of its box" % (
                    place, other.name, picture.name, round(100 * behind / ((x1 - x0) * (y1 - y0))))))
        mask = picture.mask()
        shown = int((screen[y0:y1, x0:x1][mask] == n + 1).sum())
        total = max(1, int(mask.sum()))
        if 1.0 - shown / total > MOST_COVERED:
            problems.append(Problem("search-uncovered", "%s: %s is %d%% covered by other pictures"
                                    % (place, picture.name, round(100 * (1 - shown / total)))))
    return problems


def frame_problems(scene, frame, layers):
    """The layers of a close-up's puzzle, each as (name, (left, bottom,
    right, top)) of what it draws, must lie inside its frame's box."""
    problems = []
    for name, (x0, y0, x1, y1) in layers:
        if x0 < frame[0] - 0.5 or y0 < frame[1] - 0.5 or x1 > frame[2] + 0.5 or y1 > frame[3] + 0.5:
            problems.append(Problem("inside-frame", "%s: %s at (%g %g %g %g) lies outside the frame (%g %g %g %g)" % (
                scene, name, x0, y0, x1, y1, *frame)))
    return problems


# The frame's painted rim, which no piece may cover, and how far the pieces
# together may stand off the middle of the frame.
FRAME_RIM = 8
OFF_MIDDLE = 12


def screen_problems(scene, frame, title, pieces=(), notices=()):
    """A close-up's frame between the HUD's side panels, which would hide
    what it holds (its painted rim may run under them), and below the
    comment strip, which would hide its top and its title; and nothing that shows over a
    close-up (its own captions, the HUD's plates and toast, Orrin's box, a
    reward card), each of `notices` as (name, (left, bottom, right, top)),
    over its title or over a piece of its board (`pieces`, as (name,
    box))."""
    problems = []
    if frame[0] + FRAME_RIM < PLAYABLE[0] - 0.5 or frame[2] - FRAME_RIM > PLAYABLE[2] + 0.5:
        problems.append(Problem("frame-on-screen", "%s: its frame (%g %g %g %g) runs under the HUD's side panels "
                                                   "(%g to %g)" % (scene, *frame, PLAYABLE[0], PLAYABLE[2])))
    # The strip covers what is under it as it shows: the frame's top rim
    # too, and so the title.
    if frame[3] > PLAYABLE[3] + 0.5:
        problems.append(Problem("frame-on-screen", "%s: its frame (%g %g %g %g) reaches into the comment strip "
                                                   "(from %g)" % (scene, *frame, PLAYABLE[3])))
    elif title and title[3] > PLAYABLE[3] + 0.5:
        problems.append(Problem("frame-on-screen", "%s: its title (%g %g %g %g) reaches into the comment strip "
                                                   "(from %g)" % (scene, *title, PLAYABLE[3])))
    # A piece past the frame's rim is reported as that, by the board's check.
    inner = (frame[0] + FRAME_RIM, frame[1] + FRAME_RIM, frame[2] - FRAME_RIM, frame[3] - FRAME_RIM)
    under = ([("its title", title)] if title else []) + [
        (name, box) for name, box in pieces if box[0] >= inner[0] - 0.5 and box[1] >= inner[1] - 0.5
        and box[2] <= inner[2] + 0.5 and box[3] <= inner[3] + 0.5]
    for notice, (x0, y0, x1, y1) in notices:
        covered = [(name, box) for name, box in under
                   if min(x1, box[2]) - max(x0, box[0]) > 0.5 and min(y1, box[3]) - max(y0, box[1]) > 0.5]
        if covered:
            name, box = covered[0]
            problems.append(Problem("notice-clear", "%s: %s (%g %g %g %g) stands over %s (%g %g %g %g)%s" % (
                scene, notice, x0, y0, x1, y1, name, *box,
                " and %d more of its pieces" % (len(covered) - 1) if len(covered) > 1 else "")))
    return problems


def title_strip_problems(scene, frame, title, props):
    """A close-up's props (its buttons, items and drop zones), each as
    (name, (left, bottom, right, top)) of what it draws, stand clear of its
    title's strip across the frame: one standing there beside the title
    reads as the title's icon, not as a thing of the close-up."""
    problems = []
    for name, (x0, y0, x1, y1) in props:
        if (y0 < title[3] - 0.5 and y1 > title[1] + 0.5 and x0 < frame[2] - 0.5 and x1 > frame[0] + 0.5):
            problems.append(Problem("title-strip-clear", "%s: %s at (%g %g %g %g) stands in the strip of its title "
                                                         "(%g %g %g %g)" % (scene, name, x0, y0, x1, y1, *title)))
    return problems


def board_problems(scene, frame, title, pieces):
    """A close-up's puzzle as the player sees it, measured by its pieces,
    each as (name, (left, bottom, right, top)) of what it draws: every
    piece within the frame's rim and clear of the title strip, and the
    pieces together in the middle of the frame from side to side."""
    problems = []
    inner = (frame[0] + FRAME_RIM, frame[1] + FRAME_RIM, frame[2] - FRAME_RIM, frame[3] - FRAME_RIM)
    for name, (x0, y0, x1, y1) in pieces:
        if x0 < inner[0] - 0.5 or y0 < inner[1] - 0.5 or x1 > inner[2] + 0.5 or y1 > inner[3] + 0.5:
            problems.append(Problem("piece-in-frame", "%s: %s at (%g %g %g %g) runs past its frame (%g %g %g %g)" % (
                scene, name, x0, y0, x1, y1, *frame)))
        elif title and x0 < title[2] - 0.5 and x1 > title[0] + 0.5 and y0 < title[3] - 0.5 and y1 > title[1] + 0.5:
            problems.append(Problem("pieces-below-title", "%s: %s at (%g %g %g %g) lies over the title (%g %g %g %g)"
                                    % (scene, name, x0, y0, x1, y1, *title)))
        elif title and y0 >= title[3] - 0.5:
            # Every board's title stands at its top.
            problems.append(Problem("pieces-below-title", "%s: %s at (%g %g %g %g) stands above the title "
                                                          "(%g %g %g %g)" % (scene, name, x0, y0, x1, y1, *title)))
    # Centred once every piece is in: one past the frame says it already.
    if pieces and not problems:
        left = min(box[0] for _, box in pieces)
        right = max(box[2] for _, box in pieces)
        off = (left + right) / 2 - (frame[0] + frame[2]) / 2
        if abs(off) > OFF_MIDDLE:
            problems.append(Problem("board-centred", "%s: its pieces (%g to %g) stand %+g off the middle of the frame "
                                                     "(%g to %g)" % (scene, left, right, off, frame[0], frame[2])))
    return problems


def _pack_picture(atlas, frame):
    """A pack frame's picture cut from its atlas, upright."""
    u0, v0, u1, v1, rotated = frame[:5]
    width, height = atlas.size
    cut = atlas.crop((round(u0 * width), round((1 - v1) * height), round(u1 * width), round((1 - v0) * height)))
    return cut.transpose(Image.Transpose.ROTATE_90) if rotated else cut


def check_searches(tree, place, scene_path, pack_path, atlas_path, items_path):
    """A hidden-object place's search as the player sees it."""
    try:
        pack = read_texture_pack(tree, pack_path)
        atlas = Image.open(tree.disk(atlas_path)).convert("RGBA")
        listed = {record.tag for record in tree.xml(items_path)}
        section = tree.xml(scene_path).find("layers")
    except (FormatError, OSError) as error:
        tree.report(error)
        return
    pictures = []
    for layer in section if section is not None else []:
        name = layer.get("texture_name")
        if layer.get("texture_pack") and name in pack:
            frame = pack[name][0]
            pictures.append(SearchPicture(layer.tag, _pack_picture(atlas, frame), frame[8], layer.tag in listed))
    tree.problems.extend(search_problems(place, pictures))



# Layers of a close-up that are not its puzzle's.
CLOSE_UP_OWN_LAYERS = ("tarquell", "frame", "title", "close_button", "frame_mat")


# A close-up's captions: a clue's words and the plate they stand on.
CAPTIONS = ("clue", "clue_plate")


def _box(layer, origin=(0.0, 0.0)):
    x, y = (float(v) for v in (layer.get("position") or "0 0").split())
    w, h = (float(v) for v in (layer.get("size") or "0 0").split())
    return (origin[0] + x, origin[1] + y, origin[0] + x + w, origin[1] + y + h)


# The HUD's notices, which come over whatever close-up is open: the plates,
# the achievement toast and the box Orrin speaks in.
HUD_NOTICE_LAYERS = {"bonus_plate": "the score plate", "achievement_toast": "the achievement toast",
                     "dialog_parent/dialog_text_parent": "the dialog box"}


# While a puzzle is open the game slides its rules strip up from the
# screen's bottom edge: the strip's picture (lower-left corner and height,
# GUI space) holds the parchment hud_pictures.py draws, whose rim and a
# margin reach this far above it.
RULES_STRIP = (127, -1, 128)
RULES_PLATE_MARGIN = 5


def rules_plate():
    """The rules strip over a puzzle's close-up, as a notice (words, box)."""
    x, y, height = RULES_STRIP
    x0, top, x1, _ = hud_pictures.DESCRIPTION_PANEL
    return "the rules plate", (x + x0, y, x + x1, y + height - top + RULES_PLATE_MARGIN)


# The HUD's notices a puzzle's end shows while its rules strip goes down.
STRIP_NOTICES = ("the score plate", "the achievement toast")


def frame_clear_problems(scene, frame, notices):
    """A puzzle's frame stands clear of the rules strip the game slides up
    under it (its painted rim may run under the strip's rounded top, not its
    body) and of the score's plate and the toast where they stand in the
    bar's right end (of `notices`, as (words, box); a plate over the board
    itself is the notices' check): a frame running under them shows its
    corner beside the strip and behind the plate."""
    x, y, height = RULES_STRIP
    x0, top, x1, _ = hud_pictures.DESCRIPTION_PANEL
    covers = [("the rules strip", (x + x0, y, x + x1, y + height - top))]
    covers += [(name, box) for name, box in notices if name in STRIP_NOTICES and box[1] < PLAYABLE[1]]
    inner = (frame[0] + FRAME_RIM, frame[1] + FRAME_RIM, frame[2] - FRAME_RIM, frame[3] - FRAME_RIM)
    return [Problem("frame-clear-of-strip", "%s: its frame (%g %g %g %g) runs under %s (%g %g %g %g)" % (
        scene, *frame, name, *box)) for name, box in covers
        if min(inner[2], box[2]) - max(inner[0], box[0]) > 0.5 and min(inner[3], box[3]) - max(inner[1], box[1]) > 0.5]


def rules_strip_problems(scene, notices):
    """No plate or toast of the HUD (of `notices`, as (words, box)) stands
    where the rules strip of a puzzle comes: a solve shows its plate as the
    strip goes down, and a puzzle open again shows its strip under a plate
    still up."""
    words, (x0, y0, x1, y1) = rules_plate()
    return [Problem("plate-clear-of-rules", "%s: %s (%g %g %g %g) stands where %s comes (%g %g %g %g)" % (
        scene, name, a0, b0, a1, b1, words, x0, y0, x1, y1))
        for name, (a0, b0, a1, b1) in notices
        if name in STRIP_NOTICES and a0 < x1 and x0 < a1 and b0 < y1 and y0 < b1]


def hud_notices(tree):
    """The HUD's notices as (words, box) where they stand on the screen."""
    try:
        section = tree.xml(hud.HUD_SCENE).find("layers")
    except FormatError:
        return []
    notices = []
    for path, words in HUD_NOTICE_LAYERS.items():
        layer, origin = section, (0.0, 0.0)
        for part in path.split("/"):
            parent = layer
            layer = parent.find(part) if parent is not None else None
            if layer is not None and part != path.split("/")[-1]:
                origin = _box(layer, origin)[:2]
        if layer is not None:
            notices.append((words, _box(layer, origin)))
    return notices


def drawn_boxes(tree, section, origin, shaders):
    """Layer path -> the box its picture draws opaque on the screen, for
    every layer under section, which stands at origin."""
    drawn = {}

    def visit(element, origin, prefix):
        for layer in element:
            x, y = (float(v) for v in (layer.get("position") or "0 0").split())
            w, h = (float(v) for v in (layer.get("size") or "0 0").split())
            at = (origin[0] + x, origin[1] + y)
            texture = shaders.get(layer.get("shader", ""))
            # A picture moved by its movement file stands where the game puts it.
            if texture and w > 0 and h > 0 and not layer.get("movement_file") and tree.exists(texture + ".png"):
                box = _opaque_box(Image.open(tree.disk(texture + ".png")).convert("RGBA"),
                                  (at[0], at[1], at[0] + w, at[1] + h))
                if box:
                    drawn[prefix + layer.tag] = box
            visit(layer, at, prefix + layer.tag + "/")
    visit(section, origin, "")
    return drawn


def check_close_up_frame(tree, scene_path, shaders, notices=()):
    """Every picture a close-up draws besides its frame lies in the frame,
    and nothing that shows over it (`notices`, and its own captions) lies
    over its title or its board."""
    try:
        section = tree.xml(scene_path).find("layers")
    except FormatError as error:
        tree.report(error)
        return
    if section is None or section.find("frame") is None:
        return
    # The layers' offset moves the whole close-up on the screen, where the
    # HUD's notices and strips stand.
    origin = tuple(float(v) for v in (section.get("offset") or "0 0").split())
    drawn = drawn_boxes(tree, section, origin, shaders)
    frame = drawn.pop("frame", None)
    if frame is None:
        tree.problem("frame-drawn", "%s: its frame draws nothing" % scene_path)
        return
    layers = [(n, b) for n, b in drawn.items() if n.split("/")[0] not in CLOSE_UP_OWN_LAYERS]
    # A stub's board is the tests' stand-in, passed by its button, not one
    # a player reads: only the HUD's notices are held to it.
    if section.find(game.SOLVE_LAYER) is None:
        notices = list(notices) + [("its caption " + layer.tag, _box(layer, origin))
                                   for layer in section if layer.tag in CAPTIONS]
    # A puzzle's pieces: what its host and the layers it brings draw; the
    # close-up's props (its buttons, items and drop zones) stand in a row of
    # their own, held only to the frame.
    props = {layer.tag for layer in section
             if layer.get("type") == "button" or layer.get("inventory_item") or layer.get("accepts_items")}
    # An item shown fitted on its drop zone stands with the zone.
    props |= {name + "_fitted" for name in props}
    title = section.find("title")
    title = _box(title, origin) if title is not None else None
    if title is not None:
        tree.problems.extend(title_strip_problems(scene_path, frame, title, [
            (n, b) for n, b in layers if n.split("/")[0] in props]))
    if title is None or not any(layer.get("mini_game_name") for layer in section):
        tree.problems.extend(screen_problems(scene_path, frame, title, notices=notices))
        tree.problems.extend(frame_problems(scene_path, frame, layers))
        return
    props |= set(CAPTIONS)
    tree.problems.extend(frame_clear_problems(scene_path, frame, notices))
    notices = list(notices) + [rules_plate()]
    pieces = [(n, b) for n, b in layers if n.split("/")[0] not in props]
    tree.problems.extend(frame_problems(scene_path, frame, [(n, b) for n, b in layers if n.split("/")[0] in props]))
    tree.problems.extend(screen_problems(scene_path, frame, title, pieces, notices))
    tree.problems.extend(board_problems(scene_path, frame, title, pieces))


def shader_textures(tree, lists):
    """Material name -> texture of the resource lists given."""
    out = {}
    for data_path in lists:
        try:
            root = tree.xml(data_path)
        except FormatError:
            continue

        def visit(element, prefix):
            for child in element:
                if child.tag == "shader":
                    out[prefix + child.get("name", "")] = child.get("texture_name", "")
                else:
                    visit(child, prefix + child.tag + "/")
        visit(root, "")
    return out


def layer_steps(section):
    """Layer path -> the step the engine counts it at, from 1 in the order
    the layers are read, each "extra_height" adding its own."""
    steps, counter = {}, 0

    def visit(element, prefix):
        nonlocal counter
        for layer in element:
            extra = layer.get("extra_height") or "0"
            counter += 1 + (int(extra) if re.fullmatch(r"-?\d+", extra) else 0)
            steps[prefix + layer.tag] = counter
            visit(layer, prefix + layer.tag + "/")
    visit(section, "")
    return steps


# The HUD's panels and notices, which a place's pictures must not cover.
HUD_NOTICES = ("left_part_parent", "right_part_parent", "bonus_plate", "achievement_toast")


def check_notices_above(tree, place, scene_path):
    """The HUD's panels and notices stand in front of every layer of the
    place: the HUD's steps count from the upper window, which stands at
    least one step above the bottom one the place's count from."""
    try:
        sections = [tree.xml(path).find("layers") for path in (scene_path, hud.HUD_SCENE)]
    except FormatError:
        return
    if any(section is None for section in sections):
        return
    place_steps, hud_steps = (layer_steps(section) for section in sections)
    deepest = max(place_steps.values(), default=0)
    for notice in HUD_NOTICES:
        if notice in hud_steps and hud_steps[notice] + 1 <= deepest:
            tree.problem("hud-in-front", "%s: the HUD's %s stands behind the place's layers (step %d of %d)"
                                 % (place, notice, hud_steps[notice] + 1, deepest))




def check_the_look(tree):
    """The searches of the hidden-object places, the HUD's notices in front
    of every place, the frames of every place's close-ups, every layer
    that takes an item or leads on drawn where it takes the click, and the
    answers of every thing to a click and to an item."""
    levels = level_scenes(tree)
    ways = _ways(tree)
    notices = hud_notices(tree)
    tree.problems.extend(rules_strip_problems(hud.HUD_SCENE, notices))
    words = _misuse_words(tree)
    for folder, (lists, scenes) in sorted(levels.items()):
        base = paths.data_path(paths.SCENES, folder)
        check_notices_above(tree, folder, paths.data_path(base, folder + ".xml"))
        search = tree.exists(paths.data_path(base, "items.xml"))
        if search:
            check_searches(tree, folder, paths.data_path(base, folder + ".xml"), paths.data_path(base, "objects.gtp"),
                           paths.data_path(base, "pictures", "objects.png"), paths.data_path(base, "items.xml"))
        shaders = shader_textures(tree, lists)
        for scene in scenes:
            if scene != folder:
                check_close_up_frame(tree, paths.data_path(base, scene + ".xml"), shaders, notices)
            check_takers(tree, paths.data_path(base, scene + ".xml"), scene, shaders, ways)
            check_answers(tree, paths.data_path(base, scene + ".xml"), scene, shaders, scene == folder, search,
                          words)


def _misuse_words(tree):
    """(item, zone) of every text said when the item is offered to the zone;
    the texts' own faults are reported by the texts' check."""
    problems, tree.problems = tree.problems, []
    try:
        ids = read_text_ids(tree)
    except FormatError:
        ids = {}
    tree.problems = problems
    prefix = "gameplay/comments/item_misuse/"
    return {tuple(i[len(prefix):].split("/")[:2]) for i in ids
            if i.startswith(prefix) and i.count("/") >= 5 and not i[len(prefix):].startswith("default/")}
