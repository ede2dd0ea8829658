"""The torn star chart of the loft desk: a chart of 7 x 3 cells cut into 21
pieces, each a layer of the texture pack "puzzle/layers" placed at its home
over the puzzle's host, with a fixed look ("pieceN_1") shown once home. The
layout file scatters the pieces on both sides of the host; the desk's
script wakes the puzzle when the chart pieces are laid on its frame."""

import random

import paths
from draw import canvas, label, stars
from formats import gtp, srf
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
# clear of the desk's frame below and the close button above.
SLOT_XS = (-124, -88, -52, 260, 296, 332)
SLOT_YS = (-64, 4, 72, 140, 208)


def home(index):
    """Piece index's home in the host's space (y up): row 0 on top."""
    column, row = index % COLUMNS, index // COLUMNS
    return (CHART_AT[0] + PIECE_SIZE[0] * column, CHART_AT[1] + PIECE_SIZE[1] * (ROWS - 1 - row))


def start(index):
    """Where the layout lays piece index: a fixed shuffle of the slots."""
    slots = [(x, y) for y in SLOT_YS for x in SLOT_XS]
    random.Random(1235).shuffle(slots)
    return slots[index]


def draw_chart():
    width, height = PIECE_SIZE[0] * COLUMNS, PIECE_SIZE[1] * ROWS
    chart = canvas(width, height, (28, 36, 70, 255))
    stars(chart, (0, 0, width, height), 90, 1235)
    draw = ImageDraw.Draw(chart)
    draw.line(((20, 150), (70, 110), (120, 130), (180, 60)), fill=(230, 210, 140, 255), width=2)
    draw.ellipse((160, 40, 200, 80), outline=(230, 210, 140, 255), width=2)
    label(chart, "STAR CHART", (width // 2, height - 14), 14, (230, 210, 140, 255))
    return chart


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
    return ("\nfunction ON_USE_chart_pieces_ON_desk_frame(scene)\n"
            "    scene:set_var(\"%s\", \"1\")\nend\n" % ACTIVATION)
