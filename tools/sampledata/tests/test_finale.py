"""The chapters' finales as the places' scripts play them in Lua against a
scene that only keeps variables: each step says the one it leads to, the
telescope starts the comet once it is whole, each chapter ends once after
its last look, and the final credits follow the congratulation."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import game  # noqa: E402
import level_helpers  # noqa: E402
import looks  # noqa: E402
import models  # noqa: E402
import places.names  # noqa: E402
import shell  # noqa: E402
from scenes import scripts  # noqa: E402
import walkthrough  # noqa: E402
import walkthrough_texts  # noqa: E402
from place_scripts import DOME, run_lua, script  # noqa: E402


# The layer that shows each chapter's end.
ENDING_LAYERS = {"comet_seen": "comet", "bloom": "night_flower"}


def finale_step(place, variables, where=None):
    """A frame of the place's script in `where` (the place itself unless
    given), its comment cleared, after the variables are set."""
    return "scene:set_var('_show_comment', '') scene:set_var('_current_scene', '%s') %s update(scene)" % (
        where or place, " ".join("scene:set_var('%s', '1')" % v for v in variables))


class FinaleScriptsTest(unittest.TestCase):
    """The chapters' finales: the dome's telescope and the pond's stations
    each say the step they lead to, the chapters end once, the looks play,
    and the final credits follow the congratulation."""

    def test_a_click_anywhere_on_the_telescope_starts_the_comet_once_it_is_ready(self):
        """Only the tube took the look; its eyepiece end, lying over the
        tube, swallowed the click."""
        dome_ready = " ".join("scene:set_var('%s', '1')" % v for v in walkthrough.TELESCOPE_PARTS)
        for layer in ("telescope", "telescope_mount", "eyepiece_slot"):
            with self.subTest(layer):
                early, ready = run_lua([places.names.LEVEL_SCRIPT, DOME], [
                    "ON_CLICK_%s(scene)" % layer, dome_ready + " ON_CLICK_%s(scene)" % layer])
                self.assertNotIn("_full_screen_video_file_name", early)
                # Not ready, it says the first thing it wants of itself: its
                # lens, before the dome's seal.
                self.assertEqual(early["_show_comment"], "jx_dome/next_lens")
                self.assertEqual(ready["_full_screen_video_file_name"], walkthrough.COMET_VIDEO)

    def test_the_oiled_winch_says_what_comes_next(self):
        """Oiled before its cables are untangled, the dome tells of the
        cables; after, of the first step still open."""
        arrived = ("scene:set_var('_current_scene', 'jx_dome') scene:set_var('tokens_inserted', '1') "
                   "scene:set_var('seal_open', '1') %s update(scene)")
        oiled = "scene:set_var('_show_comment', '') ON_USE_oil_can_ON_winch(scene)"
        then = "scene:set_var('_show_comment', '') update(scene)"
        for cables, told in (("", "jx_dome/next_cables"),
                             ("scene:set_var('cable_knots_done', '1')", "jx_dome/next_weights")):
            with self.subTest(cables=bool(cables)):
                states = run_lua([places.names.LEVEL_SCRIPT, DOME], [arrived % cables, oiled, then])
                self.assertEqual([s.get("_show_comment", "") for s in states[1:]], ["", told])

    def test_a_part_fitted_to_the_telescope_says_what_its_other_end_wants(self):
        """The lens fitted alone says the eyepiece is wanted, not the seal
        the dome's list begins with; the eyepiece alone says the lens is;
        the second of the two says the lens path."""
        arrived = "scene:set_var('_current_scene', 'jx_dome') %s update(scene)"
        use = "scene:set_var('_show_comment', '') ON_USE_%s(scene)"
        lens, eyepiece = "lens_ON_telescope_mount", "eyepiece_ON_eyepiece_slot"
        for before, fitted, said in (("", lens, "jx_dome/lens_fitted"), ("", eyepiece, "jx_dome/eyepiece_fitted"),
                                     ("scene:set_var('eyepiece_mounted', '1')", lens, "jx_dome/next_lens_path"),
                                     ("scene:set_var('lens_mounted', '1')", eyepiece, "jx_dome/next_lens_path")):
            with self.subTest(before=before, fitted=fitted):
                states = run_lua([places.names.LEVEL_SCRIPT, DOME], [arrived % before, use % fitted,
                                                                     "scene:set_var('_show_comment', '') update(scene)"])
                # Said at once, and not said again by the next frame.
                self.assertEqual([s.get("_show_comment", "") for s in states[1:]], [said, ""])
        texts = walkthrough_texts.TEXTS
        self.assertIn("eyepiece", texts["gameplay/comments/scenes/jx_dome/lens_fitted"].split(". ")[1])
        self.assertIn("lens", texts["gameplay/comments/scenes/jx_dome/eyepiece_fitted"].split(". ")[1])

    def test_each_step_of_the_finale_is_followed_by_the_step_it_leads_to(self):
        """Nobody waits in the dome for the sky: a step done says the next
        one it leads to, once its other waits are over, and a step that
        leads to nothing says the first step still open (the players
        waited in silence after the chart, the cables and the
        counterweights); the last says the telescope is ready; arriving
        says nothing. Round the pond each station done says the next one
        open."""
        dome = [("", []), ("jx_dome/next_tokens", ["chart_placed"]),
                ("jx_dome/next_seal", ["tokens_inserted"]), ("jx_dome/next_winch", ["seal_open"]),
                ("jx_dome/next_winch", ["lens_mounted"]),
                ("jx_dome/next_cables", ["winch_oiled"]),
                ("jx_dome/next_weights", ["cable_knots_done"]),
                ("jx_dome/next_lens_path", ["eyepiece_mounted"]),
                ("jx_dome/next_weights", ["lens_path_done"]),
                ("jx_dome/telescope_ready", ["counterweights_done"])]
        pond = [("", ["beetle_maze_done"]), ("qk_pond/next_irrigation", ["island_tokens_done"]),
                ("qk_pond/next_sluice_wheel", ["irrigation_done"]),
                ("qk_pond/next_sluice_door", ["sluice_wheel_fitted"]),
                ("qk_pond/next_pebble_baskets", ["sluice_door_done"]),
                ("qk_pond/next_seeds", ["pebble_baskets_done", "stone_totems_done", "stepping_stones_done"]),
                ("qk_pond/next_water", ["seeds_planted"])]
        for place, rows in (("jx_dome", dome), ("qk_pond", pond)):
            with self.subTest(place):
                states = run_lua([places.names.LEVEL_SCRIPT, script(place, place)],
                                 [finale_step(place, v) for _, v in rows])
                self.assertEqual([state.get("_show_comment", "") for state in states], [c for c, _ in rows])

    def test_a_step_done_in_a_close_up_is_told_once_the_close_up_has_shut(self):
        """A step done in a close-up (the seal solved, its board still held
        open) is told once the player is back in the dome and the close-up
        has shut, not over the board nor while it fades; so is the
        telescope made whole by the lens path, and the pond's next station."""
        wait = level_helpers.NEXT_STEP_AFTER_CLOSE_UP_SECONDS
        for place, done, where, line in (
                ("jx_dome", ["tokens_inserted", "seal_open"], "jx_dome_sub_seal", "jx_dome/next_winch"),
                ("jx_dome", ["lens_path_done"], "jx_dome_sub_lenses", "jx_dome/telescope_ready"),
                ("qk_pond", ["island_tokens_done"], "qk_pond_sub_map", "qk_pond/next_irrigation")):
            with self.subTest(where):
                ready = [v for v, _, _ in walkthrough.NEXT_STEPS["jx_dome"] if v != "lens_path_done"] \
                    if "lens_path_done" in done else []
                states = run_lua([places.names.LEVEL_SCRIPT, script(place, place)], [
                    finale_step(place, ready), finale_step(place, done, where),
                    "now = 5 " + finale_step(place, [], where), "now = 6 " + finale_step(place, []),
                    "now = %g " % (6 + wait * 0.9) + finale_step(place, []),
                    "now = %g " % (6 + wait) + finale_step(place, []),
                    "now = %g " % (7 + wait) + finale_step(place, [])])
                self.assertEqual([state.get("_show_comment", "") for state in states[1:]], ["", "", "", "", line, ""])

    def test_the_telescope_and_a_later_visit_say_the_next_step_only_when_asked(self):
        """A look through the unready telescope says the step open: halfway,
        the next one; coming back to the dome in a later visit, nothing is
        said until a step is done."""
        halfway = finale_step("jx_dome", ["lens_mounted", "eyepiece_mounted", "lens_path_done", "chart_placed",
                                          "tokens_inserted", "seal_open"])
        states = run_lua([places.names.LEVEL_SCRIPT, DOME], [halfway, "scene:set_var('_show_comment', '') "
                                                      "ON_CLICK_telescope(scene)"])
        self.assertEqual(states[1]["_show_comment"], "jx_dome/next_winch")
        saved = " ".join("scene:set_var('%s', '%s')" % kv for kv in states[0].items() if kv[0] != "_show_comment")
        again = run_lua([places.names.LEVEL_SCRIPT, DOME], [saved + " update(scene)",
                                                            finale_step("jx_dome", ["winch_oiled"])])
        self.assertEqual([state.get("_show_comment", "") for state in again], ["", "jx_dome/next_cables"])
        # A save that kept the count of the steps done, as earlier ones did:
        # its first frame says nothing, the next step done says its line.
        counted = ("scene:set_var('_current_scene', 'jx_dome') scene:set_var('tokens_inserted', '1') "
                   "scene:set_var('steps_told_dome', '1') update(scene)")
        states = run_lua([places.names.LEVEL_SCRIPT, DOME], [counted, finale_step("jx_dome", ["seal_open"])])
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


if __name__ == "__main__":
    unittest.main()
