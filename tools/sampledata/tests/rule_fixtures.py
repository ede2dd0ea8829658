"""Small fixtures for the validator's rule table (test_rules.py): trees of
planted files, stand-in resolvers, and a planted fault for each family
of checks, some borrowed from the families' own tests."""

import os
import stat
import tempfile
import xml.etree.ElementTree as ET

import paths
import validate
import written
from validation.base import FormatError, Tree
from validation.game import check_level_files
from validation.scenes import check_layout
from validation import game, scripts
import test_look_rules
import test_play_rules
import test_puzzle_rules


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
