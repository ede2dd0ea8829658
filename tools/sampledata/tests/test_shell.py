"""The front end's files: what shell.py and video.py write passes the
validator, the key-frame index agrees with the pages of its video, and each
kind of broken file is reported."""

import os
import struct
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import extras  # noqa: E402
import fonts  # noqa: E402
import hud  # noqa: E402
import hud_pictures  # noqa: E402
import inventory_bar  # noqa: E402
import level_screens  # noqa: E402
import options  # noqa: E402
import paths  # noqa: E402
import shell  # noqa: E402
import validate  # noqa: E402
import video  # noqa: E402
import written  # noqa: E402


def generated():
    files, entries = written.job_files("shell", "videos")
    return files, {e.name: None for e in entries}


FILES, TABLE = generated()
TEXT_IDS = dict(shell.CREDITS)
INDEX = paths.big_logo(2) + ".vkf"


def write_changed(test, root, files, changes):
    """Writes the files below root after (file, old bytes, new bytes)
    replacements; new None leaves the file out."""
    for data_path, content in files.items():
        for changed, old, new in changes:
            if changed == data_path and new is not None:
                test.assertIn(old, content)
                content = content.replace(old, new, 1)
        if any(changed == data_path and new is None for changed, _, new in changes):
            continue
        target = os.path.join(root, paths.disk_path(data_path))
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as f:
            f.write(content)


class ShellFilesTest(unittest.TestCase):
    def check(self, changes=(), texts=None):
        """The problems after the changes (write_changed)."""
        with tempfile.TemporaryDirectory() as root:
            write_changed(self, root, FILES, changes)
            tree = validate.Tree(root)
            validate.check_shell(tree, TABLE, texts or TEXT_IDS, set(validate.SHELL_FONTS))
            return tree.problems

    def test_generated_files_pass(self):
        self.assertEqual(self.check(), [])

    def test_the_index_names_each_key_frame_page(self):
        data = FILES[paths.big_logo(2) + ".ogv"]
        entries = video.read_vkf(FILES[INDEX])
        # A key frame every second of the three.
        self.assertEqual([time for _, time in entries], [0.0, 1.0, 2.0])
        for offset, _ in entries:
            self.assertEqual(data[offset:offset + 4], b"OggS")

    def test_broken_files_are_reported(self):
        index = FILES[INDEX]
        off_page = index[:17] + struct.pack("<I", struct.unpack_from("<I", index, 17)[0] + 1) + index[21:]
        cases = {
            "size as one run": ([(paths.CURSOR_LIST, b'<click size="32 32"', b'<click size="32x32"')],
                                "cursor click: size '32x32' is not two numbers"),
            "default not first": ([(paths.CURSOR_LIST, b'<default size="32 32" />', b""),
                                   (paths.CURSOR_LIST, b"</cursors>", b'<default size="32 32" /></cursors>')],
                                  '"default" must come first'),
            "cursor material": ([(paths.CURSOR_RESOURCES, b'name="loupe"', b'name="lens"')],
                                "cursor loupe has no material"),
            "gui sound file": ([(paths.GUI_SOUNDS, b"gui_print.wav", b"gui_typing.wav")],
                               "gui_default_edit_box_print: 'data\\\\audio\\\\sfx\\\\gui_typing.wav'"),
            "gui sound name": ([(paths.GUI_SOUNDS, b"<gui_default_button_select ", b"<gui_button_select ")],
                               "no gui_default_button_select"),
            "distributor": ([(paths.DISTRIBUTOR, b'name="sample"', b'name="' + b"s" * 65 + b'"')],
                            "no distributor name"),
            "link": ([(paths.MORE_GAMES, b"https://", b"file://")], "no http or https URL"),
            "index page": ([(INDEX, index, off_page)], "entry 0 points at"),
            "no index": ([(INDEX, b"", None)], "has no key-frame index"),
            "small logo": ([(paths.small_logo(0) + ".xml", b' link="https://example.org/"', b"")],
                           "go together"),
        }
        for what, (changes, expected) in cases.items():
            with self.subTest(what):
                problems = self.check(changes)
                self.assertTrue(any(expected in p for p in problems), problems)

    def test_credits_picture_and_fonts_are_checked(self):
        texts = dict(TEXT_IDS, **{"credits/block_02/image": "nebula"})
        problems = self.check(texts=texts)
        self.assertTrue(any("picture logos\\nebula is not in" in p for p in problems), problems)


class FontListTest(unittest.TestCase):
    def missing(self, changes=()):
        """The fonts the game asks for that the font list (after the
        changes) lacks, as the validator reports them."""
        with tempfile.TemporaryDirectory() as root:
            write_changed(self, root, fonts.build_font_list()[0], changes)
            tree = validate.Tree(root)
            validate.check_fonts(tree, {})
            return [p for p in tree.problems if "which the game asks for" in p]

    def test_the_list_names_every_font_the_game_asks_for(self):
        self.assertEqual(self.missing(), [])
        # The inventory slot's name: without it the name scroll opens empty.
        dropped = self.missing([(paths.FONT_LIST, b'<font name="inventory_item_name"', b'<font name="gone"')])
        self.assertEqual(len(dropped), 1, dropped)
        self.assertIn("'inventory_item_name'", dropped[0])


MENU_FILES, MENU_ENTRIES = written.job_files("menus")
# The menus take the options and profile windows from the windows' library,
# and their look from the windows' pictures.
WINDOW_FILES, WINDOW_ENTRIES = written.job_files("options")
MENU_FILES.update(WINDOW_FILES)
# The level's screens write their own game-wide lists.
for built in (written.job_files("models")[0], written.job_files("diary and map")[0], written.job_files("books")[0]):
    MENU_FILES.update({name: content for name, content in built.items() if name in paths.LATER_RESOURCES})
# The HUD's list is the HUD's generator's.
MENU_FILES[hud.HUD_RESOURCES] = hud.resources()
MENU_TABLE = {e.name: None for e in MENU_ENTRIES + WINDOW_ENTRIES}
MENU_TEXT_IDS = dict(shell.MENU_TEXTS, **options.texts(), **level_screens.TEXTS, **extras.TEXTS)


@unittest.skipUnless(os.environ.get("KX_SCENERESOLVE"), "needs the scene resolver (KX_SCENERESOLVE)")
class MenuFilesTest(unittest.TestCase):
    def check(self, changes=()):
        """The problems of the GUI scene, the menu and the game-wide lists
        after the changes (write_changed)."""
        with tempfile.TemporaryDirectory() as root:
            write_changed(self, root, MENU_FILES, changes)
            tree = validate.Tree(root)
            validate.check_menus(tree, MENU_TABLE, MENU_TEXT_IDS, {name for name, _, _ in fonts.FONT_LIST},
                                 os.environ["KX_SCENERESOLVE"])
            return tree.problems

    def test_generated_files_pass(self):
        self.assertEqual(self.check(), [])

    def test_missing_layers_lists_and_scripts_are_reported(self):
        cases = [
            ((paths.GUI_SCENE, b"<window_cursor />", b""), "looks up layer window_cursor"),
            ((paths.GUI_SCENE, b'<text type="text_label" font="sans16" alignment_h="center" alignment_v="center" '
                                b'text_color="1 1 1 1" text="gameplay/ui/loading"', b'<label'),
             "looks up layer window_loading/text"),
            ([(paths.OPTIONS_WINDOW, b"<button_0 ", b"<button_9 "), (paths.OPTIONS_WINDOW, b"</button_0>", b"</button_9>")],
             "looks up layer window_options/controls/button_0"),
            ([(paths.GUI_SCENE, b"<button_main_menu ", b"<button_menu "),
              (paths.GUI_SCENE, b"</button_main_menu>", b"</button_menu>")],
             "looks up layer window_options/controls/button_main_menu"),
            ((paths.MAIN_MENU_SCENE, b"<scores_text", b"<score_text"),
             "looks up layer window_main_menu/controls/button_profile/scores_text"),
            ((paths.MAIN_MENU_SCENE, b'<scores_text type="text_label"',
              b'<scores_text text="gameplay/ui/scores_text_main_menu" type="text_label"'),
             "scores_text shows gameplay/ui/scores_text_main_menu before the program writes it"),
            ((paths.MAIN_MENU_SCENE, b"<button_new_game ", b"<button_play "),
             "looks up layer window_main_menu/controls/button_new_game"),
            ((paths.LATER_RESOURCES[3], b"", None), "data\\map\\resources.xml: the game loads"),
            ((paths.MAIN_MENU_RESOURCES[1], b'name="button_quit"', b'name="button_exit"'),
             "material ui/main_menu/button_quit is not in"),
            ((paths.MAIN_MENU_SCRIPT, b"", None), None),
        ]
        for change, expected in cases:
            changes = change if isinstance(change, list) else [change]
            with self.subTest(changes[0][0]):
                problems = self.check(changes)
                if expected is None:
                    # The precompiled script alone is enough.
                    self.assertEqual(problems, [])
                else:
                    self.assertTrue(any(expected in p for p in problems), problems)

    def test_a_window_button_over_a_menu_button_is_reported(self):
        cases = {
            # Where NEW GAME stood, the difficulty window's Normal took a
            # double click's second press.
            "the difficulty window over NEW GAME": (
                (paths.MAIN_MENU_SCENE, b'<button_new_game shader="ui/main_menu/button_new_game" type="button" '
                                        b'position="8 380"', b'<button_new_game shader="ui/main_menu/button_new_game" '
                                                             b'type="button" position="384 380"'),
                "window_difficulty/controls/button_normal at (448 396 576 436) lies over the menu's "
                "window_main_menu/controls/button_new_game at (384 380 640 444)"),
            "a track of the extras over NEW GAME": (
                (paths.MAIN_MENU_SCENE, b'<button_track_0 type="check_box" position="280 420"',
                 b'<button_track_0 type="check_box" position="60 420"'),
                "window_extras/window_music/tracks/button_track_0 at (60 420 340 468) lies over the menu's "
                "window_main_menu/controls/button_new_game"),
        }
        for what, (change, expected) in cases.items():
            with self.subTest(what):
                problems = self.check([change])
                self.assertTrue(any(expected in p for p in problems), problems)


class PenaltyWarningTest(unittest.TestCase):
    def test_the_words_stand_whole_and_plain_while_they_are_read(self):
        """The rapid-click warning's words, white ringed in black, lie inside
        its mask's oval at full strength through the clip's held part; the
        old mask cut their first and last letters and faded from the start."""
        import numpy as np
        count = int(hud.PENALTY_SECONDS * hud.PENALTY_FPS)
        held = [i for i in range(count) if i / (count - 1) <= hud.PENALTY_HOLD]
        self.assertGreater(len(held), count // 2)
        for index in held:
            frame = np.asarray(hud.penalty_frame(index, count, hud.PENALTY_SIZE).convert("RGB"), np.int32)
            mask = np.asarray(hud.penalty_alpha(index, count, hud.PENALTY_SIZE).convert("L"))
            words = frame.min(axis=2) > 240
            edge = frame.max(axis=2) < 20
            with self.subTest(frame=index):
                self.assertGreater(words.sum(), 500)
                self.assertGreater(edge.sum(), words.sum() // 2)
                self.assertEqual(int(mask[words].min()), 255)



class AchievementToastTest(unittest.TestCase):
    def test_the_toast_reads_as_a_reward_in_full_colour_with_dark_clear_words(self):
        """It was the score plates' dusky purple with pale words, and read
        greyed; a reward is bright, warm and plain to read."""
        import colorsys
        import numpy as np
        toast = next(hud.layers().iter("achievement_toast"))
        self.assertEqual(toast.get("shader"), hud.g("toast"))
        plate = next(p for p in hud_pictures.SCENE_PICTURES if p.shader == hud.g("toast"))
        mean = np.asarray(plate.draw_cells(plate.cell).convert("RGB")).reshape(-1, 3).mean(axis=0) / 255
        _, lightness, saturation = colorsys.rgb_to_hls(*mean)
        self.assertGreater(saturation, 0.6)
        self.assertGreater(lightness, 0.5)

        def luminance(rgb):
            return sum(w * (c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4)
                       for w, c in zip((0.2126, 0.7152, 0.0722), rgb))
        words = [float(v) for v in toast.find("toast_text").get("text_color").split()[:3]]
        light, dark = sorted((luminance(mean), luminance(words)), reverse=True)
        self.assertGreater((light + 0.05) / (dark + 0.05), 4.5)

class HintRunesTest(unittest.TestCase):
    def test_a_rune_alone_is_faint_and_the_closed_ring_is_bright(self):
        """The ring sets out from beyond the screen's edges, over the panels
        and the bar: there each rune stands alone and must pass lightly
        (brass rings drawn whole covered the HUD). Closed to its least
        radius, 80, the twenty overlap and must read as one bright ring."""
        import math
        import numpy as np
        from PIL import Image
        side = 64
        sheet = hud_pictures.runes((side, side))
        faces = [sheet.crop((side * f, 0, side * f + side, side)) for f in range(8)]
        for f, face in enumerate(faces):
            alpha = np.asarray(face)[..., 3] / 255.0
            with self.subTest(face=f):
                self.assertLess(alpha.mean(), 0.15)
                self.assertLess((alpha > 0.5).mean(), 0.05)
        # The twenty placed on the ring as the runes are: centred on it,
        # turned along it.
        size, radius = 400, 80
        ring = Image.new("RGBA", (size, size))
        for i in range(20):
            angle = i * 2 * math.pi / 20
            rune = faces[i % 8].rotate(-math.degrees(angle + math.pi / 2), resample=Image.BICUBIC)
            ring.alpha_composite(rune, (round(size / 2 + radius * math.cos(angle) - side / 2),
                                        round(size / 2 + radius * math.sin(angle) - side / 2)))
        alpha = np.asarray(ring)[..., 3] / 255.0
        on_ring = [alpha[round(size / 2 + radius * math.sin(t)), round(size / 2 + radius * math.cos(t))]
                   for t in np.linspace(0, 2 * math.pi, 360, endpoint=False)]
        # Unbroken all round: the glows meet between the runes.
        self.assertGreater(min(on_ring), 0.4)

if __name__ == "__main__":
    unittest.main()
