"""The lamp case: a 9 x 9 tilt maze. Three chips slide together when one
of the four buttons tilts the board; each finish is a tinted cell, and a
chip that reaches its own stays there for good. The walls and finishes are
chosen so that no order of tilts can lock a chip where it leaves the
others no way home: the board has no reset, and a stuck board would stay
stuck on every visit. Right, down, left, down, left, right, up solves it,
and that is the skip's replay. The game places every cell
at a fixed point of the screen; the chips' offset moves the board into the
close-up's frame, where the board picture draws the same walls."""

from draw import canvas
from PIL import ImageDraw
from scenes.writer import node, numbers, xml_bytes

import paths
import shared_tables

TYPE = "refueller_pump_lid"
CONFIG = paths.data_path("data", "mini_games", "lamp_case", "config.xml")
SIZE = 9
DIRECTIONS = ("up", "right", "down", "left")
STEPS = shared_tables.read_table(shared_tables.LID_STEPS_FILE)
# Button layer suffixes by direction.
BUTTON_NUMBERS = shared_tables.read_table(shared_tables.LID_BUTTONS_FILE)
# (name, start, finish, colour)
# Start cells where the sheared grid falls on whole units, so the chips'
# pictures are drawn texel for texel.
CHIPS = [("chip_red", (0, 0), (2, 3), (206, 72, 60)),
         ("chip_green", (0, 8), (7, 2), (86, 176, 84)),
         ("chip_blue", (4, 4), (3, 0), (76, 122, 214))]
# Inner walls as (cell, side); the cell across gets the opposite side too.
WALLS = [((3, 1), "right"), ((4, 5), "down"), ((5, 5), "down"), ((2, 6), "up"), ((4, 7), "left")]
SKIP_ORDERS = (1, 2, 3, 2, 3, 1, 0)
# The skip replays the orders from the start, after the puzzle already
# counts as done: 29 cells and 7 tilts at the game's 10 cells a second, a
# tilt's end counted as one more cell for the frames it takes to settle.
REPLAY_SPEED = 10
SKIP_REPLAY_SECONDS = (29 + 7) / REPLAY_SPEED
CHIP_SIZE = (32, 32)
BUTTON_SIZE = (64, 64)
BOARD_SIZE = (512, 512)


def cell_to_screen(x, y):
    """Where the game puts a cell, before a chip's offset."""
    return (182 + 38.5 * x, 166 + 0.125 * x + 45.125 * y)


def board_at(host_at):
    """The board picture covers the close-up's frame."""
    return (host_at[0] - 128, host_at[1] - 160)


def cell_origin(host_at):
    """Lower-left corner of cell (0, 0) on the screen."""
    at = board_at(host_at)
    return (at[0] + 60, at[1] + 50)


def offset(host_at):
    """Moves a cell's point to the chip's place, centred in the cell."""
    origin = cell_origin(host_at)
    return (origin[0] - 182 + 3, origin[1] - 166 + 6)


def chip_at(host_at, cell):
    point = cell_to_screen(*cell)
    off = offset(host_at)
    return (point[0] + off[0], point[1] + off[1])


def walls():
    """Every walled side inside the border, both faces of each wall."""
    out = set()
    for (x, y), side in WALLS:
        d = DIRECTIONS.index(side)
        out.add(((x, y), d))
        nx, ny = x + STEPS[d][0], y + STEPS[d][1]
        if 0 <= nx < SIZE and 0 <= ny < SIZE:
            out.add(((nx, ny), (d + 2) % 4))
    return out


def config(host_at):
    rows = []
    for y in range(SIZE):
        cells = []
        for x in range(SIZE):
            sides = {DIRECTIONS[d]: "1" for d in range(4) if ((x, y), d) in walls()}
            if sides:
                cells.append(node("cell", dict({"number": str(x)}, **sides)))
        rows.append(node("row", None, *cells))
    chips = [node("chip", {"name": name, "start_position": numbers(*start), "finish_position": numbers(*finish),
                           "offset": numbers(*offset(host_at))})
             for name, start, finish, _ in CHIPS]
    orders = [node("order", {"move": str(move)}) for move in SKIP_ORDERS]
    return xml_bytes(node("config", None, node("lines", None, *rows), node("chips", None, *chips),
                          node("skip_orders", None, *orders)))


def files(host_at):
    return {CONFIG: config(host_at)}


def draw_board(host_at):
    """Cells, finish tints and walls in the board picture's own pixels (y down)."""
    picture = canvas(*BOARD_SIZE)
    draw = ImageDraw.Draw(picture)
    at = board_at(host_at)

    def corners(x, y):
        left, bottom = cell_to_screen(x, y)
        off = offset(host_at)
        left, bottom = left + off[0] - 3 - at[0], bottom + off[1] - 6 - at[1]
        return left, BOARD_SIZE[1] - bottom - 45, left + 38, BOARD_SIZE[1] - bottom

    finishes = {finish: colour for _, _, finish, colour in CHIPS}
    for x in range(SIZE):
        for y in range(SIZE):
            x0, y0, x1, y1 = corners(x, y)
            fill = tuple(c // 2 + 40 for c in finishes[(x, y)]) if (x, y) in finishes else (70, 62, 54)
            draw.rectangle((x0 + 1, y0 + 1, x1 - 1, y1 - 1), fill=fill + (255,))
    wall_colour = (230, 206, 150, 255)
    for (x, y), d in walls():
        x0, y0, x1, y1 = corners(x, y)
        line = {0: (x0, y0, x1, y0), 1: (x1, y0, x1, y1), 2: (x0, y1, x1, y1), 3: (x0, y0, x0, y1)}[d]
        draw.line(line, fill=wall_colour, width=4)
    x0, y0, _, _ = corners(0, SIZE - 1)
    _, _, x1, y1 = corners(SIZE - 1, 0)
    draw.rectangle((x0 - 3, y0 - 3, x1 + 3, y1 + 3), outline=wall_colour, width=4)
    return picture


def draw_chip(colour, glow):
    picture = canvas(*CHIP_SIZE)
    draw = ImageDraw.Draw(picture)
    if glow:
        draw.ellipse((0, 0, CHIP_SIZE[0] - 1, CHIP_SIZE[1] - 1), outline=(255, 240, 160, 255), width=3)
    else:
        draw.ellipse((3, 3, CHIP_SIZE[0] - 4, CHIP_SIZE[1] - 4), fill=colour + (255,), outline=(30, 22, 14, 255),
                     width=2)
    return picture


def draw_button(direction, look):
    picture = canvas(*BUTTON_SIZE)
    draw = ImageDraw.Draw(picture)
    if look != "plain":
        # A ring round the button: pale while hovered, bright as it is pushed.
        colour = (255, 240, 160, 255) if look == "select" else (255, 255, 255, 255)
        draw.rectangle((0, 0, BUTTON_SIZE[0] - 1, BUTTON_SIZE[1] - 1), outline=colour, width=7)
        return picture
    fill = (120, 98, 70)
    draw.rectangle((8, 8, BUTTON_SIZE[0] - 9, BUTTON_SIZE[1] - 9), fill=fill + (255,), outline=(30, 22, 14, 255),
                   width=2)
    # An arrow pointing the way the button tilts the case (the picture's rows
    # run downwards, so "up" is a step of -1 in them).
    dx, dy = STEPS[direction][0], -STEPS[direction][1]
    cx, cy = BUTTON_SIZE[0] / 2, BUTTON_SIZE[1] / 2
    tip = (cx + 16 * dx, cy + 16 * dy)
    back = (cx - 14 * dx, cy - 14 * dy)
    side = (-dy, dx)
    draw.line(back + (cx + 2 * dx, cy + 2 * dy), fill=(250, 236, 190, 255), width=8)
    draw.polygon([tip, (cx + 14 * side[0], cy + 14 * side[1]), (cx - 14 * side[0], cy - 14 * side[1])],
                 fill=(250, 236, 190, 255), outline=(30, 22, 14, 255))
    return picture


def button_at(host_at, direction):
    """A column right of the board, its top clear of the close button."""
    at = board_at(host_at)
    return (at[0] + 428, at[1] + 344 - 80 * direction)


def layers(host_at):
    """(layer name, position, size, picture, extra attributes) in drawing
    order: the board, the chips with their finish glows, the buttons."""
    out = [("board", board_at(host_at), BOARD_SIZE, draw_board(host_at), {})]
    for name, start, finish, colour in CHIPS:
        at = tuple(int(v) for v in chip_at(host_at, start))
        out.append((name + "_01", at, CHIP_SIZE, draw_chip(colour, False), {}))
        out.append((name + "_02", at, CHIP_SIZE, draw_chip(colour, True), {"alpha": "0"}))
    for d, suffix in enumerate(BUTTON_NUMBERS):
        at = button_at(host_at, d)
        # The glows lie under the button: a click goes to the topmost hovered layer.
        out.append(("button_select_" + suffix, at, BUTTON_SIZE, draw_button(d, "select"), {"alpha": "0"}))
        out.append(("button_use_" + suffix, at, BUTTON_SIZE, draw_button(d, "use"), {"alpha": "0"}))
        out.append(("button_" + suffix, at, BUTTON_SIZE, draw_button(d, "plain"), {}))
    return out
