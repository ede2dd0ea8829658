"""The hints and glints files of the places and close-ups: what the hint
points at while it is not done, and the glints over what a quest names."""

from layout import SCREEN
from places.props import quest_layers, quests_of
from scenes.writer import node, numbers, xml_bytes


def done_variable(mini_game):
    """Set by the close-up's script as its puzzle ends, solved or skipped."""
    return mini_game.name + "_done"


def hints_file(scene, objects=(), mini_game=None, place=None):
    """A hint per object not yet found, or the puzzle's host layer while the
    puzzle is not done; in the place, the whole room while its search is
    not done, and beside the objects each close-up's opener while its
    puzzle waits and a thing lying there while it is not taken. (Once the
    search is over the place's hint is the chapter's.)"""
    root = node("hints")
    for obj in objects:
        root.append(node("h_" + obj.name, {"condition": "_collected-%s-%s!='1'" % (scene, obj.name)},
                         node("layer", {"name": obj.name})))
    if mini_game:
        root.append(node("h_" + mini_game.name, {"condition": "%s!='1'" % done_variable(mini_game)},
                         node("layer", {"name": mini_game.name})))
    if objects:
        searching = "_hidden_completed-%s!='1' ^ _all_items_collected_on-%s!='1'" % (scene, scene)
        root.append(node("h_room", {"condition": searching},
                         node("point", {"position": numbers(SCREEN[0] // 2, SCREEN[1] // 2), "radius": "120"})))
    if place:
        for close_up in place.close_ups:
            if close_up.mini_game:
                root.append(node("h_" + close_up.opener, {"condition": "%s!='1'" % done_variable(close_up.mini_game)},
                                 node("layer", {"name": close_up.opener})))
        for name, attributes in quest_layers(scene).items():
            if "inventory_item" in attributes:
                # The search's place hands it over through its script.
                root.append(node("h_" + name, {"condition": "given_%s!='1'" % name}, node("layer", {"name": name})))
    return xml_bytes(root)


def glints_file(place):
    """A glint on each thing the place's quests name a glint for
    ("glint_<layer>"), a little off its centre: it sparkles until those
    quests are done."""
    names = sorted({name for quest in quests_of(place.name) for name in quest.glints})
    return xml_bytes(node("glints", None, *(node(name, {"layer": name[len("glint_"):], "offset": "0 8"})
                                            for name in names)))


def close_up_glints(close_up):
    """The glints the close-up's quests name, over its puzzle."""
    names = dict.fromkeys(name for quest in quests_of(close_up.name) for name in quest.glints)
    return xml_bytes(node("glints", None, *(node(name, {"layer": close_up.mini_game.name, "offset": "0 0"})
                                            for name in names)))
