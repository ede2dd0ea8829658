"""The places' scripts along the walk-through: what the generator writes
passes the validator's script checks and each kind of broken reference is
reported; and the scripts, run in Lua against a scene that only keeps
variables, make the requests the walk-through needs in the order the game
serves them: the story told, the cards handed, the plates and stars paid
once (the finales are test_finale.py's)."""

import os
import re
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import books  # noqa: E402
import game  # noqa: E402
import hud  # noqa: E402
import paths  # noqa: E402
import places.lua_scripts  # noqa: E402
import places.names  # noqa: E402
import places.room_scene  # noqa: E402
import score_system  # noqa: E402
from puzzles import refuellerpumplid  # noqa: E402
from scenes import scripts  # noqa: E402
import texts  # noqa: E402
import validate  # noqa: E402
import walkthrough  # noqa: E402
import walkthrough_texts  # noqa: E402
import written  # noqa: E402
from place_scripts import DOME, FILES, LOFT, PORCH, TABLE, run_lua, scene_file, script  # noqa: E402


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


class DoneThingsStayQuietTest(unittest.TestCase):
    """What is done no longer calls the player: a thing whose work is over
    for good says so rather than opening its board again, a glint waits
    until its step can be taken, and where the difficulty shows no
    sparkles the effects that draw the eye to work left are gone."""

    POND = script("qk_pond", "qk_pond")

    def run_pond(self, steps):
        return run_lua([places.names.LEVEL_SCRIPT, self.POND], steps)

    def test_a_thing_done_for_good_answers_with_a_word_instead_of_its_board(self):
        for opener, (variable, comment) in walkthrough.SETTLED_OPENERS["qk_pond"].items():
            with self.subTest(opener):
                click = "pushed['%s'] = true update(scene) " % opener
                states = self.run_pond([click, "scene:set_var('_open_subscreen', '') scene:set_var('%s', '1') "
                                        % variable + click])
                opens = next(c.name for c in game.place_of("qk_pond").close_ups if c.opener == opener)
                self.assertEqual(states[0]["_open_subscreen"], opens)
                self.assertNotIn("_show_comment", states[0])
                self.assertEqual(states[1]["_open_subscreen"], "")
                self.assertEqual(states[1]["_show_comment"], comment)

    def test_the_sluice_door_done_shows_its_chips_in_order_over_its_last_pick(self):
        # The game left its glow round the chip last under the pointer,
        # which read as a chip still picked.
        from puzzles import militarybasedoor
        states = run_lua([places.names.LEVEL_SCRIPT, script("qk_pond", "qk_pond_sub_sluice")],
                         ["update(scene)", "scene:set_var('sluice_door_done', '1') update(scene)", "update(scene)"])
        played = [s.get("played_on_" + militarybasedoor.SOLVED_LAYER, "") for s in states]
        self.assertEqual(played, ["", militarybasedoor.SHOW_SOLVED + ";", militarybasedoor.SHOW_SOLVED + ";"])
        host = (0, 0)
        drawn = militarybasedoor.layers(host)
        name, (x, y), (w, h), _, attributes = drawn[-1]
        self.assertEqual((name, attributes.get("alpha")), (militarybasedoor.SOLVED_LAYER, "0"))
        for other, (ox, oy), (ow, oh), _, _ in drawn[:-1]:
            self.assertTrue(x <= ox and y <= oy and ox + ow <= x + w and oy + oh <= y + h, other)

    def test_the_beds_glint_waits_for_the_pond(self):
        # The bed sparkled while the pond was low, before the totems were
        # changed round; a scene loaded anew switches it off again.
        ready = " ".join("scene:set_var('%s_done', '1')" % n for n in walkthrough.POND_PUZZLES)
        states = self.run_pond(["update(scene)", "scene:set_var('_hide_glint', '') update(scene)",
                                ready + " update(scene)", "scene:set_var('_show_glint', '') update(scene)"])
        self.assertEqual([s.get("_hide_glint") for s in states], ["glint_flower_bed", "", "", ""])
        self.assertEqual([s.get("_show_glint") for s in states], [None, None, "glint_flower_bed", ""])

    def test_without_sparkles_the_effects_over_work_left_end_once(self):
        for place, effects in places.room_scene.PLACE_EFFECTS.items():
            for sparkles, ended in (("1", False), ("0", True)):
                with self.subTest(place=place, sparkles=sparkles):
                    setting = "scene:set_var('_difficulty_level_sparkles_scenes', '%s') " % sparkles
                    states = run_lua([places.names.LEVEL_SCRIPT, script(place, place)],
                                     [setting + "update(scene)", "update(scene)"])
                    for layer, *_ in effects:
                        played = [s.get("played_on_" + layer, "") for s in states]
                        self.assertEqual(played[0].count(";"), int(ended), layer)
                        self.assertEqual(played[1], played[0], layer)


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


if __name__ == "__main__":
    unittest.main()
