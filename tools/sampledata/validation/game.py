"""The game's files as its loaders read them: levels, quests, navigation,
inventory, the places' files; the places' scripts through scripts.py."""

import re
import subprocess
import xml.etree.ElementTree as ET

import paths
from validation.base import FormatError, Problem, is_plain, read_resource_list
from validation.placefiles import CHAPTER_FOLDERS, scene_layers
from validation.resources import repeated_frame_problems
from validation.scripts import check_place_scripts


QUEST_KINDS = {"inventory_item": "inventory_item", "apply_item": "inventory_item", "dialog": "dialog",
               "condition": "condition", "click": "click_layer", "complete_mini_game": "mini_game_name"}


def check_plain(problems, value, what):
    """A name the level file gives (a place, a folder, a file) is plain."""
    if value is not None and not is_plain(value):
        problems.append(Problem("level-plain-names", "%s: %s %r is not a plain name" % (paths.LEVELS, what, value)))


def check_level_close_ups(problems, parent, scenes):
    """The close-ups under parent, theirs included, each with its scene;
    adds their names to scenes."""
    where = paths.LEVELS
    for close_up in parent:
        scenes.append(close_up.tag)
        check_plain(problems, close_up.tag, "close-up")
        for key in ("scene_folder", "scene_file"):
            if not close_up.get(key):
                problems.append(Problem("level-entries", "%s: close-up %s has no %s" % (where, close_up.tag, key)))
        for key in ("scene_folder", "scene_file", "glints_file", "hints_file"):
            check_plain(problems, close_up.get(key), "close-up %s's %s" % (close_up.tag, key))
        check_level_close_ups(problems, close_up, scenes)


def check_level(problems, stage, level, seen_places, scenes):
    """One level of a stage: its entries, a place of its own, its resource
    lists, puzzles and close-ups; adds its scenes to scenes."""
    where = paths.LEVELS
    place = level.get("place")
    for key in ("place", "scene_folder", "scene_file"):
        if not level.get(key):
            problems.append(Problem("level-entries", "%s: a level of stage %s has no %s"
                                                     % (where, stage.tag, key)))
    for key in ("place", "scene_folder", "scene_file", "glints_file", "hints_file", "items_file"):
        check_plain(problems, level.get(key), key)
    if place in seen_places:
        problems.append(Problem("level-place-once", "%s: place %s is there twice" % (where, place)))
    seen_places.add(place)
    scenes.append(place)
    for entry in level.find("resources") if level.find("resources") is not None else []:
        if not entry.get("file_name"):
            problems.append(Problem("level-entries", "%s: place %s: a resource list without file_name"
                                                     % (where, place)))
    mini_games = level.find("mini_games")
    if mini_games is None:
        problems.append(Problem("level-entries", "%s: place %s has no mini_games" % (where, place)))
    for mini_game in mini_games if mini_games is not None else []:
        # The chapter folder keeps a folder per puzzle.
        check_plain(problems, mini_game.tag, "mini-game")
        if not mini_game.get("type"):
            problems.append(Problem("level-entries", "%s: mini-game %s has no type" % (where, mini_game.tag)))
        elif mini_game.get("type") == "script_stub" and not mini_game.get("complete_mini_game_variable"):
            problems.append(Problem("level-entries", "%s: the script stub %s names no "
                                                     "complete_mini_game_variable"
                                                     % (where, mini_game.tag)))
    if level.find("subscreens") is not None:
        check_level_close_ups(problems, level.find("subscreens"), scenes)


def check_levels(tree):
    """The level file's stages; returns, per chapter folder, its places and
    every scene (places and close-ups)."""
    problems = tree.problems
    where = paths.LEVELS
    root = tree.xml(where)
    stages = list(root)
    if len(stages) != len(CHAPTER_FOLDERS):
        problems.append(Problem("level-stages", "%s: %d stages, the game has %d"
                                                % (where, len(stages), len(CHAPTER_FOLDERS))))
    chapters = {}
    seen_places = set()
    for chapter, stage in zip(CHAPTER_FOLDERS, stages):
        places, scenes = [], []
        for level in stage:
            check_level(problems, stage, level, seen_places, scenes)
            places.append(level.get("place"))
        if stage.get("start_place") is not None and stage.get("start_place") not in places:
            problems.append(Problem("level-start-place", "%s: stage %s: start_place %s is no place of it"
                                                         % (where, stage.tag, stage.get("start_place"))))
        chapters[chapter] = (places, scenes)
    return chapters


def condition_names(condition):
    """The names a navigation condition is written over."""
    return [n for n in re.split(r"[()!|^=]", condition.replace(" ", "")) if n]


def resolve_game(tree, resolver):
    """The level, quest, navigation and inventory files as the game loads
    them (kx_gameresolve); a file its loader refuses, or an error it logs on
    the way, is a problem. Returns the resolved tree."""
    run = subprocess.run([resolver, tree.root] + list(CHAPTER_FOLDERS), capture_output=True)
    if run.returncode != 0:
        raise FormatError("game-resolves", "%s failed: %s" % (resolver, run.stderr.decode("utf-8", "replace").strip()))
    try:
        resolved = ET.fromstring(run.stdout)
    except ET.ParseError as error:
        raise FormatError("game-resolves", "%s printed no tree: %s" % (resolver, error))
    for refused in resolved.iter("refused"):
        tree.problem("game-loader", "%s: the game refuses it: %s" % (refused.get("file"), refused.get("message")))
    for error in resolved.iter("error"):
        tree.problem("game-loader", "%s: %s" % (error.get("file"), error.get("message").strip()))
    return resolved


def resolved_file(resolved, tag, data_path):
    """The resolved element of one file, or None when its loader refused it."""
    return next((e for e in resolved.iter(tag) if e.get("file") == data_path), None)


def check_quests(tree, resolved, chapter, items, collected=None):
    """A chapter's quests as the quest graph built them (the graph refuses a
    quest twice, an item collected twice, a parent that is no quest and a
    condition without its layer); returns its quests by name with their
    scenes, and adds the items its quests collect to COLLECTED."""
    where = paths.quest_file(chapter)
    graph = resolved_file(resolved, "quests", where)
    if graph is None:
        return {}
    problems = tree.problems
    quests = {}
    for quest in graph.iter("quest"):
        name, kind, value = quest.get("name"), quest.get("kind"), quest.get("value")
        quests[name] = quest.get("scene")
        if kind == "inventory_item" and collected is not None:
            collected.add(value)
        if not value:
            problems.append(Problem("quest-value", "%s: quest %s has no %s" % (where, name, QUEST_KINDS[kind])))
        if kind in ("inventory_item", "apply_item") and value not in items:
            problems.append(Problem("quest-item", "%s: quest %s names the item %s, which inventory.xml lacks"
                                                  % (where, name, value)))
        if kind == "apply_item" and value in items and quest.get("drop_zone") not in items[value]:
            # Such a quest could never be done.
            problems.append(Problem("quest-drop-zone", "%s: quest %s applies %s on %r, which is none of its drop zones"
                                                       % (where, name, value, quest.get("drop_zone"))))
    if graph.get("final_found") != "1":
        problems.append(Problem("final-quest", "%s: the final quest %r is no quest of the file"
                                               % (where, graph.get("final_quest"))))
    return quests


def scene_files(tree):
    """Each place's and close-up's scene file, by its name."""
    files = {}
    for level in tree.xml(paths.LEVELS).iter("level"):
        subscreens = level.find("subscreens")
        scenes = [(level.get("place"), level)]
        scenes += [(c.tag, c) for c in (subscreens.iter() if subscreens is not None else []) if c is not subscreens]
        for name, element in scenes:
            folder = paths.data_path(paths.SCENES, element.get("scene_folder", ""))
            files[name] = paths.data_path(folder, element.get("scene_file", ""))
    return files


def hint_target(quest):
    """The layer a quest's hint circles, as the quest classes choose it: its
    own highlight layer, else an item's own layer, an item's drop zone or
    the layer to click; none for the other kinds."""
    kind = quest.get("kind")
    fallback = {"inventory_item": quest.get("value"), "apply_item": quest.get("drop_zone"),
                "click": quest.get("value")}.get(kind)
    return quest.get("highlight_layer") or fallback or ""


def check_hint_targets(tree, resolved, chapter, files):
    """Every quest's hint circles a layer of the scene the quest is on; a
    name that is none logs "Cannot find layer" and the hint shows nothing.
    A quest of an item handed over names a layer it circles too, should the
    hint ever lead to it."""
    where = paths.quest_file(chapter)
    graph = resolved_file(resolved, "quests", where)
    layers_of = {}
    for quest in graph.iter("quest") if graph is not None else []:
        target, scene = hint_target(quest), quest.get("scene")
        if not target or scene not in files or not tree.exists(files[scene]):
            continue
        if scene not in layers_of:
            layers_of[scene] = scene_layers(tree, files[scene])
        if target not in layers_of[scene]:
            tree.problem("hint-target", "%s: quest %s's hint circles the layer %r, which %s lacks"
                                        % (where, quest.get("name"), target, files[scene]))


def check_navigation(tree, resolved, chapter, quests, scenes):
    """A chapter's locations as the navigation graph built them (it refuses
    a location or a passage twice and a passage to no location); the quests'
    scenes and the level file's places and close-ups must be among them."""
    problems = tree.problems
    where = paths.navigation_file(chapter)
    # The names a passage waits for are looked up in the quest file; all of
    # them are listed, where the graph stops at the first one missing.
    written = tree.xml(where)
    for location in written:
        for passage in location:
            for name in condition_names(passage.get("condition", "")):
                if name not in quests:
                    problems.append(Problem("passage-quests", "%s: %s -> %s waits for %s, which is no quest"
                                                              % (where, location.tag, passage.tag, name)))
            disable = passage.find("disable")
            if disable is not None and (len(disable) == 0 or disable[0].tag not in quests):
                problems.append(Problem("passage-quests", "%s: %s -> %s is disabled by no quest"
                                                          % (where, location.tag, passage.tag)))
    graph = resolved_file(resolved, "navigation", where)
    if graph is not None:
        locations = {location.get("name") for location in graph.iter("location")}
        if graph.get("start_location") not in locations:
            problems.append(Problem("start-location", "%s: start location %r is no location"
                                                      % (where, graph.get("start_location"))))
    else:
        # Refused (reported as such): the places are still checked against
        # the locations the file lists.
        locations = {location.tag for location in written}
    # The hints search from the scene the player is on and from a quest's
    # scene; a scene that is no location ends the program.
    for name, scene in quests.items():
        if scene not in locations:
            problems.append(Problem("navigation-locations", "%s: quest %s is on %s, which %s lacks"
                                                            % (paths.quest_file(chapter), name, scene, where)))
    for scene in scenes:
        if scene not in locations:
            problems.append(Problem("navigation-locations", "%s: place or close-up %s is no location" % (where, scene)))


def check_inventory(tree, table):
    """Every item's materials (icon, "_big", parts, icons) are in the
    inventory's resource list with a texture of the table; returns the drop
    zones of every item and part by its name."""
    problems = tree.problems
    root = tree.xml(paths.INVENTORY_FILE)
    shaders = read_resource_list(tree, paths.INVENTORY_RESOURCES)
    for name, texture in shaders.items():
        if texture not in table:
            problems.append(Problem("list-material-texture", "%s: material %s: texture %s is not in the texture table"
                                                             % (paths.INVENTORY_RESOURCES, name, texture)))
    items = {}
    for item in root:
        shader = item.get("shader")
        if not shader:
            problems.append(Problem("item-materials", "%s: item %s has no shader" % (paths.INVENTORY_FILE, item.tag)))
            continue
        if item.find("icon") is not None and item.find("icon_by_condition") is not None:
            problems.append(Problem("item-one-icon", "%s: item %s has both icon and icon_by_condition"
                                                     % (paths.INVENTORY_FILE, item.tag)))
        zones = {zone.tag for zone in (item.find("drop_zones") if item.find("drop_zones") is not None else [])}
        named = [shader, shader + "_big"]
        for group in ("parts", "icon", "icon_by_condition"):
            section = item.find(group)
            named += [entry.get("shader", "") for entry in (section if section is not None else [])]
            if group == "parts" and section is not None:
                items.update({part.tag: zones for part in section})
        for name in named:
            if name not in shaders:
                problems.append(Problem("item-materials", "%s: item %s: material %r is not in %s"
                                                          % (paths.INVENTORY_FILE, item.tag, name,
                                                             paths.INVENTORY_RESOURCES)))
        items[item.tag] = zones
    return items


def check_named_layers(tree, data_path, scene_path, layers, kind):
    """The layers a glints, hints or items file names are in its scene; an
    object of an items file is a layer by its own name, in a group."""
    for record in tree.xml(data_path):
        if kind == "glints_file":
            named = [record.get("layer")]
        elif kind == "hints_file":
            if record.get("condition") is None:
                tree.problem("hint-condition", "%s: hint %s has no condition" % (data_path, record.tag))
            named = [target.get("name") for target in record if target.tag == "layer"]
        else:
            if not record.get("group"):
                tree.problem("search-object-group", "%s: object %s is in no group" % (data_path, record.tag))
            named = [record.tag] + [target.get("layer") for target in record if target.get("layer") is not None]
        for name in named:
            if name not in layers:
                tree.problem("listed-layers", "%s: %s names the layer %r, which %s lacks"
                                              % (data_path, record.tag, name, scene_path))


GLINT_MATERIAL = "gameplay/glint"


def check_glints_end(tree, data_path, scene):
    """Each glint of a scene is named by a quest of that scene, which ends
    it: a glint no quest names sparkles for good, after its thing is done."""
    ending = set()
    for chapter in CHAPTER_FOLDERS:
        if not tree.exists(paths.quest_file(chapter)):
            continue
        for element in tree.xml(paths.quest_file(chapter)):
            if element.tag == scene:
                for quest in element:
                    ending.update(n for n in re.sub(r"\s", "", quest.get("glints", "")).split("|") if n)
    for glint in tree.xml(data_path):
        if glint.tag not in ending:
            tree.problem("glint-ends", "%s: no quest of %s names the glint %s, so nothing done ends it"
                                       % (data_path, scene, glint.tag))


def check_glint_material(tree, place, lists):
    """A place with glints needs the glint's material in its resource lists,
    with more than one frame: a glint's animation of one frame never ends,
    so the glint would never finish."""
    for data_path in lists:
        if not data_path or not tree.exists(data_path):
            continue
        group = tree.xml(data_path).find("gameplay")
        for shader in group.iter("shader") if group is not None else []:
            if shader.get("name") == GLINT_MATERIAL.split("/", 1)[1]:
                if int(shader.get("frame_count", "1")) < 2:
                    tree.problem("glint-material", "%s: %s has a single frame" % (data_path, GLINT_MATERIAL))
                return
    tree.problem("glint-material", "%s: place %s has glints, but no resource list of it has %s"
                                   % (paths.LEVELS, place, GLINT_MATERIAL))


def check_level_scene(tree, place, element, close_up, hidden_objects, game_names):
    """A scene of the place (the place's own, or close_up's): its files
    are there and name its layers, its host layers name puzzles of the
    place, a close-up has its own layers."""
    problems = tree.problems
    name = close_up.tag if close_up is not None else place
    folder = paths.data_path(paths.SCENES, element.get("scene_folder", ""))
    scene_path = paths.data_path(folder, element.get("scene_file", ""))
    if hidden_objects and not element.get("hints_file"):
        problems.append(Problem("hints-file", "%s: %s of the hidden-object place %s has no hints file"
                                              % (paths.LEVELS, name, place)))
    if not tree.exists(scene_path):
        problems.append(Problem("level-file-present", "%s: %s names the scene %s, which is missing"
                                                      % (paths.LEVELS, name, scene_path)))
        return
    layers = scene_layers(tree, scene_path)
    for key in ("glints_file", "hints_file", "items_file"):
        if not element.get(key):
            continue
        named = paths.data_path(folder, element.get(key))
        if not tree.exists(named):
            problems.append(Problem("level-file-present", "%s: %s names the %s %s, which is missing"
                                                          % (paths.LEVELS, name, key, named)))
        else:
            check_named_layers(tree, named, scene_path, layers, key)
            if key == "glints_file":
                check_glints_end(tree, named, name)
            if key == "items_file":
                problems += search_list_problems(named, tree.xml(named))
    for path, layer in layers.items():
        hosted = layer.get("mini_game_name")
        if hosted is not None and hosted not in game_names:
            problems.append(Problem("host-puzzle", "%s: layer %s hosts the puzzle %r, which the mini_games "
                                                   "of %s lack" % (scene_path, path, hosted, place)))
    if close_up is not None:
        if "tarquell" not in layers:
            problems.append(Problem("close-up-layers", "%s: the close-up has no layer tarquell" % scene_path))
        if layers.get("close_button") is None or layers["close_button"].get("type") != "button":
            problems.append(Problem("close-up-layers", "%s: the close-up has no button close_button"
                                                       % scene_path))


def check_level_files(tree):
    """Every file the level file names is there; close-ups have their close
    button and dimmer; host layers name a puzzle of their level; a
    hidden-object place has a hints file for every scene, and its hints,
    glints and items files name layers of their scenes; a place with glints
    has the glint's material; a place's playlist is one of the playlists."""
    problems = tree.problems
    for level in tree.xml(paths.LEVELS).iter("level"):
        place = level.get("place")
        lists = level.find("resources")
        for entry in lists if lists is not None else []:
            if entry.get("file_name") and not tree.exists(entry.get("file_name")):
                problems.append(Problem("level-file-present", "%s: place %s names the resource list %s, which is "
                                                              "missing"
                                        % (paths.LEVELS, place, entry.get("file_name"))))
        if any(e.get("glints_file") for e in level.iter()):
            check_glint_material(tree, place, [e.get("file_name") for e in (lists if lists is not None else [])])
        # The level's music is looked up by name as it starts.
        if level.get("playlist") and tree.exists(paths.PLAYLISTS) and level.get("playlist") not in {
                p.get("name") for p in tree.xml(paths.PLAYLISTS)}:
            problems.append(Problem("level-playlist", "%s: place %s plays the playlist %s, which %s does not name"
                                                      % (paths.LEVELS, place, level.get("playlist"), paths.PLAYLISTS)))
        games = level.find("mini_games")
        game_names = {g.tag for g in (games if games is not None else [])}
        hidden_objects = level.get("items_file") is not None
        scenes = [(level, None)]
        subscreens = level.find("subscreens")
        scenes += [(c, c) for c in (subscreens.iter() if subscreens is not None else []) if c is not subscreens]
        for element, close_up in scenes:
            check_level_scene(tree, place, element, close_up, hidden_objects, game_names)


# The list's room: twelve names, four to a row.
LIST_PLACES = 12
LIST_ROW = 4


def search_list_problems(data_path, items):
    """A search place's list names at once as many of the groups still to
    find as it has room for, in both chapters alike: the list kept to one
    group at a time hides the rest of the search from the player. A list of
    more than one row fills its rows, or its top row (the last one filled)
    stands half empty over full ones."""
    mode = re.match(r"\s*[+-]?\d+", items.get("single_group_mode", ""))
    if mode and int(mode.group()) != 0:
        return [Problem("search-list-together", "%s: single_group_mode shows one name of the search at a time; the "
                        "list names the groups still to find together" % data_path)]
    groups = {item.get("group") or item.tag for item in items}
    shown = min(len(groups), LIST_PLACES)
    if shown > LIST_ROW and shown % LIST_ROW:
        return [Problem("search-list-rows", "%s: %d groups leave a row of the list, %d names to a row, with a gap"
                        % (data_path, shown, LIST_ROW))]
    return []


def check_game(tree, table, resolver, text_ids=None):
    """The level file, each chapter's hint files, and the inventory they name,
    as the game loads them through RESOLVER (kx_gameresolve); with the texts,
    the places' scripts and the layers they read."""
    try:
        resolved = resolve_game(tree, resolver)
        items = check_inventory(tree, table)
        chapters = check_levels(tree)
        check_level_files(tree)
        for data_path in sorted({e.get("file_name") for e in tree.xml(paths.LEVELS).iter("list")} - {None}):
            if tree.exists(data_path):
                tree.problems += repeated_frame_problems(tree, table, data_path)
        collected = set()
        for chapter in CHAPTER_FOLDERS:
            quests = check_quests(tree, resolved, chapter, items, collected)
            check_navigation(tree, resolved, chapter, quests, chapters.get(chapter, ([], []))[1])
            check_hint_targets(tree, resolved, chapter, scene_files(tree))
        # The hint system logs an error for every item taken that no quest
        # collects; an item made of parts is taken part by part.
        combined = {item.tag for item in tree.xml(paths.INVENTORY_FILE) if item.find("parts") is not None}
        for name in sorted(set(items) - combined - collected):
            tree.problem("item-collected", "no quest of %s collects the item %s"
                                           % (" or ".join(paths.quest_file(c) for c in CHAPTER_FOLDERS), name))
        if text_ids is not None:
            check_place_scripts(tree, items, text_ids)
            check_descriptions(tree, text_ids)
    except FormatError as error:
        tree.report(error)


def check_descriptions(tree, text_ids):
    """Every puzzle shows its rules while it is played: each mini-game of the
    level file names its description, and the description has a text."""
    for stage in tree.xml(paths.LEVELS):
        for level in stage:
            mini_games = level.find("mini_games")
            for mini_game in mini_games if mini_games is not None else []:
                description = mini_game.get("description")
                if not description:
                    tree.problem("puzzle-description", "%s: the puzzle %s names no description"
                                                       % (paths.LEVELS, mini_game.tag))
                elif not text_ids.get(description, "").strip():
                    tree.problem("puzzle-description", "%s: the puzzle %s's description %s has no text"
                                                       % (paths.LEVELS, mini_game.tag, description))
