"""The validator's readers of glyph, model and particle files refuse each
kind of damage a writer fault would produce, and accept what the writers
make; so do its checks of the pictures' sizes and encoding, of repeated
frames and of the tables the game and the generators share. The rules of
the pictures' look, the puzzles and the play have files of their own
(test_look_rules.py, test_puzzle_rules.py, test_play_rules.py)."""

import os
import struct
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import models  # noqa: E402
import shared_tables  # noqa: E402
import numpy as np  # noqa: E402
from PIL import Image  # noqa: E402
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
