"""Every rule of the validator's list, each with a fault planted in a small
fixture: the validator reports it under that rule. A rule without its row,
or a row naming no rule, fails, so that no check can go unnoticed."""

import os
import sys
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import paths  # noqa: E402
import validate  # noqa: E402
from validation.base import resolve_data_path  # noqa: E402
from validation.game import check_level_files, resolve_game  # noqa: E402
from validation.rules import RULES  # noqa: E402
from validation.scenes import resolve_scene  # noqa: E402
from validation import answers, game, look, shell  # noqa: E402
import test_look_rules  # noqa: E402
import test_puzzle_rules  # noqa: E402
import test_validate  # noqa: E402
from rule_fixtures import (BOARD, FRAME, FRESH_LEVEL, GAME, HELD_ROCKS, ON_A_TABLE, PLACE,  # noqa: E402
                           PLACE_SCRIPT, REGION_LEVEL, REGION_SCENE, ROOM_LIST, SMALL,
                           SOLVED_ANIMATIONS, TEXTURE, TITLE, WRONG_SIZE, board, checked, drawn,
                           effects, front_end, front_end_files, graph, guide, held_piece, hud_files,
                           inventory, layout, lens_with, level, level_with, levels, mahjong_board,
                           maps, menus, navigation, place_scripts, png, profiles, quests, regions,
                           resource_lists, scene, script, search, skip_replay, texts, windows,
                           with_glints, with_resolver)


ROWS = {
    "xml-file": checked(lambda tree: tree.xml("data\\broken.xml"), {"data\\broken.xml": "<a><b></a>"}),
    "file-present": checked(validate.read_texture_table),
    "path-inside-root": checked(lambda tree: resolve_data_path("data\\s.xml", "..\\..\\s.lua")),
    "texture-table": checked(validate.read_texture_table, {paths.TEXTURE_TABLE: b"KXTSF"}),
    "material-file": checked(lambda tree: validate.read_material(tree, "data\\m.srf"), {"data\\m.srf": b"\0" * 20}),
    "glyph-file": checked(lambda tree: validate.read_glyph_file(
        "f.fnt", test_validate.font_bytes({(ord("A"), ord("V")): 0}), test_validate.PAGE)),
    "font-folder": checked(lambda tree: validate.check_fonts(tree, {}), {
        paths.FONT_LIST: '<fonts><f name="sans16" font_folder="sans16"/></fonts>',
        paths.data_path(paths.font_folder("sans16"), "font.xml"): '<font size="0"/>'}),
    "model-file": checked(lambda tree: validate.read_model(tree, "data\\m.kxm"), {"data\\m.kxm": b"KXMLF"}),
    "particle-file": checked(lambda tree: validate.read_particles(tree, "data\\p.kxp"), {"data\\p.kxp": b"KXPSF"}),
    "texture-pack": checked(lambda tree: validate.read_texture_pack(tree, "data\\p.gtp"), {"data\\p.gtp": b"GFTPF"}),
    "scene-resolves": with_resolver(lambda tree, r: resolve_scene(tree, "data\\s.xml", r), None),
    "scene-sections": with_resolver(
        lambda tree, r: validate.check_scenes(tree, {}, {}, set(), r),
        "<resolved><scene><room><layers/></room></scene></resolved>",
        {"data\\scenes\\room\\room.xml": "<room/>", "data\\scenes\\room\\resources.xml": "<resources/>"}),
    "game-resolves": with_resolver(lambda tree, r: resolve_game(tree, r), None),

    "texture-file": checked(lambda tree: validate.check_textures(tree, TEXTURE)),
    "texture-table-matches": checked(lambda tree: validate.check_textures(tree, WRONG_SIZE), {"data\\t.png": png()}),
    "picture-power-of-two": checked(lambda tree: validate.check_picture_sizes(tree, ()), {"data\\a.png": png((12, 8))}),
    "texture-png-fast": checked(lambda tree: validate.check_textures(tree, TEXTURE), {"data\\t.png": png(fast=False)}),
    "material-texture": checked(lambda tree: validate.check_material_textures(
        tree, {}, "data\\m.srf", {"layers": [{"kind": 0, "path": "data\\gone"}]})),
    "console-picture": checked(lambda tree: validate.check_console(tree, {})),
    "font-list": checked(lambda tree: validate.check_fonts(tree, {}), {paths.FONT_LIST: '<fonts><f name=""/></fonts>'}),
    "font-console": checked(lambda tree: validate.check_fonts(tree, {}), {paths.FONT_LIST: "<fonts/>"}),
    "font-named": checked(lambda tree: validate.check_fonts(tree, {}), {paths.FONT_LIST: "<fonts/>"}),
    "texts-config": checked(validate.read_text_ids, {paths.TEXTS_CONFIG: "<config/>"}),
    "text-language": checked(validate.read_text_ids, texts('<texts language="klingon"><input_letters letters="a"/>'
                                                           '</texts>')),
    "input-letters": checked(lambda tree: validate.read_text_ids(tree, {"console": {ord("a")}}), texts()),
    "text-named": checked(lambda tree: validate.check_texts(tree, {}, {}),
                          texts('<texts language="english"><input_letters letters="a"/></texts>')),
    "text-glyphs": checked(lambda tree: validate.check_texts(tree, {"sans16": {ord("H")}}, {}), texts()),
    "sound-file": checked(validate.check_audio, {paths.SOUND_LIST: '<sounds><a file_name="a.ogg"/></sounds>',
                                                 paths.PLAYLISTS: "<playlists/>"}),
    "playlist": checked(validate.check_audio, {paths.SOUND_LIST: "<sounds/>", paths.PLAYLISTS:
                                               '<playlists><p name="x"><track music="a"/></p></playlists>'}),
    "engine-resource": checked(lambda tree: validate.check_engine_resources(tree, {}), resource_lists()),
    "repeated-frame": lambda: test_validate.RepeatedFramesTest().problems([(200, 0, 0, 255)] * 4),

    "scenes-folder": checked(lambda tree: validate.check_scenes(tree, {}, {}, set(), "/bin/false")),
    "list-material-texture": scene(listed=ROOM_LIST.replace("data\\t", "data\\gone")),
    "scene-names-once": scene(more="<animations><a/><a/></animations>"),
    "scene-animation-kind": scene(more="<animations><a><spin/></a></animations>"),
    "scene-binding": scene(maps='<maps><m><b event="go" animation="vanish"/></m></maps>'),
    "scene-material": scene('<door shader="room/door"/>'),
    "scene-pack": scene('<key texture_pack="room/bag" texture_name="key"/>'),
    "scene-layer-map": scene('<door maps="m"/>'),
    "scene-effect-file": scene('<fire effect="pyro" effect_file="fire.pyro"/>'),
    "scene-font": scene('<caption type="text_label" font="serif9" text="\'Hi\'"/>'),
    "scene-layer-path": scene(layer_paths='<layer_path layer="wall" attribute="toddler" value="./k" path="wall/k"/>'),
    "scene-script": scene(more='<scripts><s file_name="room.lua"/></scripts>'),
    "scene-text": scene('<caption type="text_label" font="sans16" text="room/none"/>', fonts=["sans16"]),
    "lasting-effect": lambda: validate.lasting_effect_problems(
        "p.xml", {"open_lamp": ET.fromstring('<open_lamp type="button" position="200 440" size="64 128"/>'),
                  "embers": ET.fromstring('<embers effect="pyro" position="232 536"/>')}, ""),
    "hint-ring": lambda: validate.hint_ring_problems(
        "p.xml", {"open_desk": ET.fromstring('<open_desk type="button" position="280 268" size="256 128"/>'),
                  "open_cabinet": ET.fromstring('<open_cabinet type="button" position="290 140" size="128 128"/>')}),
    # The porch's oil can as it once lay on the bottom step: its ring ran
    # over the bar.
    "hint-ring-clear": lambda: validate.hint_ring_clear_problems(
        "p.xml", {"oil_can": ET.fromstring('<oil_can position="600 150" size="64 48"/>')}, {"oil_can"},
        look.HUD_BOXES),
    "opener-cursor": lambda: validate.opener_cursor_problems(
        "p.xml", {"open_desk": ET.fromstring('<open_desk type="button" size="208 104" cursor="arrow_forward"/>')}),
    "effect-file-format": effects(b"FIRE" + bytes(4)),
    "effect-played": effects(b"PYRO" + (0x24000).to_bytes(4, "little")),
    "mahjong-layout": layout([(0, 0, 1), (2, 0, 2), (4, 0, 2)]),
    "mahjong-tiles-rest": layout([(0, 0, 1), (2, 0, 2), (4, 0, 2)], [(2, 0, 1)], [(9, 9, 3), (11, 9, 3)]),
    "mahjong-clears": layout([(0, 0, 1), (2, 0, 2), (4, 0, 2)], [(0, 0, 1)]),
    "mahjong-materials": mahjong_board(),
    "mahjong-tiles-dds": mahjong_board(),
    "mahjong-sounds": mahjong_board(),

    "program-layer": menus(),
    "program-written-label": menus(),
    "inside-frame": lambda: shell.window_frame_problems("w.xml", ET.fromstring(
        '<layers><w><background position="0 0" size="100 100"/><b type="button" position="90 90" size="64 64"/></w>'
        '</layers>')),
    "edit-box-length": windows('<name type="edit_box" max_text_character_count="999"/>'),
    "menu-buttons-apart": lambda: shell.menu_button_problems("m.xml", ET.fromstring(
        '<layers><window_main_menu><b type="button" position="0 0" size="64 64"/></window_main_menu>'
        '<window_quit><yes type="button" position="32 32" size="64 64"/></window_quit></layers>')),
    "difficulty-levels": checked(shell.check_difficulty_levels),
    "difficulty-skips": profiles(shell.check_difficulty_levels, "".join(
        '%s = {hint = "quick", skip = "never"\n' % level for level in ("casual", "normal", "expert"))),
    "difficulty-boxes": profiles(lambda tree: shell.check_difficulty_boxes(tree, "/bin/false"), ""),
    "resource-list-present": menus(),
    "cursor-list": front_end(),
    "cursor-material": front_end(),
    "gui-sounds": front_end(),
    "distributor": front_end(),
    "more-games": front_end(),
    "logo-present": front_end({k: v for k, v in front_end_files().items() if "logo" not in k}),
    "logo-picture": front_end(),
    "small-logo": front_end(),
    "video-file": front_end(),
    "key-frame-index": front_end(),
    "credits-picture": front_end(),
    "story-true": lambda: shell.story_problems("guide", ["Use the spaceship on the moon."]),
    "diary-order": lambda: shell.diary_order_problems(ET.fromstring("<diary><animations/></diary>")),
    "map-slot-title": maps(),
    # A slot laid out as the maps were: its label under its picture, which
    # hangs the title scroll in the picture's middle.
    "map-title-clear": lambda: validate.map_title_problems("m.xml", ET.fromstring(
        '<layers><root_container><a position="100 200"><slot><opened_picture position="0 32" size="256 128"/>'
        '<scene_name_label position="0 0" size="256 32"/></slot></a></root_container></layers>'), ["a"], {"a": 80.0}),
    # Orrin's box as it stood: its next button over the bar's right arrow.
    "dialog-clear-of-bar": lambda: shell.dialog_bar_problems("ui.xml", ET.fromstring(
        '<layers><dialog_parent><box position="128 2"><next type="button" position="546 28" size="32 32"/></box>'
        '</dialog_parent></layers>'), ET.fromstring(
        '<inventory><bar position="127 16"><right type="button" position="551 12" size="40 40"/></bar></inventory>')),
    # The collection's button as it stood: in the right panel, far from
    # where a collected star lands.
    "collection-landing": lambda: shell.collection_landing_problems("ui.xml", ET.fromstring(
        '<layers><right_part_parent position="0 0"><artefact_parrent position="904 330">'
        '<artefact type="button" position="0 0" size="32 32"/></artefact_parrent></right_part_parent></layers>'),
        None),
    "hud-materials": hud_files(),
    "score-file": hud_files(),
    "score-settings": hud_files(),
    "solyanka-filename": hud_files(),
    "extras-tracks": guide(),
    "extras-pictures": guide(),
    "screensaver-folder": guide(),
    "guide-file": checked(lambda tree: validate.check_extras(tree, {})),
    "guide-chapters": guide(),
    "guide-screenshots": guide(),
    "guide-screenshot-size": guide(),

    "search-clutter": search(clutter=5),
    "search-object-drawn": search(listed_picture=test_look_rules.thing(colours=4)),
    "search-playable": search(listed_at=((300, 100), (600, 400))),
    "search-nothing-behind": search(behind=(312, 400)),
    "search-uncovered": search(over=(302, 402)),
    "frame-drawn": checked(lambda tree: look.check_close_up_frame(tree, "data\\c.xml", {}),
                           {"data\\c.xml": "<c><layers><frame/></layers></c>"}),
    "frame-on-screen": lambda: validate.screen_problems("c", (100, 90, 896, 704), (204, 652, 820, 692)),
    # A puzzle's board whose foot runs under the rules plate the game slides
    # in while it is open.
    "notice-clear": checked(lambda tree: look.check_close_up_frame(tree, "data\\c.xml", {"f": "data\\f",
                                                                                         "b": "data\\b"}), {
        "data\\c.xml": '<c><layers><frame shader="f" position="128 40" size="768 574"/>'
                       '<title position="140 522" size="140 80"/>'
                       '<board shader="b" position="316 50" size="392 556" mini_game_name="m"/></layers></c>',
        "data\\f.png": png(), "data\\b.png": png()}),
    # The plate under the rules strip's right end, as the strip once ran to
    # the HUD's right panel.
    "plate-clear-of-rules": lambda: look.rules_strip_problems("ui.xml", [("the score plate", (800, 8, 992, 80))]),
    # The beetle maze's frame as it once ran down to the screen's foot.
    "frame-clear-of-strip": lambda: look.frame_clear_problems("c", (128, 34, 896, 704),
                                                              [("the score plate", (830, 8, 1022, 80))]),
    "title-strip-clear": lambda: validate.title_strip_problems("c", FRAME, TITLE, [("hinge", (228, 590, 290, 640))]),
    "piece-in-frame": board(BOARD, ("token", (400, 124, 464, 188))),
    "pieces-below-title": board(BOARD, ("token", (500, 560, 564, 624))),
    "board-centred": board(("board", (250, 200, 650, 560))),
    "hud-in-front": checked(lambda tree: look.check_notices_above(tree, "p", "data\\p.xml"), {
        "data\\p.xml": "<p><layers><a/><b/><c/></layers></p>",
        __import__("hud").HUD_SCENE: "<h><layers><left_part_parent/></layers></h>"}),
    "taker-drawn": lambda: answers.taker_problems("s", drawn(('<ring/>', SMALL, False)), {"ring": "takes the lens"}),
    "taker-on-top": lambda: answers.taker_problems("s", drawn(('<ring/>', SMALL, True), ('<cloth/>', SMALL, True)),
                                                   {"ring": "takes the lens"}),
    "click-answered": lambda: answers.click_answer_problems("s", drawn(ON_A_TABLE), set(), False),
    "one-click-one-thing": lambda: answers.double_click_problems(
        "s", drawn(('<door type="button"/>', SMALL, False), ('<vase comment="c"/>', SMALL, True)), set(), False),
    "item-answered": lambda: answers.item_answer_problems(
        "s", drawn(('<vase comment="c"/>', SMALL, True)), set(), True),
    "zone-covers-thing": lambda: answers.zone_area_problems(
        "s", drawn(ON_A_TABLE, ('<ring accepts_items="lens"/>', SMALL, True))),
    "opener-covers-thing": lambda: answers.opener_area_problems(
        "s", drawn(ON_A_TABLE, ('<plate/>', SMALL, True)), {}, {"plate": "sub_dial"}),
    "thing-in-sight": lambda: answers.thing_in_sight_problems(
        "s", drawn(('<beetle/>', (770, 110, 898, 238), True)), {"beetle"}, look.PLAYABLE),
    "zone-reach": lambda: answers.zone_reach_problems("s", drawn(
        ('<chart_table accepts_items="chart"/>', (0, 0, 100, 100), True),
        ('<telescope accepts_items="lens"/>', (110, 0, 210, 100), True)), {("chart", "telescope")}),
    "zone-rival": lambda: answers.zone_rival_problems("s", drawn(
        ('<telescope accepts_items="chart"/>', (0, 0, 200, 100), True),
        ('<mount accepts_items="lens"/>', (170, 70, 200, 100), True),
        ('<eyepiece accepts_items="eyepiece"/>', (0, 0, 30, 30), True)), {("lens", "eyepiece")}),

    "game-loader": with_resolver(lambda tree, r: resolve_game(tree, r),
                                 '<r><refused file="quest_jx.xml" message="no such parent"/></r>'),
    "level-stages": level("<stage1/>", ""),
    "level-plain-names": level('scene_folder="p" scene_file="p.xml"', 'scene_folder="..\\p" scene_file="p.xml"'),
    "level-entries": level('<lock type="t" description="d/lock"/>', "<lock/>"),
    "level-place-once": level("<stage1/>", '<stage1><level place="p"/></stage1>'),
    "level-start-place": level('start_place="p"', 'start_place="q"'),
    "level-file-present": levels(check_level_files, removed=["data\\scenes\\p\\resources.xml"]),
    "level-playlist": level_with('playlist="rain"', {paths.PLAYLISTS: "<playlists/>"}),
    "hints-file": level('scene_file="p.xml"', 'scene_file="p.xml" items_file="items.xml"', check_level_files),
    "host-puzzle": levels(check_level_files, (PLACE, "<door/>", '<door/><board mini_game_name="dial"/>')),
    "close-up-layers": levels(check_level_files, ("data\\scenes\\p\\p_sub.xml", "<tarquell/>", "")),
    "puzzle-description": levels(lambda tree: validate.check_descriptions(tree, {})),
    "quest-value": quests('<quest name="q" kind="click" value="" scene="p"/>'),
    "quest-item": quests('<quest name="q" kind="inventory_item" value="spoon" scene="p"/>'),
    "quest-drop-zone": quests('<quest name="q" kind="apply_item" value="key" drop_zone="window" scene="p"/>'),
    "final-quest": quests('<quest name="q" kind="click" value="door" scene="p"/>', final_found="0"),
    "hint-target": levels(lambda tree: game.check_hint_targets(
        tree, graph('<quest name="q" kind="click" value="window" scene="p"/>'), "jx", {"p": PLACE})),
    "passage-quests": navigation('<navigation><p><p_sub condition="door_open"/></p></navigation>', {}),
    "start-location": navigation("<navigation><p/></navigation>", {}, start="porch"),
    "navigation-locations": navigation("<navigation><p/></navigation>", {"q": "porch"}),
    "item-materials": inventory('<key shader="k">', '<key shader="key">'),
    "item-one-icon": inventory("<drop_zones>", "<icon/><icon_by_condition/><drop_zones>"),
    "item-collected": with_resolver(lambda tree, r: validate.check_game(tree, {"t": None}, r), "<r/>", GAME),
    "hint-condition": level_with('hints_file="h.xml"',
                                 {"data\\scenes\\p\\h.xml": '<h><a><layer name="door"/></a></h>'}),
    "search-object-group": level_with('hints_file="h.xml" items_file="i.xml"', {
        "data\\scenes\\p\\h.xml": "<h/>", "data\\scenes\\p\\i.xml": "<items><door/></items>"}),
    "listed-layers": with_glints(),
    "search-list-together": lambda: validate.search_list_problems("i.xml", ET.fromstring(
        '<items single_group_mode="1"/>')),
    "search-list-rows": lambda: validate.search_list_problems("i.xml", ET.fromstring(
        "<items>%s</items>" % "".join("<o%d/>" % n for n in range(6)))),
    "glint-ends": with_glints(),
    "glint-material": with_glints(),
    "glint-switched": script('scene:set_var("_hide_glint", "glint_nowhere")\n'),
    "layer-refs": place_scripts((PLACE, "<door/>", '<door comment="creaks"/>')),
    "drop-zone-item": place_scripts((PLACE, "<door/>", '<door/><window accepts_items="key"/>')),
    "script-request": script('scene:set_var("_go_to_place", "nowhere")\n'),
    "script-functions": script("function ON_CLICK_window(scene)\nend\n"),
    "diary-notes": script('note_diary_event(scene, "orrin_greeting_started")\n'),
    "diary-page": script('note_diary_event(scene, "orrin_greeting_started")\n'),
    "zone-condition-told": place_scripts((paths.INVENTORY_FILE, "<door/>", "<door condition=\"lit='1'\"/>")),
    "quest-doable": place_scripts((paths.quest_file("jx"), 'click_layer="door"', 'click_layer="window"')),
    "quest-progress": place_scripts((paths.quest_file("jx"), 'type="click"',
                                     'type="click" ignore_for_game_progress="1"')),
    "finale-steps": place_scripts((PLACE_SCRIPT, "NEXT_STEPS", "STEPS")),
    "finish-plate": lambda: validate.finish_plate_problems(
        "s.lua", 'function ON_MINI_GAME_COMPLETE_lock(scene)\n    award_plate(scene, "puzzle_solved", "p")\nend\n', {}),
    "gift-card": lambda: validate.gift_card_problems("s.lua", "    pass_on_gifts(scene)\n", "p"),
    "action-look": script('function ON_USE_key_ON_door(scene)\n    scene:set_var("door_open", "1")\nend\n'),

    "held-rock-in-front": lambda: validate.held_rock_problems("weights", HELD_ROCKS),
    "fitted-item-shown": lambda: validate.fitted_problems("cabinet", {"lock"}, {"ON_USE_part_ON_lock": ["fitted"]},
                                                          ""),
    "way-back-word": lambda: validate.way_back_problems("cables", __import__("puzzles.art").art.board_button("<")),
    "rules-panel-fits": lambda: validate.rules_panel_problems(
        "p", " ".join(["abcdefg"] * 28), {c: 8 for c in "abcdefg"}, {}, 4.0, 21.0),
    "held-piece-shape": held_piece("off"),
    "held-piece-colour": held_piece("colour"),
    "finale-step-where": lambda: validate.step_where_problems("dome", {"s": "Its counterweights want balancing."},
                                                              ["The Counterweights"]),
    "solved-opener-stays": lambda: validate.solved_look_problems(
        "pond", {"open_map": "sub_map"}, {"sub_map": "tokens"}, [(["tokens_done"], "open_map", "fold")],
        SOLVED_ANIMATIONS),
    "solved-puzzle-shows": lambda: validate.unchanged_problems("porch", {"open_mosaic": "sub_mosaic"},
                                                               {"sub_mosaic": "mosaic"}, [], {}),
    "region-drawn": regions((100, 20, 30), (120, 20, 30), (140, 20, 30), drop=2),
    "region-apart": regions((100, 20, 30), (120, 2, 30), (122, 20, 30)),
    "region-number-room": regions((100, 20, 30), (120, 12, 30), (132, 20, 30)),
    "region-border": regions((100, 20, 4), (120, 20, 30), (140, 20, 30)),
    "region-hit-mask": checked(validate.check_region_maps, {
        paths.LEVELS: REGION_LEVEL, "data\\scenes\\p\\p_sub.xml": REGION_SCENE,
        "data\\scenes\\p\\resources.xml": "<resources/>"}),
    "lens-pictures": lens_with("small"),
    "lens-line-in-rim": lens_with("over the rim"),
    "lens-line-contrast": lens_with(GLASS=(70, 96, 120, 255), DARK_LINE=(30, 40, 60, 255)),
    "lens-line-lit": lens_with(LIT_EDGE=(150, 172, 204, 255), LIT_CORE=(160, 180, 210, 255)),
    "lens-mark-on-line-end": lambda: validate.mark_problems(
        "lenses", *test_puzzle_rules.lens_mark("in the lens's corner")),
    "start-readable": checked(validate.check_starts, {
        paths.LEVELS: FRESH_LEVEL.replace("refueller_pump_lid", "treasury_minigame"),
        "data\\pump.xml": '<config><cap_1 position="0 x"/></config>'}),
    "start-unsolved": lambda: validate.start_problems("p", "weapon_cabinet_minigame", {1: 1, 2: 2}),
    "start-nothing-hidden": lambda: validate.start_problems(
        "p", "treasury_minigame", ([(0, 0), (10, 0), (10, 10), (0, 10), (5, 5)], [(0, 2), (1, 3), (0, 4), (1, 4)])),
    "skip-replay-home": skip_replay((1,), 5),
    "skip-replay-held": skip_replay((1, 0), 1.1),
}


class RuleTableTest(unittest.TestCase):
    def test_every_rule_has_its_row_and_every_row_its_rule(self):
        self.assertEqual(sorted(set(RULES) - set(ROWS)), [], "rules without a planted fault")
        self.assertEqual(sorted(set(ROWS) - set(RULES)), [], "rows naming no rule")

    def test_each_planted_fault_is_reported_under_its_rule(self):
        for rule, plant in ROWS.items():
            with self.subTest(rule):
                problems = plant()
                self.assertIn(rule, {getattr(p, "rule", None) for p in problems}, problems)
                # Whatever else the fixture shows is reported under a rule too.
                self.assertEqual([p for p in problems if getattr(p, "rule", None) not in RULES], [])

    def test_the_checks_name_the_rules_of_the_list(self):
        """A misspelt rule would fail only once its fault turns up, so the
        checks' sources are read for the rules they name."""
        import glob
        import re
        here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
        named = {}
        for path in glob.glob(os.path.join(here, "validation", "*.py")) + [os.path.join(here, "validate.py")]:
            with open(path) as f:
                text = f.read()
            for rule in re.findall(r'(?:\bProblem\(|\.problem\(|FormatError\()\s*"([^"]+)"', text) + \
                    re.findall(r'\bReader\([^\n]*, "([^"]+)"\)', text):
                named.setdefault(rule, os.path.basename(path))
        self.assertEqual({rule: where for rule, where in named.items() if rule not in RULES}, {})
        self.assertEqual(sorted(set(RULES) - set(named)), [], "rules no check reports")

    def test_the_list_prints_one_rule_a_line(self):
        import subprocess
        done = subprocess.run([sys.executable, "-B", validate.__file__, "--rules"], capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        lines = done.stdout.splitlines()
        self.assertEqual([line.split()[0] for line in lines], list(RULES))
        for line in lines:
            self.assertTrue(RULES[line.split()[0]] in line, line)


if __name__ == "__main__":
    unittest.main()
