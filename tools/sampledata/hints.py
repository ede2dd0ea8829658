"""The hint system's files of each chapter: the quest graph (every quest on
the scene where it is done, with the quests before it) and the navigation
graph (every place and close-up, and the passages between them)."""

import game
import paths
from scenes.writer import node, xml_bytes

KIND_KEYS = {"inventory_item": "inventory_item", "apply_item": "inventory_item", "dialog": "dialog",
             "condition": "condition", "click": "click_layer", "complete_mini_game": "mini_game_name"}


def quest_node(quest):
    attributes = {"type": quest.type, KIND_KEYS[quest.type]: quest.key}
    if quest.drop_zone:
        attributes["drop_zone"] = quest.drop_zone
    if quest.highlight:
        attributes["highlight_layer"] = quest.highlight
    if quest.ignore_for_progress:
        attributes["ignore_for_game_progress"] = "1"
    if quest.inactive_for_scene_search:
        attributes["inactive_for_current_scene_search"] = "1"
    if quest.priority is not None:
        attributes["priority"] = "%g" % quest.priority
    if quest.glints:
        attributes["glints"] = "|".join(quest.glints)
    children = [node("dependency", None, *(node(parent) for parent in quest.after))] if quest.after else []
    return node(quest.name, attributes, *children)


def quest_file(chapter):
    return xml_bytes(node("quests", {"final_quest": game.FINAL_QUEST[chapter]},
                          *(node(scene, None, *(quest_node(q) for q in quests if not q.optional))
                            for scene, quests in game.QUESTS[chapter].items())))


def passage_node(passage):
    attributes = {"layer": passage.layer}
    if passage.condition:
        attributes["condition"] = passage.condition
    if passage.waste_hint:
        attributes["waste_hint"] = "1"
    if passage.weight is not None:
        attributes["weight"] = "%.1f" % passage.weight
    children = [node("disable", None, node(passage.disabled_by))] if passage.disabled_by else []
    return node(passage.target, attributes, *children)


def navigation_file(chapter):
    passages = game.passages(chapter)
    locations = []
    for scene in game.scenes(chapter):
        locations.append(node(scene, {"map_location": game.place_of(scene).name},
                              *(passage_node(p) for p in passages if p.source == scene)))
    return xml_bytes(node("navigation", {"start_location": game.START_PLACE[chapter]}, *locations))


def build_hints():
    files = {}
    for chapter in game.CHAPTERS:
        files[paths.quest_file(chapter)] = quest_file(chapter)
        files[paths.navigation_file(chapter)] = navigation_file(chapter)
        files[paths.walk_through_file(chapter)] = "".join(q + "\n" for q in game.WALK_THROUGH[chapter]).encode()
    return files, []
