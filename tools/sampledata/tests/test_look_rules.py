"""The validator's rules of the pictures' look that a search and a
close-up are held to, each failing on the fault it is there for and
passing on a sound fixture."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import numpy as np  # noqa: E402
from PIL import Image, ImageDraw  # noqa: E402
import validate  # noqa: E402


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


if __name__ == "__main__":
    unittest.main()
