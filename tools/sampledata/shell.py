"""The front end's files: the cursors ("data\\cursors\\cursors.xml", their
TGA pictures and materials), the GUI sounds ("data\\audio\\gui_sounds.xml"
and their clicks), the distributor's name, the more-games link, the
start-up picture logo, the small logos, and the credits' texts and picture."""

import numpy as np
from PIL import ImageDraw

import audio
import paths
from draw import canvas, from_pixels, jpeg_bytes, label, png_bytes, stars, tga_bytes, vertical_gradient
from formats import tsf
from scenes.writer import node, xml_bytes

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
SMALL_LOGO_SIZE = (128, 64)
CREDITS_PICTURE = "credits_stars"
CREDITS_PICTURE_SIZE = (512, 256)


def studio_card():
    width, height = LOGO_SIZE
    picture = from_pixels(vertical_gradient(width, height, (10, 14, 40), (40, 30, 70)))
    stars(picture, (0, 0, width, height), 300, 1838)
    d = ImageDraw.Draw(picture)
    d.ellipse((432, 200, 592, 360), outline=(240, 220, 160, 255), width=6)
    d.line((592, 280, 760, 180), fill=(240, 220, 160, 255), width=4)
    label(picture, "SAMPLE DATA", (width // 2, 470), 72, (240, 230, 200, 255))
    label(picture, "a Kestrix demonstration", (width // 2, 550), 28, (200, 190, 170, 255))
    return picture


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


def credits_picture():
    width, height = CREDITS_PICTURE_SIZE
    picture = canvas(width, height, (0, 0, 0, 0))
    stars(picture, (0, 0, width, height), 120, 7)
    d = ImageDraw.Draw(picture)
    tail = np.linspace(0, 1, 40)
    for i, t in enumerate(tail):
        x, y = int(80 + 300 * t), int(200 - 130 * t)
        r = int(2 + 10 * t)
        level = int(60 + 190 * t)
        d.ellipse((x - r, y - r, x + r, y + r), fill=(level, level, 255, int(40 + 200 * t)))
    label(picture, "COMET", (width // 2, 228), 24, (230, 230, 255, 255))
    return picture


# The credits by text id: blocks with a title and lines, one with a picture,
# one with lines only, and the closing title of the final credits.
CREDITS = {
    "credits/block_00/title": "The Stargazer's House",
    "credits/block_00/text_00": "Design: the project's generators",
    "credits/block_00/text_01": "Pictures: drawn by Pillow",
    "credits/block_00/text_02": "Sounds: synthesised with NumPy",
    "credits/block_01/title": "Made with",
    "credits/block_01/image": CREDITS_PICTURE,
    "credits/block_01/text_00": "SDL, OpenGL and Mesa",
    "credits/block_01/text_01": "libogg, libvorbis and libtheora",
    "credits/block_01/text_02": "Lua, pugixml, libpng and libjpeg",
    "credits/block_01/text_03": "The DejaVu fonts",
    "credits/block_02/text_00": "No astronomers were harmed",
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

    # The big logos are probed by extension, not listed: 1024 x 768 is no
    # power of two, and the code shows the top 768 rows of the padded texture.
    files[paths.big_logo(0) + ".jpg"] = jpeg_bytes(studio_card())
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
