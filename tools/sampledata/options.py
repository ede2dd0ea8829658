"""The options window and the profile windows of the menus: two scenes of
layers that the main menu and the GUI scene take whole through the windows'
include library ("options_window", "profile_windows"), their scripts, and
two small scenes that show them on their own: the main menu's windows
("menu_windows.xml") and the in-level options ("level_options.xml"). The
scripts turn the windows' buttons into the values of the handlers' control
channel; the handlers do the rest."""

from PIL import Image, ImageDraw

import paths
from draw import canvas, png_bytes
from formats import tsf
from scenes import scripts
from scenes.writer import node, numbers, xml_bytes

FONT = "sans16"
SLIDERS = ("slider_music", "slider_environment", "slider_sound", "slider_voice")
CHECK_BOXES = ("fullscreen_check_box", "widescreen_check_box", "custom_cursor_check_box")
NAME_SLOTS = 5
SCRIPT_NAMES = ("options.lua", "profiles.lua", "menu_windows.lua", "level_options.lua", "windows.lua")

# Texts the profiles handler asks for, and the windows' captions.
TEXTS = {
    "main_menu/welcome/player": "Player",
    "main_menu/profile_name": "Welcome, %PROFILE_NAME%!",
    "main_menu/delete_profile/text": "Forget %PROFILE_NAME% and all of %PROFILE_NAME%'s nights?",
    "main_menu/windows/options": "Options",
    "main_menu/windows/welcome": "Who is visiting tonight?",
    "main_menu/windows/new_profile": "A new visitor",
    "main_menu/windows/profiles": "Visitors",
    "main_menu/windows/difficulty": "How should the night go?",
    "main_menu/windows/ok": "OK",
    "main_menu/windows/cancel": "Cancel",
    "main_menu/windows/begin": "Begin",
    "main_menu/windows/play_again": "Play again",
    # What NEW GAME and BONUS ask before they throw a game away.
    "main_menu/confirm/new_game": "A new game takes the place of the game under way. Begin a new game?",
    "main_menu/confirm/bonus": "The bonus chapter is finished. Play it again from its start?",
    "main_menu/windows/defaults": "Defaults",
    "main_menu/windows/close": "Close",
    "main_menu/windows/new": "New",
    "main_menu/windows/delete": "Delete",
    "main_menu/windows/music": "Music",
    "main_menu/windows/environment": "Ambience",
    "main_menu/windows/sound": "Sounds",
    "main_menu/windows/voice": "Voices",
    "main_menu/windows/fullscreen": "Full screen",
    "main_menu/windows/widescreen": "Stretch",
    "main_menu/windows/custom_cursor": "Game cursor",
    "main_menu/windows/resume": "Back to the game",
    "main_menu/windows/main_menu": "Main menu",
    "main_menu/difficulty/casual": "Relaxed",
    "main_menu/difficulty/normal": "Normal",
    "main_menu/difficulty/expert": "Expert",
    "main_menu/difficulty/custom": "Custom",
    "main_menu/difficulty/quick_hints": "Quick hints",
    "main_menu/difficulty/quick_skips": "Quick skips",
    "main_menu/difficulty/sparkles": "Sparkles",
    "main_menu/difficulty/penalty": "Click penalty",
    # What each level takes away, under its button.
    "main_menu/difficulty/casual_note": "Hints and skips come back in half a minute.",
    "main_menu/difficulty/normal_note": "Hints and skips take a minute; hasty clicks are punished.",
    "main_menu/difficulty/expert_note": "As Normal, but no sparkles show where to look.",
    "main_menu/windows/widescreen_note": "Stretch fills a wide monitor, in full screen only.",
}

# The windows' look: one group of shaders every scene that shows them loads.
WINDOW_GROUP = "windows"
INK = "1 0.94 0.8 1"
PANEL_EDGE = (181, 142, 72, 255)
BUTTON_CELL = (128, 32)
# Normal, hovered, pressed, disabled; a check box has these three unticked,
# the same ticked, then disabled unticked and ticked.
BUTTON_FACES = [(70, 60, 140), (100, 90, 180), (50, 40, 100), (80, 80, 88)]
CHECK_CELL = 32
CHECK_FACES = [(40, 36, 80), (70, 60, 140), (30, 26, 60)]


def panel_picture():
    picture = canvas(256, 256)
    ImageDraw.Draw(picture).rounded_rectangle((1, 1, 254, 254), radius=18, fill=(30, 28, 62, 255),
                                              outline=PANEL_EDGE, width=3)
    return picture


# A window over the whole screen has a panel of its own, drawn at the
# screen's size and stretched to a picture of powers of two that the layer
# shrinks back, so its rim and corners show as drawn; its corners are the
# cover's dark, so nothing of the screen behind shows through them.
SCREEN_PANEL_SIZE = (1024, 768)
SCREEN_PANEL_PICTURE_SIZE = (1024, 1024)
COVER = (8, 10, 26, 255)


def screen_panel_picture():
    width, height = SCREEN_PANEL_SIZE
    picture = canvas(width, height, COVER)
    ImageDraw.Draw(picture).rounded_rectangle((2, 2, width - 3, height - 3), radius=24, fill=(30, 28, 62, 255),
                                              outline=PANEL_EDGE, width=4)
    return picture.resize(SCREEN_PANEL_PICTURE_SIZE, Image.LANCZOS)


def shade_picture():
    return canvas(16, 16, (4, 4, 12, 150))


def field_picture():
    picture = canvas(256, 32)
    ImageDraw.Draw(picture).rectangle((0, 0, 255, 31), fill=(12, 12, 28, 255), outline=(150, 140, 190, 255), width=2)
    return picture


# The guide's chapter buttons darken their titles under the pointer: their
# hovered and pressed faces are light.
LIGHT_HOVER_FACES = [BUTTON_FACES[0], (205, 195, 245), (175, 165, 225), BUTTON_FACES[3]]


def button_picture(faces=BUTTON_FACES):
    width, height = BUTTON_CELL
    picture = canvas(width * len(faces), height)
    d = ImageDraw.Draw(picture)
    for i, face in enumerate(faces):
        d.rounded_rectangle((i * width + 1, 1, (i + 1) * width - 2, height - 2), radius=8, fill=face + (255,),
                            outline=PANEL_EDGE, width=2)
    return picture


def check_picture():
    s = CHECK_CELL
    faces = CHECK_FACES + CHECK_FACES + [BUTTON_FACES[3], BUTTON_FACES[3]]
    picture = canvas(s * len(faces), s)
    d = ImageDraw.Draw(picture)
    for i, face in enumerate(faces):
        x = i * s
        d.rounded_rectangle((x + 2, 2, x + s - 3, s - 3), radius=5, fill=face + (255,), outline=PANEL_EDGE, width=2)
        if i in (3, 4, 5, 7):
            d.line((x + 8, 16, x + 14, 23, x + 24, 8), fill=(250, 240, 200, 255), width=4)
    return picture


def track_picture():
    picture = canvas(256, 32)
    ImageDraw.Draw(picture).rounded_rectangle((0, 11, 255, 20), radius=4, fill=(12, 12, 28, 255),
                                              outline=PANEL_EDGE, width=1)
    return picture


def vertical_track_picture():
    picture = canvas(32, 256)
    ImageDraw.Draw(picture).rounded_rectangle((11, 0, 20, 255), radius=4, fill=(12, 12, 28, 255),
                                              outline=PANEL_EDGE, width=1)
    return picture


# A step button's picture cell, and its size on the window.
STEP_CELL = 32
STEP_SIZE = 24


def step_picture(sign):
    """A small button of the windows' faces with a minus or a plus on it."""
    s = STEP_CELL
    picture = canvas(s * len(BUTTON_FACES), s)
    d = ImageDraw.Draw(picture)
    for i, face in enumerate(BUTTON_FACES):
        x = i * s
        d.rounded_rectangle((x + 1, 1, x + s - 2, s - 2), radius=6, fill=face + (255,), outline=PANEL_EDGE, width=2)
        d.line((x + 8, s // 2, x + s - 9, s // 2), fill=(250, 240, 200, 255), width=4)
        if sign == "+":
            d.line((x + s // 2, 8, x + s // 2, s - 9), fill=(250, 240, 200, 255), width=4)
    return picture


def thumb_picture():
    picture = canvas(32, 32)
    ImageDraw.Draw(picture).ellipse((2, 2, 29, 29), fill=(240, 220, 160, 255), outline=(60, 40, 20, 255), width=2)
    return picture


# (name, picture, frames across)
WINDOW_PICTURES = [("panel", panel_picture, 1), ("screen_panel", screen_panel_picture, 1),
                   ("shade", shade_picture, 1), ("cover", lambda: canvas(16, 16, COVER), 1), ("field", field_picture, 1),
                   ("button", button_picture, len(BUTTON_FACES)),
                   ("button_light_hover", lambda: button_picture(LIGHT_HOVER_FACES), len(LIGHT_HOVER_FACES)), ("check_box", check_picture, 8),
                   ("track", track_picture, 1), ("track_vertical", vertical_track_picture, 1),
                   ("step_less", lambda: step_picture("-"), len(BUTTON_FACES)),
                   ("step_more", lambda: step_picture("+"), len(BUTTON_FACES)),
                   ("thumb", thumb_picture, 1)]


def window_picture_path(name):
    return paths.data_path(paths.UI_PICTURES, "window_" + name)


def window_shader(name):
    return "ui/%s/%s" % (WINDOW_GROUP, name)


def window_shaders():
    """The windows' group of a resource list's "ui" section."""
    group = node(WINDOW_GROUP)
    for name, _, frames in WINDOW_PICTURES:
        attributes = {"name": name, "texture_name": window_picture_path(name), "alpha_blend": "1"}
        if frames > 1:
            attributes.update(frame_count=str(frames), net_size=numbers(frames, 1))
        group.append(node("shader", attributes))
    return group

# The layers the handlers look up, by scene: (path, control kind).
OPTIONS_LAYERS = ([("window_options/controls/" + s, "slider") for s in SLIDERS]
                  + [("window_options/controls/" + b, "check_box") for b in CHECK_BOXES]
                  + [("window_options/controls/button_%d" % i, "button") for i in range(3)])
PROFILE_LAYERS = ([("window_welcome/controls/edit_box/text", "edit_box"),
                   ("window_create_profile/controls/edit_box/text", "edit_box"),
                   ("window_create_profile/controls/button_0", "button"),
                   ("window_create_profile/controls/button_1", "button"),
                   ("window_delete_profile/controls/text", "text_label"),
                   ("window_profiles/controls/button_0", "button"),
                   ("window_profiles/controls/scroll_names", "slider")]
                  + [("window_profiles/controls/window_users/name_%02d" % i, "button") for i in range(NAME_SLOTS)]
                  + [("window_profiles/controls/window_users/name_%02d/title" % i, "text_label")
                     for i in range(NAME_SLOTS)])
PROFILE_NAME_LABEL = ("window_main_menu/controls/button_profile/profile_name_text", "text_label")


def control(tag, kind, position, size, **attributes):
    values = {"type": kind, "position": numbers(*position), "size": numbers(*size)}
    values.update(attributes)
    return node(tag, values)


def label(tag, position, size, text=None, align="center"):
    attributes = {"font": FONT, "text_color": INK, "alignment_h": align, "alignment_v": "center"}
    if text:
        attributes["text"] = text
    return control(tag, "text_label", position, size, **attributes)


def button(tag, position, size=(96, 32), caption=None, face=True):
    """A button with the windows' face and its caption centred on it; the
    profile list's name slots have no face of their own."""
    attributes = {"shader": window_shader("button")} if face else {}
    layer = control(tag, "button", position, size, **attributes)
    if caption:
        layer.append(label("caption", (0, 0), size, "main_menu/windows/" + caption))
    return layer


def multiline(layer):
    """A label whose text wraps onto further lines."""
    layer.set("multilined", "1")
    return layer


def check_box(tag, position, caption):
    """A check box with its caption to its right."""
    layer = control(tag, "check_box", position, (32, 32), shader=window_shader("check_box"))
    layer.append(label("caption", (40, 0), (110, 32), caption, align="left"))
    return layer


SLIDER_SIZE = (256, 24)
THUMB_SIZE = (24, 24)


def slider(tag, position, ticks=1001, size=SLIDER_SIZE, track="track"):
    """A slider whose thumb (a child the slider names by a relative path)
    runs along its whole track, from its left or bottom end to the other."""
    width, height = size
    end = (width - THUMB_SIZE[0], 0) if width >= height else (0, height - THUMB_SIZE[1])
    layer = control(tag, "slider", position, size, toddler="./thumb", tick_count=str(ticks),
                    shader=window_shader(track), toddler_min_position="0 0", toddler_max_position=numbers(*end))
    layer.append(control("thumb", "button", (0, 0), THUMB_SIZE, shader=window_shader("thumb")))
    return layer


def volume_slider(tag, position):
    """A volume's slider with a step button at each end: a click on one moves
    the knob by the handler's navigation step."""
    layer = slider(tag, position)
    layer.set("decrease_button", "./less")
    layer.set("increase_button", "./more")
    gap = 4
    layer.append(control("less", "button", (-STEP_SIZE - gap, 0), (STEP_SIZE, STEP_SIZE),
                         shader=window_shader("step_less")))
    layer.append(control("more", "button", (SLIDER_SIZE[0] + gap, 0), (STEP_SIZE, STEP_SIZE),
                         shader=window_shader("step_more")))
    return layer


def window(tag, box, *layers, modal=False):
    """A window hidden until its script shows it ("<tag>_show" fades it in,
    "<tag>_hide" out): a modal one dims everything behind it, then comes its
    panel (the screen's own panel for a window over the whole screen), then
    its own layers."""
    x, y, width, height = box
    behind = [node("shade", {"shader": window_shader("shade"), "position": "0 0", "size": "1024 768"})] if modal else []
    face = "screen_panel" if (width, height) == SCREEN_PANEL_SIZE else "panel"
    panel = node("background", {"shader": window_shader(face), "position": numbers(x, y),
                                "size": numbers(width, height)})
    return node(tag, {"alpha": "0", "maps": tag + "_map"}, *behind, panel, *layers)


def window_animations():
    return node("animations", None, node("window_appear", None, node("fade", {"time": "0.15", "alpha": "0 1"})),
                node("window_disappear", None, node("fade", {"time": "0.1", "alpha": "1 0"})),
                node("controls_off", None, node("window", {"enabled": "0"})),
                node("controls_on", None, node("window", {"enabled": "1"})))


def blocking_map(name):
    """The map of controls a script turns off while a window lies over them
    ("<name>_off") and on again ("<name>_on")."""
    return node(name + "_map", None, node("off", {"event": name + "_off", "animation": "controls_off"}),
                node("on", {"event": name + "_on", "animation": "controls_on"}))


def window_maps(tags):
    return node("maps", None, *(node(tag + "_map", None,
                                     node("appear", {"event": tag + "_show", "animation": "window_appear"}),
                                     node("disappear", {"event": tag + "_hide", "animation": "window_disappear"}))
                                for tag in tags))


SLIDER_CAPTIONS = ("music", "environment", "sound", "voice")
CHECK_CAPTIONS = ("fullscreen", "widescreen", "custom_cursor")


# The options, the visitors' list and the visitors' and difficulty windows
# stand this much lower than they did, clear of the menu's title above them.
LOWERED = 64


def options_window():
    controls = node("controls")
    for i, name in enumerate(SLIDERS):
        y = 520 - LOWERED - 48 * i
        controls.append(label("caption_" + name, (276, y - 4), (128, 32), "main_menu/windows/" + SLIDER_CAPTIONS[i],
                              align="left"))
        controls.append(volume_slider(name, (436, y)))
    for i, name in enumerate(CHECK_BOXES):
        controls.append(check_box(name, (280 + 160 * i, 316 - LOWERED), "main_menu/windows/" + CHECK_CAPTIONS[i]))
    # The Stretch (widescreen) box stays greyed unless full screen is ticked
    # and the screen's shape differs from the game's: the note, shown while
    # the box is unticked, says what it does and what it needs.
    controls.append(label("widescreen_note", (280, 276 - LOWERED), (464, 32), "main_menu/windows/widescreen_note",
                          align="left"))
    # button_0 confirms, button_1 cancels, button_2 restores the defaults.
    for i, (x, caption) in enumerate(((312, "ok"), (464, "cancel"), (616, "defaults"))):
        controls.append(button("button_%d" % i, (x, 220 - LOWERED), caption=caption))
    window_layer = window("window_options", (256, 196 - LOWERED, 512, 424),
                          label("title", (384, 572 - LOWERED), (256, 32), "main_menu/windows/options"), controls)
    return node("options_window", None, node("layers", None, window_layer), window_animations(),
                window_maps(["window_options"]))


# The GUI scene's in-level menu stands in front of everything a level draws
# (its close-ups and the thing carried on the pointer come thousands of
# steps above the level's windows) and under the game's cursor.
LEVEL_MENU_EXTRA_HEIGHT = 22000
LEVEL_MENU_LAYERS = ("window_options/controls/button_resume", "window_options/controls/button_main_menu")


def level_menu_window():
    """The options window as the in-level menu: the level dimmed behind it,
    its panel grown downwards for a row of its own below the options'
    buttons, back to the game or to the main menu."""
    layer = options_window().find("layers/window_options")
    layer.insert(0, node("shade", {"shader": window_shader("shade"), "position": "0 0", "size": "1024 768"}))
    panel = layer.find("background")
    panel.set("position", numbers(256, 132 - LOWERED))
    panel.set("size", "512 488")
    controls = layer.find("controls")
    controls.append(button("button_resume", (304, 152 - LOWERED), (192, 40), "resume"))
    controls.append(button("button_main_menu", (528, 152 - LOWERED), (192, 40), "main_menu"))
    layer.set("extra_height", str(LEVEL_MENU_EXTRA_HEIGHT))
    return layer


# The name's text keeps off the field's frame by this much on either side.
EDIT_MARGIN = 8


def edit_box(position):
    text_at = (position[0] + EDIT_MARGIN, position[1])
    return node("edit_box", None, node("field", {"shader": window_shader("field"), "position": numbers(*position),
                                                 "size": "256 32"}),
                control("text", "edit_box", text_at, (256 - 2 * EDIT_MARGIN, 32), font=FONT, text_color=INK,
                        alignment_v="center", max_text_character_count="24"))


# The difficulty window: a level per button (hint and skip recharge, the
# click penalty, both kinds of sparkles) with what it takes away under it,
# or the custom choice made of the check boxes.
DIFFICULTY_LEVELS = ("casual", "normal", "expert")
DIFFICULTY_NOTES = [("window_difficulty/controls/%s_note" % level, "text_label") for level in DIFFICULTY_LEVELS]
DIFFICULTY_NOTE_SIZE = (168, 60)
DIFFICULTY_CHECKS = (("check_hint", "quick_hints"), ("check_skip", "quick_skips"), ("check_sparkles", "sparkles"),
                     ("check_penalty", "penalty"))


def difficulty_window():
    buttons = [button("button_" + level, (272 + 176 * i, 460 - LOWERED), (128, 40))
               for i, level in enumerate(DIFFICULTY_LEVELS)]
    for b, level in zip(buttons, DIFFICULTY_LEVELS):
        b.append(label("caption", (0, 0), (128, 40), "main_menu/difficulty/" + level))
    width, height = DIFFICULTY_NOTE_SIZE
    notes = [multiline(label(level + "_note", (272 + 176 * i + 64 - width // 2, 452 - LOWERED - 8 - height),
                             DIFFICULTY_NOTE_SIZE, "main_menu/difficulty/%s_note" % level))
             for i, level in enumerate(DIFFICULTY_LEVELS)]
    checks = [check_box(tag, (296 + 240 * (i % 2), 340 - LOWERED - 44 * (i // 2)),
                        "main_menu/difficulty/" + caption)
              for i, (tag, caption) in enumerate(DIFFICULTY_CHECKS)]
    custom = button("button_custom", (384, 250 - LOWERED), (128, 32))
    custom.append(label("caption", (0, 0), (128, 32), "main_menu/difficulty/custom"))
    controls = node("controls", None, *buttons, *notes, *checks, custom,
                    button("button_cancel", (528, 250 - LOWERED), caption="cancel"))
    return window("window_difficulty", (232, 226 - LOWERED, 560, 356),
                  label("title", (312, 528 - LOWERED), (400, 32), "main_menu/windows/difficulty"), controls, modal=True)


# The questions asked before a game under way or a finished bonus chapter
# is begun again: (window, question, caption of the button that goes on).
CONFIRM_WINDOWS = (("window_confirm_new_game", "new_game", "begin"), ("window_confirm_bonus", "bonus", "play_again"))
PROFILE_WINDOW_TAGS = ("window_welcome", "window_create_profile", "window_delete_profile", "window_profiles",
                       "window_difficulty") + tuple(tag for tag, _, _ in CONFIRM_WINDOWS)


def confirm_window(tag, question, go_on):
    """A question with the button that goes on (button_0) and Cancel
    (button_1)."""
    return window(tag, (288, 400 - LOWERED, 448, 200),
                  node("controls", None,
                       multiline(label("text", (320, 500 - LOWERED), (384, 64), "main_menu/confirm/" + question)),
                       button("button_0", (384, 420 - LOWERED), caption=go_on),
                       button("button_1", (544, 420 - LOWERED), caption="cancel")), modal=True)


def profile_windows():
    welcome = window("window_welcome", (320, 420 - LOWERED, 384, 190),
                     label("title", (384, 560 - LOWERED), (256, 32), "main_menu/windows/welcome"),
                     node("controls", None, edit_box((384, 500 - LOWERED)),
                          button("button_0", (464, 440 - LOWERED), caption="ok")),
                     modal=True)
    create = window("window_create_profile", (320, 420 - LOWERED, 384, 190),
                    label("title", (384, 560 - LOWERED), (256, 32), "main_menu/windows/new_profile"),
                    node("controls", None, edit_box((384, 500 - LOWERED)),
                         button("button_0", (384, 440 - LOWERED), caption="ok"),
                         button("button_1", (544, 440 - LOWERED), caption="cancel")), modal=True)
    delete = window("window_delete_profile", (288, 400 - LOWERED, 448, 200),
                    node("controls", None, label("text", (320, 500 - LOWERED), (384, 64)),
                         button("button_0", (384, 420 - LOWERED), caption="delete"),
                         button("button_1", (544, 420 - LOWERED), caption="cancel")), modal=True)
    users = node("window_users")
    for i in range(NAME_SLOTS):
        slot = button("name_%02d" % i, (384, 520 - LOWERED - 40 * i), (256, 32), face=False)
        slot.append(label("title", (0, 0), (256, 32)))
        users.append(slot)
    # button_0 closes the list, button_1 opens the new profile's window,
    # button_2 the delete window; the names scroll on a track beside them.
    profiles = window("window_profiles", (352, 280 - LOWERED, 352, 340),
                      label("title", (384, 580 - LOWERED), (256, 32), "main_menu/windows/profiles"),
                      node("controls", {"maps": "profiles_controls_map"}, users,
                           slider("scroll_names", (648, 360 - LOWERED), ticks=2, size=(24, 192), track="track_vertical"),
                           button("button_0", (368, 300 - LOWERED), caption="close"),
                           button("button_1", (480, 300 - LOWERED), caption="new"),
                           button("button_2", (592, 300 - LOWERED), caption="delete")))
    # The difficulty window's script ticks its boxes as it opens.
    ticks = [node("box_" + name, None, node("check_box", {"checked": value})) for name, value in (("tick", "1"),
                                                                                                 ("untick", "0"))]
    confirms = [confirm_window(*confirm) for confirm in CONFIRM_WINDOWS]
    return node("profile_windows", None, node("layers", None, welcome, create, delete, profiles, difficulty_window(),
                                              *confirms),
                node("animations", None, *ticks), profile_maps())


def profile_maps():
    maps = window_maps(PROFILE_WINDOW_TAGS)
    maps.append(blocking_map("profiles_controls"))
    return maps


def library():
    return node("windows_library", None,
                node("options_window", {"file_name": paths.relative(paths.WINDOWS_LIBRARY, paths.OPTIONS_WINDOW)}),
                node("profile_windows", {"file_name": paths.relative(paths.WINDOWS_LIBRARY, paths.PROFILE_WINDOWS)}))


def script_section(scene_path, main, includes):
    script = node("main", {"file_name": paths.relative(scene_path, paths.data_path(paths.WINDOWS_LUA, main))})
    for name in includes:
        script.append(node(name.split(".")[0], {
            "file_name": paths.relative(scene_path, paths.data_path(paths.WINDOWS_LUA, name))}))
    return node("scripts", None, script)


def menu_windows():
    """The main menu's windows on their own: the profile name and the
    buttons that open the options and the profile list."""
    own = node("window_main_menu", None, node("controls", None,
               node("button_profile", {"type": "button", "position": "16 700", "size": "320 48"},
                    label("profile_name_text", (0, 0), (320, 48))),
               button("button_options", (16, 640))))
    return node("menu_windows", {"include": paths.relative(paths.MENU_WINDOWS_SCENE, paths.WINDOWS_LIBRARY)},
                node("layers", {"include": "options_window;profile_windows"}, own),
                node("animations", {"include": "options_window;profile_windows"}),
                node("maps", {"include": "options_window;profile_windows"}),
                script_section(paths.MENU_WINDOWS_SCENE, "menu_windows.lua",
                               ("windows.lua", "options.lua", "profiles.lua")))


def level_options():
    return node("level_options", {"include": paths.relative(paths.LEVEL_OPTIONS_SCENE, paths.WINDOWS_LIBRARY)},
                node("layers", {"include": "options_window"}, button("menu_button", (16, 16))),
                node("animations", {"include": "options_window"}), node("maps", {"include": "options_window"}),
                script_section(paths.LEVEL_OPTIONS_SCENE, "level_options.lua", ("windows.lua", "options.lua")))


def texts():
    return dict(TEXTS)


def build_options():
    files = {
        paths.WINDOWS_LIBRARY: xml_bytes(library()),
        paths.OPTIONS_WINDOW: xml_bytes(options_window()),
        paths.PROFILE_WINDOWS: xml_bytes(profile_windows()),
        paths.MENU_WINDOWS_SCENE: xml_bytes(menu_windows()),
        paths.LEVEL_OPTIONS_SCENE: xml_bytes(level_options()),
        paths.WINDOWS_RESOURCES: xml_bytes(node("resources", None, node("ui", None, window_shaders()))),
    }
    for name in SCRIPT_NAMES:
        files[paths.data_path(paths.WINDOWS_LUA, name)] = scripts.source(name)
    entries = []
    for name, draw, _ in WINDOW_PICTURES:
        picture = draw()
        files[window_picture_path(name) + ".png"] = png_bytes(picture)
        entries.append(tsf.Entry(window_picture_path(name), ".png", picture.width, picture.height, 32, tsf.FORMAT_RGBA))
    return files, entries
