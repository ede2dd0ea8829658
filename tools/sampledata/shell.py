"""The front end's files: the cursors ("data\\cursors\\cursors.xml", their
TGA pictures and materials), the GUI sounds ("data\\audio\\gui_sounds.xml"
and their clicks), the distributor's name, the more-games link, the
start-up picture logo, the small logos, and the credits' texts and picture."""

import numpy as np
from PIL import Image, ImageDraw

import audio
import extras
import level_screens
import options
import paths
from draw import canvas, jpeg_bytes, label, paint, png_bytes, stars, tga_bytes
from formats import tsf
from places.backgrounds import draw_dome_without_hatch
from scenes import scripts
from scenes.writer import node, numbers, xml_bytes

CURSOR_SIZE = 32


class Cursor:
    """One cursor of the list: its picture's look, its hotspot offset as the
    list writes it, and how its TGA file is stored."""

    def __init__(self, name, colour, shape, offset=None, rle=False, top_left=False, separator=" "):
        self.name, self.colour, self.shape, self.offset = name, colour, shape, offset
        self.rle, self.top_left, self.separator = rle, top_left, separator

    @property
    def texture(self):
        return paths.data_path(paths.CURSORS, self.name)


# "default" first: the first cursor of the file hides the cursor's label.
# One picture is run-length coded and one stored from its top row, so both
# TGA paths are used; sizes are written "32 32" and "32,32", never "32x32".
CURSORS = [
    Cursor("default", (235, 225, 200), "arrow"),
    Cursor("click", (255, 200, 90), "arrow_flash", rle=True),
    Cursor("finger", (230, 190, 150), "finger", offset=(-10, 0), top_left=True),
    Cursor("arrow_back", (150, 200, 255), "back", offset=(0, 16)),
    Cursor("arrow_forward", (150, 255, 170), "forward", offset=(-31, 16), separator=","),
    Cursor("loupe", (180, 220, 240), "loupe", offset=(-16, 16), separator=","),
    Cursor("hand", (230, 190, 150), "hand", offset=(-16, 16)),
]


def cursor_picture(cursor):
    picture = canvas(CURSOR_SIZE, CURSOR_SIZE)
    d = ImageDraw.Draw(picture)
    fill, edge = cursor.colour + (255,), (30, 24, 18, 255)
    s = CURSOR_SIZE - 1
    if cursor.shape in ("arrow", "arrow_flash"):
        d.polygon([(0, 0), (0, 24), (7, 18), (12, 29), (16, 27), (11, 16), (20, 16)], fill=fill, outline=edge)
        if cursor.shape == "arrow_flash":
            d.ellipse((20, 0, 31, 11), outline=(255, 240, 160, 255), width=2)
    elif cursor.shape == "finger":
        d.rounded_rectangle((6, 0, 14, 20), radius=4, fill=fill, outline=edge)
        d.rounded_rectangle((4, 14, 26, 31), radius=6, fill=fill, outline=edge)
    elif cursor.shape == "back":
        d.polygon([(0, 16), (14, 2), (14, 10), (s, 10), (s, 22), (14, 22), (14, 30)], fill=fill, outline=edge)
    elif cursor.shape == "forward":
        d.polygon([(s, 16), (17, 2), (17, 10), (0, 10), (0, 22), (17, 22), (17, 30)], fill=fill, outline=edge)
    elif cursor.shape == "loupe":
        d.ellipse((2, 2, 22, 22), outline=edge, width=4)
        d.ellipse((5, 5, 19, 19), fill=cursor.colour + (120,))
        d.line((20, 20, 30, 30), fill=edge, width=5)
    else:
        d.rounded_rectangle((4, 8, 28, 31), radius=8, fill=fill, outline=edge)
        for x in (6, 12, 18, 24):
            d.rounded_rectangle((x - 2, 0, x + 3, 14), radius=3, fill=fill, outline=edge)
    return picture


def cursor_list():
    elements = []
    for c in CURSORS:
        attributes = {"size": "%d%s%d" % (CURSOR_SIZE, c.separator, CURSOR_SIZE)}
        if c.offset:
            attributes["offset"] = "%g%s%g" % (c.offset[0], c.separator, c.offset[1])
        elements.append(node(c.name, attributes))
    return xml_bytes(node("cursors", None, *elements))


def cursor_resources():
    shaders = [node("shader", {"name": c.name, "texture_name": c.texture, "alpha_blend": "1"}) for c in CURSORS]
    return xml_bytes(node("resources", None, node("ui", None, node("cursors", None, *shaders))))


# (name, file, keep decoded in memory); the button's click has two files,
# played in turn, and one sound is ours beyond the nine defaults.
GUI_SOUND_FILES = {
    "click_a": lambda: audio.envelope(audio.tone([1600, 3200], 0.05, 70), 0.001, 0.01),
    "click_b": lambda: audio.envelope(audio.tone([1500, 3000], 0.05, 70), 0.001, 0.01),
    "select": lambda: audio.envelope(audio.tone([2400], 0.03, 90), 0.001, 0.01),
    "check": lambda: audio.envelope(audio.tone([900, 1800], 0.06, 50), 0.001, 0.01),
    "slider": lambda: audio.envelope(audio.tone([700], 0.04, 80), 0.001, 0.01),
    "print": lambda: audio.envelope(audio.tone([3000], 0.02, 150), 0.001, 0.005),
    "page": lambda: audio.envelope(audio.tone([500, 750], 0.2, 12), 0.01, 0.05),
}
GUI_SOUNDS = [
    ("gui_default_button_click", "click_a", False),
    ("gui_default_button_click", "click_b", False),
    ("gui_default_button_select", "select", False),
    ("gui_default_check_box_click", "check", False),
    ("gui_default_check_box_select", "select", False),
    ("gui_default_slider_toddler_click", "slider", False),
    ("gui_default_slider_toddler_select", "select", False),
    ("gui_default_scroll_navigation_click", "slider", False),
    ("gui_default_scroll_navigation_select", "select", False),
    ("gui_default_edit_box_print", "print", True),
    ("gui_menu_page_turn", "page", False),
]


def gui_sound_file(key):
    """Full data paths: the GUI sound manager opens them as they are written."""
    return paths.data_path(paths.AUDIO, "sfx", "gui_" + key + ".wav")


def gui_sounds_xml():
    elements = []
    for name, key, in_memory in GUI_SOUNDS:
        attributes = {"file_name": gui_sound_file(key)}
        if in_memory:
            attributes["store_in_memory"] = "1"
        elements.append(node(name, attributes))
    return xml_bytes(node("gui_sounds", None, *elements))


DISTRIBUTOR_NAME = "sample"
MORE_GAMES_URL = "https://example.org/"

# The start-up logos: a picture at 0, none at 1 (numbers may have gaps), a
# video at 2 (video.py).
LOGO_SIZE = (1024, 768)
LOGO_TEXTURE_SIZE = (1024, 1024)
SMALL_LOGO_SIZE = (128, 64)
CREDITS_PICTURE = "credits_stars"
CREDITS_PICTURE_SIZE = (512, 256)


def studio_card():
    """The game's title card: the night sky over the stargazer's house, its
    dome and lit windows against the sky, a comet, and the game's title."""
    width, height = LOGO_SIZE
    pixels = np.zeros((height, width, 3))
    paint.sky(pixels, (0, 0, width, height), 1838)
    picture = paint.to_picture(pixels).convert("RGBA")
    d = ImageDraw.Draw(picture)
    for i in range(30):
        x, y, r = 180 + i * 7, 150 - i * 3, 1 + i // 6
        d.ellipse((x - r, y - r, x + r, y + r), fill=(200 + i * 2, 210 + i, 255, 255))
    house = (20, 18, 30, 255)
    d.rectangle((300, 640, 724, 768), fill=house)
    d.pieslice((560, 560, 700, 720), 180, 360, fill=house)
    d.polygon([(280, 640), (512, 560), (744, 640)], fill=house)
    for x in (340, 420, 604, 660):
        d.rectangle((x, 680, x + 28, 716), fill=(250, 210, 120, 255))
    label(picture, "The Stargazer's House", (width // 2, 404), 64, (240, 225, 180, 255))
    label(picture, "a hidden-object adventure", (width // 2, 480), 30, (200, 190, 170, 255))
    return picture


def logo_texture(card):
    """The card in a picture of powers of two, where the engine would pad it
    to: a texture's first rows are the picture's bottom ones, and the logo's
    window shows the first 768. The rows above stay black, never drawn."""
    texture = Image.new("RGB", LOGO_TEXTURE_SIZE)
    texture.paste(card.convert("RGB"), (0, LOGO_TEXTURE_SIZE[1] - card.height))
    return texture


def small_logo(text, colour):
    width, height = SMALL_LOGO_SIZE
    picture = canvas(width, height)
    ImageDraw.Draw(picture).rounded_rectangle((1, 1, width - 2, height - 2), radius=10, fill=colour + (255,),
                                              outline=(20, 20, 30, 255), width=2)
    label(picture, text, (width // 2, height // 2), 18, (250, 245, 235, 255))
    return picture


def small_logo_description():
    """All three attributes or none; logo 1 has none."""
    return xml_bytes(node("root", None, node("logo", {"min_point": "0 0", "max_point": "128 64",
                                                       "link": MORE_GAMES_URL})))


# The rows of the credits' picture (from the top) that no line of the roll
# passes over: the roll lays the picture 50 units below its block's title
# and the previous block's last line 70 units above the title, and the
# block's first line comes 130 units after the title, while every line is
# wider than the picture. The comet keeps to the band over the title, the
# stars to it and to the rows under the title.
CREDITS_PICTURE_CLEAR_BANDS = ((90, 152), (210, 252))


def credits_picture():
    width, height = CREDITS_PICTURE_SIZE
    picture = canvas(width, height, (0, 0, 0, 0))
    for i, (top, bottom) in enumerate(CREDITS_PICTURE_CLEAR_BANDS):
        stars(picture, (0, top, width, bottom), 40, 7 + i)
    top, bottom = CREDITS_PICTURE_CLEAR_BANDS[0]
    d = ImageDraw.Draw(picture)
    for t in np.linspace(0, 1, 40):
        x, y = int(70 + 340 * t), int(bottom - 6 - (bottom - top - 30) * t)
        r = int(2 + 10 * t)
        level = int(60 + 190 * t)
        d.ellipse((x - r, y - r, x + r, y + r), fill=(level, level, 255, int(40 + 200 * t)))
    return picture


# The credits by text id: blocks with a title and lines, one with a picture,
# one with lines only (two, so the gap before the closing title follows its
# last line), and the closing title of the final credits.
CREDITS = {
    "credits/block_00/title": "The Stargazer's House",
    "credits/block_00/text_00": "A hidden-object adventure",
    "credits/block_00/text_01": "designed, drawn and scored",
    "credits/block_00/text_02": "by the Kestrix team",
    "credits/block_01/title": "Made with",
    "credits/block_01/image": CREDITS_PICTURE,
    "credits/block_01/text_00": "SDL, OpenGL and Mesa",
    "credits/block_01/text_01": "Ogg, Vorbis and Theora",
    "credits/block_01/text_02": "Lua, pugixml, libpng and libjpeg",
    "credits/block_01/text_03": "The DejaVu and Noto Color Emoji fonts",
    "credits/block_02/text_00": "No astronomers were harmed",
    "credits/block_02/text_01": "in the making of this game",
    "credits/block_end/title": "Thank you for playing",
}


def build_shell():
    files = {}
    entries = []
    for c in CURSORS:
        files[c.texture + ".tga"] = tga_bytes(cursor_picture(c), rle=c.rle, top_left=c.top_left)
        entries.append(tsf.Entry(c.texture, ".tga", CURSOR_SIZE, CURSOR_SIZE, 32, tsf.FORMAT_RGBA))
    files[paths.CURSOR_LIST] = cursor_list()
    files[paths.CURSOR_RESOURCES] = cursor_resources()

    files[paths.GUI_SOUNDS] = gui_sounds_xml()
    for key, make in GUI_SOUND_FILES.items():
        files[gui_sound_file(key)] = audio.wav_bytes(make())

    files[paths.DISTRIBUTOR] = xml_bytes(node("root", None, node("distributor", {"name": DISTRIBUTOR_NAME})))
    files[paths.MORE_GAMES] = ("[InternetShortcut]\r\nURL=%s\r\n" % MORE_GAMES_URL).encode()

    # The big logos are probed by extension, not listed; the code shows 768
    # rows of a 1024 x 1024 texture.
    files[paths.big_logo(0) + ".jpg"] = jpeg_bytes(logo_texture(studio_card()))
    for number, text, colour in ((0, "SAMPLE", (70, 60, 140)), (1, "DEMO", (40, 110, 90))):
        name = paths.small_logo(number)
        files[name + ".png"] = png_bytes(small_logo(text, colour))
        entries.append(tsf.Entry(name, ".png", SMALL_LOGO_SIZE[0], SMALL_LOGO_SIZE[1], 32, tsf.FORMAT_RGBA))
    files[paths.small_logo(0) + ".xml"] = small_logo_description()

    picture = paths.data_path(paths.LOGOS, CREDITS_PICTURE)
    files[picture + ".png"] = png_bytes(credits_picture())
    entries.append(tsf.Entry(picture, ".png", CREDITS_PICTURE_SIZE[0], CREDITS_PICTURE_SIZE[1], 32,
                             tsf.FORMAT_RGBA))
    return files, entries


# The GUI scene and the main menu. GUI space is 1024 x 768 with y up;
# positions are lower-left corners, a child's counted from its parent's.
MENU_BACKGROUND_SIZE = (1024, 1024)
# The menu's wall: the stargazer's dome at night, dimmed toward this colour so
# the buttons and the title stand out against it.
MENU_WALL = (24, 28, 64)
MENU_WALL_SHARE = 0.5
MENU_TITLE_SIZE = (512, 128)
# Centred between the columns, under the visitor's plate at the left.
MENU_TITLE_POSITION = (256, 560)
MENU_BUTTON_CELL = (256, 64)
# Normal, hovered, pressed, disabled.
MENU_BUTTON_FACES = [((70, 60, 140), (250, 240, 220)), ((100, 90, 180), (255, 255, 240)),
                     ((50, 40, 100), (220, 210, 190)), ((80, 80, 88), (160, 160, 160))]
# The menu's two columns stand at the screen's sides, and every window opens
# between them: a double click on a window's button that closes it lands on
# no button of the menu, and one on a menu's button that opens a window on
# no button of the window.
MENU_LEFT_COLUMN = 8
MENU_RIGHT_COLUMN = 760
# (layer, label, position): the buttons the menu's script answers.
MENU_BUTTONS = [("button_new_game", "NEW GAME", (MENU_LEFT_COLUMN, 380)),
                ("button_more_games", "MORE GAMES", (MENU_LEFT_COLUMN, 300)),
                ("button_credits", "CREDITS", (MENU_LEFT_COLUMN, 220)), ("button_quit", "QUIT", (MENU_LEFT_COLUMN, 140)),
                ("button_continue", "CONTINUE", (MENU_RIGHT_COLUMN, 460)),
                ("button_bonus", "BONUS", (MENU_LEFT_COLUMN, 460)),
                ("button_trailer", "TRAILER", (MENU_RIGHT_COLUMN, 380)),
                ("button_options", "OPTIONS", (MENU_RIGHT_COLUMN, 300)),
                ("button_extras", "EXTRAS", (MENU_RIGHT_COLUMN, 220)), ("button_guide", "GUIDE", (MENU_RIGHT_COLUMN, 140))]
# The buttons the menu's script switches on and off ("<name>_on", "_off").
SWITCHED_BUTTONS = {"button_continue": "menu_continue", "button_bonus": "menu_bonus"}
PROFILE_PLATE_SIZE = (256, 64)
# Over the left column, above the title and the extras' row of buttons.
PROFILE_PLATE_POSITION = (MENU_LEFT_COLUMN, 696)
SCORE_TEXT_ID = "gameplay/ui/scores_text_main_menu"
MENU_RESOURCE_GROUP = "ui/main_menu"

MORE_GAMES_FAILED_TEXT_ID = "main_menu/more_games_failed"
# The score is the visitor's, not one game's: a step pays once a visitor,
# so a new game scores nothing for steps an earlier one was paid for.
MENU_TEXTS = {SCORE_TEXT_ID: "Visitor's score: #TOTAL_SCORE#",
              MORE_GAMES_FAILED_TEXT_ID: "The web page could not be opened: no web browser was found."}


def menu_picture_path(name):
    return paths.data_path(paths.UI_PICTURES, name)


def menu_background():
    width, height = MENU_BACKGROUND_SIZE
    house = draw_dome_without_hatch()
    wall = canvas(width, height, MENU_WALL + (255,)).convert("RGB")
    return Image.blend(house.convert("RGB"), wall, MENU_WALL_SHARE)


def menu_title():
    width, height = MENU_TITLE_SIZE
    picture = canvas(width, height)
    d = ImageDraw.Draw(picture)
    d.rounded_rectangle((2, 2, width - 3, height - 3), radius=16, outline=(181, 142, 72, 255), width=4)
    label(picture, "THE STARGAZER'S HOUSE", (width // 2, height // 2), 31, (240, 225, 180, 255))
    return picture


def menu_button(text):
    width, height = MENU_BUTTON_CELL
    picture = canvas(width * len(MENU_BUTTON_FACES), height)
    d = ImageDraw.Draw(picture)
    for i, (face, ink) in enumerate(MENU_BUTTON_FACES):
        x = i * width
        d.rounded_rectangle((x + 2, 2, x + width - 3, height - 3), radius=14, fill=face + (255,),
                            outline=(181, 142, 72, 255), width=3)
        label(picture, text, (x + width // 2, height // 2), 24, ink + (255,))
    return picture


def profile_plate():
    width, height = PROFILE_PLATE_SIZE
    picture = canvas(width, height)
    ImageDraw.Draw(picture).rounded_rectangle((1, 1, width - 2, height - 2), radius=12, fill=(40, 36, 80, 255),
                                              outline=(181, 142, 72, 255), width=2)
    return picture


class MenuPicture:
    def __init__(self, name, draw, frames=1, alpha=True, resources=0):
        self.name, self.draw, self.frames, self.alpha, self.resources = name, draw, frames, alpha, resources

    @property
    def shader(self):
        return MENU_RESOURCE_GROUP + "/" + self.name


# The first list holds the menu's frame, the second its buttons.
MENU_PICTURES = [MenuPicture("background", menu_background, alpha=False), MenuPicture("title", menu_title),
                 MenuPicture("profile_plate", profile_plate)] + [
    MenuPicture(layer, lambda text=text: menu_button(text), frames=len(MENU_BUTTON_FACES), resources=1)
    for layer, text, _ in MENU_BUTTONS]


# The windows' scripts the GUI scene loads before its own.
GUI_WINDOW_SCRIPTS = ("windows.lua", "options.lua", "extras.lua")


# How far the GUI scene's layers stand behind the top-level depth its root
# shares with the start-up logos' window: deeper than anything of the menu
# the logos cover (the menu's layers count some 170 steps), and near enough
# that the cursor's window, lifted by the code, stays in front of the
# console.
GUI_SCENE_BEHIND = 1000


# Steps the credits' cover is lifted by, and with it every layer after it:
# in front of all that the mounts before it hold, the menu's scene and the
# level's windows (up to 12000 steps above their mount, with the scenes in
# them), and behind the level's cursor window (20000).
CREDITS_COVER_LIFT = 15000


def gui_scene():
    # The cursor's window last, above everything else the scene holds.
    mounts = [level_screens.level_mount(name) for name in level_screens.LEVEL_MOUNTS] + [
        node(name) for name in ("window_main_menu_bottom", "window_credits", "window_cursor")]
    # The first layer's steps count for all that follow it: the level's lower
    # window stands back by the upper one's lift, so that the upper one and
    # all after it keep their places.
    mounts[0].set("extra_height", str(-GUI_SCENE_BEHIND - level_screens.LEVEL_UPPER_LIFT))
    mounts[1].set("extra_height", str(level_screens.LEVEL_UPPER_LIFT))
    script = node("gui", {"file_name": paths.relative(paths.GUI_SCENE, paths.GUI_SCRIPT)},
                  *window_scripts(paths.GUI_SCENE, GUI_WINDOW_SCRIPTS))
    # The credits' cover hides the menu while they roll. The guide's window
    # and the level's screens (over the level's windows) lie under the
    # cursor's, and so does the in-level menu, in front of them all.
    # The credits' cover and the loading screen lift every later layer; the
    # in-level menu keeps its place between the level's windows and the
    # cursor's mount.
    level_menu = options.level_menu_window()
    level_menu.set("extra_height", str(options.LEVEL_MENU_EXTRA_HEIGHT - CREDITS_COVER_LIFT -
                                       level_screens.LOADING_EXTRA_HEIGHT))
    cover = node("credits_cover", {"alpha": "0", "maps": "credits_cover_map",
                                   "extra_height": str(CREDITS_COVER_LIFT)},
                 node("background", {"shader": options.window_shader("cover"), "position": "0 0",
                                     "size": "1024 768"}))
    layers = node("layers", None, *mounts[:3], cover, *mounts[3:-1],
                  extras.strategy_window(), level_screens.loading_window(), level_screens.pause_window(),
                  level_screens.congrats_window(), level_screens.credits_close_window(),
                  level_menu, mounts[-1])
    maps = node("maps", {"include": "options_window"}, *level_screens.maps(), *extras.strategy_maps(),
                *options.window_maps(["credits_cover"]))
    return xml_bytes(node("gui_loaded", {"include": paths.relative(paths.GUI_SCENE, paths.WINDOWS_LIBRARY)}, layers,
                          node("animations", {"include": "options_window"}, *level_screens.animations()),
                          maps, node("scripts", None, script)))


def window_scripts(scene_path, names):
    """The windows' script functions, run in the scene's own script state."""
    return [node(name.split(".")[0],
                 {"file_name": paths.relative(scene_path, paths.data_path(paths.WINDOWS_LUA, name))})
            for name in names]


def main_menu_scene():
    buttons = [node(layer, {"shader": MENU_RESOURCE_GROUP + "/" + layer, "type": "button",
                            "position": numbers(*position), "size": numbers(*MENU_BUTTON_CELL)})
               for layer, _, position in MENU_BUTTONS]
    # CONTINUE and BONUS are lit only while they lead somewhere.
    for button in buttons:
        if button.tag in SWITCHED_BUTTONS:
            button.set("maps", SWITCHED_BUTTONS[button.tag] + "_map")
    # The program writes the score here once a visitor is chosen; until
    # then it stays empty.
    score = node("scores_text", {"type": "text_label", "font": "sans16", "alignment_h": "center",
                                 "alignment_v": "center", "text_color": "1 0.86 0.55 1",
                                 "position": "16 6", "size": "224 26"})
    name = node("profile_name_text", {"type": "text_label", "font": "sans16", "alignment_h": "center",
                                      "alignment_v": "center", "text_color": "1 1 1 1", "position": "16 34",
                                      "size": "224 26"})
    # The plate opens the visitors' window.
    plate = node("button_profile", {"shader": MENU_RESOURCE_GROUP + "/profile_plate", "type": "button",
                                    "position": numbers(*PROFILE_PLATE_POSITION),
                                    "size": numbers(*PROFILE_PLATE_SIZE)}, score, name)
    # The options and profile windows come from the windows' library, above
    # the menu, and so does the extras window, which covers it whole.
    layers = node("layers", {"include": "options_window;profile_windows"},
                  node("background", {"shader": MENU_RESOURCE_GROUP + "/background", "position": "0 0",
                                      "size": numbers(*MENU_BACKGROUND_SIZE)}),
                  node("title", {"shader": MENU_RESOURCE_GROUP + "/title", "position": numbers(*MENU_TITLE_POSITION),
                                 "size": numbers(*MENU_TITLE_SIZE), "alpha": "0", "maps": "title_map"}),
                  node("window_main_menu", None, node("controls", {"maps": "menu_controls_map"}, plate, *buttons)),
                  # Shown for a while when MORE GAMES could not open its page.
                  node("more_games_notice", {"type": "text_label", "font": "sans16", "alignment_h": "center",
                                             "alignment_v": "center", "text_color": "1 0.75 0.6 1",
                                             "text": MORE_GAMES_FAILED_TEXT_ID, "position": "192 72",
                                             "size": "640 40", "alpha": "0", "maps": "more_games_notice_map"}),
                  extras.extras_window())
    animations = node("animations", {"include": "options_window;profile_windows"},
                      node("title_appear", None, node("fade", {"time": "1", "alpha": "0 1"})))
    maps = node("maps", {"include": "options_window;profile_windows"},
                node("title_map", None, node("appear", {"event": "menu_appear", "animation": "title_appear"})),
                *options.window_maps(["window_extras", "more_games_notice"]), options.blocking_map("menu_controls"),
                *(options.blocking_map(name) for name in SWITCHED_BUTTONS.values()))
    script = node("main_menu", {"file_name": paths.relative(paths.MAIN_MENU_SCENE, paths.MAIN_MENU_SCRIPT)},
                  *window_scripts(paths.MAIN_MENU_SCENE, ("windows.lua", "options.lua", "profiles.lua", "extras.lua")))
    return xml_bytes(node("main_menu", {"include": paths.relative(paths.MAIN_MENU_SCENE, paths.WINDOWS_LIBRARY)},
                          layers, animations, maps, node("scripts", None, script)))


def menu_resources(index):
    """The menu's pictures; the first list also holds the windows' look."""
    group = node("main_menu")
    for p in MENU_PICTURES:
        if p.resources != index:
            continue
        attributes = {"name": p.name, "texture_name": menu_picture_path(p.name), "alpha_blend": "1" if p.alpha else "0"}
        if p.frames > 1:
            attributes.update(frame_count=str(p.frames), net_size=numbers(p.frames, 1))
        group.append(node("shader", attributes))
    ui = node("ui", None, group, options.window_shaders()) if index == 0 else node("ui", None, group)
    return xml_bytes(node("resources", None, ui))


def build_menus():
    files = {paths.GUI_SCENE: gui_scene(), paths.MAIN_MENU_SCENE: main_menu_scene(),
             paths.GUI_RESOURCES: xml_bytes(node("resources", None, node("ui", None, options.window_shaders())))}
    for index, name in enumerate(paths.MAIN_MENU_RESOURCES):
        files[name] = menu_resources(index)
    files[paths.GUI_SCRIPT] = scripts.source("gui.lua")
    files[paths.data_path(paths.WINDOWS_LUA, "extras.lua")] = scripts.source("extras.lua")
    # The menu runs precompiled; the source stays beside it.
    text = scripts.source("main_menu.lua")
    files[paths.MAIN_MENU_SCRIPT] = text
    files[scripts.companion(paths.MAIN_MENU_SCRIPT)] = scripts.precompiled(text, "main_menu.lua")
    entries = []
    for p in MENU_PICTURES:
        picture = p.draw()
        files[menu_picture_path(p.name) + ".png"] = png_bytes(picture)
        bits, fmt = (32, tsf.FORMAT_RGBA) if picture.mode == "RGBA" else (24, tsf.FORMAT_RGB)
        entries.append(tsf.Entry(menu_picture_path(p.name), ".png", picture.width, picture.height, bits, fmt))
    return files, entries


def build_dev():
    """The developer's files: the logos and menus skipped, a new game of the
    main chapter started in the parlour (without a final line break, though
    the game trims one), and two items for the bar of the first level played
    (an empty line between them)."""
    return {paths.SKIP_MENUS: b"skip\n", paths.START_LOCATION: b"jx_parlour",
            paths.ADD_INVENTORY_FILE: b"oil_can\n\nletter\n"}, []
