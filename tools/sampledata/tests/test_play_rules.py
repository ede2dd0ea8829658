"""The validator's rules of what the play shows: a puzzle done or an item
fitted seen in the room, a finish's plate, a fresh start, a skip's replay,
effects that end and hint rings round one opener."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import validate  # noqa: E402


class ThingInSightTest(unittest.TestCase):
    """A thing a player clicks shows whole beside the HUD: only what takes a
    click and is drawn counts, by its opaque pixels, not its layer's box."""

    def test_things_under_the_bar_or_a_panel_are_reported(self):
        from PIL import Image
        import xml.etree.ElementTree as ET
        from validation import answers, look

        def layer(name, box, margin=0, enabled=None):
            picture = Image.new("RGBA", (64, 64), (0, 0, 0, 0))
            picture.paste((200, 0, 0, 255), (margin, margin, 64 - margin, 64 - margin))
            element = ET.Element(name, {"enabled": enabled} if enabled else {})
            return (name, element, box, picture)
        cases = [
            ("under the bar", layer("beetle", (770, 110, 834, 174)), True),
            ("under the right panel", layer("beetle", (860, 300, 924, 364)), True),
            ("in sight", layer("beetle", (760, 146, 824, 210)), False),
            ("only its clear margin under the bar", layer("beetle", (760, 122, 824, 186), margin=8), False),
            ("disabled", layer("beetle", (770, 110, 834, 174), enabled="0"), False),
            ("takes no click", layer("pot", (770, 110, 834, 174)), False),
        ]
        for name, drawn, reported in cases:
            with self.subTest(name):
                problems = answers.thing_in_sight_problems("s", [drawn], {"beetle"}, look.PLAYABLE)
                self.assertEqual([p.rule for p in problems], ["thing-in-sight"] if reported else [])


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


class HintRingClearTest(unittest.TestCase):
    """The hint's ring round a place's thing, runes and all, stays clear of
    the HUD's bar and side panels (and may pass beside the screen's edges
    above the panels); the least ring counts for a small thing, an arrow's
    ring for a way on, and the way back's wide ring is let be."""

    def test_a_ring_over_the_bar_or_a_panel_is_reported(self):
        from xml.etree import ElementTree
        from validation.look import HUD_BOXES
        # (layer, reported): the bar runs up to y 130, the left panel over
        # it up to y 258, the right one up to y 386.
        cases = {"a small thing well inside": ('<can position="480 320" size="64 48"/>', False),
                 "a small thing low: the least ring reaches the bar": ('<can position="480 200" size="64 48"/>',
                                                                      True),
                 "a small thing by the left panel": ('<can position="150 250" size="64 48"/>', True),
                 "a small thing by the right panel": ('<can position="780 300" size="64 48"/>', True),
                 "a small thing at the side above the panels": ('<can position="150 480" size="64 48"/>', False),
                 "a tall ladder's own ring reaches the bar": ('<can position="480 170" size="80 380"/>', True),
                 "a wide way on's ring is its arrow's": ('<can go_to="p" position="362 270" size="300 60" '
                                                          'cursor="arrow_forward"/>', False),
                 "the same without its arrow": ('<can go_to="p" position="362 270" size="300 60"/>', True),
                 "the way back's wide ring": ('<can go_to="p" position="312 130" size="400 60" '
                                              'cursor="arrow_back"/>', False),
                 "a thing no hint circles": ('<other position="480 140" size="64 48"/>', False)}
        for name, (text, reported) in cases.items():
            with self.subTest(name):
                layer = ElementTree.fromstring(text)
                problems = validate.hint_ring_clear_problems("p.xml", {layer.tag: layer}, {"can"}, HUD_BOXES)
                self.assertEqual([p.rule for p in problems], ["hint-ring-clear"] if reported else [])


if __name__ == "__main__":
    unittest.main()
