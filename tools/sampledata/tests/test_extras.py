"""The extras' files: what extras.py writes passes the validator, and a
guide with a screenshot name that leaves its folder, a second missing
screenshot, a wrong screenshot size, a guide without its mark or a board of
an odd pair are each reported."""

import io
import os
import re
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from PIL import Image  # noqa: E402

import audio  # noqa: E402
import extras  # noqa: E402
import paths  # noqa: E402
import validate  # noqa: E402

FILES = extras.build_extras()[0]
TEXT_IDS = dict(extras.TEXTS)
GUIDE = extras.GUIDE


def wide(text):
    return text.encode("utf-16-le")


def jpeg(size):
    out = io.BytesIO()
    Image.new("RGB", size).save(out, format="JPEG")
    return out.getvalue()


class ExtrasFilesTest(unittest.TestCase):
    def check(self, replace=None, remove=()):
        files = dict(FILES)
        files.update(replace or {})
        with tempfile.TemporaryDirectory() as root:
            for data_path, content in files.items():
                if data_path in remove:
                    continue
                target = os.path.join(root, paths.disk_path(data_path))
                os.makedirs(os.path.dirname(target), exist_ok=True)
                with open(target, "wb") as f:
                    f.write(content)
            extras.make_folders(root)
            tree = validate.Tree(root)
            validate.check_extras(tree, TEXT_IDS)
            return tree.problems

    def assertReported(self, problems, text):
        self.assertTrue(any(text in p for p in problems), problems)

    def test_generated_files_pass(self):
        self.assertEqual(self.check(), [])

    def test_broken_files_are_reported(self):
        guide = FILES[GUIDE]
        cases = [
            ({GUIDE: guide.replace(wide('src="porch.jpg"'), wide('src="..\\porch.jpg"'))}, (), "not a plain file name"),
            ({}, (paths.data_path(extras.SCREENS, "dome.jpg"),), "missing screenshots"),
            ({paths.data_path(extras.SCREENS, "porch.jpg"): jpeg((640, 480))}, (), "not 1024x512"),
            # A guide that tells another game's story, or uses an item where
            # it has no use.
            ({GUIDE: guide.replace(wide("<li>Talk to Orrin.</li>"),
                                   wide("<li>The key lies under the doormat.</li>"))}, (), "'doormat' is nothing"),
            ({GUIDE: guide.replace(wide("Use the oil can on the winch."), wide("Use the comet lens on the winch."))},
             (), "is used nowhere on the winch"),
            ({GUIDE: guide[2:]}, (), "UTF-16LE"),
            ({}, (extras.track_file(1),), "is not an Ogg file"),
            # The tracks as they were: three chords each, 2 to 3 s.
            ({extras.track_file(2): audio.ogg_bytes(audio.chords([[262, 330, 392], [247, 294, 370]], 1.5))}, (),
             "plays 3.0 s, not a piece of 20 to 60 s"),
        ]
        for replace, remove, text in cases:
            with self.subTest(text):
                self.assertReported(self.check(replace, remove), text)


    def test_a_concept_picture_and_a_board_are_shown_inside_the_windows_rim(self):
        """The place a concept picture is shown in (the program stretches
        the picture over it) keeps the picture's shape and, like the place
        the boards play in, ends inside the window's drawn rim; the concept
        view ran 8 past the screen's rim and over it."""
        from xml.etree import ElementTree as ET
        window = ET.fromstring(extras.xml_bytes(extras.extras_window()))
        view = window.find("concept_view")
        x, y = (float(v) for v in view.get("position").split())
        w, h = (float(v) for v in view.get("size").split())
        self.assertAlmostEqual(w / h, extras.CONCEPT_SIZE[0] / extras.CONCEPT_SIZE[1])
        ax, ay, aw, ah = extras.SHOW_AREA
        for box in ((x, y, x + w, y + h), (ax, ay, ax + aw, ay + ah)):
            with self.subTest(box=box):
                self.assertGreaterEqual(box[0], extras.WINDOW_RIM)
                self.assertLessEqual(box[2], 1024 - extras.WINDOW_RIM - 8)
        self.assertTrue(ax <= x and x + w <= ax + aw and ay <= y and y + h <= ay + ah)

    def test_each_board_stands_whole_under_its_rules_in_the_middle_of_its_place(self):
        """Every tile of both extra boards (face, edge and shadow) and the
        rules sheet above them lie inside the place the boards play in, the
        sheet over no tile, each board in the middle across and the taller
        with the sheet in the middle up and down: they stood low and to the
        left of it, beside the music player's column, placed for a board
        corner the mahjong scene no longer used."""
        import mahjong
        import mahjong_boards
        from xml.etree import ElementTree as ET

        def position(element):
            return tuple(float(v) for v in element.get("position").split())

        window = ET.fromstring(extras.xml_bytes(extras.extras_window()))
        layer = position(window.find("window_game_mahjong/mahjong_layer"))
        scene = ET.fromstring(mahjong.background_scene()).find("layers")
        corner = tuple(a + b for a, b in zip(layer, position(scene.find("mahjong_base"))))
        sheet = scene.find("background/rules_extras")
        sx, sy = (a + b for a, b in zip(layer, position(sheet)))
        sw, sh = (float(v) for v in sheet.get("size").split())
        ax, ay, aw, ah = extras.SHOW_AREA
        inside = lambda box: ax <= box[0] and box[2] <= ax + aw and ay <= box[1] and box[3] <= ay + ah
        self.assertTrue(inside((sx, sy, sx + sw, sy + sh)), (sx, sy, sw, sh))
        self.assertAlmostEqual(sx + sw / 2, ax + aw / 2, delta=2)
        layouts = mahjong_boards.build_layouts()
        bottoms = []
        for path in mahjong_boards.EXTRAS_LAYOUTS:
            with self.subTest(path):
                board = ET.fromstring(layouts[path])
                tiles = []
                for g, element in enumerate(board):
                    for block in element:
                        px, py = (int(v) for v in block.get("position").split())
                        x, y = corner[0] + 28 * px - 8 * g + 5, corner[1] + 34 * py + 9 * g
                        tiles.append((x, y + mahjong.SHADOW_REACH[1], x + mahjong.SHADOW_REACH[0],
                                      y + mahjong.TILE_BOX[3]))
                for tile in tiles:
                    self.assertTrue(inside(tile), tile)
                    self.assertLessEqual(tile[3], sy, tile)
                # Within a quarter of a tile: the two boards share one place.
                self.assertAlmostEqual((min(t[0] for t in tiles) + max(t[2] for t in tiles)) / 2, ax + aw / 2,
                                       delta=8)
                bottoms.append(min(t[1] for t in tiles))
        self.assertAlmostEqual((min(bottoms) + sy + sh) / 2, ay + ah / 2, delta=2)

    def test_the_diary_tells_only_what_the_game_has(self):
        import diary_map

        def diary_problems(pages):
            kept = diary_map.DIARY_PAGES
            diary_map.DIARY_PAGES = pages
            try:
                with tempfile.TemporaryDirectory() as root:
                    tree = validate.Tree(root)
                    validate.check_diary_and_map(tree, {}, {}, set(), "")
                    return [p for p in tree.problems if p.startswith(diary_map.DIARY_SCENE + ":")]
            finally:
                diary_map.DIARY_PAGES = kept

        self.assertEqual(diary_problems(diary_map.DIARY_PAGES), [])
        planted = [("The Study", ["Climb the spiral stair."])] + diary_map.DIARY_PAGES[1:]
        problems = diary_problems(planted)
        for word in ("study", "spiral", "stair"):
            self.assertReported(problems, "%r is nothing" % word)

    def test_a_page_line_without_its_move_is_reported(self):
        import diary_map
        from xml.etree import ElementTree as ET
        from validation.shell import diary_order_problems

        diary = ET.fromstring(diary_map.diary_scene())
        self.assertEqual(diary_order_problems(diary), [])
        longest = max(len(lines) for _, lines in diary_map.DIARY_PAGES)
        animations = diary.find("animations")
        animations.remove(animations.find("line_%d" % longest))
        self.assertReported(diary_order_problems(diary), "on its line %d" % longest)

    def test_the_diary_shows_its_title_its_controls_and_text_on_its_pages(self):
        import diary_map
        import numpy as np

        def inked(picture, box):
            """Pixels of dark ink (the diary's brown writing) in the box."""
            rgb = np.asarray(picture.convert("RGB").crop(box), dtype=int)
            return int(((rgb.max(axis=2) < 110)).sum())

        pictures = diary_map.diary_pictures()
        width, height = diary_map.PAGE_PICTURE_SIZE
        first = pictures["page_1"]
        # The page's title is written on it; its first note is a picture of
        # its own, shown over the page once its event has happened.
        self.assertGreater(inked(first, (24, 20, width - 24, 80)), 100)
        line_width, line_height = diary_map.LINE_PICTURE_SIZE
        self.assertGreater(inked(pictures[diary_map.line_name(1, 0)], (0, 0, line_width, line_height)), 100)
        note_width, note_height = diary_map.NOTE_PICTURE_SIZE
        self.assertGreater(inked(pictures["nothing_yet"], (0, 0, note_width, note_height)), 100)
        # Whole on its strip: no ink at the strip's ends.
        self.assertEqual(inked(pictures["nothing_yet"], (0, 0, 12, note_height)), 0)
        self.assertEqual(inked(pictures["nothing_yet"], (note_width - 12, 0, note_width, note_height)), 0)
        # The cover names the diary in the band above the pages, light on brown.
        book = np.asarray(pictures["book"].convert("RGB"), dtype=int)
        band = book[16:80, 32:diary_map.BOOK_SIZE[0] - diary_map.CLOSE_SIZE[0] - 16]
        self.assertGreater(int((band.min(axis=2) > 150).sum()), 100)
        # Each scroll button bears its mark, and no two look alike.
        marks = [np.asarray(pictures[name].convert("RGB")) for name in ("scroll_up", "scroll_down", "scroll_thumb")]
        for mark in marks:
            self.assertGreater(int((mark.max(axis=2) < 110).sum()), 20)
        self.assertFalse(np.array_equal(marks[0], marks[1]) or np.array_equal(marks[1], marks[2]))


def layer_paths(element, prefix=""):
    path = prefix + element.tag
    yield path
    for child in element:
        yield from layer_paths(child, path + "/")


class ExtrasWindowsTest(unittest.TestCase):
    SCRIPT = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "lua", "extras.lua")

    def test_the_layers_the_handlers_need_are_there(self):
        extras_layers = set(layer_paths(extras.extras_window()))
        strategy_layers = set(layer_paths(extras.strategy_window()))
        for n in range(len(extras.TRACK_TITLES)):
            for suffix in ("", "/text", "/text_time"):
                self.assertIn("window_extras/window_music/tracks/button_track_%d%s" % (n, suffix), extras_layers)
        self.assertIn("window_extras/window_game_mahjong/mahjong_layer", extras_layers)
        self.assertIn("window_extras/concept_view", extras_layers)
        self.assertIn("window_extras/notice", extras_layers)
        needed = ["window_strategy/inner_menu/" + name for name in
                  ("arrow_left", "arrow_right", "common_text", "common_text_full", "pages/text", "icon_0")]
        needed += ["window_strategy/button_back", "window_strategy/chapters_menu/button_1/text"]
        for path in needed:
            self.assertIn(path, strategy_layers)

    def test_the_script_names_only_layers_that_exist(self):
        with open(self.SCRIPT) as f:
            script = f.read()
        extras_layers = set(layer_paths(extras.extras_window()))
        strategy_layers = set(layer_paths(extras.strategy_window()))
        named = re.findall(r'\{"([a-z_0-9/]+)", "(_extras_[a-z_]+)"', script)
        # Nine buttons; the two concepts also end a board.
        self.assertEqual(len(named), 11)
        for path, variable in named:
            self.assertIn("window_extras/" + path, extras_layers)
            self.assertIn(variable, ("_extras_concept_save", "_extras_wallpaper_set", "_extras_screensaver_set",
                                     "_extras_music_save", "_extras_start_mahjong", "_extras_shuffle_mahjong"))
        self.assertIn("window_extras/close", extras_layers)
        self.assertIn("window_strategy/chapters_menu/close", strategy_layers)
        subprocess.run(["luac5.1", "-p", self.SCRIPT], check=True)


if __name__ == "__main__":
    unittest.main()
