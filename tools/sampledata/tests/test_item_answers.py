"""What the places' scripts answer an item with, run in Lua against a scene
that only keeps variables: a close-up waiting for an item says what it
waits for, an item offered before its time is kept with a word, and the
mailbox's latch shows each click and opens on the last."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import game  # noqa: E402
import game_items  # noqa: E402
import looks  # noqa: E402
import paths  # noqa: E402
import places.frames  # noqa: E402
import places.mini_games  # noqa: E402
import places.names  # noqa: E402
import places.prop_pictures  # noqa: E402
import rules  # noqa: E402
import texts  # noqa: E402
import walkthrough  # noqa: E402
from xml.etree import ElementTree as ET  # noqa: E402
from place_scripts import FILES, run_lua, scene_file, script  # noqa: E402


class WaitingCloseUpsTest(unittest.TestCase):
    """A close-up whose puzzle waits for an item says so before the item is
    used: a clue on it (or on the close-up it opens from), and a comment on
    its drop place clicked with nothing in hand; once the item is used the
    clue makes way and the drop place says no more."""

    def test_a_close_up_that_waits_for_an_item_says_what_it_waits_for(self):
        comments = texts.all_texts()
        waiting = 0
        for place in game.PLACES:
            for close_up, parent in game.close_ups(place):
                uses = [q for q in game.QUESTS[place.chapter].get(close_up.name, ()) if q.type == "apply_item"]
                if not uses:
                    continue
                waiting += 1
                with self.subTest(close_up.name):
                    self.assertTrue(close_up.name in rules.CLUES or parent.name in rules.CLUES)
                    layers = walkthrough.of(close_up.name).layers
                    own = script(place.name, close_up.name)
                    clicks = ["scene:set_var('_show_comment', '') ON_CLICK_%s(scene)" % q.drop_zone for q in uses
                              if "comment" not in layers.get(q.drop_zone, {})]
                    for q in uses:
                        if "comment" in layers.get(q.drop_zone, {}):
                            key = "gameplay/comments/scenes/%s/%s" % (place.name, layers[q.drop_zone]["comment"])
                            self.assertIn(key, comments)
                    used = " ".join("ON_USE_%s_ON_%s(scene)" % (q.key, q.drop_zone) for q in uses)
                    states = run_lua([places.names.LEVEL_SCRIPT, script(place.name, place.name), own],
                                     clicks + ["update(scene) " + used + " update(scene)"] + clicks)
                    before, after = states[:len(clicks)], states[len(clicks) + 1:]
                    for state in before:
                        self.assertIn("gameplay/comments/scenes/" + state.get("_show_comment", "?"), comments)
                    for state in after:
                        self.assertEqual(state.get("_show_comment", ""), "")
                    # A clue that changes once its puzzle is done stays
                    # until then.
                    if close_up.name in rules.CLUES and close_up.name not in rules.CLUES_DONE:
                        self.assertNotIn(places.mini_games.VANISH_ANIMATION, states[len(clicks) - 1].get("played_on_clue", "")
                                         if clicks else "")
                        self.assertIn(places.mini_games.VANISH_ANIMATION, states[len(clicks)].get("played_on_clue", ""))
                    if places.frames.clue_on_plate(close_up):
                        # Read across the waiting board, and gone with the clue.
                        self.assertIn(places.mini_games.VANISH_ANIMATION, states[len(clicks)].get("played_on_clue_plate", ""))
                        tags = [e.tag for e in ET.fromstring(FILES[scene_file(place.name, close_up.name)]).find(
                            "layers")]
                        self.assertLess(tags.index(close_up.mini_game.name), tags.index(places.frames.CLUE_PLATE))
                        self.assertEqual(tags.index(places.frames.CLUE_PLATE) + 1, tags.index("clue"))
        self.assertGreaterEqual(waiting, 4)


class ItemOffersTest(unittest.TestCase):
    """Every item of a chapter offered to every thing of the chapter's
    scenes where the bar is, before its time (no variable of the walk-through
    set yet), as the game answers it from the written files: a zone that
    takes the item now is its use; every other thing answers with a word and
    the item stays with the player. A place's things are all it draws, its
    floor too; a close-up's are all it draws but its close button and its
    puzzle, whose pieces take the puzzle's own clicks: the dimmed room, the
    frame, the board."""

    TEXTS = texts.all_texts()

    def misuse_words(self, item, zone):
        """The words the game picks from: the item's own for the zone, else
        the default ones."""
        for base in ("gameplay/comments/item_misuse/%s/%s/" % (item, zone), "gameplay/comments/item_misuse/default/"):
            words = [text for text_id, text in self.TEXTS.items() if text_id.startswith(base)]
            if words:
                return words
        return []

    def offers(self):
        """(chapter, scene, item, thing) -> the words said, or None when
        the thing takes the item."""
        inventory = ET.fromstring(FILES[paths.INVENTORY_FILE])
        conditions = {(item.tag, zone.tag): zone.get("condition", "")
                      for item in inventory for zone in item.iterfind("drop_zones/*")}
        out = {}
        for chapter in game.CHAPTERS:
            held = {q.key for quests in game.QUESTS[chapter].values() for q in quests
                    if q.type == "inventory_item" and q.key in {i.name for i in game_items.ITEMS}}
            for place in game.places(chapter):
                if place.hidden_objects:
                    continue
                waiting = {c.name for c, _ in game.close_ups(place) if c.mini_game and c.mini_game.can_start_variable}
                for scene in [place.name] + [c.name for c, _ in game.close_ups(place)]:
                    layers = ET.fromstring(FILES[places.names.scene_path(place, scene)]).find("layers")
                    # A close-up whose puzzle shows from the start slides the
                    # bar away while it is open, unless the puzzle waits for
                    # the scene to let it start (and allows no skip until
                    # then).
                    if scene not in waiting and any(e.get("mini_game_name") and e.get("alpha") != "0" for e in layers):
                        continue
                    host = next((n for n, e in enumerate(layers) if e.get("mini_game_name")), len(layers))
                    for n, layer in enumerate(layers):
                        if layer.get("alpha") == "0" or layer.get("enabled") == "0":
                            continue
                        if scene == place.name:
                            thing = layer.get("shader")
                        else:
                            # What lies under the puzzle, the dimmed room and
                            # frame and board, and what comments or takes
                            # items above it.
                            thing = (layer.get("shader") and n < host and layer.tag != "close_button") or \
                                layer.get("comment") or layer.get("accepts_items") is not None
                        if not thing:
                            continue
                        zone = layer.get("accepts_items")
                        taken = (zone or "").split("|")
                        for item in sorted(held):
                            now = item in taken and not conditions.get((item, layer.tag))
                            # A thing that is no drop zone hands the item back
                            # in silence.
                            words = [] if zone is None else self.misuse_words(item, layer.tag)
                            out[chapter, scene, item, layer.tag] = None if now else words
        return out

    def test_every_item_offered_before_its_time_is_answered_with_a_word_and_kept(self):
        offers = self.offers()
        self.assertGreater(len(offers), 200)
        for (chapter, scene, item, thing), words in sorted(offers.items()):
            if words is None:
                continue
            with self.subTest(chapter=chapter, scene=scene, item=item, thing=thing):
                self.assertTrue(words and all(w.strip() for w in words), words)

    def test_an_item_next_to_its_place_or_early_is_told_where_or_what_is_missing(self):
        cases = [
            ("qk", "qk_pond", "moon_seeds", "flower_bed", "until the pond is full"),
            ("qk", "qk_pond", "watering_can", "flower_bed", "Seeds first"),
            ("qk", "qk_pond", "sluice_wheel", "open_sluice", "axle"),
            ("qk", "qk_pond", "watering_can", "open_pipes", "flower bed"),
            ("jx", "jx_dome", "lens", "telescope", "wide brass ring at the telescope's raised end"),
            ("jx", "jx_dome", "eyepiece", "telescope", "small ring at the telescope's low end"),
            ("jx", "jx_dome", "oil_can", "winch", "open the seal first"),
            ("jx", "jx_loft", "chart_pieces", "open_chart", "writing desk"),
            ("jx", "jx_porch", "oil_can", "door_shut", "click the door"),
            ("jx", "jx_loft", "chart_pieces", "open_desk", "click the desk"),
            # A place's floor and a waiting puzzle's board say where the
            # item goes.
            ("jx", "jx_dome", "star_chart", "background", "chart table"),
            ("jx", "jx_dome_sub_lenses", "lens", "lens_path_board", "wide brass ring"),
            ("jx", "jx_dome_sub_lenses", "eyepiece", "lens_path_board", "small ring"),
            ("qk", "qk_pond", "sluice_wheel", "background", "axle behind the sluice gate"),
        ]
        offers = self.offers()
        for chapter, scene, item, thing, words in cases:
            with self.subTest(item=item, thing=thing):
                said = offers[chapter, scene, item, thing]
                self.assertTrue(said and all(words in w for w in said), said)
        # The uses themselves are no answer: the seeds' bed takes them once
        # the pond runs, the lens's ring at once.
        self.assertIsNone(offers["jx", "jx_dome", "lens", "telescope_mount"])


class LatchTest(unittest.TestCase):
    MAILBOX = script("jx_porch", "jx_porch_sub_mailbox")

    def test_each_click_on_the_mailbox_latch_shows_and_the_last_opens_it(self):
        mailbox = next(c for p in game.PLACES for c, _ in game.close_ups(p) if c.name == "jx_porch_sub_mailbox")
        clicks = mailbox.mini_game.latch_clicks
        self.assertGreater(clicks, 1)
        # One click more than opens it, on the board held solved.
        steps = ["pushed['latch'] = true update(scene)", "update(scene)"] * (clicks + 1)
        states = run_lua([places.names.LEVEL_SCRIPT, self.MAILBOX], steps)
        for k in range(1, clicks + 2):
            with self.subTest(click=k):
                pushed, after = states[2 * k - 2], states[2 * k - 1]
                shown = "".join("%s%d;" % (places.prop_pictures.LATCH_STEP, n) for n in range(1, min(k, clicks) + 1))
                # The look of this click, played once: the last lights every
                # notch and the latch springs, and none comes past it.
                shown += "latch_sprung;" if k >= clicks else ""
                self.assertEqual(pushed.get("played_on_latch", ""), shown)
                self.assertEqual(after.get("played_on_latch", ""), shown)
                self.assertEqual(pushed.get("mailbox_open", ""), "1" if k >= clicks else "")
        # Every look the script plays is one the close-up's scene has.
        scene = FILES[scene_file("jx_porch", "jx_porch_sub_mailbox")].decode()
        for n in range(1, clicks + 1):
            self.assertIn("<%s%d>" % (places.prop_pictures.LATCH_STEP, n), scene)

    def test_the_mailbox_stands_open_with_its_letter_once_solved_or_skipped_and_empty_once_taken(self):
        scene = FILES[scene_file("jx_porch", "jx_porch_sub_mailbox")].decode()
        for skipped in ("", "1"):
            with self.subTest(skipped=skipped):
                states = run_lua([places.names.LEVEL_SCRIPT, self.MAILBOX], [
                    "update(scene)",
                    "scene:set_var('_mini_game_skipped', '%s') ON_MINI_GAME_COMPLETE_mailbox_latch(scene) "
                    "update(scene)" % skipped,
                    "scene:set_var('%s', '1') update(scene)" % looks.LETTER_TAKEN])
                self.assertEqual(states[0].get("played_on_mailbox_latch", ""), "")
                self.assertEqual(states[1]["played_on_mailbox_latch"], "mailbox_latch_open;")
                self.assertTrue(states[1]["played_on_latch"].endswith("latch_sprung;"))
                self.assertEqual(states[2]["played_on_mailbox_latch"], "mailbox_latch_open;mailbox_latch_empty;")
        for picture in ("latch_sprung", "mailbox_latch_open", "mailbox_latch_empty"):
            self.assertIn('<%s>\n      <shader shader="jx_porch/%s" />' % (picture, picture), scene)


if __name__ == "__main__":
    unittest.main()
