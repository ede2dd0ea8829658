"""The beetle maze, the ant colony of the pond: the maze drawn from
the rows the game reads (pale paths between dark walls, the goal's cells
green), the four fog parts that veil all but a clear patch round the
beetle, the containers the game hangs its own sprites under, the beetle's
two looks as 24 frame-per-second sequences, and the pack "items1" (version
102) with the clear patch and the twelve arrow looks. The game stands the
beetle's pictures to one side of the point it moves, and turns them about
their middle: the beetle is drawn in that middle, where it turns in place,
and the maze and the arrows are drawn round it.
The game keeps the maze and its fog at fixed places in the close-up; the
close-up's frame is made round them between the HUD's side panels and
above the rules strip, and the close-up stands lower on the screen (its
layers' offset), so that its title stands above the fog as on every board,
clear of the comment strip at the top.

Each arrow stands on the side of the beetle's cell, where a passage opens or
a wall stops it, and the walls are drawn again over the arrows: the player
sees the arrows of the ways open from the cell, the others lie under their
walls."""

import paths
import shared_tables
from draw import canvas
from formats import gtp, srf
from PIL import ImageDraw
from scenes.writer import node, numbers, xml_bytes

TYPE = "university_hallway_ants_minigame"
FOLDER = paths.data_path(paths.MINI_GAMES, "beetle_maze")
GROUP = "university_hallway_ants_minigame"

# Stored top row first, as the game keeps them.
MAZE_ROWS = shared_tables.read_rows(shared_tables.MAZE_ROWS_FILE)
CELL = (48.2, 56.0)
ANT_SIZE = (128, 128)
# Where the game stands the beetle's pictures (their lower left corner)
# from the beetle's point, and so where their middle, the beetle, shows.
ANT_CORNER = (-30, -66)
LOOK = (ANT_CORNER[0] + ANT_SIZE[0] // 2, ANT_CORNER[1] + ANT_SIZE[1] // 2)
# The game's cells from its cell (0, 0)'s corner; the maze is drawn where
# the beetle shows on them.
GAME_MAZE_AT = (118.0, 191.0)
MAZE_AT = (GAME_MAZE_AT[0] + LOOK[0], GAME_MAZE_AT[1] + LOOK[1])
MAZE_PICTURE_AT = (0, 187)
MAZE_PICTURE_SIZE = (1024, 512)
# Where the game spreads its fog, left, bottom, right, top; the board the
# maze is drawn on spans it, the picture clear beyond.
FOG_AREA = (140, 181, 880, 708)
# How far below its places the close-up stands on the screen: the fog's top
# then leaves room for the title under the comment strip.
SHIFT = 56
BOARD_LEFT, BOARD_RIGHT = FOG_AREA[0], FOG_AREA[2]
# The frame runs between the HUD's side panels, from just above the rules
# strip (which ends 87 up the screen, the score's plate below it) to the
# comment strip; its title stands above the fog.
FRAME_AT, FRAME_SIZE = (128, 96 + SHIFT), (768, 608)
# The hole in the frame's mat, drawn again over the fog: the fog's area.
BOARD_HOLE = FOG_AREA
FOG_SIZE = (16, 16)
# A dusk shade lies over the maze rather than hiding it, and the clear patch
# round the beetle shows it in its own colours. The shade only darkens: under
# it the paths still read as pale ground and the walls as dark strips, the
# same maze as in the patch. A pale mist over the dark walls turned them a
# light grey that players followed as the paths.
FOG_COLOUR = (26, 28, 46, 100)
# Paths pale sand, walls and the floor beyond the maze dark earth, the goal
# leaf green: the rules text names these colours.
PATH_COLOUR = (232, 218, 178)
WALL_COLOUR = (54, 42, 30)
FLOOR_COLOUR = WALL_COLOUR + (255,)
GOAL_COLOUR = (86, 178, 64)
# The box the game stands the clear patch's picture in, 103 left and 121
# down from the beetle's point. The game cuts its fog parts to this box wherever the beetle is, and
# the box runs past the board round a beetle on an edge cell (to the left of
# the frame on the left column, past the rules strip's top on the bottom
# row): the picture is clear throughout, so the patch is the box itself and
# nothing of it shows beyond the board.
CIRCLE_SIZE = (206, 242)
# The patch's place in the atlas, texels from its lower left corner.
CIRCLE_AT = (1, 1)
# Each arrow as long across its way as a wall, and shallower along it than
# a wall is thick, so that a wall covers it whole.
ARROW_SIZES = {"left": (14, 18), "right": (14, 18), "up": (18, 14), "down": (18, 14)}
ARROW_CELL = (18, 18)
# Half a wall's thickness: a wall strip runs this far each side of the edge
# between two cells (the arrow's half depth, 7, and two to spare).
WALL_HALF = 9
ATLAS_SIZE = (512, 256)
ANT_FRAMES = 4
ANT_RATE = 24
# Where the game stands the arrows' containers from the beetle's point, and
# each arrow's own step from there: left, right, up, down.
ARROWS_CORNER = (-588, -450)
ARROW_STEPS = {"left": (-5, 17), "right": (5, 17), "up": (0, 17), "down": (0, 28)}
# Where each arrow's middle stands from the beetle: on the edge of its cell
# that way, half a cell off, where the wall or the passage to the next
# cell is.
ARROW_AROUND = (("left", (-CELL[0] / 2, 0)), ("right", (CELL[0] / 2, 0)), ("up", (0, CELL[1] / 2)),
                ("down", (0, -CELL[1] / 2)))
# The game tests the pointer against an arrow's place in its container
# plus the container's, as if its layer stood at the screen's corner: the
# arrows' layer stands up by the close-up's shift, so the arrows show where
# they take the pointer, and their frames stand down by it, beside the
# beetle, which moves with the close-up.
ARROWS_LAYER_AT = (0, SHIFT)


def arrow_frame(direction, around):
    """The arrow's frame place in the pack, so that the game's offsets put
    its middle `around` from the beetle."""
    step, size = ARROW_STEPS[direction], ARROW_SIZES[direction]
    return tuple(LOOK[k] + around[k] - size[k] / 2 - ARROWS_CORNER[k] - step[k] - ARROWS_LAYER_AT[k]
                 for k in (0, 1))


ARROWS = tuple((direction, arrow_frame(direction, around)) for direction, around in ARROW_AROUND)
LOOKS = ("_0", "_pressed", "_over")
PACK = "items1"


def text_rect(tx, ty):
    """GUI rectangle (x0, y0, x1, y1) of a text position: a cell's inside at
    even positions, the wall strip between two cells at odd ones (-1 and
    the row's length: the maze's outer walls)."""
    def span(t, start, size):
        if t % 2 == 0:
            lo = start + size * (t // 2)
            return lo + WALL_HALF, lo + size - WALL_HALF
        edge = start + size * ((t + 1) // 2)
        return edge - WALL_HALF, edge + WALL_HALF
    x0, x1 = span(tx, MAZE_AT[0], CELL[0])
    y0, y1 = span(ty, MAZE_AT[1], CELL[1])
    return x0, y0, x1, y1


def maze_at(tx, ty):
    """The maze's character at a text position, "+" beyond its rows."""
    rows = list(reversed(MAZE_ROWS))  # text row ty is y = ty, as the game turns them
    if 0 <= ty < len(rows) and 0 <= tx < len(rows[ty]):
        return rows[ty][tx]
    return "+"


def _draw_positions(picture, at, origin, colours):
    """Each text position, outer walls included, whose character has a
    colour, drawn at its rectangle; `origin` is the picture's lower-left
    corner on the screen."""
    draw = ImageDraw.Draw(picture)
    for ty in range(-1, len(MAZE_ROWS) + 1):
        for tx in range(-1, len(MAZE_ROWS[0]) + 1):
            colour = colours(maze_at(tx, ty))
            if colour:
                x0, y0, x1, y1 = text_rect(tx, ty)
                draw.rectangle((x0 - origin[0], at - (y1 - origin[1]), x1 - origin[0], at - (y0 - origin[1])),
                               fill=colour + (255,))


def draw_maze():
    """The maze's floor, its corridors and the goal's cells; its walls are
    the picture above the arrows (draw_walls)."""
    picture = canvas(*MAZE_PICTURE_SIZE)
    ImageDraw.Draw(picture).rectangle((BOARD_LEFT - MAZE_PICTURE_AT[0], 0, BOARD_RIGHT - MAZE_PICTURE_AT[0] - 1,
                                       MAZE_PICTURE_SIZE[1] - 1), fill=FLOOR_COLOUR)
    _draw_positions(picture, MAZE_PICTURE_SIZE[1], MAZE_PICTURE_AT,
                    lambda c: {"+": None, "*": GOAL_COLOUR}.get(c, PATH_COLOUR))
    return picture


WALLS_PICTURE_SIZE = (1024, 1024)


def draw_walls():
    """The maze's walls, its outer ones too, in a picture the size of the
    background; drawn over the arrows, each wall hides the arrow of the way
    it stops."""
    picture = canvas(*WALLS_PICTURE_SIZE)
    _draw_positions(picture, WALLS_PICTURE_SIZE[1], (0, 0), lambda c: WALL_COLOUR if c == "+" else None)
    return picture


def draw_beetle(frame, walking):
    """Facing right, in the middle of its picture, where the game's quarter
    turns leave it in place; the game turns it a quarter to face up. A red
    shell with a black head and legs, plain on the pale paths; it keeps
    within 15 of its middle, inside the ring of arrows."""
    picture = canvas(*ANT_SIZE)
    draw = ImageDraw.Draw(picture)
    c = ANT_SIZE[0] // 2
    swing = (frame % 2) * 2 - 1 if walking else 0
    for dx in (-6, 0, 6):
        draw.line((c + dx, c - 13 - swing, c + dx, c + 13 + swing), fill=(16, 10, 6, 255), width=2)
    draw.ellipse((c + 4, c - 6, c + 15, c + 6), fill=(20, 14, 10, 255))
    draw.ellipse((c - 14, c - 10, c + 8, c + 10), fill=(206, 36, 28, 255), outline=(24, 10, 6, 255), width=2)
    draw.line((c - 13, c, c + 7, c), fill=(24, 10, 6, 255), width=2)
    for sx, sy in ((-7, -5), (-7, 5), (1, -5), (1, 5)):
        draw.ellipse((c + sx - 2, c + sy - 2, c + sx + 2, c + sy + 2), fill=(24, 10, 6, 255))
    return picture


def draw_strip(walking):
    strip = canvas(ANT_SIZE[0] * ANT_FRAMES, ANT_SIZE[1])
    for i in range(ANT_FRAMES):
        strip.paste(draw_beetle(i, walking), (i * ANT_SIZE[0], 0))
    return strip


# Blue, apart from the red beetle and the green goal, dark on the pale
# paths: normal, pressed, under the pointer.
ARROW_COLOURS = {"_0": (34, 84, 200), "_pressed": (20, 44, 120), "_over": (70, 140, 255)}


def draw_arrow(direction, look):
    picture = canvas(*ARROW_SIZES[direction])
    w, h = ARROW_SIZES[direction]
    tips = {"up": [(w / 2, 1), (w - 2, h - 3), (2, h - 3)], "right": [(w - 1, h / 2), (3, 2), (3, h - 2)],
            "down": [(w / 2, h - 1), (2, 3), (w - 2, 3)], "left": [(1, h / 2), (w - 3, 2), (w - 3, h - 2)]}[direction]
    fill = ARROW_COLOURS[look]
    ImageDraw.Draw(picture).polygon(tips, fill=fill + (255,), outline=(12, 20, 50, 255))
    return picture


def draw_atlas():
    """The clear patch by the atlas' lower left, the arrows in columns from
    x 256, a look a row; with the pack's frames over it (v up from the
    bottom)."""
    atlas = canvas(*ATLAS_SIZE)
    width, height = ATLAS_SIZE
    sx, sy = CIRCLE_AT
    layers = [gtp.Layer("empty_circle", [gtp.Frame(sx / width, sy / height, (sx + CIRCLE_SIZE[0]) / width,
                                                   (sy + CIRCLE_SIZE[1]) / height)])]
    for a, (direction, offset) in enumerate(ARROWS):
        w, h = ARROW_SIZES[direction]
        for l, look in enumerate(LOOKS):
            x, y = 256 + ARROW_CELL[0] * a, ARROW_CELL[1] * l  # y from the bottom
            atlas.paste(draw_arrow(direction, look), (x, height - y - h))
            layers.append(gtp.Layer(direction + look, [gtp.Frame(
                x / width, y / height, (x + w) / width, (y + h) / height, offset=offset)]))
    return atlas, gtp.Pack(layers)


def texture(name):
    return paths.data_path(FOLDER, "pictures", name)


def resources():
    """(files, pictures): the puzzle folder's resource list, pack and
    material; the pictures by texture name."""
    atlas, pack = draw_atlas()
    pictures = {texture("items1"): atlas, texture("staying"): draw_strip(False),
                texture("walking"): draw_strip(True)}
    group = node(GROUP)
    for look in ("staying", "walking"):
        group.append(node("shader", {"name": look, "texture_name": texture(look), "alpha_blend": "1",
                                     "frame_count": str(ANT_FRAMES), "net_size": numbers(ANT_FRAMES, 1)}))
    group.append(node("texture_pack", {"name": PACK, "file_name": PACK + ".gtp"}))
    files = {paths.data_path(FOLDER, "resources.xml"): xml_bytes(node("resources", None, group)),
             paths.data_path(FOLDER, PACK + ".gtp"): gtp.write(pack, 102),
             paths.data_path(FOLDER, PACK + ".srf"): srf.write(pack_material())}
    return files, pictures


def pack_material():
    """The pack's material, unfiltered."""
    material = srf.alpha_blended(srf.Layer(texture("items1")))
    material.filter = False
    return material


MARGIN_PICTURE_SIZE = (1024, 1024)


def draw_margin():
    """The board's floor under the fog where the maze's picture does not
    reach, above and below its rows, drawn at its place in a picture the
    size of the background."""
    picture = canvas(*MARGIN_PICTURE_SIZE)
    draw = ImageDraw.Draw(picture)
    top = MARGIN_PICTURE_SIZE[1]
    # Picture rows run downwards from the layer's top edge.
    fog_left, fog_bottom, fog_right, fog_top = FOG_AREA
    draw.rectangle((fog_left, top - fog_top, fog_right - 1, top - fog_bottom - 1), fill=FLOOR_COLOUR)
    _, my0 = MAZE_PICTURE_AT
    my1 = my0 + MAZE_PICTURE_SIZE[1]
    draw.rectangle((BOARD_LEFT, top - my1, BOARD_RIGHT - 1, top - my0 - 1), fill=(0, 0, 0, 0))
    return picture


def layers(host_at):
    """(layer path, position, size, picture or None for a container, extra
    attributes) in drawing order: the maze's floor, the arrows' container,
    the walls over the arrows, the fog parts, then the containers of the
    circle and the beetle. Each fog part covers the whole fog area until
    the game cuts it to its side of the circle; the arrows lie in the
    circle's light."""
    del host_at  # the maze has its own place on the close-up
    fog = canvas(*FOG_SIZE, FOG_COLOUR)
    out = [("maze", MAZE_PICTURE_AT, MAZE_PICTURE_SIZE, draw_maze(), {}),
           ("maze_margin", (0, 0), MARGIN_PICTURE_SIZE, draw_margin(), {}),
           ("arrows_layer", ARROWS_LAYER_AT, (1, 1), None, {}),
           # Steps clear of the arrows the game hangs two windows deep under
           # the layer before.
           ("maze_walls", (0, 0), WALLS_PICTURE_SIZE, draw_walls(), {"extra_height": "2"})]
    left, bottom, right, top = FOG_AREA
    for n in range(1, 5):
        out.append(("fog_part_%d" % n, (left, bottom), (right - left, top - bottom), fog, {}))
    for name in ("fog_layer", "highlight_layer"):
        out.append((name, (0, 0), (1, 1), None, {}))
    return out
