"""The guide and the diary along the walk-through: the guide tells each
finale in the order its lines ask, and each diary entry is written once
its event has happened, page by page in the order the player did them."""

import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import diary_map  # noqa: E402
import game  # noqa: E402
import places.names  # noqa: E402
import story  # noqa: E402
from scenes import scripts  # noqa: E402
import walkthrough  # noqa: E402
from place_scripts import FILES, PORCH, run_lua, script  # noqa: E402


class GuideOrderTest(unittest.TestCase):
    """The guide tells a finale's steps in the order the place's own lines
    ask for them once each is done (its NEXT_STEPS table), so a player who
    reads both is not sent two ways."""

    @staticmethod
    def sets_one(text, function_name):
        body = re.search(r"\nfunction %s\(scene\)\n(.*?)\nend\n" % re.escape(function_name), text, re.S)
        return set(re.findall(r'set_var\("(\w+)", "1"\)', body.group(1))) if body else set()

    def step_of(self, chapter, quest_name, steps):
        """The finale's step the quest does, or None."""
        scene, quest = story.scene_of(chapter, quest_name)
        place = game.place_of(scene).name
        done = set()
        if quest.type == "complete_mini_game":
            done = {quest.key + "_done"}
            part = walkthrough.SCENES.get(scene)
            done |= set(re.findall(r'set_var\("(\w+)", "1"\)', part.solved)) if part else set()
        elif quest.type == "apply_item":
            done = self.sets_one(FILES[script(place, place)].decode(),
                                 "ON_USE_%s_ON_%s" % (quest.key, quest.drop_zone))
        named = [variable for variable in done if variable in steps]
        self.assertLessEqual(len(named), 1, quest_name)
        return named[0] if named else None

    def test_the_guide_tells_each_finale_in_the_order_its_lines_ask(self):
        for place, table in walkthrough.NEXT_STEPS.items():
            with self.subTest(place):
                chapter = place.split("_")[0]
                steps = [variable for variable, _, _ in table]
                told = [self.step_of(chapter, quest.name, steps)
                        for guided, lines in story.chapter_steps(chapter) if guided == place
                        for _, quest in lines if quest is not None]
                told = [step for step in told if step]
                # Every step of the table is a step of the guide, in its order.
                self.assertEqual(told, steps)


class DiaryEntriesTest(unittest.TestCase):
    """Each entry of the diary, its page reached, is written only once its
    event has happened: the diary's own script asked before and after."""

    @staticmethod
    def before_and_after(event):
        variable, least = event if isinstance(event, tuple) else (event, None)
        return (variable, str(least - 1), str(least)) if least else (variable, "", "1")

    def test_an_entry_shows_once_its_event_has_happened_and_not_before(self):
        cases, steps = [], []
        for n, (_, entries) in enumerate(diary_map.DIARY_ENTRIES, 1):
            for i, (line, event) in enumerate(entries):
                variable, before, after = self.before_and_after(event)
                for value in (before, after):
                    # Every page reached: only the entry's own event differs.
                    values = {"_diary_record_count": str(diary_map.PAGE_COUNT), variable: value}
                    steps.append("vars = {}\n" + "".join("vars[%s] = %s\n" % (walkthrough.lua_string(k),
                                                                                walkthrough.lua_string(v))
                                                          for k, v in values.items()) + "ON_OPEN(scene)")
                cases.append((line, diary_map.entry_layer(n, i)))
        states = run_lua(self.DIARY, steps)
        self.assertEqual(len(states), 2 * len(cases))
        for k, (line, layer) in enumerate(cases):
            with self.subTest(line):
                self.assertEqual(states[2 * k].get("played_on_" + layer), "mark_hide;")
                self.assertRegex(states[2 * k + 1].get("played_on_" + layer), "^line_[0-9]+;mark_show;$")

    # The diary's notes and its own script, over a scene without pages.
    DIARY = [b"function scene:is_layer(name) return false end\n", diary_map.diary_notes_script(),
             scripts.source("diary.lua")]

    def test_a_page_tells_its_entries_in_the_order_they_happened_without_gaps(self):
        porch = {line: diary_map.entry_layer(1, i) for i, (line, _) in enumerate(diary_map.DIARY_ENTRIES[0][1])}
        orrin, mailbox, door, lamp, mosaic, parlour = porch
        # Played by the porch's own scripts: the greeting, the door before
        # the mailbox, and the mailbox only after going on to the parlour;
        # the lamp and the mosaic not yet solved.
        played = run_lua([places.names.LEVEL_SCRIPT, script("jx_porch", "jx_porch_sub_door"),
                          script("jx_porch", "jx_porch_sub_mailbox"), PORCH], [
            "update(scene)",
            "scene:set_var('_fullscreen_video_state', 'stopped') update(scene)",
            "ON_MINI_GAME_COMPLETE_moon_dial(scene)", "note_diary_page(scene, 2)",
            "ON_MINI_GAME_COMPLETE_mailbox_latch(scene)"])[-1]
        kept = "".join("scene:set_var(%s, %s) " % (walkthrough.lua_string(k), walkthrough.lua_string(v))
                       for k, v in played.items() if not k.startswith("played_on_"))
        before = run_lua(self.DIARY, [kept + "ON_OPEN(scene)"])[0]
        expected = {orrin: "line_1;mark_show;", door: "line_2;mark_show;", parlour: "line_3;mark_show;",
                    mailbox: "line_4;mark_show;", lamp: "mark_hide;", mosaic: "mark_hide;"}
        self.assertEqual({line: before.get("played_on_" + porch[line]) for line in porch}, expected)
        # The chapter's variables alone bring the order back (a save and a
        # load); two events the notes did not hear of (a chapter saved
        # before they were kept) go in the diary's own order as it opens.
        after = run_lua(self.DIARY, [kept + "scene:set_var('porch_mosaic_done', '1') "
                                     "scene:set_var('lamp_case_done', '1') ON_OPEN(scene)"])[0]
        expected.update({lamp: "line_5;mark_show;", mosaic: "line_6;mark_show;"})
        self.assertEqual({line: after.get("played_on_" + porch[line]) for line in porch}, expected)

    def test_each_place_writes_its_page_as_the_player_comes_in(self):
        for place, page in walkthrough.DIARY_PAGE_OF_PLACE.items():
            with self.subTest(place):
                first = run_lua([places.names.LEVEL_SCRIPT, script(place, place)], ["update(scene)"])[0]
                self.assertEqual(first.get("_diary_record_count"), str(page))

    def test_the_diary_opened_after_the_greeting_tells_of_it(self):
        # The intro film's frame, then the greeting as the film ends; the
        # diary opened then, over a book with its four pages.
        greeted = run_lua([places.names.LEVEL_SCRIPT, PORCH], [
            "update(scene)", "scene:set_var('_fullscreen_video_state', 'stopped') update(scene)"])[-1]
        self.assertEqual(greeted.get("_start_dialog_modal"), "orrin_greeting")
        kept = "".join("scene:set_var(%s, %s) " % (walkthrough.lua_string(k), walkthrough.lua_string(v))
                       for k, v in greeted.items() if not k.startswith("played_on_"))
        pages = b"function scene:is_layer(name) return string.match(name, 'page_[1-4]$') ~= nil end\n"
        opened = run_lua([pages] + self.DIARY[1:], [kept + "ON_OPEN(scene)"])[0]
        self.assertEqual(opened.get("played_on_book/nothing_yet"), "mark_hide;")
        self.assertEqual(opened.get("played_on_book/pages/content/page_1"), "mark_show;")
        self.assertEqual(opened.get("played_on_book/pages/content/page_2"), "mark_hide;")
        self.assertEqual(opened.get("played_on_" + diary_map.entry_layer(1, 0)), "line_1;mark_show;")

    def test_each_entry_waits_for_what_the_game_sets_as_it_happens(self):
        # A name no script sets would keep its entry blank for good.
        set_somewhere = set()
        for data_path, content in FILES.items():
            if data_path.endswith(".lua"):
                set_somewhere.update(re.findall(r'set_var\("([^"]+)", "1"\)', content.decode()))
        for _, entries in diary_map.DIARY_ENTRIES:
            for line, event in entries:
                with self.subTest(line):
                    if isinstance(event, tuple):
                        # A way on: the next place adds its page as the player comes in.
                        self.assertIn(event[1], walkthrough.DIARY_PAGE_OF_PLACE.values())
                    elif not event.startswith("_hidden_completed-"):
                        self.assertIn(event, set_somewhere)


if __name__ == "__main__":
    unittest.main()
