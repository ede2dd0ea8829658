"""What a place's things answer: each layer that takes an item or leads
on drawn where it takes the click, and the answers of every thing to a
click and to an item."""

import re

from PIL import Image

import paths
from puzzles import weaponcabinet
from validation.base import FormatError, Problem
from validation.placefiles import FUNCTION_BODY, SCRIPT_FUNCTION, scene_scripts


def _opaque_box(picture, box):
    """What a picture shown over `box` draws: the box of its opaque pixels."""
    bounds = picture.getchannel("A").getbbox()
    if bounds is None:
        return None
    x0, y0, x1, y1 = box
    sx, sy = (x1 - x0) / picture.width, (y1 - y0) / picture.height
    return (x0 + bounds[0] * sx, y1 - bounds[3] * sy, x0 + bounds[2] * sx, y1 - bounds[1] * sy)


# Puzzles that play in a scene of their own, hung under the close-up's layer
# of that name: their pictures stand in front of the close-up's.
OWN_SCENES = {weaponcabinet.HOST: weaponcabinet.SCENE}


def _drawn_layers(tree, element, shaders, origin=(0.0, 0.0), prefix=""):
    """(path, element, (left, bottom, right, top), picture or None) of every
    layer below `element`, in the order they are drawn; a puzzle's own
    scene last, in front of the close-up's layers."""
    out, own_scenes = [], []
    for layer in element:
        x, y = (float(v) for v in (layer.get("position") or "0 0").split())
        w, h = (float(v) for v in (layer.get("size") or "0 0").split())
        at = (origin[0] + x, origin[1] + y)
        texture = shaders.get(layer.get("shader", ""))
        picture = None
        if texture and w > 0 and h > 0 and layer.get("alpha") != "0" and tree.exists(texture + ".png"):
            picture = Image.open(tree.disk(texture + ".png")).convert("RGBA")
        out.append((prefix + layer.tag, layer, (at[0], at[1], at[0] + w, at[1] + h), picture))
        out += _drawn_layers(tree, layer, shaders, at, prefix + layer.tag + "/")
        if not prefix and layer.tag in OWN_SCENES and tree.exists(OWN_SCENES[layer.tag]):
            own = tree.xml(OWN_SCENES[layer.tag]).find("layers")
            if own is not None:
                own_scenes += _drawn_layers(tree, own, shaders, at, layer.tag + "/")
    return out + own_scenes


def _opaque_at(picture, box, point):
    """Whether a picture shown over `box` is opaque at the point."""
    if picture is None or not (box[0] <= point[0] < box[2] and box[1] <= point[1] < box[3]):
        return False
    u = int((point[0] - box[0]) / (box[2] - box[0]) * picture.width)
    v = int((box[3] - point[1]) / (box[3] - box[1]) * picture.height)
    return picture.getpixel((min(u, picture.width - 1), min(v, picture.height - 1)))[3] >= 128


def taker_problems(scene, drawn, takers):
    """Each layer that takes an item or a click that leads on, by name, must
    draw its own picture at its middle, with nothing drawn over it there."""
    problems = []
    for n, (path, element, box, picture) in enumerate(drawn):
        if path not in takers:
            continue
        middle = ((box[0] + box[2]) / 2, (box[1] + box[3]) / 2)
        # A ring or a ladder may be open at its very middle; what it draws
        # must still stand round it.
        shown = _opaque_box(picture, box) if picture is not None else None
        if not shown or not (shown[0] <= middle[0] <= shown[2] and shown[1] <= middle[1] <= shown[3]):
            problems.append(Problem("taker-drawn", "%s: %s, which %s, draws nothing at its middle (%g %g)" % (
                scene, path, takers[path], *middle)))
            continue
        over = [other for other, _, other_box, other_picture in drawn[n + 1:]
                if _opaque_at(other_picture, other_box, middle)]
        if over:
            problems.append(Problem("taker-on-top", "%s: %s, which %s, lies under %s at its middle (%g %g)" % (
                scene, path, takers[path], over[-1], *middle)))
    return problems


def _takers(section):
    """The top layers of a scene that take an item."""
    return {layer.tag: "takes " + layer.get("accepts_items") for layer in section if layer.get("accepts_items")}


def _ways(tree):
    """Scene name -> the layers its ways to other scenes take clicks on."""
    out = {}
    for chapter in ("jx", "qk"):
        path = paths.navigation_file(chapter)
        if not tree.exists(path):
            continue
        try:
            root = tree.xml(path)
        except FormatError:
            continue
        for location in root:
            for way in location:
                if way.get("layer") and way.get("layer") != "close_button":
                    out.setdefault(location.tag, {})[way.get("layer")] = "leads to " + way.tag
    return out


def check_takers(tree, scene_path, scene, shaders, ways):
    try:
        section = tree.xml(scene_path).find("layers")
    except FormatError as error:
        tree.report(error)
        return
    if section is None:
        return
    takers = dict(ways.get(scene, {}), **_takers(section))
    tree.problems.extend(taker_problems(scene_path, _drawn_layers(tree, section, shaders), takers))


def _answers_click(element, clicked, search):
    """Whether a bare click on the layer is answered: it leads somewhere,
    opens, is picked up, runs its scene's click function, or says its
    comment (which a search place does not show: the search takes the
    click)."""
    if element.get("go_to") is not None:
        return element.get("enabled") != "0"
    return (element.get("type") == "button" or element.get("inventory_item") is not None
            or element.tag in clicked or (bool(element.get("comment")) and not search))


def _draws(picture, box):
    return picture is not None and _opaque_box(picture, box) is not None


def _under(drawn, n, point):
    """The layers drawn before the n-th whose box holds the point, nearest
    first."""
    return [entry for entry in reversed(drawn[:n])
            if entry[2][0] <= point[0] < entry[2][2] and entry[2][1] <= point[1] < entry[2][3]]


def _things_under(drawn, n):
    """The things (top layers, the background apart) whose pictures show
    under the middle of the n-th layer, nearest first, each with the box its
    picture shows and whether the n-th layer covers only a small part of it."""
    box = drawn[n][2]
    middle = ((box[0] + box[2]) / 2, (box[1] + box[3]) / 2)
    area = (box[2] - box[0]) * (box[3] - box[1])
    for under_path, under, under_box, under_picture in _under(drawn, n, middle):
        if "/" in under_path or under_path == "background" or not _opaque_at(under_picture, under_box, middle):
            continue
        shown = _opaque_box(under_picture, under_box)
        yield under_path, under, shown, area < ZONE_COVERS * (shown[2] - shown[0]) * (shown[3] - shown[1])


def click_answer_problems(scene, drawn, clicked, search):
    """Every thing a place draws (a top layer with a picture, the background
    apart) answers a click; one that takes no click yet (a way not open) has
    a layer under its middle that answers for it."""
    problems = []
    for n, (path, element, box, picture) in enumerate(drawn):
        if "/" in path or path == "background" or not _draws(picture, box):
            continue
        if _answers_click(element, clicked, search):
            continue
        middle = ((box[0] + box[2]) / 2, (box[1] + box[3]) / 2)
        if element.get("enabled") == "0" and any(_answers_click(e, clicked, search) for _, e, _, _ in
                                                  _under(drawn, n, middle)):
            continue
        problems.append(Problem("click-answered", "%s: %s looks clickable but a click on it says nothing and does "
                                                  "nothing" % (scene, path)))
    return problems


def double_click_problems(scene, drawn, clicked, search):
    """A button takes every click on its box, whatever lies over it, and the
    game answers the same click from the layer on top as well: a layer drawn
    after a button that answers a click of its own (a comment, a way, a
    close-up, a click function) may not reach over the button's box, or one
    click there does two things (the crystal opening the lens path and the
    chart table under it saying its words). Layers hidden or switched off
    at the start are left out: one that appears later takes the place of
    what it lies on (a puzzle where its empty frame was)."""
    problems = []

    def shown(element):
        return element.get("enabled") != "0" and element.get("alpha") != "0"
    for n, (path, element, box, _) in enumerate(drawn):
        if "/" in path or element.get("type") != "button" or not shown(element):
            continue
        for over_path, over, over_box, _ in drawn[n + 1:]:
            if "/" in over_path or not shown(over) or not _answers_click(over, clicked, search):
                continue
            if min(box[2], over_box[2]) - max(box[0], over_box[0]) > 0 and \
                    min(box[3], over_box[3]) - max(box[1], over_box[1]) > 0:
                problems.append(Problem("one-click-one-thing", "%s: %s lies over the button %s: a click where they "
                                                               "meet does two things" % (scene, over_path, path)))
    return problems


def item_answer_problems(scene, drawn, clicked, place):
    """Where the bar is, every thing answers an item offered to it: it is a
    drop zone, which takes the item or says why not. In a place that is
    every thing it draws and every area that answers a click; in a close-up,
    every layer with a comment or a click function of its own."""
    problems = []
    for path, element, box, picture in drawn:
        if "/" in path or path in ("background", "close_button") or element.get("enabled") == "0":
            continue
        own = bool(element.get("comment")) or element.tag in clicked
        thing = own or (place and (_draws(picture, box) or element.get("type") == "button"))
        if thing and element.get("accepts_items") is None:
            problems.append(Problem("item-answered", "%s: %s hands an item offered to it back without a word: it is "
                                                     "no drop zone" % (scene, path)))
    return problems


# Share of a thing's drawn area a drop zone on it must cover, else the
# thing itself answers the item.
ZONE_COVERS = 0.5


def zone_area_problems(scene, drawn):
    """A drop zone that covers only a part of the thing it is drawn on (the
    lens's ring on the telescope's body) leaves the rest of that thing's
    picture to answer the item: the thing is a drop zone too."""
    problems = []
    for n, (path, element, box, picture) in enumerate(drawn):
        if "/" in path or element.get("accepts_items") is None:
            continue
        for under_path, under, _, small in _things_under(drawn, n):
            if small and under.get("accepts_items") is None:
                problems.append(Problem("zone-covers-thing", "%s: %s takes items on a small part of %s, whose "
                                                             "picture answers none" % (scene, path, under_path)))
    return problems


def _topmost(drawn, point):
    """The top layer of the scene that takes a click at the point."""
    return next((entry for entry in reversed(drawn) if "/" not in entry[0] and entry[1].get("enabled") != "0"
                 and entry[2][0] <= point[0] < entry[2][2] and entry[2][1] <= point[1] < entry[2][3]), None)


def opener_area_problems(scene, drawn, bodies, openers):
    """An opener drawn on a small part of a thing that takes no click of its
    own (the dial's plate on the porch's door) leaves the rest of that
    thing's picture to open the same close-up: the layer under it there
    opens it, whatever it holds, and says nothing instead."""
    problems = []
    for n, (path, element, box, picture) in enumerate(drawn):
        close_up = openers.get(path)
        if close_up is None or element.get("enabled") == "0":
            continue
        for under_path, under, shown, small in _things_under(drawn, n):
            if not small:
                break
            if under.get("enabled") != "0" and (under.tag in bodies or under.get("comment") or
                                                 under.get("type") == "button"):
                break
            points = [(shown[0] + (shown[2] - shown[0]) * i / 4, shown[1] + (shown[3] - shown[1]) * j / 4)
                      for i in (1, 2, 3) for j in (1, 2, 3)]
            for point in points:
                if box[0] <= point[0] < box[2] and box[1] <= point[1] < box[3]:
                    continue
                top = _topmost(drawn, point)
                body = bodies.get(top[1].tag, "") if top else ""
                if top and (top[0] == path or ('"_open_subscreen", "%s"' % close_up in body
                                               and "_show_comment" not in body)):
                    continue
                problems.append(Problem("opener-covers-thing", "%s: %s opens %s from a small part of %s's picture: "
                                                               "a click on the rest of it (%s) does not"
                                        % (scene, path, close_up, under_path, top[0] if top else "nothing")))
                break
            break
    return problems


def thing_in_sight_problems(scene, drawn, clicked, playable):
    """A place's thing that answers a click of its own shows whole where the
    HUD leaves the place in sight (`playable`, GUI space): no part of its
    picture lies under the inventory bar or a side panel of the HUD."""
    problems = []
    for path, element, box, picture in drawn:
        if path not in clicked or picture is None or element.get("enabled") == "0":
            continue
        shown = _opaque_box(picture, box)
        if shown and (shown[0] < playable[0] - 0.5 or shown[1] < playable[1] - 0.5 or
                      shown[2] > playable[2] + 0.5 or shown[3] > playable[3] + 0.5):
            problems.append(Problem("thing-in-sight", "%s: %s draws (%g %g %g %g), partly under the HUD's bar or "
                                                      "panels (in sight: %g %g %g %g)"
                                    % ((scene, path) + tuple(shown) + tuple(playable))))
    return problems


# How far from where an item is let go the game looks for drop zones (half
# the side of its widest ring of probes).
ZONE_REACH = 128


def _nearest(box, point):
    return (min(max(point[0], box[0]), box[2] - 1), min(max(point[1], box[1]), box[3] - 1))


def _zones(drawn):
    return [entry for entry in drawn if "/" not in entry[0] and entry[1].get("accepts_items") is not None
            and entry[1].get("enabled") != "0"]


def _answering_zone(drawn, zones, point, item, words):
    """The zone that answers `item` let go at `point` as the game walks its
    zones (the last drawn first, each within the item's reach and topmost
    where it is reached): one that takes the item or has words for it, with
    whether it takes it; None when none does."""
    for path, element, box, _ in reversed(zones):
        near = _nearest(box, point)
        if max(abs(near[0] - point[0]), abs(near[1] - point[1])) > ZONE_REACH or _topmost(drawn, near)[0] != path:
            continue
        if item in (element.get("accepts_items") or "").split("|"):
            return path, True
        if (item, element.tag) in words:
            return path, False
    return None


def _taken(element):
    return filter(None, element.get("accepts_items").split("|"))


def zone_reach_problems(scene, drawn, words):
    """An item let go on the middle of the drop zone that takes it is taken:
    no neighbour within the item's reach, asked first (drawn later), says
    its words about the item instead (the telescope's words for the star
    chart on the chart table). `words` holds (item, zone) of every misuse
    text."""
    problems = []
    zones = _zones(drawn)
    for path, element, box, _ in zones:
        middle = ((box[0] + box[2]) / 2, (box[1] + box[3]) / 2)
        top = _topmost(drawn, middle)
        if top is None or top[0] != path:
            continue
        for item in _taken(element):
            answer = _answering_zone(drawn, zones, middle, item, words)
            if answer and answer[0] != path and not answer[1]:
                problems.append(Problem("zone-reach", "%s: %s let go on %s, which takes it, is answered by "
                                                      "%s's words" % (scene, item, path, answer[0])))
    return problems


# The layers under a place's or a close-up's things: its floor, the dimmed
# room and the frame round a close-up.
SURFACES = ("background", "tarquell", "frame")


def zone_rival_problems(scene, drawn, words):
    """An item let go on the middle of the thing its drop zone lies on (the
    lens on the telescope's tube, its ring at one end) is taken or answered
    by that thing: no other zone on it within the item's reach, asked first
    (drawn later), says its words about the item instead (the eyepiece's
    small ring telling the lens "not this small ring" on the tube's
    middle). `words` holds (item, zone) of every misuse text."""
    problems = []
    zones = _zones(drawn)
    for n, (path, element, _, _) in enumerate(drawn):
        if (path, element) not in [(z[0], z[1]) for z in zones]:
            continue
        for under_path, _, shown, _ in _things_under(drawn, n):
            if under_path in SURFACES:
                break
            middle = ((shown[0] + shown[2]) / 2, (shown[1] + shown[3]) / 2)
            for item in _taken(element):
                answer = _answering_zone(drawn, zones, middle, item, words)
                if answer and not answer[1] and answer[0] != under_path:
                    problems.append(Problem("zone-rival", "%s: %s let go on the middle of %s, where %s takes it, "
                                                          "is answered by %s's words"
                                            % (scene, item, under_path, path, answer[0])))
            break
    return problems


def check_answers(tree, scene_path, scene, shaders, place, search, words=frozenset()):
    """The answers a place's things give to a click and to an item."""
    try:
        section = tree.xml(scene_path).find("layers")
    except FormatError:
        return
    if section is None:
        return
    clicked = {f[len("ON_CLICK_"):] for _, text in scene_scripts(tree, scene_path)
               for f in SCRIPT_FUNCTION.findall(text) if f.startswith("ON_CLICK_")}
    drawn = _drawn_layers(tree, section, shaders)
    tree.problems.extend(double_click_problems(scene_path, drawn, clicked, search))
    if place:
        tree.problems.extend(click_answer_problems(scene_path, drawn, clicked, search))
        tree.problems.extend(zone_area_problems(scene_path, drawn))
        bodies = {name[len("ON_CLICK_"):]: body for _, text in scene_scripts(tree, scene_path)
                  for name, body in FUNCTION_BODY.findall(text) if name.startswith("ON_CLICK_")}
        openers = {name: close_up for _, text in scene_scripts(tree, scene_path)
                   for table in OPENERS_TABLE.findall(text) for name, close_up in OPENER_ROW.findall(table)}
        tree.problems.extend(opener_area_problems(scene_path, drawn, bodies, openers))
        from validation.look import PLAYABLE
        tree.problems.extend(thing_in_sight_problems(scene_path, drawn, clicked | set(openers), PLAYABLE))
    # A close-up whose puzzle shows from the start has the bar slid away
    # while it is played: only its drop zones are offered items there.
    board = any(e.get("mini_game_name") and e.get("alpha") != "0" for e in section)
    if not search and not board:
        tree.problems.extend(item_answer_problems(scene_path, drawn, clicked, place))
        tree.problems.extend(zone_reach_problems(scene_path, drawn, words))
        tree.problems.extend(zone_rival_problems(scene_path, drawn, words))


OPENERS_TABLE = re.compile(r"^local OPENERS = \{\n(.*?)^\}", re.M | re.S)
OPENER_ROW = re.compile(r'(\w+) = "(\w+)"')
