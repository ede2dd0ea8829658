"""Each place painted as the player sees it behind its props: a room or a
garden on the screen's 1024 x 768, standing on a power-of-two picture's
bottom edge; and the place with its things where they stand, for the
guide's pictures, the films and the main menu."""

import game
import look_pictures
import looks
import numpy as np
from draw import canvas, paint
from layout import BACKGROUND_SIZE, SCREEN
from PIL import Image, ImageDraw
from places.prop_pictures import draw_prop
from places.props import place_props
from places.search import SEARCH_AREA, SHELVES


# The potted plants at a place's sides stand above the HUD's side panels
# (whose tops stand at picture row 385), where the panels and the bar hide
# nothing of them: the pots' foot on this row, at these middles.
PLANTS_BASE = 376
PLANTS_X = (64, 960)


# Each place as painted: a room (wall, floor and ceiling colours, its back
# wall, windows and furnishings) or a garden.
def _porch():
    # Outside the front door: the house's wall holds the door and the
    # window (layers of the place); the light falls from the lantern by the
    # door.
    pixels = paint.porch(SCREEN, 11, (150, 128, 104), (112, 80, 54), (76, 60, 48), wall=(170, 140, 854, 480))
    paint.light(pixels, (232, 300), 260, (90, 70, 30), 1.0)
    paint.shadow(pixels, (262, 470, 410, 500), 0.5, 6)
    for n, x in enumerate(PLANTS_X):
        paint.plant(pixels, (x, PLANTS_BASE), 150, 13 + n)
    return pixels


def _shelf_rows():
    """The shelves' top surfaces as picture rows of the screen."""
    return [SCREEN[1] - y for y in SHELVES]


def _parlour():
    pixels = paint.room(SCREEN, 21, (58, 96, 74), (104, 66, 40), (60, 50, 44), windows=[(620, 140, 780, 300)],
                        lamp=(420, 260))
    # The curiosity cabinet the search is laid out on.
    paint.shelves(pixels, SEARCH_AREA[0], SEARCH_AREA[2], _shelf_rows(), 22, back=(64, 40, 26))
    paint.rug(pixels, (280, 600, 760, 740), 23)
    for n, x in enumerate(PLANTS_X):
        paint.plant(pixels, (x, PLANTS_BASE), 170, 25 + n)
    return pixels


def _loft():
    pixels = paint.room(SCREEN, 31, (116, 84, 56), (90, 64, 42), (70, 52, 36), back=(240, 200, 784, 470),
                        stripes=22, windows=[(460, 240, 560, 340)], lamp=(600, 300), arch=True)
    paint.bookshelf(pixels, (700, 250, 780, 470), 32)
    # The hatch the ladder climbs to, in the ceiling.
    paint.shadow(pixels, (566, 178, 702, 214), 0.85, 4)
    return pixels


# The dome's slit, as wide as the window the comet crosses (half its width
# in pixels about the screen's middle).
DOME_SLIT = (looks.DOME_WINDOW[2] - looks.DOME_WINDOW[0]) // 2


# The trapdoor in the dome's floor the ladder goes down through.
DOME_HATCH = (-2.2, 1.01, 0.34, 0.26)


def _dome(hatch=DOME_HATCH):
    pixels = paint.dome(SCREEN, 41, slit=DOME_SLIT, hatch=hatch)
    paint.light(pixels, (512, 330), 300, (60, 50, 30), 1.0)
    paint.rug(pixels, (300, 540, 720, 700), 42, colour=(50, 60, 110))
    return pixels


def _glasshouse():
    # The moon in the corner of the glass, clear of the benches.
    pixels = paint.garden(SCREEN, 51, (90, 84, 70), horizon=430, glass=True, moon=(964, 64, 38))
    # Potting benches the search stands on.
    paint.shelves(pixels, SEARCH_AREA[0], SEARCH_AREA[2], _shelf_rows(), 52, wood=(128, 96, 60))
    for n, x in enumerate(PLANTS_X):
        paint.plant(pixels, (x, PLANTS_BASE), 170, 53 + n)
    return pixels


def _pond():
    # The pond lies in the middle of the lawn, its banks free for what
    # stands round it (ROOMS).
    pixels = paint.garden(SCREEN, 61, (56, 96, 52), horizon=380)
    paint.shadow(pixels, (310, 410, 740, 540), 0.2, 6)
    picture = paint.to_picture(pixels)
    ImageDraw.Draw(picture).ellipse(look_pictures.POND, fill=(24, 40, 80), outline=(90, 110, 80), width=6)
    pixels = np.asarray(picture, np.float64).copy()
    paint.light(pixels, (525, 470), 80, (40, 40, 30), 1.0)
    for n, x in enumerate(PLANTS_X):
        paint.plant(pixels, (x, PLANTS_BASE), 160, 62 + n, pot=(110, 110, 110))
    return pixels


PAINTERS = {"jx_porch": _porch, "jx_parlour": _parlour, "jx_loft": _loft, "jx_dome": _dome,
            "qk_glasshouse": _glasshouse, "qk_pond": _pond}


def draw_background(place_name):
    """The place painted on the screen's 1024 x 768, standing on the
    picture's bottom edge."""
    if place_name not in _BACKGROUNDS:
        _BACKGROUNDS[place_name] = _painted(place_name)
    return _BACKGROUNDS[place_name]


_BACKGROUNDS = {}


def room_picture(place_name):
    """The place as the player sees it on the screen's 1024 x 768: its
    painting with its things where they stand (the guide's pictures, the
    films)."""
    background = draw_background(place_name)
    width, height = background.size
    room = background.crop((0, height - SCREEN[1], width, height)).convert("RGBA")
    for prop in place_props(game.place_of(place_name)):
        (x, y), (w, h) = prop.position, prop.size
        # GUI space counts y up from the bottom; a prop's picture is drawn
        # at a power of two and shown at the prop's own size, as the game
        # stretches its texture over the layer.
        picture = draw_prop(prop.name, (w, h)).convert("RGBA").resize((w, h), Image.LANCZOS)
        room.alpha_composite(picture, (x, SCREEN[1] - y - h))
    return room.convert("RGB")


def draw_dome_without_hatch():
    """The dome as the main menu shows it behind its buttons: no ladder
    stands in its trapdoor there, so its floor is whole."""
    return _painted("jx_dome", lambda: _dome(hatch=None))


def _painted(place_name, painter=None):
    pixels = (painter or PAINTERS[place_name])()
    paint.vignette(pixels)
    picture = canvas(*BACKGROUND_SIZE, (0, 0, 0, 255)).convert("RGB")
    picture.paste(paint.to_picture(pixels), (0, BACKGROUND_SIZE[1] - SCREEN[1]))
    return picture
