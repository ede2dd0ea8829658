"""The places' scripts along the walk-through: what the generator writes
passes the validator's script checks and each kind of broken reference is
reported; and the scripts, run in Lua against a scene that only keeps
variables, make the requests the walk-through needs in the order the game
serves them."""

import os
import re
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import books  # noqa: E402
import diary_map  # noqa: E402
import game  # noqa: E402
import game_items  # noqa: E402
import hud  # noqa: E402
import level_helpers  # noqa: E402
import looks  # noqa: E402
import models  # noqa: E402
import paths  # noqa: E402
import places.frames  # noqa: E402
import places.lua_scripts  # noqa: E402
import places.mini_games  # noqa: E402
import places.names  # noqa: E402
import places.prop_pictures  # noqa: E402
import rules  # noqa: E402
import score_system  # noqa: E402
from puzzles import refuellerpumplid  # noqa: E402
import shell  # noqa: E402
import story  # noqa: E402
from scenes import scripts  # noqa: E402
import texts  # noqa: E402
import validate  # noqa: E402
import walkthrough  # noqa: E402
import walkthrough_texts  # noqa: E402
import written  # noqa: E402
from xml.etree import ElementTree as ET  # noqa: E402


def generated():
    files, table = written.game_files()
    files.update(score_system.score_files())
    # The videos are encoded elsewhere; the checks only look for the files.
    files[walkthrough.INTRO_VIDEO] = files[walkthrough.COMET_VIDEO] = b"OggS"
    return files, table


FILES, TABLE = generated()


def script(place, scene):
    return paths.data_path(paths.place_folder(place), scene + ".lua")


def scene_file(place, scene):
    return paths.data_path(paths.place_folder(place), scene + ".xml")


# The layer that shows each chapter's end.
ENDING_LAYERS = {"comet_seen": "comet", "bloom": "night_flower"}
PORCH, LOFT, DOME = script("jx_porch", "jx_porch"), script("jx_loft", "jx_loft"), script("jx_dome", "jx_dome")


# Changes to the generated files, each with the files it removes and what
# the check of the places' scripts says of it.
DOOR = script("jx_porch", "jx_porch_sub_door")
BROKEN_REFERENCES = {
    # An item a zone takes only later must be told what is missing
    # when it is offered before.
    "a waiting drop zone without its word": (
        [(paths.INVENTORY_FILE, "<sluice_axle />", "<sluice_axle condition=\"gate_ready='1'\" />")], [],
        "sluice_axle waits on gate_ready='1' for sluice_wheel, and an earlier offer is not told what is "
        "missing"),
    "use on no drop zone": ([(PORCH, "ON_USE_oil_can_ON_hinge", "ON_USE_oil_can_ON_hing")], [],
                            "ON_USE_oil_can_ON_hing uses an item on no drop zone of jx_porch"),
    "use only in the close-up's script": (
        [(PORCH, "function ON_USE_oil_can_ON_hinge(", "function hinge_oiled("),
         (DOOR, "function ON_MINI_GAME_COMPLETE_moon_dial(",
          "function ON_USE_oil_can_ON_hinge(scene)\nend\n\nfunction ON_MINI_GAME_COMPLETE_moon_dial(")], [],
        "ON_USE_oil_can_ON_hinge is not in the scripts of jx_porch"),
    "click on no layer": ([(PORCH, "ON_CLICK_bell", "ON_CLICK_bells")], [], "ON_CLICK_bells clicks no layer"),
    "gift not in the inventory": ([(script("jx_porch", "jx_porch_sub_mailbox"), 'give_item(scene, "letter")',
                                    'give_item(scene, "lettre")')], [], "gives 'lettre'"),
    "item taken that is no item": ([(script("qk_pond", "qk_pond"), '"_remove_item", "watering_can"',
                                     '"_remove_item", "watering_jug"')], [], "an item inventory.xml lacks"),
    "dialog without phrases": ([(PORCH, '"orrin_letter"', '"orrin_farewell"')], [],
                               "a dialog without phrases"),
    "comment without text": ([(DOME, '"jx_dome/telescope"', '"jx_dome/mirror"')], [],
                             "a comment without text"),
    "finale part no next step says": ([(DOME, '{"lens_path_done", "jx_dome/next_lens_path", '
                                              '{"lens_mounted", "eyepiece_mounted"}},\n', '')], [],
                                      "the finale waits for lens_path_done, and no next step says it"),
    "next step without text": ([(DOME, '"jx_dome/next_chart"', '"jx_dome/next_table"')], [],
                               "says 'jx_dome/next_table', which has no text"),
    "finale without next steps": ([(script("qk_pond", "qk_pond"), "\nNEXT_STEPS = {", "\nLATER_STEPS = {")],
                                  [], "the finale of chapter qk (see_the_bloom) says no next steps"),
    "dialog quest without phrases": ([(paths.quest_file("jx"), 'dialog="orrin_greeting"',
                                       'dialog="orrin_welcome"')], [], "quest talk_orrin waits for the dialog"),
    "click quest on no layer": ([(paths.quest_file("jx"), "<give_letter ",
                                  '<ring_bell type="click" click_layer="gong" />\n<give_letter ')], [],
                                "quest ring_bell waits for a click on 'gong'"),
    # Something done for its own sake, as a quest: the porch would
    # stay marked on the map after the story's work there.
    "optional quest": ([(paths.quest_file("jx"), "<give_letter ",
                         '<ring_bell type="click" click_layer="bell" ignore_for_game_progress="1" />\n'
                         '<give_letter ')], [],
                       "quest ring_bell counts for no progress, yet the map marks jx_porch"),
    "random comment without texts": ([(PORCH, '"jx_porch/bell"', '"jx_porch/gong"')], [],
                                     "a comment list without texts"),
    "comment layer without text": ([(scene_file("jx_porch", "jx_porch"), 'comment="porch_window"',
                                     'comment="porch_door"')], [], "comments with 'porch_door'"),
    "go to no place": ([(scene_file("jx_porch", "jx_porch"), 'go_to="jx_parlour"', 'go_to="jx_kitchen"')],
                       [], "goes to 'jx_kitchen'"),
    "pick-up of no item": ([(scene_file("jx_porch", "jx_porch"), 'inventory_item="oil_can"',
                             'inventory_item="oil_jar"')], [], "picks up 'oil_jar'"),
    "zone the item does not list": ([(scene_file("jx_porch", "jx_porch"), 'accepts_items="letter"',
                                      'accepts_items="lens"')], [], "drop zone orrin takes 'lens'"),
    "plate not in the score file": ([(script("jx_porch", "jx_porch_sub_door"), '"puzzle_solved"',
                                      '"puzzle_done"')], [], "awards 'puzzle_done'"),
    "achievement no request serves": ([(script("jx_porch", "jx_porch_sub_door"),
                                        'request_achievement(scene, "01"', 'request_achievement(scene, "04"')],
                                      [], "asks for achievement '04'"),
    "missing video": ((), [walkthrough.INTRO_VIDEO], "names a missing video"),
    "action with no second look": ([(PORCH, '{"door_open", "door_to_parlour"',
                                     '{"door_shut", "door_to_parlour"'),
                                    (PORCH, '{"door_open", "open_door"', '{"door_shut", "open_door"')],
                                   [], "sets door_open, which gives no layer of jx_porch a second look"),
    "second look the layer already has": (
        [(scene_file("jx_dome", "jx_dome"), 'shader="jx_dome/chart_table_chart"',
          'shader="jx_dome/chart_table"')], [], "sets chart_placed, which gives no layer of jx_dome"),
    "seeds sown and the bed left bare": ([(script("qk_pond", "qk_pond"), '{"seeds_planted"', '{"seeds_sown"')],
                                         [], "sets seeds_planted, which gives no"),
    "star without its layer": ([(LOFT, "collect_star(scene, 3)", "collect_star(scene, 7)")], [],
                               "collects the star star_7"),
    "finished puzzle of another place": ([(script("jx_porch", "jx_porch_sub_lamp"),
                                           "ON_MINI_GAME_COMPLETE_lamp_case", "ON_MINI_GAME_COMPLETE_lens_path")],
                                         [], "ON_MINI_GAME_COMPLETE_lens_path names no puzzle of jx_porch"),
    "diary event not noted": ([(script("jx_porch", "jx_porch_sub_door"),
                                'note_diary_event(scene, "moon_dial_done")', 'note_diary_event(scene, "moon")')],
                              [], "sets moon_dial_done, the event of a diary entry, without noting it"),
    # The porch's page written only with the letter, after its
    # first entries, or the dome's under the comet's branch.
    "diary page written after its entry": (
        [(PORCH, "        note_diary_page(scene, 1)\n", ""),
         (PORCH, '"orrin_letter", "read")\n', '"orrin_letter", "read")\n    note_diary_page(scene, 1)\n')],
        [], "notes orrin_greeting_started for the diary's page 1, which neither"),
    "diary page written in another branch": (
        [(DOME, "    note_diary_page(scene, 4)\n    count_unskipped", "    count_unskipped"),
         (DOME, '            award_plate(scene, "telescope_fixed", "telescope_fixed")\n',
          '            award_plate(scene, "telescope_fixed", "telescope_fixed")\n        else\n'
          '            note_diary_page(scene, 4)\n')],
        [], "notes comet_seen for the diary's page 4"),
    "diary notes not run": ([(scene_file("jx_porch", "jx_porch_sub_door"), 'diary_notes.lua', 'notes.lua')],
                            [], "does not run data\\diary\\diary_notes.lua"),
    "close-up of another place": ([(script("jx_porch", "jx_porch_sub_lamp"), '"jx_porch_sub_lamp")',
                                    '"jx_loft_sub_desk")')], [], "names no close-up of jx_porch"),
}


class ScriptReferencesTest(unittest.TestCase):
    def problems(self, changes=(), removed=()):
        with tempfile.TemporaryDirectory() as root:
            written.write_tree(root, FILES, changes, removed)
            tree = validate.Tree(root)
            items = validate.check_inventory(tree, TABLE)
            validate.check_place_scripts(tree, items, texts.all_texts())
            return tree.problems

    def test_generated_files_pass(self):
        self.assertEqual(self.problems(), [])

    def test_broken_references_are_reported(self):
        for name, (changes, removed, expected) in BROKEN_REFERENCES.items():
            with self.subTest(name):
                found = self.problems(changes, removed)
                self.assertTrue(any(expected in p for p in found), found)


# A scene that keeps variables and nothing else; each step is Lua run after
# the scripts are loaded, and the variables are printed at the end.
FAKE_SCENE = """
local vars = {}
scene = {}
function scene:get_var(name) return vars[name] or "" end
function scene:set_var(name, value) vars[name] = value end
function scene:play_sound_in_group(name, group) vars["played"] = name .. " " .. group end
function scene:fire_event(name) vars["fired"] = (vars["fired"] or "") .. name .. ";" end
-- The animations played on each layer, in order; the scene's clock.
function scene:play_animation_on_layer(animation, layer)
    vars["played_on_" .. layer] = (vars["played_on_" .. layer] or "") .. animation .. ";"
end
now = 0
function scene:get_scene_time() return now end
-- Timers by name: the time each elapses at.
timers = {}
function scene:create_timer(name, seconds) timers[name] = now + seconds end
function scene:is_timer(name) return timers[name] ~= nil and now >= timers[name] end
-- The buttons a step pushes, for that step's frame.
pushed = {}
function scene:is_button_pushed(name) return pushed[name] == true end
-- The keys a step presses, for that step's frame.
pressed = {}
function scene:is_key_pressed_once(name) return pressed[name] == true end
-- The keys and buttons held in a step's frame.
held = {}
function scene:is_key_pressed(name) return held[name] == true end
function dump()
    local names = {}
    for name in pairs(vars) do names[#names + 1] = name end
    table.sort(names)
    for _, name in ipairs(names) do io.write(name, "=", vars[name], "\\n") end
    io.write("--\\n")
end
"""


def run_lua(sources, steps):
    """The variables after each step, as dictionaries; a source is a data
    path the generators wrote, or bytes."""
    # A place's or close-up's scene runs the diary's notes beside the level's helpers.
    if places.names.LEVEL_SCRIPT in sources:
        sources = list(sources) + [paths.DIARY_NOTES_SCRIPT]
    program = FAKE_SCENE + "".join((FILES.get(s, s) if isinstance(s, str) else s).decode() + "\n"
                                   for s in sources)
    program += "".join(step + "\ndump()\npushed = {} pressed = {} held = {}\n" for step in steps)
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "play.lua")
        with open(path, "w") as f:
            f.write(program)
        out = subprocess.run(["lua5.1", path], capture_output=True, text=True, check=True).stdout
    states = []
    for block in out.split("--\n")[:-1]:
        states.append(dict(line.split("=", 1) for line in block.splitlines()))
    return states


class LoadingScriptsTest(unittest.TestCase):
    """From a game asked for until its level runs, the menu stays up behind
    the loading screen and takes no click; nor does it while the start-up
    logos cover it."""
    MENU = [scripts.source(name) for name in ("windows.lua", "options.lua", "profiles.lua", "extras.lua",
                                              "main_menu.lua")]
    # The logos handed over to the menu, as they have by the menu's first
    # click but in the case that undoes it.
    SHOWN = "scene:set_var('_activate_main_menu', '1') "
    GUIDE = "pushed['window_main_menu/controls/button_guide'] = true update(scene)"

    def test_the_menu_takes_no_click_while_a_game_starts(self):
        cases = {"nothing asked": ("_activate_main_menu", "1", "1"), "a new game asked": ("_start_new_game", "1", ""),
                 "continue asked": ("_continue_game", "1", ""), "the bonus asked": ("_continue_bonus_game", "1", ""),
                 "the level loading": ("_game_starting", "1", ""), "the logos running": ("_activate_main_menu", "", "")}
        for name, (asked, value, opened) in cases.items():
            with self.subTest(name):
                ask = self.SHOWN + "scene:set_var('%s', '%s') " % (asked, value)
                states = run_lua(self.MENU, ["init(scene) update(scene)", ask + self.GUIDE])
                self.assertEqual(states[1].get("_is_in_strategy_window", ""), opened)

    def test_no_click_reaches_the_menu_through_the_logos(self):
        # Every button of the menu and of the first start's name window
        # pushed, and ESCAPE, in each frame while the logos run: nothing is
        # asked and no window opens; the name window a first start needs
        # opens once the logos hand over, and only then does QUIT end a
        # later start.
        buttons = ["window_main_menu/controls/" + b[0] for b in shell.MENU_BUTTONS]
        buttons += ["window_main_menu/controls/button_profile", "window_welcome/controls/button_0"]
        push = "".join("pushed['%s'] = true " % b for b in buttons) + "pressed['ESCAPE'] = true update(scene)"
        quiet = {"_activate_main_menu", "_engine_is_any_profile", "_menu_builds", "_open_game_site_failed", "fired"}
        for start, profiles, opened in (("a first start", "0", "1"), ("a later start", "1", "")):
            with self.subTest(start):
                setup = "scene:set_var('_engine_is_any_profile', '%s') init(scene) update(scene)" % profiles
                states = run_lua(self.MENU, [setup, push, push, self.SHOWN + "update(scene)", push])
                for state in states[:3]:
                    self.assertEqual({k: v for k, v in state.items() if v and k not in quiet}, {})
                self.assertEqual(states[3].get("_engine_track_welcome", ""), opened)
                self.assertEqual(states[4].get("_engine_game_exit", ""), "" if opened else "1")

    def test_the_gui_says_a_game_starts_from_its_request_until_the_level_runs(self):
        gui = [scripts.source(name) for name in ("windows.lua", "options.lua", "extras.lua", "gui.lua")]
        steps = ["init(scene) scene:set_var('_start_new_game', '1') update(scene)",
                 "scene:set_var('_engine_set_start_location_jx', '') update(scene)",
                 "scene:set_var('_engine_loading_game_logic_data_state', 'loaded') update(scene)",
                 "scene:set_var('_engine_game_logic_state', 'game') update(scene)"]
        states = run_lua(gui, steps)
        self.assertEqual([state.get("_game_starting", "") for state in states], ["1", "1", "1", ""])
        self.assertIn("loading_hide", states[3].get("fired", ""))


class MenuContinueTest(unittest.TestCase):
    """CONTINUE leads to a chapter still under way, and to the one the
    player can go on with: a bonus chapter played to its end while a new
    main game was under way leaves CONTINUE to the main game."""
    MENU = LoadingScriptsTest.MENU
    GUI = [scripts.source(name) for name in ("windows.lua", "options.lua", "extras.lua", "gui.lua")]
    PUSH = ("scene:set_var('_activate_main_menu', '1') "
            "pushed['window_main_menu/controls/button_continue'] = true update(scene)")

    def test_continue_goes_to_the_chapter_under_way(self):
        # (chapter played last, main chapter completed, bonus completed):
        # the chapter CONTINUE starts, or "" when it is greyed.
        cases = {"a new profile": ("", "", "", ""), "the main game under way": ("jx", "", "", "jx"),
                 "the main game won": ("jx", "1", "", ""), "the bonus under way": ("qk", "1", "", "qk"),
                 "both won": ("qk", "1", "1", ""),
                 "the bonus won during a new main game": ("qk", "", "1", "jx"),
                 "the bonus under way during a new main game": ("qk", "", "", "qk")}
        for name, (played, main, bonus, chapter) in cases.items():
            with self.subTest(name):
                setup = ("scene:set_var('chapter_played', '%s') scene:set_var('_is_game_completed_jx', '%s') "
                         "scene:set_var('_is_game_completed_qk', '%s') init(scene) update(scene)"
                         % (played, main, bonus))
                menu = run_lua(self.MENU, [setup, self.PUSH])
                self.assertIn("menu_continue_" + ("on" if chapter else "off"), menu[0].get("fired", ""))
                self.assertEqual(menu[1].get("_continue_game", ""), "1" if chapter else "")
                if not chapter:
                    continue
                kept = "".join("scene:set_var(%s, %s) " % (walkthrough.lua_string(k), walkthrough.lua_string(v))
                               for k, v in menu[1].items() if k != "fired")
                gui = run_lua(self.GUI, ["init(scene) " + kept + "update(scene)"])[0]
                self.assertEqual(gui.get("_gameplay_type"), chapter)
                self.assertEqual(gui.get("_engine_set_start_location_jx", ""), "")


class WalkThroughScriptsTest(unittest.TestCase):
    def test_every_scene_part_lands_where_it_is_run(self):
        # A misspelt scene would silently lose its part of the walk-through.
        places_by_name = {p.name: p for p in game.PLACES}
        close_ups = {c.name: c for p in game.PLACES for c, _ in game.close_ups(p)}
        for name, part in walkthrough.SCENES.items():
            with self.subTest(name):
                if name in places_by_name:
                    self.assertEqual(part.solved, "")
                else:
                    self.assertIn(name, close_ups)
                    # Only a puzzle is solved.
                    if not close_ups[name].mini_game:
                        self.assertEqual(part.solved, "")
                    # A close-up's script runs only its puzzle's end and
                    # clicks on its own layers.
                    self.assertEqual(part.update, "")
                    self.assertEqual(re.findall(r"^function (\w+)", part.functions, re.M),
                                     re.findall(r"^function (ON_CLICK_\w+)", part.functions, re.M))

    def test_what_the_chapters_end_waits_for_is_set_by_some_script(self):
        # A name set nowhere would keep the final video or the bloom away.
        set_somewhere = set()
        for data_path, content in FILES.items():
            if data_path.endswith(".lua"):
                set_somewhere.update(re.findall(r'set_var\("([^"]+)", "1"\)', content.decode()))
        waited = set(walkthrough.TELESCOPE_PARTS) | {n + "_done" for n in walkthrough.POND_PUZZLES}
        self.assertEqual(waited - set_somewhere, set())

    def test_the_porch_plays_the_intro_once_then_starts_the_greeting(self):
        states = run_lua([places.names.LEVEL_SCRIPT, PORCH], [
            "update(scene)",
            "scene:set_var('_fullscreen_video_state', 'playing') update(scene)",
            "scene:set_var('_fullscreen_video_state', 'stopped') update(scene)",
            "scene:set_var('_start_dialog_modal', '') update(scene)"])
        self.assertEqual(states[0]["_full_screen_video_file_name"], walkthrough.INTRO_VIDEO)
        self.assertEqual(states[0]["_fullscreen_video_state"], "start fade")
        self.assertNotIn("_start_dialog_modal", states[1])
        self.assertEqual(states[2]["_start_dialog_modal"], "orrin_greeting")
        # Served and over: neither the video nor the greeting comes again.
        self.assertEqual(states[3]["_start_dialog_modal"], "")
        self.assertEqual(states[3]["_fullscreen_video_state"], "stopped")

    def test_orrin_reads_the_letter_as_far_as_the_lens_has_come(self):
        """A letter kept until the lens is found, or fitted, is not read as
        if the lens still lay in the parlour: Orrin's lines follow what the
        player has done with it."""
        for done, dialog, told in (("", "orrin_letter", "lies in the parlour"),
                                   ("_hidden_completed-jx_parlour", "orrin_letter_lens_found", "you have it already"),
                                   ("_all_items_collected_on-jx_parlour", "orrin_letter_lens_found", "you have it"),
                                   ("lens_mounted", "orrin_letter_lens_fitted", "fitted it to the telescope")):
            with self.subTest(done or "nothing"):
                given, = run_lua([places.names.LEVEL_SCRIPT, PORCH], [
                    ("scene:set_var('%s', '1') " % done if done else "") + "ON_USE_letter_ON_orrin(scene)"])
                self.assertEqual((given["_start_dialog"], given["orrin_letter"]), (dialog, "read"))
                self.assertIn(told, hud.TEXTS["gameplay/dialogs/%s/p2" % dialog])

    def test_a_hud_button_released_after_a_pause_is_still_pushed(self):
        # The press is held in a frame of the script; the release reaches the
        # button in the next frame, or, when the level paused meanwhile, in
        # the second frame after the pause, whose first frame's input came
        # while the HUD took none.
        hud_script = scripts.source("ui.lua")
        press = "held['MOUSE1'] = true update(scene)"
        push = "pushed['left_part_parent/map_button'] = true update(scene)"
        for frames_between in (0, 1):
            with self.subTest(frames_between=frames_between):
                steps = ["update(scene)"] * 4 + [press] + ["update(scene)"] * frames_between + [push]
                states = run_lua([hud_script], steps)
                self.assertEqual(states[-1].get("_click_on_map", ""), "1")

    def test_the_note_button_says_where_its_note_went_and_what_it_says(self):
        """The note goes to the desktop, out of the player's sight: the
        comment strip says so, with the note's words."""
        push = "held['MOUSE1'] = true update(scene) pushed['right_part_parent/note_button'] = true update(scene)"
        pushed = run_lua([scripts.source("ui.lua")], ["update(scene)", push])[-1]
        self.assertEqual((pushed["_save_borsh_on_desktop"], pushed["_show_comment"]), ("1", "hud/note_saved"))
        said = hud.TEXTS["gameplay/comments/scenes/hud/note_saved"]
        for shown in (hud.TEXTS["solyanka/filename"], hud.TEXTS["solyanka/data"]):
            self.assertIn(shown, said)

    def test_the_star_book_opens_on_its_page_with_the_stars_found_lit(self):
        """Each slot's star shows once it is found; in the bonus chapter the
        main chapter's stars, known only by their count, light that many of
        its slots; the close button asks the level to close the book."""
        def opened(variables):
            return run_lua([books.ARTEFACT_SCRIPT_TEXT.encode()], [
                " ".join("scene:set_var('%s', '%s')" % kv for kv in variables) + " ON_OPEN(scene)"])[0]
        main, bonus = ("chapter_played", game.CHAPTERS[0]), ("chapter_played", game.CHAPTERS[1])
        for variables, lit in (([main], []),
                               ([main, ("star_2_found", "1"), ("star_4_found", "1"), ("stars_found", "2")], [2, 4]),
                               # A second main game: the count still holds the first game's stars.
                               ([main, ("star_1_found", "1"), ("stars_found", "6")], [1]),
                               # The bonus chapter: four carried over, the fifth its own.
                               ([bonus, ("stars_found", "5"), ("star_5_found", "1")], [1, 2, 3, 4, 5]),
                               ([bonus, ("stars_found", "2")], [1, 2])):
            with self.subTest(variables):
                state = opened(variables)
                self.assertEqual(state["played_on_page"], "book_appear;")
                self.assertEqual([n for n in range(1, 6) if state["played_on_page/slot_%d/star" % n] == "mark_show;"],
                                 lit)
        closing = run_lua([books.ARTEFACT_SCRIPT_TEXT.encode()], ["ON_CLOSE(scene) ON_CLICK_page___close(scene)"])[0]
        self.assertEqual((closing["played_on_page"], closing["_diary_close-artefact"]), ("book_disappear;", "1"))

    def test_gifts_are_handed_one_card_at_a_time_and_only_once(self):
        cabinet = script("jx_loft", "jx_loft_sub_cabinet")
        states = run_lua([places.names.LEVEL_SCRIPT, cabinet, LOFT], [
            # The first card waits for the solved board's close-up to shut,
            # so that it does not stand over the board.
            "scene:set_var('_current_scene', 'jx_loft_sub_cabinet') ON_MINI_GAME_COMPLETE_tool_cabinet(scene) "
            "update(scene)",
            "scene:set_var('_current_scene', 'jx_loft') update(scene)",
            "update(scene)",
            # The game serves the request at once, over any card still up:
            # the next gift waits while the last card fades.
            "scene:set_var('_collect_item', '') scene:set_var('gift_card_fading', '1') update(scene)",
            "scene:set_var('gift_card_fading', '') update(scene)",
            "scene:set_var('_collect_item', '') ON_MINI_GAME_COMPLETE_tool_cabinet(scene) update(scene)"])
        self.assertEqual(states[0].get("_collect_item", ""), "")
        self.assertEqual(states[0]["gifts_waiting"], "eyepiece|token_earth")
        self.assertEqual(states[0]["tool_cabinet_done"], "1")
        self.assertEqual(states[1]["_collect_item"], "eyepiece")
        self.assertEqual(states[2]["_collect_item"], "eyepiece")
        self.assertEqual(states[3]["_collect_item"], "")
        self.assertEqual(states[4]["_collect_item"], "token_earth")
        self.assertEqual(states[5]["_collect_item"], "")
        self.assertEqual(states[5]["gifts_waiting"], "")
        # From the first card to the last one's end the loft takes no click:
        # the ladder the same solve opened cannot lead away between them.
        self.assertEqual([state.get("_lock_scene", "") for state in states], ["", "1", "1", "1", "1", ""])

    def test_a_closed_card_is_marked_fading_until_its_fade_ends(self):
        bar = scripts.source("inventory.lua")
        states = run_lua([bar], [
            "ON_OPEN_GIVE_ITEM_POPUP(scene) update(scene)",
            "ON_CLOSE_GIVE_ITEM_POPUP(scene) update(scene)",
            "now = 0.29 update(scene)",
            "now = 0.31 update(scene)"])
        self.assertEqual([state.get("gift_card_fading", "") for state in states], ["", "1", "1", ""])
        self.assertEqual(states[1]["played_on_give_item_pop_up"], "pop_up_show;pop_up_hide;")
        # A mark saved while a card faded, read back with no card behind it.
        states = run_lua([bar], ["scene:set_var('gift_card_fading', '1') update(scene)", "update(scene)"])
        self.assertEqual([state.get("gift_card_fading", "") for state in states], ["", ""])

    def test_the_card_asks_to_close_only_while_it_is_shown(self):
        bar = scripts.source("inventory.lua")
        close = "pushed['give_item_pop_up/window/background/close_button'] = true update(scene)"
        states = run_lua([bar], [
            close,
            "ON_OPEN_GIVE_ITEM_POPUP(scene) scene:set_var('_is_give_item_popup_window_show', '1') " + close,
            "scene:set_var('_is_give_item_popup_window_close', '') ON_CLOSE_GIVE_ITEM_POPUP(scene) "
            "scene:set_var('_is_give_item_popup_window_show', '') " + close])
        self.assertEqual([state.get("_is_give_item_popup_window_close", "") for state in states], ["", "1", ""])
        # A card shown in a saved game is taken as shown from the first frame.
        states = run_lua([bar], ["scene:set_var('_is_give_item_popup_window_show', '1') " + close])
        self.assertEqual(states[0].get("_is_give_item_popup_window_close", ""), "1")

    def test_a_solved_board_stays_until_its_plate_has_shown_unless_the_player_shuts_it(self):
        cabinet = script("jx_loft", "jx_loft_sub_cabinet")
        hold = places.lua_scripts.SOLVED_HOLD
        for shut_first in (False, True):
            with self.subTest(shut_first=shut_first):
                states = run_lua([places.names.LEVEL_SCRIPT, cabinet], [
                    "ON_MINI_GAME_COMPLETE_tool_cabinet(scene) update(scene)",
                    # A plate before the puzzle's own is up as the hold ends.
                    "scene:set_var('_bonus_plate_name', 'star_found') now = %g update(scene)" % (hold - 0.5),
                    "now = %g update(scene) update(scene)" % (hold + 0.1),
                    # Gone; the level hands the puzzle's own over a frame later.
                    "scene:set_var('_bonus_plate_name', '') update(scene)",
                    "scene:set_var('_bonus_plate_name', 'puzzle_solved') update(scene)",
                    ("ON_CLOSE(scene) " if shut_first else "")
                    + "scene:set_var('_bonus_plate_name', '') update(scene) update(scene)"])
                for state in states[:5]:
                    self.assertNotIn("_close_subscreen", state)
                self.assertEqual(states[5].get("_close_subscreen"), None if shut_first else "jx_loft_sub_cabinet")
                self.assertEqual(states[5]["jx_loft_sub_cabinet_held"], "")
                # The first puzzle solved earns its achievement.
                self.assertEqual((states[0]["_achievment_01"], states[0]["_achievment_01_id"]), ("1", "first"))

    def test_the_desk_shuts_after_its_chart_so_the_chart_comes_at_once(self):
        """The mended chart's board shuts after its hold, and the desk it
        was opened from shuts behind it, so that the chart's card, which
        waits for the place, follows at once; the desk opened again later
        stays open."""
        # Each scene's update under a name of its own, all run every frame
        # as the level runs its scenes.
        scenes = [(FILES[script("jx_loft", name)].replace(b"function update(", b"function update_%d(" % n))
                  for n, name in enumerate(("jx_loft_sub_desk_chart", "jx_loft_sub_desk", "jx_loft"))]
        frame = "update_0(scene) update_1(scene) update_2(scene) "
        hold = places.lua_scripts.SOLVED_HOLD

        def at(scene):
            return "scene:set_var('_current_scene', '%s') scene:set_var('_close_subscreen', '') " % scene
        states = run_lua([places.names.LEVEL_SCRIPT] + scenes, [
            at("jx_loft_sub_desk") + frame,
            at("jx_loft_sub_desk_chart") + "ON_MINI_GAME_COMPLETE_torn_chart(scene) "
            "scene:set_var('_bonus_plate_name', '') " + frame,
            at("jx_loft_sub_desk_chart") + "now = %g " % (hold + 0.1) + frame + frame,
            at("jx_loft_sub_desk") + frame,
            at("jx_loft") + frame,
            at("jx_loft_sub_desk") + "scene:set_var('_collect_item', '') " + frame])
        self.assertEqual([state.get("_close_subscreen", "") for state in states],
                         ["", "", "jx_loft_sub_desk_chart", "jx_loft_sub_desk", "", ""])
        self.assertEqual([state.get("_collect_item", "") for state in states], ["", "", "", "", "star_chart", ""])

    def test_a_skipped_lamp_case_stays_open_while_its_replay_brings_the_chips_home(self):
        lamp = script("jx_porch", "jx_porch_sub_lamp")
        hold, replay = places.lua_scripts.SOLVED_HOLD, refuellerpumplid.SKIP_REPLAY_SECONDS
        # Closed after the hold, or after the hold and the replay.
        for skipped, closes_at in ((False, hold), (True, hold + replay)):
            with self.subTest(skipped=skipped):
                states = run_lua([places.names.LEVEL_SCRIPT, lamp], [
                    "scene:set_var('_mini_game_skipped', '%s') ON_MINI_GAME_COMPLETE_lamp_case(scene)"
                    " scene:set_var('_bonus_plate_name', '') update(scene)" % ("1" if skipped else ""),
                    "now = %g update(scene) update(scene)" % (closes_at - 0.1),
                    "now = %g update(scene) update(scene)" % (closes_at + 0.1)])
                self.assertEqual([state.get("_close_subscreen") for state in states],
                                 [None, None, "jx_porch_sub_lamp"])

    def test_puzzles_finished_without_a_skip_count_once_each(self):
        states = run_lua([places.names.LEVEL_SCRIPT, PORCH], [
            "scene:set_var('_complete_mini_game-lamp_case', '1') scene:set_var('_complete_mini_game-moon_dial', '1')"
            " update(scene)",
            "update(scene)",
            "scene:set_var('_achievment_05', '') update(scene)",
            "scene:set_var('_achievment_05', '') update(scene)"])
        self.assertEqual((states[0]["_achievment_05"], states[0]["_achievment_05_id"]), ("1", "moon_dial"))
        # One request a frame: the second waits until the first is served.
        self.assertEqual(states[1]["_achievment_05_id"], "moon_dial")
        self.assertEqual((states[2]["_achievment_05"], states[2]["_achievment_05_id"]), ("1", "lamp_case"))
        self.assertEqual(states[3]["_achievment_05"], "")

    def test_every_puzzle_pays_its_plate_once(self):
        # Each close-up's finish raises the puzzle's plate with an id of its
        # own, so that the level pays it once however often it is finished;
        # a skipped finish raises the skip's plate under the same id.
        ids = []
        for place in game.PLACES:
            for close_up, _ in game.close_ups(place):
                if not close_up.mini_game:
                    continue
                name = close_up.mini_game.name
                with self.subTest(close_up.name):
                    finish = "ON_MINI_GAME_COMPLETE_%s(scene)" % name
                    skipped = "scene:set_var('_add_plate_bonus_0', '') scene:set_var('_mini_game_skipped', '1') "
                    states = run_lua([places.names.LEVEL_SCRIPT, script(place.name, close_up.name)],
                                     [finish, skipped + finish])
                    for state, plate in zip(states, (walkthrough.puzzle_plate(name), walkthrough.SKIP_PLATE)):
                        plates = [(state.get("_add_plate_bonus_%d" % n), state.get("_add_plate_bonus_%d_id" % n))
                                  for n in range(5) if state.get("_add_plate_bonus_%d" % n)]
                        self.assertEqual(plates, [(plate, name)])
                    ids.append(name)
        self.assertEqual(len(ids), len(set(ids)))
        # Each plate a puzzle pays is in the score file, and pays what the
        # plain one does; the skip's pays less.
        points = {n: p for n, p, _ in score_system.PLATES}
        for plate in {walkthrough.puzzle_plate(name) for name in ids}:
            self.assertEqual(points.get(plate), points[walkthrough.PUZZLE_PLATE], plate)
        self.assertLess(points[walkthrough.SKIP_PLATE], points[walkthrough.PUZZLE_PLATE])

    def test_every_searched_place_pays_its_plate_once(self):
        searched = [p.name for p in game.PLACES if p.hidden_objects]
        self.assertEqual(len(searched), 2)
        points = {name: value for name, value, _ in score_system.PLATES}
        for place in searched:
            with self.subTest(place):
                done = "scene:set_var('_hidden_completed-%s', '1') " % place
                states = run_lua([places.names.LEVEL_SCRIPT, script(place, place)],
                                 ["update(scene)", done + "update(scene)",
                                  "scene:set_var('_add_plate_bonus_0', '') update(scene)"])
                self.assertEqual(states[0].get("_add_plate_bonus_0", ""), "")
                name = states[1].get("_add_plate_bonus_0")
                self.assertGreater(points.get(name, 0), 0, name)
                self.assertEqual(score_system.PLATE_TITLES.get(name), "Room searched")
                self.assertEqual(states[1].get("_add_plate_bonus_0_id"), name)
                # Later frames ask for it no more.
                self.assertEqual(states[2].get("_add_plate_bonus_0", ""), "")

    def test_a_searched_place_sends_the_player_on_once_its_star_is_taken(self):
        """The search done and its reward named, the place waits for the
        last object to land; then it sends the player on when its star was
        taken, and otherwise says where the star lies, once, and sends the
        player on only as long after the star is taken."""
        wait = walkthrough.LEAVE_AFTER_SEARCH_SECONDS
        for place, (star, comment) in walkthrough.STAR_OF_SEARCH.items():
            for taken in (False, True):
                with self.subTest(place=place, star_taken=taken):
                    done = ("scene:set_var('_hidden_completed-%s', '1') "
                            "scene:set_var('_item_name_after_hidden_completed', 'reward') " % place)
                    if taken:
                        done += "scene:set_var('star_%d_found', '1') " % star
                    states = run_lua([places.names.LEVEL_SCRIPT, script(place, place)], [
                        done + "update(scene)",
                        "now = %g update(scene)" % (wait - 0.1),
                        "now = %g update(scene)" % (wait + 0.1),
                        "scene:set_var('_show_comment', '') now = %g update(scene)" % (2 * wait + 1),
                        "scene:set_var('star_%d_found', '1') now = %g update(scene)" % (star, 2 * wait + 2),
                        "now = %g update(scene)" % (3 * wait + 2.1)])
                    for state in states[:2]:
                        self.assertNotIn("_go_to_place", state)
                        self.assertNotIn("_show_comment", state)
                    sent = states[2].get("_go_to_place", "")
                    self.assertEqual(sent, walkthrough.AFTER_SEARCH[place] if taken else "")
                    self.assertEqual(states[2].get("_show_comment", ""), "" if taken else comment)
                    self.assertIn("gameplay/comments/scenes/" + comment, walkthrough_texts.TEXTS)
                    if not taken:
                        # Said once; the star taken, its flight and plate
                        # have their time before the player goes.
                        self.assertEqual([s.get("_show_comment", "") for s in states[3:]], ["", "", ""])
                        self.assertEqual([s.get("_go_to_place", "") for s in states[3:]],
                                         ["", "", walkthrough.AFTER_SEARCH[place]])

    def test_the_fifth_star_earns_the_collection_and_a_star_counts_once(self):
        steps = ["collect_star(scene, 1)", "collect_star(scene, 1)"]
        steps += ["scene:set_var('_add_plate_bonus_0', '') collect_star(scene, %d)" % n for n in (2, 3, 4, 5)]
        states = run_lua([places.names.LEVEL_SCRIPT], steps)
        self.assertEqual(states[0]["_collect_collection_piece_layer_name"], "star_1")
        self.assertEqual(states[0]["_add_plate_bonus_0"], "star_found")
        # A second click on the same star while its plate still waits: no
        # second count, no second plate.
        self.assertEqual(states[1]["stars_found"], "1")
        self.assertNotIn("_add_plate_bonus_1", states[1])
        self.assertNotIn("_achievment_03", states[4])
        self.assertEqual(states[5]["stars_found"], "5")
        self.assertEqual(states[5]["_collect_collection_piece_index"], "5")
        self.assertEqual((states[5]["_achievment_03"], states[5]["_achievment_03_id"]), ("1", "stars"))

    def test_a_click_anywhere_on_the_telescope_starts_the_comet_once_it_is_ready(self):
        """Only the tube took the look; its eyepiece end, lying over the
        tube, swallowed the click."""
        dome_ready = " ".join("scene:set_var('%s', '1')" % v for v in walkthrough.TELESCOPE_PARTS)
        for layer in ("telescope", "telescope_mount", "eyepiece_slot"):
            with self.subTest(layer):
                early, ready = run_lua([places.names.LEVEL_SCRIPT, DOME], [
                    "ON_CLICK_%s(scene)" % layer, dome_ready + " ON_CLICK_%s(scene)" % layer])
                self.assertNotIn("_full_screen_video_file_name", early)
                # Not ready, it says the first thing it wants.
                self.assertEqual(early["_show_comment"], "jx_dome/next_tokens")
                self.assertEqual(ready["_full_screen_video_file_name"], walkthrough.COMET_VIDEO)

    def test_the_oiled_winch_says_what_comes_next_or_that_it_is_done(self):
        """Oiled before its cables are untangled, the dome tells of the
        cables; after, the winch says it turns freely, and the dome says
        no more of it."""
        arrived = ("scene:set_var('_current_scene', 'jx_dome') scene:set_var('tokens_inserted', '1') "
                   "scene:set_var('seal_open', '1') %s update(scene)")
        oiled = "scene:set_var('_show_comment', '') ON_USE_oil_can_ON_winch(scene)"
        then = "scene:set_var('_show_comment', '') update(scene)"
        for cables, said, told in (("", "", "jx_dome/next_cables"),
                                   ("scene:set_var('cable_knots_done', '1')", "jx_dome/winch_free", "")):
            with self.subTest(cables=bool(cables)):
                states = run_lua([places.names.LEVEL_SCRIPT, DOME], [arrived % cables, oiled, then])
                self.assertEqual([s.get("_show_comment", "") for s in states[1:]], [said, told])
        self.assertEqual(walkthrough_texts.TEXTS["gameplay/comments/scenes/jx_dome/winch_free"],
                         "The winch turns freely now, its cable wound tight.")

    def test_each_step_of_the_finale_is_followed_by_the_step_it_leads_to(self):
        """Nobody waits in the dome for the sky: a step done says the next
        one it leads to, once its other waits are over, and a step that
        leads to nothing says no unrelated step (the seal's words after the
        chart is laid); a look through the unready telescope says the first
        step open; the last says the telescope is ready; arriving, or coming
        back, says nothing. Round the pond each station done says the next
        one open."""
        def step(variables, where=None):
            return "scene:set_var('_show_comment', '') scene:set_var('_current_scene', '%s') %s update(scene)" % (
                where or place, " ".join("scene:set_var('%s', '1')" % v for v in variables))
        dome = [("", []), ("", ["chart_placed"]), ("", ["counterweights_done"]),
                ("jx_dome/next_seal", ["tokens_inserted"]), ("jx_dome/next_winch", ["seal_open"]),
                # The lens first: it leads nowhere yet.
                ("", ["lens_mounted"]),
                ("jx_dome/next_cables", ["winch_oiled"]),
                ("", ["cable_knots_done"]),
                ("jx_dome/next_lens_path", ["eyepiece_mounted"]),
                ("jx_dome/telescope_ready", ["lens_path_done"])]
        pond = [("", ["beetle_maze_done"]), ("qk_pond/next_irrigation", ["island_tokens_done"]),
                ("qk_pond/next_sluice_wheel", ["irrigation_done"]),
                ("qk_pond/next_sluice_door", ["sluice_wheel_fitted"]),
                ("qk_pond/next_pebble_baskets", ["sluice_door_done"]),
                ("qk_pond/next_seeds", ["pebble_baskets_done", "stone_totems_done", "stepping_stones_done"]),
                ("qk_pond/next_water", ["seeds_planted"])]
        for place, rows in (("jx_dome", dome), ("qk_pond", pond)):
            with self.subTest(place):
                states = run_lua([places.names.LEVEL_SCRIPT, script(place, place)], [step(v) for _, v in rows])
                self.assertEqual([state.get("_show_comment", "") for state in states], [c for c, _ in rows])
        # A step done in a close-up (the seal solved, its board still held
        # open) is told once the player is back in the dome and the
        # close-up has shut, not over the board nor while it fades; so is
        # the telescope made whole by the lens path, and the pond's next
        # station.
        wait = level_helpers.NEXT_STEP_AFTER_CLOSE_UP_SECONDS
        for place, done, where, line in (
                ("jx_dome", ["tokens_inserted", "seal_open"], "jx_dome_sub_seal", "jx_dome/next_winch"),
                ("jx_dome", ["lens_path_done"], "jx_dome_sub_lenses", "jx_dome/telescope_ready"),
                ("qk_pond", ["island_tokens_done"], "qk_pond_sub_map", "qk_pond/next_irrigation")):
            with self.subTest(where):
                ready = [v for v in walkthrough.TELESCOPE_PARTS if v != "lens_path_done"] if "lens_path_done" in done \
                    else []
                states = run_lua([places.names.LEVEL_SCRIPT, script(place, place)], [
                    step(ready), step(done, where), "now = 5 " + step([], where), "now = 6 " + step([]),
                    "now = %g " % (6 + wait * 0.9) + step([]), "now = %g " % (6 + wait) + step([]),
                    "now = %g " % (7 + wait) + step([])])
                self.assertEqual([state.get("_show_comment", "") for state in states[1:]], ["", "", "", "", line, ""])
        place = "jx_dome"
        # Halfway, a look through the telescope says the next step; back in
        # the dome in a later visit, nothing is said until a step is done.
        halfway = step(["tokens_inserted", "seal_open"])
        states = run_lua([places.names.LEVEL_SCRIPT, DOME], [halfway, "scene:set_var('_show_comment', '') "
                                                      "ON_CLICK_telescope(scene)"])
        self.assertEqual(states[1]["_show_comment"], "jx_dome/next_winch")
        saved = " ".join("scene:set_var('%s', '%s')" % kv for kv in states[0].items() if kv[0] != "_show_comment")
        again = run_lua([places.names.LEVEL_SCRIPT, DOME], [saved + " update(scene)", step(["winch_oiled"])])
        self.assertEqual([state.get("_show_comment", "") for state in again], ["", "jx_dome/next_cables"])
        # A save that kept the count of the steps done, as earlier ones did:
        # its first frame says nothing, the next step done says its line.
        counted = ("scene:set_var('_current_scene', 'jx_dome') scene:set_var('tokens_inserted', '1') "
                   "scene:set_var('steps_told_dome', '1') update(scene)")
        states = run_lua([places.names.LEVEL_SCRIPT, DOME], [counted, step(["seal_open"])])
        self.assertEqual([state.get("_show_comment", "") for state in states], ["", "jx_dome/next_winch"])

    def test_the_dome_takes_no_click_while_its_camera_pans(self):
        """Locked from the frame that asks for the pan, while the game has
        still to serve the request and while the pan plays; unlocked once it
        no longer plays, in this visit or (the pan resumed) a later one. The
        pan is asked to play in three seconds, not the level camera's six."""
        playing = "scene:set_var('_scene_animation_playing', '%s') "
        served = "scene:set_var('_scene_animation', '') scene:set_var('_scene_animation_state', '') "
        states = run_lua([places.names.LEVEL_SCRIPT, DOME], [
            "update(scene)",
            served + playing % "playing" + "update(scene)",
            playing % "" + "update(scene)",
            "update(scene)",
            # A later visit: the pan goes on from where it was left.
            playing % "playing" + "update(scene)",
            playing % "" + "update(scene)"])
        self.assertEqual(states[0]["_scene_animation_state"], "start")
        self.assertEqual(models.CAMERA_PAN_FRAMES / float(states[0]["_scene_animation_speed"]), 3.0)
        self.assertEqual([state.get("_lock_scene", "") for state in states], ["1", "1", "", "", "1", ""])

    def test_each_chapter_ends_once_after_its_final_quest(self):
        dome_ready = " ".join("scene:set_var('%s', '1')" % v for v in walkthrough.TELESCOPE_PARTS)
        pond_ready = " ".join("scene:set_var('%s_done', '1')" % v for v in walkthrough.POND_PUZZLES)
        # The telescope whole does not yet end the chapter: the dome's star
        # can still be taken; the look through it starts the comet.
        cases = {
            "jx": (DOME, [dome_ready + " update(scene) ON_CLICK_star_4(scene) update(scene)",
                          "ON_CLICK_telescope(scene) update(scene)",
                          "scene:set_var('_fullscreen_video_state', 'stopped') update(scene)"],
                   "comet_seen", "06"),
            "qk": (script("qk_pond", "qk_pond"),
                   [pond_ready + " update(scene)", "ON_USE_watering_can_ON_flower_bed(scene) update(scene)"],
                   "bloom", "08"),
        }
        for chapter, (source, steps, final, number) in cases.items():
            with self.subTest(chapter):
                # The chapter's last look plays for its while before the end.
                states = run_lua([places.names.LEVEL_SCRIPT, source], steps + [
                    "now = 1 update(scene)", "now = 1 + %g update(scene)" % looks.ENDING_SECONDS,
                    "scene:set_var('_game_is_over', 'check') update(scene)"])
                if chapter == "jx":
                    self.assertNotIn("_full_screen_video_file_name", states[0])
                    self.assertEqual(states[0]["star_4_found"], "1")
                    states = states[1:]
                    self.assertEqual(states[0]["_full_screen_video_file_name"], walkthrough.COMET_VIDEO)
                    self.assertNotIn(final, states[0])
                else:
                    self.assertEqual(states[0]["pond_ready"], "1")
                    self.assertEqual(states[1]["_drop_item_after_use"], "1")
                    self.assertEqual(states[1]["_remove_item"], "watering_can")
                self.assertEqual(states[1][final], "1")
                self.assertEqual(states[1]["_achievment_" + number], "1")
                # The final quest is seen done, and its look shown, before the
                # level ends.
                self.assertIn("look_", states[2]["played_on_" + ENDING_LAYERS[final]])
                self.assertNotIn("_game_is_over", states[2])
                self.assertEqual(states[3]["_game_is_over"], "1")
                self.assertEqual(states[4]["_game_is_over"], "check")

    def test_a_look_plays_once_its_variables_are_set_and_again_in_a_scene_loaded_anew(self):
        # The telescope: the lens into its holder, then the eyepiece into
        # its socket.
        steps = ["update(scene)", "ON_USE_lens_ON_telescope_mount(scene) update(scene)", "update(scene)",
                 "ON_USE_eyepiece_ON_eyepiece_slot(scene) update(scene)"]
        states = run_lua([places.names.LEVEL_SCRIPT, DOME], steps)
        mount = [s.get("played_on_telescope_mount", "") for s in states]
        slot = [s.get("played_on_eyepiece_slot", "") for s in states]
        self.assertEqual(mount[0], "")
        self.assertEqual(mount[1], "look_telescope_mount_lens_mounted;")
        self.assertEqual(mount[2:], [mount[1]] * 2)
        self.assertEqual(slot[:3], [""] * 3)
        self.assertEqual(slot[3], "look_eyepiece_slot_eyepiece_mounted;")
        # The scene's script loaded again with both in: each look plays
        # again in its first frame.
        again = run_lua([places.names.LEVEL_SCRIPT, DOME], ["scene:set_var('lens_mounted', '1') "
                                                      "scene:set_var('eyepiece_mounted', '1') update(scene)"])
        self.assertEqual(again[0]["played_on_telescope_mount"], mount[1])
        self.assertEqual(again[0]["played_on_eyepiece_slot"], slot[3])

    def test_a_puzzle_skipped_changes_its_room_as_one_solved_does(self):
        # Every look a puzzle's own end plays in its room: the close-up's
        # end, skipped or not, sets what the look waits for, and the place
        # then plays the look on its layer.
        for place in game.PLACES:
            for close_up, _ in game.close_ups(place):
                if not close_up.mini_game:
                    continue
                name = close_up.mini_game.name
                shown = [look for look in looks.of(place.name).looks if look.variables == (name + "_done",)]
                for skipped in ("", "1"):
                    with self.subTest(close_up.name, skipped=skipped):
                        ended = run_lua([places.names.LEVEL_SCRIPT, script(place.name, close_up.name)],
                                        ["scene:set_var('_mini_game_skipped', '%s') ON_MINI_GAME_COMPLETE_%s(scene)"
                                         % (skipped, name)])[0]
                        self.assertEqual(ended.get(name + "_done"), "1")
                        room = run_lua([places.names.LEVEL_SCRIPT, script(place.name, place.name)],
                                       ["scene:set_var('%s_done', '1') update(scene)" % name])[0]
                        for look in shown:
                            self.assertIn(look.animation + ";", room.get("played_on_" + look.layer, ""))

    def test_a_finished_chapter_is_congratulated_then_rolls_the_final_credits_back_to_the_menu(self):
        # The GUI scene's includes first, as the scene loads them.
        gui = [scripts.source(name) for name in shell.GUI_WINDOW_SCRIPTS + ("gui.lua",)]
        # The close button or ESCAPE ends the final credits.
        closings = {"button": "pushed['window_credits_close/button_close'] = true",
                    "escape": "pressed['ESCAPE'] = true"}
        for chapter, closing in (("jx", "button"), ("qk", "button"), ("jx", "escape")):
            with self.subTest(chapter=chapter, closing=closing):
                states = run_lua(gui, [
                    "scene:set_var('main_menu_credits_window_state', 'show')"
                    " scene:set_var('_show_congrats_window', '%s') update(scene)" % chapter,
                    "update(scene)",
                    "pushed['window_congrats/button_%s'] = true update(scene)" % chapter,
                    closings[closing] + " update(scene)"])
                self.assertEqual(states[0]["fired"], "congrats_%s_show;" % chapter)
                self.assertNotIn("_is_in_credits_wnd", states[1])
                self.assertEqual(states[2]["_is_in_credits_wnd"], "final")
                self.assertTrue(states[2]["fired"].endswith(
                    "congrats_%s_hide;credits_close_show;" % chapter))
                self.assertNotIn("_engine_destroy_game_logic", states[2])
                self.assertEqual(states[3]["_is_in_credits_wnd"], "")
                self.assertTrue(states[3]["fired"].endswith("credits_close_hide;"))
                self.assertEqual((states[3]["_engine_is_main_menu"], states[3]["_engine_destroy_game_logic"]),
                                 ("1", "1"))

    def test_a_click_anywhere_on_the_congratulation_goes_on_to_the_credits(self):
        gui = [scripts.source(name) for name in shell.GUI_WINDOW_SCRIPTS + ("gui.lua",)]
        states = run_lua(gui, [
            "scene:set_var('main_menu_credits_window_state', 'show') scene:set_var('_show_congrats_window', 'jx')"
            " update(scene)",
            "pressed['MOUSE1'] = true update(scene)",
            "pressed['MOUSE1'] = true update(scene)"])
        self.assertEqual(states[1]["_is_in_credits_wnd"], "final")
        self.assertTrue(states[1]["fired"].endswith("congrats_jx_hide;credits_close_show;"))
        # A click does not end the credits themselves: their button does.
        self.assertEqual(states[2]["_is_in_credits_wnd"], "final")
        self.assertNotIn("_engine_destroy_game_logic", states[2])


class WaitingCloseUpsTest(unittest.TestCase):
    """A close-up whose puzzle waits for an item says so before the item is
    used: a clue on it (or on the close-up it opens from), and a comment on
    its drop place clicked with nothing in hand; once the item is used the
    clue makes way and the drop place says no more."""

    def test_a_close_up_that_waits_for_an_item_says_what_it_waits_for(self):
        comments = texts.all_texts()
        waiting = 0
        for place in game.PLACES:
            for close_up, parent in game.close_ups(place):
                uses = [q for q in game.QUESTS[place.chapter].get(close_up.name, ()) if q.type == "apply_item"]
                if not uses:
                    continue
                waiting += 1
                with self.subTest(close_up.name):
                    self.assertTrue(close_up.name in rules.CLUES or parent.name in rules.CLUES)
                    layers = walkthrough.of(close_up.name).layers
                    own = script(place.name, close_up.name)
                    clicks = ["scene:set_var('_show_comment', '') ON_CLICK_%s(scene)" % q.drop_zone for q in uses
                              if "comment" not in layers.get(q.drop_zone, {})]
                    for q in uses:
                        if "comment" in layers.get(q.drop_zone, {}):
                            key = "gameplay/comments/scenes/%s/%s" % (place.name, layers[q.drop_zone]["comment"])
                            self.assertIn(key, comments)
                    used = " ".join("ON_USE_%s_ON_%s(scene)" % (q.key, q.drop_zone) for q in uses)
                    states = run_lua([places.names.LEVEL_SCRIPT, script(place.name, place.name), own],
                                     clicks + ["update(scene) " + used + " update(scene)"] + clicks)
                    before, after = states[:len(clicks)], states[len(clicks) + 1:]
                    for state in before:
                        self.assertIn("gameplay/comments/scenes/" + state.get("_show_comment", "?"), comments)
                    for state in after:
                        self.assertEqual(state.get("_show_comment", ""), "")
                    # A clue that changes once its puzzle is done stays
                    # until then.
                    if close_up.name in rules.CLUES and close_up.name not in rules.CLUES_DONE:
                        self.assertNotIn(places.mini_games.VANISH_ANIMATION, states[len(clicks) - 1].get("played_on_clue", "")
                                         if clicks else "")
                        self.assertIn(places.mini_games.VANISH_ANIMATION, states[len(clicks)].get("played_on_clue", ""))
                    if places.frames.clue_on_plate(close_up):
                        # Read across the waiting board, and gone with the clue.
                        self.assertIn(places.mini_games.VANISH_ANIMATION, states[len(clicks)].get("played_on_clue_plate", ""))
                        tags = [e.tag for e in ET.fromstring(FILES[scene_file(place.name, close_up.name)]).find(
                            "layers")]
                        self.assertLess(tags.index(close_up.mini_game.name), tags.index(places.frames.CLUE_PLATE))
                        self.assertEqual(tags.index(places.frames.CLUE_PLATE) + 1, tags.index("clue"))
        self.assertGreaterEqual(waiting, 4)


class ItemOffersTest(unittest.TestCase):
    """Every item of a chapter offered to every thing of the chapter's
    scenes where the bar is, before its time (no variable of the walk-through
    set yet), as the game answers it from the written files: a zone that
    takes the item now is its use; every other thing answers with a word and
    the item stays with the player. A place's things are all it draws, its
    floor too; a close-up's are all it draws but its close button and its
    puzzle, whose pieces take the puzzle's own clicks: the dimmed room, the
    frame, the board."""

    TEXTS = texts.all_texts()

    def misuse_words(self, item, zone):
        """The words the game picks from: the item's own for the zone, else
        the default ones."""
        for base in ("gameplay/comments/item_misuse/%s/%s/" % (item, zone), "gameplay/comments/item_misuse/default/"):
            words = [text for text_id, text in self.TEXTS.items() if text_id.startswith(base)]
            if words:
                return words
        return []

    def offers(self):
        """(chapter, scene, item, thing) -> the words said, or None when
        the thing takes the item."""
        inventory = ET.fromstring(FILES[paths.INVENTORY_FILE])
        conditions = {(item.tag, zone.tag): zone.get("condition", "")
                      for item in inventory for zone in item.iterfind("drop_zones/*")}
        out = {}
        for chapter in game.CHAPTERS:
            held = {q.key for quests in game.QUESTS[chapter].values() for q in quests
                    if q.type == "inventory_item" and q.key in {i.name for i in game_items.ITEMS}}
            for place in game.places(chapter):
                if place.hidden_objects:
                    continue
                waiting = {c.name for c, _ in game.close_ups(place) if c.mini_game and c.mini_game.can_start_variable}
                for scene in [place.name] + [c.name for c, _ in game.close_ups(place)]:
                    layers = ET.fromstring(FILES[places.names.scene_path(place, scene)]).find("layers")
                    # A close-up whose puzzle shows from the start slides the
                    # bar away while it is open, unless the puzzle waits for
                    # the scene to let it start (and allows no skip until
                    # then).
                    if scene not in waiting and any(e.get("mini_game_name") and e.get("alpha") != "0" for e in layers):
                        continue
                    host = next((n for n, e in enumerate(layers) if e.get("mini_game_name")), len(layers))
                    for n, layer in enumerate(layers):
                        if layer.get("alpha") == "0" or layer.get("enabled") == "0":
                            continue
                        if scene == place.name:
                            thing = layer.get("shader")
                        else:
                            # What lies under the puzzle, the dimmed room and
                            # frame and board, and what comments or takes
                            # items above it.
                            thing = (layer.get("shader") and n < host and layer.tag != "close_button") or \
                                layer.get("comment") or layer.get("accepts_items") is not None
                        if not thing:
                            continue
                        zone = layer.get("accepts_items")
                        taken = (zone or "").split("|")
                        for item in sorted(held):
                            now = item in taken and not conditions.get((item, layer.tag))
                            # A thing that is no drop zone hands the item back
                            # in silence.
                            words = [] if zone is None else self.misuse_words(item, layer.tag)
                            out[chapter, scene, item, layer.tag] = None if now else words
        return out

    def test_every_item_offered_before_its_time_is_answered_with_a_word_and_kept(self):
        offers = self.offers()
        self.assertGreater(len(offers), 200)
        for (chapter, scene, item, thing), words in sorted(offers.items()):
            if words is None:
                continue
            with self.subTest(chapter=chapter, scene=scene, item=item, thing=thing):
                self.assertTrue(words and all(w.strip() for w in words), words)

    def test_an_item_next_to_its_place_or_early_is_told_where_or_what_is_missing(self):
        cases = [
            ("qk", "qk_pond", "moon_seeds", "flower_bed", "until the pond is full"),
            ("qk", "qk_pond", "watering_can", "flower_bed", "Seeds first"),
            ("qk", "qk_pond", "sluice_wheel", "open_sluice", "axle"),
            ("qk", "qk_pond", "watering_can", "open_pipes", "flower bed"),
            ("jx", "jx_dome", "lens", "telescope", "wide brass ring at the telescope's raised end"),
            ("jx", "jx_dome", "eyepiece", "telescope", "small ring at the telescope's low end"),
            ("jx", "jx_dome", "oil_can", "winch", "open the seal first"),
            ("jx", "jx_loft", "chart_pieces", "open_chart", "writing desk"),
            ("jx", "jx_porch", "oil_can", "door_shut", "click the door"),
            ("jx", "jx_loft", "chart_pieces", "open_desk", "click the desk"),
            # A place's floor and a waiting puzzle's board say where the
            # item goes.
            ("jx", "jx_dome", "star_chart", "background", "chart table"),
            ("jx", "jx_dome_sub_lenses", "lens", "lens_path_board", "wide brass ring"),
            ("jx", "jx_dome_sub_lenses", "eyepiece", "lens_path_board", "small ring"),
            ("qk", "qk_pond", "sluice_wheel", "background", "axle behind the sluice gate"),
        ]
        offers = self.offers()
        for chapter, scene, item, thing, words in cases:
            with self.subTest(item=item, thing=thing):
                said = offers[chapter, scene, item, thing]
                self.assertTrue(said and all(words in w for w in said), said)
        # The uses themselves are no answer: the seeds' bed takes them once
        # the pond runs, the lens's ring at once.
        self.assertIsNone(offers["jx", "jx_dome", "lens", "telescope_mount"])


class LatchTest(unittest.TestCase):
    MAILBOX = script("jx_porch", "jx_porch_sub_mailbox")

    def test_each_click_on_the_mailbox_latch_shows_and_the_last_opens_it(self):
        mailbox = next(c for p in game.PLACES for c, _ in game.close_ups(p) if c.name == "jx_porch_sub_mailbox")
        clicks = mailbox.mini_game.latch_clicks
        self.assertGreater(clicks, 1)
        # One click more than opens it, on the board held solved.
        steps = ["pushed['latch'] = true update(scene)", "update(scene)"] * (clicks + 1)
        states = run_lua([places.names.LEVEL_SCRIPT, self.MAILBOX], steps)
        for k in range(1, clicks + 2):
            with self.subTest(click=k):
                pushed, after = states[2 * k - 2], states[2 * k - 1]
                shown = "".join("%s%d;" % (places.prop_pictures.LATCH_STEP, n) for n in range(1, min(k, clicks) + 1))
                # The look of this click, played once: the last lights every
                # notch and the latch springs, and none comes past it.
                shown += "latch_sprung;" if k >= clicks else ""
                self.assertEqual(pushed.get("played_on_latch", ""), shown)
                self.assertEqual(after.get("played_on_latch", ""), shown)
                self.assertEqual(pushed.get("mailbox_open", ""), "1" if k >= clicks else "")
        # Every look the script plays is one the close-up's scene has.
        scene = FILES[scene_file("jx_porch", "jx_porch_sub_mailbox")].decode()
        for n in range(1, clicks + 1):
            self.assertIn("<%s%d>" % (places.prop_pictures.LATCH_STEP, n), scene)

    def test_the_mailbox_stands_open_with_its_letter_once_solved_or_skipped_and_empty_once_taken(self):
        scene = FILES[scene_file("jx_porch", "jx_porch_sub_mailbox")].decode()
        for skipped in ("", "1"):
            with self.subTest(skipped=skipped):
                states = run_lua([places.names.LEVEL_SCRIPT, self.MAILBOX], [
                    "update(scene)",
                    "scene:set_var('_mini_game_skipped', '%s') ON_MINI_GAME_COMPLETE_mailbox_latch(scene) "
                    "update(scene)" % skipped,
                    "scene:set_var('%s', '1') update(scene)" % looks.LETTER_TAKEN])
                self.assertEqual(states[0].get("played_on_mailbox_latch", ""), "")
                self.assertEqual(states[1]["played_on_mailbox_latch"], "mailbox_latch_open;")
                self.assertTrue(states[1]["played_on_latch"].endswith("latch_sprung;"))
                self.assertEqual(states[2]["played_on_mailbox_latch"], "mailbox_latch_open;mailbox_latch_empty;")
        for picture in ("latch_sprung", "mailbox_latch_open", "mailbox_latch_empty"):
            self.assertIn('<%s>\n      <shader shader="jx_porch/%s" />' % (picture, picture), scene)


class GuideOrderTest(unittest.TestCase):
    """The guide tells a finale's steps in the order the place's own lines
    ask for them once each is done (its NEXT_STEPS table), so a player who
    reads both is not sent two ways."""

    @staticmethod
    def sets_one(text, function_name):
        body = re.search(r"\nfunction %s\(scene\)\n(.*?)\nend\n" % re.escape(function_name), text, re.S)
        return set(re.findall(r'set_var\("(\w+)", "1"\)', body.group(1))) if body else set()

    def step_of(self, chapter, quest_name, steps):
        """The finale's step the quest does, or None."""
        scene, quest = story.scene_of(chapter, quest_name)
        place = game.place_of(scene).name
        done = set()
        if quest.type == "complete_mini_game":
            done = {quest.key + "_done"}
            part = walkthrough.SCENES.get(scene)
            done |= set(re.findall(r'set_var\("(\w+)", "1"\)', part.solved)) if part else set()
        elif quest.type == "apply_item":
            done = self.sets_one(FILES[script(place, place)].decode(),
                                 "ON_USE_%s_ON_%s" % (quest.key, quest.drop_zone))
        named = [variable for variable in done if variable in steps]
        self.assertLessEqual(len(named), 1, quest_name)
        return named[0] if named else None

    def test_the_guide_tells_each_finale_in_the_order_its_lines_ask(self):
        for place, table in walkthrough.NEXT_STEPS.items():
            with self.subTest(place):
                chapter = place.split("_")[0]
                steps = [variable for variable, _, _ in table]
                told = [self.step_of(chapter, quest.name, steps)
                        for guided, lines in story.chapter_steps(chapter) if guided == place
                        for _, quest in lines if quest is not None]
                told = [step for step in told if step]
                # Every step of the table is a step of the guide, in its order.
                self.assertEqual(told, steps)


class DiaryEntriesTest(unittest.TestCase):
    """Each entry of the diary, its page reached, is written only once its
    event has happened: the diary's own script asked before and after."""

    @staticmethod
    def before_and_after(event):
        variable, least = event if isinstance(event, tuple) else (event, None)
        return (variable, str(least - 1), str(least)) if least else (variable, "", "1")

    def test_an_entry_shows_once_its_event_has_happened_and_not_before(self):
        cases, steps = [], []
        for n, (_, entries) in enumerate(diary_map.DIARY_ENTRIES, 1):
            for i, (line, event) in enumerate(entries):
                variable, before, after = self.before_and_after(event)
                for value in (before, after):
                    # Every page reached: only the entry's own event differs.
                    values = {"_diary_record_count": str(diary_map.PAGE_COUNT), variable: value}
                    steps.append("vars = {}\n" + "".join("vars[%s] = %s\n" % (walkthrough.lua_string(k),
                                                                                walkthrough.lua_string(v))
                                                          for k, v in values.items()) + "ON_OPEN(scene)")
                cases.append((line, diary_map.entry_layer(n, i)))
        states = run_lua(self.DIARY, steps)
        self.assertEqual(len(states), 2 * len(cases))
        for k, (line, layer) in enumerate(cases):
            with self.subTest(line):
                self.assertEqual(states[2 * k].get("played_on_" + layer), "mark_hide;")
                self.assertRegex(states[2 * k + 1].get("played_on_" + layer), "^line_[0-9]+;mark_show;$")

    # The diary's notes and its own script, over a scene without pages.
    DIARY = [b"function scene:is_layer(name) return false end\n", diary_map.diary_notes_script(),
             scripts.source("diary.lua")]

    def test_a_page_tells_its_entries_in_the_order_they_happened_without_gaps(self):
        porch = {line: diary_map.entry_layer(1, i) for i, (line, _) in enumerate(diary_map.DIARY_ENTRIES[0][1])}
        orrin, mailbox, door, lamp, mosaic, parlour = porch
        # Played by the porch's own scripts: the greeting, the door before
        # the mailbox, and the mailbox only after going on to the parlour;
        # the lamp and the mosaic not yet solved.
        played = run_lua([places.names.LEVEL_SCRIPT, script("jx_porch", "jx_porch_sub_door"),
                          script("jx_porch", "jx_porch_sub_mailbox"), PORCH], [
            "update(scene)",
            "scene:set_var('_fullscreen_video_state', 'stopped') update(scene)",
            "ON_MINI_GAME_COMPLETE_moon_dial(scene)", "note_diary_page(scene, 2)",
            "ON_MINI_GAME_COMPLETE_mailbox_latch(scene)"])[-1]
        kept = "".join("scene:set_var(%s, %s) " % (walkthrough.lua_string(k), walkthrough.lua_string(v))
                       for k, v in played.items() if not k.startswith("played_on_"))
        before = run_lua(self.DIARY, [kept + "ON_OPEN(scene)"])[0]
        expected = {orrin: "line_1;mark_show;", door: "line_2;mark_show;", parlour: "line_3;mark_show;",
                    mailbox: "line_4;mark_show;", lamp: "mark_hide;", mosaic: "mark_hide;"}
        self.assertEqual({line: before.get("played_on_" + porch[line]) for line in porch}, expected)
        # The chapter's variables alone bring the order back (a save and a
        # load); two events the notes did not hear of (a chapter saved
        # before they were kept) go in the diary's own order as it opens.
        after = run_lua(self.DIARY, [kept + "scene:set_var('porch_mosaic_done', '1') "
                                     "scene:set_var('lamp_case_done', '1') ON_OPEN(scene)"])[0]
        expected.update({lamp: "line_5;mark_show;", mosaic: "line_6;mark_show;"})
        self.assertEqual({line: after.get("played_on_" + porch[line]) for line in porch}, expected)

    def test_each_place_writes_its_page_as_the_player_comes_in(self):
        for place, page in walkthrough.DIARY_PAGE_OF_PLACE.items():
            with self.subTest(place):
                first = run_lua([places.names.LEVEL_SCRIPT, script(place, place)], ["update(scene)"])[0]
                self.assertEqual(first.get("_diary_record_count"), str(page))

    def test_the_diary_opened_after_the_greeting_tells_of_it(self):
        # The intro film's frame, then the greeting as the film ends; the
        # diary opened then, over a book with its four pages.
        greeted = run_lua([places.names.LEVEL_SCRIPT, PORCH], [
            "update(scene)", "scene:set_var('_fullscreen_video_state', 'stopped') update(scene)"])[-1]
        self.assertEqual(greeted.get("_start_dialog_modal"), "orrin_greeting")
        kept = "".join("scene:set_var(%s, %s) " % (walkthrough.lua_string(k), walkthrough.lua_string(v))
                       for k, v in greeted.items() if not k.startswith("played_on_"))
        pages = b"function scene:is_layer(name) return string.match(name, 'page_[1-4]$') ~= nil end\n"
        opened = run_lua([pages] + self.DIARY[1:], [kept + "ON_OPEN(scene)"])[0]
        self.assertEqual(opened.get("played_on_book/nothing_yet"), "mark_hide;")
        self.assertEqual(opened.get("played_on_book/pages/content/page_1"), "mark_show;")
        self.assertEqual(opened.get("played_on_book/pages/content/page_2"), "mark_hide;")
        self.assertEqual(opened.get("played_on_" + diary_map.entry_layer(1, 0)), "line_1;mark_show;")

    def test_each_entry_waits_for_what_the_game_sets_as_it_happens(self):
        # A name no script sets would keep its entry blank for good.
        set_somewhere = set()
        for data_path, content in FILES.items():
            if data_path.endswith(".lua"):
                set_somewhere.update(re.findall(r'set_var\("([^"]+)", "1"\)', content.decode()))
        for _, entries in diary_map.DIARY_ENTRIES:
            for line, event in entries:
                with self.subTest(line):
                    if isinstance(event, tuple):
                        # A way on: the next place adds its page as the player comes in.
                        self.assertIn(event[1], walkthrough.DIARY_PAGE_OF_PLACE.values())
                    elif not event.startswith("_hidden_completed-"):
                        self.assertIn(event, set_somewhere)


if __name__ == "__main__":
    unittest.main()
