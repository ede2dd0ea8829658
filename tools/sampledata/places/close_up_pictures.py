"""The pictures of a close-up: its framed panel (a desk or a door where the
close-up shows one), the mat over a board whose pieces run past it, the
clue's plate, the board a puzzle's pieces stand on, with the HUD's button
cut out wherever a picture reaches it."""

import zlib

import game
import looks
import moon_dial
from draw import canvas, emoji, paint, things
from layout import BACKGROUND_SIZE
from PIL import Image, ImageDraw
from places.frames import MATTED, SPREAD_BOARDS, board_box, frame_box, frame_layer, hud_button_box, puzzle_host
from places.prop_pictures import PROP_THINGS, draw_latch
from places.props import DOOR_JAMB, FRONT_DOOR_LEAF
from places.room_things import ROOM_THINGS
from puzzles import colonyofants, puzzleminigame, subdrawer, treetrunk


def _draw_desk(panel, seed):
    """The writing desk seen from its chair, inside the frame: the top with
    its leather, papers, an inkwell and a quill; three drawers below."""
    w, h = panel.size
    top = (28, 78, w - 28, 318)
    panel.alpha_composite(paint.board((top[2] - top[0], top[3] - top[1]), seed, (96, 62, 34)), top[:2])
    draw = ImageDraw.Draw(panel)
    draw.rounded_rectangle((top[0] + 18, top[1] + 16, top[2] - 18, top[3] - 16), 6, fill=(46, 78, 56, 255),
                           outline=(170, 140, 70, 255), width=2)
    for k, (x, y, angle) in enumerate(((60, 100, -8), (316, 96, 6), (70, 206, 4))):
        sheet = canvas(124, 92)
        sheet_draw = ImageDraw.Draw(sheet)
        sheet_draw.rectangle((0, 0, 123, 91), fill=(236, 226, 200, 255), outline=(170, 150, 120, 255))
        for row in range(14, 84, 10):
            sheet_draw.line((10, row, 100 - (row * 7 + k * 13) % 40, row), fill=(70, 60, 90, 255), width=2)
        sheet = sheet.rotate(angle, expand=True, resample=Image.BICUBIC)
        panel.alpha_composite(sheet, (x, y))
    draw.ellipse((384, 224, 420, 260), fill=(30, 30, 44, 255), outline=(180, 170, 150, 255), width=3)
    quill = things.quill((64, 64))
    panel.alpha_composite(quill, (406, 196))
    for k in range(3):
        x0 = 30 + k * (w - 60) // 3
        # Below the clue's strip (CLUE_AT).
        box = (x0 + 4, 376, x0 + (w - 60) // 3 - 4, h - 24)
        panel.alpha_composite(paint.board((box[2] - box[0], box[3] - box[1]), seed + k + 1, (84, 54, 30)), box[:2])
        cx, cy = (box[0] + box[2]) // 2, (box[1] + box[3]) // 2
        draw.rounded_rectangle((cx - 22, cy - 6, cx + 22, cy + 6), 5, fill=(190, 150, 70, 255),
                               outline=(90, 60, 20, 255))
    return panel


# Close-ups without a puzzle that show the thing they are about.
def _draw_front_door(panel, seed):
    """The front door's inner face, filling the frame until the moon dial
    that the oil frees is laid over it: four dark panels round a rail, a
    brass knob and the round plate where the dial turns; its hinge is a
    prop on the leaf's left edge (front_door_hinge)."""
    w, h = panel.size
    # The dial's board covers the leaf from its top edge down.
    left, top, right, bottom = FRONT_DOOR_LEAF
    leaf = (left, top, w - right, h - bottom)
    # The door frame round the leaf, so its hinge joins the leaf to the
    # jamb inside the picture rather than to the close-up's edge.
    jamb = (leaf[0] - DOOR_JAMB, leaf[1] - DOOR_JAMB, leaf[2] + DOOR_JAMB, leaf[3])
    panel.alpha_composite(paint.board((jamb[2] - jamb[0], jamb[3] - jamb[1]), seed + 7, (40, 24, 12)), jamb[:2])
    ImageDraw.Draw(panel).rectangle(jamb, outline=(34, 20, 10, 255), width=3)
    panel.alpha_composite(paint.board((leaf[2] - leaf[0], leaf[3] - leaf[1]), seed, (92, 56, 30)), leaf[:2])
    draw = ImageDraw.Draw(panel)
    half = (leaf[2] - leaf[0] - 120) // 2
    # Two tall panels above the rail, two short ones below it.
    for top, bottom in ((leaf[1] + 170, 392), (458, leaf[3] - 28)):
        for k in range(2):
            x0 = leaf[0] + 40 + k * (half + 40)
            draw.rectangle((x0, top, x0 + half, bottom), fill=(70, 40, 20, 255), outline=(120, 80, 44, 255), width=4)
    cx, cy = (leaf[0] + leaf[2]) // 2, leaf[1] + 84
    draw.ellipse((cx - 66, cy - 66, cx + 66, cy + 66), fill=(22, 28, 60, 255), outline=(200, 160, 90, 255), width=8)
    draw.ellipse((cx - 30, cy - 34, cx + 22, cy + 34), fill=(236, 226, 170, 255))
    draw.ellipse((cx - 12, cy - 40, cx + 40, cy + 28), fill=(22, 28, 60, 255))
    knob_y = 330
    draw.ellipse((leaf[2] - 52, knob_y - 16, leaf[2] - 20, knob_y + 16), fill=(200, 160, 80, 255),
                 outline=(110, 80, 30, 255), width=3)
    return panel


CLOSE_UP_PAINTERS = {"jx_loft_sub_desk": _draw_desk, "jx_porch_sub_door": _draw_front_door}


CLUE_PLATE_SIZE = (512, 64)


def draw_clue_plate():
    """Stretched to the clue's line."""
    w, h = CLUE_PLATE_SIZE
    picture = canvas(w, h)
    ImageDraw.Draw(picture).rounded_rectangle((0, 0, w - 1, h - 1), 12, fill=(24, 18, 30, 225),
                                              outline=(200, 160, 90, 255), width=3)
    return picture


def draw_frame(close_up):
    (x, y), size = frame_box(close_up)
    at, layer_size = frame_layer(close_up)
    panel = paint.panel(size, zlib.crc32(close_up.name.encode()) % 1000)
    if close_up.name in CLOSE_UP_PAINTERS:
        panel = CLOSE_UP_PAINTERS[close_up.name](panel.convert("RGBA"), zlib.crc32(close_up.name.encode()) % 1000)
    if layer_size == size:
        return panel
    picture = canvas(*layer_size)
    # Picture rows run downwards from the layer's top edge.
    picture.paste(panel, (x - at[0], at[1] + layer_size[1] - y - size[1]))
    return clear_hud_button(picture, at, layer_size)


def clear_hud_button(picture, at, size):
    """A close-up's picture laid at `at` (GUI space, `size` on screen) with
    the HUD's hint and skip button cut out where it reaches it."""
    x0, y0, x1, y1 = hud_button_box()
    if at[0] + size[0] <= x0 or at[0] >= x1 or at[1] + size[1] <= y0 or at[1] >= y1:
        return picture
    sx, sy = picture.width / size[0], picture.height / size[1]
    top = at[1] + size[1]
    # Picture rows run downwards from the layer's top edge.
    box = (int((x0 - at[0]) * sx), int((top - y1) * sy), int((x1 - at[0]) * sx) - 1, int((top - y0) * sy) - 1)
    picture = picture.convert("RGBA")
    ImageDraw.Draw(picture).rectangle(box, fill=(0, 0, 0, 0))
    return picture


# Puzzles whose pictures make their own board: the moon's sky, the
# island map's ring of paths, the beetle maze, the irrigation grid.
OWN_BOARDS = (moon_dial.TYPE, "qk_puzzle_map", colonyofants.TYPE, "disjoint_path_the_way",
              "qk_wharf_sub_puzzle_gate")


def draw_host(close_up, face=None):
    """The board a puzzle's pieces stand on; a stub's host shows the thing
    its close-up is about, as the emoji `face` where one is given."""
    size = puzzle_host(close_up)[1]
    seed = zlib.crc32(close_up.mini_game.name.encode()) % 1000
    if close_up.mini_game.type in OWN_BOARDS or close_up.mini_game.type in SPREAD_BOARDS:
        return canvas(*size)
    picture = paint.board(size, seed)
    if close_up.mini_game.type == puzzleminigame.TYPE:
        return puzzleminigame.draw_places(picture)
    if close_up.mini_game.type == game.STUB_TYPE and (face or close_up.opener in set(ROOM_THINGS) | set(PROP_THINGS)):
        side = (size[0] * 3 // 4, size[1] * 3 // 4)
        if face:
            thing = emoji.thing(face, side)
        elif close_up.opener in ROOM_THINGS:
            thing = ROOM_THINGS[close_up.opener](side)
        else:
            thing = emoji.thing(PROP_THINGS[close_up.opener], side)
        picture.alpha_composite(thing, (size[0] // 8, size[1] // 8))
    return picture


def _sprung_latch(close_up):
    clicks = close_up.mini_game.latch_clicks
    return draw_latch(clicks, clicks, sprung=True)


# Looks of a close-up's own layers (its host, a stub's latch) as the play
# goes on: (variables that must all read "1", layer, picture, its drawing
# from the close-up) in order, a later one winning. Solved or skipped, the
# mailbox's latch springs and the box stands open with the letter in it,
# and empty once the letter is taken.
CLOSE_UP_LOOKS = {"jx_porch_sub_mailbox": (
    (("mailbox_open",), game.LATCH_LAYER, "latch_sprung", _sprung_latch),
    (("mailbox_open",), "mailbox_latch", "mailbox_latch_open", lambda close_up: draw_host(close_up, "\U0001F4EC")),
    (("mailbox_open", looks.LETTER_TAKEN), "mailbox_latch", "mailbox_latch_empty",
     lambda close_up: draw_host(close_up, "\U0001F4ED")))}


def draw_mat(close_up):
    picture = draw_frame(close_up).convert("RGBA")
    at, size = frame_layer(close_up)
    draw = ImageDraw.Draw(picture)
    x0, y0, x1, y1 = MATTED[close_up.mini_game.type][1]
    # Picture rows run downwards from the layer's top edge.
    top = at[1] + size[1]
    draw.rectangle((x0 - at[0], top - y1, x1 - at[0] - 1, top - y0 - 1), fill=(0, 0, 0, 0))
    return picture


def draw_spread_board(close_up):
    (x, y), (w, h) = board_box(close_up)
    picture = canvas(*BACKGROUND_SIZE)
    # Picture rows run downwards from the layer's top edge.
    picture.alpha_composite(paint.board((w, h), zlib.crc32(close_up.mini_game.name.encode()) % 1000),
                            (x, BACKGROUND_SIZE[1] - y - h))
    marks = BOARD_MARKS.get(close_up.mini_game.type)
    if marks:
        marks(ImageDraw.Draw(picture), lambda gx, gy: (gx, BACKGROUND_SIZE[1] - gy))
    return picture


# What a board shows under its pieces, drawn by the puzzle: `marks(draw,
# at)`, `at` turning a point of the screen into the picture's.
BOARD_MARKS = {subdrawer.TYPE: subdrawer.board_marks, treetrunk.TYPE: treetrunk.board_marks}
