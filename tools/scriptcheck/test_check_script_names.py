#!/usr/bin/env python3
"""The script protocol check over the shipped scripts (and the generated
data tree named by KX_SAMPLE_DATA_ROOT, when set) and over small planted
scripts: it passes the tree and fails on a name the protocol does not list."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "check_script_names.py")
REPO = os.path.dirname(os.path.dirname(HERE))
TABLE = "questengine/ScriptProtocol.inc"


def run_check(root, *data_roots):
    done = subprocess.run([sys.executable, CHECK, root, *data_roots], capture_output=True, text=True)
    return done.returncode, done.stderr


class ScriptNameCheckTest(unittest.TestCase):
    def test_the_shipped_scripts_pass(self):
        data = os.environ.get("KX_SAMPLE_DATA_ROOT")
        code, errors = run_check(REPO, *([data] if data else []))
        self.assertEqual(code, 0, errors)

    def test_a_planted_unknown_name_in_a_shipped_script_fails(self):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "questengine"))
            shutil.copy(os.path.join(REPO, TABLE), os.path.join(root, TABLE))
            shutil.copytree(os.path.join(REPO, "tools", "sampledata", "lua"),
                            os.path.join(root, "tools", "sampledata", "lua"))
            self.assertEqual(run_check(root)[0], 0)
            script = os.path.join(root, "tools", "sampledata", "lua", "main_menu.lua")
            with open(script, encoding="utf-8") as existing:
                lines = existing.read().count("\n")
            with open(script, "a", encoding="utf-8") as out:
                out.write('scene:set_var("_engine_create_main_menus", "1")\n')
            code, errors = run_check(root)
            self.assertEqual(code, 1)
            self.assertIn(f"tools/sampledata/lua/main_menu.lua:{lines + 1}: '_engine_create_main_menus' is not a name",
                          errors)

    # (script line, passes)
    CASES = [
        ('scene:set_var("_engine_create_main_menu", "1")', True),       # a listed name
        ("scene:get_var('_engine_is_main_menu')", True),                # in single quotes
        ('scene:set_var("_collected-jx_parlour-candle", "1")', True),   # fills a pattern
        ('scene:set_var("_achievment_04_id", "x")', True),              # with the pattern's optional end
        ('scene:set_var("_achievment_" .. n, "1")', True),              # a pattern's start
        ('local found = "star_" .. n .. "_found"', True),               # the script's own end of a name
        ('-- scene:set_var("_no_such_name", "1")', True),               # a comment
        ('scene:set_var("plain_name", "1")', True),                     # not a protocol name
        ('scene:set_var("_no_such_name", "1")', False),
        ('scene:set_var("_collected-", "1")', False),                   # a pattern left unfilled
        ('scene:set_var("_collect" .. "ed-x-y", "1")', False),          # a start no pattern has
        ('scene:set_var("_collected_parlour", "1")', False),         # not the pattern's start
        # a name with fixed values takes one of them, or the empty value
        ('scene:set_var("_engine_game_logic_state", "pause")', True),
        ('scene:set_var("_engine_game_logic_state", "")', True),
        ('scene:set_var("_engine_game_logic_state", "paused")', False),
        ('if scene:get_var("_engine_pause_window_state") ~= "show" then end', False),
        ('local STATE = "_engine_loading_game_logic_data_state"\nscene:set_var(STATE, "can_load")', True),
        ('local STATE = "_engine_loading_game_logic_data_state"\nscene:set_var(STATE, "can load")', False),
    ]

    # (C++ line, passes)
    CPP_CASES = [
        ('variables.SetVar(ScriptNames::kAchievement02, "1");', True),
        ('// variables.SetVar("_achievment_02", "1");', True),          # a comment
        ('/* scene->FireEvent("_cheat_recharge_hint"); */', True),
        ('profile.Load(name + "_inventory.ffs");', True),              # a file's name, not the protocol's
        ('variables.SetVar("_achievment_02", "1");', False),             # fills a pattern
        ('scene->FireEvent("_cheat_recharge_hint");', False),            # a listed name
        ('scene->FireEvent("_no_such_event");', False),                  # handed to an event
        ('const char* name = "_engine_is_main_menu";', False),           # spelled out for later
    ]

    def test_cpp_rules(self):
        for line, passes in self.CPP_CASES:
            with self.subTest(line=line), tempfile.TemporaryDirectory() as root:
                os.makedirs(os.path.join(root, "questengine"))
                shutil.copy(os.path.join(REPO, TABLE), os.path.join(root, TABLE))
                os.makedirs(os.path.join(root, "tools", "sampledata", "lua"))
                for folder in ("game", os.path.join("game", "tests")):
                    os.makedirs(os.path.join(root, folder), exist_ok=True)
                with open(os.path.join(root, "game", "Planted.cpp"), "w", encoding="utf-8") as out:
                    out.write("void Planted() {\n    " + line + "\n}\n")
                # Tests may spell out any name.
                with open(os.path.join(root, "game", "tests", "PlantedTest.cpp"), "w", encoding="utf-8") as out:
                    out.write('auto name = "_engine_is_main_menu";\n')
                code, errors = run_check(root)
                self.assertEqual(code == 0, passes, errors)
                if not passes:
                    self.assertIn("game/Planted.cpp:2:", errors)

    def test_rules(self):
        for line, passes in self.CASES:
            with self.subTest(line=line), tempfile.TemporaryDirectory() as root:
                os.makedirs(os.path.join(root, "questengine"))
                shutil.copy(os.path.join(REPO, TABLE), os.path.join(root, TABLE))
                lua = os.path.join(root, "tools", "sampledata", "lua")
                os.makedirs(lua)
                with open(os.path.join(lua, "s.lua"), "w", encoding="utf-8") as out:
                    out.write(line + "\n")
                code, errors = run_check(root)
                self.assertEqual(code == 0, passes, errors)


if __name__ == "__main__":
    unittest.main()
