"""The close-ups over the generated places: boards, captions and notices
inside their frames and clear of the HUD, things that answer a click or an
item on their whole picture, the dialog box clear of the bar, and every
puzzle not built yet played as the script stub its button solves."""

import copy
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import game  # noqa: E402
import hud  # noqa: E402
import inventory_bar  # noqa: E402
import layout  # noqa: E402
import paths  # noqa: E402
import places.close_up_pictures  # noqa: E402
import places.frames  # noqa: E402
import places.mini_games  # noqa: E402
import places.names  # noqa: E402
import puzzles  # noqa: E402
import validate  # noqa: E402
import written  # noqa: E402
from puzzles import colonyofants, portalemitter  # noqa: E402
from scenes.writer import numbers  # noqa: E402
from xml.etree import ElementTree as ET  # noqa: E402
from place_files import FILES, scene, write_tree  # noqa: E402


class CloseUpFrameTest(unittest.TestCase):
    """The look rules over the generated places: the searches, the HUD's
    notices in front of every place, every close-up's puzzle inside its
    frame and every layer that takes an item or leads on drawn where it
    takes the click pass; a puzzle's picture moved out of its frame is
    reported, the beetle maze's and the irrigation grid's among them, whose
    boards the game lays out at fixed places, and so are notices behind a
    crowded place and a drop zone or a passage drawn nowhere or under
    another picture."""

    def problems(self, changes=()):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, changes)
            tree = validate.Tree(root)
            validate.check_the_look(tree)
            return tree.problems

    def assert_each_reported(self, cases):
        """Each case's changes make one problem that says every text given."""
        for name, (changes, *expected) in cases.items():
            with self.subTest(name):
                found = self.problems(changes)
                self.assertEqual(len(found), 1, found)
                for text in expected:
                    self.assertIn(text, found[0])

    def test_generated_close_ups_pass_and_a_board_out_of_its_frame_is_reported(self):
        self.assertEqual(self.problems(), [])
        beetles = scene("qk_pond", "qk_pond_sub_beetles.xml")
        pipes = scene("qk_pond", "qk_pond_sub_pipes.xml")
        maze_x, maze_y = colonyofants.MAZE_PICTURE_AT
        fog_at = colonyofants.FOG_AREA[:2]
        grid_x, grid_y = portalemitter.HOST_AT[0], portalemitter.HOST_AT[1] - 256

        def moved(path, layer, at, to):
            return [(path, '<%s position="%s"' % (layer, numbers(*at)), '<%s position="%s"' % (layer, numbers(*to)))]

        past = "runs past its frame"
        self.assert_each_reported({
            "the maze over the title": (moved(beetles, "maze", (maze_x, maze_y), (maze_x, maze_y + 120)), "maze at",
                                        past),
            "a fog part at the screen's corner": (moved(beetles, "fog_part_2", fog_at, (0, 0)), "fog_part_2 at", past),
            "the pipes' grid over the left edge": (moved(pipes, "pipe_grid", (grid_x, grid_y), (grid_x - 120, grid_y)),
                                                   "pipe_grid at", past),
        })

    def test_a_caption_or_a_notice_moved_over_a_board_or_a_title_is_reported(self):
        sluice, cabinet = scene("qk_pond", "qk_pond_sub_sluice.xml"), scene("jx_loft", "jx_loft_sub_cabinet.xml")
        clue = 'text="gameplay/close_up_clues/%s" alignment_h="center" alignment_v="center" multilined="1" ' \
               'text_color="1 0.88 0.6 1" position="%s"'
        self.assert_each_reported({
            # Where the clues stood before: across the boards.
            "the sluice's clue over its fourth row": (
                [(sluice, clue % ("qk_pond_sub_sluice", "284 226"), clue % ("qk_pond_sub_sluice", "284 270"))],
                "its caption clue (284 270 740 322) stands over sluice_door"),
            "the cabinet's clue across its plate": (
                [(cabinet, clue % ("jx_loft_sub_cabinet", "140 300"), clue % ("jx_loft_sub_cabinet", "300 300"))],
                "its caption clue (300 300 432 500) stands over tool_cabinet"),
        })
        # Where the HUD's notices stood before: in the middle of the screen,
        # over every board; and a title, which nothing may cover either.
        cases = {"the plate": ('<bonus_plate shader="gameplay/ui/hud/plate" position="830 8"',
                               '<bonus_plate shader="gameplay/ui/hud/plate" position="384 488"', "the score plate"),
                 "the toast": ('<achievement_toast shader="gameplay/ui/hud/toast" position="830 8"',
                               '<achievement_toast shader="gameplay/ui/hud/toast" position="384 600"',
                               "the achievement toast (384 600 576 672) stands over its title"),
                 "the dialog box": ('<dialog_text_parent shader="gameplay/ui/hud/dialog_back" position="200 2"',
                                    '<dialog_text_parent shader="gameplay/ui/hud/dialog_back" position="56 200"',
                                    "the dialog box")}
        for name, (old, new, words) in cases.items():
            with self.subTest(name):
                found = self.problems([(hud.HUD_SCENE, old, new)])
                self.assertGreater(len(found), 5, found)
                self.assertTrue(all("stands over" in problem for problem in found), found)
                self.assertTrue(any(words in problem for problem in found), found)

    def test_a_layer_that_takes_an_item_or_leads_on_is_drawn_where_it_takes_the_click(self):
        cabinet = scene("jx_loft", "jx_loft_sub_cabinet.xml")
        door = scene("jx_porch", "jx_porch_sub_door.xml")
        porch = scene("jx_porch", "jx_porch.xml")
        self.assert_each_reported({
            # Where the lock part stood before: under the lock plate the
            # puzzle draws from its own scene.
            "a lock part under the puzzle's plate": (
                [(cabinet, '<cabinet_lock_b shader="jx_loft/cabinet_lock_b" position="632 136"',
                  '<cabinet_lock_b shader="jx_loft/cabinet_lock_b" position="432 152"')],
                "cabinet_lock_b, which takes lock_part_b, lies under weapon_cabinet_minigame/plate"),
            "a drop zone without a picture": ([(door, '<hinge shader="jx_porch/hinge"', '<hinge')],
                                              "hinge, which takes oil_can, draws nothing at its middle"),
            "a passage without a picture": ([(porch, '<door_to_parlour shader="jx_porch/door_to_parlour"',
                                              '<door_to_parlour')],
                                            "door_to_parlour, which leads to jx_parlour, draws nothing at its middle"),
        })

    def test_every_thing_answers_a_click_and_an_item_on_its_whole_picture(self):
        dome, loft = scene("jx_dome", "jx_dome.xml"), scene("jx_loft", "jx_loft.xml")
        porch, parlour = scene("jx_porch", "jx_porch.xml"), scene("jx_parlour", "jx_parlour.xml")
        parlour_script = paths.data_path(paths.SCENES, "jx_parlour", "jx_parlour.lua")
        porch_script = paths.data_path(paths.SCENES, "jx_porch", "jx_porch.lua")
        cases = {
            "a furnishing without its comment": (
                [(loft, 'size="64 64" comment="books"', 'size="64 64"')],
                ["books looks clickable but a click on it says nothing"]),
            # The search takes a search place's clicks: a comment of the
            # layer's own is never shown there.
            "a comment in a search place": (
                [(parlour, '<basket shader="jx_parlour/basket" position="596 134" size="64 64"',
                  '<basket shader="jx_parlour/basket" position="596 134" size="64 64" comment="basket"'),
                 (parlour_script, "function ON_CLICK_basket", "function ON_CLICK_basket_gone")],
                ["basket looks clickable but a click on it says nothing"]),
            "a way not open with nothing under it to answer": (
                [(parlour, "<stairs_shut ", "<stairs_gone ")],
                ["stairs_up looks clickable but a click on it says nothing"]),
            "a thing that is no drop zone": (
                [(porch, '<bell shader="jx_porch/bell" position="410 468" size="64 64" accepts_items=""',
                  '<bell shader="jx_porch/bell" position="410 468" size="64 64"')],
                ["bell hands an item offered to it back without a word"]),
            # The lens taken only by the wide ring at the telescope's raised end.
            "the telescope's body answering no item": (
                [(dome, 'cheat_highlight="1" accepts_items=""', 'cheat_highlight="1"')],
                ["telescope hands an item offered to it back without a word",
                 "telescope_mount takes items on a small part of telescope, whose picture answers none",
                 "eyepiece_slot takes items on a small part of telescope, whose picture answers none"]),
            # The table drawn before the telescope, which the game then asks
            # first, within the chart's reach.
            "the star chart on its table answered by the telescope": (
                [(dome, '<chart_table shader="jx_dome/chart_table" position="660 256" size="128 128" '
                        'accepts_items="star_chart" comment="chart_table" />', ''),
                 (dome, '<telescope shader=', '<chart_table shader="jx_dome/chart_table" position="660 256" '
                                              'size="128 128" accepts_items="star_chart" comment="chart_table" />\n'
                                              '    <telescope shader=')],
                ["star_chart let go on chart_table, which takes it, is answered by telescope's words"]),
            # The crystal drawn under the chart table it stands on: a click
            # on it opened the lens path and said the table's words.
            "an opener under a thing with words of its own": (
                [(dome, '<open_lenses shader="jx_dome/open_lenses" position="690 336" size="64 64" type="button" '
                        'accepts_items="" />', ''),
                 (dome, '<chart_table shader=', '<open_lenses shader="jx_dome/open_lenses" position="690 336" '
                                                'size="64 64" type="button" accepts_items="" />\n    <chart_table '
                                                'shader=')],
                ["chart_table lies over the button open_lenses: a click where they meet does two things"]),
            # The door opened only from the dial's plate on it.
            "a door that opens from its plate alone": (
                [(porch_script, 'scene:set_var("_open_subscreen", "jx_porch_sub_door")',
                  'scene:set_var("_show_comment", "jx_porch/hinge_stuck")')],
                ["open_door opens jx_porch_sub_door from a small part of door_to_parlour's picture: a click on the "
                 "rest of it (door_shut) does not"]),
        }
        for name, (changes, expected) in cases.items():
            with self.subTest(name):
                found = self.problems(changes)
                self.assertEqual(len(found), len(expected), found)
                for text in expected:
                    self.assertTrue(any(text in problem for problem in found), (text, found))

    def test_no_frame_or_mat_draws_over_the_huds_hint_and_skip_button(self):
        """A close-up drawn over the HUD (the beetle maze's frame and the
        floor round its maze reach its right panel) leaves the button that
        skips its puzzle in sight."""
        x0, y0, x1, y1 = places.frames.hud_button_box()
        checked = 0
        for place in game.PLACES:
            for close_up, _ in game.close_ups(place):
                at, size = places.frames.frame_layer(close_up)
                pictures = [(places.close_up_pictures.draw_frame(close_up), at, size)]
                pictures += [(places.close_up_pictures.draw_mat(close_up), at, size)] if places.frames.matted(close_up) else []
                # What the puzzle lays past its frame, the maze's margin among them.
                pictures += [(picture, layer_at, layer_size) for _, layer_at, layer_size, picture, _
                             in places.mini_games.puzzle_layers(close_up) if picture is not None]
                for picture, at, size in pictures:
                    with self.subTest(close_up.name):
                        top = at[1] + size[1]
                        sx, sy = picture.width / size[0], picture.height / size[1]
                        box = (max(0, int((x0 - at[0]) * sx)), max(0, int((top - y1) * sy)),
                               min(picture.width, int((x1 - at[0]) * sx)), min(picture.height, int((top - y0) * sy)))
                        if box[0] >= box[2] or box[1] >= box[3]:
                            continue
                        checked += 1
                        self.assertEqual(picture.convert("RGBA").crop(box).getextrema()[3][1], 0)
        self.assertGreater(checked, 0)

    def test_notices_not_lifted_stand_behind_the_crowded_places(self):
        found = self.problems([(hud.HUD_SCENE, 'extra_height="%d"' % lift, 'extra_height="0"')
                               for lift in (hud.PANEL_LIFT, hud.NOTICE_LIFT)])
        self.assertIn("jx_parlour: the HUD's achievement_toast stands behind the place's layers", "\n".join(found))
        self.assertTrue(all("stands behind the place's layers" in problem for problem in found), found)

    def test_panels_not_lifted_stand_behind_the_places(self):
        lift = 'extra_height="%d"' % hud.PANEL_LIFT
        found = self.problems([(hud.HUD_SCENE, lift, 'extra_height="0"')])
        self.assertIn("jx_dome: the HUD's left_part_parent stands behind the place's layers", "\n".join(found))
        self.assertTrue(all("stands behind the place's layers" in problem for problem in found), found)


def screen_box(scene_bytes, path):
    """The box on the screen of the layer at `path` below a scene's layers."""
    layer, x, y = ET.fromstring(scene_bytes).find("layers"), 0.0, 0.0
    for name in path.split("/"):
        layer = layer.find(name)
        dx, dy = (float(v) for v in (layer.get("position") or "0 0").split())
        x, y = x + dx, y + dy
    w, h = (float(v) for v in (layer.get("size") or "0 0").split())
    return x, y, x + w, y + h


class BottomBarTest(unittest.TestCase):
    def test_the_dialog_box_is_centred_and_its_button_clear_of_the_bar(self):
        """Orrin's box takes the band the bar leaves while he speaks, in the
        middle of the screen, short of the plates; its next button lies
        inside it, where no button of the bar or of the panels comes back."""
        box = screen_box(FILES[hud.HUD_SCENE], "dialog_parent/dialog_text_parent")
        next_button = screen_box(FILES[hud.HUD_SCENE], "dialog_parent/dialog_text_parent/dialog_next")
        self.assertEqual(box[0] + box[2], layout.SCREEN[0])
        self.assertLessEqual(box[2], hud.NOTICE_AT[0])
        self.assertTrue(box[0] <= next_button[0] and next_button[2] <= box[2], (box, next_button))
        hud_layers = ET.fromstring(FILES[hud.HUD_SCENE]).find("layers")
        bar = ET.fromstring(inventory_bar.bar_scene()).find("layers/inventory")
        self.assertEqual(validate.dialog_bar_problems("ui.xml", hud_layers, bar), [])

    def test_a_collected_star_lands_on_the_collection_button(self):
        """The game flies a star to a fixed point of the bar's band: the
        collection button stands centred on it, below the left panel, and
        the check finds a button of the bar moved over it."""
        button = screen_box(FILES[hud.HUD_SCENE], hud.ARTEFACT_BUTTON)
        self.assertEqual(((button[0] + button[2]) / 2, (button[1] + button[3]) / 2), layout.COLLECTION_LANDING)
        self.assertLessEqual(button[3], screen_box(FILES[hud.HUD_SCENE], "left_part_parent/left_panel")[1])
        hud_layers = ET.fromstring(FILES[hud.HUD_SCENE]).find("layers")
        bar = ET.fromstring(inventory_bar.bar_scene()).find("layers/inventory")
        self.assertEqual(validate.collection_landing_problems("ui.xml", hud_layers, bar), [])
        over = ET.fromstring('<inventory><left type="button" position="60 70" size="40 40"/></inventory>')
        self.assertEqual([p.rule for p in validate.collection_landing_problems("ui.xml", hud_layers, over)],
                         ["collection-landing"])


class StubbedPuzzleTest(unittest.TestCase):
    """A puzzle not built yet is played as the script stub: the level names
    its completion variable, its close-up has a solve button, and the
    close-up's script sets that variable when the button is pushed."""

    def stub_parts(self, files, place, close_up):
        level = next(p for p in ET.fromstring(files[paths.LEVELS]).iter("level") if p.get("place") == place.name)
        node = level.find("mini_games").find(close_up.mini_game.name)
        script = files[places.names.script_path(place, close_up.name)].decode()
        layers = ET.fromstring(files[places.names.scene_path(place, close_up.name)]).find("layers")
        return node, script, layers

    def test_every_stub_is_solved_by_its_button(self):
        cases = {"the built table": (FILES, False)}
        saved = copy.deepcopy(game.PLACES)
        try:
            game.stub_puzzles()
            every = written.job_files("levels", "places", stub=True)[0]
            cases["--stub-puzzles"] = (every, True)
        finally:
            game.PLACES[:] = saved
        for case, (files, all_stubbed) in cases.items():
            stubs = 0
            for place in game.PLACES:
                for close_up, _ in game.close_ups(place):
                    declared = close_up.mini_game
                    if not declared:
                        continue
                    node, script, layers = self.stub_parts(files, place, close_up)
                    with self.subTest(case=case, puzzle=declared.name):
                        if declared.latch_clicks:
                            self.assertEqual(node.get("complete_mini_game_variable"), "mailbox_open")
                            self.assertIsNotNone(layers.find(game.LATCH_LAYER))
                            self.assertIn('is_button_pushed("latch")', script)
                            self.assertIn("clicks >= 3", script)
                        elif all_stubbed or declared.name in puzzles.STUBBED:
                            stubs += 1
                            self.assertEqual(node.get("type"), "script_stub")
                            variable = node.get("complete_mini_game_variable")
                            self.assertEqual(variable, "solved_" + declared.name)
                            self.assertEqual(layers.find(game.SOLVE_LAYER).get("type"), "button")
                            self.assertIn('is_button_pushed("solve") then\n        scene:set_var("%s", "1")'
                                          % variable, script)
                        else:
                            self.assertNotEqual(node.get("type"), "script_stub")
                            self.assertIsNone(layers.find(game.SOLVE_LAYER))
            self.assertEqual(stubs, 20 if all_stubbed else len(puzzles.STUBBED), case)


if __name__ == "__main__":
    unittest.main()
