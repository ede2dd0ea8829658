"""The places' scenes and the files beside them: what the generator writes
passes the level checks, each kind of broken reference is reported, the
object packs read back as the engine reads them (masks that match the
pictures they cut out, a rotated frame included), and a pack's bytes are
laid out as the format says."""

import copy
import io
import math
import os
import struct
import sys
import tempfile
import unittest

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import diary_map  # noqa: E402
import game  # noqa: E402
import game_items  # noqa: E402
import hud  # noqa: E402
import inventory  # noqa: E402
import inventory_bar  # noqa: E402
import layout  # noqa: E402
import look_pictures  # noqa: E402
import looks  # noqa: E402
import moon_dial  # noqa: E402
import paths  # noqa: E402
import places.backgrounds  # noqa: E402
import places.close_up_pictures  # noqa: E402
import places.close_up_scene  # noqa: E402
import places.frames  # noqa: E402
import places.lua_scripts  # noqa: E402
import places.mini_games  # noqa: E402
import places.names  # noqa: E402
import places.prop_pictures  # noqa: E402
import places.props  # noqa: E402
import places.room_scene  # noqa: E402
import places.search  # noqa: E402
import puzzles  # noqa: E402
import rules  # noqa: E402
import shared_tables  # noqa: E402
import validate  # noqa: E402
import walkthrough_texts  # noqa: E402
import written  # noqa: E402
from draw import paint, things  # noqa: E402
from formats import gtp  # noqa: E402
from puzzles import (bonfire, circuitminigame, colonyofants, colormap, elementsbarrier,  # noqa: E402
                     platformswitcher, portalemitter, puzzleminigame, spiders,
                     subdrawer, templegate, treasury, treetrunk, weaponcabinet)
from scenes.writer import numbers  # noqa: E402
from PIL import Image  # noqa: E402
from xml.etree import ElementTree as ET  # noqa: E402

PORCH = next(p for p in game.PLACES if p.name == "jx_porch")
# The texts too: what a thing says to an item offered to it.
FILES = written.job_files("levels", "places", "hints", "texts")[0]
FILES[hud.HUD_SCENE] = hud.hud_scene()
# Every place's scene runs the diary's notes.
FILES[paths.DIARY_NOTES_SCRIPT] = diary_map.diary_notes_script()


def write_tree(root, changes=(), removed=()):
    written.write_tree(root, FILES, changes, removed)


def scene(place, name):
    return paths.data_path(paths.SCENES, place, name)


class LevelFilesTest(unittest.TestCase):
    def problems(self, changes=(), removed=()):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, changes, removed)
            tree = validate.Tree(root)
            validate.check_level_files(tree)
            return tree.problems

    def test_generated_files_pass(self):
        self.assertEqual(self.problems(), [])

    def test_broken_references_are_reported(self):
        mailbox = scene("jx_porch", "jx_porch_sub_mailbox.xml")
        drawer = scene("jx_loft", "jx_loft_sub_drawer.xml")
        cases = {
            "missing scene": ((), [scene("jx_loft", "jx_loft_sub_desk_chart.xml")],
                              "jx_loft_sub_desk_chart names the scene"),
            "missing glints file": ((), [scene("jx_dome", "glints.xml")], "names the glints_file"),
            "missing resource list": ((), [places.names.SUBSCREEN_RESOURCES], "names the resource list"),
            "no close button": ([(mailbox, "<close_button ", "<closer ")], [], "no button close_button"),
            "close button no button": ([(mailbox, 'close_button type="button"', 'close_button type="window"')], [],
                                       "no button close_button"),
            "no dimmer": ([(drawer, "<tarquell ", "<shade ")], [], "no layer tarquell"),
            "unknown puzzle": ([(mailbox, 'mini_game_name="mailbox_latch"', 'mini_game_name="mail_latch"')], [],
                               "hosts the puzzle 'mail_latch'"),
            # The first place without close-ups is the parlour.
            "hidden-object close-up without hints": (
                [(paths.LEVELS, "<subscreens />", '<subscreens><jx_parlour_sub_desk scene_folder="jx_loft" '
                                                 'scene_file="jx_loft_sub_desk.xml" /></subscreens>')], [],
                "jx_parlour_sub_desk of the hidden-object place jx_parlour has no hints file"),
            "hint at a missing layer": ([(scene("jx_parlour", "hints.xml"), 'name="spoon"', 'name="fork"')], [],
                                        "names the layer 'fork'"),
            "hint without condition": ([(scene("qk_glasshouse", "hints.xml"), 'condition=', 'when=')], [],
                                       "has no condition"),
            "glint at a missing layer": ([(scene("jx_porch", "jx_porch_sub_mailbox_glints.xml"),
                                           'layer="mailbox_latch"', 'layer="lever"')], [], "names the layer 'lever'"),
            # A glint no quest ends sparkles on after its thing is done.
            "glint no quest ends": ([(paths.quest_file("jx"), 'glints="glint_telescope"', '')], [],
                                    "no quest of jx_dome names the glint glint_telescope"),
            "glint ended by a quest of another scene": (
                [(paths.quest_file("jx"), 'glints="glint_moon_dial"', ''),
                 (paths.quest_file("jx"), 'glints="mailbox_glint"', 'glints="mailbox_glint|glint_moon_dial"')], [],
                "no quest of jx_porch_sub_door names the glint glint_moon_dial"),
            "object switching a missing layer": ([(scene("qk_glasshouse", "items.xml"), 'layer="snail"',
                                                   'layer="slug"')], [], "names the layer 'slug'"),
            "glint of one frame": ([(places.names.COMMON_RESOURCES, 'frame_count="8"', 'frame_count="1"')], [],
                                   "gameplay/glint has a single frame"),
            "no glint material": ([(places.names.COMMON_RESOURCES, 'name="glint"', 'name="sparkle"')], [],
                                  "place jx_porch has glints, but no resource list of it has gameplay/glint"),
            "object in no group": ([(scene("jx_parlour", "items.xml"), '<key group="key" ', "<key ")], [],
                                   "object key is in no group"),
        }
        for name, (changes, removed, expected) in cases.items():
            with self.subTest(name):
                found = self.problems(changes, removed)
                self.assertTrue(any(expected in p for p in found), found)

    def test_every_close_up_hosts_its_puzzle_and_every_place_is_a_scene(self):
        # The hints point at the host layer by the puzzle's name.
        with tempfile.TemporaryDirectory() as root:
            write_tree(root)
            tree = validate.Tree(root)
            scenes = 0
            for place in game.PLACES:
                for close_up, _ in game.close_ups(place):
                    layers = validate.scene_layers(tree, scene(place.name, close_up.name + ".xml"))
                    scenes += 1
                    if close_up.mini_game:
                        host = layers[close_up.mini_game.name]
                        self.assertEqual(host.get("mini_game_name"), close_up.mini_game.name)
                self.assertIn("background", validate.scene_layers(tree, scene(place.name, place.name + ".xml")))
            self.assertEqual(scenes, 22)

    def test_the_moon_dial_has_the_ritual_layers_and_draws_its_walls(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root)
            layers = validate.scene_layers(validate.Tree(root), scene("jx_porch", "jx_porch_sub_door.xml"))
        wanted = ["moon_parent", "moon_parent/glow"]
        for n in range(1, 5):
            arrow = "moon_parent/arrow_0%d" % n
            wanted += [arrow, arrow + "/arrow/selection", arrow + "/glow", arrow + "/light"]
        for path in wanted:
            self.assertIn(path, layers)
        board = Image.open(io.BytesIO(FILES[places.names.picture_texture(PORCH, "moon_board") + ".png"]))

        def side(cell, direction):
            # The board's pixel halfway across one side of a cell.
            x, y = moon_dial.cell_centre(*cell)
            dx, dy = [(0, 1), (1, 0), (0, -1), (-1, 0)][direction]
            x, y = x + dx * moon_dial.STEP[0] / 2, y + dy * moon_dial.STEP[1] / 2
            pixel = board.getpixel((int(x - moon_dial.BOARD_AT[0]),
                                    int(moon_dial.BOARD_AT[1] + moon_dial.BOARD_SIZE[1] - 1 - y)))
            # A wall is drawn light over the dark sky.
            return sum(pixel[:3]) > 500

        # The goal is walled on its right and above; the start is open all round.
        self.assertTrue(side(moon_dial.GOAL, 1))
        self.assertTrue(side(moon_dial.GOAL, 0))
        for direction in range(4):
            self.assertFalse(side(moon_dial.START, direction))


    def test_the_two_spiders_close_ups_are_laid_out_and_drawn_apart(self):
        """The counterweights and the pebble baskets are one game under two
        type names; each close-up stands its baskets, middle and zones in
        places of its own and draws them with pictures of its own."""
        with tempfile.TemporaryDirectory() as root:
            write_tree(root)
            tree = validate.Tree(root)
            boards = {name: validate.scene_layers(tree, scene(place, name + ".xml"))
                      for place, name in (("jx_dome", "jx_dome_sub_weights"), ("qk_pond", "qk_pond_sub_baskets"))}
        weights, baskets = boards["jx_dome_sub_weights"], boards["qk_pond_sub_baskets"]
        for path in ("right", "bottom", "left", "selection_center", "selection_right", "selection_bottom",
                     "selection_left", "active_zone_tong_right", "active_zone_tong_bottom", "active_zone_tong_left"):
            with self.subTest(path):
                self.assertNotEqual(weights[path].get("position"), baskets[path].get("position"))
                shaders = [board[path].get("shader") for board in (weights, baskets)]
                if shaders[0]:
                    self.assertNotEqual(shaders[0], shaders[1])
                    for shader in shaders:
                        group, name = shader.split("/")
                        self.assertIn(spiders.texture(name, group) + ".png", FILES)
        for path in ("tongs_1", "rock_tongs_1", "right/rock_1"):
            with self.subTest(path):
                self.assertNotEqual(weights[path].get("model"), baskets[path].get("model"))

    def test_an_item_laid_where_a_further_close_up_opens_shows_there(self):
        """The chart's pieces laid on the desk's frame open the chart's
        close-up; back at the desk the frame stood empty with them in it."""
        desk = scene("jx_loft", "jx_loft_sub_desk.lua")
        cases = {
            "generated": ([], []),
            "the frame's look gone": (
                [(desk, '    {"activate_horse_puzzle", "open_desk_chart", "open_desk_chart_laid"},\n', "")],
                ["ON_USE_chart_pieces_ON_open_desk_chart sets activate_horse_puzzle, and the close-up shows nothing"]),
        }
        for name, (changes, expected) in cases.items():
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                write_tree(root, changes)
                tree = validate.Tree(root)
                validate.check_fitted_items(tree)
                self.assertEqual(len(tree.problems), len(expected), tree.problems)
                for text, problem in zip(expected, tree.problems):
                    self.assertIn(text, problem)

    def test_the_weather_seals_clue_lies_clear_of_its_board_and_its_dish(self):
        """It used to cover the board's bottom row."""
        dome = next(p for p in game.PLACES if p.name == "jx_dome")
        seal = next(c for c in dome.close_ups if c.name == "jx_dome_sub_seal")
        layers = {e.tag: e for e in ET.fromstring(places.close_up_scene.close_up_scene(dome, seal)).find("layers")}

        def box(at, size):
            return (at[0], at[1], at[0] + size[0], at[1] + size[1])

        def layer_box(name):
            return box(*(tuple(float(v) for v in layers[name].get(key).split()) for key in ("position", "size")))

        clue = layer_box("clue")
        (fx, fy), (fw, fh) = places.frames.frame_box(seal)
        self.assertTrue(fx <= clue[0] and fy <= clue[1] and clue[2] <= fx + fw and clue[3] <= fy + fh, clue)
        for name, other in (("board", box(*elementsbarrier.TOKENS_BOARD)), ("dish", layer_box("seal_socket"))):
            with self.subTest(name):
                apart = clue[2] <= other[0] or other[2] <= clue[0] or clue[3] <= other[1] or other[3] <= clue[1]
                self.assertTrue(apart, (clue, other))

    def test_the_weather_seals_rules_say_what_its_gold_frames_and_dots_mean(self):
        """Players met gold frames and dots on the seal's stones that
        nothing explained. A stone gets its gold frame wherever it lies in
        its element's quarter, whichever of the four it is, so the rules
        say so and that the dots only number the four."""
        text = rules.RULES["weather_seal"]
        for segment in range(len(elementsbarrier.SEGMENTS)):
            lit = np.asarray(elementsbarrier.draw_segment(segment, True))
            plain = np.asarray(elementsbarrier.draw_segment(segment, False))
            with self.subTest(segment=segment):
                # The lit look: a gold ring round an empty middle.
                ring = lit[3, lit.shape[1] // 2]
                self.assertTrue(ring[3] == 255 and ring[0] > 200 and ring[1] > 200 and ring[2] < 200, ring)
                self.assertEqual(lit[lit.shape[0] // 2, lit.shape[1] // 2][3], 0)
                # The dots: as many dark pips under the sign as the stone's
                # number among its element's four.
                row = plain[48, 10:-10, :3].sum(axis=1) < 150
                pips = int(np.count_nonzero(row[1:] & ~row[:-1]))
                self.assertEqual(pips, int(elementsbarrier.SEGMENTS[segment][-3]))
        for words in ("gold frame", "any order", "dots only number"):
            self.assertIn(words, text)

    def test_the_cabinets_plate_and_the_cables_board_stand_inside_their_frames_below_the_title(self):
        """The cabinet's plate filled its frame edge to edge, cut by the frame
        below; the cables' board ran into its frame's bottom edge. Each title
        stands centred above its board (the cables' stood in the frame's
        corner beside the board)."""
        x0, top, x1, bottom = weaponcabinet.draw_plate().getchannel("A").getbbox()
        hx, hy = weaponcabinet.HOST_AT
        height = weaponcabinet.HOST_SIZE[1]
        boards = {"jx_loft_sub_cabinet": (hx + x0, hy + height - bottom, hx + x1, hy + height - top),
                  "jx_dome_sub_cables": treasury.BOARD_AT + tuple(a + b for a, b in zip(treasury.BOARD_AT,
                                                                                        treasury.BOARD_SIZE))}
        margin = 12
        for name, (left, low, right, high) in boards.items():
            close_up = next(c for p in game.PLACES for c in p.close_ups if c.name == name)
            (fx, fy), (fw, fh) = places.frames.frame_box(close_up)
            with self.subTest(name):
                self.assertGreaterEqual(left - fx, margin)
                self.assertGreaterEqual(fx + fw - right, margin)
                self.assertGreaterEqual(low - fy, 16)
                (tx, ty), (tw, _) = places.frames.title_box(close_up)
                self.assertGreaterEqual(ty - high, 6)
                self.assertEqual(2 * tx + tw, 2 * fx + fw)

    def test_the_stepping_stones_open_from_a_picture_of_their_stones(self):
        """A grey rock opened "The Stepping Stones": its opener shows the
        puzzle's coloured stones."""
        opener = next(c.opener for p in game.PLACES for c, _ in game.close_ups(p)
                      if c.name == "qk_pond_sub_stones")
        size = places.props.ROOMS["qk_pond"][opener][2:]
        pixels = [c[:3] for c in places.prop_pictures.draw_prop(opener, size).getdata() if c[3] > 200]
        for key, colour in puzzles.platformswitcher.COLOURS.items():
            with self.subTest(key):
                near = sum(1 for c in pixels if sum(abs(a - b) for a, b in zip(c, colour)) < 40)
                self.assertGreater(near, 200)

    def test_each_cabinet_lock_shows_the_part_it_takes(self):
        """The lock that took the first part showed a key in it, the other
        lock nothing: now each shows its own part beside the padlock."""
        size = layout.PROP_SIZE
        for lock, part in places.prop_pictures.LOCK_WANTS.items():
            self.assertIn(lock, [z.name for item in game_items.ITEMS if item.name == part for z in item.drop_zones])
            shown = places.prop_pictures.draw_prop(lock, size).crop((size[0] // 2, 0, size[0], size[1])).getchannel("A")
            for other in places.prop_pictures.LOCK_WANTS.values():
                drawn = things.draw(other, (size[1] * 7 // 8, size[1] * 7 // 8)).getchannel("A")
                with self.subTest(lock=lock, part=other):
                    # The part's outline, where the lock's right half draws it.
                    at = ((size[0] // 2 - drawn.width) // 2, (size[1] - drawn.height) // 2)
                    window = shown.crop((at[0], at[1], at[0] + drawn.width, at[1] + drawn.height))
                    # Drawn at half strength, over the padlock's faint shadow.
                    same = sum(1 for a, b in zip(window.getdata(), drawn.getdata()) if (a > 100) == (b > 200))
                    matches = same / (drawn.width * drawn.height) > 0.97
                    self.assertEqual(matches, other == part)

    def test_the_totems_board_holds_every_place_and_stands_in_the_middle_of_its_frame(self):
        """The totems stood on and past the edge of a board smaller than
        the puzzle, which sat high in its frame."""
        pond = next(p for p in game.PLACES if p.name == "qk_pond")
        totems = next(c for c in pond.close_ups if c.name == "qk_pond_sub_totems")
        (bx, by), (bw, bh) = places.frames.board_box(totems)
        (fx, fy), (fw, fh) = places.frames.frame_box(totems)
        title_bottom = places.frames.title_box(totems)[0][1]
        margin = 12
        for place in range(len(templegate.NAMES)):
            x, y = templegate.place_centre(layout.HOST_AT, place)
            glow, (w, h) = templegate.GLOW_SIZE / 2, templegate.TOTEM_SIZE
            # A glow round the place, a totem standing on it.
            left, right, bottom, top = x - glow, x + glow, y - glow, max(y + glow, y + 3 * h / 4)
            with self.subTest(place=templegate.NAMES[place]):
                self.assertTrue(bx + margin <= left and right <= bx + bw - margin, (left, right, bx, bw))
                self.assertTrue(by + margin <= bottom and top <= by + bh - margin, (bottom, top, by, bh))
        self.assertLessEqual(abs((bx + bw / 2) - (fx + fw / 2)), 2)
        self.assertLessEqual(abs((by - fy) - (title_bottom - by - bh)), 2 * margin)

    def test_a_totems_click_zone_covers_the_totem_standing_on_it_and_no_other_zone(self):
        """A click on a selected totem's head fell outside its place's zone,
        and a click off every zone lets the totem go."""
        zones = {}
        for element in templegate.layers(layout.HOST_AT):
            if element.tag.startswith("active_zone_position_"):
                (x, y), (w, h) = ([float(v) for v in element.get(k).split()] for k in ("position", "size"))
                zones[element.tag[len("active_zone_position_"):]] = (x, y, x + w, y + h)
        w, h = templegate.TOTEM_SIZE
        for place, name in enumerate(templegate.NAMES):
            x, y = templegate.place_centre(layout.HOST_AT, place)
            # The totem's picture, as the model stands it on its place.
            left, bottom, right, top = x - w / 2, y - h / 4, x + w / 2, y + 3 * h / 4
            zone = zones[name]
            with self.subTest(place=name):
                self.assertTrue(zone[0] <= left and zone[1] <= bottom and right <= zone[2] and top <= zone[3],
                                (zone, (left, bottom, right, top)))
                for other, box in zones.items():
                    if other != name:
                        self.assertFalse(box[0] < zone[2] and zone[0] < box[2] and box[1] < zone[3] and
                                         zone[1] < box[3], other)

    def test_a_skipped_totems_board_shows_its_answer_in_the_sides_colours(self):
        """A skip faded every totem into one gold look, so the answer it
        showed could not be read: the final look keeps the side's colour
        and is a look of its own."""
        def body(picture):
            pixels = np.asarray(picture.convert("RGBA"))
            # The middle column between the number and the top: the body's
            # colour, not the rim's.
            w, h = picture.size
            colours, counts = np.unique(pixels[h * 3 // 4:h - 8, w // 2 - 2:w // 2 + 2, :3].reshape(-1, 3), axis=0,
                                        return_counts=True)
            return tuple(int(c) for c in colours[counts.argmax()])

        for side in templegate.SIDES:
            for number in (1, 2, 3):
                plain, final = (templegate.draw_totem(side, number, look) for look in (0, 3))
                with self.subTest(side=side, number=number):
                    self.assertEqual(body(final), templegate.SIDES[side])
                    self.assertEqual(body(plain), templegate.SIDES[side])
                    changed = np.abs(np.asarray(final, np.int32) - np.asarray(plain, np.int32)).sum(axis=2) > 60
                    self.assertGreater(changed.mean(), 0.15)

    def test_the_stepping_stones_stand_in_the_middle_of_their_board(self):
        """The game lays the stones from the corner of the layer "mini_game"
        by its height; they stood packed to the left of the drawn board."""
        layers = {name: (at, size, picture) for name, at, size, picture, _ in platformswitcher.layers(layout.HOST_AT)}
        (ox, oy), (_, height), _ = layers["mini_game"]
        cells = []
        for row in range(platformswitcher.ROWS):
            for column in range(platformswitcher.COLUMNS):
                x = ox + (23 if row % 2 == 0 else 0) + 46 * column
                y = oy + height - 64 - 47 * row
                cells.append((x, y, x + 46, y + 46))
        left, bottom = min(c[0] for c in cells), min(c[1] for c in cells)
        right, top = max(c[2] for c in cells), max(c[3] for c in cells)
        boards = [(at, size) for at, size, picture in layers.values() if picture is not None and size[0] > 300]
        self.assertEqual(len(boards), 1)
        (bx, by), (bw, bh) = boards[0]
        self.assertTrue(bx < left and right < bx + bw and by < bottom and top < by + bh, (cells[0], boards[0]))
        self.assertLessEqual(abs((left + right) / 2 - (bx + bw / 2)), 2)
        self.assertLessEqual(abs((bottom + top) / 2 - (by + bh / 2)), 2)

    def test_the_spiders_baskets_stand_inside_their_board_with_room_round_them(self):
        """The pebble baskets' top basket ran over the board's top edge
        while its bottom third stood empty."""
        margin = 12
        for kind, spider_layout in spiders.LAYOUTS.items():
            (x0, y0), (w, h) = places.frames.SPREAD_BOARDS[kind]
            rims = []
            for basket in spiders.BASKETS:
                cx, cy = spiders.basket_centre(layout.HOST_AT, basket, spider_layout)
                r = spider_layout.ring_size / 2
                rims.append((cx - r, cy - r, cx + r, cy + r))
            left, bottom = min(b[0] for b in rims), min(b[1] for b in rims)
            right, top = max(b[2] for b in rims), max(b[3] for b in rims)
            with self.subTest(kind):
                self.assertGreaterEqual(left - x0, margin)
                self.assertGreaterEqual(bottom - y0, margin)
                self.assertGreaterEqual(x0 + w - right, margin)
                self.assertGreaterEqual(y0 + h - top, margin)
                self.assertLessEqual(abs((bottom - y0) - (y0 + h - top)), 2 * margin)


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
                [(parlour, '<basket shader="jx_parlour/basket" position="626 134" size="64 64"',
                  '<basket shader="jx_parlour/basket" position="626 134" size="64 64" comment="basket"'),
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


def atlas_of(place):
    data = FILES[places.names.atlas_texture(place) + ".png"]
    return Image.open(io.BytesIO(data)).convert("RGBA")


class ObjectPackTest(unittest.TestCase):
    def test_masks_match_the_pictures_the_frames_cut_out(self):
        for place in (p for p in game.PLACES if p.hidden_objects):
            with self.subTest(place.name), tempfile.TemporaryDirectory() as root:
                write_tree(root)
                layers = validate.read_texture_pack(validate.Tree(root), places.names.pack_path(place))
                atlas = atlas_of(place)
                objects = {o.name: o for o in game.hidden_objects(place.name)}
                # The listed objects and what lies about with them.
                self.assertEqual(sorted(n for n in layers if n in objects), sorted(objects))
                self.assertGreater(len(layers), len(objects))
                self.assertTrue(any(o.rotated for o in objects.values()) or place.name != "jx_parlour")
                for name in layers:
                    (u0, v0, u1, v1, rotated, width, height, mask, _), = layers[name]
                    if name in objects:
                        self.assertEqual(bool(rotated), objects[name].rotated)
                        self.assertEqual((width, height), objects[name].size)
                    # v counts from the picture's bottom; the file's rows from its top.
                    box = (round(u0 * atlas.width), round((1 - v1) * atlas.height),
                           round(u1 * atlas.width), round((1 - v0) * atlas.height))
                    picture = atlas.crop(box)
                    if rotated:
                        picture = picture.transpose(Image.Transpose.ROTATE_90)
                    self.assertEqual(picture.size, (width, height))
                    alpha = picture.getchannel("A")
                    for y in range(height):
                        for x in range(width):
                            bit = y * width + x
                            on = mask[bit // 8] >> (bit % 8) & 1
                            self.assertEqual(on, int(alpha.getpixel((x, height - 1 - y)) >= 128),
                                             "%s at %d, %d" % (name, x, y))

    def test_pack_bytes_are_laid_out_as_the_format_says(self):
        upright = gtp.Frame(0.0, 0.5, 0.25, 1.0, offset=(3.0, 4.0), mask_size=(3, 2),
                            mask=gtp.mask_bits([[True, False, False], [False, False, True]]))
        turned = gtp.Frame(0.5, 0.0, 1.0, 0.25, rotated=True, texture_index=1, mask_size=(1, 2), mask=b"\x02")
        data = gtp.write(gtp.Pack([gtp.Layer("ab", [upright], frame_rate=12.0), gtp.Layer("c", [turned])]))
        expected = (b"GFTPF" + struct.pack("<iI", 103, 2)
                    + b"\x03ab\x00" + struct.pack("<fI", 12.0, 1)
                    + struct.pack("<iffffBffiiI", 0, 0.0, 0.5, 0.25, 1.0, 0, 3.0, 4.0, 3, 2, 1) + b"\x21"
                    + b"\x02c\x00" + struct.pack("<fI", 0.0, 1)
                    # A rotated frame's mask sizes are stored as the atlas has them.
                    + struct.pack("<iffffBffiiI", 1, 0.5, 0.0, 1.0, 0.25, 1, 0.0, 0.0, 2, 1, 1) + b"\x02")
        self.assertEqual(data, struct.pack("<I", 4 + len(expected)) + expected)
        for broken in (gtp.Pack([]), gtp.Pack([gtp.Layer("a", []), gtp.Layer("a", [])]),
                       gtp.Pack([gtp.Layer("a", [gtp.Frame(0, 0, 1, 1, mask_size=(4, 4), mask=b"\x00")])])):
            with self.assertRaises(ValueError):
                gtp.write(broken)


class ItemPicturesTest(unittest.TestCase):
    """An item looks the same wherever a player meets it, and like nothing
    else: its icon in the bar, its big picture in the pop-up and, where it
    lies in a place or is searched for, its picture there."""

    def test_each_item_is_one_picture_of_its_own(self):
        listed = inventory.pictures()
        # What the places draw: props, hidden objects, clutter.
        elsewhere = {}
        for name, thing in places.prop_pictures.PROP_THINGS.items():
            elsewhere.setdefault(thing, []).append("prop " + name)
        for name, thing in places.search.OBJECT_THINGS.items():
            elsewhere.setdefault(thing, []).append("object " + name)
        for place, clutter in places.search.CLUTTER_THINGS.items():
            for thing in clutter:
                elsewhere.setdefault(thing, []).append("clutter of " + place)
        for item in game_items.ITEMS:
            with self.subTest(item=item.name):
                own = inventory.ITEM_THINGS[item.name]
                shown = {p.thing for p in listed if p.shader in (item.shader, item.shader + "_big")}
                self.assertEqual(shown, {own}, "bar and pop-up")
                # An item searched for or lying about is drawn as itself.
                if item.name in places.search.OBJECT_THINGS:
                    self.assertEqual(places.search.OBJECT_THINGS[item.name], own, "place")
                self.assertEqual([n for n in elsewhere.get(own, []) if n != "object " + item.name], [],
                                 "drawn as something else too")
                for other in game_items.ITEMS:
                    if other is not item:
                        self.assertNotEqual(inventory.ITEM_THINGS[other.name], own, other.name)
                for part in item.parts:
                    self.assertNotIn(inventory.ITEM_THINGS[part], elsewhere, part)


    # Listed objects whose picture's own name says it in other words.
    SAME_THING = {"teacup": "HOT BEVERAGE", "vase": "AMPHORA", "globe": "EARTH GLOBE"}

    def misnamed(self, things):
        """The listed objects whose name the picture drawn for them does not
        bear out: the list asks for a bulb, the player sees an onion."""
        import unicodedata
        out = []
        for name, thing in sorted(things.items()):
            words = unicodedata.name(thing[0], "")
            if self.SAME_THING.get(name, name.replace("_", " ").upper()) not in words:
                out.append("%s drawn as %s" % (name, words.lower()))
        return out

    def test_each_listed_object_is_drawn_as_what_the_list_calls_it(self):
        names = {obj.name for objects in game.HIDDEN_OBJECTS.values() for obj in objects}
        self.assertEqual(self.misnamed({n: t for n, t in places.search.OBJECT_THINGS.items() if n in names}), [])
        self.assertEqual(self.misnamed({"bulb": "\U0001F9C5"}), ["bulb drawn as onion"])


class PuzzleLooksTest(unittest.TestCase):
    """What a player sees of the close-ups once a puzzle is done and where
    its controls take the click: a clue stops asking for what is done, a
    skipped drawer shows its pictures at home, the cabinet's chips are drawn
    under their click zones, the solved lens path's light leaves the board
    only where a mark takes it, and the boards' ways back look alike."""

    def close_up(self, name):
        return next((p, c) for p in game.PLACES for c, _ in game.close_ups(p) if c.name == name)

    def test_the_desks_clue_changes_once_the_chart_is_mended(self):
        place, desk = self.close_up("jx_loft_sub_desk")
        variable, line = rules.CLUES_DONE[desk.name]
        # The variable is the one the chart's own close-up sets when solved.
        chart_script = places.lua_scripts.close_up_script(self.close_up("jx_loft_sub_desk_chart")[1]).decode()
        self.assertIn('scene:set_var("%s", "1")' % variable, chart_script)
        script = places.lua_scripts.close_up_script(desk).decode()
        self.assertIn('scene:get_var("%s") == "1"' % variable, script)
        self.assertIn('play_animation_on_layer("%s", "clue")' % places.lua_scripts.CLUE_DONE_ANIMATION, script)
        root = ET.fromstring(places.close_up_scene.close_up_scene(place, desk))
        label = root.find("animations/%s/text_label" % places.lua_scripts.CLUE_DONE_ANIMATION)
        self.assertEqual(label.get("text"), game.close_up_clue_done(desk.name))
        self.assertEqual(game.texts()[game.close_up_clue_done(desk.name)], line)
        self.assertNotIn("lay the chart", line)

    def test_each_final_of_the_drawer_shows_the_picture_that_belongs_there(self):
        finals = {path: picture for path, _, _, picture, _ in subdrawer.layers(layout.HOST_AT)
                  if path.startswith("final_")}
        self.assertEqual(len(finals), len(subdrawer.PLACE_NAMES))
        for k, name in enumerate(subdrawer.PLACE_NAMES):
            with self.subTest(place=k):
                middle = finals["final_" + name].getpixel((subdrawer.SIZE[0] // 2 - 12, subdrawer.SIZE[1] // 2))
                self.assertEqual(middle[:3], subdrawer.COLOURS[k])
                self.assertEqual(middle[3], 255)

    def test_the_torn_charts_strips_each_show_a_part_of_its_picture_and_the_board_marks_their_places(self):
        chart = puzzleminigame.draw_chart().convert("RGB")
        w, h = puzzleminigame.PIECE_SIZE
        count = puzzleminigame.COLUMNS * puzzleminigame.ROWS
        strips = []
        for index in range(count):
            column, row = index % puzzleminigame.COLUMNS, index // puzzleminigame.COLUMNS
            # Inside the chart's border: a line, a name, the comet or the
            # compass, more than the few stars of the sky.
            strip = chart.crop((column * w + 2, row * h + 2, column * w + w - 2, row * h + h - 2))
            with self.subTest(strip=index):
                self.assertGreater(sum(1 for pixel in strip.getdata() if sum(pixel) > 450), 20)
            strips.append(strip.tobytes())
        self.assertEqual(len(set(strips)), count)
        # Every piece of the pack has its place on the board, ringed where
        # the piece lies once home, and the layout lays out each piece.
        pieces = [layer.name for layer in puzzleminigame.pack().layers if not layer.name.endswith("_1")]
        self.assertEqual(len(pieces), count)
        self.assertEqual(len(ET.fromstring(puzzleminigame.layout()).findall("piece")), count)
        place, desk_chart = self.close_up("jx_loft_sub_desk_chart")
        host = places.close_up_pictures.draw_host(desk_chart).convert("RGB")
        for index in range(count):
            x, y = puzzleminigame.home(index)
            top = host.height - y - h
            with self.subTest(place=index):
                for corner in ((x, top), (x + w - 1, top), (x, top + h - 1), (x + w - 1, top + h - 1)):
                    self.assertEqual(host.getpixel(corner), (200, 180, 130), corner)

    def test_the_torn_charts_pieces_start_apart_beside_the_board_inside_the_frame(self):
        # As the layout lays them (host space), each piece a gap clear of
        # every other and of the board, inside the frame's rim and below
        # the close button.
        _, desk_chart = self.close_up("jx_loft_sub_desk_chart")
        (host_x, host_y), (host_w, host_h) = places.frames.puzzle_host(desk_chart)
        (frame_x, frame_y), (frame_w, frame_h) = places.frames.frame_box(desk_chart)
        w, h = puzzleminigame.PIECE_SIZE
        gap = puzzleminigame.GAP
        boxes = [(host_x + x, host_y + y, host_x + x + w, host_y + y + h)
                 for x, y in (tuple(map(int, piece.get("value").split()))
                              for piece in ET.fromstring(puzzleminigame.layout()).findall("piece"))]
        board = (host_x, host_y, host_x + host_w, host_y + host_h)
        close = places.frames.close_at(desk_chart)

        def apart(a, b):
            return a[2] + gap <= b[0] or b[2] + gap <= a[0] or a[3] + gap <= b[1] or b[3] + gap <= a[1]
        for k, box in enumerate(boxes):
            with self.subTest(piece=k + 1):
                self.assertTrue(all(apart(box, other) for other in boxes[k + 1:]), box)
                self.assertTrue(apart(box, board), box)
                self.assertGreaterEqual(box[0], frame_x + 8)
                self.assertLessEqual(box[2], frame_x + frame_w - 8)
                self.assertGreaterEqual(box[1], frame_y + 8)
                self.assertLessEqual(box[3], close[1])

    def test_the_mosaics_cell_placeholder_draws_nothing_and_a_held_piece_shows_the_preview_round_it(self):
        looks = {name: p for name, _, _, p, _ in bonfire.layers(layout.HOST_AT)}
        self.assertIsNone(looks["cell_placeholder"].getchannel("A").getbbox())
        # A held piece's middle cell: mostly solid in the piece's own colour,
        # its rim clear, where the preview's red or yellow shows.
        for piece, name in enumerate(bonfire.NAMES):
            with self.subTest(piece=name):
                held = looks[name + "_on_03"]
                middle = (held.width // 2, held.height // 2)
                inner = held.crop((middle[0] - 16, middle[1] - 16, middle[0] + 16, middle[1] + 16))
                self.assertEqual(max(inner.getcolors(4096))[1], bonfire.COLOURS[piece] + (255,))
                self.assertEqual(held.getpixel((middle[0] - bonfire.CELL // 2 + 2, middle[1]))[3], 0)

    def test_the_mosaic_shows_its_one_unturned_tiling_to_whoever_looks(self):
        # The board is the game's opener: of its few tilings exactly one
        # lays every piece unturned, and it is the one a skip lays.
        every = bonfire.tilings()
        self.assertEqual(len(every), 4)
        self.assertEqual(sorted(sum(p[0] for p in places) for places in every.values()), [0, 5, 8, 13])
        self.assertEqual(every[bonfire.LAID_BOARD], bonfire.LAID_PLACES)
        skip = shared_tables.read_table(shared_tables.BONFIRE_SOLUTION_FILE)
        self.assertEqual([tuple(cell) for cell in skip], [place[1:] for place in bonfire.LAID_PLACES])
        layers = {name: (at, p) for name, at, _, p, _ in bonfire.layers(layout.HOST_AT)}
        board = layers["mosaic_board"][1]
        cell, rug = bonfire.CELL, bonfire.draw_rug(255).getchannel("A")
        # The board's seams run exactly between two pieces of that tiling.
        for row in range(bonfire.BOARD_CELLS):
            for column in range(bonfire.BOARD_CELLS - 1):
                for (a, b), at in ((((column, row), (column + 1, row)), ((column + 1) * cell - 1, row * cell + 8)),
                                   (((row, column), (row, column + 1)), (row * cell + 8, (column + 1) * cell - 1))):
                    apart = bonfire.LAID_BOARD[a[1] * 5 + a[0]] != bonfire.LAID_BOARD[b[1] * 5 + b[0]]
                    with self.subTest(seam=(a, b)):
                        self.assertEqual(board.getpixel(at) == bonfire.SEAM_COLOUR, apart)
        for piece, name in enumerate(bonfire.NAMES):
            _, column, row = bonfire.LAID_PLACES[piece]
            with self.subTest(piece=name):
                # Laid there, the piece's pattern is the rug's: pale wool
                # wherever the rug has it and the piece covers the cell.
                laid = layers[name + "_on_01"][1].crop((32, 32, 224, 224))
                under = rug.crop(((column - 1) * cell, (row - 1) * cell, (column + 2) * cell, (row + 2) * cell))
                wool = np.asarray(under) > 0
                solid = np.asarray(laid.getchannel("A")) == 255
                pale = np.asarray(laid.convert("RGB")).astype(int).sum(2) > sum(bonfire.COLOURS[piece]) + 40
                self.assertGreater(wool[solid].sum(), 0)
                self.assertGreater((pale & wool & solid).sum(), 0.8 * (wool & solid & ~self.knob(laid)).sum())
                self.assertEqual((pale & ~wool & solid & ~self.knob(laid)).sum(), 0)
                # It rests on the board's side nearer its place, above the
                # pieces that lie lower.
                at = layers[name + "_01"][0]
                self.assertEqual(at[0] < layers["cell_placeholder"][0][0], 2 * column < bonfire.BOARD_CELLS - 1)
                for other in range(len(bonfire.NAMES)):
                    other_at = layers[bonfire.NAMES[other] + "_01"][0]
                    if other_at[0] == at[0] and bonfire.LAID_PLACES[other][2] > row:
                        self.assertGreater(at[1], other_at[1])
                # Every look wears the knob on its middle cell, the cell the
                # pointer keeps while the piece is held.
                for suffix in ("_01", "_02", "_on_01", "_on_02", "_on_03"):
                    look = layers[name + suffix][1]
                    self.assertEqual(look.getpixel((look.width // 2, look.height // 2)), bonfire.KNOB_COLOUR)

    @staticmethod
    def knob(picture):
        """The knob's square on the middle cell of a picture."""
        out = np.zeros((picture.height, picture.width), bool)
        middle, r = picture.width // 2, picture.width // 16
        out[middle - r:middle + r, middle - r:middle + r] = True
        return out

    def test_the_desks_drawers_take_a_click_over_the_drawn_drawers_and_say_what_they_hold(self):
        place, desk = self.close_up("jx_loft_sub_desk")
        root = ET.fromstring(places.close_up_scene.close_up_scene(place, desk))
        drawers = root.find("layers/desk_drawers")
        self.assertIsNotNone(drawers)
        self.assertEqual(drawers.get("comment"), "desk_drawers")
        self.assertIn("gameplay/comments/scenes/jx_loft/desk_drawers", walkthrough_texts.TEXTS)
        # Every drawer's brass knob the desk's frame draws lies in its box,
        # which keeps below the clue's strip.
        x, y = (int(v) for v in drawers.get("position").split())
        w, h = (int(v) for v in drawers.get("size").split())
        frame = places.close_up_pictures.draw_frame(desk).convert("RGB")
        knobs = [(i % frame.width, i // frame.width) for i, pixel in enumerate(frame.getdata())
                 if pixel == (190, 150, 70)]
        self.assertGreater(len(knobs), 3 * 40)
        for px, py in knobs:
            gx, gy = layout.FRAME_AT[0] + px, layout.FRAME_AT[1] + layout.FRAME_SIZE[1] - 1 - py
            self.assertTrue(x <= gx < x + w and y <= gy < y + h, (gx, gy))
        self.assertLessEqual(y + h, places.frames.CLUE_AT[1])

    def test_a_puzzle_of_several_boards_says_how_many_in_its_rules(self):
        # Else the next board, swapped in with no word, looks like the
        # puzzle starting over.
        words = {2: "Two boards"}
        for name, boards in {"fuse_lamps": len(circuitminigame.LOOPS)}.items():
            with self.subTest(name):
                self.assertIn(words[boards], rules.RULES[name])

    def test_a_carried_rock_shows_clear_of_the_slot_its_claw_reaches(self):
        for spider_layout in spiders.LAYOUTS.values():
            spider = spiders.centre(layout.HOST_AT, spider_layout)
            for frame, basket in ((0, "right"), (10, "bottom"), (20, "left")):
                with self.subTest(spider_layout=spider_layout.group, basket=basket):
                    angle = spiders.arm_angle(spider_layout, frame)
                    self.assertAlmostEqual((angle - spider_layout.angles[basket]) % 360, 0)
                    carried = spiders.along(spider, angle, spiders.carried_at(spider_layout))
                    front = spiders.along(spiders.basket_centre(layout.HOST_AT, basket, spider_layout),
                                          spider_layout.angles[basket] + 180, spider_layout.ring)
                    self.assertGreaterEqual(math.dist(carried, front), spiders.ROCK_SIZE)
        # The claw's two looks, open and shut on a rock, differ at its tip.
        arm = spiders.draw_arm()
        tip = [arm.crop((x + 20, 0, x + 32, 16)).tobytes() for x in (0, 32)]
        self.assertNotEqual(tip[0], tip[1])

    def test_each_puzzle_that_opens_or_mends_its_thing_changes_it_in_the_room(self):
        # The pond fills only once all its puzzles are done: each on its own
        # must show where the player solved it; so must the loft's cabinet
        # opened, star drawn, chart coloured and drawer pulled out, the porch's
        # mosaic laid, and the dome's knot, scales and lens crystal.
        import looks
        mending = {"qk_pond": None, "jx_porch": ("jx_porch_sub_mosaic",), "jx_loft": ("jx_loft_sub_cabinet", "jx_loft_sub_floor", "jx_loft_sub_chart",
                                                "jx_loft_sub_drawer"),
                   "jx_dome": ("jx_dome_sub_cables", "jx_dome_sub_weights", "jx_dome_sub_lenses")}
        for place in (p for p in game.PLACES if p.name in mending):
            drawn = {p.name: places.prop_pictures.draw_prop(p.name, p.size) for p in places.props.place_props(place)}
            drawn["background"] = places.backgrounds.draw_background(place.name)
            pictures = looks.pictures(place.name, drawn)
            for close_up, _ in game.close_ups(place):
                if mending[place.name] and close_up.name not in mending[place.name]:
                    continue
                with self.subTest(close_up.name):
                    look = next((k for k in looks.of(place.name).looks
                                 if k.layer == close_up.opener and k.variables == (close_up.mini_game.name + "_done",)),
                                None)
                    self.assertIsNotNone(look)
                    # It stays in the room, looking done: no look fades it away.
                    self.assertTrue(look.picture)
                    self.assertFalse(look.fade)
                    before, after = pictures.get(close_up.opener, drawn[close_up.opener]), pictures[look.picture]
                    self.assertEqual(before.size, after.size)
                    changed = sum(a != b for a, b in zip(before.getdata(), after.getdata()))
                    self.assertGreater(changed, before.width * before.height // 40)

    def test_the_wall_chart_reads_whole_once_the_torn_chart_is_mended(self):
        # It kept the sky puzzle's patchwork after the star chart was mended.
        # The mended look plays after the coloured one (a later look wins)
        # and shows the first chart again, its lines and stars untouched.
        import looks
        import numpy as np
        loft = looks.of("jx_loft").looks
        on_chart = [k for k in loft if k.layer == "open_chart"]
        self.assertEqual([k.variables for k in on_chart], [("sky_regions_done",), ("sky_regions_done", "torn_chart_done")])
        first = places.prop_pictures.draw_prop("open_chart", (128, 128))
        drawn = {"open_chart": first, "background": places.backgrounds.draw_background("jx_loft")}
        for name in ("open_cabinet", "open_floor", "open_drawer"):
            drawn[name] = places.prop_pictures.draw_prop(name, (128, 128))
        pictures = looks.pictures("jx_loft", drawn)
        first, coloured, mended = (np.asarray(p.convert("RGB")).astype(int)
                                   for p in (first, pictures[on_chart[0].picture], pictures[on_chart[1].picture]))
        self.assertLess(np.abs(mended - first).mean() * 4, np.abs(coloured - first).mean())
        bright = first.sum(axis=-1) > 3 * 150
        self.assertTrue((mended[bright] == first[bright]).all())

    def test_the_comet_passes_behind_everything_in_the_dome(self):
        # It crosses the sky beyond the window: every prop of the room, the
        # telescope among them, is drawn over it.
        dome = next(p for p in game.PLACES if p.name == "jx_dome")
        names = [e.tag for e in ET.fromstring(places.room_scene.place_scene(dome)).find("layers")]
        props = [p.name for p in places.props.place_props(dome)]
        self.assertIn("telescope", props)
        self.assertEqual(names[:2], ["background", "comet"])
        self.assertLess(names.index("comet"), min(names.index(p) for p in props))

    def test_the_star_chart_lies_on_the_tables_top(self):
        """It hung in front of the table's edge, over the legs."""
        table = places.prop_pictures.draw_prop("chart_table", (128, 128))
        laid = look_pictures._chart_on(table)
        left, top, right, bottom = (v * 128 for v in look_pictures.CHART_TABLE_TOP)
        cx, cy, rx, ry = (left + right) / 2, (top + bottom) / 2, (right - left) / 2, (bottom - top) / 2
        changed = [(x, y) for y in range(128) for x in range(128) if laid.getpixel((x, y)) != table.getpixel((x, y))]
        self.assertGreater(len(changed), 200)
        outside = [(x, y) for x, y in changed if ((x + 0.5 - cx) / rx) ** 2 + ((y + 0.5 - cy) / ry) ** 2 > 1]
        self.assertEqual(outside, [])

    def test_the_comet_crosses_the_dome_through_its_open_slit(self):
        # Everywhere its picture goes along its path, the dome's painting
        # shows the sky through the slit, not the dome's skin or its rails.
        comet = next(look for look in looks.of("jx_dome").looks if look.layer == "comet")
        (x0, y0), (x1, y1) = comet.path
        width, height = looks.COMET_SIZE
        left, right = min(x0, x1), max(x0, x1) + width
        # GUI space counts up from the bottom of the screen.
        top, bottom = layout.SCREEN[1] - max(y0, y1) - height, layout.SCREEN[1] - min(y0, y1)
        sky = paint.dome_slit(paint.dome_hits(layout.SCREEN), places.backgrounds.DOME_SLIT)
        self.assertTrue(sky[top:bottom, left:right].all())
        # The slit is no wider than the window: the dome's wall shows beside it.
        self.assertFalse(sky[top:bottom, left - 40].any() or sky[top:bottom, right + 40].any())

    def test_each_drawer_arrow_turns_its_ring_the_way_it_points(self):
        # The game's table: per ring its two buttons and the frame range the
        # picture on its first place plays in the first direction.
        rows = [(forward, backward, frames[0][0][0], frames[0][0][1])
                for (forward, backward), _, frames in subdrawer.RING_ROWS]
        self.assertEqual(len(rows), len(subdrawer.RINGS))
        drawn = {path: (at, picture) for path, at, _, picture, _ in subdrawer.layers(layout.HOST_AT)
                 if path.startswith("button_")}
        corners = subdrawer.frame_corners()
        for ring, (forward, backward, first, last) in enumerate(rows):
            with self.subTest(ring=ring):
                (cx, cy), _ = subdrawer.RINGS[ring]

                def angle(frame):
                    x, y = corners[frame]
                    return math.degrees(math.atan2(y + subdrawer.SIZE[1] / 2 - cy, x + subdrawer.SIZE[0] / 2 - cx))

                turn = (angle(last) - angle(first) + 180) % 360 - 180
                # The button the first direction plays: ▶ (on the right) turns
                # clockwise, ◀ (on the left) anticlockwise.
                right = subdrawer.draw_button(0).tobytes()
                at, picture = drawn[forward]
                self.assertEqual(picture.tobytes() == right, turn < 0)
                self.assertEqual(at[0] > cx, turn < 0)
                self.assertEqual(drawn[backward][1].tobytes() == right, turn > 0)

    def test_the_cabinets_chips_are_drawn_where_they_take_the_click(self):
        root = ET.fromstring(weaponcabinet.scene())
        layers = list(root.find("layers"))
        pictures = weaponcabinet.pictures()

        def box(element):
            x, y = (float(v) for v in element.get("position").split())
            w, h = (float(v) for v in element.get("size").split())
            return (x, y, x + w, y + h)

        for n in range(1, 6):
            with self.subTest(chip=n):
                chip = root.find("layers/chip_%d" % n)
                zone, image = box(chip.find("selection")), chip.find("chip_image")
                picture = pictures[image.get("shader").rpartition("/")[2]]
                image_box = box(image)
                inset = 4
                for point in ((zone[0] + zone[2]) / 2, (zone[1] + zone[3]) / 2), (zone[0] + inset, zone[1] + inset), \
                        (zone[2] - inset, zone[3] - inset):
                    u = int((point[0] - image_box[0]) / (image_box[2] - image_box[0]) * picture.width)
                    v = int((image_box[3] - point[1]) / (image_box[3] - image_box[1]) * picture.height)
                    self.assertGreaterEqual(picture.getpixel((u, v))[3], 128, point)
                # Nothing drawn later lies over the zone's middle.
                middle = ((zone[0] + zone[2]) / 2, (zone[1] + zone[3]) / 2)
                later = layers[layers.index(chip) + 1:]
                self.assertEqual([e.tag for e in later if e.get("shader") and
                                  box(e)[0] <= middle[0] < box(e)[2] and box(e)[1] <= middle[1] < box(e)[3]], [])

    def test_the_solved_lens_paths_light_leaves_the_board_only_at_its_mark(self):
        lit, reached, out = treetrunk.lit_lines([0] * treetrunk.CELLS)
        self.assertTrue(reached)
        self.assertEqual(out, [treetrunk.EXIT])
        # One line a chip carries the light, and the chip it leaves by one more.
        self.assertEqual({c: len(lines) for c, lines in lit.items()},
                         {c: 2 if c == treetrunk.EXIT[0] else 1 for c in range(1, treetrunk.CELLS + 1)})
        marks = {path: (at, size) for path, at, size, _, _ in treetrunk.layers(layout.HOST_AT)
                 if path.startswith("light_")}
        for name, (cell, own) in (("light_in", treetrunk.ENTRY), ("light_out", treetrunk.EXIT)):
            with self.subTest(mark=name):
                (x, y), (w, h) = marks[name]
                cx, cy = treetrunk.cell_at(cell)
                px, py = treetrunk.rim_point(own)
                self.assertAlmostEqual(x + w / 2, cx + px, delta=1)
                self.assertAlmostEqual(y + h / 2, cy + treetrunk.SIZE[1] - py, delta=1)

    def test_each_lens_line_ends_in_a_port_and_lights_the_lenss_lamp(self):
        """The lens path's rims showed nothing where the lines end, and only
        the rules said that every lens must be lit: each of the twelve rim
        points has a brass port that a line runs into, and the lamp in a
        lens's middle is dark until one of its lines carries the light."""
        def colour(picture, point):
            return picture.getpixel(tuple(int(round(v)) for v in point))

        middle = (treetrunk.SIZE[0] / 2, treetrunk.SIZE[1] / 2)
        for cell in range(1, treetrunk.CELLS + 1):
            base = treetrunk.draw_base(cell)
            self.assertEqual(colour(base, middle), treetrunk.LAMP_DARK)
            for p in range(12):
                # Across the port, along its side: the ring on both hands.
                (x, y), (along, _) = treetrunk.port_at(p), treetrunk.side_directions(p // 2)
                ring = (treetrunk.PORT_RADIUS + treetrunk.PORT_HOLE) / 2
                with self.subTest(cell=cell, port=p):
                    self.assertEqual(colour(base, (x - ring * along[0], y - ring * along[1])), treetrunk.RIM)
                    self.assertEqual(colour(base, (x + ring * along[0], y + ring * along[1])), treetrunk.RIM)
            for a, b in treetrunk.LINES[cell]:
                line = treetrunk.draw_line(a, b)
                with self.subTest(cell=cell, line=(a, b)):
                    self.assertEqual(colour(line, middle), treetrunk.LAMP_LIT)
                    shown = np.asarray(line.getchannel("A")) >= 128
                    for end in (a, b):
                        x, y = treetrunk.rim_point(end)
                        ys, xs = np.nonzero(shown)
                        self.assertLess(np.hypot(xs - x, ys - y).min(), treetrunk.PORT_RADIUS)

    def test_following_the_gold_lens_by_lens_solves_the_lens_path(self):
        """As the rules tell a player: turn the lens where the gold stops
        until its line runs the gold on into the next lens, clockwise round
        the ring, then into the centre and down. Each lens takes a turn, and
        the board is solved only once the centre leads the light down."""
        rows, sides = treetrunk.neighbours(), list(treetrunk.START_SIDES)
        route = treetrunk.RING + [rows[0][treetrunk.FINISH_POINT // 2]]
        cell, entry = treetrunk.ENTRY
        for i, cell in enumerate(treetrunk.RING):
            towards = rows[cell - 1].index(route[i + 1])
            for clicks in range(6):
                own = (entry - 2 * sides[cell - 1]) % 12
                a, b = next(line for line in treetrunk.LINES[cell] if own in line)
                leave = ((b if a == own else a) + 2 * sides[cell - 1]) % 12
                if leave // 2 == towards:
                    break
                self.assertFalse(treetrunk.solved(sides), (cell, clicks))
                sides[cell - 1] = (sides[cell - 1] + 1) % 6
            else:
                self.fail("no turn of lens %d runs the gold on" % cell)
            with self.subTest(cell=cell):
                self.assertGreater(clicks, 0)
            entry = treetrunk.partner(leave)
        self.assertTrue(treetrunk.solved(sides))

    def test_each_lens_takes_clicks_only_inside_its_glass(self):
        """A click between two lenses turned both when their click areas
        overlapped."""
        layers = {path: (at, size) for path, at, size, _, _ in treetrunk.layers(layout.HOST_AT)}
        boxes = {}
        for cell in range(1, treetrunk.CELLS + 1):
            (x, y), (w, h) = layers[treetrunk.prefix(cell) + "/selection"]
            boxes[cell] = (x, y, x + w, y + h)
            (cx, cy), (bw, bh) = treetrunk.cell_at(cell), treetrunk.SIZE
            glass = np.flipud(np.asarray(treetrunk.draw_base(cell).getchannel("A")) >= 128)
            with self.subTest(cell=cell):
                self.assertTrue(glass[y - cy:y - cy + h, x - cx:x - cx + w].all())
        for a in boxes:
            for b in range(a + 1, treetrunk.CELLS + 1):
                (ax0, ay0, ax1, ay1), (bx0, by0, bx1, by1) = boxes[a], boxes[b]
                with self.subTest(lenses=(a, b)):
                    self.assertFalse(ax0 < bx1 and bx0 < ax1 and ay0 < by1 and by0 < ay1)

    def test_the_lenses_lie_apart_with_a_seam_between_neighbours(self):
        """The lenses' pictures shared their rims, so a player read them as
        lying over one another; no pixel may be any two lenses', and the
        board shows between neighbours all along their shared side."""
        import numpy as np
        covered = np.zeros((768, 1024), np.int32)
        for cell in range(1, treetrunk.CELLS + 1):
            (x, y), (w, h) = treetrunk.cell_at(cell), treetrunk.SIZE
            opaque = np.flipud(np.asarray(treetrunk.draw_base(cell).getchannel("A")) >= 128)
            covered[y:y + h, x:x + w] += opaque
        self.assertEqual(int(covered.max()), 1)
        for cell in range(2, treetrunk.CELLS + 1):
            with self.subTest(cell=cell):
                # Half way between the centre lens's and this one's middles.
                (ax, ay), (bx, by) = treetrunk.centre_of(1), treetrunk.centre_of(cell)
                self.assertEqual(int(covered[int(round((ay + by) / 2)), int(round((ax + bx) / 2))]), 0)

    def test_the_sky_charts_regions_border_as_the_game_checks(self):
        # The table the game checks by.
        checked = colormap.NEIGHBOURS
        borders = {(a, b) for a, row in enumerate(checked, 1) for b in row if a < b}
        self.assertEqual({(b, a) for a, row in enumerate(checked, 1) for b in row if a > b}, borders)
        # Each region's click area and each of its colours cover its shape
        # alone, where the chart has it.
        layers = {path: (at, size, picture) for path, at, size, picture, _ in colormap.layers(layout.HOST_AT)}
        shapes = {}
        for part in range(1, len(checked) + 1):
            left, top, right, bottom = colormap.region_box(part)
            shape = np.flipud(colormap.regions()[top:bottom, left:right] == part)
            at, size, _ = layers["part_s_%02d" % part]
            self.assertEqual(tuple(size), shape.shape[::-1])
            shapes[part] = (at[0], at[1], shape)
            for name, _ in colormap.COLOURS:
                colour_at, _, picture = layers["part_%s_%02d" % (name, part)]
                with self.subTest(part=part, colour=name):
                    self.assertEqual(colour_at, at)
                    drawn = np.flipud(np.asarray(picture.getchannel("A")) > 0)
                    height, width = shape.shape
                    self.assertTrue((drawn[:height, :width] == shape).all())
                    self.assertFalse(drawn[height:].any() or drawn[:, width:].any())
        self.assertEqual(validate.region_problems("sky chart", shapes, checked), [])

    def test_a_boards_way_out_is_the_close_button_as_in_every_close_up(self):
        """Players found a second way out beside the close button every
        close-up has: a "Back" button halfway up the cable knots and beside
        the island tokens' close button, and a bare strip below the chalk
        stars' floor that closed the board when clicked. The zone the game
        gives the pointer back over draws nothing and lies under the close
        button, which is in front of it and takes the click; no script
        answers it."""
        boards = set()
        for place in game.PLACES:
            for close_up, _ in game.close_ups(place):
                scene = ET.fromstring(FILES[places.names.scene_path(place, close_up.name)])
                back = scene.find("layers/active_zone_go_back")
                if back is None:
                    continue
                boards.add(close_up.name)
                with self.subTest(close_up.name):
                    order = [layer.tag for layer in scene.find("layers")]
                    close = scene.find("layers/close_button")
                    self.assertIsNone(back.get("shader"))
                    self.assertEqual((back.get("position"), back.get("size")),
                                     (close.get("position"), close.get("size")))
                    self.assertLess(order.index("active_zone_go_back"), order.index("close_button"))
                    self.assertNotIn("ON_CLICK_active_zone_go_back", places.lua_scripts.close_up_script(close_up).decode())
        self.assertLessEqual({"jx_dome_sub_cables", "qk_pond_sub_map", "jx_loft_sub_floor"}, boards)

if __name__ == "__main__":
    unittest.main()
