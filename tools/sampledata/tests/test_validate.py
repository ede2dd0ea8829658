"""The validator's readers of glyph, model and particle files refuse each
kind of damage a writer fault would produce, and accept what the writers
make."""

import math
import os
import struct
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import models  # noqa: E402
import shared_tables  # noqa: E402
import numpy as np  # noqa: E402
from PIL import Image, ImageDraw  # noqa: E402
import validate  # noqa: E402
from formats import fnt, kxm, kxp  # noqa: E402

PAGE = (64, 32)


def glyph(code, column):
    return fnt.Glyph(code=code, tex_u=column * 8 / PAGE[0], tex_v=0.0, tex_width=8 / PAGE[0],
                     tex_height=16 / PAGE[1], aspect=0.5, left_offset=0.0, advance=7)


def font_bytes(kerning, glyphs=None):
    glyphs = glyphs or [glyph(ord("A"), 0), glyph(ord("V"), 1), glyph(0x0410, 2)]
    return fnt.write(fnt.Font(glyphs=glyphs, kerning=kerning))


def patched(data, offset, fmt, value):
    return data[:offset] + struct.pack("<" + fmt, value) + data[offset + struct.calcsize("<" + fmt):]


class GlyphFileTest(unittest.TestCase):
    def read(self, data):
        return validate.read_glyph_file("font.fnt", data, PAGE)

    def test_written_file_reads_back(self):
        version, glyphs, kerning = self.read(font_bytes({(ord("A"), ord("V")): -2, (0x0410, ord("A")): 1}))
        self.assertEqual(version, 301)
        self.assertEqual(sorted(glyphs), [ord("A"), ord("V"), 0x0410])
        self.assertEqual(kerning, {(ord("A"), ord("V")): -2, (0x0410, ord("A")): 1})

    def test_damage_is_refused(self):
        good = font_bytes({(ord("A"), ord("V")): -2})
        pairs_at = 17 + 3 * 38
        cases = {
            "length one short": patched(good, 0, "I", len(good) - 1),
            "other tag": good[:4] + b"KXFNX" + good[9:],
            "version 300": patched(good, 9, "I", 300),
            "glyph count beyond the file": patched(good, 13, "I", 4),
            "codes not twice the values": patched(good, pairs_at, "I", 3),
            "trailing byte": patched(good + b"\0", 0, "I", len(good) + 1),
            "rectangle off the page": patched(good, 17 + 2, "f", 0.95),
            "pair names no glyph": font_bytes({(ord("A"), ord("W")): -1}),
            "pair kerns nothing": font_bytes({(ord("A"), ord("V")): 0}),
            "blank has a record": font_bytes({}, [glyph(32, 0)]),
        }
        for name, data in cases.items():
            with self.subTest(name):
                with self.assertRaises(validate.FormatError):
                    self.read(data)

    def test_unsorted_pairs_are_refused(self):
        good = font_bytes({(ord("A"), ord("V")): -2, (ord("V"), ord("A")): -1})
        pairs_at = 17 + 3 * 38 + 4
        first, second = good[pairs_at:pairs_at + 8], good[pairs_at + 8:pairs_at + 16]
        swapped = good[:pairs_at] + second + first + good[pairs_at + 16:]
        with self.assertRaises(validate.FormatError):
            self.read(swapped)


class EngineFilesTest(unittest.TestCase):
    """The model and particle writers' files read back through the
    validator's own readers; damage a writer fault would make is refused."""

    def read(self, name, data):
        with tempfile.TemporaryDirectory() as root:
            with open(os.path.join(root, name), "wb") as f:
                f.write(data)
            tree = validate.Tree(root)
            return validate.read_model(tree, name) if name.endswith(".kxm") else validate.read_particles(tree, name)

    def test_written_files_read_back(self):
        self.assertEqual(self.read("m.kxm", models.item_model()), 31)
        self.assertEqual(self.read("m.kxm", models.scroll_model()), 24)
        self.assertEqual(self.read("m.kxm", kxm.static(kxm.quad(0, 0, 1, 1), kxm.QUAD_INDICES)), 1)
        for version in kxp.VERSIONS:
            self.assertEqual(self.read("p.kxp", models.sparks(version, (1.0, 1.0, 1.0))), 64)

    def test_damage_is_refused(self):
        model = kxm.morph([kxm.quad(0, 0, 1, 1)] * 2, kxm.QUAD_INDICES, 10.0)
        sparks = models.sparks(203, (1.0, 1.0, 1.0))
        cases = {
            "m.kxm": {"length one short": patched(model, 0, "I", len(model) - 1),
                      "version 204": patched(model, 9, "I", 204),
                      "no frames": patched(model, 17, "I", 0),
                      "an index past the vertices": patched(model, 33, "H", 4),
                      "trailing byte": patched(model + b"\0", 0, "I", len(model) + 1)},
            "p.kxp": {"version 202": patched(sparks, 9, "I", 202),
                      "a period of 0": patched(sparks, 17, "f", 0.0),
                      "203 with a speed spread": patched(sparks + b"\0" * 24, 0, "I", len(sparks) + 24)},
        }
        for name, damaged in cases.items():
            for what, data in damaged.items():
                with self.subTest(what):
                    with self.assertRaises(validate.FormatError):
                        self.read(name, data)


class PictureSizeTest(unittest.TestCase):
    """Pictures the engine would pad, and warn about, are reported wherever
    they lie but in the exempt folders; the generators' own pass."""

    def problems(self, pictures, exempt=()):
        with tempfile.TemporaryDirectory() as root:
            for data_path, size in pictures.items():
                target = os.path.join(root, data_path.replace("\\", "/"))
                os.makedirs(os.path.dirname(target), exist_ok=True)
                Image.new("RGB", size).save(target)
            tree = validate.Tree(root)
            validate.check_picture_sizes(tree, exempt)
            return tree.problems

    def test_sides_of_powers_of_two_pass_and_others_are_reported(self):
        cases = {
            "logo": ("logos\\0_logo_big.jpg", (1024, 1024), None),
            "logo shown size": ("logos\\0_logo_big.jpg", (1024, 768), "0_logo_big.jpg: 1024x768"),
            "screenshot": ("extras\\strategy_guide\\screens\\porch.jpg", (640, 480), "porch.jpg: 640x480"),
            "upper case": ("data\\ui\\BACK.PNG", (512, 96), "BACK.PNG: 512x96"),
            "wallpaper": ("extras\\wallpapers\\wallpaper_0_1.bmp", (160, 120), None),
        }
        for what, (data_path, size, expected) in cases.items():
            with self.subTest(what):
                problems = self.problems({data_path: size}, ("extras\\wallpapers",))
                self.assertEqual(len(problems), 0 if expected is None else 1, problems)
                if expected:
                    self.assertIn(expected, problems[0])

    def test_the_generated_logo_screenshots_and_concepts_pass(self):
        import extras
        import shell
        files = dict(extras.build_extras()[0], **shell.build_shell()[0])
        with tempfile.TemporaryDirectory() as root:
            for data_path, content in files.items():
                target = os.path.join(root, data_path.replace("\\", "/"))
                os.makedirs(os.path.dirname(target), exist_ok=True)
                with open(target, "wb") as f:
                    f.write(content)
            tree = validate.Tree(root)
            validate.check_picture_sizes(tree, (extras.WALLPAPERS,))
            self.assertEqual(tree.problems, [])


class TextureEncodingTest(unittest.TestCase):
    """A texture's PNG must be quick to decode: rows unfiltered, packed at
    zlib's fastest level; what the generators write passes."""

    def test_the_generators_encoding_passes_and_slower_ones_are_reported(self):
        import io
        import zlib
        from draw import png_bytes
        rng = np.random.default_rng(7)
        rgba = Image.fromarray(rng.integers(0, 256, (16, 24, 4), dtype=np.uint8), "RGBA")

        def pil(picture, **options):
            out = io.BytesIO()
            picture.save(out, format="PNG", **options)
            return out.getvalue()

        def repacked(data, level):
            # The same unfiltered rows in one IDAT chunk packed at another level.
            start = data.index(b"IDAT") - 4
            (length,) = struct.unpack(">I", data[start:start + 4])
            body = zlib.compress(zlib.decompress(data[start + 8:start + 8 + length]), level)
            chunk = struct.pack(">I", len(body)) + b"IDAT" + body + struct.pack(">I", zlib.crc32(b"IDAT" + body))
            return data[:start] + chunk + data[start + 12 + length:]

        cases = {
            "RGBA as written": (png_bytes(rgba), None),
            "RGB as written": (png_bytes(rgba.convert("RGB")), None),
            "adaptive filters": (pil(rgba, compress_level=1), "rows filtered"),
            "usual level": (repacked(png_bytes(rgba), 6), "zlib's fastest level"),
            "not a PNG": (b"GIF89a" + bytes(20), "not a PNG"),
        }
        for what, (data, expected) in cases.items():
            with self.subTest(what):
                found = validate.slow_png(data)
                if expected is None:
                    self.assertIsNone(found)
                else:
                    self.assertIn(expected, found or "")


class RepeatedFramesTest(unittest.TestCase):
    """A frame sequence a place loads at once holds no picture twice: each
    frame name is decoded and uploaded on its own."""

    def problems(self, frames, attributes=None):
        from draw import png_bytes
        folder = "data\\mini_games\\box"
        with tempfile.TemporaryDirectory() as root:
            for number, colour in enumerate(frames):
                target = os.path.join(root, "data", "mini_games", "box", "f_%02d.png" % number)
                os.makedirs(os.path.dirname(target), exist_ok=True)
                with open(target, "wb") as f:
                    f.write(png_bytes(Image.new("RGBA", (8, 8), colour)))
            shader = dict({"name": "disc", "texture_name": folder + "\\f_00", "frame_count": str(len(frames))},
                          **(attributes or {}))
            listed = "<resources><box><shader %s/></box></resources>" % " ".join(
                '%s="%s"' % item for item in shader.items())
            with open(os.path.join(root, "data", "mini_games", "box", "resources.xml"), "w") as f:
                f.write(listed)
            return validate.repeated_frame_problems(validate.Tree(root), {}, folder + "\\resources.xml")

    def test_repeated_frames_are_reported_unless_loaded_as_drawn(self):
        red, blue, green = (200, 0, 0, 255), (0, 0, 200, 255), (0, 200, 0, 255)
        cases = {
            "every frame the same picture": ([red] * 4, {}, "box/disc loads 3 of its 4 frames again"),
            "one frame again": ([red, blue, red, green], {}, "1 of its 4 frames"),
            "every frame its own picture": ([red, blue, green], {}, None),
            "the same pictures, temporary textures": ([red] * 4, {"temporary_textures": "1"}, None),
            "the same pictures on one atlas": ([red] * 4, {"net_size": "2 2"}, None),
        }
        for what, (frames, attributes, expected) in cases.items():
            with self.subTest(what):
                problems = self.problems(frames, attributes)
                self.assertEqual(len(problems), 0 if expected is None else 1, problems)
                if expected:
                    self.assertIn(expected, problems[0])


def thing(colours=64, size=(48, 48)):
    """A disc shaded in `colours` steps on a transparent ground: a thing to
    find."""
    y, x = np.mgrid[0:size[1], 0:size[0]]
    level = (x + y) * colours // (size[0] + size[1])
    pixels = np.zeros(size[::-1] + (4,), np.uint8)
    pixels[:, :, 0], pixels[:, :, 1], pixels[:, :, 2] = 60 + 2 * level, 200 - level, 90
    r = size[0] // 2 - 1
    pixels[:, :, 3] = np.where((x - size[0] // 2) ** 2 + (y - size[1] // 2) ** 2 <= r * r, 255, 0)
    return Image.fromarray(pixels, "RGBA")


class TheLookTest(unittest.TestCase):
    """The rules a search and a close-up are held to, each failing on the
    fault it is there for and passing on a sound fixture."""

    def search(self, listed_at=((300, 400), (600, 400)), clutter=6, listed_picture=None, over=None, behind=None):
        pictures = [validate.SearchPicture("c%d" % n, thing(), (200 + 70 * n, 600), False) for n in range(clutter)]
        if behind:
            pictures.append(validate.SearchPicture("behind", thing(), behind, False))
        # The first listed object is the one drawn as asked.
        pictures += [validate.SearchPicture("o%d" % n, (listed_picture if n == 0 else None) or thing(), at, True)
                     for n, at in enumerate(listed_at)]
        if over:
            pictures.append(validate.SearchPicture("over", thing(), over, False))
        return validate.search_problems("room", pictures)

    def test_a_sound_search_passes(self):
        self.assertEqual(self.search(), [])
        # A little of an object under another picture is allowed, and a
        # picture behind it that shows beside it.
        self.assertEqual(self.search(over=(330, 400)), [])
        self.assertEqual(self.search(behind=(336, 400)), [])

    def test_each_fault_is_reported(self):
        box = Image.new("RGBA", (48, 48), (200, 40, 40, 255))
        ImageDraw.Draw(box).text((4, 16), "KEY", fill=(0, 0, 0, 255))
        cases = {
            "a labelled box": (dict(listed_picture=box), "flat box"),
            "a flat shape": (dict(listed_picture=thing(colours=4)), "flat box"),
            "too little clutter": (dict(clutter=5), "fewer than 3"),
            "an object under another": (dict(over=(302, 402)), "covered"),
            # The mirror behind the hourglass, read as its glass.
            "a picture right behind an object": (dict(behind=(312, 400)), "behind lies behind o0, taking 75%"),
            "under the inventory bar": (dict(listed_at=((300, 100), (600, 400))), "playable area"),
            "under the HUD's side panel": (dict(listed_at=((900, 400), (600, 400))), "playable area"),
        }
        for name, (arguments, words) in cases.items():
            with self.subTest(name):
                problems = self.search(**arguments)
                self.assertEqual(len(problems), 1, problems)
                self.assertIn(words, problems[0])

    def test_a_board_outside_its_frame_is_reported(self):
        frame = (256, 128, 768, 640)
        self.assertEqual(validate.frame_problems("close-up", frame, [("board", (300, 200, 700, 600))]), [])
        for name, box in (("over the left edge", (200, 200, 700, 600)), ("above the top", (300, 200, 700, 700)),
                          ("the whole screen", (0, 0, 1024, 768))):
            with self.subTest(name):
                self.assertEqual(len(validate.frame_problems("close-up", frame, [("board", box)])), 1)

    def test_a_board_past_its_frame_is_reported_by_its_pieces(self):
        """The pieces are measured, each and together: a board drawn inside
        its frame whose pieces run past it, or a board off the middle."""
        frame, title = (224, 128, 848, 640), (300, 588, 772, 628)
        board = ("board", (388, 228, 686, 565))
        tokens = [("token_%d" % n, (400 + 70 * (n % 4), 240 + 83 * (n // 4), 464 + 70 * (n % 4), 304 + 83 * (n // 4)))
                  for n in range(16)]
        amulets = [("amulet_left", (239, 451, 295, 507)), ("amulet_right", (779, 451, 835, 507))]
        self.assertEqual(validate.board_problems("seal", frame, title, [board] + tokens + amulets), [])
        cases = {
            # A pair, one each side, keeps them together in the middle.
            "pieces past the frame's sides": ([board, ("left", (204, 300, 268, 364)), ("right", (804, 300, 868, 364))],
                                              "past its frame"),
            "a piece under the frame's rim": ([board, ("token", (400, 124, 464, 188))], "past its frame"),
            "a piece over the title": ([board, ("token", (500, 560, 564, 624))], "over the title"),
            # The beetle maze's title stood under its board.
            "a title below the board": ([("board", (388, 200, 686, 600))], "above the title", (300, 140, 772, 180)),
            "the pieces off the middle": ([("board", (250, 200, 650, 560))], "off the middle"),
            "a board inside, its pieces to one side": ([board] + tokens + [("arrow", (236, 300, 268, 332))],
                                                       "off the middle"),
        }
        for name, (pieces, words, *strip) in cases.items():
            with self.subTest(name):
                problems = validate.board_problems("seal", frame, strip[0] if strip else title, pieces)
                self.assertTrue(problems)
                for problem in problems:
                    self.assertIn(words, problem)


    def test_a_prop_in_the_strip_of_the_title_is_reported(self):
        """The front door's hinge stood at the left end of its title's strip,
        where it read as the title's icon."""
        frame, title = (216, 128, 904, 716), (292, 664, 828, 704)
        beside = [("hinge", (224, 528, 288, 592)), ("solve", (248, 152, 376, 216))]
        self.assertEqual(validate.title_strip_problems("door", frame, title, beside), [])
        cases = {
            "beside the title": ("hinge", (228, 652, 356, 716)),
            "under the title's bottom edge": ("lever", (500, 640, 564, 670)),
        }
        for name, prop in cases.items():
            with self.subTest(name):
                problems = validate.title_strip_problems("door", frame, title, [prop])
                self.assertEqual(len(problems), 1, problems)
                self.assertIn(prop[0], problems[0])
                self.assertIn("strip of its title", problems[0])

    def test_a_frame_under_the_hud_or_a_title_in_the_comment_strip_is_reported(self):
        frame, title = (128, 90, 896, 704), (204, 652, 820, 692)
        self.assertEqual(validate.screen_problems("close-up", frame, title), [])
        self.assertEqual(validate.screen_problems("close-up", frame, None), [])
        # Only the painted rim under a panel.
        self.assertEqual(validate.screen_problems("close-up", (120, 90, 904, 704), title), [])
        cases = {
            "under the left panel": ((100, 90, 896, 704), title, "side panels"),
            "under the right panel": ((128, 90, 960, 704), title, "side panels"),
            "a title in the strip": ((128, 90, 896, 768), (204, 716, 820, 756), "comment strip"),
            "the frame's top rim in the strip": ((128, 90, 896, 716), (204, 664, 820, 704), "its frame"),
        }
        for name, (box, strip, words) in cases.items():
            with self.subTest(name):
                problems = validate.screen_problems("close-up", box, strip)
                self.assertEqual(len(problems), 1)
                self.assertIn(words, problems[0])


    def test_a_puzzles_frame_under_the_rules_strip_or_the_score_plate_is_reported(self):
        """The beetle maze's frame once ran down to 34, its corner showing
        beside the rules strip and behind the score's plate."""
        plate = [("the score plate", (830, 8, 1022, 80)), ("the dialog box", (128, 2, 768, 90))]
        # The cable knots' frame, whose rim alone runs under the strip's
        # rounded top; the beetle maze's now.
        for frame in ((128, 82, 896, 704), (128, 96, 896, 704)):
            self.assertEqual(validate.frame_clear_problems("close-up", frame, plate), [])
        cases = {
            "down to the screen's foot": ((128, 34, 896, 704), ["the rules strip", "the score plate"]),
            "its body under the strip": ((256, 60, 768, 640), ["the rules strip"]),
            "its corner behind the plate": ((840, 40, 1000, 400), ["the score plate"]),
        }
        for name, (frame, covers) in cases.items():
            with self.subTest(name):
                problems = validate.frame_clear_problems("close-up", frame, plate)
                self.assertEqual(len(problems), len(covers), problems)
                for cover, problem in zip(covers, problems):
                    self.assertIn("runs under " + cover, problem)

    def test_a_caption_plate_card_or_dialog_over_a_board_or_its_title_is_reported(self):
        frame, title = (256, 128, 768, 640), (332, 588, 692, 628)
        pieces = [("board", (384, 288, 640, 544)), ("axle", (288, 152, 416, 216))]
        beside = [("the score plate", (830, 8, 1022, 80)), ("the dialog box", (128, 2, 768, 90)),
                  ("its caption clue", (284, 226, 740, 278)), ("its caption clue", (140, 290, 264, 470))]
        self.assertEqual(validate.screen_problems("close-up", frame, title, pieces, beside), [])
        cases = {
            "a caption across the board": (("its caption clue", (284, 270, 740, 318)), "over board"),
            "a plate over the title": (("the score plate", (384, 560, 640, 624)), "over its title"),
            "a toast over a piece": (("the achievement toast", (300, 180, 556, 244)), "over axle"),
            "a dialog over the board": (("the dialog box", (56, 200, 568, 328)), "over board"),
        }
        for name, (notice, words) in cases.items():
            with self.subTest(name):
                problems = validate.screen_problems("close-up", frame, title, pieces, [notice])
                self.assertEqual(len(problems), 1, problems)
                self.assertIn(notice[0], problems[0])
                self.assertIn(words, problems[0])

    def test_reward_cards_handed_out_over_a_close_up_are_reported(self):
        own = '    pass_on_gifts(scene, "jx_porch")\n'
        helper = 'function pass_on_gifts(scene, place)\n    local waiting = ""\nend\n'
        self.assertEqual(validate.gift_card_problems("s.lua", own + helper, "jx_porch"), [])
        cases = {"whatever is on top": '    pass_on_gifts(scene)\n',
                 "while another place is": '    pass_on_gifts(scene, "jx_loft")\n'}
        for name, text in cases.items():
            with self.subTest(name):
                problems = validate.gift_card_problems("s.lua", text, "jx_porch")
                self.assertEqual(len(problems), 1, problems)
                self.assertIn("comes over an open close-up's board", problems[0])


class SearchListTest(unittest.TestCase):
    def test_a_list_kept_to_one_name_at_a_time_is_reported(self):
        import xml.etree.ElementTree as ET
        for mode, reported in ((None, False), ("0", False), ("1", True), ("2", True), (" 1", True)):
            with self.subTest(mode=mode):
                items = ET.Element("items", {} if mode is None else {"single_group_mode": mode})
                problems = validate.search_list_problems("items.xml", items)
                self.assertEqual(len(problems), int(reported), problems)
                if reported:
                    self.assertIn("one name of the search at a time", problems[0])

    def test_a_list_with_a_half_empty_row_is_reported(self):
        import xml.etree.ElementTree as ET
        # Groups of the list (an object's group, or its own name) -> a gap.
        cases = {"one short row": (3, False), "one row": (4, False), "two rows": (8, False),
                 "a second row of two": (6, True), "a third row of one": (9, True), "a full list": (12, False),
                 "more than the list holds": (14, False)}
        for name, (groups, reported) in cases.items():
            with self.subTest(name):
                items = ET.Element("items")
                for n in range(groups):
                    ET.SubElement(items, "thing_%d" % n)
                # Two objects of one group take one name.
                ET.SubElement(items, "extra", {"group": "thing_0"})
                problems = validate.search_list_problems("items.xml", items)
                self.assertEqual(len(problems), int(reported), problems)
                if reported:
                    self.assertIn("%d groups leave" % groups, problems[0])


class RegionMapTest(unittest.TestCase):
    """A colour map is read from its regions' shapes where they stand:
    three regions in a row, the middle one the others' neighbour."""
    NEIGHBOURS = ((2,), (1, 3), (2,))

    @staticmethod
    def row(*boxes):
        """Region n + 1 a block (left, width, height) on row 200."""
        return {n + 1: (x, 200, np.ones((h, w), bool)) for n, (x, w, h) in enumerate(boxes)}

    def test_a_readable_map_passes_and_each_fault_is_reported(self):
        self.assertEqual(validate.region_problems("map", self.row((100, 20, 30), (120, 20, 30), (140, 20, 30)),
                                                  self.NEIGHBOURS), [])
        unseen = self.row((100, 20, 30), (120, 20, 30), (140, 20, 30))
        del unseen[2]
        cases = {
            "neighbours apart": (self.row((100, 20, 30), (120, 20, 30), (148, 20, 30)),
                                 "neighbours 2 and 3 share 0 pixels"),
            "a border too short to see": (self.row((100, 20, 4), (120, 20, 30), (140, 20, 30)),
                                          "neighbours 1 and 2 share 4 pixels"),
            "strangers touching": (self.row((100, 20, 30), (120, 2, 30), (122, 20, 30)),
                                   "regions 1 and 3 touch"),
            "regions on one another": (self.row((100, 20, 30), (115, 20, 30), (135, 20, 30)), "lies over another"),
            "a region not drawn": (unseen, "region 2 is not drawn"),
            "a region too narrow for its number": (self.row((100, 20, 30), (120, 12, 30), (132, 20, 30)),
                                                   "region 2 has no room for its number"),
        }
        for name, (regions, words) in cases.items():
            with self.subTest(name):
                problems = validate.region_problems("map", regions, self.NEIGHBOURS)
                self.assertTrue(any(words in p for p in problems), problems)


class LensBoardTest(unittest.TestCase):
    """A lens's lines read from its pictures: the shipped lens passes, and
    each way a lens can be unreadable is reported."""

    @staticmethod
    def lens(**colours):
        from unittest import mock
        from puzzles import treetrunk
        with mock.patch.multiple(treetrunk, **colours) if colours else mock.MagicMock():
            return {"lens_1": (treetrunk.draw_base(1), [treetrunk.draw_line(a, b) for a, b in treetrunk.LINES[1]])}

    def test_a_readable_lens_passes_and_each_fault_is_reported(self):
        from puzzles import treetrunk
        self.assertEqual(validate.lens_problems("lenses", self.lens()), [])
        base, lines = self.lens()["lens_1"]
        over = Image.new("RGBA", base.size)
        ImageDraw.Draw(over).line((0, 64, 127, 64), fill=(255, 240, 160, 255), width=5)
        bare = Image.new("RGBA", base.size)
        ImageDraw.Draw(bare).polygon(treetrunk.hexagon(), fill=treetrunk.GLASS)
        cases = {
            # The board a player could not read: dark lines on slate blue.
            "dark lines on a pale glass": (self.lens(GLASS=(70, 96, 120, 255), DARK_LINE=(30, 40, 60, 255)),
                                           "line 1 of lens_1 hardly shows on its glass"),
            "a lit line like the dark one": (self.lens(LIT_EDGE=(150, 172, 204, 255), LIT_CORE=(160, 180, 210, 255)),
                                             "line 1 of lens_1 looks the same lit as dark"),
            "a line over the rim": ({"lens_1": (base, lines[:1] + [over])}, "line 2 of lens_1 reaches over its"),
            "a line the lens does not show": ({"lens_1": (bare, lines)}, "line 1 of lens_1 is not drawn on its lens"),
        }
        for name, (lenses, words) in cases.items():
            with self.subTest(name):
                problems = validate.lens_problems("lenses", lenses)
                self.assertTrue(any(words in p for p in problems), problems)

    def test_a_mark_on_a_lenss_rim_stands_on_a_lines_end(self):
        """The light's marks must sit on the lens path's rims where a line
        ends: a mark there passes, one moved along the rim into the lens's
        corner, where no line ends, is reported, and one off the lens is
        none of the lens's business."""
        from puzzles import treetrunk
        cases = {"on its line's end": [], "off the lens": [],
                 "in the lens's corner": ["light_in stands on the rim of lens_%d where none of its lines ends"
                                          % treetrunk.ENTRY[0]]}
        for where, words in cases.items():
            with self.subTest(where):
                problems = validate.mark_problems("lenses", *lens_mark(where))
                self.assertEqual([p.split(": ", 1)[1] for p in problems], words)


def lens_mark(where):
    """(lenses, places, marks) of the lens path's entry lens and its light
    mark: on its line's end, moved along the rim into the lens's corner, or
    off the lens."""
    from puzzles import treetrunk
    layers = {path: (at, size) for path, at, size, _, _ in treetrunk.layers((0, 0))}
    cell, _ = treetrunk.ENTRY
    lens = treetrunk.prefix(cell)
    lenses = {lens: (treetrunk.draw_base(cell), [treetrunk.draw_line(a, b) for a, b in treetrunk.LINES[cell]])}
    places = {lens: layers[lens + "/base"]}
    (x, y), (w, h) = layers["light_in"]
    at = (x + w / 2, y + h / 2)
    if where == "in the lens's corner":
        (left, bottom), (_, height) = places[lens]
        corner = min(((left + vx, bottom + height - vy) for vx, vy in treetrunk.hexagon()),
                     key=lambda v: math.dist(v, at))
        # A few pixels inside the corner, on the rim.
        at = tuple(c + 0.1 * (m - c) for c, m in zip(corner, treetrunk.centre_of(cell)))
    elif where == "off the lens":
        at = (at[0], at[1] + 40)
    return lenses, places, {"light_in": at}


class SolvedLookTest(unittest.TestCase):
    """A puzzle's opener stays in the room once the puzzle is done."""

    @staticmethod
    def animation(*kinds):
        import xml.etree.ElementTree as ET
        element = ET.Element("look")
        for tag, attributes in kinds:
            ET.SubElement(element, tag, attributes)
        return element

    def test_an_opener_that_changes_passes_and_one_that_fades_away_is_reported(self):
        openers, games = {"open_map": "sub_map", "bell": "sub_bell"}, {"sub_map": "island_tokens"}
        animations = {"switch": self.animation(("shader", {"shader": "pond/open_map_home"})),
                      "fold": self.animation(("fade", {"time": "0.5", "alpha": "1 0"}), ("window", {"enabled": "0"}))}
        cases = {
            "its picture switched": ([(["island_tokens_done"], "open_map", "switch")], []),
            "another thing faded on the same finish": ([(["island_tokens_done"], "bell", "fold")], []),
            "faded on another variable": ([(["map_folded"], "open_map", "fold")], []),
            # The signboard a player saw vanish once its tokens were home.
            "faded away once done": (
                [(["island_tokens_done"], "open_map", "fold")],
                ["pond: open_map, the opener of island_tokens, disappears once the puzzle is done"]),
        }
        for name, (looks, expected) in cases.items():
            with self.subTest(name):
                self.assertEqual(validate.solved_look_problems("pond", openers, games, looks, animations), expected)


class HeldPieceTest(unittest.TestCase):
    """A mosaic piece held looks like the piece laid: the shipped pieces
    pass; a held look see-through, off its cells or in another colour is
    reported."""

    def test_the_shipped_pieces_pass_and_each_fault_is_reported(self):
        from puzzles import bonfire
        looks = {name: p for name, _, _, p, _ in bonfire.layers((384, 288))}
        shipped = {name: (looks[name + "_on_01"], looks[name + "_on_03"]) for name in bonfire.NAMES}
        self.assertEqual(validate.held_piece_problems("mosaic", shipped), [])
        laid, held = shipped["t"]
        mask, colour = bonfire.MASKS[1], bonfire.COLOURS[1]
        cases = {
            # The piece the last player saw lifted: faint, in a mixed colour.
            "see-through": (bonfire.draw_cells(laid.size, bonfire.CELL, mask, colour + (110,)), "not drawn solid"),
            "half a cell off": (held.transform(held.size, Image.Transform.AFFINE, (1, 0, -32, 0, 1, 0)),
                                "lies off the cells"),
            "another colour": (bonfire.draw_cells(laid.size, bonfire.CELL, mask, (150, 92, 186, 255), inset=10),
                               "in another colour"),
        }
        for name, (picture, words) in cases.items():
            with self.subTest(name):
                problems = validate.held_piece_problems("mosaic", {"t": (laid, picture)})
                self.assertEqual(len(problems), 1, problems)
                self.assertIn(words, problems[0])


class StepWhereTest(unittest.TestCase):
    """A finale's step that names a puzzle says where it stands."""
    TITLES = ["The Lens Path", "The Counterweights"]

    def test_a_step_naming_a_puzzle_says_where_it_stands(self):
        cases = {
            "names the crystal on its table": ("Now line the lenses up on the lens path, the blue crystal on the "
                                               "small table.", []),
            "names no puzzle": ("The chart table is bare: lay the star chart on it.", []),
            "a place round the room": ("Next round the dome: the counterweights want balancing.", []),
            # The words a player met: "on the lens path" names the puzzle, not
            # a place.
            "only the title": ("Now line the lenses up on the lens path.", ["names The Lens Path"]),
            "no place at all": ("Its counterweights want balancing.", ["names The Counterweights"]),
        }
        for name, (text, expected) in cases.items():
            with self.subTest(name):
                problems = validate.step_where_problems("dome", {"step_done": text}, self.TITLES)
                self.assertEqual(len(problems), len(expected), problems)
                for words, problem in zip(expected, problems):
                    self.assertIn(words, problem)


class WayBackTest(unittest.TestCase):
    """A board's own way back says what it does."""

    def test_a_way_back_shows_a_word(self):
        from puzzles import art
        cases = {
            "the word on the button": (art.board_button("Back", 17), []),
            "a zone with no picture": (None, []),
            # The lone arrow a player took for part of the cable knots.
            "a lone arrow": (art.board_button("<"), ["cables: the board's way back shows a sign"]),
        }
        for name, (picture, expected) in cases.items():
            with self.subTest(name):
                self.assertEqual([p[:len(e)] for p, e in zip(validate.way_back_problems("cables", picture), expected)],
                                 expected)
                self.assertEqual(len(validate.way_back_problems("cables", picture)), len(expected))


class HeldRockTest(unittest.TestCase):
    """The rock a claw holds is drawn in front of its arm."""

    def test_a_held_rock_under_its_arm_is_reported(self):
        cases = {
            "each rock after its arm": (["tongs_2", "rock_tongs_2", "tongs_3", "rock_tongs_3"], []),
            "no claws": (["plate", "rock_1"], []),
            # The counterweights a player met: the rocks under the jaws.
            "a rock before its arm": (["rock_tongs_2", "tongs_2", "tongs_3", "rock_tongs_3"],
                                      ["weights: rock_tongs_2 is drawn under tongs_2"]),
        }
        for name, (names, expected) in cases.items():
            with self.subTest(name):
                problems = validate.held_rock_problems("weights", names)
                self.assertEqual([p[:len(e)] for p, e in zip(problems, expected)], expected)
                self.assertEqual(len(problems), len(expected))


class RulesPanelTest(unittest.TestCase):
    """A puzzle's rules fit the description panel at their font's size: the
    panel shrinks a text that does not, and the lens path's six lines came
    out small and crowded at the foot of the screen."""

    # Letters 8 units a step and a blank of 4: nine words of seven letters
    # fill a line of the panel's box; a line 21 high, the next 0.7 of it on.
    STEPS = {ch: 8 for ch in "abcdefg"}

    def test_rules_longer_than_three_lines_are_reported(self):
        cases = {
            "one line": (1, []),
            "three full lines": (27, []),
            "a word onto a fourth line": (28, ["the rules of lens_path take 4 lines, 65.1 high"]),
            "six lines": (50, ["the rules of lens_path take 6 lines, 94.5 high"]),
        }
        for name, (words, expected) in cases.items():
            with self.subTest(name):
                problems = validate.rules_panel_problems("lens_path", " ".join(["abcdefg"] * words), self.STEPS, {},
                                                         4.0, 21.0)
                self.assertEqual([p[:len(e)] for p, e in zip(problems, expected)], expected)
                self.assertEqual(len(problems), len(expected))

    def test_kerning_and_the_blank_count_in_a_line(self):
        line = " ".join(["abcdefg"] * 10)
        self.assertEqual(len(validate.wrapped_lines(line, self.STEPS, {}, 4.0, 564.0)), 2)
        # Drawn closer by its pairs, the tenth word fits.
        tight = {(a, b): -1 for a, b in zip("abcdef", "bcdefg")}
        self.assertEqual(validate.wrapped_lines(line, self.STEPS, tight, 0.0, 564.0), [line])


class UnchangedOpenerTest(unittest.TestCase):
    """Something in the room shows a puzzle done."""

    def test_a_puzzle_whose_finish_changes_nothing_in_the_room_is_reported(self):
        openers, games = {"open_mosaic": "sub_mosaic", "open_lamp": "sub_lamp"}, {"sub_mosaic": "porch_mosaic",
                                                                                  "sub_lamp": "lamp_case"}
        embers = (["lamp_case_done"], "lamp_embers", "look_embers")
        cases = {
            "a look on each": ([embers, (["porch_mosaic_done"], "open_mosaic", "look_mosaic")], {}, []),
            "a look on a variable the finish sets": (
                [embers, (["mosaic_laid", "other"], "open_mosaic", "look_mosaic")],
                {"porch_mosaic": {"mosaic_laid"}}, []),
            # The porch mat a player saw unchanged after the mosaic.
            "no look at all": ([embers], {}, ["porch: open_mosaic looks the same once porch_mosaic"]),
        }
        for name, (looks, finishes, expected) in cases.items():
            with self.subTest(name):
                problems = validate.unchanged_problems("porch", openers, games, looks, finishes)
                self.assertEqual([p[:len(e)] for p, e in zip(problems, expected)], expected)
                self.assertEqual(len(problems), len(expected))


class FittedItemTest(unittest.TestCase):
    """An item fitted in a close-up shows there."""

    def test_a_fitted_item_the_close_up_shows_nothing_for_is_reported(self):
        uses = {"ON_USE_part_ON_lock": ["part_fitted"], "ON_USE_oil_ON_winch": ["winch_oiled"]}
        looked = 'local LOOKS = {\n    {"part_fitted", "lock", "lock_open"},\n}\n'
        revealed = ('    if not revealed and scene:get_var("part_fitted") == "1" then\n        revealed = true\n'
                    '        scene:play_animation_on_layer("puzzle_appear", "board")\n    end\n')
        cases = {
            "a look on the lock": (looked, []),
            "the board revealed": (revealed, []),
            # The cabinet's padlocks a player saw still shut.
            "nothing shown": ('scene:set_var("other", "1")\n',
                              ["cabinet: ON_USE_part_ON_lock sets part_fitted, and the close-up shows nothing"]),
        }
        for name, (script, expected) in cases.items():
            with self.subTest(name):
                problems = validate.fitted_problems("cabinet", {"lock", "board"}, uses, script)
                self.assertEqual([p[:len(e)] for p, e in zip(problems, expected)], expected)
                self.assertEqual(len(problems), len(expected))


class FinishPlateTest(unittest.TestCase):
    """A puzzle's finish tells a skip from a solve by its plate."""
    POINTS = {"puzzle_solved": 500, "puzzle_skipped": 100, "lights_on": 500}

    @staticmethod
    def finish(body):
        return "function ON_MINI_GAME_COMPLETE_p(scene)\n%send\n" % body

    def test_a_skip_paid_as_a_solve_is_reported(self):
        sound = ('    if scene:get_var("_mini_game_skipped") == "1" then\n'
                 '        award_plate(scene, "puzzle_skipped", "p")\n    else\n'
                 '        award_plate(scene, "%s", "p")\n    end\n')
        for plate in ("puzzle_solved", "lights_on"):
            self.assertEqual(validate.finish_plate_problems("s.lua", self.finish(sound % plate), self.POINTS), [])
        # A finish without a plate (a close-up's own function) is not a puzzle's pay.
        self.assertEqual(validate.finish_plate_problems("s.lua", self.finish('    scene:set_var("x", "1")\n'),
                                                        self.POINTS), [])
        cases = {
            "the solve's plate either way": ('    award_plate(scene, "puzzle_solved", "p")\n', "on a skip as on a solve"),
            "the skip's plate without asking": ('    award_plate(scene, "puzzle_skipped", "p")\n'
                                                '    award_plate(scene, "puzzle_solved", "p")\n',
                                                "on a skip as on a solve"),
            "a skip worth a solve": (sound % "puzzle_solved", "as much for a skip"),
        }
        for name, (body, words) in cases.items():
            with self.subTest(name):
                points = dict(self.POINTS, puzzle_skipped=500) if name == "a skip worth a solve" else self.POINTS
                problems = validate.finish_plate_problems("s.lua", self.finish(body), points)
                self.assertEqual(len(problems), 1, problems)
                self.assertIn(words, problems[0])


class FreshStartTest(unittest.TestCase):
    """A puzzle whose start, as the data lays it out, its own rule already
    calls solved is reported; a dealt start passes."""

    def test_each_solved_start_is_reported(self):
        dealt_chips = {1: 12, 2: 14, 3: 4, 4: 1}
        cases = {
            "qk_military_base": ({n: n for n in range(1, 17)}, dealt_chips),
            "spiders_minigame": ({"right": ["gold"] * 5, "bottom": ["bronze"] * 5, "left": ["silver"] * 5},
                                 {"right": ["bronze"] * 5, "bottom": ["silver"] * 5, "left": ["gold"] * 5}),
            "doors_minigame": ({"right": ["gold"] * 5, "bottom": ["bronze"] * 5, "left": ["silver"] * 5},
                               {"right": ["gold"] * 4 + ["silver"], "bottom": ["bronze"] * 5, "left": ["silver"] * 5}),
            "weapon_cabinet_minigame": ({n: n for n in range(1, 6)}, {1: 1, 2: 3, 3: 4, 4: 5, 5: 2}),
            "refueller_pump_lid": ([((8, 0), (8, 0)), ((4, 6), (4, 6))], [((0, 0), (8, 0)), ((4, 6), (4, 6))]),
            "treasury_minigame": (([(0, 0), (10, 0), (10, 10), (0, 10)], [(0, 1), (2, 3)]),
                                  ([(0, 0), (10, 0), (10, 10), (0, 10)], [(0, 2), (1, 3)])),
        }
        for kind, (solved, dealt) in cases.items():
            with self.subTest(kind):
                problems = validate.start_problems("p", kind, solved)
                self.assertEqual(len(problems), 1, problems)
                self.assertIn("already solved", problems[0])
                self.assertEqual(validate.start_problems("p", kind, dealt), [])

    def test_a_chain_lying_under_a_cap_and_its_chains_is_reported(self):
        """The cable knots' old start: a cap on the crossing of the two
        diagonals hid both under its own chains."""
        square = [(0, 0), (10, 0), (10, 10), (0, 10)]
        links = [(0, 2), (1, 3), (0, 4), (1, 4)]
        cases = {"on the crossing": ((5, 5), 2), "on one diagonal": ((3, 3), 1), "beside both": ((5, 2), 0),
                 "on a diagonal's line, past its end": ((-3, -3), 0)}
        for name, (cap, reported) in cases.items():
            with self.subTest(name):
                problems = validate.start_problems("p", "treasury_minigame", (square + [cap], links))
                self.assertEqual(len(problems), reported, problems)
                for problem in problems:
                    self.assertIn("cap 4 lies on the chain", problem)

    def test_chips_shown_on_their_own_places_are_read_as_solved(self):
        """The sluice door's chips as its scene shows them before the game
        deals them: on their own places, then shuffled."""
        level = ('<levels><stage0><level place="p" scene_folder="p" scene_file="p.xml">'
                 '<mini_games><sluice_door type="qk_military_base"/></mini_games>'
                 '<subscreens><p_sub scene_folder="p" scene_file="p_sub.xml"/></subscreens></level></stage0></levels>')

        def scene(places):
            layers = ['<sluice_door mini_game_name="sluice_door" position="0 0" size="256 256"/>']
            layers += ['<_%d_placeholder position="%d %d"/>' % (n + 1, 64 * (n % 4), 64 * (n // 4)) for n in range(4)]
            layers += ['<_%d position="%d %d"/>' % (n + 1, 64 * (p % 4), 64 * (p // 4)) for n, p in enumerate(places)]
            return "<p_sub><layers>%s</layers></p_sub>" % "".join(layers)

        for places, reported in (((0, 1, 2, 3), 1), ((2, 0, 3, 1), 0)):
            with self.subTest(places=places), tempfile.TemporaryDirectory() as root:
                for path, text in (("data/levels/levels.xml", level), ("data/scenes/p/p_sub.xml", scene(places))):
                    os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
                    with open(os.path.join(root, path), "w") as f:
                        f.write(text)
                tree = validate.Tree(root)
                validate.check_starts(tree)
                self.assertEqual(len(tree.problems), reported, tree.problems)


class SkipReplayTest(unittest.TestCase):
    """The tilt maze's skip plays out after the puzzle counts as done: its
    orders must bring every chip home, and its close-up must stay open while
    they do."""

    # Two chips on a bare board, moving together: right takes both to the
    # east wall (8 steps), up then takes the second one home (2 steps).
    CONFIG = ('<config><lines>%s</lines><chips>'
              '<chip start_position="0 0" finish_position="8 0"/><chip start_position="4 6" finish_position="8 8"/>'
              '</chips><skip_orders>%s</skip_orders></config>')

    def problems(self, orders, hold, walls=""):
        from xml.etree import ElementTree
        rows = "<row>%s</row>" % walls + "<row/>" * 8
        config = ElementTree.fromstring(self.CONFIG % (rows, "".join('<order move="%d"/>' % o for o in orders)))
        call = 'hold_solved_board(scene, "p_sub"%s)' % (", %g" % hold if hold is not None else "")
        return validate.skip_replay_problems("p", config, call)

    def test_a_replay_longer_than_the_hold_or_off_the_solution_is_reported(self):
        # 10 steps and 2 tilts: 1.2 seconds.
        cases = {"held long enough": ((1, 0), 1.2, "", ""),
                 "no hold for the replay": ((1, 0), None, "", "holds the skipped board only 0s"),
                 "held shorter than the replay": ((1, 0), 1.1, "", "replays for 1.2s"),
                 "orders that stop short": ((1,), 5, "", "not home"),
                 # A wall east of (3, 0) stops the red chip short of home.
                 "a wall in the way": ((1, 0), 5, '<cell number="3" right="1"/>', "not home")}
        for name, (orders, hold, walls, words) in cases.items():
            with self.subTest(name):
                problems = self.problems(orders, hold, walls)
                self.assertEqual(len(problems), 1 if words else 0, problems)
                if words:
                    self.assertIn(words, problems[0])


class LastingEffectTest(unittest.TestCase):
    """An effect rising from a thing the player opens must be ended by one
    of the place's looks; one beside it, or one a look ends, passes."""

    def test_an_effect_over_an_opener_that_nothing_ends_is_reported(self):
        from xml.etree import ElementTree
        opener = ElementTree.fromstring('<open_lamp type="button" position="200 440" size="64 128"/>')
        script = '\nlocal LOOKS = {\n    {"%s", "%s", "look_x"},\n}\n'
        cases = {"over the opener, never ended": ("232 536", "lamp_case_done", "open_lamp", 1),
                 "over the opener, ended by a look": ("232 536", "lamp_case_done", "lamp_embers", 0),
                 "beside the opener": ("300 536", "lamp_case_done", "open_lamp", 0)}
        for name, (at, variable, looked, reported) in cases.items():
            with self.subTest(name):
                embers = ElementTree.fromstring('<lamp_embers effect="pyro" position="%s"/>' % at)
                problems = validate.lasting_effect_problems("p.xml", {"open_lamp": opener, "lamp_embers": embers},
                                                            script % (variable, looked))
                self.assertEqual(len(problems), reported, problems)
                if reported:
                    self.assertIn("lamp_embers rises from open_lamp", problems[0])


class HintRingTest(unittest.TestCase):
    """The hint's ring round an opener must not take in another opener's
    middle; an arrow's smaller ring, or a part lying on the opener, passes."""

    def test_a_ring_taking_in_another_opener_is_reported(self):
        from xml.etree import ElementTree

        def layer(text):
            return ElementTree.fromstring(text)
        # The loft's desk, with the tool cabinet below it.
        cabinet = '<open_cabinet type="button" position="290 140" size="128 128"/>'
        cases = {"a ring round the whole desk": ('<open_desk type="button" position="280 268" size="256 128"/>',
                                                 cabinet, 1),
                 "a way on's arrow": ('<open_desk go_to="p" position="280 268" size="256 128" '
                                      'cursor="arrow_forward"/>', cabinet, 0),
                 "a lock's plate on its door": ('<open_desk go_to="p" position="280 268" size="256 128"/>',
                                                '<open_cabinet type="button" position="300 300" size="64 64"/>', 0)}
        for name, (desk, other, reported) in cases.items():
            with self.subTest(name):
                problems = validate.hint_ring_problems("p.xml", {"open_desk": layer(desk), "open_cabinet": layer(other)})
                self.assertEqual(len(problems), reported, problems)
                if reported:
                    self.assertIn("ring round open_desk takes in open_cabinet", problems[0])


class SharedTableTest(unittest.TestCase):
    """The rows a mini-game's table file gives the game's compiler are the
    rows the generator reads, or the file is refused."""

    def test_rows_read_as_the_compiler_reads_them(self):
        cases = {
            "numbers, signed": ("  {+1, -2}, {30, 0},\n", ((1, -2), (30, 0))),
            "nested lists, one number long": ("{{1, 2}, {7}}, {{3}, {}}", (((1, 2), (7,)), ((3,), ()))),
            "strings keep braces, commas and slashes": ('{"a}", "b, c"}, "pics/pic_00"',
                                                        (("a}", "b, c"), "pics/pic_00")),
            "a string is not a number": ('"1", 1', ("1", 1)),
            "comments and blank lines": ("// head, {1}\n\n  7, // seven\n  8\n", (7, 8)),
            "empty strings": ('"",\n" "', ("", " ")),
        }
        for name, (text, rows) in cases.items():
            with self.subTest(name):
                self.assertEqual(shared_tables.parse_table("t.inc", text), rows)

    def test_what_the_reader_cannot_follow_is_refused_naming_the_line(self):
        cases = {
            "a missing brace": ("{1, 2},\n{3, 4", "t.inc:end: unbalanced braces"),
            "a brace too many": ("{1, 2}},", "t.inc:1: unbalanced braces"),
            "a missing comma": ("{1, 2}\n{3, 4}", "t.inc:2: a comma is missing"),
            "adjacent strings": ('"ab" "cd"', "t.inc:1: a comma is missing"),
            "an empty item": ("1,, 2", "t.inc:1: an empty item"),
            "a name": ("{1, Red}", "t.inc:1: not part of a table: Red}"),
            "a fraction": ("0.5", "t.inc:1: not part of a table: .5"),
            "an escape": ('"a\\"b"', 't.inc:1: not part of a table: "a\\"b"'),
            "a block comment": ("/* rows */ 1", "t.inc:1: not part of a table: /* rows */ 1"),
        }
        for name, (text, message) in cases.items():
            with self.subTest(name):
                with self.assertRaises(ValueError) as raised:
                    shared_tables.parse_table("t.inc", text)
                self.assertEqual(str(raised.exception), message)

    def test_every_named_table_reads(self):
        files = {name: path for name, path in vars(shared_tables).items() if name.endswith("_FILE")}
        self.assertIn("MAZE_ROWS_FILE", files)
        for name, path in files.items():
            with self.subTest(name):
                self.assertTrue(shared_tables.read_table(path))


if __name__ == "__main__":
    unittest.main()
