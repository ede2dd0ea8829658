"""What a player sees of the close-ups' puzzles and where their controls
take the click: clues, drawers, the torn chart, the mosaic, the cabinet's
chips, the lens path's light and the boards' ways back."""

import math
import os
import sys
import unittest

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import game  # noqa: E402
import layout  # noqa: E402
import looks  # noqa: E402
import places.close_up_pictures  # noqa: E402
import places.close_up_scene  # noqa: E402
import places.frames  # noqa: E402
import places.lua_scripts  # noqa: E402
import places.names  # noqa: E402
import rules  # noqa: E402
import shared_tables  # noqa: E402
import validate  # noqa: E402
import walkthrough_texts  # noqa: E402
from puzzles import (bonfire, circuitminigame, colonyofants, colormap, puzzleminigame, spiders,  # noqa: E402
                     subdrawer, treetrunk, weaponcabinet)
from xml.etree import ElementTree as ET  # noqa: E402
from place_files import FILES, scene  # noqa: E402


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

    def test_a_sky_chart_lamp_chosen_and_put_out_look_unlike(self):
        """A second click on the chosen lamp puts it out, fading its lit
        layer down to a tenth over its glass: players saw no change. The
        lamp chosen and put out differ by far more than the faint halo
        they did."""
        layers = {path: picture for path, _, _, picture, _ in colormap.layers(layout.HOST_AT)}
        for name, _ in colormap.COLOURS:
            def shown(alpha):
                glass = layers["lamp_%s_glass" % name].copy()
                lit = np.asarray(layers["lamp_%s_02" % name]).astype(float)
                lit[..., 3] *= alpha
                glass.alpha_composite(Image.fromarray(lit.astype(np.uint8), "RGBA"))
                return np.asarray(glass.convert("RGB")).astype(int)
            with self.subTest(name):
                self.assertGreater(np.abs(shown(1.0) - shown(0.1)).sum(axis=-1).mean(), 85)

    @staticmethod
    def beetle_maze_places(maze_picture, walls_picture, maze_picture_at=colonyofants.MAZE_PICTURE_AT):
        """Each cell's middle as the beetle shows on it, and each way out of
        the cell where its arrow stands: (cell, "cell" or the way, the colour
        drawn there, open as the game reads the stored rows turned)."""
        stored = shared_tables.read_rows(shared_tables.MAZE_ROWS_FILE)
        rows = stored[::-1]  # stored top row first; the game's y grows upwards

        def is_open(tx, ty):
            return 0 <= ty < len(rows) and 0 <= tx < len(rows[ty]) and rows[ty][tx] in " *.@"

        floor = np.asarray(maze_picture.convert("RGBA"))
        walls = np.asarray(walls_picture.convert("RGBA"))

        def colour(x, y):
            wall = walls[int(walls.shape[0] - y), int(x)]
            if wall[3]:
                return tuple(int(v) for v in wall[:3])
            row, col = int(floor.shape[0] - (y - maze_picture_at[1])), int(x - maze_picture_at[0])
            return tuple(int(v) for v in floor[row, col, :3])

        ways = {"cell": (0, 0), "right": (1, 0), "up": (0, 1), "left": (-1, 0), "down": (0, -1)}
        around = dict(colonyofants.ARROW_AROUND, cell=(0, 0))
        for cy in range(len(rows) // 2 + 1):
            for cx in range(len(rows[0]) // 2 + 1):
                # The game's cell middle, and the beetle shown from it.
                x = (118 + 48.2 * cx) + 24.1 + colonyofants.LOOK[0]
                y = (191 + 56 * cy) + 28 + colonyofants.LOOK[1]
                for way, (dx, dy) in ways.items():
                    ax, ay = around[way]
                    yield (cx, cy), way, colour(x + ax, y + ay), is_open(2 * cx + dx, 2 * cy + dy)

    @classmethod
    def beetle_maze_misreadings(cls, maze_picture, walls_picture, maze_picture_at=colonyofants.MAZE_PICTURE_AT):
        """Where the drawn maze and the game's own disagree, read pale (open)
        or dark (wall) on the pictures."""
        return [(cell, way) for cell, way, colour, is_open in cls.beetle_maze_places(maze_picture, walls_picture,
                                                                                     maze_picture_at)
                if (colour != colonyofants.WALL_COLOUR) != is_open]

    @classmethod
    def beetle_maze_shade_misreadings(cls, fog_colour):
        """Where the maze seen through the fog beyond the beetle's clear patch
        reads otherwise than in the patch: a wall must stay dark there, nearer
        its own colour than a path's, and every opening, goal cells too,
        lighter than any wall by a step the eye takes for a change of ground."""
        def brightness(rgb):
            return 0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2]

        alpha = fog_colour[3] / 255.0

        def fogged(rgb):
            return brightness(tuple(c * (1 - alpha) + f * alpha for c, f in zip(rgb, fog_colour[:3])))

        dark, pale = brightness(colonyofants.WALL_COLOUR), brightness(colonyofants.PATH_COLOUR)
        places = list(cls.beetle_maze_places(colonyofants.draw_maze(), colonyofants.draw_walls()))
        walls = [fogged(colour) for _, _, colour, is_open in places if not is_open]
        wrong = [(cell, way, "wall reads pale") for cell, way, colour, is_open in places
                 if not is_open and abs(fogged(colour) - dark) > abs(fogged(colour) - pale)]
        wrong += [(cell, way, "opening reads as a wall") for cell, way, colour, is_open in places
                  if is_open and fogged(colour) < max(walls) + 40]
        return wrong

    def test_the_beetle_maze_is_drawn_cell_for_cell_as_the_game_reads_it(self):
        maze, walls = colonyofants.draw_maze(), colonyofants.draw_walls()
        self.assertEqual(self.beetle_maze_misreadings(maze, walls), [])
        # Planted: the maze drawn a row low, and drawn from its rows unturned.
        self.assertTrue(self.beetle_maze_misreadings(maze, walls, (0, colonyofants.MAZE_PICTURE_AT[1] - 56)))
        stored = colonyofants.MAZE_ROWS
        try:
            colonyofants.MAZE_ROWS = stored[::-1]
            unturned = self.beetle_maze_misreadings(colonyofants.draw_maze(), colonyofants.draw_walls())
        finally:
            colonyofants.MAZE_ROWS = stored
        self.assertIn(((0, 0), "up"), unturned)

    def test_the_beetle_maze_reads_the_same_through_its_fog_as_in_the_clear_patch(self):
        """Players followed the walls seen through a pale mist, a light grey
        there, as the maze's paths, and found walls where they led."""
        fog = next(picture for path, _, _, picture, _ in colonyofants.layers(None) if path == "fog_part_1")
        cases = (("the fog drawn", tuple(fog.convert("RGBA").getpixel((0, 0))), None),
                 ("a pale mist: the walls turn light grey", (200, 206, 218, 140), "wall reads pale"),
                 ("a near-black fog: the paths go dark", (10, 10, 16, 230), "opening reads as a wall"))
        for label, colour, fault in cases:
            with self.subTest(label):
                found = {reason for _, _, reason in self.beetle_maze_shade_misreadings(colour)}
                self.assertEqual(found, set() if fault is None else {fault})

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
