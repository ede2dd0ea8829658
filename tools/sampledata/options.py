"""The options window and the profile windows of the menus: two scenes of
layers that the main menu and the GUI scene take whole through the windows'
include library ("options_window", "profile_windows"), their scripts, and
two small scenes that show them on their own: the main menu's windows
("menu_windows.xml") and the in-level options ("level_options.xml"). The
scripts turn the windows' buttons into the values of the handlers' control
channel; the handlers do the rest."""

import paths
from scenes import scripts
from scenes.writer import node, numbers, xml_bytes

FONT = "sans16"
SLIDERS = ("slider_music", "slider_environment", "slider_sound", "slider_voice")
CHECK_BOXES = ("fullscreen_check_box", "widescreen_check_box", "custom_cursor_check_box")
NAME_SLOTS = 5
SCRIPT_NAMES = ("options.lua", "profiles.lua", "menu_windows.lua", "level_options.lua")

# Texts the profiles handler asks for, and the windows' captions.
TEXTS = {
    "main_menu/welcome/player": "Player",
    "main_menu/profile_name": "Welcome, %PROFILE_NAME%!",
    "main_menu/delete_profile/text": "Forget %PROFILE_NAME% and all of %PROFILE_NAME%'s nights?",
    "main_menu/windows/options": "Options",
    "main_menu/windows/welcome": "Who is visiting tonight?",
    "main_menu/windows/new_profile": "A new visitor",
    "main_menu/windows/profiles": "Visitors",
}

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


def label(tag, position, size, text=None):
    attributes = {"font": FONT}
    if text:
        attributes["text"] = text
    return control(tag, "text_label", position, size, **attributes)


def button(tag, position, size=(96, 32)):
    return control(tag, "button", position, size)


def slider(tag, position, ticks=1001):
    # The thumb is a child the slider names by a relative path.
    layer = control(tag, "slider", position, (256, 24), toddler="./thumb", tick_count=str(ticks))
    layer.append(button("thumb", (0, 0), (24, 24)))
    return layer


def options_window():
    controls = node("controls")
    for i, name in enumerate(SLIDERS):
        controls.append(slider(name, (384, 520 - 48 * i)))
    for i, name in enumerate(CHECK_BOXES):
        controls.append(control(name, "check_box", (384 + 120 * i, 300), (32, 32)))
    # button_0 confirms, button_1 cancels, button_2 restores the defaults.
    for i, x in enumerate((384, 504, 624)):
        controls.append(button("button_%d" % i, (x, 220)))
    window = node("window_options", None, label("title", (384, 580), (256, 32), "main_menu/windows/options"),
                  controls)
    return node("options_window", None, node("layers", None, window), node("animations"), node("maps"))


def edit_box(position):
    return node("edit_box", None, control("text", "edit_box", position, (256, 32), font=FONT,
                                          max_text_character_count="24"))


def profile_windows():
    welcome = node("window_welcome", None, label("title", (384, 560), (256, 32), "main_menu/windows/welcome"),
                   node("controls", None, edit_box((384, 500)), button("button_0", (464, 440))))
    create = node("window_create_profile", None,
                  label("title", (384, 560), (256, 32), "main_menu/windows/new_profile"),
                  node("controls", None, edit_box((384, 500)), button("button_0", (384, 440)),
                       button("button_1", (544, 440))))
    delete = node("window_delete_profile", None,
                  node("controls", None, label("text", (320, 500), (384, 64)), button("button_0", (384, 420)),
                       button("button_1", (544, 420))))
    users = node("window_users")
    for i in range(NAME_SLOTS):
        slot = button("name_%02d" % i, (384, 520 - 40 * i), (256, 32))
        slot.append(label("title", (0, 0), (256, 32)))
        users.append(slot)
    # button_0 closes the list, button_1 opens the new profile's window,
    # button_2 the delete window.
    profiles = node("window_profiles", None, label("title", (384, 580), (256, 32), "main_menu/windows/profiles"),
                    node("controls", None, users,
                         control("scroll_names", "slider", (656, 360), (24, 192), toddler="./thumb",
                                 tick_count="2"),
                         button("button_0", (384, 300)), button("button_1", (504, 300)),
                         button("button_2", (624, 300))))
    profiles.find("controls/scroll_names").append(button("thumb", (0, 0), (24, 24)))
    return node("profile_windows", None, node("layers", None, welcome, create, delete, profiles),
                node("animations"), node("maps"))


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
                node("animations"), node("maps"),
                script_section(paths.MENU_WINDOWS_SCENE, "menu_windows.lua", ("options.lua", "profiles.lua")))


def level_options():
    return node("level_options", {"include": paths.relative(paths.LEVEL_OPTIONS_SCENE, paths.WINDOWS_LIBRARY)},
                node("layers", {"include": "options_window"}, button("menu_button", (16, 16))),
                node("animations"), node("maps"),
                script_section(paths.LEVEL_OPTIONS_SCENE, "level_options.lua", ("options.lua",)))


def texts():
    return dict(TEXTS)


def build_options():
    files = {
        paths.WINDOWS_LIBRARY: xml_bytes(library()),
        paths.OPTIONS_WINDOW: xml_bytes(options_window()),
        paths.PROFILE_WINDOWS: xml_bytes(profile_windows()),
        paths.MENU_WINDOWS_SCENE: xml_bytes(menu_windows()),
        paths.LEVEL_OPTIONS_SCENE: xml_bytes(level_options()),
        paths.WINDOWS_RESOURCES: xml_bytes(node("resources")),
    }
    for name in SCRIPT_NAMES:
        files[paths.data_path(paths.WINDOWS_LUA, name)] = scripts.source(name)
    return files, []
