"""What the places' scenes and scripts name: items, texts, places,
close-ups, plates and achievements; and what the quests wait for."""

import re

import diary_map
import paths
from validation.base import Problem
from validation.placefiles import (
    CHAPTER_FOLDERS, LUA_TEXT, SCRIPT_FUNCTION, SET_VAR, lua_text, scene_layers, scene_scripts)
from validation.progress import (
    check_action_looks, check_diary_pages, check_finale_steps, finish_plate_problems, gift_card_problems)


SCORE_FILE = paths.data_path("data", "score_system", "score.xml")
# The achievements a script may ask for by "_achievment_<id>"; 04 answers
# only "_morphing_object_collected", and 10 comes by itself.
ACHIEVEMENT_REQUESTS = ("01", "02", "03", "05", "06", "07", "08", "09")
# The level script's helpers that make requests: give_item(scene, item),
# award_plate(scene, plate, id), request_achievement(scene, id, step),
# collect_star(scene, n) for the layer "star_<n>", play_film(scene, video).
HELPER_CALL = re.compile(r"\b(give_item|award_plate|request_achievement|collect_star|hold_solved_board|"
                         r"close_held_board|release_held_board|play_film)\(scene,\s*(?:%s|(\d+))"
                         % LUA_TEXT)


# The variables a script sets to "1" as a diary entry's event happens.
DIARY_EVENTS = {event for _, entries in diary_map.DIARY_ENTRIES for _, event in entries if isinstance(event, str)}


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
        self.glints = set()
        for _, element in self.scenes:
            if element.get("glints_file"):
                glints = paths.data_path(paths.SCENES, element.get("scene_folder", ""), element.get("glints_file"))
                if tree.exists(glints):
                    self.glints.update(glint.tag for glint in tree.xml(glints))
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
        if variable in ("_hide_glint", "_show_glint"):
            if value not in self.glints:
                self.problems.append(Problem("glint-switched", "%s: %s = %r names no glint of %s"
                                                               % (script, variable, value, place)))
            return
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
