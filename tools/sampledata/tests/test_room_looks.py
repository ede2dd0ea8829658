"""What a solved puzzle and the chapters' ends change in the rooms."""

import os
import sys
import unittest

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import game  # noqa: E402
import layout  # noqa: E402
import look_pictures  # noqa: E402
import looks  # noqa: E402
import places.backgrounds  # noqa: E402
import places.prop_pictures  # noqa: E402
import places.props  # noqa: E402
import places.room_scene  # noqa: E402
from draw import paint  # noqa: E402
from xml.etree import ElementTree as ET  # noqa: E402


class RoomLooksTest(unittest.TestCase):
    """Each puzzle that opens or mends its thing shows it done where the
    player solved it; the wall chart reads whole once mended, the star
    chart lies on its table, and the comet crosses the dome's sky behind
    everything."""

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

    def test_no_prop_of_the_dome_hides_the_comet(self):
        """It ended its way behind the telescope's tube, which rises through
        the window: along its whole path no seen part of it lies under a
        seen part of a prop."""
        comet = next(look for look in looks.of("jx_dome").looks if look.layer == "comet")
        seen = np.asarray(look_pictures._comet(looks.COMET_SIZE))[..., 3] > 24
        screen_w, screen_h = layout.SCREEN
        props = np.zeros((screen_h, screen_w), bool)
        for name, (x, y, w, h) in places.props.ROOMS["jx_dome"].items():
            alpha = np.asarray(places.prop_pictures.draw_prop(name, (w, h)).resize((w, h)))[..., 3] > 24
            top = screen_h - y - h
            props[top:top + h, x:x + w] |= alpha
        (x0, y0), (x1, y1) = comet.path
        width, height = looks.COMET_SIZE
        for t in np.linspace(0, 1, 21):
            x, y = round(x0 + (x1 - x0) * t), round(y0 + (y1 - y0) * t)
            top = screen_h - y - height
            with self.subTest(t=t):
                self.assertFalse((props[top:top + height, x:x + width] & seen).any())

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

    def test_each_lock_part_fitted_opens_its_own_padlock_on_the_loft_cabinet(self):
        """The cabinet kept both padlocks shut after the first part was
        fitted: each part opens one padlock of the cabinet in the room, the
        two together both."""
        loft = looks.of("jx_loft").looks
        cabinet = places.prop_pictures.draw_prop("open_cabinet", (128, 128))
        drawn = {"background": places.backgrounds.draw_background("jx_loft")}
        for name in ("open_chart", "open_cabinet", "open_floor", "open_drawer"):
            drawn[name] = places.prop_pictures.draw_prop(name, (128, 128))
        pictures = looks.pictures("jx_loft", drawn)
        shown = {}
        for variables in ((looks.LOCK_A_FITTED,), (looks.LOCK_B_FITTED,), (looks.LOCK_A_FITTED, looks.LOCK_B_FITTED)):
            with self.subTest(variables):
                # The last look of the cabinet whose variables are all set wins.
                look = [k for k in loft if k.layer == "open_cabinet" and set(k.variables) <= set(variables)][-1]
                shown[variables] = np.asarray(pictures[look.picture]).astype(int)
        closed = np.asarray(cabinet).astype(int)
        a, b, both = shown.values()
        changed = [np.abs(p - closed).sum(axis=-1) > 0 for p in (a, b)]
        # Each changes a part of the cabinet of its own, and both change both.
        self.assertFalse((changed[0] & changed[1]).any())
        self.assertTrue(all(c.sum() > 100 for c in changed))
        self.assertTrue(((np.abs(both - closed).sum(axis=-1) > 0) == (changed[0] | changed[1])).all())
        # In the cabinet's close-up, an opened padlock upright beside the
        # shut one read as a second padlock still to open: it hangs askew.
        for lock in places.prop_pictures.LOCK_WANTS:
            with self.subTest(lock):
                shut, opened = (np.asarray(places.prop_pictures.draw_prop(lock, layout.PROP_SIZE, fitted_part=f))
                                [:, :layout.PROP_SIZE[0] // 2, 3] > 128 for f in (False, True))
                self.assertLess((shut & opened).sum() / (shut | opened).sum(), 0.7)

    def test_a_thing_done_draws_no_halo_or_gleam_that_reads_as_a_glint(self):
        """The totem and the stepping stones glowed once solved, and the
        oiled winch gleamed: players took them for glints, work still to do
        there. Done, a thing's look keeps (but for a drop or a leaf) inside
        its own outline, with no gleam it did not have."""
        cases = {"jx_dome": ("winch", "winch_oiled"), "qk_pond": ("open_totems", "open_totems_awake"),
                 "qk_pond ": ("open_stones", "open_stones_lit")}
        for place_name, (layer, look) in cases.items():
            with self.subTest(look):
                place = game.place_of(place_name.strip())
                drawn = {p.name: places.prop_pictures.draw_prop(p.name, p.size) for p in places.props.place_props(place)}
                drawn["background"] = places.backgrounds.draw_background(place.name)
                before = np.asarray(drawn[layer].convert("RGBA")).astype(int)
                after = np.asarray(looks.pictures(place.name, drawn)[look].convert("RGBA")).astype(int)
                # Two pixels' room round the thing's outline for its edge.
                seen = before[..., 3] > 24
                for axis in (0, 1):
                    for step in (-2, -1, 1, 2):
                        seen = seen | np.roll(seen, step, axis=axis)
                self.assertLess((after[..., 3] > 24)[~seen].sum(), seen.size // 100)
                # No new gleam: a near-white highlight.
                gleams = [((p[..., :3].sum(axis=-1) > 640) & (p[..., 3] > 128)).sum() for p in (before, after)]
                self.assertLessEqual(gleams[1], gleams[0])


if __name__ == "__main__":
    unittest.main()
