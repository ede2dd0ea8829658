"""The HUD's pictures: the "gameplay/ui/..." pictures the level's widgets
draw (hint arrows and runes, the object list's paper and cross-outs, the
comment strip, the mini-game description strip and the rules' parchment)
and the HUD scene's own (its panels, buttons, charge ring, plate, toast
and dialog box), each drawn as a Picture at powers of two."""

import math

import numpy as np
from PIL import Image, ImageDraw

import paths
from draw import canvas, emoji, stars, vertical_gradient, from_pixels

HUD_PICTURES = paths.INGAME_UI_PICTURES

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
    # As large as the star that flies onto it.
    Picture(SCENE_GROUP + "/artefact_button", (64, 64), button("\u2b50"), frames=4),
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
