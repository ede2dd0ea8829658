"""The validator's rules of the puzzles' boards and pieces: colour maps,
lenses, held pieces and rocks, the finale's steps, the ways back and the
rules panel, each failing on its fault and passing on the shipped data."""

import math
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import numpy as np  # noqa: E402
from PIL import Image, ImageDraw  # noqa: E402
import validate  # noqa: E402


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


if __name__ == "__main__":
    unittest.main()
