"""The places' scenes and the files beside them: what the generator writes
passes the level checks, each kind of broken reference is reported, and
each place and close-up hosts its puzzle laid out inside its frame (the
close-ups' frames, the object packs and the puzzles' looks have files of
their own: test_close_ups.py, test_object_packs.py, test_puzzle_looks.py,
test_room_looks.py)."""

import io
import os
import sys
import tempfile
import unittest

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import game  # noqa: E402
import game_items  # noqa: E402
import layout  # noqa: E402
import moon_dial  # noqa: E402
import paths  # noqa: E402
import places.close_up_scene  # noqa: E402
import places.frames  # noqa: E402
import places.names  # noqa: E402
import places.prop_pictures  # noqa: E402
import places.props  # noqa: E402
import puzzles  # noqa: E402
import rules  # noqa: E402
import validate  # noqa: E402
from draw import things  # noqa: E402
from puzzles import elementsbarrier, platformswitcher, spiders, templegate, treasury, weaponcabinet  # noqa: E402
from PIL import Image  # noqa: E402
from xml.etree import ElementTree as ET  # noqa: E402
from place_files import FILES, PORCH, scene, write_tree  # noqa: E402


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


if __name__ == "__main__":
    unittest.main()
