"""The sluice door: sixteen numbered chips on a 4 x 4 panel over the host
layer, each with a ring shown while it is selected, the places the chips
are laid on, and the glow under the hovered chip. The scene lays each chip
where the game starts it, so the panel is shuffled from the first look,
before the game (waiting for the wheel) takes it over. Once the door is
done, the panel in order fades in over it all: the game leaves its glow
round the chip last under the pointer, which would read as a chip still
picked."""

import shared_tables
from draw import canvas, label
from PIL import ImageDraw

TYPE = "qk_military_base"
CHIPS = 16
# Power-of-two pictures filling the 256 x 256 host; the shapes are inset so
# the glow shows round a chip and the places stay apart.
CHIP_SIZE = (64, 64)
GLOW_SIZE = (64, 64)
STEP = 64
MARGIN = 0
CHIP_COLOUR = (196, 168, 92)
# The place of chip n (from 1) at the start.
START_PLACES = shared_tables.read_table(shared_tables.DOOR_START_FILE)


def place_at(host_at, place):
    """Place 0 at the panel's top left, rows downwards."""
    column, row = place % 4, place // 4
    return (host_at[0] + MARGIN + STEP * column, host_at[1] + MARGIN + STEP * (3 - row))


def draw_chip(number):
    picture = canvas(*CHIP_SIZE)
    ImageDraw.Draw(picture).rectangle((7, 7, CHIP_SIZE[0] - 8, CHIP_SIZE[1] - 8), fill=CHIP_COLOUR + (255,),
                                      outline=(40, 30, 20, 255), width=2)
    label(picture, str(number), (CHIP_SIZE[0] // 2, CHIP_SIZE[1] // 2), 20, (30, 22, 14, 255))
    return picture


def draw_ring(size, colour, width, inset):
    picture = canvas(*size)
    ImageDraw.Draw(picture).rectangle((inset, inset, size[0] - 1 - inset, size[1] - 1 - inset),
                                      outline=colour + (255,), width=width)
    return picture


def draw_place():
    picture = canvas(*CHIP_SIZE)
    ImageDraw.Draw(picture).rectangle((4, 4, CHIP_SIZE[0] - 5, CHIP_SIZE[1] - 5), fill=(52, 46, 44, 255))
    return picture


def layers(host_at):
    """(layer name, position, size, picture, extra attributes) in drawing
    order: places, the glow, chips, selection rings."""
    out = []
    for n in range(1, CHIPS + 1):
        out.append(("_%d_placeholder" % n, place_at(host_at, n - 1), CHIP_SIZE, draw_place(), {}))
    glow_at = place_at(host_at, 0)
    out.append(("pressed_glow", glow_at, GLOW_SIZE, draw_ring(GLOW_SIZE, (255, 240, 150), 6, 0),
                {"alpha": "0"}))
    for n in range(1, CHIPS + 1):
        out.append(("_%d" % n, place_at(host_at, START_PLACES[n - 1]), CHIP_SIZE, draw_chip(n), {}))
    for n in range(1, CHIPS + 1):
        out.append(("_%d_induced" % n, place_at(host_at, START_PLACES[n - 1]), CHIP_SIZE, draw_ring(CHIP_SIZE, (90, 200, 255), 3, 7),
                    {"alpha": "0"}))
    out.append((SOLVED_LAYER, place_at(host_at, 12), (4 * STEP, 4 * STEP), draw_solved(), {"alpha": "0"}))
    return out


SOLVED_LAYER = "door_in_order"
SHOW_SOLVED = "door_in_order_shown"


def draw_solved():
    """The panel with every chip on its own place, nothing picked."""
    picture = canvas(4 * STEP, 4 * STEP)
    for place in range(CHIPS):
        at = (STEP * (place % 4), STEP * (place // 4))
        picture.alpha_composite(draw_place(), at)
        picture.alpha_composite(draw_chip(place + 1), at)
    return picture


def animations():
    return [(SHOW_SOLVED, "fade", {"time": "0.3", "alpha": "0 1"})]


def host_script(close_up):
    """Shows the panel in order once the door is done (its close-up's
    script sets "<puzzle>_done"), and again each time the close-up is
    opened after."""
    return ("\nfunction puzzle_update(scene)\n"
            "    if not door_in_order and scene:get_var(\"%s\") == \"1\" then\n"
            "        door_in_order = true\n"
            "        scene:play_animation_on_layer(\"%s\", \"%s\")\n"
            "    end\n"
            "end\n" % (close_up.mini_game.name + "_done", SHOW_SOLVED, SOLVED_LAYER))
