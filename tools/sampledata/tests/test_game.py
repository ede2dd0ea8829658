"""The game's level, hint and inventory files (loaded by kx_gameresolve,
named by KX_GAMERESOLVE): what the generator writes passes the validator, each kind of broken reference is reported, and the
walk-through can be played in its order: every quest after the quests it
waits for, on a scene the player can reach by then."""

import os
import re
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import game  # noqa: E402
import game_items  # noqa: E402
import paths  # noqa: E402
import shared_tables  # noqa: E402
import story  # noqa: E402
import validate  # noqa: E402
import written  # noqa: E402


FILES, TABLE = written.game_files()
# The texts the level file's descriptions name.
FILES.update(written.job_files("texts")[0])


class GameFilesTest(unittest.TestCase):
    def check(self, changes=()):
        """The problems of the generated files after (file, old, new) replacements."""
        with tempfile.TemporaryDirectory() as root:
            written.write_tree(root, FILES, changes)
            tree = validate.Tree(root)
            validate.check_game(tree, TABLE, os.environ["KX_GAMERESOLVE"])
            validate.check_descriptions(tree, validate.read_text_ids(tree))
            return tree.problems

    def test_generated_files_pass(self):
        self.assertEqual(self.check(), [])

    def test_broken_references_are_reported(self):
        quests_jx, navigation_qk = paths.quest_file("jx"), paths.navigation_file("qk")
        cases = {
            "final quest": ([(quests_jx, 'final_quest="see_the_comet"', 'final_quest="see_the_stars"')],
                            "final quest 'see_the_stars'"),
            "quest scene": ([(quests_jx, "<jx_dome_sub_cables>", "<jx_dome_sub_cords>"),
                             (quests_jx, "</jx_dome_sub_cables>", "</jx_dome_sub_cords>")],
                            "quest solve_cable_knots is on jx_dome_sub_cords"),
            "close-up": ([(paths.LEVELS, "<jx_porch_sub_lamp ", "<jx_porch_sub_lantern ")],
                         "jx_porch_sub_lantern is no location"),
            "place": ([(navigation_qk, '<qk_pond map_location="qk_pond">', '<qk_lake map_location="qk_pond">'),
                       (navigation_qk, "</qk_pond>", "</qk_lake>")], "qk_pond is no location"),
            "climbing folder": ([(paths.LEVELS, 'scene_folder="jx_loft"', 'scene_folder="..\\jx_loft"')],
                                "scene_folder '..\\\\jx_loft' is not a plain name"),
            "hidden file": ([(paths.LEVELS, 'glints_file="glints.xml"', 'glints_file=".glints"')],
                            "glints_file '.glints'"),
            "close-up file": ([(paths.LEVELS, 'scene_file="jx_loft_sub_desk_chart.xml"',
                                'scene_file="C:chart.xml"')], "'C:chart.xml' is not a plain name"),
            "mini-game folder": ([(paths.LEVELS, "<moon_dial ", "<Moon.. ")], "mini-game 'Moon..'"),
            "passage condition": ([(paths.navigation_file("jx"), 'condition="parlour_search"',
                                    'condition="parlour_search | no_such_quest"')], "no_such_quest, which is no"),
            "both icons": ([(paths.INVENTORY_FILE, "<icon_by_condition>", "<icon /><icon_by_condition>")],
                           "both icon and icon_by_condition"),
            "big picture": ([(paths.INVENTORY_RESOURCES, 'name="lens_big"', 'name="lens_large"')],
                            "'inventory/items/lens_big' is not in"),
            # A puzzle's gift handed over has no layer of its own; its hint names one there.
            "hint target": ([(paths.quest_file("qk"), 'inventory_item="sluice_wheel" highlight_layer="beetle_maze"',
                              'inventory_item="sluice_wheel"')],
                            "quest take_sluice_wheel's hint circles the layer 'sluice_wheel', which "
                            "data\\scenes\\qk_pond\\qk_pond_sub_beetles.xml lacks"),
            "drop zone": ([(quests_jx, 'drop_zone="winch"', 'drop_zone="crank"')],
                          "applies oil_can on 'crank', which is none of its drop zones"),
            "item no quest collects": ([(quests_jx, 'inventory_item="token_air"', 'inventory_item="weather_tokens"')],
                                       "collects the item token_air"),
            "unknown item": ([(quests_jx, 'inventory_item="lock_part_a"', 'inventory_item="lock_part_c"')],
                             "lock_part_c, which inventory.xml lacks"),
            "stub without variable": ([(paths.LEVELS, 'complete_mini_game_variable="mailbox_open"', "")],
                                      "the script stub mailbox_latch names no complete_mini_game_variable"),
            "playlist": ([(paths.LEVELS, 'playlist="qk_garden"', 'playlist="qk_meadow"')],
                         "plays the playlist qk_meadow, which"),
            # A puzzle's rules, which the description panel shows while it is played.
            "puzzle without description": ([(paths.LEVELS, 'description="gameplay/mini_games/ring_drawer/description"',
                                             "")], "the puzzle ring_drawer names no description"),
            "description without text": ([(paths.LEVELS, 'description="gameplay/mini_games/weather_seal/description"',
                                           'description="gameplay/mini_games/weather_seal/rules"')],
                                         "the puzzle weather_seal's description gameplay/mini_games/weather_seal/rules "
                                         "has no text"),
            # What the game's own loaders refuse, in their words.
            "parent": ([(quests_jx, "<take_letter />", "<take_the_letter />")],
                       "quest_jx.xml: the game refuses it: Hint system: Can't find 'take_the_letter'"),
            "unknown kind": ([(quests_jx, 'type="dialog"', 'type="talk"')],
                             "quest_jx.xml: Hints: Unknown quest type 'talk'"),
            "location twice": ([(navigation_qk, "</navigation>", "<qk_pond /></navigation>")],
                               "navigation_qk.xml: the game refuses it: Hints navigation: Location 'qk_pond'"),
        }
        for name, (changes, words) in cases.items():
            with self.subTest(name):
                problems = self.check(changes)
                self.assertTrue(any(words in p for p in problems), problems)


def is_open(condition, done):
    if not condition:
        return True
    expression = re.sub(r"[A-Za-z_][A-Za-z0-9_]*", lambda m: str(m.group(0) in done), condition)
    return eval(expression.replace("!", " not ").replace("^", " and ").replace("|", " or "))


def reachable(chapter, done):
    seen, queue = set(), [game.START_PLACE[chapter]]
    while queue:
        scene = queue.pop(0)
        if scene in seen:
            continue
        seen.add(scene)
        queue += [p.target for p in game.passages(chapter) if p.source == scene and is_open(p.condition, done)]
    return seen


class CrossGameplayVariablesTest(unittest.TestCase):
    def test_the_shared_variables_are_listed_by_name_under_the_root(self):
        root = ET.fromstring(FILES[paths.CROSS_GAMEPLAY_VARS])
        self.assertEqual(tuple(child.get("name") for child in root), game.CROSS_GAMEPLAY_VARIABLES)


class WalkThroughTest(unittest.TestCase):
    def test_every_quest_is_done_in_order_where_the_player_can_be(self):
        for chapter in game.CHAPTERS:
            with self.subTest(chapter):
                # What is done for its own sake is no quest of the file.
                scene_of = {q.name: scene for scene, quests in game.QUESTS[chapter].items() for q in quests
                            if not q.optional}
                parents = {q.name: q.after for quests in game.QUESTS[chapter].values() for q in quests}
                walk = game.WALK_THROUGH[chapter]
                self.assertEqual(sorted(walk), sorted(scene_of), "the walk-through does every quest once")
                self.assertEqual(walk[-1], game.FINAL_QUEST[chapter])
                done = set()
                for quest in walk:
                    self.assertTrue(set(parents[quest]) <= done, "%s before %s" % (quest, parents[quest]))
                    self.assertIn(scene_of[quest], reachable(chapter, done), quest)
                    done.add(quest)
                self.assertEqual(reachable(chapter, done), set(game.scenes(chapter)))


class InventoryIconsTest(unittest.TestCase):
    def test_the_tokens_icon_shows_the_very_tokens_held_as_their_cards_do(self):
        """The tokens come in any order: the bar showed them face down while
        their give-item cards showed each face up. Each set held has its
        icon, chosen by the gifts' variables, showing exactly its faces."""
        import itertools
        import numpy as np
        import inventory
        from draw import things
        from scenes.writer import xml_bytes
        item = ET.fromstring(xml_bytes(inventory.item_node(next(i for i in game_items.ITEMS
                                                                if i.name == "weather_tokens"))))
        self.assertIsNone(item.find("icon"))
        by_condition = {entry.tag: entry.get("condition") for entry in item.find("icon_by_condition")}
        icons = {p.texture.split("\\")[-1]: np.asarray(p.draw().convert("RGBA")) for p in inventory.pictures()
                 if "\\icons\\weather_tokens_" in p.texture}
        parts = game_items.WEATHER_TOKENS
        sets = [held for n in range(1, 5) for held in itertools.combinations(parts, n)]
        self.assertEqual(len(by_condition), len(sets))

        def shows(picture, element):
            face = np.array(things.TOKEN_FACES[element])
            opaque = picture[..., 3] == 255
            return int((np.abs(picture[..., :3].astype(int) - face).max(axis=-1)[opaque] <= 16).sum()) > 12
        for held in sets:
            elements = [t[len("token_"):] for t in held]
            with self.subTest(held=elements):
                # Given those tokens and no other, its condition alone holds.
                values = {"given_" + t: "1" if t in held else "" for t in parts}
                holding = [suffix for suffix, condition in by_condition.items()
                           if holds(condition, values)]
                self.assertEqual(holding, ["_".join(elements)])
                picture = icons["weather_tokens_" + holding[0]]
                self.assertEqual([e for e in things.TOKEN_ELEMENTS if shows(picture, e)], elements)
        # One token held: the bar's icon is its card's picture.
        card = next(p for p in inventory.pictures() if p.texture.endswith("\\parts\\token_fire")).draw()
        self.assertEqual(np.asarray(card).tobytes(), icons["weather_tokens_fire"].tobytes())


def holds(condition, values):
    """A condition of "name='v'" and "name!='v'" terms joined by "^"."""
    for term in condition.split("^"):
        name, wanted = term.split("!=" if "!=" in term else "=")
        if (values.get(name, "") == wanted.strip("'")) == ("!=" in term):
            return False
    return True


class HiddenObjectListTest(unittest.TestCase):
    def test_the_list_names_every_group_its_count_counts_and_keeps_each_name_once_found(self):
        # The count line counts every group; the list has twelve places.
        for place, objects in game.HIDDEN_OBJECTS.items():
            with self.subTest(place):
                self.assertLessEqual(len({o.group for o in objects}), 12)
        # Crossed out, a title still reads as it was listed.
        for group, titles in game.GROUP_TITLES.items():
            with self.subTest(group):
                listed = max(titles, key=lambda suffix: int(suffix[1:]))
                self.assertEqual(titles["_0"], titles[listed])


class PlayerNamesTest(unittest.TestCase):
    # A name that tells a thing only by its place in a series: a number or a
    # letter at its end, or an ordinal ("Lock part 2", "Second lock part",
    # "the cabinet's first lock"). A count of what is left ("Two buttons")
    # is no such name.
    COUNTING = re.compile(r"(\s(\d+|[A-Z])$)|(^(Other|Another)\b)|\b([Ff]irst|[Ss]econd|[Tt]hird|[Ff]ourth|[Ff]ifth)\b")

    def test_no_name_a_player_reads_is_a_counting_name(self):
        """Each thing the player carries, looks for, opens, uses things on
        or travels to is named for what it is, as its picture shows it."""
        names = dict(("gameplay/inventory_items/" + key, text) for key, text in game_items.ITEM_TEXTS.items())
        names.update(game.place_texts())
        names.update((game.map_title(chapter), title) for chapter, title in game.MAP_TITLES.items())
        # The guide's words for what an item is used on.
        names.update(("guide: " + layer, words) for layer, words in story.LAYER_WORDS.items())
        self.assertIn("gameplay/inventory_items/lock_part_b", names)
        for text_id, name in names.items():
            with self.subTest(text_id):
                self.assertIsNone(self.COUNTING.search(name), name)
        for planted in ("Lock part 2", "Second lock part", "Lock B", "the cabinet's first lock"):
            with self.subTest(planted=planted):
                self.assertIsNotNone(self.COUNTING.search(planted))


class GameSoundsTest(unittest.TestCase):
    def test_every_sound_the_game_plays_by_name_is_in_the_library(self):
        """The names the game's code hands its sound library (a missing one
        is silence and an error line while playing)."""
        import audio  # noqa: E402
        played = set(shared_tables.read_rows(shared_tables.GAME_SOUNDS_FILE))
        self.assertTrue(played)
        self.assertEqual(played - {"/".join(sound.name) for sound in audio.SOUNDS}, set())


if __name__ == "__main__":
    unittest.main()
