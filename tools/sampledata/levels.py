"""The level file "data\\levels\\levels.xml": one stage per chapter, one
level per place with its close-ups (nested as they open), its puzzles and
the resource lists its scenes are built from; and beside it the variables
the two chapters share, "cross_gameplay_vars.xml"."""

import game
import mahjong_boards
import paths
from scenes.writer import node, xml_bytes

COMMON_RESOURCES = (paths.data_path(paths.COMMON_SCENES, "resources.xml"),
                    paths.data_path(paths.COMMON_SCENES, "resources_subscreens.xml"))


def resource_lists(place):
    lists = list(COMMON_RESOURCES) + [paths.data_path(paths.place_folder(place.name), "resources.xml")]
    for mini_game in game.mini_games(place):
        if mini_game.resource_folder:
            listed = paths.data_path(paths.MINI_GAMES, mini_game.resource_folder, "resources.xml")
            if listed not in lists:
                lists.append(listed)
    return lists


def close_up_node(place, close_up):
    attributes = {"scene_folder": place.name, "scene_file": close_up.name + ".xml"}
    if close_up.glints:
        attributes["glints_file"] = close_up.name + "_glints.xml"
    if close_up.hints:
        attributes["hints_file"] = close_up.name + "_hints.xml"
    return node(close_up.name, attributes, *(close_up_node(place, c) for c in close_up.close_ups))


def mini_game_node(mini_game):
    attributes = {"type": mini_game.type, "description": mini_game.description}
    if mini_game.soft_reset:
        attributes["is_soft_reset"] = "1"
    attributes.update(mini_game.attributes)
    return node(mini_game.name, attributes, *(node(tag, values) for tag, values in mini_game.children))


def level_node(place):
    attributes = {"place": place.name, "scene_folder": place.name, "scene_file": place.name + ".xml"}
    if place.glints:
        attributes["glints_file"] = "glints.xml"
    if place.hidden_objects:
        attributes.update(hints_file="hints.xml", items_file="items.xml")
        if mahjong_boards.search_layout_name(place.name):
            attributes["mahjong_layout_file_name"] = mahjong_boards.search_layout_name(place.name)
    if place.tutorial_item:
        attributes["tutorial_item"] = place.tutorial_item
    if place.playlist:
        attributes["playlist"] = place.playlist
    return node("level", attributes,
                node("resources", None, *(node("list", {"file_name": f}) for f in resource_lists(place))),
                node("mini_games", None, *(mini_game_node(m) for m in game.mini_games(place))),
                node("subscreens", None, *(close_up_node(place, c) for c in place.close_ups)))


def build_levels():
    stages = [node(chapter, {"start_place": game.START_PLACE[chapter], "jump_to_scene": game.JUMP_TO_SCENE[chapter]},
                   *(level_node(p) for p in game.places(chapter)))
              for chapter in game.CHAPTERS]
    shared = node("vars", None, *(node("v", {"name": name}) for name in game.CROSS_GAMEPLAY_VARIABLES))
    return {paths.LEVELS: xml_bytes(node("levels", None, *stages)), paths.CROSS_GAMEPLAY_VARS: xml_bytes(shared)}, []
