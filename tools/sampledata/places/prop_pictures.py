"""What a prop shows: a thing of the emoji face, a room's thing drawn by
room_things, or one drawn here from shapes; the looks props change to with
the play (a lock opened, a frame filled) and the latch's steps."""

import game
import look_pictures
import numpy as np
from draw import canvas, emoji, paint, things
from layout import PROP_SIZE
from PIL import ImageDraw
from places.props import FITTED
from places.room_things import ROOM_THINGS, empty_chart_frame, laid_chart_frame
from puzzles import platformswitcher, puzzleminigame


# What a prop shows, by its layer: a thing of the emoji face, or one drawn
# here (stairs, a path, the mosaic, the chalk circle, the fuse box, a
# hinge, the weather seal) where the face has none.
PROP_THINGS = {
    "door_to_parlour": "\U0001F6AA", "door_to_porch": "\U0001F6AA", "ladder_up": "\U0001FA9C",
    "ladder_down": "\U0001FA9C", "open_mailbox": "\U0001F4EB", "open_door": "\U0001F6AA", "open_lamp": "\U0001F3EE",
    "open_chart": "\U0001F5FA", "open_desk": "\U0001F5C3",
    "open_cables": "\U0001FAA2", "open_lenses": "\U0001F48E", "open_weights": "\u2696", "open_beetles": "\U0001FAB2",
    "open_baskets": "\U0001F9FA", "open_totems": "\U0001F5FF", "orrin": "\U0001F916",
    "bell": "\U0001F514", "porch_window": "\U0001FA9F",
    "cabinet_lock_a": "\U0001F512", "cabinet_lock_b": "\U0001F512", "winch": "\U0001F6DE",
    "telescope_mount": "\u2699", "eyepiece_slot": "\U0001F573", "chart_table": "\U0001F4DC", "telescope": "\U0001F52D",
    "seal_socket": "\U0001F573",
    "flowerpot": "\U0001FAB4", "basket": "\U0001F9FA", "books": "\U0001F4DA",
}
# Locks that want an item: the padlock shows, faint beside it, the part
# that fits it, so that each lock says which part it takes.
LOCK_WANTS = {"cabinet_lock_a": "lock_part_a", "cabinet_lock_b": "lock_part_b"}
LOCK_WANT_ALPHA = 0.5
# Once its part is fitted (the variable reads "1"), a lock shows open with
# the part in it, by its close-up's script.
LOCKS_OPEN = {"cabinet_lock_a": "used_lock_part_inv_in_cargo_hold_sub_weapon_cabinet",
              "cabinet_lock_b": "used_lock_part_2_inv_in_cargo_hold_sub_weapon_cabinet"}
OPEN_LOCK = "\U0001F513"
OPEN_LOCK_ANGLE = 35.0
# Other props of a close-up that change with the play, by its script:
# (variable, picture) in order, a later one winning. The desk's frame holds
# the torn chart's pieces once they are laid in it, and stands empty again
# once the mended chart is taken from it; the weather seal's dish holds its
# tokens once they are laid in it.
PROP_LOOKS = {"open_desk_chart": ((puzzleminigame.ACTIVATION, "open_desk_chart_laid"),
                                  ("torn_chart_done", "open_desk_chart_empty")),
              "seal_socket": (("tokens_inserted", "seal_socket_tokens"),)}
# Layers that only take clicks over a thing another layer draws: the porch
# door while it is shut, its way through switched off; the loft's ladder,
# the hatch above it and the bookcase, painted in the room; the desk's
# drawers, drawn on its close-up's frame; the parlour's stairs and the
# glasshouse's path before they lead on.
CLICK_AREAS = ("door_shut", "hatch_shut", "bookcase", "desk_drawers", "stairs_shut", "path_shut")
# Things tinted to what they are made of: the automaton is brass.
PROP_TINTS = {"orrin": ((226, 164, 40), 0.7)}
# Things that hang on a wall or stand in it, casting no shadow on the floor.
WALL_THINGS = ("bell", "open_lamp", "open_door", "porch_window", "open_chart", "open_fusebox", "open_seal",
               "open_cables", "winch", "telescope_mount", "eyepiece_slot")


def _drawn_prop(name, size):
    """A prop the emoji face has no picture of, drawn from shapes."""
    w, h = size
    picture = canvas(w, h)
    draw = ImageDraw.Draw(picture)
    if name.startswith("stairs"):
        steps = 6
        for i in range(steps):
            y0 = h - (i + 1) * h // steps
            x0 = w // 6 + i * w // (3 * steps) if name.endswith("up") else w // 6 + (steps - i) * w // (3 * steps)
            draw.rectangle((x0, y0, x0 + w // 2, y0 + h // steps), fill=(130 - i * 8, 90 - i * 6, 50, 255),
                           outline=(60, 40, 22, 255))
    elif name.startswith("path"):
        for i, (x, y) in enumerate(((w * 0.2, h * 0.75), (w * 0.42, h * 0.55), (w * 0.6, h * 0.38),
                                    (w * 0.78, h * 0.22))):
            r = 12 - i * 2
            draw.ellipse((x - 2 * r, y - r, x + 2 * r, y + r), fill=(150 - i * 10, 140 - i * 10, 120, 255),
                         outline=(70, 64, 50, 255))
    elif name == "open_stones":
        _draw_stones(draw, w, h)
    elif name == "open_mosaic":
        _draw_mosaic(draw, w, h)
    elif name == "open_floor":
        draw.ellipse((w // 6, h // 6, w - w // 6, h - h // 6), outline=(235, 235, 225, 255), width=3)
        star = [(w / 2 + (h / 3) * 1.4 * np.cos(a) * (1 if k % 2 == 0 else 0.45),
                 h / 2 + (h / 3) * np.sin(a) * (1 if k % 2 == 0 else 0.45))
                for k, a in enumerate(np.linspace(-np.pi / 2, 1.5 * np.pi, 11)[:10])]
        draw.polygon(star, outline=(235, 235, 225, 255))
    elif name == "open_fusebox":
        side = w // 3 if w > h else 4
        draw.rectangle((side, 4, w - side, h - 4), fill=(110, 116, 124, 255), outline=(40, 44, 50, 255), width=3)
        draw.polygon([(w // 2 + 4, 12), (w // 2 - 8, h // 2 + 2), (w // 2 + 2, h // 2 + 2), (w // 2 - 4, h - 12),
                      (w // 2 + 10, h // 2 - 4), (w // 2, h // 2 - 4)], fill=(250, 210, 60, 255))
    elif name == "open_seal":
        draw.ellipse((w // 2 - h // 2 + 4, 4, w // 2 + h // 2 - 4, h - 4), fill=(90, 110, 150, 255),
                     outline=paint.BRASS + (255,), width=4)
        # Its dish's four hollows, empty until the tokens are laid in them
        # (the room's look "open_seal_tokens").
        for cx, cy in look_pictures.seal_hollows(w, h):
            draw.ellipse((cx - 7, cy - 7, cx + 7, cy + 7), fill=(40, 50, 74, 255), outline=paint.BRASS_DARK + (255,),
                         width=2)
    else:
        # A stub's solve button: a brass push button.
        draw.ellipse((w // 2 - h // 2 + 4, 4, w // 2 + h // 2 - 4, h - 4), fill=paint.BRASS + (255,),
                     outline=paint.BRASS_DARK + (255,), width=4)
        draw.ellipse((w // 2 - h // 4, h // 4, w // 2 + h // 4, h - h // 4), fill=(150, 40, 40, 255))
    return picture


def _draw_stones(draw, w, h):
    """The puzzle's stepping stones: a row of its coloured stones, flat on
    the floor, so the thing the close-up is named for opens it."""
    for i, key in enumerate("rgb"):
        x, y, r = w * (0.2 + 0.3 * i), h * (0.72 - 0.14 * i), w * 0.13
        colour = platformswitcher.COLOURS[key]
        draw.ellipse((x - r, y - r * 0.6, x + r, y + r * 0.6), fill=colour + (255,),
                     outline=tuple(c // 2 for c in colour) + (255,), width=3)
        draw.ellipse((x - r * 0.5, y - r * 0.4, x, y - r * 0.1), fill=(255, 255, 255, 90))


def _draw_mosaic(draw, w, h):
    """The mosaic's tiles: set into the floor where it is wider than tall,
    its rows widening towards the viewer; else flat, in a square."""
    colours = ((180, 60, 50), (60, 110, 170), (220, 190, 90), (70, 140, 90))
    if w > h:
        for j in range(4):
            for i in range(4):
                corners = []
                for dj, di in ((0, 0), (0, 1), (1, 1), (1, 0)):
                    row = (j + dj) / 4
                    half = w * (0.3 + 0.16 * row)
                    corners.append((w / 2 - half + 2 * half * (i + di) / 4, h * (0.2 + 0.72 * row)))
                draw.polygon(corners, fill=colours[(i * 3 + j) % 4] + (255,), outline=(60, 50, 40, 255))
        return
    cell = min(w, h) // 5
    x0, y0 = (w - 4 * cell) // 2, (h - 4 * cell) // 2
    for i in range(4):
        for j in range(4):
            draw.rectangle((x0 + i * cell, y0 + j * cell, x0 + (i + 1) * cell - 2, y0 + (j + 1) * cell - 2),
                           fill=colours[(i * 3 + j) % 4] + (255,))


def draw_prop(name, size, fitted_part=False):
    """A prop as the thing it is, on a transparent ground, with a soft
    shadow under it unless it hangs on a wall; a lock with `fitted_part`
    open, its part in it."""
    # Textures are a power of two on each side; a thing laid out at another
    # size is drawn at the next and shown at its own.
    size = tuple(1 << (side - 1).bit_length() for side in size)
    if name in CLICK_AREAS:
        # Nothing to see.
        return canvas(*size)
    fitted = next((item for zone, item in FITTED.values() if name == zone + "_fitted"), None)
    if fitted:
        # The item on its zone, a little smaller, so the zone's rim shows.
        picture = canvas(*size)
        side = min(size) * 7 // 8
        thing = things.draw(fitted, (side, side))
        picture.alpha_composite(thing, ((size[0] - thing.width) // 2, (size[1] - thing.height) // 2))
        return picture
    key = next((k for k in PROP_THINGS if name == k), None)
    if name in ROOM_THINGS or name in things.DRAWN:
        thing = (ROOM_THINGS.get(name) or things.DRAWN[name])(size)
        if name in ROOM_THINGS:
            return thing
    elif key is None and name.startswith("star_"):
        thing = emoji.thing("\u2b50", (size[1] * 2 // 3, size[1] * 2 // 3), angle=12)
    elif key is None:
        return _drawn_prop(name, size)
    else:
        colour, amount = PROP_TINTS.get(name, (None, 0.0))
        opened = fitted_part and name in LOCK_WANTS
        # An opened padlock hangs askew off its hasp: upright beside a shut
        # one, it read as a second padlock still to open.
        thing = emoji.thing(OPEN_LOCK if opened else PROP_THINGS[key],
                            (min(size[0], 2 * size[1]) * 7 // 8, size[1] * 7 // 8),
                            angle=OPEN_LOCK_ANGLE if opened else 0.0, colour=colour, amount=amount)
    picture = canvas(*size)
    if name not in WALL_THINGS:
        ImageDraw.Draw(picture).ellipse((size[0] // 4, size[1] - 10, size[0] * 3 // 4, size[1] - 2),
                                        fill=(0, 0, 0, 70))
    if name in LOCK_WANTS:
        # The padlock to the left, the part it wants to the right.
        want = things.draw(LOCK_WANTS[name], (size[1] * 7 // 8, size[1] * 7 // 8))
        if not fitted_part:
            want.putalpha(want.getchannel("A").point(lambda a: int(a * LOCK_WANT_ALPHA)))
        half = size[0] // 2
        picture.alpha_composite(thing, ((half - thing.width) // 2, (size[1] - thing.height) // 2))
        picture.alpha_composite(want, (half + (half - want.width) // 2, (size[1] - want.height) // 2))
        return picture
    picture.alpha_composite(thing, ((size[0] - thing.width) // 2, (size[1] - thing.height) // 2))
    return picture


def _filled_seal_socket(size):
    """The weather seal's dish with the four tokens laid in it."""
    picture = draw_prop("seal_socket", size)
    laid = things.tokens(things.TOKEN_ELEMENTS, (size[1] * 3 // 2, size[1] * 3 // 4))
    picture.alpha_composite(laid, ((size[0] - laid.width) // 2, (size[1] - laid.height) // 2 - size[1] // 16))
    return picture


# The pictures of the PROP_LOOKS, drawn at their prop's size.
PROP_LOOK_PICTURES = {"open_desk_chart_laid": laid_chart_frame, "open_desk_chart_empty": empty_chart_frame,
                      "seal_socket_tokens": _filled_seal_socket}


# The latch's look after each click: its picture with that many of its
# notches lit, all of them once it springs open.
LATCH_STEP = "latch_step_"


def latch_steps(mini_game):
    return [LATCH_STEP + str(k) for k in range(1, mini_game.latch_clicks + 1)] \
        if mini_game and mini_game.latch_clicks else []


def draw_latch(lit, notches, sprung=False):
    """The latch with `lit` of its `notches` lit under it; `sprung`, its bar
    thrown up out of the catch."""
    picture = ROOM_THINGS[game.LATCH_LAYER](PROP_SIZE, sprung) if sprung else draw_prop(game.LATCH_LAYER, PROP_SIZE)
    draw = ImageDraw.Draw(picture)
    w, h = PROP_SIZE
    # The notches are cut in a steel plate of the latch's own, so they read
    # as part of the lock rather than dots on the box's door.
    half = (notches - 1) * 7 + 10
    draw.rounded_rectangle((w // 2 - half, h - 16, w // 2 + half, h - 1), 4, fill=(120, 124, 132, 255),
                           outline=(50, 52, 58, 255), width=2)
    for k in range(notches):
        x = w // 2 + (k - (notches - 1) / 2) * 14
        fill = (250, 210, 80, 255) if k < lit else (70, 60, 50, 255)
        draw.ellipse((x - 5, h - 12, x + 5, h - 2), fill=fill, outline=(30, 20, 10, 255))
    return picture
