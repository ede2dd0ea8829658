"""The level's artefact book "data\\artefact\\scene.xml": the star
collection, a page of five star slots, each named after the place its star
hides in and lit once that star is found, with a close button; its script
fades the page in and out and lights the stars found. The diary and the
maps are diary_map.py's."""

import math

import diary_map
import game
import paths
from draw import canvas, label, png_bytes
from layout import CLOSE_SIZE
from PIL import ImageDraw
from places.names import picture_entry
from scenes.writer import node, xml_bytes

ARTEFACT = paths.data_path("data", "artefact")
ARTEFACT_SCENE = paths.data_path(ARTEFACT, "scene.xml")
ARTEFACT_SCRIPT = paths.data_path(ARTEFACT, "artefact.lua")
ARTEFACT_PICTURES = paths.data_path(ARTEFACT, "pictures")

STAR_COUNT = 5
# Where the page stands on the screen, as the diary's book does.
PAGE_AT, PAGE_SIZE = (256, 128), (512, 512)
SLOT_SIZE = (80, 80)
SLOT_ROW = 196
SLOT_MARGIN = 24
CLOSE_AT = (PAGE_SIZE[0] - CLOSE_SIZE[0] - 16, PAGE_SIZE[1] - CLOSE_SIZE[1] - 16)
TITLE = "Star collection"
NOTE = ("Five stars hide in the house and the glasshouse,", "one in each place named under its slot.",
        "Click a star where you see it to add it here.")
INK = (240, 210, 160, 255)
GOLD = (255, 220, 90)


def star_place(number):
    """The place whose scene hides star `number`."""
    for chapter in game.CHAPTERS:
        for scene, quests in game.QUESTS[chapter].items():
            if any(q.name == "star_%d" % number for q in quests):
                return game.place_of(scene).name
    raise KeyError(number)


def slot_at(number):
    """A slot's lower-left corner on the page."""
    step = (PAGE_SIZE[0] - 2 * SLOT_MARGIN - SLOT_SIZE[0]) // (STAR_COUNT - 1)
    return SLOT_MARGIN + (number - 1) * step, SLOT_ROW


def star_points(centre, radius):
    cx, cy = centre
    return [(cx + radius * math.cos(math.pi / 2 + k * math.pi / 5) * (1 if k % 2 == 0 else 0.45),
             cy - radius * math.sin(math.pi / 2 + k * math.pi / 5) * (1 if k % 2 == 0 else 0.45)) for k in range(10)]


# Pictures ------------------------------------------------------------------


def draw_page():
    """Night-blue leather with the title, the note on how stars are found,
    and under each slot the name of the place its star hides in."""
    page = diary_map.draw_panel(PAGE_SIZE, (34, 30, 64), (181, 142, 72))
    height = PAGE_SIZE[1]
    label(page, TITLE, ((PAGE_SIZE[0] - CLOSE_SIZE[0]) // 2, 52), 40, INK)
    for i, line in enumerate(NOTE):
        label(page, line, (PAGE_SIZE[0] // 2, 120 + 28 * i), 18, INK)
    for number in range(1, STAR_COUNT + 1):
        x, y = slot_at(number)
        # The slot's foot in picture rows (y down), the name a gap below it.
        label(page, game.LOCATION_TITLES[star_place(number)].replace("The ", ""),
              (x + SLOT_SIZE[0] // 2, height - y + 20), 16, INK)
    return page


def draw_slot():
    """An empty setting: a dark hollow in a brass rim, a faint star in it."""
    picture = canvas(128, 128)
    d = ImageDraw.Draw(picture)
    d.ellipse((4, 4, 123, 123), fill=(16, 14, 32, 255), outline=(181, 142, 72, 255), width=6)
    d.polygon(star_points((64, 66), 44), outline=(90, 80, 120, 255))
    return picture


def draw_star():
    picture = canvas(128, 128)
    d = ImageDraw.Draw(picture)
    d.polygon(star_points((64, 66), 50), fill=GOLD + (255,), outline=(120, 80, 20, 255))
    return picture


def pictures():
    return {"page": draw_page(), "slot": draw_slot(), "star": draw_star(),
            "close_button": diary_map.draw_panel(CLOSE_SIZE, (150, 40, 40), (240, 210, 160), "X", 30)}


# Scene ---------------------------------------------------------------------


def star_slots():
    """slot_1 .. slot_5 in a row across the page, each an empty setting
    with its star over it, hidden until found."""
    slots = []
    for number in range(1, STAR_COUNT + 1):
        slot = diary_map.picture_layer("slot_%d" % number, "artefact/slot", slot_at(number), SLOT_SIZE)
        slot.append(diary_map.picture_layer("star", "artefact/star", (0, 0), SLOT_SIZE, alpha="0"))
        slots.append(slot)
    return slots


def artefact_scene():
    page = diary_map.picture_layer("page", "artefact/page", PAGE_AT, PAGE_SIZE, alpha="0")
    page.extend(star_slots())
    page.append(diary_map.picture_layer("close", "artefact/close_button", CLOSE_AT, CLOSE_SIZE, type="button",
                                        cursor="hand"))
    script = node("scripts", None, node("artefact", {"file_name": paths.relative(ARTEFACT_SCENE, ARTEFACT_SCRIPT)}))
    return xml_bytes(node("artefact", None, node("layers", None, page),
                          node("animations", None, *diary_map.fades()), node("maps"), script))


# The stars found light their slots. In the bonus chapter the main
# chapter's own stars are known only by the count carried over
# ("stars_found"): that many of the first four slots are lit. The main
# chapter knows each of its own stars, and a new game of it lights only
# those found in that game (the count still holds the earlier game's).
ARTEFACT_SCRIPT_TEXT = """\
-- The artefact book: the star collection. It fades in with the stars found
-- lit, out again on closing; its close button asks the level to close it.
function ON_OPEN(scene)
    local lit = {}
    local count = 0
    for n = 1, %(count)d do
        lit[n] = scene:get_var("star_" .. n .. "_found") == "1"
        if lit[n] then
            count = count + 1
        end
    end
    local more = 0
    if scene:get_var("chapter_played") ~= "%(main)s" then
        more = (tonumber((scene:get_var("stars_found"))) or 0) - count
    end
    for n = 1, %(count)d - 1 do
        if more > 0 and not lit[n] then
            lit[n] = true
            more = more - 1
        end
    end
    for n = 1, %(count)d do
        scene:play_animation_on_layer(lit[n] and "mark_show" or "mark_hide", "page/slot_" .. n .. "/star")
    end
    scene:play_animation_on_layer("book_appear", "page")
end

function ON_CLOSE(scene)
    scene:play_animation_on_layer("book_disappear", "page")
end

function ON_CLICK_page___close(scene)
    scene:set_var("_diary_close-artefact", "1")
end
""" % {"count": STAR_COUNT, "main": game.CHAPTERS[0]}


def build_books():
    drawn = pictures()
    files = {ARTEFACT_SCENE: artefact_scene(), ARTEFACT_SCRIPT: ARTEFACT_SCRIPT_TEXT.encode(),
             paths.ARTEFACT_RESOURCES: diary_map.resources("artefact", ARTEFACT_PICTURES, drawn)}
    entries = []
    for name, picture in drawn.items():
        texture = diary_map.picture_path(ARTEFACT_PICTURES, name)
        files[texture + ".png"] = png_bytes(picture)
        entries.append(picture_entry(texture, picture))
    return files, entries
