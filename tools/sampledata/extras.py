"""The extras' files: the concept pictures, the wallpapers of each screen
shape, the music folder the player may save and the tracks of the extras'
music player (the two extra mahjong boards are mahjong_boards.py's), the strategy guide
("extras\\strategy_guide\\guide.xml", UTF-16LE) with its 640 x 480
screenshots (one listed but missing), the texts the windows show, and the
layers of the extras window (main menu) and of the guide window (GUI scene)
with the script functions that write the control channel for their buttons
("lua\\extras.lua": `extras_update`, `strategy_update`)."""

import io
import os

import audio
import game
import mahjong
import options
import paths
import story
from PIL import Image, ImageChops, ImageFilter, ImageOps
from draw import jpeg_bytes, paint
from places.backgrounds import room_picture
from scenes.writer import node, numbers, xml_bytes

EXTRAS = "extras"
CONCEPTS = paths.data_path(EXTRAS, "concepts")
WALLPAPERS = paths.data_path(EXTRAS, "wallpapers")
MUSIC = paths.data_path(EXTRAS, "music")
SCREENSAVER = paths.data_path(EXTRAS, "screensaver")
GUIDE = paths.data_path(EXTRAS, "strategy_guide", "guide.xml")
SCREENS = paths.data_path(EXTRAS, "strategy_guide", "screens")
TRACKS = paths.data_path(paths.AUDIO, "music", "ho_playlist")

SCREENSHOT_SIZE = (640, 480)
# The screenshots' files: each in the bottom left of a picture of powers of two.
SCREENSHOT_TEXTURE_SIZE = (1024, 512)
# Small pictures keep the tree small: the program copies them and shows
# them whole, at three quarters, beside the music player.
CONCEPT_SIZE = (512, 256)
CONCEPT_VIEW_SIZE = (384, 192)
# One wallpaper per screen shape the program tells apart: other 4:3, 1024
# wide, 1280 wide, and wider than 1.35.
WALLPAPER_SIZES = {0: (160, 120), 1: (128, 96), 2: (160, 128), 3: (160, 90)}

TRACK_TITLES = ["Dusk over the Island", "The Brass Keeper", "Comet Night"]
TEXTS = {"main_menu/bonus_content/music/track_%d" % n: title for n, title in enumerate(TRACK_TITLES)}
# The captions of the extras' and the guide's buttons.
CAPTIONS = {"concept_1": "Concept 1", "concept_2": "Concept 2", "wallpaper": "Wallpaper",
            "screensaver": "Screensaver", "save_music": "Save music", "board_1": "24 tiles", "board_2": "36 tiles",
            "shuffle": "Shuffle tiles", "end_board": "Stop playing", "close": "Close", "back": "Back", "previous": "<",
            "next": ">", "title": "Extras", "guide": "Strategy guide", "mahjong": "Mahjong solitaire"}
TEXTS.update({"main_menu/bonus_content/" + key: text for key, text in CAPTIONS.items()})
# What the window tells the player: where a file went (the path follows on
# a line of its own) or what this system does not do.
TEXTS.update({"main_menu/bonus_content/" + key: text for key, text in {
    "concept_saved": "The picture is saved as",
    "music_saved": "The music is saved in",
    "not_saved": "Nothing could be saved: neither the documents nor the desktop folder can be written.",
    "no_wallpaper": "This system cannot set a desktop wallpaper.",
    "no_screensaver": "This system cannot install a screen saver."}.items()})

# Lines on one guide page at most: a place with more takes more pages,
# shared evenly between them.
GUIDE_PAGE_LINES = 12


def guide_chapters():
    """(title, [(screenshots, lines)]) per chapter: the walk-through place
    by place, each page with its place's picture."""
    out = []
    for title, places in story.guide_chapters():
        pages = []
        for place, lines in places:
            count = -(-len(lines) // GUIDE_PAGE_LINES)
            share = -(-len(lines) // count)
            for at in range(0, len(lines), share):
                pages.append(([screenshot_name(place)], lines[at:at + share]))
        out.append((title, pages))
    # A page may list a picture the guide does not ship: its icon stays hidden.
    out[-1][1][-1][0].append(MISSING_SCREENSHOT)
    return out


def screenshot_name(place):
    return place.split("_", 1)[1] + ".jpg"


MISSING_SCREENSHOT = "bloom.jpg"


def screenshot(place):
    """The place's own picture, as the player sees it, at the guide's size,
    in the bottom left of a picture of powers of two, where the engine would
    pad it to (a texture's first rows are the picture's bottom ones): the
    guide shows that share of it (0.625 x 0.9375)."""
    texture = Image.new("RGB", SCREENSHOT_TEXTURE_SIZE)
    texture.paste(room_picture(place).resize(SCREENSHOT_SIZE, Image.LANCZOS).convert("RGB"),
                  (0, SCREENSHOT_TEXTURE_SIZE[1] - SCREENSHOT_SIZE[1]))
    return texture


def track_file(n):
    return paths.data_path(TRACKS, "track_%d.ogg" % n)


# Each track is a short piece of its own, 30 to 40 s: the A and the B
# phrase of four chords (in Hz), the beat in seconds and the melody's seed.
TRACK_PIECES = [
    (([[220, 277, 330], [196, 247, 294], [175, 220, 262], [196, 247, 294]],
      [[147, 175, 220], [165, 208, 247], [220, 277, 330], [165, 208, 247]]), 0.45, 11),
    (([[147, 175, 220], [165, 196, 247], [131, 165, 196], [110, 139, 165]],
      [[175, 220, 262], [131, 165, 196], [147, 175, 220], [110, 139, 165]]), 0.5, 23),
    (([[262, 330, 392], [247, 294, 370], [220, 262, 330], [196, 247, 294]],
      [[175, 220, 262], [196, 247, 294], [165, 196, 247], [196, 247, 294]]), 0.55, 37),
]


def track_music(n):
    progressions, beat, seed = TRACK_PIECES[n]
    return audio.piece(progressions, beat, seed)


def house_picture(size):
    """The stargazer's house at night with the comet over it: the first
    concept picture and every wallpaper."""
    width, height = size
    image = paint.stargazers_house(size, 5)
    paint.comet(image, (int(width * 0.3), int(height * 0.14)), int(width * 0.22), 200)
    return image


def dome_sketch(size):
    """The dome inside, as a coloured sketch on paper: the second concept
    picture."""
    room = room_picture("jx_dome").resize(size, Image.LANCZOS)
    lines = ImageOps.autocontrast(room.convert("L").filter(ImageFilter.CONTOUR))
    paper = Image.new("RGB", size, (236, 226, 200))
    sketch = ImageChops.multiply(paper, lines.convert("RGB"))
    return Image.blend(sketch, ImageChops.multiply(paper, ImageOps.autocontrast(room)), 0.45)


def bmp_bytes(image):
    out = io.BytesIO()
    image.convert("RGB").save(out, format="BMP")
    return out.getvalue()


def guide_xml():
    """The wide guide: guide > chapter (h2, page (img src, ul > li))."""
    lines = ['<?xml version="1.0" encoding="UTF-16"?>', "<book>", "<guide>"]
    for title, pages in guide_chapters():
        lines.append("<chapter><h2>%s</h2>" % title.replace("'", "&apos;"))
        for screenshots, texts in pages:
            lines.append("<page>")
            lines += ['<img src="%s"/>' % name for name in screenshots]
            lines.append("<ul>" + "".join("<li>%s</li>" % text for text in texts) + "</ul>")
            lines.append("</page>")
        lines.append("</chapter>")
    lines += ["</guide>", "</book>"]
    return b"\xff\xfe" + "\r\n".join(lines).encode("utf-16-le")


# The music player's column: between the menu's columns (which lie behind
# the window), so that no button of the window stands over one of the menu.
MUSIC_COLUMN = (280, 280)
# The right of the window, beside the music player and above the notice: a
# concept picture or a board is shown there, one at a time, inside the
# window's drawn rim (WINDOW_RIM: the panel picture's edge, stretched over
# the whole screen) with a margin.
SHOW_AREA = (568, 96, 424, 424)
WINDOW_RIM = 16


def mahjong_layer_at():
    """Where the board's layer lies so that the boards with their rules
    above them stand in the middle of SHOW_AREA: the mahjong background puts
    the board's corner at mahjong.BOARD_POSITION of the layer."""
    left, bottom, right, top = mahjong.extras_stack_box()
    x, y, width, height = SHOW_AREA
    corner = (x + (width - (right - left)) // 2 - left, y + (height - (top - bottom)) // 2 - bottom)
    return tuple(c - b for c, b in zip(corner, mahjong.BOARD_POSITION))


MAHJONG_LAYER_AT = mahjong_layer_at()


def extras_window():
    """The layers of the main menu's extras window: the music player's track
    buttons (check boxes that keep the playing track selected) with their
    title and time labels, the place a concept picture is shown in, the
    notice that tells the player where a file went, and the window the extra
    boards play in."""
    music_x, music_width = MUSIC_COLUMN
    tracks = [node("button_track_%d" % n, {"type": "check_box", "position": numbers(music_x, 420 - 60 * n),
                                             "size": numbers(music_width, 48)},
                   node("text", {"type": "text_label", "font": "button", "size": numbers(music_width - 70, 40)}),
                   node("text_time", {"type": "text_label", "font": "button",
                                      "position": numbers(music_width - 64, 0), "size": numbers(60, 40)}))
              for n in range(len(TRACK_TITLES))]
    def button(name, x, y, caption):
        return captioned(name, (x, y), (120, 48), caption)

    x, y, width, height = SHOW_AREA
    concept = node("concept_view", {"position": numbers(x + (width - CONCEPT_VIEW_SIZE[0]) // 2,
                                                        y + (height - CONCEPT_VIEW_SIZE[1]) // 2),
                                    "size": numbers(*CONCEPT_VIEW_SIZE)})
    notice = node("notice", {"type": "text_label", "font": options.FONT, "text_color": options.INK,
                             "alignment_h": "center", "alignment_v": "center", "multilined": "1",
                             "inscribable_in_bounds": "1", "position": numbers(40, 24), "size": numbers(944, 64)})
    # The whole screen: the menu's buttons lie behind it.
    return options.window("window_extras", (0, 0, 1024, 768),
                          caption_label("title", (384, 700), (256, 40), "title"),
                          node("concepts", None, button("save_1", 60, 600, "concept_1"),
                               button("save_2", 200, 600, "concept_2")),
                          node("wallpapers", None, button("set_1", 340, 600, "wallpaper")),
                          node("screensaver", None, button("set_1", 480, 600, "screensaver")),
                          node("window_music", None, node("tracks", None, *tracks),
                               button("save", music_x, 200, "save_music")),
                          concept, notice,
                          node("window_game_mahjong", None,
                               node("mahjong_layer", {"position": numbers(*MAHJONG_LAYER_AT),
                                                      "size": numbers(width, height)}),
                               # The boards' buttons under a heading that says what they play.
                               caption_label("heading", (620, 652), (260, 28), "mahjong"),
                               button("board_1", 620, 600, "board_1"), button("board_2", 760, 600, "board_2"),
                               button("shuffle", 620, 540, "shuffle"), button("close_board", 760, 540, "end_board")),
                          button("close", 880, 680, "close"))


def caption_label(tag, position, size, caption):
    return node(tag, {"type": "text_label", "font": "button", "text_color": options.INK, "alignment_h": "center",
                      "alignment_v": "center", "text": "main_menu/bonus_content/" + caption,
                      "position": numbers(*position), "size": numbers(*size)})


def captioned(name, position, size, caption):
    """A button with the windows' face and its caption."""
    return node(name, {"type": "button", "shader": options.window_shader("button"), "position": numbers(*position),
                       "size": numbers(*size)}, caption_label("caption", (0, 0), size, caption))


def strategy_window():
    """The layers of the GUI scene's guide window: a button per chapter with
    its title, the arrows, the two text labels, the page number, one icon per
    screenshot place and the way back to the chapter list. The chapter list
    and the pages take turns ("strategy_show_chapters", "strategy_show_pages")."""
    chapters = [node("button_%d" % i, {"type": "button", "shader": options.window_shader("button_light_hover"),
                                       "position": numbers(380, 500 - 70 * i), "size": numbers(260, 56)},
                     node("text", {"type": "text_label", "font": "button", "text_color": options.INK,
                                   "alignment_h": "center", "alignment_v": "center", "size": numbers(260, 56)}))
                for i in range(len(story.CHAPTER_TITLES))]
    # The screenshots in a column at the left, the text beside them filling
    # the page from the top, in the larger letters; a page without one has
    # the whole width.
    icons = [node("icon_%d" % i, {"position": numbers(60, 450 - 170 * i), "size": numbers(202, 146)})
             for i in range(2)]
    text = {"type": "text_label", "font": "button", "text_color": options.INK}
    page = dict(text, font="sans24", alignment_h="left", alignment_v="top", multilined="1", line_spacing="1.4",
                inscribable_in_bounds="1")
    inner = node("inner_menu", {"alpha": "0", "maps": "strategy_pages_map"},
                 captioned("arrow_left", (100, 80), (64, 48), "previous"),
                 captioned("arrow_right", (860, 80), (64, 48), "next"),
                 node("common_text", dict(page, position=numbers(290, 150), size=numbers(674, 450))),
                 node("common_text_full", dict(page, position=numbers(100, 150), size=numbers(864, 450))),
                 node("pages", None, node("text", dict(text, position=numbers(480, 80), size=numbers(64, 40),
                                                       alignment_h="center", alignment_v="center"))),
                 *icons)
    back = captioned("button_back", (40, 680), (120, 48), "back")
    back.set("alpha", "0")
    back.set("maps", "strategy_pages_map")
    close = captioned("close", (880, 680), (120, 48), "close")
    return options.window("window_strategy", (0, 0, 1024, 768),
                          node("chapters_menu", {"alpha": "0", "maps": "strategy_chapters_map"},
                               caption_label("title", (312, 640), (400, 48), "guide"), *chapters, close), inner, back)


def strategy_maps():
    """The guide's faces, shown in turn, and the guide's window itself."""
    faces = [node("strategy_%s_map" % face, None,
                  node("appear", {"event": "strategy_show_" + face, "animation": "window_appear"}),
                  node("disappear", {"event": "strategy_show_" + other, "animation": "window_disappear"}))
             for face, other in (("chapters", "pages"), ("pages", "chapters"))]
    return faces + list(options.window_maps(["window_strategy"]))


def build_extras():
    files = {}
    for n, draw in enumerate((house_picture, dome_sketch), start=1):
        files[paths.data_path(CONCEPTS, "concept_%d.jpg" % n)] = jpeg_bytes(draw(CONCEPT_SIZE), quality=70)
    for kind, size in WALLPAPER_SIZES.items():
        files[paths.data_path(WALLPAPERS, "wallpaper_%d_1.bmp" % kind)] = bmp_bytes(house_picture(size))
    for n in range(len(TRACK_TITLES)):
        ogg = audio.ogg_bytes(track_music(n))
        files[track_file(n)] = ogg
        files[paths.data_path(MUSIC, "track_%d.ogg" % n)] = ogg
    for place in game.places():
        files[paths.data_path(SCREENS, screenshot_name(place.name))] = jpeg_bytes(screenshot(place.name), quality=60)
    files[GUIDE] = guide_xml()
    return files, []


def make_folders(root):
    """The screen-saver folder ships empty: no screen saver for this system."""
    os.makedirs(os.path.join(root, paths.disk_path(SCREENSAVER)), exist_ok=True)
