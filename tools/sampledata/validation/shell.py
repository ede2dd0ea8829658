"""The front end: windows, the shell's files, menus, the diary and the map,
the HUD and the extras."""

import os
import re
import struct
import xml.etree.ElementTree as ET

from PIL import Image

import books
import options
import diary_map
import extras
import hud
import hud_pictures
import layout
import level_screens
import paths
import score_system
import story
from validation.base import FormatError, Problem, is_plain, read_resource_list
from validation import look
from validation.scenes import check_scene, resolve_scene


# Fonts the front end's code asks for by name: the cursor's label, the credits.
SHELL_FONTS = ("button", "credits_title", "credits_line")
GUI_SOUND_NAMES = ("gui_default_button_click", "gui_default_button_select", "gui_default_check_box_click",
                   "gui_default_check_box_select", "gui_default_slider_toddler_click",
                   "gui_default_slider_toddler_select", "gui_default_scroll_navigation_click",
                   "gui_default_scroll_navigation_select", "gui_default_edit_box_print")
# Two numbers apart by blanks or a comma; "32x32" reads as one number.
TWO_NUMBERS = re.compile(r"^\s*[-+.0-9]+\s*[\s,]\s*[-+.0-9]+\s*$")
# A picture logo shows the top 768 rows of its 1024 x 1024 file.
LOGO_SIZE = (1024, 1024)


def check_key_frame_index(tree, video, index):
    """The index reads whole, its times rise from 0 and each offset is the
    start of a page of the video."""
    problems = tree.problems
    data, movie = tree.read(index), tree.read(video)
    if len(data) < 17 or data[4:9] != b"KXVKF":
        problems.append(Problem("key-frame-index", "%s: not a key-frame index" % index))
        return
    size, = struct.unpack_from("<I", data, 0)
    version, count = struct.unpack_from("<II", data, 9)
    if size != len(data) or version != 100 or len(data) != 17 + 20 * count or count == 0:
        problems.append(Problem("key-frame-index", "%s: length %d, version %d, %d entries in %d bytes"
                                % (index, size, version, count, len(data))))
        return
    times = []
    for i in range(count):
        offset, = struct.unpack_from("<I", data, 17 + 20 * i)
        time, = struct.unpack_from("<f", data, 33 + 20 * i)
        if movie[offset:offset + 4] != b"OggS":
            problems.append(Problem("key-frame-index",
                                    "%s: entry %d points at %d, not at a page of %s" % (index, i, offset, video)))
        times.append(time)
    if times[0] != 0.0 or times != sorted(times):
        problems.append(Problem("key-frame-index", "%s: times %r do not rise from 0" % (index, times)))


def check_windows(tree, table, text_ids, font_names, resolver):
    """The menus' options and profile windows: both scenes that show them
    resolve, and each has the layers the handlers look up, of their kind."""
    required = {paths.MENU_WINDOWS_SCENE: options.OPTIONS_LAYERS + options.PROFILE_LAYERS
                + [options.PROFILE_NAME_LABEL] + options.DIFFICULTY_NOTES,
                paths.LEVEL_OPTIONS_SCENE: options.OPTIONS_LAYERS}
    for scene, layers in required.items():
        try:
            check_scene(tree, table, scene, [paths.WINDOWS_RESOURCES], text_ids, font_names, resolver)
            root, _ = resolve_scene(tree, scene, resolver)
        except FormatError as error:
            tree.report(error)
            continue
        found = {}

        def collect(element, prefix):
            for child in element:
                found[prefix + child.tag] = child
                collect(child, prefix + child.tag + "/")
        collect(root.find("layers"), "")
        for path, kind in layers:
            layer = found.get(path)
            if layer is None or layer.get("type") != kind:
                tree.problem("program-layer", "%s: layer %s must be a %s" % (scene, path, kind))
        for path, layer in found.items():
            if layer.get("type") == "edit_box" and int(layer.get("max_text_character_count", "1024")) > 255:
                tree.problem("edit-box-length",
                             "%s: edit box %s takes names longer than a profile keeps" % (scene, path))
        tree.problems.extend(window_frame_problems(scene, root.find("layers")))
    check_difficulty_levels(tree)
    check_difficulty_boxes(tree, resolver)


# A level of the profiles' script: its name, hint and skip modes.
DIFFICULTY_LEVEL = re.compile(r'^\s*(\w+) = \{hint = "(\w*)", skip = "(\w*)"', re.M)


def check_difficulty_levels(tree):
    """Every level the difficulty window offers is in the profiles' script,
    and each lets a puzzle be skipped: with skips off, a puzzle nobody can
    work out from the screen would end the game."""
    script = paths.data_path(paths.WINDOWS_LUA, "profiles.lua")
    if not tree.exists(script):
        tree.problem("difficulty-levels", "%s is missing" % script)
        return
    levels = {name: (hint, skip) for name, hint, skip in DIFFICULTY_LEVEL.findall(tree.read(script).decode())}
    for level in options.DIFFICULTY_LEVELS:
        if level not in levels:
            tree.problem("difficulty-levels", "%s: the difficulty window's level %s has no modes" % (script, level))
        elif levels[level][1] not in ("quick", "normal"):
            tree.problem("difficulty-skips", "%s: level %s skips %r: a puzzle nobody works out would end the game"
                         % (script, level, levels[level][1]))


# A row of the profiles' script's table of the difficulty window's boxes:
# the box, the difficulty variable it shows and the value that ticks it.
DIFFICULTY_BOX = re.compile(r'\{"(\w+)", "(\w+)", "(\w*)"\}')
# What the menu publishes of a profile's difficulty, and what the custom
# choice writes back as ticked.
DIFFICULTY_TICKS = {"_difficulty_level_hint": "quick", "_difficulty_level_skip": "quick",
                    "_difficulty_level_sparkles_scenes": "1", "_difficulty_level_sparkles_hidden_object": "1",
                    "_difficulty_level_hos_penatly": "on"}


def check_difficulty_boxes(tree, resolver):
    """The difficulty window opens with its boxes showing the profile's
    difficulty: each box has a row in the profiles' script naming a
    variable the menu publishes and the value that ticks it, and each scene
    that shows the window has the animations that tick and untick them."""
    script = paths.data_path(paths.WINDOWS_LUA, "profiles.lua")
    if not tree.exists(script):
        return
    rows = {box: (variable, value) for box, variable, value in DIFFICULTY_BOX.findall(tree.read(script).decode())}
    for box, _ in options.DIFFICULTY_CHECKS:
        variable, value = rows.get(box, (None, None))
        if variable not in DIFFICULTY_TICKS or DIFFICULTY_TICKS[variable] != value:
            tree.problem("difficulty-boxes", "%s: the difficulty window's box %s shows %s = %r, not the profile's "
                         "difficulty: it opens unticked whatever level was picked" % (script, box, variable, value))
    for scene in (paths.MENU_WINDOWS_SCENE, paths.MAIN_MENU_SCENE):
        try:
            root, _ = resolve_scene(tree, scene, resolver)
        except FormatError:
            continue
        animations = root.find("animations")
        for name, checked in (("box_tick", "1"), ("box_untick", "0")):
            animation = animations.find(name) if animations is not None else None
            box = animation.find("check_box") if animation is not None else None
            if box is None or box.get("checked") != checked:
                tree.problem("difficulty-boxes", "%s: no animation %s sets a check box's checked to %s, which the "
                             "difficulty window's boxes are shown with" % (scene, name, checked))


def numbers_of(layer, name):
    return [float(v) for v in (layer.get(name) or "0 0").split()]


def control_boxes(element, origin, prefix, kinds=None):
    """The controls below a layer as (path, (left, bottom, right, top)),
    positions taken down the layers from `origin`; only those of the given
    kinds when named."""
    for layer in element:
        lx, ly = numbers_of(layer, "position")
        lw, lh = numbers_of(layer, "size")
        at = (origin[0] + lx, origin[1] + ly)
        kind = layer.get("type")
        if kind and (kinds is None or kind in kinds) and lw > 0 and lh > 0:
            yield prefix + layer.tag, (at[0], at[1], at[0] + lw, at[1] + lh)
        yield from control_boxes(layer, at, prefix + layer.tag + "/", kinds)


def window_frame_problems(scene, section):
    """Every control of a window with a panel ("background") lies inside the
    panel, positions taken down the layers from the window's own."""
    problems = []
    for window in section:
        panel = window.find("background")
        if panel is None:
            continue
        x, y = numbers_of(panel, "position")
        w, h = numbers_of(panel, "size")
        controls = list(control_boxes(window, (0.0, 0.0), window.tag + "/"))
        problems.extend(look.frame_problems(scene, (x, y, x + w, y + h), controls))
    return problems


MENU_CONTROLS = "window_main_menu"


def menu_button_problems(scene, section):
    """No button of a window of the menu lies over a button of the menu
    itself: a double click on the one would hand its second press to the
    other, once the first press has closed the window or opened it."""
    menu = section.find(MENU_CONTROLS)
    if menu is None:
        return []
    menu_buttons = list(control_boxes(menu, numbers_of(menu, "position"), MENU_CONTROLS + "/", ("button",)))
    problems = []
    for window in section:
        if not window.tag.startswith("window_") or window.tag == MENU_CONTROLS:
            continue
        for path, (x0, y0, x1, y1) in control_boxes(window, numbers_of(window, "position"), window.tag + "/",
                                                    ("button", "check_box")):
            for menu_path, (mx0, my0, mx1, my1) in menu_buttons:
                if x0 < mx1 and mx0 < x1 and y0 < my1 and my0 < y1:
                    problems.append(Problem("menu-buttons-apart", "%s: %s at (%g %g %g %g) lies over the menu's %s "
                                                                  "at (%g %g %g %g)"
                                            % (scene, path, x0, y0, x1, y1, menu_path, mx0, my0, mx1, my1)))
    return problems


DIALOG_LAYER = "dialog_parent"
BAR_LAYER = "inventory"
# The HUD's panels, whose buttons come back to their places as a dialog ends.
HUD_PANELS = ("left_part_parent", "right_part_parent")


def panel_buttons(hud_section):
    """The buttons of the HUD's panels as (path from the HUD's layers, box),
    at their places on the screen."""
    for panel in HUD_PANELS:
        layer = hud_section.find(panel)
        if layer is not None:
            yield from control_boxes(layer, numbers_of(layer, "position"), panel + "/", ("button", "check_box"))


def dialog_bar_problems(scene, hud_section, bar):
    """No button of Orrin's box lies where a button of the inventory bar
    (its layer `bar`, the give-item card apart) or of the HUD's panels comes
    back once the box is gone: the bar rises from out of sight to its place
    in its scene and the panels slide back to theirs, under the pointer of
    a player still clicking on the box. A bar's button is held to its whole
    column below its place, where it passes as the bar comes back and rests
    while the bar is lowered."""
    dialog = hud_section.find(DIALOG_LAYER)
    if dialog is None:
        return []
    own = list(control_boxes(dialog, numbers_of(dialog, "position"), DIALOG_LAYER + "/", ("button", "check_box")))
    others = [("the bar's " + path.split("/")[-1], (x0, float("-inf"), x1, y1))
              for path, (x0, _, x1, y1) in control_boxes(bar, numbers_of(bar, "position"), "", ("button", "check_box"))]
    others += [("the HUD's " + path.split("/")[-1], box) for path, box in panel_buttons(hud_section)]
    problems = []
    for path, (x0, y0, x1, y1) in own:
        for name, (ox0, oy0, ox1, oy1) in others:
            if x0 < ox1 and ox0 < x1 and y0 < oy1 and oy0 < y1:
                problems.append(Problem("dialog-clear-of-bar", "%s: %s at (%g %g %g %g) stands where %s comes back "
                                                               "(%g to %g across, up to %g)"
                                        % (scene, path, x0, y0, x1, y1, name, ox0, ox1, oy1)))
    return problems


# Where the game flies a collected star, and how far the collection
# button's middle may stand from it.
COLLECTION_BUTTON = hud.ARTEFACT_BUTTON
LANDING_SLACK = 2.0


def collection_landing_problems(scene, hud_section, bar, landing=layout.COLLECTION_LANDING):
    """The collection button stands with its middle on the point a collected
    star flies to, and no other button of the HUD's panels or of the bar
    (at its place) lies over it: else the star lands on an empty part of the
    bar, or on another button."""
    buttons = list(panel_buttons(hud_section))
    if bar is not None:
        buttons += [("the bar's " + path, box) for path, box in
                    control_boxes(bar, numbers_of(bar, "position"), "", ("button", "check_box"))]
    own = next((box for path, box in buttons if path == COLLECTION_BUTTON), None)
    if own is None:
        # A missing button is reported with the layers the level looks up.
        return []
    x0, y0, x1, y1 = own
    middle = ((x0 + x1) / 2, (y0 + y1) / 2)
    problems = []
    if abs(middle[0] - landing[0]) > LANDING_SLACK or abs(middle[1] - landing[1]) > LANDING_SLACK:
        problems.append(Problem("collection-landing", "%s: the collection button's middle (%g %g) is not where a "
                                                      "collected star lands (%g %g)" % (scene, *middle, *landing)))
    for path, (ox0, oy0, ox1, oy1) in buttons:
        if path != COLLECTION_BUTTON and x0 < ox1 and ox0 < x1 and y0 < oy1 and oy0 < y1:
            problems.append(Problem("collection-landing", "%s: %s (%g %g %g %g) lies over the collection button "
                                                          "(%g %g %g %g)" % (scene, path, ox0, oy0, ox1, oy1,
                                                                             x0, y0, x1, y1)))
    return problems


def check_dialog_buttons(tree):
    try:
        hud_section = tree.xml(hud.HUD_SCENE).find("layers")
        bar = tree.xml(paths.INVENTORY_BAR_SCENE).find("layers/" + BAR_LAYER)
    except FormatError as error:
        tree.report(error)
        return
    if hud_section is not None and bar is not None:
        tree.problems.extend(dialog_bar_problems(hud.HUD_SCENE, hud_section, bar))
        tree.problems.extend(collection_landing_problems(hud.HUD_SCENE, hud_section, bar))


def check_cursors(tree, table):
    """The cursor list: "default" first, "click" there, sizes and offsets
    of two numbers, each cursor with a material."""
    problems = tree.problems
    cursors = tree.xml(paths.CURSOR_LIST)
    materials = read_resource_list(tree, paths.CURSOR_RESOURCES)
    names = [c.tag for c in cursors]
    if not names or names[0] != "default" or "click" not in names:
        problems.append(Problem("cursor-list", "%s: cursors %r: \"default\" must come first, and \"click\" must be "
                                "there" % (paths.CURSOR_LIST, names)))
    for cursor in cursors:
        for attribute in ("size", "offset"):
            value = cursor.get(attribute)
            if (value is not None or attribute == "size") and not TWO_NUMBERS.match(value or ""):
                problems.append(Problem("cursor-list", "%s: cursor %s: %s %r is not two numbers"
                                        % (paths.CURSOR_LIST, cursor.tag, attribute, value)))
        texture = materials.get("ui/cursors/" + cursor.tag)
        if texture not in table:
            problems.append(Problem("cursor-material", "%s: cursor %s has no material with a texture of the table"
                                    % (paths.CURSOR_LIST, cursor.tag)))


def check_gui_sounds(tree):
    """Every GUI sound the shell plays, each a WAVE or an Ogg file."""
    problems = tree.problems
    sounds = tree.xml(paths.GUI_SOUNDS)
    for name in GUI_SOUND_NAMES:
        if sounds.find(name) is None:
            problems.append(Problem("gui-sounds", "%s: no %s" % (paths.GUI_SOUNDS, name)))
    for sound in sounds:
        file_name = sound.get("file_name", "")
        head = tree.read(file_name)[:12] if file_name and tree.exists(file_name) else b""
        if not (head[:4] == b"RIFF" and head[8:12] == b"WAVE") and head[:4] != b"OggS":
            problems.append(Problem("gui-sounds",
                                    "%s: %s: %r is not a sound file" % (paths.GUI_SOUNDS, sound.tag, file_name)))


def check_logos(tree):
    """The start-up logos, pictures or videos, at least one, and the small
    logos' links."""
    problems = tree.problems
    logos = 0
    for number in range(10):
        name = paths.big_logo(number)
        if tree.exists(name + ".jpg"):
            logos += 1
            with Image.open(tree.disk(name + ".jpg")) as picture:
                if picture.format != "JPEG" or picture.size != LOGO_SIZE:
                    problems.append(Problem("logo-picture", "%s.jpg: a %s of %dx%d, not a 1024x1024 JPEG"
                                            % ((name, picture.format) + picture.size)))
        elif tree.exists(name + ".ogv"):
            logos += 1
            if tree.read(name + ".ogv")[:4] != b"OggS":
                problems.append(Problem("video-file", "%s.ogv is not an Ogg file" % name))
            elif not tree.exists(name + ".vkf"):
                problems.append(Problem("video-file", "%s.ogv has no key-frame index" % name))
            else:
                check_key_frame_index(tree, name + ".ogv", name + ".vkf")
        small = paths.small_logo(number) + ".xml"
        if tree.exists(small):
            logo = tree.xml(small).find("logo")
            given = [logo.get(a) is not None for a in ("min_point", "max_point", "link")] if logo is not None else []
            if any(given) != all(given):
                problems.append(Problem("small-logo", "%s: min_point, max_point and link go together" % small))
    if not logos:
        problems.append(Problem("logo-present", "no start-up logo under %s" % paths.LOGOS))


def check_shell(tree, table, text_ids, font_names):
    """Cursors, GUI sounds, the distributor, the more-games link, the logos
    and the credits' picture and fonts."""
    problems = tree.problems
    check_cursors(tree, table)
    check_gui_sounds(tree)
    distributor = tree.xml(paths.DISTRIBUTOR).find("distributor")
    if distributor is None or not re.match(r"^[A-Za-z0-9_ -]{1,64}$", distributor.get("name", "")):
        problems.append(Problem("distributor", "%s: no distributor name of 1 to 64 plain letters" % paths.DISTRIBUTOR))
    if not tree.exists(paths.MORE_GAMES) or not re.search(rb"(?m)^URL=https?://\S+\r?$", tree.read(paths.MORE_GAMES)):
        problems.append(Problem("more-games", "%s: no http or https URL line" % paths.MORE_GAMES))
    check_logos(tree)
    for text_id, text in text_ids.items():
        if re.match(r"^credits/block_[0-9]+/image$", text_id) and paths.data_path(paths.LOGOS, text) not in table:
            problems.append(Problem("credits-picture", "text %s: picture %s is not in the texture table"
                                    % (text_id, paths.data_path(paths.LOGOS, text))))
    for font in SHELL_FONTS:
        if font not in font_names:
            problems.append(Problem("font-named", "%s: no font %r" % (paths.FONT_LIST, font)))


# The GUI scene's mounting windows and the menu's score label, which the
# program looks up by path, and the windows its handlers serve there.
GUI_MOUNT_LAYERS = ("window_game_logic_bottom", "window_game_logic_upper", "window_cursor",
                    "window_main_menu_bottom", "window_credits")
MENU_SCORE_LAYER = "window_main_menu/controls/button_profile/scores_text"
# Labels the program writes only once a visitor is chosen: until then they
# show their own text, which must be none (a score label read "Score:" with
# nothing after it on a first start).
PROGRAM_WRITTEN_LABELS = (MENU_SCORE_LAYER,)
GUI_WINDOW_LAYERS = ("window_strategy/chapters_menu/button_0", "window_strategy/inner_menu/pages/text") \
    + tuple(path for path, _ in options.OPTIONS_LAYERS) + options.LEVEL_MENU_LAYERS + level_screens.LAYERS
MENU_WINDOW_LAYERS = tuple(path for path, _ in options.OPTIONS_LAYERS + options.PROFILE_LAYERS
                           + [options.PROFILE_NAME_LABEL]) + (
    "window_extras/window_music/tracks/button_track_0", "window_extras/window_game_mahjong/mahjong_layer",
    # The scripts' way into a level.
    "window_main_menu/controls/button_new_game", "window_main_menu/controls/button_continue",
    "window_main_menu/controls/button_bonus")


def check_menus(tree, table, text_ids, font_names, resolver):
    """The GUI scene and the main menu with their lists, the layers the
    program looks up in them, and every resource list the game loads."""
    problems = tree.problems
    # The common and close-up lists are the places' (checked with the levels).
    for listed in (paths.GUI_RESOURCES,) + paths.MAIN_MENU_RESOURCES + paths.LATER_RESOURCES:
        if not tree.exists(listed):
            problems.append(Problem("resource-list-present",
                                    "%s: the game loads this resource list, but it is missing" % listed))
    for scene, lists, wanted in ((paths.GUI_SCENE, paths.GUI_RESOURCES, GUI_MOUNT_LAYERS + GUI_WINDOW_LAYERS),
                                 (paths.MAIN_MENU_SCENE, paths.MAIN_MENU_RESOURCES,
                                  (MENU_SCORE_LAYER,) + MENU_WINDOW_LAYERS)):
        try:
            check_scene(tree, table, scene, lists, text_ids, font_names, resolver)
            root, _ = resolve_scene(tree, scene, resolver)
        except (FormatError, OSError) as error:
            tree.report(error)
            continue
        for path in wanted:
            layer = root.find("layers")
            for name in path.split("/"):
                layer = layer.find(name) if layer is not None else None
            if layer is None:
                problems.append(Problem("program-layer",
                                        "%s: the program looks up layer %s, which is missing" % (scene, path)))
            elif path in PROGRAM_WRITTEN_LABELS and layer.get("text"):
                problems.append(Problem("program-written-label",
                                        "%s: layer %s shows %s before the program writes it, with no visitor chosen"
                                        % (scene, path, layer.get("text"))))
        if scene == paths.MAIN_MENU_SCENE:
            problems.extend(menu_button_problems(scene, root.find("layers")))


def story_problems(where, lines):
    """The lines of the guide or the diary that name a thing, a place or a
    use the game does not have."""
    return [Problem("story-true", "%s: %s" % (where, problem))
            for line in lines for problem in story.line_problems(line)]


def diary_order_problems(diary):
    """A line of a page with no animation that puts an entry there would
    keep the diary from telling that page in the order the player did it."""
    problems = []
    moves = {a.tag for a in diary.find("animations") if a.find("movement") is not None}
    for n, (title, lines) in enumerate(diary_map.DIARY_PAGES, 1):
        for k in range(1, len(lines) + 1):
            if "line_%d" % k not in moves:
                problems.append(Problem("diary-order", "%s: no animation line_%d puts an entry of %s on its line %d"
                                        % (diary_map.DIARY_SCENE, k, title, k)))
    return problems


def check_diary_and_map(tree, table, text_ids, font_names, resolver):
    """The diary and both maps over their lists; every slot of a map's slot
    list has the two layers the map looks up, and its place a title. The
    diary's pages (drawn into its pictures) tell only what the game has, in
    the order the player did it."""
    problems = tree.problems
    for title, lines in diary_map.DIARY_PAGES:
        problems += story_problems(diary_map.DIARY_SCENE, [title] + lines)
    if tree.exists(diary_map.DIARY_SCENE):
        try:
            problems += diary_order_problems(tree.xml(diary_map.DIARY_SCENE))
        except FormatError as error:
            tree.report(error)
    scenes = [(diary_map.DIARY_SCENE, paths.DIARY_RESOURCES, None),
              (books.ARTEFACT_SCENE, paths.ARTEFACT_RESOURCES, None)]
    scenes += [(diary_map.map_scene_path(c), paths.MAP_RESOURCES, diary_map.slot_list_path(c))
               for c in diary_map.game.CHAPTERS]
    for scene, lists, slots in scenes:
        try:
            check_scene(tree, table, scene, lists, text_ids, font_names, resolver)
            if slots is None:
                continue
            layers = resolve_scene(tree, scene, resolver)[0].find("layers")
            for slot in tree.xml(slots):
                for name in ("opened_picture", "scene_name_label"):
                    if layers.find("root_container/%s/slot/%s" % (slot.tag, name)) is None:
                        problems.append(Problem("program-layer",
                                                "%s: slot %s has no layer %s in %s" % (slots, slot.tag, name, scene)))
                if "gameplay/map/location_titles/" + slot.get("name", "") not in text_ids:
                    problems.append(Problem("map-slot-title",
                                            "%s: slot %s: place %r has no title" % (slots, slot.tag, slot.get("name"))))
        except (FormatError, OSError) as error:
            tree.report(error)


def check_hud(tree, table, text_ids, font_names, resolver):
    """The HUD scene over its list and the layers the level looks up in it,
    the widgets' materials, the score files, the penalty's videos with their
    indexes and the texts the widgets read."""
    problems = tree.problems
    try:
        check_scene(tree, table, hud.HUD_SCENE, hud.HUD_RESOURCES, text_ids, font_names, resolver)
        root, _ = resolve_scene(tree, hud.HUD_SCENE, resolver)
    except (FormatError, OSError) as error:
        tree.report(error)
        return
    for path in hud.PROGRAM_LAYERS:
        layer = root.find("layers")
        for name in path.split("/"):
            layer = layer.find(name) if layer is not None else None
        if layer is None:
            problems.append(Problem("program-layer",
                                    "%s: the level looks up layer %s, which is missing" % (hud.HUD_SCENE, path)))
    shaders = read_resource_list(tree, hud.HUD_RESOURCES)
    for p in hud_pictures.GAME_PICTURES:
        if p.shader not in shaders:
            problems.append(Problem("hud-materials", "%s: the level's widgets draw %s, which is not listed"
                                    % (hud.HUD_RESOURCES, p.shader)))
    for item in tree.xml(score_system.SCORE_FILE):
        if not item.get("name") or not (item.get("points") or "").isdigit():
            problems.append(Problem("score-file", "%s: %s needs a name and its points" % (score_system.SCORE_FILE, item.tag)))
        if item.tag == "plate" and score_system.PLATE_TEXT + (item.get("name") or "") not in text_ids:
            problems.append(Problem("score-file", "%s: the plate %s has no text %s"
                                    % (score_system.SCORE_FILE, item.get("name"), score_system.PLATE_TEXT + (item.get("name") or ""))))
    for setting in tree.xml(score_system.SCORE_SETTINGS).iter("popup_displacement"):
        if setting.get("value") is None:
            problems.append(Problem("score-settings", "%s: popup_displacement needs its value" % score_system.SCORE_SETTINGS))
    for clip in (hud.PENALTY_VIDEO, hud.PENALTY_ALPHA_VIDEO):
        index = clip[:-len(".ogv")] + ".vkf"
        if not tree.exists(clip) or not tree.exists(index):
            problems.append(Problem("video-file", "%s or its index is missing" % clip))
        else:
            check_key_frame_index(tree, clip, index)
    for text_id in (hud.ITEMS_LIST_TEXT, hud.POPUP_TEXT, hud.DESCRIPTION_TITLE, "solyanka/data"):
        if text_id not in text_ids:
            problems.append(Problem("text-named", "the HUD's text %s is in no texts file" % text_id))
    if not is_plain(text_ids.get("solyanka/filename", "")):
        problems.append(Problem("solyanka-filename", "solyanka/filename must be a plain file name"))
    if not any(i.startswith("gameplay/comments/rapid_clicks/") for i in text_ids):
        problems.append(Problem("text-named", "gameplay/comments/rapid_clicks has no comment"))
    if tree.exists(paths.INVENTORY_BAR_SCENE):
        check_dialog_buttons(tree)


# A track of the music player is a piece a player listens to, not a jingle.
SHORTEST_TRACK, LONGEST_TRACK = 20, 60


def ogg_seconds(data):
    """How long an Ogg Vorbis stream plays: its last page's granule position
    over the rate its identification header gives; None when it has none."""
    head = data.find(b"\x01vorbis")
    last = data.rfind(b"OggS")
    if head < 0 or last < 0 or len(data) < max(head + 16, last + 14):
        return None
    rate = struct.unpack_from("<I", data, head + 12)[0]
    granule = struct.unpack_from("<q", data, last + 6)[0]
    return granule / rate if rate and granule >= 0 else None


def check_extras(tree, text_ids):
    """The extras' pictures, tracks and boards, and the strategy guide."""
    problems = tree.problems
    for n in range(len(extras.TRACK_TITLES)):
        for data_path in (extras.track_file(n), paths.data_path(extras.MUSIC, "track_%d.ogg" % n)):
            if not tree.exists(data_path) or tree.read(data_path)[:4] != b"OggS":
                problems.append(Problem("extras-tracks", "%s is not an Ogg file" % data_path))
                continue
            seconds = ogg_seconds(tree.read(data_path))
            if seconds is None or not SHORTEST_TRACK <= seconds <= LONGEST_TRACK:
                problems.append(Problem("extras-tracks", "%s plays %s, not a piece of %d to %d s" % (
                    data_path, "no Vorbis stream" if seconds is None else "%.1f s" % seconds, SHORTEST_TRACK,
                    LONGEST_TRACK)))
        text_id = "main_menu/bonus_content/music/track_%d" % n
        if text_id not in text_ids:
            problems.append(Problem("text-named", "text id %s is in no texts file" % text_id))
    for n in (1, 2):
        if not tree.exists(paths.data_path(extras.CONCEPTS, "concept_%d.jpg" % n)):
            problems.append(Problem("extras-pictures", "concept picture %d is missing" % n))
    for kind in extras.WALLPAPER_SIZES:
        data_path = paths.data_path(extras.WALLPAPERS, "wallpaper_%d_1.bmp" % kind)
        if not tree.exists(data_path) or tree.read(data_path)[:2] != b"BM":
            problems.append(Problem("extras-pictures", "%s is not a BMP picture" % data_path))
    saver = tree.disk(extras.SCREENSAVER)
    if not os.path.isdir(saver) or os.listdir(saver):
        problems.append(Problem("screensaver-folder", "%s must be an empty folder" % extras.SCREENSAVER))
    # The extra boards are mahjong layouts, checked with mahjong.
    check_guide(tree)


def check_guide(tree):
    """The strategy guide: UTF-16LE with its mark, both chapters titled and
    told in the game's own names, plain screenshot names of 640 x 480
    pictures, exactly the one missing."""
    problems = tree.problems
    data = tree.read(extras.GUIDE) if tree.exists(extras.GUIDE) else b""
    if data[:2] != b"\xff\xfe":
        problems.append(Problem("guide-file", "%s is not UTF-16LE with its mark" % extras.GUIDE))
        return
    try:
        root = ET.fromstring(data[2:].decode("utf-16-le").split("?>", 1)[1])
    except (ET.ParseError, IndexError) as error:
        problems.append(Problem("guide-file", "%s: %s" % (extras.GUIDE, error)))
        return
    guide = root.find("guide")
    chapters = guide.findall("chapter") if guide is not None else []
    if len(chapters) < 2:
        problems.append(Problem("guide-chapters", "%s: fewer than two chapters" % extras.GUIDE))
    missing = set()
    for chapter in chapters:
        if not (chapter.findtext("h2") or "").strip():
            problems.append(Problem("guide-chapters", "%s: a chapter without its title" % extras.GUIDE))
        problems += story_problems(extras.GUIDE, [item.text or "" for item in chapter.iter("li")])
        for image in chapter.iter("img"):
            name = image.get("src", "")
            if not re.match(r"^[A-Za-z0-9_.-]+$", name) or name in (".", ".."):
                problems.append(Problem("guide-screenshots",
                                        "%s: screenshot %r is not a plain file name" % (extras.GUIDE, name)))
                continue
            data_path = paths.data_path(extras.SCREENS, name)
            if not tree.exists(data_path):
                missing.add(name)
                continue
            with Image.open(tree.disk(data_path)) as picture:
                if picture.size != extras.SCREENSHOT_TEXTURE_SIZE:
                    problems.append(Problem("guide-screenshot-size", "%s is %dx%d, not %dx%d"
                                            % ((data_path,) + picture.size + extras.SCREENSHOT_TEXTURE_SIZE)))
    if missing != {extras.MISSING_SCREENSHOT}:
        problems.append(Problem("guide-screenshots", "%s: missing screenshots %r, expected only %r"
                                % (extras.GUIDE, sorted(missing), extras.MISSING_SCREENSHOT)))
