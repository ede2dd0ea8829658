"""The torn star chart of the loft desk: a chart of 7 x 3 cells cut into 21
pieces, each a layer of the texture pack "puzzle/layers" placed at its home
over the puzzle's host, with a fixed look ("pieceN_1") shown once home. The
layout file scatters the pieces on both sides of the host; the desk's
script wakes the puzzle when the chart pieces are laid on its frame."""

import random

import paths
from draw import canvas, from_pixels, label, stars, vertical_gradient
from formats import gtp, srf
from layout import HOST_SIZE
from PIL import ImageDraw
from scenes.writer import node, xml_bytes

TYPE = "puzzle"
RESOURCE_GROUP = "puzzle"
PACK = "layers"
LAYOUT_FOLDER = "star_chart"
LAYOUT_FILE = paths.data_path(paths.MINI_GAMES, LAYOUT_FOLDER, "layout.xml")
ACTIVATION = "activate_horse_puzzle"

COLUMNS, ROWS = 7, 3
PIECE_SIZE = (32, 64)
# The chart stands centred in the 256 x 256 host.
CHART_AT = (16, 32)
ATLAS_SIZE = (512, 256)
# Slots beside the host, in the host's space: three columns on each side,
# between the host and the frame's rim, clear of the close button above;
# a piece laid out is GAP clear of every other and of the board, so none
# covers another or seems to.
GAP = 8
SLOT_XS = tuple(-(PIECE_SIZE[0] + GAP) * k for k in (3, 2, 1)) + tuple(HOST_SIZE[0] + GAP + (PIECE_SIZE[0] + GAP) * k
                                                                      for k in (0, 1, 2))
SLOT_YS = tuple(-80 + (PIECE_SIZE[1] + GAP) * k for k in range(5))


def home(index):
    """Piece index's home in the host's space (y up): row 0 on top."""
    column, row = index % COLUMNS, index // COLUMNS
    return (CHART_AT[0] + PIECE_SIZE[0] * column, CHART_AT[1] + PIECE_SIZE[1] * (ROWS - 1 - row))


def start(index):
    """Where the layout lays piece index: a fixed shuffle of the slots."""
    slots = [(x, y) for y in SLOT_YS for x in SLOT_XS]
    random.Random(1235).shuffle(slots)
    return slots[index]


# The chart's constellations (chart pixels, y down): their stars joined
# by lines in order, and a name beside them. They reach across the strips,
# so that a strip shows a part of a figure or of a name that goes on in
# the strips beside it.
CONSTELLATIONS = (
    ("PLOUGH", ((14, 22), (40, 18), (62, 30), (84, 36), (92, 60), (124, 62), (122, 34), (84, 36)), (58, 54)),
    ("CASSIOPEIA", ((150, 20), (168, 42), (186, 24), (202, 46), (216, 26)), (184, 62)),
    ("ORION", ((14, 92), (74, 98), (48, 122), (54, 124), (60, 126), (20, 158), (78, 154)), (52, 80)),
    ("SWAN", ((164, 84), (170, 108), (176, 132), (182, 156), (142, 116), (170, 108), (206, 100)), (198, 148)),
)
LINE_INK = (230, 210, 140, 255)
NAME_INK = (250, 236, 190, 255)
TITLE = "STAR CHART"


def draw_chart():
    """A night sky of four named constellations, its gridlines faint, the
    chart's title along the bottom and a comet in the middle strips."""
    width, height = PIECE_SIZE[0] * COLUMNS, PIECE_SIZE[1] * ROWS
    chart = from_pixels(vertical_gradient(width, height, (44, 56, 104), (18, 22, 52)))
    draw = ImageDraw.Draw(chart)
    for x in range(0, width, 28):
        draw.line(((x, 0), (x, height)), fill=(60, 76, 130, 255))
    for y in range(0, height, 24):
        draw.line(((0, y), (width, y)), fill=(60, 76, 130, 255))
    stars(chart, (0, 0, width, height), 70, 1235)
    for name, points, at in CONSTELLATIONS:
        draw.line(points, fill=LINE_INK, width=2)
        for x, y in points:
            draw.ellipse((x - 3, y - 3, x + 3, y + 3), fill=(255, 250, 220, 255))
        label(chart, name, at, 10, NAME_INK)
    # The comet: a bright head and a tail that fans out behind it.
    draw.polygon(((118, 80), (96, 142), (134, 128)), fill=(150, 190, 230, 160))
    draw.ellipse((111, 74, 125, 88), fill=(240, 250, 255, 255))
    # A compass star in the lower left corner, its north up.
    draw.polygon(((14, 134), (18, 146), (14, 150), (10, 146)), fill=NAME_INK)
    draw.polygon(((14, 166), (18, 154), (14, 150), (10, 154)), fill=LINE_INK)
    label(chart, "N", (24, 136), 9, NAME_INK)
    draw.rectangle((0, height - 22, width - 1, height - 1), fill=(70, 52, 30, 255))
    label(chart, TITLE, (width // 2, height - 11), 14, NAME_INK)
    draw.rectangle((0, 0, width - 1, height - 1), outline=LINE_INK, width=2)
    return chart


def draw_places(host):
    """The host board with the chart's places: a faint copy of the chart to
    lay the pieces by, and a line round each piece's place."""
    width, height = PIECE_SIZE[0] * COLUMNS, PIECE_SIZE[1] * ROWS
    left, top = CHART_AT[0], host.size[1] - CHART_AT[1] - height
    ghost = draw_chart().convert("L").convert("RGBA")
    ghost.putalpha(90)
    host.alpha_composite(ghost, (left, top))
    draw = ImageDraw.Draw(host)
    for index in range(COLUMNS * ROWS):
        column, row = index % COLUMNS, index // COLUMNS
        x, y = left + column * PIECE_SIZE[0], top + row * PIECE_SIZE[1]
        draw.rectangle((x, y, x + PIECE_SIZE[0] - 1, y + PIECE_SIZE[1] - 1), outline=(200, 180, 130, 255))
    return host


def atlas():
    """Loose pieces on the left half, their fixed looks (a lighter rim) on
    the right, each cell where the chart has it."""
    chart = draw_chart()
    picture = canvas(*ATLAS_SIZE)
    picture.paste(chart, (0, 0))
    fixed = chart.copy()
    draw = ImageDraw.Draw(fixed)
    for index in range(COLUMNS * ROWS):
        column, row = index % COLUMNS, index // COLUMNS
        x, y = column * PIECE_SIZE[0], row * PIECE_SIZE[1]
        draw.rectangle((x, y, x + PIECE_SIZE[0] - 1, y + PIECE_SIZE[1] - 1), outline=(120, 140, 200, 255))
    picture.paste(fixed, (ATLAS_SIZE[0] // 2, 0))
    return picture


def pack():
    width, height = ATLAS_SIZE
    layers = []
    for index in range(COLUMNS * ROWS):
        column, row = index % COLUMNS, index // COLUMNS
        for suffix, left in (("", 0), ("_1", width // 2)):
            x, y = left + column * PIECE_SIZE[0], row * PIECE_SIZE[1]
            frame = gtp.Frame(u_min=x / width, v_min=(height - y - PIECE_SIZE[1]) / height,
                              u_max=(x + PIECE_SIZE[0]) / width, v_max=(height - y) / height,
                              offset=home(index))
            layers.append(gtp.Layer("piece%d%s" % (index + 1, suffix), [frame]))
    return gtp.Pack(layers)


def layout():
    return xml_bytes(node("layout", None, *(node("piece", {"value": "%d %d" % start(i)})
                                             for i in range(COLUMNS * ROWS))))


def folder_files(folder):
    """The resource group of the puzzle's folder, its other files, and its
    pictures as (texture, picture)."""
    texture = paths.data_path(folder, "pictures", "pieces")
    files = {paths.data_path(folder, PACK + ".gtp"): gtp.write(pack()),
             paths.data_path(folder, PACK + ".srf"): srf.write(srf.alpha_blended(srf.Layer(texture))),
             LAYOUT_FILE: layout()}
    group = node(RESOURCE_GROUP, None, node("texture_pack", {"name": PACK, "file_name": PACK + ".gtp"}))
    return group, files, [(texture, atlas())]


def script(close_up):
    """The chart pieces laid on the desk's frame wake the puzzle."""
    return ("\nfunction ON_USE_chart_pieces_ON_open_desk_chart(scene)\n"
            "    scene:set_var(\"%s\", \"1\")\nend\n" % ACTIVATION)
