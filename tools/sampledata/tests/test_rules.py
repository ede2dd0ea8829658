"""Every rule of the validator's list, each with a fault planted in a small
fixture: the validator reports it under that rule. A rule without its row,
or a row naming no rule, fails, so that no check can go unnoticed."""

import os
import stat
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import paths  # noqa: E402
import validate  # noqa: E402
import written  # noqa: E402
from validation.base import FormatError, Tree, resolve_data_path  # noqa: E402
from validation.game import check_level_files, resolve_game  # noqa: E402
from validation.rules import RULES  # noqa: E402
from validation.scenes import check_layout, resolve_scene  # noqa: E402
from validation import answers, game, look, scripts, shell  # noqa: E402

import test_look_rules  # noqa: E402
import test_play_rules  # noqa: E402
import test_puzzle_rules  # noqa: E402
import test_validate  # noqa: E402


def tree_of(root, files):
    """A tree of the given files (data path -> text or bytes) under root."""
    for data_path, content in files.items():
        target = os.path.join(root, paths.disk_path(data_path))
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as f:
            f.write(content.encode() if isinstance(content, str) else content)
    return Tree(root)


def checked(check, files=None):
    """The problems a check reports on a tree of `files`; a read it lets
    fail counts as the problem the validator makes of it."""
    def plant():
        with tempfile.TemporaryDirectory() as root:
            tree = tree_of(root, files or {})
            try:
                check(tree)
            except (FormatError, OSError) as error:
                tree.report(error)
            return tree.problems
    return plant


def resolver(root, printed):
    """A stand-in for a resolver that prints `printed` (a failing one when
    None)."""
    path = os.path.join(root, "resolver.sh")
    with open(path, "w") as f:
        f.write("#!/bin/sh\n" + ("exit 1\n" if printed is None else "cat <<'EOF'\n%s\nEOF\n" % printed))
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)
    return path


def with_resolver(check, printed, files=None):
    return checked(lambda tree: check(tree, resolver(tree.root, printed)), files)


# Two claws' rocks: the second drawn under its arm.
HELD_ROCKS = ["tongs_2", "rock_tongs_2", "rock_tongs_3", "tongs_3"]
# Lenses from the shipped treetrunk board, spoilt one way each.
LENS = test_puzzle_rules.LensBoardTest.lens


def lens_with(line=None, **colours):
    from PIL import Image, ImageDraw
    base, lines = LENS(**colours)["lens_1"]
    if line == "over the rim":
        over = Image.new("RGBA", base.size)
        ImageDraw.Draw(over).line((0, 64, 127, 64), fill=(255, 240, 160, 255), width=5)
        lines = lines[:1] + [over]
    elif line == "small":
        lines = [lines[0].resize((8, 8))]
    return lambda: validate.lens_problems("lenses", {"lens_1": (base, lines)})


def held_piece(spoil):
    def plant():
        from PIL import Image
        from puzzles import bonfire
        looks = {name: p for name, _, _, p, _ in bonfire.layers((384, 288))}
        laid, held = looks["t_on_01"], looks["t_on_03"]
        if spoil == "off":
            held = held.transform(held.size, Image.Transform.AFFINE, (1, 0, -32, 0, 1, 0))
        else:
            held = bonfire.draw_cells(laid.size, bonfire.CELL, bonfire.MASKS[1], (150, 92, 186, 255), inset=10)
        return validate.held_piece_problems("mosaic", {"t": (laid, held)})
    return plant


REGIONS = test_puzzle_rules.RegionMapTest.row
NEIGHBOURS = test_puzzle_rules.RegionMapTest.NEIGHBOURS


def regions(*boxes, drop=None):
    drawn = REGIONS(*boxes)
    drawn.pop(drop, None)
    return lambda: validate.region_problems("map", drawn, NEIGHBOURS)


# A level with one close-up whose layer is a colour map's region.
REGION_LEVEL = ('<levels><stage0><level place="p" scene_folder="p" scene_file="p.xml">'
                '<resources><r file_name="data\\scenes\\p\\resources.xml"/></resources>'
                '<subscreens><p_sub scene_folder="p" scene_file="p_sub.xml"/></subscreens></level></stage0></levels>')
REGION_SCENE = '<p_sub><layers><part_s_01 texture_pack="p/map" texture_name="a" position="0 0"/></layers></p_sub>'

SOLVED_ANIMATIONS = {"fold": test_puzzle_rules.SolvedLookTest.animation(("fade", {"time": "0.5", "alpha": "1 0"}))}

FRESH_LEVEL = ('<levels><stage0><level place="p" scene_folder="p" scene_file="p.xml">'
               '<mini_games><pump type="refueller_pump_lid" config_file_name="data\\pump.xml"/></mini_games>'
               '</level></stage0></levels>')


def png(size=(8, 8), fast=True):
    from PIL import Image
    from draw import png_bytes
    picture = Image.new("RGBA", size, (200, 40, 40, 255))
    if fast:
        return png_bytes(picture)
    import io
    out = io.BytesIO()
    picture.save(out, format="PNG")
    return out.getvalue()


# A texture of 8 x 8 pixels as the table lists it.
TEXTURE = {"data\\t": (".png", "", 8, 8, 32, 3)}
WRONG_SIZE = {"data\\t": (".png", "", 16, 8, 32, 3)}
TEXTS_FILE = paths.data_path(paths.TEXTS, "en.xml")


def texts(text='<texts language="english"><input_letters letters="ab"/><game_title text="Hi"/></texts>'):
    return {paths.TEXTS_CONFIG: '<config><f file_name="en.xml"/></config>', TEXTS_FILE: text}


def resource_lists(text="<resources/>"):
    return {p: text for p in (paths.INVENTORY_RESOURCES, paths.INGAME_UI_RESOURCES, paths.MAP_RESOURCES)}


ROOM = "data\\scenes\\room\\room.xml"
ROOM_LIST = '<resources><room><shader name="wall" texture_name="data\\t"/></room></resources>'


def scene(layers="", more="", layer_paths="", fonts=(), listed=ROOM_LIST, maps="<maps/>"):
    """The problems of a scene of a wall and the layers given, as the
    engine would resolve it."""
    text = '<room><layers><wall shader="room/wall"/>%s</layers>%s%s</room>' % (layers, maps, more)
    return with_resolver(lambda tree, r: validate.check_scenes(tree, TEXTURE, {}, set(fonts), r),
                         "<resolved><scene>%s</scene>%s</resolved>" % (text, layer_paths),
                         {ROOM: text, "data\\scenes\\room\\resources.xml": listed})


def layout(*layers):
    """A mahjong layout of layers of (px, py, face)."""
    return checked(lambda tree: check_layout(tree, "data\\board.xml"),
                   {"data\\board.xml": written.mahjong_layout(*layers)})


def mahjong_board():
    import mahjong
    return with_resolver(lambda tree, r: validate.check_mahjong(tree, {}, {}, set(), r), None,
                         {mahjong.RESOURCES: "<resources/>"})


def effects(content):
    return checked(validate.check_particles, {paths.data_path(paths.PARTICLES, "fire.pyro"): content})


def front_end_files():
    """Cursors, sounds, distributor and logos with a fault each."""
    import io
    from PIL import Image
    logo = io.BytesIO()
    Image.new("RGB", (64, 64)).save(logo, format="JPEG")
    return {paths.CURSOR_LIST: '<cursors><click size="32x32"/></cursors>', paths.CURSOR_RESOURCES: "<resources/>",
            paths.GUI_SOUNDS: '<sounds><a file_name="a.wav"/></sounds>', paths.DISTRIBUTOR: "<d/>",
            paths.big_logo(0) + ".jpg": logo.getvalue(), paths.big_logo(1) + ".ogv": b"RIFF",
            paths.big_logo(2) + ".ogv": b"OggS", paths.big_logo(2) + ".vkf": b"KX",
            paths.small_logo(0) + ".xml": '<s><logo min_point="0 0"/></s>'}


def front_end(files=None):
    return checked(lambda tree: validate.check_shell(tree, {}, {"credits/block_1/image": "c.jpg"}, set()),
                   front_end_files() if files is None else files)


def resolved(*layers):
    """What a resolver prints for a scene of the layers given."""
    return "<resolved><scene><s><layers>%s</layers><maps/></s></scene></resolved>" % "".join(layers)


def menus():
    label = ('<window_main_menu><controls><button_profile><scores_text type="text_label" font="f" text="\'Score:\'"/>'
             '</button_profile></controls></window_main_menu>')
    return with_resolver(lambda tree, r: validate.check_menus(tree, {}, {}, {"f"}, r), resolved(label),
                         {p: "<resources/>" for p in (paths.GUI_RESOURCES,) + paths.MAIN_MENU_RESOURCES})


def windows(*layers):
    return with_resolver(lambda tree, r: validate.check_windows(tree, {}, {}, set(), r), resolved(*layers),
                         {paths.WINDOWS_RESOURCES: "<resources/>"})


def profiles(check, script):
    return checked(check, {paths.data_path(paths.WINDOWS_LUA, "profiles.lua"): script})


def maps():
    import diary_map
    files = {diary_map.slot_list_path(c): '<slots><slot_1 name="nowhere"/></slots>' for c in diary_map.game.CHAPTERS}
    files.update({paths.DIARY_RESOURCES: "<resources/>", paths.MAP_RESOURCES: "<resources/>"})
    return with_resolver(lambda tree, r: validate.check_diary_and_map(tree, {}, {}, set(), r), resolved(), files)


def hud_files():
    import hud
    import score_system
    return with_resolver(lambda tree, r: validate.check_hud(tree, {}, {}, set(), r), resolved(), {
        hud.HUD_RESOURCES: "<resources/>", score_system.SCORE_FILE: "<s><plate/></s>",
        score_system.SCORE_SETTINGS: "<s><popup_displacement/></s>"})


def guide(chapters='<chapter><li>A line</li><img src="..\\x"/><img src="wide.jpg"/></chapter>'):
    import io
    import extras
    from PIL import Image
    wide = io.BytesIO()
    Image.new("RGB", (64, 32)).save(wide, format="JPEG")
    text = '<?xml version="1.0"?><html><guide>%s</guide></html>' % chapters
    return checked(lambda tree: validate.check_extras(tree, {}), {
        extras.GUIDE: b"\xff\xfe" + text.encode("utf-16-le"), paths.data_path(extras.SCREENS, "wide.jpg"):
        wide.getvalue()})


def search(**planted):
    return lambda: test_look_rules.TheLookTest().search(**planted)


# A close-up's frame and title, with a board inside.
FRAME, TITLE = (224, 128, 848, 640), (300, 588, 772, 628)
BOARD = ("board", (388, 228, 686, 565))


def board(*pieces):
    return lambda: validate.board_problems("seal", FRAME, TITLE, list(pieces))


def drawn(*layers):
    """(path, element, box, picture) of each layer given as (element, box,
    whether it draws an opaque picture), in drawing order."""
    from PIL import Image
    out = []
    for text, box, draws in layers:
        layer = ET.fromstring(text)
        out.append((layer.tag, layer, box, Image.new("RGBA", (8, 8), (200, 0, 0, 255)) if draws else None))
    return out


# A small thing drawn on the middle of a large one.
ON_A_TABLE = ('<table/>', (0, 0, 200, 200), True)
SMALL = (90, 90, 110, 110)


# A game of one place p with a door and a close-up p_sub, a key that goes
# on the door, and a quest in each chapter on the place.
PLACE = "data\\scenes\\p\\p.xml"
PLACE_SCRIPT = "data\\scenes\\p\\p.lua"
GAME = {
    paths.LEVELS: ('<levels><stage0 start_place="p"><level place="p" scene_folder="p" scene_file="p.xml">'
                   '<resources><r file_name="data\\scenes\\p\\resources.xml"/></resources>'
                   '<mini_games><lock type="t" description="d/lock"/></mini_games>'
                   '<subscreens><p_sub scene_folder="p" scene_file="p_sub.xml"/></subscreens></level></stage0>'
                   '<stage1/></levels>'),
    PLACE: '<p><layers><door/></layers><scripts><s file_name="p.lua"/></scripts></p>',
    # The place holds both chapters' final quest, whose finale says its next steps.
    PLACE_SCRIPT: "NEXT_STEPS = {\n}\n",
    "data\\scenes\\p\\p_sub.xml": '<p_sub><layers><tarquell/><close_button type="button"/></layers></p_sub>',
    "data\\scenes\\p\\resources.xml": "<resources/>",
    paths.INVENTORY_FILE: '<inventory><key shader="k"><drop_zones><door/></drop_zones></key></inventory>',
    paths.INVENTORY_RESOURCES: ('<resources><shader name="k" texture_name="t"/><shader name="k_big" texture_name="t"/>'
                                '</resources>'),
}
GAME.update({paths.quest_file(c): '<quests final_quest="q"><p><q type="click" click_layer="door"/></p></quests>'
             for c in ("jx", "qk")})
GAME.update({paths.navigation_file(c): "<navigation><p/></navigation>" for c in ("jx", "qk")})


def game_files(*changes, removed=()):
    """The game's files after (file, old, new) replacements."""
    files = {path: text for path, text in GAME.items() if path not in removed}
    for path, old, new in changes:
        assert old in files.get(path, ""), (path, old)
        files[path] = files[path].replace(old, new, 1)
    return files


def levels(check, *changes, removed=()):
    return checked(check, game_files(*changes, removed=removed))


def level(old, new, check=game.check_levels):
    return levels(check, (paths.LEVELS, old, new))


def place_scripts(*changes, text_ids=None):
    return levels(lambda tree: scripts.check_place_scripts(tree, {"key": {"door"}}, text_ids or {}), *changes)


def script(text):
    return place_scripts((PLACE_SCRIPT, "NEXT_STEPS", text + "NEXT_STEPS"))


def level_with(attributes, files):
    """The level files with the place's level given more attributes and
    the files they name."""
    return checked(check_level_files, dict(game_files((paths.LEVELS, 'scene_file="p.xml"',
                                                        'scene_file="p.xml" ' + attributes)), **files))


def with_glints():
    return level_with('glints_file="g.xml"', {"data\\scenes\\p\\g.xml": '<g><a layer="nothing"/></g>'})


def graph(quests='', navigation=''):
    """What the game's resolver prints for chapter jx's quests and navigation."""
    return ET.fromstring('<r><quests file="%s" final_quest="q">%s</quests><navigation file="%s">%s</navigation></r>'
                         % (paths.quest_file("jx"), quests, paths.navigation_file("jx"), navigation))


def quests(quest, final_found="1"):
    resolved = graph(quest)
    resolved.find("quests").set("final_found", final_found)
    return levels(lambda tree: game.check_quests(tree, resolved, "jx", {"key": {"door"}}))


def navigation(written, quests_by_name, navigation_printed='<location name="p"/>', start="p"):
    resolved = graph(navigation=navigation_printed)
    resolved.find("navigation").set("start_location", start)
    return levels(lambda tree: game.check_navigation(tree, resolved, "jx", quests_by_name, ["p"]),
                  (paths.navigation_file("jx"), "<navigation><p/></navigation>", written))


def inventory(old, new):
    return levels(lambda tree: validate.check_inventory(tree, {"t": None}), (paths.INVENTORY_FILE, old, new))


def skip_replay(orders, hold):
    return lambda: test_play_rules.SkipReplayTest().problems(orders, hold)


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
    "zone-reach": lambda: answers.zone_reach_problems("s", drawn(
        ('<chart_table accepts_items="chart"/>', (0, 0, 100, 100), True),
        ('<telescope accepts_items="lens"/>', (110, 0, 210, 100), True)), {("chart", "telescope")}),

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
