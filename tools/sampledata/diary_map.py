"""The level's two screens over the location. The diary
("data\\diary\\scene.xml"): a book whose four pages lie in a scroll area,
with a close button whose click reaches the script as
"ON_CLICK_book___close_button". The travel map of each chapter
("data\\map\\scene.xml", "scene_qk.xml") with its slot list
("scenes_names.xml", "scenes_names_qk.xml"): per place a slot under
"root_container" with the place's picture, the layer the title scroll
hangs from, and marks that the script shows for the place the player is
in, places that cannot be entered and places with work left.

The map's scroll model and material are the models' generator's; this
list names them."""

import game
import models
import numpy as np
import paths
import story
from draw import LABEL_FACE, canvas, emoji, label, paint, png_bytes
from layout import BACKGROUND_SIZE, CLOSE_SIZE, SCREEN
from PIL import Image, ImageDraw, ImageFont
from places.backgrounds import draw_background
from places.names import picture_entry
from scenes import scripts
from scenes.writer import node, numbers, xml_bytes

DIARY = paths.data_path("data", "diary")
DIARY_SCENE = paths.data_path(DIARY, "scene.xml")
DIARY_SCRIPT = paths.data_path(DIARY, "diary.lua")
DIARY_NOTES = paths.DIARY_NOTES_SCRIPT
DIARY_PICTURES = paths.data_path(DIARY, "pictures")
# Pictures are drawn at a power of two and shown at their layer's size.
BOOK_AT, BOOK_SIZE = (256, 128), (512, 512)
# Within the book.
PAGES_AT, PAGES_SIZE = (32, 48), (416, 384)
PAGE_PICTURE_SIZE = (512, 512)
PAGE_SIZE = (384, 384)
PAGE_COUNT = 4
SCROLL_BUTTON_SIZE = (32, 32)
CLOSE_AT = (BOOK_SIZE[0] - CLOSE_SIZE[0] - 16, BOOK_SIZE[1] - CLOSE_SIZE[1] - 16)

MAP = paths.data_path("data", "map")
MAP_SCRIPT = paths.data_path(MAP, "map.lua")
MAP_PICTURES = paths.data_path(MAP, "pictures")
SLOT_PICTURE_SIZE = (256, 128)
# A slot's picture stands this high in its slot.
LABEL_SIZE = (256, 32)
MARK_SIZE = (32, 32)
MAP_CLOSE_AT = (SCREEN[0] - CLOSE_SIZE[0] - 24, SCREEN[1] - CLOSE_SIZE[1] - 24)
# Where each chapter's slots stand, in slot order: a title hung below the
# lowest pictures stays above the inventory bar's band (y 130).
SLOT_POSITIONS = {"jx": [(96, 150), (368, 300), (640, 150), (736, 460)],
                  "qk": [(200, 260), (600, 320)]}
# The map hangs a hovered slot's title scroll from the slot's label layer,
# this far from the layer's corner, the scroll's foot centred there; the
# label stands where that hangs the scroll centred below the slot's
# picture, a gap under it, clear of every picture.
SCROLL_FROM_LABEL = (50, 90)
TITLE_GAP = 4
LABEL_AT = (SLOT_PICTURE_SIZE[0] // 2 - SCROLL_FROM_LABEL[0],
            LABEL_SIZE[1] - TITLE_GAP - int(models.SCROLL_SHOWN_HEIGHT) - SCROLL_FROM_LABEL[1])
# Every slot's title stands under its picture, without a hover, where the
# map writes a hovered slot's title on its scroll: in the same font, at the
# map's 0.6 of its size, about the same middle (the scroll's title line
# stands 7 above the scroll's foot, 29 high), so that the scroll rolls out
# behind the very words.
NAME_FONT = "map_location_title"
NAME_FONT_SIZE = 24
NAME_AT = (0, LABEL_AT[1] + SCROLL_FROM_LABEL[1] + 7)
NAME_SIZE = (SLOT_PICTURE_SIZE[0], 29)
MARKS = ("here", "locked", "quest")
TITLE_AT, TITLE_SIZE = (256, SCREEN[1] - 80), (512, 40)


def map_scene_path(chapter):
    return paths.data_path(MAP, "scene.xml" if chapter == "jx" else "scene_%s.xml" % chapter)


def slot_list_path(chapter):
    return paths.data_path(MAP, "scenes_names.xml" if chapter == "jx" else "scenes_names_%s.xml" % chapter)


def slot_key(place):
    """"jx_porch" -> "slot_porch"."""
    return "slot_" + place.name.split("_", 1)[1]


def slots(chapter):
    """(key, place name) per slot, in slot order."""
    return [(slot_key(p), p.name) for p in game.places(chapter)]


def picture_path(folder, name):
    return paths.data_path(folder, name)


# Pictures ------------------------------------------------------------------


def draw_panel(size, fill, outline, text=None, text_size=24):
    picture = canvas(*size)
    ImageDraw.Draw(picture).rounded_rectangle((1, 1, size[0] - 2, size[1] - 2), radius=min(size) // 8,
                                              fill=fill + (255,), outline=outline + (255,), width=3)
    if text:
        label(picture, text, (size[0] // 2, size[1] // 2), text_size, (40, 30, 20, 255))
    return picture


# The grounds drawn on the travel map (picture rows run down): the house and
# its dome on the main chapter's, the pond on the bonus chapter's; the trees
# (MAP_TREE square) stand in the grounds, never on these, on a path, a
# place's picture, the compass rose or the title's band.
MAP_HOUSE = (70, 150, 950, 690)
MAP_DOME = (690, 60, 990, 330)
MAP_POND = (520, 470, 940, 700)
MAP_COMPASS = (SCREEN[0] - 140, SCREEN[1] - 140, SCREEN[0] - 44, SCREEN[1] - 44)
MAP_TREE = 40
MAP_TREES = 14


def _overlaps(a, b, margin=6):
    return a[0] < b[2] + margin and b[0] < a[2] + margin and a[1] < b[3] + margin and b[1] < a[3] + margin


def tree_spots(chapter, centres, rng):
    """Up to MAP_TREES places (top left corners) for the map's trees."""
    keep_out = [MAP_COMPASS] + ([MAP_HOUSE, MAP_DOME] if chapter == "jx" else [MAP_POND])
    keep_out += [(cx - 150, cy - 90, cx + 150, cy + 90) for cx, cy in centres]
    # The dotted ways between the places.
    for a, b in zip(centres, centres[1:]):
        for k in range(11):
            x, y = a[0] + (b[0] - a[0]) * k / 10, a[1] + (b[1] - a[1]) * k / 10
            keep_out.append((x - 10, y - 10, x + 10, y + 10))
    spots = []
    for _ in range(200):
        x, y = int(rng.integers(44, SCREEN[0] - 44 - MAP_TREE)), int(rng.integers(100, SCREEN[1] - 44 - MAP_TREE))
        box = (x, y, x + MAP_TREE, y + MAP_TREE)
        if any(_overlaps(box, other) for other in keep_out + spots):
            continue
        spots.append(box)
        if len(spots) == MAP_TREES:
            break
    return [box[:2] for box in spots]


def draw_map_background(chapter):
    """Parchment with the house and its grounds: the ways between the
    places as dotted paths, trees, the pond and a compass rose; the places'
    own pictures stand on it in their slots."""
    top = BACKGROUND_SIZE[1] - SCREEN[1]
    pixels = paint.gradient(SCREEN, (226, 204, 150), (190, 160, 104))
    pixels += paint.noise(SCREEN, 71, 7, blur=2.0)[:, :, None]
    paint.vignette(pixels, 0.8)
    sheet = paint.to_picture(pixels).convert("RGBA")
    draw = ImageDraw.Draw(sheet)
    ink = (92, 64, 36, 255)
    draw.rectangle((24, 24, SCREEN[0] - 25, SCREEN[1] - 25), outline=ink, width=4)
    draw.rectangle((34, 34, SCREEN[0] - 35, SCREEN[1] - 35), outline=ink, width=1)
    # Slots in GUI space (y up) to picture rows.
    centres = [(x + SLOT_PICTURE_SIZE[0] // 2, SCREEN[1] - (y + SLOT_PICTURE_SIZE[1] // 2))
               for x, y in SLOT_POSITIONS[chapter]]
    for a, b in zip(centres, centres[1:]):
        steps = int(max(abs(b[0] - a[0]), abs(b[1] - a[1])) // 14)
        for k in range(1, steps):
            x, y = a[0] + (b[0] - a[0]) * k / steps, a[1] + (b[1] - a[1]) * k / steps
            draw.ellipse((x - 3, y - 3, x + 3, y + 3), fill=ink)
    if chapter == "jx":
        # The house's outline round its rooms, and the dome over the loft.
        draw.rectangle(MAP_HOUSE, outline=ink, width=6)
        draw.pieslice(MAP_DOME, 180, 360, outline=ink, width=6)
    else:
        draw.ellipse(MAP_POND, fill=(120, 150, 170, 255), outline=ink, width=4)
    rng = np.random.default_rng(72 if chapter == "jx" else 73)
    for (x, y) in tree_spots(chapter, centres, rng):
        tree = emoji.thing("\U0001F333", (MAP_TREE, MAP_TREE), colour=(150, 120, 70), amount=0.4)
        sheet.alpha_composite(tree, (x, y))
    sheet.alpha_composite(emoji.thing("\U0001F9ED", (96, 96), colour=(150, 110, 60), amount=0.3),
                          (SCREEN[0] - 140, SCREEN[1] - 140))
    picture = canvas(*BACKGROUND_SIZE, (0, 0, 0, 255))
    picture.paste(sheet, (0, top))
    return picture.convert("RGB")


def draw_slot(place_name):
    """A place on the map: its own painting, small, in a brass edge."""
    picture = draw_background(place_name).crop((0, BACKGROUND_SIZE[1] - SCREEN[1], SCREEN[0],
                                                       BACKGROUND_SIZE[1]))
    width, height = SLOT_PICTURE_SIZE
    picture = picture.resize((width, width * 3 // 4), Image.Resampling.LANCZOS)
    cut = (picture.height - height) // 2
    picture = picture.crop((0, cut, width, cut + height)).convert("RGBA")
    ImageDraw.Draw(picture).rectangle((0, 0, picture.width - 1, picture.height - 1), outline=paint.BRASS + (255,),
                                      width=4)
    return picture


# The diary's pages: what the visitor did, place by place, as the
# walk-through has it.
DIARY_PAGES = story.diary_pages()
# Each entry of a page is a layer of its own over the page, shown once its
# event has happened: a page reached tells only what was done so far.
DIARY_ENTRIES = story.diary_entries()
LINE_PICTURE_SIZE = (512, 64)
LINE_SIZE = (PAGE_SIZE[0], PAGE_SIZE[0] * LINE_PICTURE_SIZE[1] // LINE_PICTURE_SIZE[0])


def line_centre(i):
    """The middle of a page's entry i, down from the page picture's top."""
    return 126 + 36 * i


def line_name(n, i):
    return "page_%d_line_%d" % (n, i + 1)


def line_bottom(i):
    """Where a page's entry i stands, up from the page's bottom edge."""
    scale = PAGE_SIZE[1] / PAGE_PICTURE_SIZE[1]
    return PAGE_SIZE[1] - round(line_centre(i) * scale) - LINE_SIZE[1] // 2


def draw_mark(name):
    """The marks over a slot: where the player is, a place not yet open,
    a place with work left."""
    picture = canvas(*MARK_SIZE)
    if name == "here":
        ImageDraw.Draw(picture).ellipse((2, 2, MARK_SIZE[0] - 3, MARK_SIZE[1] - 3), fill=(230, 60, 40, 255),
                                        outline=(255, 255, 255, 255), width=3)
        return picture
    return emoji.thing({"locked": "\U0001F512", "quest": "\u2757"}[name], MARK_SIZE)


# The diary's name on its cover, above the pages; the note its pages area
# shows until the first page is written.
DIARY_TITLE = "Diary"
NOTHING_YET = "Nothing is written here yet."
NOTE_AT, NOTE_SIZE = (PAGES_AT[0], PAGES_AT[1] + PAGES_SIZE[1] - 112), (PAGES_SIZE[0] - SCROLL_BUTTON_SIZE[0], 96)
NOTE_PICTURE_SIZE = (512, 128)


def draw_book():
    book = draw_panel(BOOK_SIZE, (120, 70, 40), (60, 34, 20))
    # In the middle of the band above the pages, which leaves it clear of
    # the close button in the corner.
    label(book, DIARY_TITLE, (BOOK_SIZE[0] // 2, (BOOK_SIZE[1] - PAGES_AT[1] - PAGES_SIZE[1]) // 2 + 8),
          40, (240, 210, 160, 255))
    return book


def draw_scroll_button(mark):
    """A scroll bar's button with what it does on it: an arrow up or down,
    the grip of the thumb between them."""
    picture = draw_panel(SCROLL_BUTTON_SIZE, (200, 180, 140), (90, 70, 40))
    draw = ImageDraw.Draw(picture)
    w, h = SCROLL_BUTTON_SIZE
    brown = (90, 60, 30, 255)
    if mark == "up":
        draw.polygon([(w // 2, 8), (w - 8, h - 10), (8, h - 10)], fill=brown)
    elif mark == "down":
        draw.polygon([(8, 10), (w - 8, 10), (w // 2, h - 8)], fill=brown)
    else:
        for y in (h // 2 - 6, h // 2, h // 2 + 6):
            draw.line((8, y, w - 9, y), fill=brown, width=2)
    return picture


def draw_note():
    picture = paint.to_picture(paint.gradient(NOTE_PICTURE_SIZE, (246, 236, 212), (232, 218, 186))).convert("RGBA")
    label(picture, NOTHING_YET, (NOTE_PICTURE_SIZE[0] // 2, NOTE_PICTURE_SIZE[1] // 2), 26, DIARY_INK)
    return picture


def diary_pictures():
    out = {"book": draw_book(),
           "close_button": draw_panel(CLOSE_SIZE, (150, 40, 40), (240, 210, 160), "X", 30),
           "scroll_up": draw_scroll_button("up"), "scroll_down": draw_scroll_button("down"),
           "scroll_thumb": draw_scroll_button("thumb"), "nothing_yet": draw_note()}
    for n in range(1, PAGE_COUNT + 1):
        out["page_%d" % n] = draw_page(n)
        lines = DIARY_PAGES[n - 1][1]
        size = line_text_size(lines)
        for i, line in enumerate(lines):
            out[line_name(n, i)] = draw_line(line, size)
    return out


def line_text_size(lines):
    """One hand for a whole page: the largest size at which its longest
    entry keeps to the page."""
    for size in range(24, 12, -1):
        face = ImageFont.truetype(LABEL_FACE, size)
        if max((face.getlength(line) for line in lines), default=0) <= LINE_PICTURE_SIZE[0] - 24:
            return size
    return 12


def draw_line(line, size):
    picture = canvas(*LINE_PICTURE_SIZE)
    label(picture, line, (LINE_PICTURE_SIZE[0] // 2, LINE_PICTURE_SIZE[1] // 2), size, DIARY_INK)
    return picture


DIARY_INK = (60, 40, 25, 255)
# A sketch on each diary page, in the diary's sepia.
PAGE_SKETCHES = ("\U0001F52D", "\U0001F319", "\U0001F3E1", "\U0001F338")


def draw_page(n):
    """A ruled page of old paper with a sketch in its corner, its title
    and number; the diary's notes are layers over it."""
    width, height = PAGE_PICTURE_SIZE
    pixels = paint.gradient(PAGE_PICTURE_SIZE, (246, 236, 212), (232, 218, 186))
    pixels += paint.noise(PAGE_PICTURE_SIZE, 80 + n, 4, blur=1.5)[:, :, None]
    page = paint.to_picture(pixels).convert("RGBA")
    draw = ImageDraw.Draw(page)
    for y in range(72, height - 24, 36):
        draw.line((24, y, width - 24, y), fill=(190, 176, 150, 255), width=1)
    draw.rectangle((0, 0, width - 1, height - 1), outline=(170, 150, 110, 255), width=3)
    sketch = emoji.thing(PAGE_SKETCHES[(n - 1) % len(PAGE_SKETCHES)], (150, 150), angle=-8,
                         colour=(120, 84, 40), amount=0.75)
    sketch.putalpha(sketch.getchannel("A").point(lambda a: a * 2 // 3))
    page.alpha_composite(sketch, (width - 180, height - 180))
    label(page, DIARY_PAGES[n - 1][0], (width // 2, 50), 40, DIARY_INK)
    label(page, str(n), (width // 2, height - 40), 28, (130, 110, 80, 255))
    return page


def map_pictures():
    out = {"close_button": draw_panel(CLOSE_SIZE, (150, 40, 40), (240, 210, 160), "X", 30)}
    for chapter in game.CHAPTERS:
        out["background" if chapter == "jx" else "background_" + chapter] = draw_map_background(chapter)
    for place in game.PLACES:
        out[place.name] = draw_slot(place.name)
    for mark in MARKS:
        out["mark_" + mark] = draw_mark(mark)
    return out


# Scenes --------------------------------------------------------------------


def picture_layer(tag, shader, position, size, **attributes):
    return node(tag, dict({"shader": shader, "position": numbers(*position), "size": numbers(*size)}, **attributes))


def fades():
    """Appearing and disappearing at once or over a fifth of a second."""
    return [node("book_appear", None, node("fade", {"time": "0.2", "alpha": "0 1"})),
            node("book_disappear", None, node("fade", {"time": "0.2", "alpha": "1 0"})),
            node("mark_show", None, node("fade", {"time": "0", "alpha": "1 1"})),
            node("mark_hide", None, node("fade", {"time": "0", "alpha": "0 0"}))]


def diary_scene():
    bar_x = PAGES_SIZE[0] - SCROLL_BUTTON_SIZE[0]
    bar = node("scroll_bar", None,
               picture_layer("up", "diary/scroll_up", (bar_x, PAGES_SIZE[1] - SCROLL_BUTTON_SIZE[1]),
                             SCROLL_BUTTON_SIZE, type="button"),
               picture_layer("down", "diary/scroll_down", (bar_x, 0), SCROLL_BUTTON_SIZE, type="button"),
               picture_layer("toddler", "diary/scroll_thumb", (bar_x, PAGES_SIZE[1] // 2), SCROLL_BUTTON_SIZE,
                             type="button"))
    # The first page at the top of the content, the last at its bottom.
    height = PAGE_SIZE[1] * PAGE_COUNT
    content = node("content", {"position": "0 0", "size": numbers(PAGE_SIZE[0], height)})
    for n in range(1, PAGE_COUNT + 1):
        page = picture_layer("page_%d" % n, "diary/page_%d" % n, (0, height - n * PAGE_SIZE[1]), PAGE_SIZE)
        for i in range(len(DIARY_PAGES[n - 1][1])):
            page.append(picture_layer(line_name(n, i), "diary/" + line_name(n, i), (0, line_bottom(i)), LINE_SIZE))
        content.append(page)
    pages = node("pages", {"type": "scroll_area", "position": numbers(*PAGES_AT), "size": numbers(*PAGES_SIZE),
                           "scroll_bar_v": "./scroll_bar", "content_window": "./content"}, bar, content)
    book = picture_layer("book", "diary/book", BOOK_AT, BOOK_SIZE, alpha="0")
    note = picture_layer("nothing_yet", "diary/nothing_yet", NOTE_AT, NOTE_SIZE, alpha="0")
    book.extend([pages, note, picture_layer("close_button", "diary/close_button", CLOSE_AT, CLOSE_SIZE, type="button")])
    script = node("diary", {"file_name": paths.relative(DIARY_SCENE, DIARY_SCRIPT)},
                  node("notes", {"file_name": paths.relative(DIARY_SCENE, DIARY_NOTES)}))
    return xml_bytes(node("diary", None, node("layers", None, book),
                          node("animations", None, *fades(), *line_moves()), node("maps"),
                          node("scripts", None, script)))


def line_moves():
    """The script writes a page's entries in the order the player did them:
    "line_<k>" puts an entry on the page's line k."""
    most = max(len(lines) for _, lines in DIARY_PAGES)
    return [node("line_%d" % (i + 1), None,
                 node("movement", None, node("points", None, node("p", text=numbers(0, line_bottom(i))))))
            for i in range(most)]


def mark_position(index, mark):
    if mark == "here":
        return ((SLOT_PICTURE_SIZE[0] - MARK_SIZE[0]) // 2, LABEL_SIZE[1] + SLOT_PICTURE_SIZE[1] - MARK_SIZE[1] - 8)
    return index * MARK_SIZE[0], LABEL_SIZE[1] + SLOT_PICTURE_SIZE[1]


def map_scene(chapter):
    path = map_scene_path(chapter)
    background = "map/background" if chapter == "jx" else "map/background_" + chapter
    container = node("root_container")
    for (key, place), at in zip(slots(chapter), SLOT_POSITIONS[chapter]):
        # Above the picture, so that they never take its clicks; the player's
        # own place is marked on its picture, at the middle of its top edge,
        # clear of the middle where a click picks the place.
        marks = [picture_layer(mark, "map/mark_" + mark, mark_position(i, mark), MARK_SIZE, alpha="0")
                 for i, mark in enumerate(MARKS)]
        slot = node("slot", None, picture_layer("opened_picture", "map/" + place, (0, LABEL_SIZE[1]),
                                                SLOT_PICTURE_SIZE),
                    # A point the scroll hangs from, taking no hover from the pictures it passes.
                    node("scene_name_label", {"position": numbers(*LABEL_AT), "size": "1 1"}),
                    # It only tells: the pointer goes through it to the map.
                    node("scene_name", {"type": "text_label", "font": NAME_FONT, "font_size": str(NAME_FONT_SIZE),
                                        "text": "gameplay/map/location_titles/" + place, "alignment_h": "center",
                                        "alignment_v": "center", "position": numbers(*NAME_AT),
                                        "size": numbers(*NAME_SIZE), "enabled": "0"}),
                    *marks)
        container.append(node(key, {"position": numbers(*at)}, slot))
    # The map's name, faded in and out with the slots.
    container.append(node("title", {"type": "text_label", "font": "serif32", "text": game.map_title(chapter),
                                    "alignment_h": "center", "alignment_v": "center", "text_color": "0.3 0.2 0.1 1",
                                    "position": numbers(*TITLE_AT), "size": numbers(*TITLE_SIZE)}))
    # Hidden until the map opens; its script fades the three in and out.
    container.set("alpha", "0")
    layers = [picture_layer("background", background, (0, 0), BACKGROUND_SIZE, alpha="0"), container,
              picture_layer("close_button", "map/close_button", MAP_CLOSE_AT, CLOSE_SIZE, type="button", alpha="0")]
    return xml_bytes(node("map", None, node("layers", None, *layers), node("animations", None, *fades()),
                          node("maps"),
                          node("scripts", None, node("map", {"file_name": paths.relative(path, MAP_SCRIPT)}))))


def slot_list(chapter):
    return xml_bytes(node("scenes", None, *(node(key, {"name": place}) for key, place in slots(chapter))))


def resources(group, folder, pictures, extra=()):
    shaders = [node("shader", {"name": name, "texture_name": picture_path(folder, name),
                               "alpha_blend": "1" if picture.mode == "RGBA" else "0"})
               for name, picture in sorted(pictures.items())]
    return xml_bytes(node("resources", None, node(group, None, *shaders, *extra)))


def entry_layer(n, i):
    return "book/pages/content/page_%d/%s" % (n, line_name(n, i))


def diary_notes_script():
    """The notes of the order the diary's events happened in, after the
    table of its entries: each entry's layer, the variable its event sets
    and the least number that variable must reach (none: it must read
    "1"). The places' scripts note their events; the diary reads them."""
    rows = ""
    for n, (_, entries) in enumerate(DIARY_ENTRIES, 1):
        for i, (_, event) in enumerate(entries):
            variable, least = event if isinstance(event, tuple) else (event, None)
            rows += '    {"%s", "%s"%s},\n' % (entry_layer(n, i), variable, ", %d" % least if least else "")
    return ("-- Made by the generator: the diary's entries.\nENTRIES = {\n%s}\n\n" % rows).encode() \
        + scripts.source("diary_notes.lua")


def build_diary_and_map():
    files = {DIARY_SCENE: diary_scene(), DIARY_SCRIPT: scripts.source("diary.lua"), DIARY_NOTES: diary_notes_script(),
             MAP_SCRIPT: scripts.source("map.lua")}
    for chapter in game.CHAPTERS:
        files[map_scene_path(chapter)] = map_scene(chapter)
        files[slot_list_path(chapter)] = slot_list(chapter)
    diary, travel_map = diary_pictures(), map_pictures()
    files[paths.DIARY_RESOURCES] = resources("diary", DIARY_PICTURES, diary)
    files[paths.MAP_RESOURCES] = resources("map", MAP_PICTURES, travel_map, models.map_resources())
    entries = []
    for folder, pictures in ((DIARY_PICTURES, diary), (MAP_PICTURES, travel_map)):
        for name, picture in pictures.items():
            texture = picture_path(folder, name)
            files[texture + ".png"] = png_bytes(picture)
            entries.append(picture_entry(texture, picture))
    return files, entries
