"""The game's files as its loaders read them: levels, quests, navigation,
inventory, the places' files and their scripts."""

import re
import subprocess
import xml.etree.ElementTree as ET

import diary_map
import paths
from validation.base import FormatError, Problem, is_plain, read_resource_list, resolve_data_path
from validation.resources import repeated_frame_problems
from validation.steps import step_where_problems


# The chapter folders of stage 0 and stage 1.
CHAPTER_FOLDERS = ("jx", "qk")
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


def scene_layers(tree, data_path):
    """Every layer path of a scene file as written, with its element."""
    layers = {}

    def collect(element, prefix):
        for child in element:
            layers[prefix + child.tag] = child
            collect(child, prefix + child.tag + "/")
    section = tree.xml(data_path).find("layers")
    collect(section if section is not None else [], "")
    return layers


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


SCORE_FILE = paths.data_path("data", "score_system", "score.xml")
# The achievements a script may ask for by "_achievment_<id>"; 04 answers
# only "_morphing_object_collected", and 10 comes by itself.
ACHIEVEMENT_REQUESTS = ("01", "02", "03", "05", "06", "07", "08", "09")
SCRIPT_FUNCTION = re.compile(r"^function\s+(ON_(?:CLICK|USE|MINI_GAME_COMPLETE|MINI_GAME_KILL)_\w+)\s*\(", re.M)
LUA_TEXT = r'"((?:[^"\\]|\\.)*)"'
SET_VAR = re.compile(r"set_var\(%s,\s*%s\)" % (LUA_TEXT, LUA_TEXT))
# The level script's helpers that make requests: give_item(scene, item),
# award_plate(scene, plate, id), request_achievement(scene, id, step),
# collect_star(scene, n) for the layer "star_<n>", play_film(scene, video).
HELPER_CALL = re.compile(r"\b(give_item|award_plate|request_achievement|collect_star|hold_solved_board|"
                         r"close_held_board|release_held_board|play_film)\(scene,\s*(?:%s|(\d+))"
                         % LUA_TEXT)


# The variables a script sets to "1" as a diary entry's event happens.
DIARY_EVENTS = {event for _, entries in diary_map.DIARY_ENTRIES for _, event in entries if isinstance(event, str)}


def lua_text(text):
    return re.sub(r"\\(.)", r"\1", text)


def scene_scripts(tree, scene_path):
    """The texts of the scripts a scene file names, nested ones included."""
    section = tree.xml(scene_path).find("scripts")
    out = []
    for entry in section.iter() if section is not None else []:
        if entry is not section and entry.get("file_name"):
            named = resolve_data_path(scene_path, entry.get("file_name"))
            if not tree.exists(named):
                tree.problem("scene-script", "%s names the script %s, which is missing" % (scene_path, named))
            else:
                out.append((named, tree.read(named).decode("utf-8-sig")))
    return out


class PlaceNames:
    """What the places' scenes and scripts may name: the items, the texts,
    the places and the score's plates."""

    def __init__(self, tree, items, text_ids, levels):
        self.items = items
        self.text_ids = text_ids
        self.all_places = {level.get("place") for level in levels}
        self.plates = {e.get("name") for e in tree.xml(SCORE_FILE)} if tree.exists(SCORE_FILE) else set()
        self.points = {e.get("name"): int(e.get("points", "0")) for e in tree.xml(SCORE_FILE)} if self.plates else {}

    def has_text(self, text_id):
        return text_id in self.text_ids

    def has_list(self, prefix):
        return any(t.startswith(prefix + "/") for t in self.text_ids)


class PlaceScripts:
    """One place's scenes, close-ups included, and the scripts they run."""

    def __init__(self, tree, names, level):
        self.tree = tree
        self.problems = tree.problems
        self.names = names
        self.place = level.get("place")
        subscreens = level.find("subscreens")
        self.close_ups = [c for c in (subscreens.iter() if subscreens is not None else []) if c is not subscreens]
        self.scenes = [(self.place, level)] + [(c.tag, c) for c in self.close_ups]
        self.zones, self.uses = set(), {}
        games = level.find("mini_games")
        self.puzzles = {g.tag for g in (games if games is not None else [])}

    def check(self, layers_of):
        """Every scene of the place; keeps each scene's layers in layers_of."""
        tree = self.tree
        for name, element in self.scenes:
            folder = paths.data_path(paths.SCENES, element.get("scene_folder", ""))
            scene_path = paths.data_path(folder, element.get("scene_file", ""))
            if not tree.exists(scene_path):
                continue
            layers = layers_of[name] = scene_layers(tree, scene_path)
            self.check_layers(scene_path, layers)
            named_scripts = scene_scripts(tree, scene_path)
            self.check_diary_script(scene_path, named_scripts)
            for script, text in named_scripts:
                self.check_functions(script, text, name, layers)
                self.check_set_vars(script, text, name, layers)
                self.problems.extend(finish_plate_problems(script, text, self.names.points))
                self.problems.extend(gift_card_problems(script, text, self.place))
                self.check_helpers(script, text, name, layers)
        self.check_uses()

    def check_request(self, script, scene, layers, variable, value):
        if not value:
            return
        names, place, close_ups = self.names, self.place, self.close_ups
        items, has_list, has_text = names.items, names.has_list, names.has_text
        wrong = None
        if variable in ("_collect_item", "_remove_item") and value not in items:
            wrong = "an item inventory.xml lacks"
        elif variable in ("_start_dialog", "_start_dialog_modal") and not has_list("gameplay/dialogs/" + value):
            wrong = "a dialog without phrases"
        elif variable == "_show_comment" and not has_text("gameplay/comments/scenes/" + value):
            wrong = "a comment without text"
        elif variable == "_show_random_comment" and not has_list("gameplay/comments/scenes/" + value):
            wrong = "a comment list without texts"
        elif variable == "_go_to_place" and value not in names.all_places:
            wrong = "no place"
        elif variable in ("_open_subscreen", "_close_subscreen") and value not in {c.tag for c in close_ups}:
            wrong = "no close-up of " + place
        elif re.fullmatch(r"_add_(plate_)?bonus_\d", variable) and value not in names.plates:
            wrong = "nothing %s has" % SCORE_FILE
        elif re.fullmatch(r"_achievment_\d+", variable) and variable[len("_achievment_"):] not in ACHIEVEMENT_REQUESTS:
            wrong = "an achievement no request serves"
        elif variable == "_full_screen_video_file_name" and not self.tree.exists(value):
            wrong = "a missing video"
        elif variable == "_collect_collection_piece_layer_name" and value not in layers:
            wrong = "no layer of " + scene
        if wrong:
            self.problems.append(Problem("script-request", "%s: %s = %r names %s" % (script, variable, value, wrong)))

    def check_layers(self, scene_path, layers):
        """What the scene's layers pick up, comment with, go to and take;
        notes the drop zones' functions the game calls."""
        problems, items, place = self.problems, self.names.items, self.place
        for path, layer in layers.items():
            picked = layer.get("inventory_item")
            if picked is not None and picked not in items:
                problems.append(Problem("layer-refs", "%s: layer %s picks up %r, which inventory.xml lacks"
                                                      % (scene_path, path, picked)))
            comment = layer.get("comment")
            if comment and not self.names.has_text("gameplay/comments/scenes/%s/%s" % (place, comment)):
                problems.append(Problem("layer-refs", "%s: layer %s comments with %r, which has no text"
                                                      % (scene_path, path, comment)))
            if layer.get("go_to") is not None and layer.get("go_to") not in self.names.all_places:
                problems.append(Problem("layer-refs", "%s: layer %s goes to %r, which is no place"
                                                      % (scene_path, path, layer.get("go_to"))))
            for item in filter(None, (layer.get("accepts_items") or "").split("|")):
                if item not in items or path.rpartition("/")[2] not in items[item]:
                    problems.append(Problem("drop-zone-item", "%s: drop zone %s takes %r, whose item has no "
                                                              "such drop zone" % (scene_path, path, item)))
                self.zones.add("ON_USE_%s_ON_%s" % (item, path.rpartition("/")[2]))

    def check_diary_script(self, scene_path, named_scripts):
        noting = [script for script, text in named_scripts if "note_diary_event(" in text]
        if noting and paths.DIARY_NOTES_SCRIPT not in {script for script, _ in named_scripts}:
            self.problems.append(Problem("diary-notes", "%s: %s notes the diary's events, but the scene does not "
                                                        "run %s" % (scene_path, noting[0], paths.DIARY_NOTES_SCRIPT)))

    def check_functions(self, script, text, name, layers):
        """The functions the game calls: a click on a layer of the scene, a
        finished puzzle of the place; notes the item uses."""
        for function in SCRIPT_FUNCTION.findall(text):
            if function.startswith("ON_USE_"):
                self.uses.setdefault(function, set()).add((name, script))
            elif function.startswith("ON_MINI_GAME_"):
                if function.split("_", 4)[4] not in self.puzzles:
                    self.problems.append(Problem("script-functions", "%s: %s names no puzzle of %s"
                                                                     % (script, function, self.place)))
            elif function[len("ON_CLICK_"):].replace("___", "/") not in layers:
                self.problems.append(Problem("script-functions", "%s: %s clicks no layer of %s"
                                                                 % (script, function, name)))

    def check_set_vars(self, script, text, name, layers):
        for variable, value in SET_VAR.findall(text):
            self.check_request(script, name, layers, lua_text(variable), lua_text(value))
            noted = 'note_diary_event(scene, "%s")' % lua_text(variable)
            if lua_text(value) == "1" and lua_text(variable) in DIARY_EVENTS and noted not in text:
                self.problems.append(Problem("diary-notes", "%s: sets %s, the event of a diary entry, without "
                                                            "noting it for the diary's order"
                                                            % (script, lua_text(variable))))

    def check_helpers(self, script, text, name, layers):
        problems, items, plates = self.problems, self.names.items, self.names.plates
        for helper, value, number in HELPER_CALL.findall(text):
            value = lua_text(value)
            if helper == "play_film":
                self.check_request(script, name, layers, "_full_screen_video_file_name", value)
            if helper == "give_item" and value not in items:
                problems.append(Problem("script-request", "%s: gives %r, which inventory.xml lacks"
                                                          % (script, value)))
            elif helper == "award_plate" and value not in plates:
                problems.append(Problem("script-request", "%s: awards %r, which %s lacks"
                                                          % (script, value, SCORE_FILE)))
            elif helper == "request_achievement" and value not in ACHIEVEMENT_REQUESTS:
                problems.append(Problem("script-request", "%s: asks for achievement %r, which no request serves"
                                                          % (script, value)))
            elif helper.endswith("_board") and value not in {c.tag for c in self.close_ups}:
                problems.append(Problem("script-request", "%s: %s names no close-up of %s"
                                                          % (script, helper, self.place)))
            elif helper == "collect_star" and "star_" + number not in layers:
                problems.append(Problem("script-request", "%s: collects the star star_%s, which %s lacks"
                                                          % (script, number, name)))

    def check_uses(self):
        """An item used in a script is used on a drop zone of the place, in
        the place's own scripts, which the game calls it on."""
        place = self.place
        for function, where in sorted(self.uses.items()):
            if function not in self.zones:
                self.problems.append(Problem("script-functions", "%s: %s uses an item on no drop zone of %s"
                                                                 % (sorted(where)[0][1], function, place)))
            elif place not in {scene for scene, _ in where}:
                self.problems.append(Problem("script-functions", "%s: %s is not in the scripts of %s, which the "
                                                                 "game calls it on"
                                                                 % (sorted(where)[0][1], function, place)))


def check_place_scripts(tree, items, text_ids):
    """What the places' scenes and scripts name resolves: picked-up and
    given items, drop zones and the "ON_USE_" functions the game calls on
    the place's own scripts, clicked layers, finished puzzles, comment and dialog texts,
    places gone to, close-ups opened, plates, achievements, videos and
    collection pieces; and the dialogs and clicked layers quests wait for."""
    levels = list(tree.xml(paths.LEVELS).iter("level"))
    names = PlaceNames(tree, items, text_ids, levels)
    layers_of = {}
    for level in levels:
        PlaceScripts(tree, names, level).check(layers_of)
    check_action_looks(tree, levels)
    check_finale_steps(tree, levels, names.has_text, text_ids)
    check_diary_pages(tree, levels)
    check_zone_conditions_told(tree, names.has_list)
    check_quests_doable(tree, names.has_list, layers_of)


def check_zone_conditions_told(tree, has_list):
    """An item a drop zone takes only once something else is done is told,
    when offered before, what is missing first."""
    for item in tree.xml(paths.INVENTORY_FILE):
        for zone in (item.find("drop_zones") if item.find("drop_zones") is not None else []):
            if zone.get("condition") and not has_list("gameplay/comments/item_misuse/%s/%s" % (item.tag, zone.tag)):
                tree.problems.append(Problem("zone-condition-told", "%s: %s waits on %s for %s, and an earlier "
                                                                    "offer is not told what is missing"
                                             % (paths.INVENTORY_FILE, zone.tag, zone.get("condition"), item.tag)))


def check_quests_doable(tree, has_list, layers_of):
    """A dialog quest is done when its dialog ends, a click quest when its
    layer is clicked: neither could be done without them."""
    problems = tree.problems
    for chapter in CHAPTER_FOLDERS:
        for scene in tree.xml(paths.quest_file(chapter)):
            for quest in scene:
                if quest.get("type") == "dialog" and not has_list("gameplay/dialogs/%s" % quest.get("dialog")):
                    problems.append(Problem("quest-doable", "%s: quest %s waits for the dialog %r, which has no phrases"
                                            % (paths.quest_file(chapter), quest.tag, quest.get("dialog"))))
                if quest.get("type") == "click" and quest.get("click_layer") not in layers_of.get(scene.tag, {}):
                    problems.append(Problem("quest-doable", "%s: quest %s waits for a click on %r, which %s lacks"
                                            % (paths.quest_file(chapter), quest.tag, quest.get("click_layer"),
                                               scene.tag)))
                # The map marks a place while a quest there waits, whether
                # the story needs it or not.
                if int(quest.get("ignore_for_game_progress", "0") or "0"):
                    problems.append(Problem("quest-progress", "%s: quest %s counts for no progress, yet the map "
                                                              "marks %s as having work left until it is done"
                                            % (paths.quest_file(chapter), quest.tag, scene.tag)))


# A row of a place script's table of looks: variables joined by "|", the
# layer, the animation that gives it its second look.
LOOK_ROW = re.compile(r'\{\s*%s,\s*%s,\s*%s\s*\}' % (LUA_TEXT, LUA_TEXT, LUA_TEXT))
FUNCTION_BODY = re.compile(r"^function\s+(\w+)\s*\([^)]*\)\n(.*?)^end$", re.M | re.S)
GIFT = re.compile(r"\bgive_item\(scene,\s*%s\)" % LUA_TEXT)
# Conditions of the quests and the drop zones that wait for a variable.
WAITED_FOR = re.compile(r"(\w+)='1'")


NEXT_STEPS_TABLE = re.compile(r"^NEXT_STEPS = \{\n(.*?)^\}", re.M | re.S)
NEXT_STEP_ROW = re.compile(r"\{\s*%s,\s*%s,\s*\{([^}]*)\}\s*\}" % (LUA_TEXT, LUA_TEXT))
WAITS_FOR_ALL = re.compile(r"\ball_set\(scene,\s*\{([^}]*)\}\)")


def check_finale_steps(tree, levels, has_text, texts=None):
    """The place of each chapter's final quest says the finale's next step
    after each one: its script's NEXT_STEPS table has a row for every part
    its scripts wait for all together, and each row's comment has a text
    that says where a puzzle it names stands."""
    problems = tree.problems
    for chapter in CHAPTER_FOLDERS:
        quests = tree.xml(paths.quest_file(chapter))
        final = quests.get("final_quest")
        place = next((scene.tag for scene in quests for quest in scene if quest.tag == final), None)
        level = next((level for level in levels if level.get("place") == place), None)
        if level is None:
            continue
        folder = paths.data_path(paths.SCENES, level.get("scene_folder", ""))
        scene_path = paths.data_path(folder, level.get("scene_file", ""))
        if not tree.exists(scene_path):
            continue
        text = "".join(script for _, script in scene_scripts(tree, scene_path))
        table = NEXT_STEPS_TABLE.search(text)
        if not table:
            problems.append(Problem("finale-steps", "%s: the finale of chapter %s (%s) says no next steps: its "
                                                    "script has no NEXT_STEPS" % (scene_path, chapter, final)))
            continue
        steps = {}
        for variable, comment, _ in NEXT_STEP_ROW.findall(table.group(1)):
            steps[lua_text(variable)] = lua_text(comment)
        for variable, comment in sorted(steps.items()):
            if not has_text("gameplay/comments/scenes/" + comment):
                problems.append(Problem("finale-steps", "%s: the next step after %s says %r, which has no text"
                                                        % (scene_path, variable, comment)))
        waited = {lua_text(v) for names in WAITS_FOR_ALL.findall(text) for v in re.findall(LUA_TEXT, names)}
        for variable in sorted(waited - set(steps)):
            problems.append(Problem("finale-steps", "%s: the finale waits for %s, and no next step says it"
                                                    % (scene_path, variable)))
        if texts:
            subscreens = level.find("subscreens")
            titles = [texts.get("gameplay/close_ups/" + c.tag, "") for c in
                      (subscreens.iter() if subscreens is not None else []) if c is not subscreens]
            said = {v: texts.get("gameplay/comments/scenes/" + c, "") for v, c in steps.items()}
            problems.extend(step_where_problems(scene_path, said, [t for t in titles if t]))


# The diary's page of each entry, by the variable its event sets; the
# scripts' lines that write a page (the diary holds the pages up to the
# highest written) and that note an entry's event.
DIARY_EVENT_PAGES = {event: n for n, (_, entries) in enumerate(diary_map.DIARY_ENTRIES, 1)
                     for _, event in entries if isinstance(event, str)}
DIARY_PAGE_WRITTEN = re.compile(r"^( *)note_diary_page\(scene,\s*(\d+)\)")
DIARY_EVENT_NOTED = re.compile(r"^( *)note_diary_event\(scene,\s*%s\)" % LUA_TEXT)


def pages_written_in_block(lines, at):
    """The highest diary page written by the statements of the Lua block
    that holds line `at`, at its depth (0 when none)."""
    def depth(line):
        return len(line) - len(line.lstrip(" "))
    own = depth(lines[at])
    first, last = at, at
    while first > 0 and (not lines[first - 1].strip() or depth(lines[first - 1]) >= own):
        first -= 1
    while last + 1 < len(lines) and (not lines[last + 1].strip() or depth(lines[last + 1]) >= own):
        last += 1
    written = [DIARY_PAGE_WRITTEN.match(line) for line in lines[first:last + 1]]
    return max([int(m.group(2)) for m in written if m and len(m.group(1)) == own], default=0)


def check_diary_pages(tree, levels):
    """A diary entry shows only on a page the diary holds: each event a
    place's scripts note for the diary finds its page written by then,
    written on every frame of the place's update or beside the note; a
    close-up, opened from the place, may count on a page the place's
    update writes as it goes."""
    problems = tree.problems
    for level in levels:
        place = level.get("place")
        subscreens = level.find("subscreens")
        elements = [level] + [c for c in (subscreens.iter() if subscreens is not None else []) if c is not subscreens]
        every_frame, in_update, texts = 0, 0, []
        for element in elements:
            folder = paths.data_path(paths.SCENES, element.get("scene_folder", ""))
            scene_path = paths.data_path(folder, element.get("scene_file", ""))
            if not tree.exists(scene_path):
                continue
            for script, text in scene_scripts(tree, scene_path):
                texts.append((script, text, element is level))
                for function, body in FUNCTION_BODY.findall(text) if element is level else ():
                    if function == "update":
                        written = [m for m in map(DIARY_PAGE_WRITTEN.match, body.split("\n")) if m]
                        every_frame = max([every_frame] + [int(m.group(2)) for m in written if len(m.group(1)) == 4])
                        in_update = max([in_update] + [int(m.group(2)) for m in written])
        for script, text, own in texts:
            lines = text.split("\n")
            for at, line in enumerate(lines):
                noted = DIARY_EVENT_NOTED.match(line)
                page = DIARY_EVENT_PAGES.get(lua_text(noted.group(2))) if noted else None
                if page and page > (every_frame if own else in_update) and pages_written_in_block(lines, at) < page:
                    problems.append(Problem("diary-page", "%s: notes %s for the diary's page %d, which neither the "
                                                          "note's own lines nor %s's update (up to page %d) write: "
                                                          "the entry would stand on a page the diary does not show"
                                    % (script, lua_text(noted.group(2)), page, place, every_frame)))


# The plate a puzzle's finish pays when the game says it was skipped.
SKIP_PLATE = "puzzle_skipped"
SKIPPED = re.compile(r'get_var\("_mini_game_skipped"\)\s*==\s*"1"')
PLATE_CALL = re.compile(r"\baward_plate\(scene,\s*%s" % LUA_TEXT)


def finish_plate_problems(script, text, points):
    """A puzzle's finish that pays a plate tells a skip from a solve: on a
    skip it pays the skip's plate, worth less than the plates it pays
    otherwise. `points` is plate -> points."""
    problems = []
    for function, body in FUNCTION_BODY.findall(text):
        if not function.startswith("ON_MINI_GAME_COMPLETE_"):
            continue
        paid = [lua_text(p) for p in PLATE_CALL.findall(body)]
        if not paid:
            continue
        if SKIP_PLATE not in paid or not SKIPPED.search(body):
            problems.append(Problem("finish-plate", "%s: %s pays %s on a skip as on a solve"
                                                    % (script, function, paid[0])))
            continue
        for plate in paid:
            if plate != SKIP_PLATE and points.get(SKIP_PLATE, 0) >= points.get(plate, 0):
                problems.append(Problem("finish-plate", "%s: %s pays as much for a skip as for %s"
                                                        % (script, function, plate)))
    return problems


# A place hands its reward cards out, which stand in the middle of the
# screen, with pass_on_gifts(scene, place): only while the place itself is
# the scene on top, so that no card comes over a close-up's board.
PASS_ON_GIFTS = re.compile(r"(?<!function )\bpass_on_gifts\(scene((?:,\s*%s)?)\)" % LUA_TEXT)


def gift_card_problems(script, text, place):
    """A place's script that hands out reward cards waits for its own place
    to be on top."""
    problems = []
    for given, name in PASS_ON_GIFTS.findall(text):
        if not given or lua_text(name) != place:
            problems.append(Problem("gift-card", "%s: hands out reward cards while %s is on top, not only %s itself: "
                                                 "a card comes over an open close-up's board"
                                    % (script, lua_text(name) if given else "anything", place)))
    return problems


def changes_look(animation, layer):
    """Whether an animation played on a layer changes what it shows: another
    picture, a fade between two alphas, or a way to move along."""
    for kind in animation:
        if kind.tag == "shader" and kind.get("shader") and kind.get("shader") != layer.get("shader"):
            return True
        if kind.tag == "fade":
            alpha = (kind.get("alpha") or "").split()
            if len(alpha) == 2 and abs(float(alpha[0]) - float(alpha[1])) > 0.5:
                return True
        if kind.tag == "movement" and len(kind.findall("points/*")) >= 2:
            return True
    return False


def waited_variables(tree):
    """The variables the quests and the drop zones wait for."""
    waited = set()
    for data_path in [paths.quest_file(c) for c in CHAPTER_FOLDERS] + [paths.INVENTORY_FILE]:
        if tree.exists(data_path):
            waited.update(WAITED_FOR.findall(tree.read(data_path).decode("utf-8-sig")))
    return waited


def script_actions(script, text, layers, finished, waited, actions):
    """Notes in actions, against where it is set, each variable the script's
    actions set: an item used on a layer, a puzzle finished that changes its
    place, a thing handed over by a click, a state something waits for."""
    for function, body in FUNCTION_BODY.findall(text):
        sets = [lua_text(v) for v, value in SET_VAR.findall(body) if lua_text(value) == "1"]
        zone = function.rpartition("_ON_")[2]
        if function.startswith("ON_USE_") and zone in layers:
            named = sets
        elif function.startswith("ON_MINI_GAME_COMPLETE_"):
            named = [v for v in sets if v not in finished]
        elif function.startswith("ON_CLICK_"):
            named = ["given_" + lua_text(item) for item in GIFT.findall(body)]
        else:
            named = []
        for variable in named:
            if not variable.startswith("_"):
                actions.setdefault(variable, "%s: %s" % (script, function))
    for variable, value in SET_VAR.findall(text):
        variable = lua_text(variable)
        if lua_text(value) == "1" and variable in waited:
            actions.setdefault(variable, "%s: the script" % script)


def place_actions_and_looks(tree, level, layers, waited):
    """The variables the place's scripts set by an action, each with where,
    and the looks its own script gives them: variable to (layer, animation)."""
    games = level.find("mini_games")
    finished = set()
    for game in games if games is not None else []:
        finished.update({game.tag + "_done", game.get("complete_mini_game_variable")})
    subscreens = level.find("subscreens")
    scenes = [level] + [c for c in (subscreens.iter() if subscreens is not None else []) if c is not subscreens]
    actions = {}
    looks = {}
    for element in scenes:
        scene_path = paths.data_path(paths.data_path(paths.SCENES, element.get("scene_folder", "")),
                                     element.get("scene_file", ""))
        if not tree.exists(scene_path):
            continue
        for script, text in scene_scripts(tree, scene_path):
            script_actions(script, text, layers, finished, waited, actions)
            if element is level and "show_looks(" in text:
                for variables, layer, animation in LOOK_ROW.findall(text):
                    for variable in lua_text(variables).split("|"):
                        looks.setdefault(variable, []).append((lua_text(layer), lua_text(animation)))
    return actions, looks


def check_action_looks(tree, levels):
    """What the walk-through's actions do shows on screen: each variable an
    action sets (an item used on a layer of the place, a puzzle finished
    that changes its place, a thing handed over by a click on it, a state
    the quests or the drop zones wait for) has a look in its place's script,
    played on a layer of the place by an animation that changes it."""
    problems = tree.problems
    waited = waited_variables(tree)
    for level in levels:
        place = level.get("place")
        folder = paths.data_path(paths.SCENES, level.get("scene_folder", ""))
        place_path = paths.data_path(folder, level.get("scene_file", ""))
        if not tree.exists(place_path):
            continue
        layers = scene_layers(tree, place_path)
        section = tree.xml(place_path).find("animations")
        animations = {a.tag: a for a in (section if section is not None else [])}
        actions, looks = place_actions_and_looks(tree, level, layers, waited)
        for variable, where in sorted(actions.items()):
            shown = [(layer, animation) for layer, animation in looks.get(variable, [])
                     if layer in layers and animation in animations
                     and changes_look(animations[animation], layers[layer])]
            if not shown:
                problems.append(Problem("action-look", "%s sets %s, which gives no layer of %s a second look"
                                                       % (where, variable, place)))
