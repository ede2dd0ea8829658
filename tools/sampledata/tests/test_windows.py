"""The menus' options and profile windows: what options.py writes passes the
validator's window check (the scenes resolved by kx_sceneresolve, named by
KX_SCENERESOLVE), and a missing layer, a layer of the wrong kind and an edit
box longer than a profile's name are reported."""

import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import options  # noqa: E402
import paths  # noqa: E402
import shell  # noqa: E402
import validate  # noqa: E402

FILES, ENTRIES = options.build_options()
TABLE = {e.name: None for e in ENTRIES}
RESOLVER = os.environ["KX_SCENERESOLVE"]


# A scene that keeps variables, the buttons a step pushes and the
# animations played on each layer.
LUA_SCENE = """
local vars = {}
scene = {}
pushed, played = {}, {}
function scene:get_var(name) return vars[name] or "" end
function scene:set_var(name, value) vars[name] = value end
function scene:is_button_pushed(name) return pushed[name] == true end
function scene:get_check_box_state(name) return false end
function scene:play_animation_on_layer(animation, layer) played[layer] = animation end
"""


class WindowsCheckTest(unittest.TestCase):
    def check(self, changes=()):
        """The problems after (file, old bytes, new bytes) replacements."""
        with tempfile.TemporaryDirectory() as root:
            for data_path, content in FILES.items():
                for changed, old, new in changes:
                    if changed == data_path:
                        self.assertIn(old, content)
                        content = content.replace(old, new, 1)
                target = os.path.join(root, paths.disk_path(data_path))
                os.makedirs(os.path.dirname(target), exist_ok=True)
                with open(target, "wb") as f:
                    f.write(content)
            tree = validate.Tree(root)
            validate.check_windows(tree, TABLE, options.texts(), {options.FONT}, RESOLVER)
            return tree.problems

    def test_generated_files_pass(self):
        self.assertEqual(self.check(), [])

    def test_windows_stand_clear_of_the_menu_title(self):
        """Every window's panel lies below the menu's title, which stays in
        sight over the menu while a window is open."""
        import xml.etree.ElementTree as ElementTree
        title_bottom = shell.MENU_TITLE_POSITION[1]
        for data_path in (paths.PROFILE_WINDOWS, paths.OPTIONS_WINDOW):
            for window in ElementTree.fromstring(FILES[data_path]).find("layers"):
                panel = window.find("background")
                if panel is None:
                    continue
                x, y = (float(v) for v in panel.get("position").split())
                width, height = (float(v) for v in panel.get("size").split())
                with self.subTest(window.tag):
                    self.assertLessEqual(y + height, title_bottom, "%s reaches %d" % (window.tag, y + height))

    def test_the_name_stands_inside_its_field_clear_of_the_frame_and_centred_in_height(self):
        import xml.etree.ElementTree as ElementTree
        boxes = [box for window in ElementTree.fromstring(FILES[paths.PROFILE_WINDOWS]).find("layers")
                 for box in window.iter("edit_box")]
        self.assertEqual(len(boxes), 2)
        for box in boxes:
            field, text = box.find("field"), box.find("text")
            fx, fy = (float(v) for v in field.get("position").split())
            fw, fh = (float(v) for v in field.get("size").split())
            tx, ty = (float(v) for v in text.get("position").split())
            tw, th = (float(v) for v in text.get("size").split())
            with self.subTest(box=box.get("position")):
                self.assertGreaterEqual(tx - fx, 6)
                self.assertGreaterEqual((fx + fw) - (tx + tw), 6)
                self.assertTrue(fy <= ty and ty + th <= fy + fh)
                self.assertEqual(text.get("alignment_v"), "center")

    def test_the_stretch_note_shows_while_the_box_is_unticked(self):
        """Frames of the options window open, with the Stretch box's state in
        each; the window closed between the third and the fourth: the note
        fades in or out as the box changes, and a window opened again shows
        it as its box is."""
        script = FILES[paths.data_path(paths.WINDOWS_LUA, "options.lua")].decode()
        frames = [("track", False), ("track", False), ("track", True), ("", True), ("track", True),
                  ("track", False)]
        program = LUA_SCENE + script + "".join(
            "played = {} scene:set_var('track', '%s')\n"
            "function scene:get_check_box_state(name) return %s end\n"
            "update_options(scene, 'track')\n"
            "print(played['window_options/controls/widescreen_note'] or '-')\n" % (track, "true" if ticked else "false")
            for track, ticked in frames)
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "play.lua")
            with open(path, "w") as f:
                f.write(program)
            out = subprocess.run(["lua5.1", path], capture_output=True, text=True, check=True).stdout
        self.assertEqual(out.split(), ["window_appear", "-", "window_disappear", "-", "window_disappear",
                                       "window_appear"])

    def test_the_difficulty_window_opens_on_the_level_picked_last(self):
        """Each level picked, then the window opened again for a new game:
        its boxes show that level, so the custom choice starts from it."""
        script = FILES[paths.data_path(paths.WINDOWS_LUA, "profiles.lua")].decode()
        expected = {"casual": ("check_hint", "check_skip", "check_sparkles"),
                    "normal": ("check_sparkles", "check_penalty"), "expert": ("check_penalty",)}
        for level, ticked in expected.items():
            with self.subTest(level):
                program = LUA_SCENE + script + (
                    "pushed['window_difficulty/controls/button_%s'] = true\n"
                    "open_difficulty(scene) update_difficulty(scene)\n"
                    "played = {} open_difficulty(scene)\n"
                    "for layer, animation in pairs(played) do print(layer .. '=' .. animation) end\n" % level)
                with tempfile.TemporaryDirectory() as folder:
                    path = os.path.join(folder, "play.lua")
                    with open(path, "w") as f:
                        f.write(program)
                    out = subprocess.run(["lua5.1", path], capture_output=True, text=True, check=True).stdout
                played = dict(line.split("=", 1) for line in out.splitlines())
                boxes = {"window_difficulty/controls/" + box: "box_tick" if box in ticked else "box_untick"
                         for box, _ in options.DIFFICULTY_CHECKS}
                self.assertEqual(played, boxes)

    def test_broken_windows_are_reported(self):
        cases = {
            "missing check box": ([(paths.OPTIONS_WINDOW, b"<widescreen_check_box", b"<wide_check_box"),
                                   (paths.OPTIONS_WINDOW, b"</widescreen_check_box>", b"</wide_check_box>")],
                                  "level_options.xml: layer window_options/controls/widescreen_check_box must be"),
            "slider as a button": ([(paths.PROFILE_WINDOWS, b'<scroll_names type="slider"',
                                     b'<scroll_names type="button"')],
                                   "layer window_profiles/controls/scroll_names must be a slider"),
            "profile name": ([(paths.MENU_WINDOWS_SCENE, b"<profile_name_text", b"<profile_text")],
                             "profile_name_text must be a text_label"),
            "long names": ([(paths.PROFILE_WINDOWS, b'max_text_character_count="24"',
                             b'max_text_character_count="300"')], "takes names longer than a profile keeps"),
            "a level without its note": ([(paths.PROFILE_WINDOWS, b"<expert_note", b"<expert_text")],
                                         "layer window_difficulty/controls/expert_note must be a text_label"),
            "a level that cannot skip": ([(paths.data_path(paths.WINDOWS_LUA, "profiles.lua"),
                                           b'expert = {hint = "normal", skip = "normal"',
                                           b'expert = {hint = "normal", skip = "inactive"')],
                                         "level expert skips 'inactive': a puzzle nobody works out"),
            "a level the script lacks": ([(paths.data_path(paths.WINDOWS_LUA, "profiles.lua"),
                                           b"    casual = {", b"    relaxed = {")],
                                         "level casual has no modes"),
            # The window opened on the picked level: a box the script does
            # not set, one set from a value never published, the animation
            # that ticks them missing where the menu shows the window.
            "a box left unticked": ([(paths.data_path(paths.WINDOWS_LUA, "profiles.lua"),
                                      b'{"check_penalty", ', b'{"check_fine", ')],
                                    "box check_penalty shows None = None, not the profile's difficulty"),
            "a box ticked by a value never published": ([(paths.data_path(paths.WINDOWS_LUA, "profiles.lua"),
                                                          b'"_difficulty_level_hos_penatly", "on"',
                                                          b'"_difficulty_level_hos_penatly", "yes"')],
                                                        "box check_penalty shows _difficulty_level_hos_penatly = "
                                                        "'yes'"),
            "no animation that ticks the boxes": ([(paths.MENU_WINDOWS_SCENE,
                                                    b'<animations include="options_window;profile_windows" />',
                                                    b'<animations include="options_window" />')],
                                                  "no animation box_tick sets a check box's checked to 1"),
            "a button out of its panel": ([(paths.PROFILE_WINDOWS, b'<button_2 type="button" position="592 236"',
                                            b'<button_2 type="button" position="624 236"')],
                                          "window_profiles/controls/button_2 at (624 236 720 268) lies outside"),
        }
        for what, (changes, expected) in cases.items():
            with self.subTest(what):
                problems = self.check(changes)
                self.assertTrue(any(expected in p for p in problems), problems)


if __name__ == "__main__":
    unittest.main()
