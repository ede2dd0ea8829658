"""The validator's readers of glyph, model and particle files refuse each
kind of damage a writer fault would produce, and accept what the writers
make."""

import os
import struct
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import models  # noqa: E402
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


if __name__ == "__main__":
    unittest.main()
