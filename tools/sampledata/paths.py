"""One spelling for every data path: written once with "\" as the data
files name it, turned into the disk path from the same string, so the two
cannot drift apart."""


def data_path(*parts):
    """Joins path parts the way data files write them: "data\\fonts\\x"."""
    path = "\\".join(parts)
    if "/" in path:
        raise ValueError("data paths use \"\\\": %r" % path)
    return path


def disk_path(path):
    """The file's place below the install root, same letters, "/" between."""
    return path.replace("\\", "/")


def folder_of(path):
    return path.rsplit("\\", 1)[0] if "\\" in path else ""


FONTS = data_path("data", "fonts")
FONT_LIST = data_path(FONTS, "fonts.xml")
TEXTS = data_path("data", "texts")
TEXTS_CONFIG = data_path(TEXTS, "texts_config.xml")
TEXTURE_TABLE = data_path("data", "textures.tsf")
CONSOLE_PICTURE = data_path("data", "console", "console")
AUDIO = data_path("data", "audio")
SOUND_LIST = data_path(AUDIO, "audio.xml")
PLAYLISTS = data_path(AUDIO, "playlists.xml")


def font_folder(folder):
    return data_path(FONTS, folder)
SCENES = data_path("data", "scenes")
COMMON_SCENES = data_path(SCENES, "common")
INCLUDE_LIBRARY = data_path(COMMON_SCENES, "library.xml")
TEMPLATES_SCENE = data_path(COMMON_SCENES, "templates.xml")
GALLERY = data_path(SCENES, "gallery")
GALLERY_SCENE = data_path(GALLERY, "gallery.xml")
GALLERY_RESOURCES = data_path(GALLERY, "resources.xml")


def relative(from_file, to_path):
    """`to_path` written relative to the folder of `from_file`, with ".."
    where it climbs, as scene files name their neighbours."""
    base = folder_of(from_file).split("\\")
    target = to_path.split("\\")
    common = 0
    while common < min(len(base), len(target) - 1) and base[common] == target[common]:
        common += 1
    return "\\".join([".."] * (len(base) - common) + target[common:])
COMMON_LUA = data_path(COMMON_SCENES, "lua")
COUNTER_SCRIPT = data_path(COMMON_LUA, "counter.lua")
GALLERY_SCRIPT = data_path(GALLERY, "gallery.lua")
# The layer effects find their files here by name alone.
PARTICLES = data_path(COMMON_SCENES, "particles")
LEVELS = data_path("data", "levels", "levels.xml")
CROSS_GAMEPLAY_VARS = data_path("data", "levels", "cross_gameplay_vars.xml")
HINT_SYSTEM = data_path("data", "hint_system")
INVENTORY = data_path("data", "inventory")
INVENTORY_FILE = data_path(INVENTORY, "inventory.xml")
INVENTORY_RESOURCES = data_path(INVENTORY, "resources.xml")
INVENTORY_PICTURES = data_path(INVENTORY, "pictures")
MINI_GAMES = data_path("data", "mini_games")
INGAME_UI = data_path("data", "ingame_ui")
INGAME_UI_RESOURCES = data_path(INGAME_UI, "resources.xml")
INGAME_UI_PICTURES = data_path(INGAME_UI, "pictures")
INVENTORY_BAR_SCENE = data_path(INGAME_UI, "inventory.xml")
INVENTORY_BAR_SCRIPT = data_path(INGAME_UI, "inventory.lua")


def quest_file(chapter):
    return data_path(HINT_SYSTEM, "quest_" + chapter + ".xml")


def navigation_file(chapter):
    return data_path(HINT_SYSTEM, "navigation_" + chapter + ".xml")


def walk_through_file(chapter):
    """The walk-through's quests in order, one a line, for the tests that
    play a chapter through; beside the generator's records, not in "data"."""
    return data_path(".sampledata", "walk_through_" + chapter + ".txt")


def place_folder(place):
    return data_path(SCENES, place)
CURSORS = data_path("data", "cursors")
CURSOR_LIST = data_path(CURSORS, "cursors.xml")
CURSOR_RESOURCES = data_path(CURSORS, "resources.xml")
GUI_SOUNDS = data_path(AUDIO, "gui_sounds.xml")
DISTRIBUTOR = data_path("data", "distributor.xml")
MORE_GAMES = "more_games.url"
LOGOS = "logos"
SKIP_MENUS = data_path("data", "ui", "skip_menus.txt")
# Beside "data", where relative data paths resolve: where a new game starts.
START_LOCATION = "start_location.txt"
# The developer's file of items to put into the inventory; read from the
# install root and deleted once read.
ADD_INVENTORY_FILE = "g_add_inventory_item.txt"


def big_logo(number):
    """The start-up logo's name without its extension."""
    return data_path(LOGOS, "%d_logo_big" % number)


def small_logo(number):
    return data_path(LOGOS, "%d_logo_small" % number)
# The menus' option and profile windows, included by the scenes that show them.
UI_WINDOWS = data_path("data", "ui", "windows")
WINDOWS_LIBRARY = data_path(UI_WINDOWS, "library.xml")
OPTIONS_WINDOW = data_path(UI_WINDOWS, "options_window.xml")
PROFILE_WINDOWS = data_path(UI_WINDOWS, "profile_windows.xml")
MENU_WINDOWS_SCENE = data_path(UI_WINDOWS, "menu_windows.xml")
LEVEL_OPTIONS_SCENE = data_path(UI_WINDOWS, "level_options.xml")
WINDOWS_RESOURCES = data_path(UI_WINDOWS, "resources.xml")
WINDOWS_LUA = data_path(UI_WINDOWS, "lua")
UI = data_path("data", "ui")
# The menu's trailer, of the screen's shape so that it fills the picture.
MENU_TRAILER = data_path(UI, "trailer.ogv")
UI_PICTURES = data_path(UI, "pictures")
GUI_SCENE = data_path(UI, "gui_loaded.xml")
GUI_SCRIPT = data_path(UI, "gui.lua")
GUI_RESOURCES = data_path(UI, "game_ui_resources_loaded.xml")
MAIN_MENU_SCENE = data_path(UI, "main_menu_loaded_qk.xml")
MAIN_MENU_SCRIPT = data_path(UI, "main_menu.lua")
MAIN_MENU_RESOURCES = (data_path(UI, "main_menu_resources_loaded.xml"),
                       data_path(UI, "main_menu_resources_loaded_qk.xml"))
COMMON_RESOURCES = data_path(COMMON_SCENES, "resources.xml")
SUBSCREEN_RESOURCES = data_path(COMMON_SCENES, "resources_subscreens.xml")
# The game-wide lists of the level's screens: the HUD, the diary, the
# artefact book and the map (mahjong's is its generator's own).
INGAME_UI_RESOURCES, DIARY_RESOURCES, ARTEFACT_RESOURCES, MAP_RESOURCES = LATER_RESOURCES = tuple(
    data_path("data", folder, "resources.xml") for folder in ("ingame_ui", "diary", "artefact", "map"))
# The notes of the order the diary's events happened in: the diary's and
# the HUD's, which keeps them as the events happen.
DIARY_NOTES_SCRIPT = data_path("data", "diary", "diary_notes.lua")
