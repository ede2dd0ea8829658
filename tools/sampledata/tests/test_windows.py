"""The menus' options and profile windows: what options.py writes passes the
validator's window check (the scenes resolved by kx_sceneresolve, named by
KX_SCENERESOLVE), and a missing layer, a layer of the wrong kind and an edit
box longer than a profile's name are reported."""

import os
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
