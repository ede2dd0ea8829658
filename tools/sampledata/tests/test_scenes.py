"""The validator's scene check on scenes the engine resolves (through
kx_sceneresolve, named by KX_SCENERESOLVE): a small scene with an include
library and templates passes, and each kind of broken reference is
reported, a texture pack's layers among them; and the mahjong layout check
on small boards."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import validate  # noqa: E402
import written  # noqa: E402
from formats import gtp, srf  # noqa: E402
from validation.scenes import check_layout  # noqa: E402

LIBRARY = '<lib><shared file_name="shared.xml"/></lib>'
SHARED = ('<shared><layers><caption type="text_label" font="sans16" size="64 16"/></layers>'
          '<animations><fade_in><fade time="1" alpha="0 1"/></fade_in></animations><maps/></shared>')
RESOURCES = '<resources><room><shader name="wall" texture_name="data\\scenes\\room\\wall"/></room></resources>'
SCENE = ('<room include="..\\common\\library.xml">'
         '<layers><wall shader="room/wall" maps="m"><knob type="button" selection="../wall"/></wall>'
         '<caption template="shared:caption" text="room/title"/>'
         '<dial type="slider" toddler="./knob"><knob/></dial></layers>'
         '<animations include="shared"><appear template="shared:fade_in"/></animations>'
         '<maps><m><b event="_init" animation="appear"/><c event="go" animation="fade_in"/></m></maps></room>')
TABLE = {"data\\scenes\\room\\wall": None}
RESOLVER = os.environ["KX_SCENERESOLVE"]


class SceneCheckTest(unittest.TestCase):
    def check(self, scene=SCENE, shared=SHARED, library=LIBRARY, resources=RESOURCES, more=()):
        with tempfile.TemporaryDirectory() as root:
            for name, text in (("common/library.xml", library), ("common/shared.xml", shared),
                               ("room/room.xml", scene), ("room/resources.xml", resources)) + tuple(more):
                os.makedirs(os.path.join(root, "data/scenes", os.path.dirname(name)), exist_ok=True)
                with open(os.path.join(root, "data/scenes", name), "wb") as f:
                    f.write(text if isinstance(text, bytes) else text.encode())
            tree = validate.Tree(root)
            validate.check_scenes(tree, TABLE, {"room/title": "Room"}, {"sans16"}, RESOLVER)
            return tree.problems

    def test_resolved_scene_passes(self):
        self.assertEqual(self.check(), [])

    def test_broken_references_are_reported(self):
        cases = {
            "unknown material": (SCENE.replace('shader="room/wall"', 'shader="room/door"'), "room/door"),
            "missing map": (SCENE.replace('maps="m"', 'maps="m|n"'), "map n"),
            "unknown animation": (SCENE.replace('animation="appear"', 'animation="vanish"'), "binding b"),
            "unknown kind": (SCENE.replace('<appear template="shared:fade_in"/>', '<appear><spin/></appear>'),
                             "unknown kind spin"),
            "layer path": (SCENE.replace('toddler="./knob"', 'toddler="./handle"'), "./handle"),
            "text id": (SCENE.replace('room/title', 'room/none'), "room/none"),
            "font": (SCENE.replace('template="shared:caption"', 'template="shared:caption" font="serif9"'),
                     "serif9"),
            "template": (SCENE.replace('shared:fade_in', 'shared:fade_up'), "'fade_up' in scene 'shared'"),
            "alias": (SCENE.replace('include="shared"', 'include="shared;;other"'), "alias ''"),
            "effect": (SCENE.replace('<dial ', '<fire effect="pyro" effect_file="fire.pyro"/><dial '),
                       "particles\\fire.pyro is missing"),
            "script": (SCENE.replace("</room>", '<scripts><s file_name="room.lua"/></scripts></room>'),
                       "script data\\scenes\\room\\room.lua is missing"),
        }
        for name, (scene, words) in cases.items():
            with self.subTest(name):
                problems = self.check(scene)
                self.assertTrue(any(words in p for p in problems), problems)

    def test_pack_layers_are_checked(self):
        # A pack of one layer over the wall's texture, listed beside it.
        pack = gtp.write(gtp.Pack([gtp.Layer("key", [gtp.Frame(0, 0, 1, 1)])]))
        material = srf.write(srf.alpha_blended(srf.Layer("data\\scenes\\room\\wall")))
        more = (("room/bag.gtp", pack), ("room/bag.srf", material))
        listed = RESOURCES.replace("</room>", '<texture_pack name="bag" file_name="bag.gtp"/></room>')
        scene = SCENE.replace("<dial ", '<key texture_pack="room/bag" texture_name="key"/><dial ')
        self.assertEqual(self.check(scene, resources=listed, more=more), [])
        cases = {
            "unknown pack layer": (scene.replace('texture_name="key"', 'texture_name="lock"'), listed, more,
                                   "room/bag has no layer 'lock'"),
            "pack not listed": (scene, RESOURCES, more, "texture pack room/bag is not in"),
            "damaged pack": (scene, listed, (("room/bag.gtp", pack[:-3]), more[1]), "bag.gtp"),
        }
        for name, (text, resources, files, words) in cases.items():
            with self.subTest(name):
                problems = self.check(text, resources=resources, more=files)
                self.assertTrue(any(words in p for p in problems), problems)

    def test_includes_that_come_back_are_refused(self):
        looping = SHARED.replace("<shared>", '<shared include="library.xml">').replace(
            "<animations>", '<animations include="shared">')
        problems = self.check(shared=looping)
        self.assertTrue(any("include cycle" in p for p in problems), problems)


layout = written.mahjong_layout


# A row of three with a tile squarely on the middle one: the top pairs with
# an end, then the two left.
STACKED = ([(0, 0, 1), (2, 0, 2), (4, 0, 2)], [(2, 0, 1)])


class MahjongLayoutTest(unittest.TestCase):
    def check(self, text):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "data"))
            with open(os.path.join(root, "data", "board.xml"), "w") as f:
                f.write(text)
            tree = validate.Tree(root)
            check_layout(tree, "data\\board.xml")
            return tree.problems

    def test_a_tile_squarely_on_one_below_passes(self):
        self.assertEqual(self.check(layout(*STACKED)), [])

    def test_boards_a_player_cannot_play_are_reported(self):
        cases = {
            "lies on nothing": layout(STACKED[0], [(2, 0, 1)], [(9, 9, 3), (11, 9, 3)]),
            "two tiles of layer 0 lie": layout(STACKED[0] + [(5, 1, 4), (8, 0, 4)], STACKED[1]),
            # The top stands on the tile of its own face, which it keeps
            # covered until it is gone.
            "cannot be cleared": layout([(0, 0, 1), (2, 0, 2), (4, 0, 2)], [(0, 0, 1)]),
            "face 2 occurs 3 times": layout([(0, 0, 2), (2, 0, 2), (4, 0, 2), (6, 0, 1)]),
        }
        for expected, text in cases.items():
            problems = self.check(text)
            self.assertTrue(any(expected in p for p in problems), (expected, problems))

    def test_each_searchs_board_shows_whole_in_the_middle_of_its_frame_and_the_screen(self):
        """Each search's board, read as the game lays it (each tile's base at
        28 px - 8 layer + 5 from the board window, its face and edge 50
        wide), stands in the middle of the frame drawn under it, which stands
        in the middle of the screen; and it holds the pairs the game keeps
        for the search's items, so none is taken off at random. The shared
        board of 40 pairs lost 8 at random from its edges for the parlour's
        twelve items and stood 6 left of its frame's middle, the frame 4
        right of the screen's."""
        import game
        import levels
        import mahjong
        import mahjong_boards
        import paths
        from xml.etree import ElementTree as ET
        layouts = mahjong_boards.build_layouts()
        scene = ET.fromstring(mahjong.background_scene()).find("layers")
        at = float(scene.find("mahjong_base").get("position").split()[0])
        left, _, right, _ = mahjong.board_frame_picture().getchannel("A").getbbox()
        self.assertAlmostEqual((left + right) / 2, 512, delta=2)
        levels_file = levels.build_levels()[0][paths.LEVELS]
        places = {level.get("place"): level for level in ET.fromstring(levels_file).iter("level")}
        for place in mahjong_boards.SEARCH_BOARDS:
            with self.subTest(place):
                name = places[place].get("mahjong_layout_file_name")
                board = ET.fromstring(layouts[paths.data_path(mahjong_boards.LAYOUTS, name)])
                xs = [at + 28 * int(block.get("position").split()[0]) - 8 * g + 5
                      for g, layer in enumerate(board) for block in layer]
                self.assertAlmostEqual((min(xs) + max(xs) + mahjong.TILE_BOX[2]) / 2, (left + right) / 2, delta=2)
                items = len({thing.group for thing in game.hidden_objects(place)})
                self.assertEqual(mahjong_boards.pairs_taken(len(xs) // 2, items), 0)

    def test_the_board_tells_its_rules_on_each_screen_it_plays_on(self):
        """The board is no close-up's puzzle, so the rules strip never shows
        for it: its own sheet tells them, the search's above the frame and
        inside the screen, hidden in the extras, and the extras' shown only
        there; each says what takes the tiles off and how it ends."""
        import mahjong
        import rules
        import texts
        from xml.etree import ElementTree as ET
        root = ET.fromstring(mahjong.background_scene())
        sheets = {kind: root.find("layers/background/rules_" + kind) for kind in rules.MAHJONG_RULES}
        x, y = (float(v) for v in sheets["search"].get("position").split())
        w, h = (float(v) for v in sheets["search"].get("size").split())
        frame = mahjong.board_frame_box()
        self.assertTrue(frame[3] <= y and y + h <= 768 and 0 <= x and x + w <= 1024, (x, y, w, h))
        events = {m.get("name", m.tag): [(e.get("event"), e.get("animation")) for e in m]
                  for m in root.find("maps")}
        fades = {a.tag: a.find("fade").get("alpha") for a in root.find("animations")}
        self.assertEqual(sheets["search"].get("alpha", "1"), "1")
        self.assertEqual(sheets["extras"].get("alpha"), "0")
        for kind, shown in (("search", "0 0"), ("extras", "1 1")):
            with self.subTest(kind):
                (event, animation), = events[sheets[kind].get("maps")]
                self.assertEqual((event, fades[animation]), ("is_in_extras", shown))
                text = texts.all_texts()[sheets[kind].find("text").get("text")]
                self.assertIn("free tiles with the same picture", text)
        self.assertIn("find a thing on the list", texts.all_texts()[mahjong.RULES_TEXTS["search"]])
        self.assertIn("Clear the whole board", texts.all_texts()[mahjong.RULES_TEXTS["extras"]])


if __name__ == "__main__":
    unittest.main()
