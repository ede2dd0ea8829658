"""How the places' scripts carry the story on: the finale's next steps,
the diary's pages, the plates a finished puzzle pays, the reward cards,
and the second look each action gives its place."""

import re

import diary_map
import paths
from validation.base import Problem
from validation.placefiles import (
    CHAPTER_FOLDERS, FUNCTION_BODY, LOOK_ROW, LUA_TEXT, SET_VAR, lua_text, scene_layers, scene_scripts)
from validation.steps import step_where_problems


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
