"""The weather seal, the elements barrier of the dome: sixteen segments of
four elements on a 4 x 4 board, each in a base layer standing on its home
slot, with the inner look it shows while it lies on a place of its element;
the four amulets and the whirligig with their highlight and pressed looks,
and a glow per element and the whirligig's light. The amulets are drawn
out of sight: the close-up's script fades them in once the weather tokens
are in the socket, and only then do they turn their blocks."""

import shared_tables
from draw import canvas, emoji
from PIL import ImageDraw

TYPE = "lynn_barrier_minigame"

SLOT_STEP = (70, 83)
SEGMENT_SIZE = (64, 64)
BUTTON_SIZE = (64, 64)
GLOW_SIZE = (128, 128)
BOARD_AT = (400, 240)
# The board under the sixteen segments: their 4 x 4 slots and a margin.
TOKENS_BOARD = ((BOARD_AT[0] - 12, BOARD_AT[1] - 12),
                (3 * SLOT_STEP[0] + SEGMENT_SIZE[0] + 24, 3 * SLOT_STEP[1] + SEGMENT_SIZE[1] + 24))
WAKE_ANIMATION = "wake_amulet"
WAKE_TIME = 1.0
TOKENS_USED = "_use-weather_tokens-seal_socket"
AWAKE_VARIABLE = "weather_seal_awake"

EARTH, AIR, WATER, FIRE = range(4)
ELEMENTS = ("earth", "air", "water", "fire")
ELEMENT_SIGNS = ("\U0001FAA8", "\U0001F32C", "\U0001F4A7", "\U0001F525")
COLOURS = {EARTH: (150, 110, 60), AIR: (200, 220, 235), WATER: (60, 120, 210), FIRE: (220, 90, 40)}
# Segment k: its base and outer layer and its element, slot k its home.
SEGMENT_ROWS = shared_tables.read_table(shared_tables.BARRIER_SEGMENTS_FILE)
SEGMENTS = tuple(path for path, _ in SEGMENT_ROWS)
# Button name -> the lowest slot of the block it turns.
BUTTONS = shared_tables.read_table(shared_tables.BARRIER_BUTTONS_FILE)
AMULET_ELEMENTS = {"amul_fire": FIRE, "amul_water": WATER, "amul_air": AIR, "amul_earth": EARTH}
GLOWS = ("glow_earth", "glow_air", "glow_water", "glow_fire")


def element_of(segment):
    return SEGMENT_ROWS[segment][1]


def slot_at(slot):
    """The lower-left corner of a slot's segment picture."""
    return (BOARD_AT[0] + SLOT_STEP[0] * (slot % 4), BOARD_AT[1] + SLOT_STEP[1] * (slot // 4))


def block_centre(slot):
    x, y = slot_at(slot)
    return (x + (SLOT_STEP[0] + SEGMENT_SIZE[0]) // 2, y + (SLOT_STEP[1] + SEGMENT_SIZE[1]) // 2)


def button_at(name):
    """Amulets beside their quarter, the whirligig on the middle block."""
    block = dict(BUTTONS)[name]
    cx, cy = block_centre(block)
    if name != "whirligig":
        cx += -200 if block % 4 == 0 else 200
    return (cx - BUTTON_SIZE[0] // 2, cy - BUTTON_SIZE[1] // 2)


def draw_segment(segment, lit):
    picture = canvas(*SEGMENT_SIZE)
    colour = COLOURS[element_of(segment)]
    if lit:
        ImageDraw.Draw(picture).rectangle((2, 2, SEGMENT_SIZE[0] - 3, SEGMENT_SIZE[1] - 3),
                                          outline=(255, 245, 170, 255), width=4)
        return picture
    ImageDraw.Draw(picture).rounded_rectangle((6, 6, SEGMENT_SIZE[0] - 7, SEGMENT_SIZE[1] - 7), radius=10,
                                              fill=colour + (255,), outline=(30, 24, 18, 255), width=2)
    # The element's sign, and its quarter's number as pips below it.
    element = element_of(segment)
    sign = emoji.thing(ELEMENT_SIGNS[element], (34, 34))
    picture.alpha_composite(sign, ((SEGMENT_SIZE[0] - 34) // 2, 8))
    quarter = int(SEGMENTS[segment][-3])
    draw = ImageDraw.Draw(picture)
    for k in range(quarter):
        x = SEGMENT_SIZE[0] // 2 + (k - (quarter - 1) / 2) * 9
        draw.ellipse((x - 3, 45, x + 3, 51), fill=(20, 16, 12, 255))
    return picture


def draw_button(name, look):
    picture = canvas(*BUTTON_SIZE)
    draw = ImageDraw.Draw(picture)
    box = (4, 4, BUTTON_SIZE[0] - 5, BUTTON_SIZE[1] - 5)
    if look == "s":
        draw.ellipse(box, outline=(255, 240, 150, 255), width=4)
    elif look == "u":
        draw.ellipse((10, 10, BUTTON_SIZE[0] - 11, BUTTON_SIZE[1] - 11), fill=(255, 255, 255, 110))
    else:
        colour = COLOURS[AMULET_ELEMENTS[name]] if name in AMULET_ELEMENTS else (170, 150, 110)
        draw.ellipse(box, fill=colour + (255,), outline=(30, 24, 18, 255), width=3)
        if name == "whirligig":
            for a, b in (((32, 8), (32, 56)), ((8, 32), (56, 32))):
                draw.line((a, b), fill=(60, 48, 30, 255), width=4)
    return picture


def draw_glow(colour):
    picture = canvas(*GLOW_SIZE)
    ImageDraw.Draw(picture).rounded_rectangle((4, 4, GLOW_SIZE[0] - 5, GLOW_SIZE[1] - 5), radius=24,
                                              fill=colour + (90,))
    return picture


def layers(host_at):
    """(layer path, position in its parent, size, picture or None for a
    container, extra attributes) in drawing order: the glows, the segments
    on their bases, the buttons, the whirligig's light."""
    del host_at  # the board has its own place on the close-up
    out = []
    for element, name in enumerate(GLOWS):
        corner = {EARTH: 2, AIR: 0, WATER: 10, FIRE: 8}[element]
        cx, cy = block_centre(corner)
        out.append((name, (cx - GLOW_SIZE[0] // 2, cy - GLOW_SIZE[1] // 2), GLOW_SIZE, draw_glow(COLOURS[element]),
                    {"alpha": "0"}))
    for segment, path in enumerate(SEGMENTS):
        base, outer = path.split("/")
        inner = outer[:-2]
        out.append((base, slot_at(segment), SEGMENT_SIZE, None, {}))
        out.append((path, (0, 0), SEGMENT_SIZE, draw_segment(segment, False), {}))
        out.append((path + "/" + inner, (0, 0), SEGMENT_SIZE, draw_segment(segment, True), {"alpha": "0"}))
    for name, _ in BUTTONS:
        at = button_at(name)
        out.append((name + "_n", at, BUTTON_SIZE, draw_button(name, "n"), {} if name == "whirligig" else {"alpha": "0"}))
        out.append((name + "_s", at, BUTTON_SIZE, draw_button(name, "s"), {"alpha": "0"}))
        out.append((name + "_u", at, BUTTON_SIZE, draw_button(name, "u"), {"alpha": "0"}))
    out.append(("whirligig_3", button_at("whirligig"), BUTTON_SIZE, draw_glow((255, 240, 160)).resize(BUTTON_SIZE),
                {"alpha": "0"}))
    return out


def animations():
    """The amulets' fade-in, played by the close-up's script."""
    return [("%s" % WAKE_ANIMATION, "fade", {"time": "%g" % WAKE_TIME, "alpha": "0 1"})]


def host_script(close_up):
    """Wakes the amulets once the tokens are in the socket: the close-up's
    update calls it."""
    plays = "".join("        scene:play_animation_on_layer(\"%s\", \"%s_n\")\n" % (WAKE_ANIMATION, name)
                    for name in AMULET_ELEMENTS)
    return ("\nfunction puzzle_update(scene)\n"
            "    if scene:get_var(\"%s\") ~= \"\" and scene:get_var(\"%s\") ~= \"1\" then\n"
            "%s"
            "        scene:set_var(\"%s\", \"1\")\n"
            "    end\n"
            "end\n" % (TOKENS_USED, AWAKE_VARIABLE, plays, AWAKE_VARIABLE))
