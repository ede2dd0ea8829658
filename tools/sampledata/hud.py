"""The heads-up display of a level: the HUD scene "data\\ingame_ui\\ui.xml"
with its script (the diary, map, hint and skip, artefact, mahjong and note
buttons, the five bonus numbers, the plate pop-up, the achievement toast and
the dialog's layers), the "gameplay/ui/..." pictures the level's widgets
draw (hint arrows and runes, the object list's paper and cross-outs, the
comment strip, the mini-game description strip), the rapid-click penalty's
colour and alpha videos with their key-frame indexes, and the HUD's texts;
the score's files are score_system's."""

import math

import numpy as np

from PIL import Image, ImageDraw

import inventory_bar
import models
import paths
import score_system
import video
from draw import canvas, emoji, label, png_bytes, stars, vertical_gradient, from_pixels
from formats import tsf
from layout import LEFT_PART_AT, RIGHT_PART_AT
from scenes import scripts
from scenes.writer import node, numbers, xml_bytes

INGAME_UI = paths.data_path("data", "ingame_ui")
HUD_SCENE = paths.data_path(INGAME_UI, "ui.xml")
HUD_SCRIPT = paths.data_path(INGAME_UI, "ui.lua")
HUD_RESOURCES = paths.data_path(INGAME_UI, "resources.xml")
HUD_PICTURES = paths.data_path(INGAME_UI, "pictures")
PENALTY_VIDEO = paths.data_path(INGAME_UI, "video", "rapid_click_penalty.ogv")
PENALTY_ALPHA_VIDEO = paths.data_path(INGAME_UI, "video", "rapid_click_penalty_alpha.ogv")

BRASS = (181, 142, 72)
INK = (40, 30, 20)
BUTTON_FACES = [((60, 50, 90), (235, 225, 200)), ((90, 75, 130), (255, 240, 200)),
                ((40, 34, 60), (200, 190, 160)), ((70, 70, 70), (140, 140, 140))]


def power_of_two(n):
    return 1 << (max(1, n) - 1).bit_length()


class Picture:
    """One HUD picture: its material name, the size it is shown at (one
    frame's), how many frames stand side by side in its atlas and how one
    cell is drawn. Cells are drawn at the next power of two, as textures
    must be, and shown stretched to the size."""

    def __init__(self, shader, size, draw, frames=1):
        self.shader, self.size, self.draw_cells, self.frames = shader, size, draw, frames

    @property
    def cell(self):
        return power_of_two(self.size[0]), power_of_two(self.size[1])

    def draw(self):
        return self.draw_cells(self.cell)

    @property
    def texture(self):
        return paths.data_path(HUD_PICTURES, self.shader.replace("/", "_"))


# Pictures ------------------------------------------------------------------


def arrow(direction, colour=(255, 220, 90)):
    """A fat arrow filling its picture, pointing along `direction` (x, y in
    picture rows, y down)."""

    def drawn(size):
        width, height = size
        picture = canvas(width, height)
        d = ImageDraw.Draw(picture)
        cx, cy = width / 2, height / 2
        dx, dy = direction
        length = math.hypot(dx, dy)
        ux, uy = dx / length, dy / length
        px, py = -uy, ux
        reach = min(width, height) / 2 - 4 if abs(ux) > 0.01 and abs(uy) > 0.01 else (
            (width if abs(ux) > abs(uy) else height) / 2 - 4)
        shaft = min(width, height) / 6
        head = min(width, height) / 2.6
        tip = (cx + ux * reach, cy + uy * reach)
        base = (cx - ux * reach, cy - uy * reach)
        neck = (tip[0] - ux * head * 1.4, tip[1] - uy * head * 1.4)
        points = [(base[0] + px * shaft, base[1] + py * shaft), (neck[0] + px * shaft, neck[1] + py * shaft),
                  (neck[0] + px * head, neck[1] + py * head), tip,
                  (neck[0] - px * head, neck[1] - py * head), (neck[0] - px * shaft, neck[1] - py * shaft),
                  (base[0] - px * shaft, base[1] - py * shaft)]
        d.polygon(points, fill=colour + (255,), outline=INK + (255,))
        return picture
    return drawn


# The hint's runes set out from beyond the screen's edges, over the panels
# and the bar, and close in on what the hint shows. Each alone is a faint
# mote, a small turning stroke in a soft glow, so the wide ring passes
# lightly over the HUD; closed, twenty of them overlap and their glows build
# one bright ring round the thing shown.
RUNE_GLOW_ALPHA = 150
RUNE_STROKE_ALPHA = 230


def runes(cell):
    """Eight rune faces side by side: a soft brass glow round a short
    turning stroke, faint each on its own."""
    side = cell[0]
    picture = canvas(side * 8, side)
    centre = (side - 1) / 2
    glow_radius = side / 2 - 2
    yy, xx = np.mgrid[0:side, 0:side]
    fall = np.clip(1 - np.hypot(xx - centre, yy - centre) / glow_radius, 0, 1) ** 1.2
    glow = np.zeros((side, side, 4), np.uint8)
    glow[..., :3] = (255, 196, 64)
    glow[..., 3] = (fall * RUNE_GLOW_ALPHA).astype(np.uint8)
    glow = Image.fromarray(glow, "RGBA")
    stroke = (255, 244, 200, RUNE_STROKE_ALPHA)
    for i in range(8):
        face = glow.copy()
        d = ImageDraw.Draw(face)
        angle = i * math.pi / 4
        ends = (centre - 12 * math.cos(angle), centre - 12 * math.sin(angle), centre + 12 * math.cos(angle),
                centre + 12 * math.sin(angle))
        # Inked round, so it shows on a pale wall as on the night sky.
        d.line(ends, fill=INK + (RUNE_STROKE_ALPHA // 2,), width=7)
        d.line(ends, fill=stroke, width=3)
        d.ellipse((centre - 3, centre - 3, centre + 3, centre + 3), fill=stroke)
        picture.alpha_composite(face, (i * side, 0))
    return picture


def strip(top, bottom, edge=BRASS):
    def drawn(size):
        width, height = size
        picture = from_pixels(vertical_gradient(width, height, top, bottom))
        d = ImageDraw.Draw(picture)
        d.rectangle((0, 0, width - 1, height - 1), outline=edge + (255,), width=3)
        return picture
    return drawn


# The puzzle's rules strip stands from x 127 of the screen; its picture is
# as wide as the screen, so the parchment ends short of the plates in the
# bar's right end (NOTICE_AT, below), which a solve shows as the strip goes
# down, and its rows clear the rules' text (which ends at 791) with a margin
# all round.
DESCRIPTION_PANEL = (0, 40, 826 - 127, 128)


# The rules' parchment and its rim: the strip's, and the sheet the mahjong
# board shows its rules on.
RULES_PAPER = ((240, 228, 194), (214, 196, 150))
RULES_RIM = (150, 120, 70, 255)
# The rules' letters on it.
RULES_FONT = "mini_game_description"
RULES_INK = "0 0 0 1"


def rules_sheet(size, open_below=False):
    """Parchment with a rounded rim over the whole picture; open below, its
    lower edge runs on past the picture's bottom (the strip's)."""
    width, height = size
    below = 16 if open_below else 0
    picture = canvas(width, height)
    sheet = from_pixels(vertical_gradient(width, height, *RULES_PAPER))
    mask = Image.new("L", sheet.size, 0)
    ImageDraw.Draw(mask).rounded_rectangle((0, 0, width - 1, height - 1 + below), radius=16, fill=255)
    picture.paste(sheet, (0, 0), mask)
    ImageDraw.Draw(picture).rounded_rectangle((0, 0, width - 1, height - 1 + below), radius=16, outline=RULES_RIM,
                                              width=3)
    return picture


def description_back(size):
    picture = canvas(*size)
    x0, y0, x1, y1 = DESCRIPTION_PANEL
    picture.alpha_composite(rules_sheet((x1 - x0, y1 - y0), open_below=True), (x0, y0))
    return picture


# Where the object list's titles stand on its paper (from the paper's top
# left, as the picture's rows run): the paper is drawn as a panel round
# them, and the rest of the picture is clear.
PAPER_PANEL = (60, 20, 700, 120)


def paper(cell):
    width, height = cell
    picture = canvas(width, height)
    x0, y0, x1, y1 = PAPER_PANEL
    sheet = from_pixels(vertical_gradient(x1 - x0, y1 - y0, (236, 222, 186), (214, 196, 150)))
    mask = Image.new("L", sheet.size, 0)
    ImageDraw.Draw(mask).rounded_rectangle((0, 0, sheet.width - 1, sheet.height - 1), radius=14, fill=255)
    picture.paste(sheet, (x0, y0), mask)
    ImageDraw.Draw(picture).rounded_rectangle((x0, y0, x1 - 1, y1 - 1), radius=14, outline=(150, 120, 70, 255),
                                              width=3)
    return picture


# A title's stroke picture stands 32 high over a title 22 high, from the
# title's foot: the title's middle is 11 up, the picture's row 21.
CROSS_OUT_ROW = 21


def cross_out(variant):
    """Eight frames of a stroke drawn through the middle of a title, from
    nothing to whole; each variant slants its own way, a little."""
    def drawn(cell):
        width, height = cell
        picture = canvas(width * 8, height)
        d = ImageDraw.Draw(picture)
        slant = (-2, 0, 2)[variant]
        for i in range(8):
            x = i * width
            reach = 8 + (width - 16) * (i + 1) / 8
            d.line((x + 8, CROSS_OUT_ROW + slant, x + reach, CROSS_OUT_ROW - slant * (2 * reach / width - 1)),
                   fill=(255, 255, 255, 255), width=3)
        return picture
    return drawn


def button(icon):
    """A 4-frame atlas: normal, hovered, pushed and disabled faces, each
    showing `icon`, a thing of the emoji face."""
    def drawn(size):
        width, height = size
        picture = canvas(width * 4, height)
        d = ImageDraw.Draw(picture)
        for i, (face, _) in enumerate(BUTTON_FACES):
            x = i * width
            d.rounded_rectangle((x + 2, 2, x + width - 3, height - 3), radius=min(width, height) // 5,
                                fill=face + (255,), outline=BRASS + (255,), width=3)
            # The face's picture of what the button does, dimmed when disabled.
            side = min(width, height) * 3 // 4
            thing = emoji.thing(icon, (side, side), light=1.0 if i < 3 else 0.5)
            picture.alpha_composite(thing, (x + (width - side) // 2, (height - side) // 2))
        return picture
    return drawn


CHARGE_FRAMES = 8


def charge(cell):
    """The frames of a ring filling up around the hint button."""
    side = cell[0]
    picture = canvas(side * CHARGE_FRAMES, side)
    d = ImageDraw.Draw(picture)
    for i in range(CHARGE_FRAMES):
        x = i * side
        d.arc((x + 4, 4, x + side - 5, side - 5), -90, -90 + 360 * (i + 1) / CHARGE_FRAMES,
              fill=(120, 220, 255, 255), width=6)
    return picture


def panel(size):
    """A side panel of night sky in a brass edge."""
    width, height = size
    picture = canvas(width, height)
    ImageDraw.Draw(picture).rounded_rectangle((1, 1, width - 2, height - 2), radius=18, fill=(30, 26, 50, 220),
                                              outline=BRASS + (255,), width=3)
    stars(picture, (12, 12, width - 12, height - 12), width * height // 400, width + height)
    return picture


def star_icon(cell):
    picture = canvas(*cell)
    c, r = cell[0] / 2, cell[0] / 2 - 2
    points = [(c + r * math.cos(math.pi / 2 + k * math.pi / 5) * (1 if k % 2 == 0 else 0.45),
               c - r * math.sin(math.pi / 2 + k * math.pi / 5) * (1 if k % 2 == 0 else 0.45)) for k in range(10)]
    ImageDraw.Draw(picture).polygon(points, fill=(255, 220, 90, 255), outline=INK + (255,))
    return picture


def medal_icon(cell):
    """The achievement's mark: a gold star on a red rosette, a reward's
    colours, clear on the toast's gold."""
    picture = canvas(*cell)
    d = ImageDraw.Draw(picture)
    d.ellipse((0, 0, cell[0] - 1, cell[1] - 1), fill=(176, 32, 40, 255), outline=INK + (255,), width=2)
    c, r = cell[0] / 2, cell[0] / 2 - 4
    points = [(c + r * math.cos(math.pi / 2 + k * math.pi / 5) * (1 if k % 2 == 0 else 0.45),
               c - r * math.sin(math.pi / 2 + k * math.pi / 5) * (1 if k % 2 == 0 else 0.45)) for k in range(10)]
    d.polygon(points, fill=(255, 222, 80, 255), outline=INK + (255,))
    return picture


GAME_PICTURES = [
    Picture("gameplay/ui/hint/arrow_left", (128, 64), arrow((-1, 0))),
    Picture("gameplay/ui/hint/arrow_left_up", (128, 128), arrow((-1, -1))),
    Picture("gameplay/ui/hint/arrow_right_down", (128, 128), arrow((1, 1))),
    Picture("gameplay/ui/hint/arrow_back", (96, 192), arrow((0, 1), (150, 200, 255))),
    Picture("gameplay/ui/hint/arrow_forward", (48, 96), arrow((0, -1), (150, 255, 170))),
    Picture("gameplay/ui/hint/arrow_up", (48, 192), arrow((0, -1))),
    Picture("gameplay/ui/hint/arrow_down", (48, 192), arrow((0, 1))),
    Picture("gameplay/ui/hint/hint_runes", (64, 64), runes, frames=8),
    Picture("gameplay/ui/ho/paper_background", (1024, 128), paper),
] + [Picture("gameplay/ui/ho/cross_out_%d" % i, (128, 32), cross_out(i), frames=8) for i in range(3)] + [
    Picture("gameplay/ui/comment_box", (1024, 64), strip((50, 40, 80), (20, 16, 36))),
    Picture("gameplay/ui/mini_game_description_back", (1024, 128), description_back),
]

# The HUD scene's own pictures.
SCENE_GROUP = "gameplay/ui/hud"
# Shown at the size they are drawn, one texel a pixel.
SCENE_PICTURES = [
    Picture(SCENE_GROUP + "/left_part", (128, 128), panel),
    Picture(SCENE_GROUP + "/right_part", (128, 256), panel),
    Picture(SCENE_GROUP + "/diary_button", (64, 64), button("\U0001F4D4"), frames=4),
    Picture(SCENE_GROUP + "/map_button", (32, 32), button("\U0001F5FA"), frames=4),
    Picture(SCENE_GROUP + "/hint_button", (64, 64), button("\U0001F4A1"), frames=4),
    Picture(SCENE_GROUP + "/skip_button", (64, 64), button("\u23ed"), frames=4),
    Picture(SCENE_GROUP + "/charge", (64, 64), charge, frames=CHARGE_FRAMES),
    Picture(SCENE_GROUP + "/artefact_button", (32, 32), button("\u2b50"), frames=4),
    Picture(SCENE_GROUP + "/mahjong_button", (64, 32), button("\U0001F004"), frames=4),
    Picture(SCENE_GROUP + "/note_button", (32, 32), button("\U0001F4DD"), frames=4),
    Picture(SCENE_GROUP + "/dialog_next", (32, 32), button("\u25b6"), frames=4),
    Picture(SCENE_GROUP + "/plate", (256, 64), strip((70, 50, 110), (36, 26, 60))),
    Picture(SCENE_GROUP + "/plate_icon", (32, 32), star_icon),
    # An achievement is a reward: its toast is warm gold, edged in bronze, its
    # words dark on it (TOAST_TEXT_COLOUR), not a score plate's dusk.
    Picture(SCENE_GROUP + "/toast", (256, 64), strip((255, 214, 110), (222, 156, 44), edge=(130, 70, 16))),
    Picture(SCENE_GROUP + "/toast_icon", (32, 32), medal_icon),
    Picture(SCENE_GROUP + "/dialog_back", (512, 128), strip((30, 26, 50), (12, 10, 24))),
]

# Texts ----------------------------------------------------------------------

ITEMS_LIST_TEXT = "gameplay/ui/items_list"
POPUP_TEXT = "gameplay/ui/popup_item_text"
DESCRIPTION_TITLE = "gameplay/ui/mini_game_description_title"
# Who speaks in the dialogs: every dialog of the game is Orrin's.
DIALOG_SPEAKER_TEXT = "gameplay/ui/dialog_speaker"
# While Orrin speaks the bar slides out of sight and the side panels away,
# so his box takes the bar's band, in the middle of the screen, short of
# the plates at the band's right end (NOTICE_AT). Its next button stands
# past the bar's lock, where no button of the bar or of the panels comes
# back once the box has gone: a click a player adds after the last phrase
# lands on nothing.
DIALOG_SIZE = (624, 88)
DIALOG_AT = ((1024 - DIALOG_SIZE[0]) // 2, 2)
DIALOG_NEXT_AT = (DIALOG_SIZE[0] - 48, (DIALOG_SIZE[1] - 32) // 2)
# The note the HUD's note button writes on the player's desktop.
NOTE_FILE = "stargazers_note.txt"
NOTE_TEXT = "The comet returns tonight. Open the dome."
TEXTS = {
    ITEMS_LIST_TEXT: "Still to find: %ITEMS% of %COUNT%",
    POPUP_TEXT: "+#SCORE#",
    DESCRIPTION_TITLE: "How to play",
    "gameplay/ui/hud_score": "#TOTAL_SCORE#",
    "gameplay/ui/hud_diary_records": "#_diary_record_count#",
    "gameplay/ui/bonus_plate": "+#_bonus_plate_score#",
    "gameplay/ui/hint_unavailable": "No hints are given in this mode.",
    "gameplay/ui/skip_unavailable": "Puzzles cannot be skipped in this mode.",
    "gameplay/dialogs/orrin_greeting/p1": "Welcome, traveller. The house has waited long for a visitor.",
    "gameplay/dialogs/orrin_greeting/p2": "The comet returns tonight, and the telescope in the dome is still in pieces.",
    "gameplay/dialogs/orrin_greeting/p3": "Find what the astronomer left behind, and we may yet see it.",
    "gameplay/dialogs/orrin_letter/p1": "Her seal! She wrote this the night before she left.",
    "gameplay/dialogs/orrin_letter/p2": "It says the comet lens lies in the parlour behind this door, on the "
                                         "shelves among her curios.",
    "gameplay/dialogs/orrin_letter_lens_found/p1": "Her seal! She wrote this the night before she left.",
    "gameplay/dialogs/orrin_letter_lens_found/p2": "It says the comet lens lies in the parlour among her curios; "
                                                   "you have it already. It belongs in the telescope.",
    "gameplay/dialogs/orrin_letter_lens_fitted/p1": "Her seal! She wrote this the night before she left.",
    "gameplay/dialogs/orrin_letter_lens_fitted/p2": "It says the comet lens lies in the parlour among her curios; "
                                                    "you have fitted it to the telescope already.",
    DIALOG_SPEAKER_TEXT: "Orrin, the brass automaton:",
    "solyanka/filename": NOTE_FILE,
    "solyanka/data": NOTE_TEXT,
    # What the note button did, said in the comment strip.
    "gameplay/comments/scenes/hud/note_saved": "Odile's note, \"%s\", is saved on your desktop as %s."
                                               % (NOTE_TEXT, NOTE_FILE),
}

# Scene ----------------------------------------------------------------------

BONUS_COUNT = 5
BONUS_LAYERS = tuple("bonus_container/bonus_%d/points" % i for i in range(BONUS_COUNT))
HINT_BUTTON = "right_part_parent/hint_skip_button_parent/hint_button_parent/hint_button"
SKIP_BUTTON = "right_part_parent/hint_skip_button_parent/skip_button_parent/skip_button"
DIARY_BUTTON = "left_part_parent/diary_ui_parent/book_selection"
ARTEFACT_BUTTON = "right_part_parent/artefact_parrent/artefact"
# Every layer the game looks up in the HUD scene.
PROGRAM_LAYERS = ("left_part_parent", "right_part_parent", HINT_BUTTON, SKIP_BUTTON, DIARY_BUTTON,
                  ARTEFACT_BUTTON) + BONUS_LAYERS + ("dialog_parent/dialog_text_parent",
                                                     "dialog_parent/dialog_text_parent/dialog_text_area")


def picture(p, position, **more):
    attributes = {"shader": p if isinstance(p, str) else p.shader, "position": numbers(*position)}
    shader = next(x for x in SCENE_PICTURES if x.shader == attributes["shader"])
    attributes["size"] = numbers(*shader.size)
    attributes.update(more)
    return attributes


def text_label(text, position, size, **more):
    attributes = {"type": "text_label", "font": "hud_text", "alignment_h": "center", "alignment_v": "center",
                  "text_color": "1 0.93 0.75 1", "text": text, "position": numbers(*position),
                  "size": numbers(*size)}
    attributes.update(more)
    return attributes


# The toast's words: dark brown ink on its gold.
TOAST_TEXT_COLOUR = "0.22 0.12 0.02 1"


def g(name):
    return SCENE_GROUP + "/" + name


# Where the plates and the toast stand (their lower left corner) and their
# size: in the inventory bar's right end, right of its lock and of the
# object list's paper, below every close-up's frame and outside the place,
# so that no board, title or picture of a place is under them.
NOTICE_AT = (830, 8)
NOTICE_SIZE = (192, 72)
PLATE_AT = TOAST_AT = NOTICE_AT
# Steps the notices are lifted by: in front of every layer of a place and
# of the close-ups open over it, as the give-item pop-up is, so that a
# puzzle's plate shows over its solved board.
NOTICE_LIFT = inventory_bar.CLOSE_UPS_LIFT
# Steps the HUD's panels (and all after them) are lifted by: in front of
# every layer of a place, whose count stays below a hundred, wherever the
# place's camera moves them.
PANEL_LIFT = 100


def at(base, offset):
    return base[0] + offset[0], base[1] + offset[1]


def panels():
    """The left and the right side panels with their buttons."""
    left = node("left_part_parent", {"position": "0 0", "extra_height": str(PANEL_LIFT)},
                node("left_panel", picture(g("left_part"), LEFT_PART_AT)),
                node("diary_ui_parent", {"position": numbers(*at(LEFT_PART_AT, (8, 40)))},
                     node("book_selection", picture(g("diary_button"), (0, 0), type="button"),
                          # Beside the book on the dark panel, as tall as the font's letters.
                          node("records", text_label("gameplay/ui/hud_diary_records", (66, 8), (24, 24),
                                                     maps="diary_map")))),
                node("map_button", picture(g("map_button"), at(LEFT_PART_AT, (88, 8)), type="button")))
    # Both buttons take no push while the charge runs, whichever of them
    # spent it: the hint and the skip share one charge.
    hint = node("hint_button_parent", {"position": "0 0", "maps": "hint_mode_map"},
                node("hint_button", picture(g("hint_button"), (0, 0), type="button", maps="charging_button_map")),
                node("hint_charge", picture(g("charge"), (0, 0), maps="charge_map")))
    skip = node("skip_button_parent", {"position": "0 0", "alpha": "0", "maps": "skip_mode_map"},
                node("skip_button", picture(g("skip_button"), (0, 0), type="button", maps="charging_button_map")))
    right = node("right_part_parent", {"position": "0 0"},
                 node("right_panel", picture(g("right_part"), RIGHT_PART_AT)),
                 node("hint_skip_button_parent", {"position": numbers(*at(RIGHT_PART_AT, (32, 100)))}, hint, skip),
                 node("artefact_parrent", {"position": numbers(*at(RIGHT_PART_AT, (8, 200)))},
                      node("artefact", picture(g("artefact_button"), (0, 0), type="button"))),
                 node("mahjong_button", picture(g("mahjong_button"), at(RIGHT_PART_AT, (56, 200)), type="button",
                                                alpha="0", maps="mahjong_map")),
                 node("note_button", picture(g("note_button"), at(RIGHT_PART_AT, (8, 8)), type="button")),
                 node("score_text", text_label("gameplay/ui/hud_score", at(RIGHT_PART_AT, (8, 170)), (112, 24),
                                               maps="score_map")))
    return left, right


def layers():
    left, right = panels()
    # The notices (the rising points, the plate, the toast, the dialog) stand
    # above every layer of a place, whose scene counts its layers from the
    # bottom window while the HUD's count from the upper one, and above the
    # close-ups, thousands of steps up.
    # They only tell: none of them takes the pointer (disabled, with all
    # below them), else a click on what they pass over would count as one
    # on the HUD and never reach the place.
    bonuses = node("bonus_container", {"extra_height": str(NOTICE_LIFT), "enabled": "0"}, *[
        node("bonus_%d" % i, None, node("points", text_label("'+0'", (0, 0), (120, 32), alpha="0",
                                                              maps="bonus_map")))
        for i in range(BONUS_COUNT)])
    # Its words in up to three lines beside the star: "Puzzle solved:" over
    # its points, "Achievement:" over a title.
    icon_at, text_at, text_size = (8, (NOTICE_SIZE[1] - 32) // 2), (44, 4), (NOTICE_SIZE[0] - 48, NOTICE_SIZE[1] - 8)
    plate = node("bonus_plate", picture(g("plate"), PLATE_AT, alpha="0", maps="plate_map", enabled="0",
                                        size=numbers(*NOTICE_SIZE)),
                 node("plate_icon", picture(g("plate_icon"), icon_at)),
                 node("plate_text", text_label("gameplay/ui/bonus_plate", text_at, text_size, multilined="1",
                                               maps="plate_text_map")))
    # The toast is a plate too: the HUD's script shows one of them at a time.
    toast = node("achievement_toast", picture(g("toast"), TOAST_AT, alpha="0", maps="toast_map", enabled="0",
                                              size=numbers(*NOTICE_SIZE)),
                 node("toast_icon", picture(g("toast_icon"), icon_at)),
                 node("toast_text", text_label("'...'", text_at, text_size, multilined="1", maps="toast_text_map",
                                               text_color=TOAST_TEXT_COLOUR)))
    # The box stands in the bar's band (DIALOG_AT): below Orrin and below
    # every close-up's board, so that neither is hidden when the box comes
    # over a close-up.
    width, height = DIALOG_SIZE
    dialog = node("dialog_parent", None,
                  node("dialog_text_parent", picture(g("dialog_back"), DIALOG_AT, size=numbers(*DIALOG_SIZE)),
                       # The speaker's name heads the box, above the phrase.
                       node("dialog_speaker", text_label(DIALOG_SPEAKER_TEXT, (16, height - 28), (width - 80, 24),
                                                         font="sans16", alignment_h="left",
                                                         text_color="1 0.78 0.35 1")),
                       node("dialog_text_area", text_label("'...'", (16, 6), (width - 80, height - 36), font="sans16",
                                                           alignment_h="left", alignment_v="top",
                                                           multilined="1")),
                       node("dialog_next", picture(g("dialog_next"), DIALOG_NEXT_AT, type="button"))))
    return node("layers", None, left, right, bonuses, plate, toast, dialog)


# The skip button while skips are off: faint, not ready.
GREYED_ALPHA = 0.35
# The charge ring's last (full) frame, and the variable through which the
# HUD's script gives the ring's speed, in frames a second.
CHARGE_LAST_FRAME = CHARGE_FRAMES - 1
CHARGE_SPEED_VARIABLE = "hud_charge_speed"


def animations():
    def fade(name, time, alpha):
        return node(name, None, node("fade", {"time": time, "alpha": alpha}))
    return node("animations", None,
                fade("show_bonus_rise", "1.5", "1 0"),
                fade("appear", "0.3", "0 1"),
                fade("disappear", "0.3", "1 0"),
                fade("appear_greyed", "0.3", "0 %g" % GREYED_ALPHA),
                fade("disappear_greyed", "0.3", "%g 0" % GREYED_ALPHA),
                # A notice from another place or an earlier run goes at once.
                fade("vanish", "0.01", "0 0"),
                # The ring fills over the charge's own time, which the HUD's
                # script turns into frames a second, and stays full.
                node("hint_charge", None, node("shader", {"frames": "0 %d" % CHARGE_LAST_FRAME,
                                                          "speed": "%" + CHARGE_SPEED_VARIABLE + "%", "loop": "0"})),
                node("hint_recharged", None, node("shader", {"to_frame": str(CHARGE_LAST_FRAME), "speed": "100"})),
                node("button_off", None, node("window", {"enabled": "0"})),
                node("button_on", None, node("window", {"enabled": "1"})),
                node("refresh_text", None, node("text_label", {"text": "gameplay/ui/hud_score"})),
                node("refresh_records", None, node("text_label", {"text": "gameplay/ui/hud_diary_records"})),
                # The HUD's script names the shown plate's text.
                node("refresh_plate", None,
                     node("text_label", {"text": "%" + score_system.PLATE_TEXT_VARIABLE + "%"})),
                node("refresh_toast", None,
                     node("text_label", {"text": "%" + score_system.TOAST_TEXT_VARIABLE + "%"})))


def maps():
    def bind(name, event, animation):
        return node(name, {"event": event, "animation": animation})
    return node("maps", None,
                node("bonus_map", None, bind("show", "show_bonus", "show_bonus_rise")),
                node("hint_mode_map", None, bind("hint", "hint_mode", "appear"),
                     bind("skip", "skip_mode", "disappear"),
                     bind("hint_after_greyed", "hint_mode_after_greyed_skip", "appear"),
                     bind("skip_greyed", "skip_mode_greyed", "disappear")),
                node("skip_mode_map", None, bind("hint", "hint_mode", "disappear"),
                     bind("skip", "skip_mode", "appear"),
                     bind("hint_after_greyed", "hint_mode_after_greyed_skip", "disappear_greyed"),
                     bind("skip_greyed", "skip_mode_greyed", "appear_greyed")),
                node("charge_map", None, bind("used", "hint_used", "hint_charge"),
                     bind("recharged", "hint_recharged", "hint_recharged"),
                     bind("cheat", "_cheat_recharge_hint", "hint_recharged")),
                node("charging_button_map", None, bind("used", "hint_used", "button_off"),
                     bind("recharged", "hint_recharged", "button_on"),
                     bind("cheat", "_cheat_recharge_hint", "button_on")),
                node("mahjong_map", None, bind("show", "mahjong_show", "appear"),
                     bind("hide", "mahjong_hide", "vanish")),
                node("score_map", None, bind("refresh", "score_changed", "refresh_text")),
                node("diary_map", None, bind("refresh", "records_changed", "refresh_records")),
                node("plate_map", None, bind("show", "plate_show", "appear"), bind("hide", "plate_hide", "disappear"),
                     bind("vanish", "plate_vanish", "vanish")),
                node("plate_text_map", None, bind("text", "plate_show", "refresh_plate"),
                     bind("resumed", "plate_resume", "refresh_plate")),
                node("toast_map", None, bind("show", "toast_show", "appear"), bind("hide", "toast_hide", "disappear"),
                     bind("vanish", "toast_vanish", "vanish")),
                node("toast_text_map", None, bind("text", "toast_show", "refresh_toast")))


def hud_scene():
    script = node("ui", {"file_name": paths.relative(HUD_SCENE, HUD_SCRIPT)})
    return xml_bytes(node("ui", None, layers(), animations(), maps(), node("scripts", None, script)))


def resources():
    def group(pictures):
        root = node("resources")
        for p in pictures:
            parent = root
            for part in p.shader.split("/")[:-1]:
                found = next((c for c in parent if c.tag == part), None)
                if found is None:
                    found = node(part)
                    parent.append(found)
                parent = found
            attributes = {"name": p.shader.split("/")[-1], "texture_name": p.texture, "alpha_blend": "1"}
            if p.frames > 1:
                attributes.update(frame_count=str(p.frames), net_size=numbers(p.frames, 1))
            parent.append(node("shader", attributes))
        return root
    root = group(GAME_PICTURES + SCENE_PICTURES)
    merge_groups(root, models.ingame_ui_groups())
    merge_groups(root, inventory_bar.resource_groups())
    return xml_bytes(root)


def merge_groups(into, other):
    """Adds a resource list's entries to another, a group of one name (an
    element without attributes) joined with the group it meets."""
    for child in other:
        same = next((c for c in into if c.tag == child.tag and not c.attrib), None) if not child.attrib else None
        if same is not None:
            merge_groups(same, child)
        else:
            into.append(child)


# Penalty video ---------------------------------------------------------------

PENALTY_SIZE = (256, 192)
PENALTY_SECONDS = 1.6
PENALTY_FPS = 10


# The warning's words fit inside the mask's smallest oval, and the mask
# holds them whole for this share of the clip before it fades: a player
# reads them in full before the scene shows through.
PENALTY_WORDS = "TOO FAST!"
PENALTY_TEXT_SIZE = 28
PENALTY_HOLD = 0.6
PENALTY_OVAL = (0.44, 0.36)


def penalty_frame(index, count, size):
    """A red warning that shakes: white words ringed in black on a dark red
    plate."""
    width, height = size
    picture = from_pixels(vertical_gradient(width, height, (150, 16, 16), (70, 6, 6)))
    shake = (-4, 4, -2, 2)[index % 4]
    label(picture, PENALTY_WORDS, (width // 2 + shake, height // 2), PENALTY_TEXT_SIZE, (255, 255, 255, 255),
          edge=(0, 0, 0, 255))
    return picture


def penalty_alpha(index, count, size):
    """The mask: an oval round the words that grows a little, whole while
    the words are read, then fades away."""
    width, height = size
    picture = canvas(width, height, (0, 0, 0, 255)).convert("RGB")
    t = index / max(1, count - 1)
    fade = max(0.0, (t - PENALTY_HOLD) / (1.0 - PENALTY_HOLD))
    grey = int(round(255 * (1.0 - fade * fade)))
    rx, ry = width * (PENALTY_OVAL[0] + 0.06 * t), height * (PENALTY_OVAL[1] + 0.08 * t)
    ImageDraw.Draw(picture).ellipse((width / 2 - rx, height / 2 - ry, width / 2 + rx, height / 2 + ry),
                                    fill=(grey, grey, grey))
    return picture


def penalty_videos():
    files = {}
    for name, frame in ((PENALTY_VIDEO, penalty_frame), (PENALTY_ALPHA_VIDEO, penalty_alpha)):
        clip = video.Video(name, PENALTY_SIZE, PENALTY_SECONDS, PENALTY_FPS, frame)
        data = video.encode(clip)
        files[name] = data
        files[name[:-len(".ogv")] + ".vkf"] = video.vkf_bytes(video.key_frames(data, clip.fps))
    return files


def build_hud():
    files = {HUD_SCENE: hud_scene(), HUD_SCRIPT: scripts.source("ui.lua"), HUD_RESOURCES: resources()}
    files.update(score_system.score_files())
    files.update(penalty_videos())
    entries = []
    for p in GAME_PICTURES + SCENE_PICTURES:
        drawn = p.draw()
        files[p.texture + ".png"] = png_bytes(drawn)
        entries.append(tsf.Entry(p.texture, ".png", drawn.width, drawn.height, 32, tsf.FORMAT_RGBA))
    return files, entries
