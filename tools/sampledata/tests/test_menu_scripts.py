"""The menu's and the GUI's scripts, run in Lua against a scene that only
keeps variables: no click reaches the menu while a game starts or the
logos run, and CONTINUE leads to the chapter under way."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import shell  # noqa: E402
from scenes import scripts  # noqa: E402
import walkthrough  # noqa: E402
from place_scripts import run_lua  # noqa: E402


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


class MenuConfirmTest(unittest.TestCase):
    """NEW GAME while a game is under way and BONUS once the bonus chapter is
    finished ask first; only their first button goes on."""
    MENU = LoadingScriptsTest.MENU
    SETUP = ("scene:set_var('_activate_main_menu', '1') scene:set_var('_jx_gameplay_was_completed', '1') "
             "scene:set_var('chapter_played', '%s') scene:set_var('_is_game_completed_jx', '%s') "
             "scene:set_var('_is_game_completed_qk', '%s') init(scene) update(scene)")

    def test_new_game_and_bonus_ask_before_a_game_is_thrown_away(self):
        # (button, chapter played last, main won, bonus won, answer): the
        # question asked, and what the menu asks for after the answer (the
        # difficulty window for a new game, the bonus chapter for BONUS).
        new, bonus = "button_new_game", "button_bonus"
        begin = "pushed['window_confirm_new_game/controls/button_0'] = true"
        again = "pushed['window_confirm_bonus/controls/button_0'] = true"
        cancel_new = "pushed['window_confirm_new_game/controls/button_1'] = true"
        cancel_bonus = "pushed['window_confirm_bonus/controls/button_1'] = true"
        escape = "pressed['ESCAPE'] = true"
        wants_new, wants_bonus = ("_menu_difficulty_window", "1"), ("_continue_bonus_game", "1")
        cases = {
            "a new game with none under way": (new, ("", "", ""), None, "", wants_new),
            "a new game over one under way, begun": (new, ("jx", "", ""), begin, "new_game", wants_new),
            "a new game over one under way, cancelled": (new, ("jx", "", ""), cancel_new, "new_game", None),
            "a new game over one under way, escaped": (new, ("jx", "", ""), escape, "new_game", None),
            "the bonus under way": (bonus, ("qk", "1", ""), None, "", wants_bonus),
            "the finished bonus, played again": (bonus, ("qk", "1", "1"), again, "bonus", wants_bonus),
            "the finished bonus, cancelled": (bonus, ("qk", "1", "1"), cancel_bonus, "bonus", None),
        }
        for name, (button, progress, answer, asked, wanted) in cases.items():
            with self.subTest(name):
                push = "pushed['window_main_menu/controls/%s'] = true update(scene)" % button
                states = run_lua(self.MENU, [self.SETUP % progress, push, (answer or "") + " update(scene)"])
                self.assertEqual(states[1].get("menu_confirm", ""), asked)
                if asked:
                    self.assertIn("window_confirm_%s_show" % asked, states[1].get("fired", ""))
                    self.assertEqual(states[1].get(wants_new[0], "") + states[1].get(wants_bonus[0], ""), "")
                self.assertEqual(states[2].get("menu_confirm", ""), "")
                for variable, value in (wants_new, wants_bonus):
                    self.assertEqual(states[2].get(variable, ""), value if (variable, value) == wanted else "")


if __name__ == "__main__":
    unittest.main()
