"""Where a close-up's parts stand: its frame (wider or taller for the boards
that need it), the title strip, the close button, the clue's line, the
board under pieces that spread past the host, and the HUD button the frame
keeps clear of."""

import moon_dial
import rules
from layout import (BACKGROUND_SIZE, CLOSE_SIZE, FRAME_AT, FRAME_SIZE, HOST_AT, HOST_SIZE, RIGHT_PART_AT, TITLE_HEIGHT,
                    TITLE_INSET)
from puzzles import (art, bonfire, circuitminigame, colonyofants, colormap, elementsbarrier, galley, portalemitter,
                     puzzleminigame, refuellerpumplid, runesonthefloorminigame, subdrawer, templegate, treasury,
                     treetrunk, weaponcabinet)


# A clue's line (rules.CLUES) across a plain frame, between the desk's top
# and its drawers; over a board, on a dark plate.
CLUE_AT = (FRAME_AT[0] + 28, FRAME_AT[1] + FRAME_SIZE[1] - 370)
CLUE_SIZE = (FRAME_SIZE[0] - 56, 48)
CLUE_FONT = "mini_game_description"
CLUE_PLATE = "clue_plate"
# Where a board leaves no room at the clue's usual height: the bottom and
# height of a band its pieces leave free (the sluice door's, between its
# board and the axle below it).
CLUE_BANDS = {"qk_pond_sub_sluice": (226, 52)}
# Where the board a puzzle of the type given draws leaves a free corner for
# the clue, as (left and right insets from the frame's sides, bottom,
# height): the weather seal's, below its board and beside the dish.
# The front door's, in one line between its title and the top of its leaf,
# where the moon dial's board is laid.
CLUE_CORNERS = {"jx_dome_sub_seal": (elementsbarrier.TYPE, (204, 16, 150, 70)),
                "jx_porch_sub_door": (moon_dial.TYPE, (76, 76, 634, 28))}
# Where a board fills a plain frame from side to side, its frame is wider
# and the clue stands in its left margin, beside the board, on the frame's
# own panel: (left inset, bottom, width, height).
CLUE_SIDES = {"jx_loft_sub_cabinet": (12, 300, 132, 200), "jx_dome_sub_lenses": (12, 290, 124, 180)}


def clue_on_plate(close_up):
    """A clue over a board that waits for its item stands on a plate of its
    own, so that it reads across the board; one beside the board needs
    none."""
    return close_up.name in rules.CLUES_UNTIL and close_up.name not in CLUE_SIDES


def hud_button_box():
    """The HUD's hint and skip button (one place, GUI space, with a margin):
    a frame wide enough to reach the HUD's right panel leaves it clear."""
    x, y = RIGHT_PART_AT[0] + 32, RIGHT_PART_AT[1] + 100
    return (x - 4, y - 4, x + 64 + 4, y + 64 + 4)


# Where a puzzle whose pieces are placed from its host's corner has its host.
PUZZLE_HOSTS = {"disjoint_path_the_way": (portalemitter.HOST_AT, portalemitter.HOST_SIZE)}


def frame_box(close_up):
    """Where a close-up's frame stands and its size: the moon dial's board
    is wider and taller than a plain frame; its frame keeps clear of the
    HUD's panels and of the description strip."""
    if close_up.mini_game and close_up.mini_game.type in WIDE_FRAMES:
        return WIDE_FRAMES[close_up.mini_game.type]
    return FRAME_AT, FRAME_SIZE


# A plain frame reaching higher, its title above a board that comes up to
# where a plain frame's title stands.
TALL_FRAME = (FRAME_AT, (FRAME_SIZE[0], FRAME_SIZE[1] + 40))
# Frames wider or taller than a plain one, by puzzle type: the moon dial's
# board, the pieces the mosaic and the weather seal keep beside their
# boards, the beetle maze and its fog, the irrigation grid.
WIDE_FRAMES = {moon_dial.TYPE: (moon_dial.FRAME_AT, moon_dial.FRAME_SIZE), bonfire.TYPE: ((208, 128), (608, 512)),
               elementsbarrier.TYPE: ((224, 128), (624, 512)), "qk_puzzle_map": (galley.FRAME_AT, galley.FRAME_SIZE),
               colonyofants.TYPE: (colonyofants.FRAME_AT, colonyofants.FRAME_SIZE),
               "disjoint_path_the_way": (portalemitter.FRAME_AT, portalemitter.FRAME_SIZE),
               circuitminigame.TYPE: TALL_FRAME, templegate.TYPE: TALL_FRAME,
               # Boards that fill a plain frame's width: a margin on each
               # side, the left one for the clue (CLUE_SIDES).
               weaponcabinet.TYPE: ((128, 128), (768, 552)),
               # The lens path's, as high as the title may stand below the
               # comment strip: its lenses as large as its height allows.
               treetrunk.TYPE: ((128, 128), (768, 588)),
               # Boards as wide as a plain frame, and the torn chart's pieces
               # beside its board.
               runesonthefloorminigame.TYPE: runesonthefloorminigame.FRAME, puzzleminigame.TYPE: ((232, 128), (560, 512)),
               # The cable knots' board, as tall as the game drags over: the
               # frame fills the room between the HUD's panels, from the
               # rules plate (over its foot) to the comment strip, its title
               # in a lower strip over the board (TITLE_HEIGHTS).
               treasury.TYPE: treasury.FRAME,
               # The stepping stones' counters beside the stones.
               "qk_wharf_sub_puzzle_gate": ((224, 128), (592, 512)),
               # The lamp case's grid, where the game puts it, and its
               # buttons beside it, in the middle.
               refuellerpumplid.TYPE: ((272, 128), (520, 512))}


# Puzzles whose pieces the game lets run past the board they play on (the
# beetle maze's fog parts and the arrows round its edge): the frame is drawn
# again above the layer named, with a hole at the board, and the title above
# it.
MATTED = {colonyofants.TYPE: ("fog_layer", colonyofants.BOARD_HOLE)}
MAT_LAYER = "frame_mat"


def mat_picture_name(close_up):
    return close_up.name + "_mat"


def matted(close_up):
    return bool(close_up.mini_game) and close_up.mini_game.type in MATTED


def frame_layer(close_up):
    """The frame layer's place and size: the frame itself, or for a frame
    of no power-of-two size a picture the size of the background with the
    frame drawn at its box."""
    at, size = frame_box(close_up)
    if (at, size) == (FRAME_AT, FRAME_SIZE):
        return at, size
    return (0, 0), BACKGROUND_SIZE


def close_at(close_up):
    """The close button, in the frame's top right corner."""
    return art.close_button_at(frame_box(close_up))


# Close-ups that stand lower on the screen than their layers' places, by
# puzzle type: the beetle maze's board, which the game keeps up to the
# comment strip, leaves its title room above it so.
# Frames as tall as their boards need stand as low so that their tops
# clear the comment strip, which would hide them as it shows.
TALL_SHIFT = 12
SHIFTED = {colonyofants.TYPE: colonyofants.SHIFT, moon_dial.TYPE: TALL_SHIFT, "qk_puzzle_map": TALL_SHIFT,
           "disjoint_path_the_way": TALL_SHIFT, treetrunk.TYPE: TALL_SHIFT}


def shift(close_up):
    return SHIFTED.get(close_up.mini_game.type, 0) if close_up.mini_game else 0


# Boards as tall as their frames allow leave a lower strip for the title
# above them, by puzzle type: the title still stands centred at the top, in
# one line of the title's font.
TITLE_HEIGHTS = {treasury.TYPE: 32}


def title_box(close_up):
    """The title strip at the frame's top, clear of the close button."""
    (x, y), (w, h) = frame_box(close_up)
    height = TITLE_HEIGHTS.get(close_up.mini_game.type, TITLE_HEIGHT) if close_up.mini_game else TITLE_HEIGHT
    inset = TITLE_INSET + CLOSE_SIZE[0]
    return (x + inset, y + h - TITLE_INSET - height), (w - 2 * inset, height)


# Puzzles whose pieces spread past a plain host: a painted board under the
# host holds them (the pieces keep their places), within the frame and
# below its title; the spider's pieces are element trees, its board given
# here. The board is drawn at its box in a picture the size of the
# background, so that every picture is shown at its own size.
SPREAD_BOARDS = {colormap.TYPE: None, subdrawer.TYPE: None,
                 # The lens path's, between its clue and the frame's right
                 # margin, up to its title.
                 treetrunk.TYPE: treetrunk.BOARD_BOX,
                 "spiders_minigame": ((284, 136), (456, 412)), "doors_minigame": ((284, 136), (456, 412)),
                 # The weather seal's tokens; its amulets stand beside them.
                 elementsbarrier.TYPE: elementsbarrier.TOKENS_BOARD, templegate.TYPE: templegate.BOARD_BOX}


FRAME_RIM = 10


def board_box(close_up):
    """The board holding every piece drawn at its place, in the frame."""
    given = SPREAD_BOARDS[close_up.mini_game.type]
    if given:
        return given
    # The whole of the frame inside its rim, below the title.
    (fx, fy), (fw, fh) = frame_box(close_up)
    top = title_box(close_up)[0][1]
    x0, y0 = fx + FRAME_RIM, fy + FRAME_RIM
    x1, y1 = fx + fw - FRAME_RIM, top
    return (x0, y0), (x1 - x0, y1 - y0)


def puzzle_host(close_up):
    """Where a close-up's puzzle has its host layer, and its size."""
    mini_game = close_up.mini_game
    return PUZZLE_HOSTS.get(mini_game.type, (HOST_AT, HOST_SIZE))
