"""The searches' object packs and the items' pictures: the packs read back
as the engine reads them (masks that match the pictures they cut out, a
rotated frame included) with their bytes laid out as the format says, and
each item drawn as one picture of its own, as what the list calls it."""

import io
import os
import struct
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import game  # noqa: E402
import game_items  # noqa: E402
import inventory  # noqa: E402
import places.names  # noqa: E402
import places.prop_pictures  # noqa: E402
import places.search  # noqa: E402
import validate  # noqa: E402
from draw import things  # noqa: E402
from formats import gtp  # noqa: E402
from PIL import Image  # noqa: E402
from place_files import FILES, write_tree  # noqa: E402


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


if __name__ == "__main__":
    unittest.main()
