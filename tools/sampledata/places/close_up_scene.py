"""A close-up's scene: the dimmer over the screen, its frame and title, its
clue, the puzzle's host with the layers its type draws, a stub's button,
the props and the close button, and the animations its script plays."""

import game
import moon_dial
import rules
from layout import CLOSE_SIZE, FRAME_AT, FRAME_SIZE, HOST_AT, PROP_SIZE, SCREEN, STUB_BUTTON_AT
from places.frames import (CLUE_AT, CLUE_BANDS, CLUE_CORNERS, CLUE_FONT, CLUE_PLATE, CLUE_SIDES, CLUE_SIZE, MATTED,
                           MAT_LAYER, close_at, clue_on_plate, frame_box, frame_layer, mat_picture_name, matted,
                           puzzle_host, shift, title_box)
from places.lua_scripts import CLUE_DONE_ANIMATION, prop_looks
from places.mini_games import (APPEAR_ANIMATION, GIVES_WAY, PUZZLE_ANIMATIONS, PUZZLE_NODES, VANISH_ANIMATION,
                               hidden_until, picture_name, puzzle_layers, stub_button)
from places.names import shader_name
from places.prop_pictures import latch_steps
from places.props import close_up_props
from places.room_scene import layer_node, scene_root
from scenes.writer import node, numbers


TITLE_FONT = "close_up_title"


def close_up_scene(place, close_up):
    """The close-up's scene file: its layers in drawing order and the
    animations its script plays."""
    frame_at, frame_size = frame_layer(close_up)
    layers = frame_and_title(place, close_up)
    clue = clue_layers(place, close_up)
    if close_up.name not in rules.CLUES_UNTIL:
        layers += clue
        clue = []
    layers += host_layers(place, close_up)
    add_puzzle_layers(place, close_up, layers)
    if matted(close_up):
        add_mat(place, close_up, layers, frame_at, frame_size)
    layers += [layer_node(place, p) for p in close_up_props(close_up)]
    layers += clue
    layers.append(node("close_button", {"type": "button", "shader": "subscreens/close_button",
                                        "position": numbers(*close_at(close_up)), "size": numbers(*CLOSE_SIZE)}))
    return scene_root(place, close_up.name, layers, close_up_animations(place, close_up),
                      offset=(0, -shift(close_up)))


def frame_and_title(place, close_up):
    frame_at, frame_size = frame_layer(close_up)
    title_at, title_size = title_box(close_up)
    # The dimmer over the whole screen, wherever the close-up stands. Both
    # it and the frame answer an item let go on them, as every board does.
    return [node("tarquell", {"shader": "subscreens/tarquell", "position": "0 0",
                              "size": numbers(SCREEN[0], SCREEN[1] + shift(close_up)), "accepts_items": ""}),
            node("frame", {"shader": shader_name(place, close_up.name), "position": numbers(*frame_at),
                           "size": numbers(*frame_size), "accepts_items": ""}),
            node("title", {"type": "text_label", "font": TITLE_FONT, "text": game.close_up_title(close_up.name),
                           "alignment_h": "center", "alignment_v": "center", "text_color": "1 0.88 0.6 1",
                           "position": numbers(*title_at), "size": numbers(*title_size)})]


def clue_box(close_up):
    """Where the close-up's clue stands and its size."""
    # Across the close-up's own frame, which a board may widen.
    (box_x, _), (box_w, _) = frame_box(close_up)
    clue_at, clue_size = (box_x + CLUE_AT[0] - FRAME_AT[0], CLUE_AT[1]), (box_w - FRAME_SIZE[0] + CLUE_SIZE[0],
                                                                        CLUE_SIZE[1])
    band = CLUE_BANDS.get(close_up.name)
    corner = CLUE_CORNERS.get(close_up.name, (None, None))
    if close_up.mini_game and close_up.mini_game.type == corner[0]:
        left, right, bottom, height = corner[1]
        clue_at, clue_size = (box_x + left, bottom), (box_w - left - right, height)
    elif band:
        clue_at, clue_size = (clue_at[0], band[0]), (clue_size[0], band[1])
    elif close_up.name in CLUE_SIDES:
        left, bottom, width, height = CLUE_SIDES[close_up.name]
        clue_at, clue_size = (box_x + left, bottom), (width, height)
    return clue_at, clue_size


def clue_layers(place, close_up):
    """The clue's line, on its plate where it stands over a board."""
    if close_up.name not in rules.CLUES:
        return []
    clue_at, clue_size = clue_box(close_up)
    clue = []
    if clue_on_plate(close_up):
        clue.append(node(CLUE_PLATE, {"shader": shader_name(place, CLUE_PLATE), "position": numbers(*clue_at),
                                      "size": numbers(*clue_size)}))
    clue.append(node("clue", {"type": "text_label", "font": CLUE_FONT, "text": game.close_up_clue(close_up.name),
                              "alignment_h": "center", "alignment_v": "center", "multilined": "1",
                              "text_color": "1 0.88 0.6 1", "position": numbers(*clue_at),
                              "size": numbers(*clue_size)}))
    return clue


def host_layers(place, close_up):
    """The puzzle's host layer with the element trees its type hangs beside
    it, and a stub's button."""
    layers = []
    if close_up.mini_game:
        name = close_up.mini_game.name
        host_at, host_size = puzzle_host(close_up)
        host = {"shader": shader_name(place, name), "position": numbers(*host_at), "size": numbers(*host_size),
                "mini_game_name": name}
        if hidden_until(close_up):
            host["alpha"] = "0"
        layers.append(node(name, host))
        if close_up.mini_game.type == moon_dial.TYPE:
            layers += moon_dial.layers(lambda picture: shader_name(place, picture))
        if close_up.mini_game.type in PUZZLE_NODES:
            layers += PUZZLE_NODES[close_up.mini_game.type](HOST_AT)
    button = stub_button(close_up)
    if button:
        attributes = {"type": "button", "shader": shader_name(place, button), "position": numbers(*STUB_BUTTON_AT),
                      "size": numbers(*PROP_SIZE)}
        if hidden_until(close_up):
            attributes["alpha"] = "0"
        layers.append(node(button, attributes))
    return layers


def add_puzzle_layers(place, close_up, layers):
    """The layers the puzzle's type draws, added to `layers`."""
    # A path names a child of the layer listed before it; a container has no
    # picture; a layer marked "under_host" is drawn below the host, and so
    # below the pieces the game hangs on it.
    host_index = next((i for i, e in enumerate(layers) if e.get("mini_game_name")), len(layers))
    parents = {}
    for path, at, size, picture, attributes in puzzle_layers(close_up):
        attributes = dict(attributes)
        under_host = attributes.pop("under_host", False)
        parent, _, name = path.rpartition("/")
        values = {"position": numbers(*at), "size": numbers(*size)}
        if picture is not None:
            values["shader"] = shader_name(place, picture_name(close_up, path))
            if under_host:
                values["accepts_items"] = ""
        parents[path] = node(name, dict(values, **attributes))
        if under_host:
            layers.insert(host_index, parents[path])
            host_index += 1
        else:
            (parents[parent].append if parent else layers.append)(parents[path])


def add_mat(place, close_up, layers, frame_at, frame_size):
    """The frame drawn again over the board the puzzle's pieces run past,
    and the title over it."""
    after = MATTED[close_up.mini_game.type][0]
    index = next(i for i, e in enumerate(layers) if e.tag == after) + 1
    # A step clear of what the game hangs under the layer before (its
    # window's children stand one step in front of it, as this layer
    # would without the extra).
    layers.insert(index, node(MAT_LAYER, {"shader": shader_name(place, mat_picture_name(close_up)),
                                          "position": numbers(*frame_at), "size": numbers(*frame_size),
                                          "extra_height": "2"}))
    # The title over the mat, where the clear circle's box cannot reach it.
    title = layers.pop(next(i for i, e in enumerate(layers) if e.tag == "title"))
    layers.insert(layers.index(next(e for e in layers if e.tag == MAT_LAYER)) + 1, title)


def close_up_animations(place, close_up):
    """The puzzle's own animations, the latch's steps, the props' looks, the
    clue's change and the puzzle's fading in and what gives way to it."""
    make = PUZZLE_ANIMATIONS.get(close_up.mini_game.type) if close_up.mini_game else None
    animations = [node(name, None, node(kind, attributes)) for name, kind, attributes in (make() if make else [])]
    for step in latch_steps(close_up.mini_game):
        animations.append(node(step, None, node("shader", {"shader": shader_name(place, step)})))
    for _, _, picture in prop_looks(close_up):
        animations.append(node(picture, None, node("shader", {"shader": shader_name(place, picture)})))
    if close_up.name in rules.CLUES_DONE:
        animations.append(node(CLUE_DONE_ANIMATION, None,
                               node("text_label", {"text": game.close_up_clue_done(close_up.name)})))
    if hidden_until(close_up):
        animations.append(node(APPEAR_ANIMATION, None, node("fade", {"time": "0.5", "alpha": "0 1"})))
    if (hidden_until(close_up) and close_up.mini_game.name in GIVES_WAY) or close_up.name in rules.CLUES_UNTIL:
        animations.append(node(VANISH_ANIMATION, None, node("fade", {"time": "0.5", "alpha": "1 0"}),
                               node("window", {"enabled": "0"})))
    return animations
