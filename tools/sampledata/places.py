"""The places and their close-ups as first scenes: each place a room with
the layers its quests, passages and close-ups name (an opener button per
close-up, a layer per passage, pick-up, drop zone and highlighted thing),
each close-up a dimmed screen with a framed board, its puzzle's host layer
(named after the puzzle, carrying "mini_game_name") and a close button.
The two hidden-object places hold their objects as layers of a masked
texture pack and have the items file and the hints files; glints files
name layers of their scenes. The scripts open a place's close-ups when
their openers are pushed and close a close-up once its puzzle is done.

Every picture is drawn at the size it is shown, so a test can compose the
expected frame from the pictures and the positions written here."""

import zlib

import game
import inventory_bar
import looks
import mahjong
import moon_dial
import models
import paths
import rules
import walkthrough
import numpy as np
from draw import canvas, emoji, label, paint, png_bytes, things
from formats import gtp, srf, tsf
from layout import (BACKGROUND_SIZE, CLOSE_SIZE, CLOSE_UP_ROW, FRAME_AT, FRAME_SIZE, HOST_AT, HOST_SIZE, PLACE_COLUMNS,
                    PLACE_PROP_SIZE, PLACE_ROW, PLACE_ROW_STEP, PROP_SIZE, RIGHT_PART_AT, SCREEN, STUB_BUTTON_AT,
                    TITLE_HEIGHT, TITLE_INSET)
from PIL import Image, ImageDraw
from puzzles import (bonfire, circuitminigame, colonyofants, colormap, elementsbarrier, galley, militarybasedoor,
                     platformswitcher, portalemitter, puzzleminigame, refuellerpumplid, runesonthefloorminigame, spiders,
                     subdrawer, templegate, treasury, treetrunk, weaponcabinet)
from scenes import common
from scenes.writer import node, numbers, xml_bytes

# A small dark picture stretched over the whole screen behind a close-up.
TARQUELL_SIZE = (16, 16)
TARQUELL_ALPHA = 160
TITLE_FONT = "close_up_title"

GLINT_FRAMES = 8
GLINT_SIZE = 64  # the glint sprite's side

COMMON_RESOURCES = paths.data_path(paths.COMMON_SCENES, "resources.xml")
SUBSCREEN_RESOURCES = paths.data_path(paths.COMMON_SCENES, "resources_subscreens.xml")
GLINT_TEXTURE = paths.data_path(paths.COMMON_SCENES, "pictures", "glint")
CLOSE_TEXTURE = paths.data_path(paths.COMMON_SCENES, "pictures", "close_button")
TARQUELL_TEXTURE = paths.data_path(paths.COMMON_SCENES, "pictures", "tarquell")
LEVEL_SCRIPT = paths.data_path(paths.COMMON_LUA, "level.lua")
PACK_NAME = "objects"
OBJECTS_ATLAS_SIZE = (256, 256)
# Variables a scene's script writes for the level to open or close a close-up.
OPEN_VARIABLE = "_open_subscreen"
CLOSE_VARIABLE = "_close_subscreen"


class Prop:
    """A picture layer of a scene: its layer name, where it stands, its size
    and the attributes that make it what it is."""

    def __init__(self, name, position, size=PROP_SIZE, **attributes):
        self.name, self.position, self.size, self.attributes = name, position, size, attributes


def scene_path(place, scene):
    return paths.data_path(paths.place_folder(place.name), scene + ".xml")


def script_path(place, scene):
    return paths.data_path(paths.place_folder(place.name), scene + ".lua")


def picture_texture(place, name):
    return paths.data_path(paths.place_folder(place.name), "pictures", name)


def shader_name(place, name):
    return place.name + "/" + name


def quests_of(scene):
    for chapter in game.CHAPTERS:
        if scene in game.QUESTS[chapter]:
            return game.QUESTS[chapter][scene]
    return []


def quest_layers(scene):
    """(layer, attributes) of the things the quests of a scene name: items
    that lie there, drop zones with the items they take, clicked and
    highlighted layers. A puzzle's host layer is the close-up's own."""
    layers = {}
    # A puzzle's host layer, which a quest may circle too, is made apart.
    hosts = {q.highlight for q in quests_of(scene) if q.type == "complete_mini_game"}
    for quest in quests_of(scene):
        if quest.type == "inventory_item" and quest.key in game.LYING_ITEMS:
            layers.setdefault(quest.key, {})["inventory_item"] = quest.key
        elif quest.type == "apply_item":
            zone = layers.setdefault(quest.drop_zone, {})
            taken = zone.get("accepts_items", "").split("|") if zone.get("accepts_items") else []
            zone["accepts_items"] = "|".join(taken + [quest.key])
        elif quest.type == "click":
            layers.setdefault(quest.key, {})
        if quest.highlight and quest.highlight not in hosts:
            layers.setdefault(quest.highlight, {})
    return layers


def row_positions(count, start, step=(160, 96), columns=6):
    return [(start[0] + (i % columns) * step[0], start[1] + (i // columns) * step[1]) for i in range(count)]


def place_props(place):
    """The props of a place, the hidden objects apart."""
    objects = {o.name for o in game.hidden_objects(place.name)}
    # A way that waits for the walk-through takes no click until its look
    # switches it on.
    named = [(p.layer, dict({"go_to": p.target}, **({"enabled": "0"} if p.condition else {})))
             for p in game.PLACE_PASSAGES[place.chapter] if p.source == place.name]
    named += [(c.opener, {"type": "button"}) for c in place.close_ups]
    named += [(n, a) for n, a in quest_layers(place.name).items() if n not in objects]
    named = with_script_layers(place.name, named)
    positions = row_positions(len(named), PLACE_ROW, step=PLACE_ROW_STEP, columns=PLACE_COLUMNS)
    props = [Prop(name, at, PLACE_PROP_SIZE, **attributes) for (name, attributes), at in zip(named, positions)]
    props = composed(place.name, props)
    for prop in props:
        if (place.name, prop.name) in OPENER_ARROWS:
            prop.attributes["cursor"] = OPENER_ARROWS[place.name, prop.name]
    if not place.hidden_objects:
        answering_items(props)
    return props


# Openers the hint points at with an arrow and the small ring round it: the
# writing desk's ring round the whole desk took in the cabinet below it.
OPENER_ARROWS = {("jx_loft", "open_desk"): "arrow_forward"}


def answering_items(props):
    """Every thing where the bar is answers an item offered to it: one that
    takes none is a drop zone of no item, whose misuse is said in words
    rather than the item handed back in silence."""
    for prop in props:
        if prop.attributes.get("alpha") != "0":
            prop.attributes.setdefault("accepts_items", "")


def composed(place_name, props):
    """The props of a place laid out as its room: each where it belongs and
    at its own size, what stands behind drawn first, and the furnishings
    around them added in front."""
    layout = ROOMS.get(place_name)
    if not layout:
        return props
    for prop in props:
        if prop.name in layout:
            x, y, w, h = layout[prop.name]
            prop.position, prop.size = (x, y), (w, h)
    behind, on_top = ROOMS_BEHIND.get(place_name, ()), ROOMS_ON_TOP.get(place_name, ())
    props.sort(key=lambda p: (p.name not in behind, p.name in on_top))
    wanted = walkthrough.of(place_name).layers
    return props + [Prop(name, (x, y), (w, h), **wanted.get(name, {}))
                    for name, (x, y, w, h) in ROOM_FURNISHINGS.get(place_name, {}).items()]


# Where each thing of a room stands and its size (lower-left corner, GUI
# space, y up): the doors and what hangs in the walls, the mailbox by the
# door, things on the floor and on the tables, the star small and tucked
# behind a furnishing (whose box keeps clear of the star's middle, where a
# click finds it). Everything that takes a click keeps its middle above the
# inventory bar (y 130) and, below y 384, between the HUD's side panels; no
# box reaches over an opener's, which takes every click on its box (the
# lock part lies on the window's sill above the desk, the sluice above the
# basket and the beetle).
ROOMS = {
    "jx_porch": {"door_to_parlour": (272, 253, 128, 256), "door_shut": (272, 253, 128, 256),
                 "open_door": (304, 404, 64, 64),
                 "open_lamp": (200, 440, 64, 128), "bell": (410, 468, 64, 64), "porch_window": (560, 380, 256, 256),
                 "open_mailbox": (420, 248, 128, 128), "orrin": (580, 200, 128, 128),
                 "open_mosaic": (150, 140, 256, 128), "oil_can": (440, 144, 64, 64), "star_1": (744, 156, 64, 64)},
    "jx_parlour": {"door_to_porch": (144, 140, 128, 128), "star_2": (590, 150, 64, 64),
                   "stairs_up": (700, 140, 128, 128), "stairs_shut": (700, 140, 128, 128)},
    # The ladder's click area reaches up over the hatch in the ceiling.
    "jx_loft": {"stairs_down": (150, 140, 128, 128), "ladder_up": (570, 298, 128, 256),
                "hatch_shut": (566, 298, 136, 296),
                "open_fusebox": (252, 408, 64, 128), "open_chart": (330, 426, 128, 128),
                "open_desk": (280, 268, 256, 128), "lock_part_a": (474, 410, 64, 64),
                "open_cabinet": (290, 140, 128, 128), "open_floor": (560, 140, 256, 128), "star_3": (432, 164, 64, 64),
                "open_drawer": (740, 300, 128, 128)},
    "jx_dome": {"telescope": (384, 288, 256, 256), "telescope_mount": (572, 460, 64, 64),
                "eyepiece_slot": (404, 322, 64, 64), "chart_table": (660, 256, 128, 128),
                "open_lenses": (690, 336, 64, 64), "open_seal": (200, 520, 128, 128), "winch": (210, 350, 128, 128),
                "open_cables": (690, 510, 128, 128), "ladder_down": (190, 150, 128, 128),
                "open_weights": (528, 144, 128, 128), "star_4": (740, 156, 64, 64)},
    "qk_glasshouse": {"path_to_pond": (144, 150, 128, 128), "path_shut": (144, 150, 128, 128),
                      "star_5": (744, 156, 64, 64)},
    # Round the pond (its water between y 248 and 348, x 330 and 720): the
    # totems on the far bank, the map and the tap by the hedge behind, the
    # sluice where the water leaves, the baskets and the flower bed on the
    # near bank.
    "qk_pond": {"path_to_glasshouse": (150, 140, 128, 128), "open_totems": (180, 300, 128, 128),
                "open_map": (390, 352, 128, 128), "open_pipes": (590, 340, 64, 128), "open_sluice": (690, 264, 128, 128),
                "open_baskets": (600, 136, 128, 128), "flower_bed": (440, 140, 128, 128),
                "open_beetles": (770, 110, 128, 128), "open_stones": (560, 272, 128, 64), "watering_can": (300, 150, 128, 128)},
}
# Things the others of their room stand on or hang from, drawn first.
ROOMS_BEHIND = {"jx_dome": ("telescope",), "jx_porch": ("door_shut",), "jx_loft": ("hatch_shut",),
                "jx_parlour": ("stairs_shut",), "qk_glasshouse": ("path_shut",)}
# Things standing on another that takes clicks of its own, drawn after it:
# a button takes the clicks on its whole box, and the game answers the
# layer on top as well, so the lens crystal on the chart table lies on top,
# and a click on it opens the lens path alone.
ROOMS_ON_TOP = {"jx_dome": ("open_lenses",)}
# Furnishings that take no part in the play, in front of the star they
# half hide.
ROOM_FURNISHINGS = {"jx_porch": {"flowerpot": (780, 144, 64, 64)}, "jx_parlour": {"basket": (626, 134, 64, 64)},
                    "jx_loft": {"books": (470, 148, 64, 64)}, "jx_dome": {"chest": (776, 144, 64, 64)},
                    "qk_glasshouse": {"flowerpot": (780, 144, 64, 64)}}


def with_script_layers(scene, named):
    """The layers named for a scene with the attributes and the further
    layers its script asks for."""
    wanted = walkthrough.of(scene).layers
    named = [(n, dict(a, **wanted.get(n, {}))) for n, a in named]
    # A furnishing takes its attributes where the room adds it.
    return named + walkthrough.extra_layers(scene, {n for n, _ in named} | set(ROOM_FURNISHINGS.get(scene, {})))


def close_up_props(close_up):
    # An opener may take an item too: one layer, a button that takes it.
    named = {c.opener: {"type": "button"} for c in close_up.close_ups}
    for name, attributes in quest_layers(close_up.name).items():
        named.setdefault(name, {}).update(attributes)
    named = with_script_layers(close_up.name, list(named.items()))
    positions = row_positions(len(named), CLOSE_UP_ROW, step=(144, 80), columns=3)
    placed = PROP_PLACES.get(close_up.name, {})
    props = []
    for (name, attributes), at in zip(named, positions):
        box = placed.get(name, at)
        box = box(close_up) if callable(box) else box
        props.append(Prop(name, box[:2], box[2:] or PROP_SIZE, **attributes))
    # An item fitted to its drop zone shows there, hidden until it is; it
    # lies under the zone, which keeps taking the item, and the zone draws
    # only what stands in front of the item.
    zone_item = FITTED.get(close_up.name)
    if zone_item:
        index, zone = next((i, p) for i, p in enumerate(props) if p.name == zone_item[0])
        props.insert(index, Prop(fitted_layer(close_up), zone.position, zone.size, alpha="0"))
    answering_items(props)
    return props


# Close-ups whose drop zone shows the item once fitted: (zone, item); the
# close-up's reveal fades the item in when its puzzle appears.
FITTED = {"qk_pond_sub_sluice": ("sluice_axle", "sluice_wheel")}


def fitted_layer(close_up):
    return FITTED[close_up.name][0] + "_fitted"


# One area over the writing desk's three drawers as its painter draws them
# (GUI space: lower-left corner and size), below the clue's strip, that
# takes their clicks.
DESK_DRAWERS = (FRAME_AT[0], FRAME_AT[1] + 14, FRAME_SIZE[0], 128)


# The front door's leaf in its close-up's frame, as insets from the
# frame's picture (left, top, right, bottom; picture rows run down).
FRONT_DOOR_LEAF = (40, 92, 64, 24)
HINGE_SIZE = (64, 64)
# How far below the leaf's top edge the hinge's middle stands.
HINGE_DROP = 64


def front_door_hinge(close_up):
    """The hinge across the leaf's left edge, one leaf on the door and one
    on the frame, near the leaf's top."""
    (x, y), (w, h) = frame_box(close_up)
    left, top = x + FRONT_DOOR_LEAF[0], y + h - FRONT_DOOR_LEAF[1]
    return (left - HINGE_SIZE[0] // 2, top - HINGE_DROP - HINGE_SIZE[1] // 2) + HINGE_SIZE


# Props that stand on what their close-up shows (a function of the close-up
# where it depends on its frame), at their size where it is not a prop's:
# the front door's hinge on its leaf; the desk's chart frame on its leather; the empty frame the
# torn chart's pieces are laid in, where the chart is mended; the cabinet's
# lock parts in the lock plate's lower corners, clear of the plate the
# puzzle draws in front of them.
PROP_PLACES = {"jx_loft_sub_desk": {"open_desk_chart": (FRAME_AT[0] + 200, FRAME_AT[1] + 330),
                                    "desk_drawers": DESK_DRAWERS},
               "jx_porch_sub_door": {"hinge": front_door_hinge},
               "jx_loft_sub_desk_chart": {"desk_frame": HOST_AT + HOST_SIZE},
               "jx_loft_sub_cabinet": {"cabinet_lock_a": (FRAME_AT[0] + 8, FRAME_AT[1] + 8),
                                       "cabinet_lock_b": (FRAME_AT[0] + FRAME_SIZE[0] - 8 - PROP_SIZE[0],
                                                          FRAME_AT[1] + 8)}}


# Pictures ------------------------------------------------------------------

# What a prop shows, by its layer: a thing of the emoji face, or one drawn
# here (stairs, a path, the mosaic, the chalk circle, the fuse box, a
# hinge, the weather seal) where the face has none.
PROP_THINGS = {
    "door_to_parlour": "\U0001F6AA", "door_to_porch": "\U0001F6AA", "ladder_up": "\U0001FA9C",
    "ladder_down": "\U0001FA9C", "open_mailbox": "\U0001F4EB", "open_door": "\U0001F6AA", "open_lamp": "\U0001F3EE",
    "open_chart": "\U0001F5FA", "open_desk": "\U0001F5C3",
    "open_cables": "\U0001FAA2", "open_lenses": "\U0001F4A0", "open_weights": "\u2696", "open_beetles": "\U0001FAB2",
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
# Other props of a close-up that change with the play, by its script:
# (variable, picture) in order, a later one winning. The desk's frame holds
# the torn chart's pieces once they are laid in it, and stands empty again
# once the mended chart is taken from it; the weather seal's dish holds its
# tokens once they are laid in it.
PROP_LOOKS = {"open_desk_chart": ((puzzleminigame.ACTIVATION, "open_desk_chart_laid"),
                                  ("torn_chart_done", "open_desk_chart_empty")),
              "seal_socket": (("tokens_inserted", "seal_socket_tokens"),)}
# Layers that only take clicks over a thing another layer draws: the porch
# door while it is shut, its way through switched off; the loft's ladder and
# the hatch above it, painted in the room; the desk's drawers, drawn on its
# close-up's frame; the parlour's stairs and the glasshouse's path before
# they lead on.
CLICK_AREAS = ("door_shut", "hatch_shut", "desk_drawers", "stairs_shut", "path_shut")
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
        # The puzzle's stepping stones: a row of its coloured stones, flat on
        # the floor, so the thing the close-up is named for opens it.
        for i, key in enumerate("rgb"):
            x, y, r = w * (0.2 + 0.3 * i), h * (0.72 - 0.14 * i), w * 0.13
            colour = platformswitcher.COLOURS[key]
            draw.ellipse((x - r, y - r * 0.6, x + r, y + r * 0.6), fill=colour + (255,),
                         outline=tuple(c // 2 for c in colour) + (255,), width=3)
            draw.ellipse((x - r * 0.5, y - r * 0.4, x, y - r * 0.1), fill=(255, 255, 255, 90))
    elif name == "open_mosaic" and w > h:
        # Set into the floor: rows widen towards the viewer.
        for j in range(4):
            for i in range(4):
                corners = []
                for dj, di in ((0, 0), (0, 1), (1, 1), (1, 0)):
                    row = (j + dj) / 4
                    half = w * (0.3 + 0.16 * row)
                    corners.append((w / 2 - half + 2 * half * (i + di) / 4, h * (0.2 + 0.72 * row)))
                colour = ((180, 60, 50), (60, 110, 170), (220, 190, 90), (70, 140, 90))[(i * 3 + j) % 4]
                draw.polygon(corners, fill=colour + (255,), outline=(60, 50, 40, 255))
    elif name == "open_mosaic":
        cell = min(w, h) // 5
        x0, y0 = (w - 4 * cell) // 2, (h - 4 * cell) // 2
        for i in range(4):
            for j in range(4):
                colour = ((180, 60, 50), (60, 110, 170), (220, 190, 90), (70, 140, 90))[(i * 3 + j) % 4]
                draw.rectangle((x0 + i * cell, y0 + j * cell, x0 + (i + 1) * cell - 2, y0 + (j + 1) * cell - 2),
                               fill=colour + (255,))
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
        for cx, cy in looks.seal_hollows(w, h):
            draw.ellipse((cx - 7, cy - 7, cx + 7, cy + 7), fill=(40, 50, 74, 255), outline=paint.BRASS_DARK + (255,),
                         width=2)
    else:
        # A stub's solve button: a brass push button.
        draw.ellipse((w // 2 - h // 2 + 4, 4, w // 2 + h // 2 - 4, h - 4), fill=paint.BRASS + (255,),
                     outline=paint.BRASS_DARK + (255,), width=4)
        draw.ellipse((w // 2 - h // 4, h // 4, w // 2 + h // 4, h - h // 4), fill=(150, 40, 40, 255))
    return picture


def draw_prop(name, size, fitted_part=False):
    """A prop as the thing it is, on a transparent ground, with a soft
    shadow under it unless it hangs on a wall; a lock with `fitted_part`
    open, its part in it."""
    if name in CLICK_AREAS:
        # Nothing to see: drawn at a power of two, shown at the area's size.
        return canvas(*(1 << (side - 1).bit_length() for side in size))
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
        face = OPEN_LOCK if fitted_part and name in LOCK_WANTS else PROP_THINGS[key]
        thing = emoji.thing(face, (min(size[0], 2 * size[1]) * 7 // 8, size[1] * 7 // 8),
                            colour=colour, amount=amount)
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


def _sketch(size, shapes):
    """A room thing drawn by `shapes(draw, w, h)` at twice its size and scaled
    down, alpha full or none."""
    w, h = size[0] * 2, size[1] * 2
    picture = canvas(w, h)
    shapes(ImageDraw.Draw(picture), w, h)
    return emoji.hard_alpha(picture.resize(size, Image.Resampling.LANCZOS))


def _moon_dial_plate(size):
    """The lock on the front door: a brass plate with a moon and its dial."""
    def shapes(draw, w, h):
        draw.ellipse((4, 4, w - 4, h - 4), fill=paint_brass(0), outline=paint_brass(-1), width=6)
        draw.ellipse((w * 0.2, h * 0.2, w * 0.8, h * 0.8), fill=(40, 44, 80, 255), outline=paint_brass(-1), width=4)
        draw.ellipse((w * 0.3, h * 0.28, w * 0.66, h * 0.72), fill=(240, 226, 160, 255))
        draw.ellipse((w * 0.4, h * 0.24, w * 0.76, h * 0.68), fill=(40, 44, 80, 255))
        for k in range(8):
            a = k * np.pi / 4
            draw.line((w / 2 + np.cos(a) * w * 0.34, h / 2 + np.sin(a) * h * 0.34, w / 2 + np.cos(a) * w * 0.44,
                       h / 2 + np.sin(a) * h * 0.44), fill=paint_brass(-1), width=3)
    return _sketch(size, shapes)


def paint_brass(shade):
    return (paint.BRASS if shade >= 0 else paint.BRASS_DARK) + (255,)


def _porch_window(size):
    """The house's window onto the porch: a wooden frame, four panes on the
    dark room inside with the unlit lamp standing in it, the night's sky
    caught faintly on the glass; its lower edge a sill."""
    def shapes(draw, w, h):
        x0, y0, x1, y1 = w * 0.06, h * 0.04, w * 0.94, h * 0.84
        for k in range(16):
            t = k / 15
            draw.rectangle((x0, y0 + (y1 - y0) * t, x1, y1), fill=(int(30 + 14 * t), int(26 + 10 * t), int(30 + 6 * t), 255))
        # The room inside: a curtain's edge and the cold lamp on its stand.
        draw.rectangle((x0, y0, x0 + w * 0.14, y1), fill=(70, 30, 34, 255))
        cx = (x0 + x1) * 0.34
        draw.rectangle((cx - 4, y1 - h * 0.2, cx + 4, y1), fill=(60, 50, 40, 255))
        draw.ellipse((cx - w * 0.07, y1 - h * 0.34, cx + w * 0.07, y1 - h * 0.18), fill=(70, 76, 70, 255),
                     outline=(30, 30, 30, 255), width=3)
        # The sky's light on the glass, in slanting streaks.
        for k, (a, b) in enumerate(((0.58, 0.7), (0.76, 0.8))):
            draw.polygon([(x0 + (x1 - x0) * a, y0), (x0 + (x1 - x0) * b, y0), (x0 + (x1 - x0) * (b - 0.3), y1),
                          (x0 + (x1 - x0) * (a - 0.3), y1)], fill=(70 - 10 * k, 78 - 10 * k, 110 - 10 * k, 255))
        draw.line(((x0 + x1) / 2, y0, (x0 + x1) / 2, y1), fill=(92, 62, 36, 255), width=12)
        draw.line((x0, (y0 + y1) / 2, x1, (y0 + y1) / 2), fill=(92, 62, 36, 255), width=12)
        draw.rectangle((x0, y0, x1, y1), outline=(92, 62, 36, 255), width=22)
        draw.rectangle((x0 - 20, y1, x1 + 20, y1 + h * 0.06), fill=(130, 92, 56, 255), outline=(70, 46, 26, 255),
                       width=3)
    return _sketch(size, shapes)


def _writing_desk(size):
    """The writing desk: its top with papers and an inkwell, drawers, legs."""
    def shapes(draw, w, h):
        top = h * 0.3
        for x in (w * 0.06, w * 0.9):
            draw.rectangle((x, top, x + w * 0.04, h - 4), fill=(70, 42, 22, 255))
        draw.rectangle((w * 0.04, top + 14, w * 0.96, h * 0.62), fill=(104, 64, 34, 255), outline=(60, 36, 18, 255),
                       width=4)
        for k in range(3):
            x = w * (0.1 + k * 0.29)
            draw.rectangle((x, top + 26, x + w * 0.22, h * 0.58), outline=(60, 36, 18, 255), width=3)
            draw.ellipse((x + w * 0.1, top + 44, x + w * 0.12, top + 56), fill=paint_brass(0))
        draw.polygon([(0, top + 14), (w, top + 14), (w - w * 0.03, top - 4), (w * 0.03, top - 4)],
                     fill=(140, 92, 52, 255), outline=(70, 44, 24, 255))
        draw.polygon([(w * 0.14, top + 6), (w * 0.3, top + 8), (w * 0.32, top - 2), (w * 0.17, top - 4)],
                     fill=(236, 226, 200, 255))
        draw.polygon([(w * 0.34, top + 8), (w * 0.46, top + 6), (w * 0.44, top - 3), (w * 0.33, top - 2)],
                     fill=(226, 214, 186, 255))
        draw.ellipse((w * 0.6, top - 14, w * 0.66, top + 6), fill=(30, 30, 44, 255))
    return _sketch(size, shapes)


def _empty_chart_frame(size):
    """The desk's picture frame, empty: the torn chart's cells marked faintly
    on its backing, where the pieces are laid."""
    picture = canvas(*size)
    draw = ImageDraw.Draw(picture)
    w, h = size
    draw.rectangle((4, 4, w - 5, h - 5), fill=(92, 62, 36, 255), outline=(60, 40, 22, 255), width=3)
    draw.rectangle((16, 16, w - 17, h - 17), fill=(38, 34, 44, 255), outline=(150, 120, 70, 255), width=2)
    for k in range(1, 7):
        x = 16 + (w - 32) * k // 7
        draw.line((x, 24, x, h - 25), fill=(70, 64, 80, 255))
    for k in (1, 2):
        y = 16 + (h - 32) * k // 3
        draw.line((24, y, w - 25, y), fill=(70, 64, 80, 255))
    return picture


def _laid_chart_frame(size):
    """The desk's picture frame with the torn chart's pieces laid in it,
    loose and askew, waiting to be put together."""
    picture = _empty_chart_frame(size)
    w, h = size
    rng = np.random.default_rng(23)
    side = (h - 32) // 2
    for k in range(7):
        piece = canvas(side, side)
        draw = ImageDraw.Draw(piece)
        draw.rectangle((0, 0, side - 1, side - 1), fill=(28, 40, 92, 255), outline=(150, 170, 230, 255))
        for _ in range(3):
            x, y = (int(v) for v in rng.integers(3, side - 3, 2))
            draw.point((x, y), fill=(255, 246, 200, 255))
        piece = piece.rotate(float(rng.uniform(-20, 20)), expand=True, resample=Image.BICUBIC)
        x = 18 + k * (w - 36 - piece.width) // 6
        y = 18 + (k % 2) * (h - 36 - piece.height)
        picture.alpha_composite(piece, (x, y))
    return picture


def _filled_seal_socket(size):
    """The weather seal's dish with the four tokens laid in it."""
    picture = draw_prop("seal_socket", size)
    laid = things.tokens(len(things.TOKEN_ELEMENTS), (size[1] * 3 // 2, size[1] * 3 // 4))
    picture.alpha_composite(laid, ((size[0] - laid.width) // 2, (size[1] - laid.height) // 2 - size[1] // 16))
    return picture


# The pictures of the PROP_LOOKS, drawn at their prop's size.
PROP_LOOK_PICTURES = {"open_desk_chart_laid": _laid_chart_frame, "open_desk_chart_empty": _empty_chart_frame,
                      "seal_socket_tokens": _filled_seal_socket}


def _sky_chart_frame(size):
    """The loft's sky chart, framed on the wall."""
    picture = canvas(*size)
    ImageDraw.Draw(picture).rectangle((4, 4, size[0] - 5, size[1] - 5), fill=(92, 62, 36, 255),
                                      outline=(60, 40, 22, 255), width=3)
    chart = things.star_chart((size[0] - 12, size[1] - 12))
    picture.alpha_composite(chart, (6, 6))
    return picture


def _telescope(size):
    """The dome's telescope: a long brass tube on a dark pier, its eye end at
    the lower left, its open end at the upper right."""
    def shapes(draw, w, h):
        draw.polygon([(w * 0.44, h * 0.6), (w * 0.56, h * 0.6), (w * 0.64, h - 4), (w * 0.36, h - 4)],
                     fill=(50, 50, 62, 255), outline=(20, 20, 28, 255))
        draw.ellipse((w * 0.42, h * 0.5, w * 0.58, h * 0.64), fill=(70, 70, 84, 255))
        a, b = (w * 0.2, h * 0.74), (w * 0.86, h * 0.2)
        for width, colour in ((int(w * 0.16), paint.BRASS_DARK), (int(w * 0.13), paint.BRASS)):
            draw.line(a + b, fill=colour + (255,), width=width)
        for t in (0.3, 0.62):
            x, y = a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t
            draw.line((x - w * 0.05, y - h * 0.06, x + w * 0.05, y + h * 0.06), fill=paint_brass(-1), width=8)
    return _sketch(size, shapes)


def _lens_holder(size):
    """The telescope's open end, waiting for its lens: a brass ring around a
    dark hole."""
    def shapes(draw, w, h):
        draw.ellipse((6, 6, w - 6, h - 6), fill=paint_brass(0), outline=paint_brass(-1), width=6)
        draw.ellipse((w * 0.26, h * 0.26, w * 0.74, h * 0.74), fill=(16, 16, 22, 255))
    return _sketch(size, shapes)


def _eyepiece_socket(size):
    """The telescope's eye end, where the eyepiece goes: a short brass collar
    with an empty socket."""
    def shapes(draw, w, h):
        draw.ellipse((w * 0.16, h * 0.16, w * 0.84, h * 0.84), fill=paint_brass(-1))
        draw.ellipse((w * 0.22, h * 0.22, w * 0.78, h * 0.78), fill=paint_brass(0), outline=paint_brass(-1), width=4)
        draw.ellipse((w * 0.36, h * 0.36, w * 0.64, h * 0.64), fill=(16, 16, 22, 255))
    return _sketch(size, shapes)


def _chart_table(size):
    """The dome's chart table: a round top on three legs."""
    def shapes(draw, w, h):
        for x0, x1 in ((0.2, 0.14), (0.5, 0.5), (0.8, 0.86)):
            draw.line((w * x0, h * 0.5, w * x1, h - 6), fill=(70, 42, 22, 255), width=10)
        left, top, right, bottom = looks.CHART_TABLE_TOP
        draw.ellipse((w * left, h * top, w * right, h * bottom), fill=(112, 72, 40, 255), outline=(60, 36, 18, 255),
                     width=4)
        draw.ellipse((w * 0.1, h * 0.33, w * 0.9, h * 0.5), fill=(132, 88, 50, 255))
    return _sketch(size, shapes)


def _ladder(size):
    """The loft's ladder up to the hatch: two rails and their rungs, from
    the floor to the ceiling."""
    def shapes(draw, w, h):
        for x in (w * 0.14, w * 0.78):
            draw.rectangle((x, 0, x + w * 0.08, h - 4), fill=(150, 104, 60, 255), outline=(80, 52, 28, 255), width=3)
        for k in range(1, 8):
            y = h * k / 8
            draw.rectangle((w * 0.2, y - 6, w * 0.8, y + 6), fill=(176, 126, 76, 255), outline=(90, 60, 32, 255),
                           width=2)
    return _sketch(size, shapes)


def _sluice_axle(size):
    """The sluice's axle: the square end of its shaft in an iron collar,
    waiting for its wheel."""
    def shapes(draw, w, h):
        c, r = (w / 2, h / 2), h * 0.22
        draw.ellipse((c[0] - r, c[1] - r, c[0] + r, c[1] + r), fill=(70, 70, 76, 255), outline=(30, 30, 34, 255),
                     width=4)
        draw.rectangle((c[0] - r / 2, c[1] - r / 2, c[0] + r / 2, c[1] + r / 2), fill=(150, 150, 158, 255),
                       outline=(40, 40, 44, 255), width=3)
    return _sketch(size, shapes)


def _sluice_gate(size):
    """The pond's sluice: a wooden gate between two stone piers where the
    water leaves, its wheel's axle on the cross beam."""
    def shapes(draw, w, h):
        draw.rectangle((w * 0.08, h * 0.72, w * 0.92, h * 0.94), fill=(24, 40, 80, 255))
        for x0 in (0.06, 0.74):
            draw.rectangle((w * x0, h * 0.2, w * (x0 + 0.2), h * 0.94), fill=(126, 122, 112, 255),
                           outline=(70, 66, 60, 255), width=4)
        for k in range(4):
            x = w * (0.28 + 0.115 * k)
            draw.rectangle((x, h * 0.34, x + w * 0.105, h * 0.8), fill=(120, 82, 46, 255), outline=(66, 44, 22, 255),
                           width=3)
        draw.rectangle((w * 0.02, h * 0.14, w * 0.98, h * 0.26), fill=(96, 64, 36, 255), outline=(56, 36, 18, 255),
                       width=4)
        draw.ellipse((w * 0.44, h * 0.12, w * 0.56, h * 0.28), fill=(60, 60, 64, 255))
    return _sketch(size, shapes)


def _standpipe(size):
    """The garden's standpipe: an iron pipe out of the ground, its tap and a
    trough under it."""
    def shapes(draw, w, h):
        draw.rectangle((w * 0.4, h * 0.14, w * 0.52, h * 0.8), fill=(80, 90, 100, 255), outline=(40, 44, 50, 255),
                       width=3)
        draw.rectangle((w * 0.52, h * 0.2, w * 0.74, h * 0.3), fill=(80, 90, 100, 255), outline=(40, 44, 50, 255),
                       width=3)
        draw.rectangle((w * 0.68, h * 0.3, w * 0.76, h * 0.4), fill=(80, 90, 100, 255))
        draw.ellipse((w * 0.34, h * 0.06, w * 0.58, h * 0.16), fill=(176, 52, 40, 255), outline=(90, 24, 20, 255),
                     width=3)
        draw.rectangle((w * 0.5, h * 0.66, w * 0.96, h * 0.92), fill=(126, 122, 112, 255), outline=(70, 66, 60, 255),
                       width=4)
        draw.rectangle((w * 0.55, h * 0.69, w * 0.91, h * 0.76), fill=(60, 100, 170, 255))
    return _sketch(size, shapes)


def _tool_cabinet(size):
    """The loft's tool cabinet: a tall cupboard of dark wood on short feet,
    its two doors shut on two padlocks, a hammer and a spanner on the
    plate over them."""
    def shapes(draw, w, h):
        wood, dark, light = (112, 70, 38, 255), (58, 34, 18, 255), (146, 98, 56, 255)
        draw.ellipse((w * 0.16, h - 16, w * 0.84, h - 2), fill=(0, 0, 0, 90))
        for x in (0.24, 0.7):
            draw.rectangle((w * x, h * 0.88, w * (x + 0.06), h * 0.96), fill=dark)
        draw.rectangle((w * 0.2, h * 0.1, w * 0.8, h * 0.9), fill=wood, outline=dark, width=4)
        draw.rectangle((w * 0.16, h * 0.04, w * 0.84, h * 0.12), fill=light, outline=dark, width=4)
        # The plate over the doors that says what is kept inside.
        draw.rectangle((w * 0.28, h * 0.15, w * 0.72, h * 0.3), fill=(70, 44, 24, 255), outline=dark, width=3)
        for k, (x0, x1) in enumerate(((0.24, 0.49), (0.51, 0.76))):
            draw.rectangle((w * x0, h * 0.34, w * x1, h * 0.86), fill=light, outline=dark, width=3)
            draw.rectangle((w * (x0 + 0.04), h * 0.38, w * (x1 - 0.04), h * 0.82), outline=dark, width=2)
            hinge = x0 + 0.005 if k == 0 else x1 - 0.025
            for y in (0.4, 0.76):
                draw.rectangle((w * hinge, h * y, w * (hinge + 0.02), h * (y + 0.06)), fill=paint_brass(-1))
        draw.line((w * 0.5, h * 0.34, w * 0.5, h * 0.86), fill=dark, width=4)
        # A hasp and padlock at the doors' seam, high and low: two locks.
        for y in (0.44, 0.64):
            draw.rectangle((w * 0.44, h * y, w * 0.56, h * (y + 0.03)), fill=(150, 150, 158, 255),
                           outline=(60, 60, 66, 255))
            draw.arc((w * 0.455, h * (y - 0.04), w * 0.545, h * (y + 0.06)), 180, 360, fill=(170, 170, 178, 255),
                     width=5)
            draw.rounded_rectangle((w * 0.44, h * (y + 0.02), w * 0.56, h * (y + 0.12)), 4, fill=paint_brass(0),
                                   outline=paint_brass(-1), width=2)
            draw.ellipse((w * 0.49, h * (y + 0.05), w * 0.51, h * (y + 0.08)), fill=(30, 24, 16, 255))
    picture = _sketch(size, shapes)
    w, h = size
    for thing, x, angle in (("\U0001F528", 0.33, -20), ("\U0001F527", 0.52, 20)):
        side = max(8, int(h * 0.14))
        picture.alpha_composite(emoji.thing(thing, (side, side), angle=angle), (int(w * x), int(h * 0.155)))
    return picture


def _ring_drawer(size):
    """The parlour's ring drawer: a small jewel chest of polished wood with
    brass corners on a low stool, its drawer pulled out on rings that lie
    in red velvet."""
    def shapes(draw, w, h):
        wood, dark, light = (120, 54, 40, 255), (60, 24, 18, 255), (164, 84, 60, 255)
        draw.ellipse((w * 0.12, h - 16, w * 0.88, h - 2), fill=(0, 0, 0, 90))
        # The stool it stands on.
        for x in (0.2, 0.74):
            draw.rectangle((w * x, h * 0.78, w * (x + 0.06), h * 0.96), fill=(70, 44, 24, 255))
        draw.rectangle((w * 0.12, h * 0.72, w * 0.88, h * 0.8), fill=(112, 72, 40, 255), outline=(58, 34, 18, 255),
                       width=3)
        # The chest and its domed lid.
        draw.rectangle((w * 0.2, h * 0.32, w * 0.8, h * 0.72), fill=wood, outline=dark, width=4)
        draw.chord((w * 0.18, h * 0.14, w * 0.82, h * 0.46), 180, 360, fill=light, outline=dark, width=4)
        draw.rectangle((w * 0.18, h * 0.28, w * 0.82, h * 0.34), fill=paint_brass(0), outline=paint_brass(-1), width=2)
        draw.rectangle((w * 0.46, h * 0.3, w * 0.54, h * 0.4), fill=paint_brass(0), outline=paint_brass(-1), width=2)
        for x, y in ((0.2, 0.34), (0.76, 0.34), (0.2, 0.66), (0.76, 0.66)):
            draw.rectangle((w * x, h * y, w * (x + 0.04), h * (y + 0.06)), fill=paint_brass(0))
        # The drawer drawn out: its red velvet inside, then its front.
        draw.rectangle((w * 0.26, h * 0.46, w * 0.74, h * 0.58), fill=(150, 24, 40, 255), outline=dark, width=3)
        draw.rectangle((w * 0.24, h * 0.56, w * 0.76, h * 0.72), fill=light, outline=dark, width=4)
        draw.ellipse((w * 0.46, h * 0.6, w * 0.54, h * 0.68), fill=paint_brass(0), outline=paint_brass(-1), width=2)
        for x, gem in ((0.34, (80, 160, 240)), (0.5, (240, 240, 250)), (0.66, (60, 200, 110))):
            draw.ellipse((w * (x - 0.06), h * 0.47, w * (x + 0.06), h * 0.56), outline=(240, 200, 80, 255), width=4)
            draw.ellipse((w * (x - 0.025), h * 0.44, w * (x + 0.025), h * 0.49), fill=gem + (255,),
                         outline=(250, 250, 255, 255), width=1)
    return _sketch(size, shapes)


def _flower_bed(size):
    """The pond's flower bed: a raised bed edged with boards, its dark soil
    dug in furrows and waiting, a stake at its back for the plant."""
    def shapes(draw, w, h):
        draw.ellipse((w * 0.04, h * 0.84, w * 0.96, h - 2), fill=(0, 0, 0, 80))
        # The boards round it, seen a little from above: back, sides, front.
        draw.polygon([(w * 0.16, h * 0.46), (w * 0.84, h * 0.46), (w * 0.96, h * 0.78), (w * 0.04, h * 0.78)],
                     fill=(110, 74, 40, 255), outline=(60, 38, 20, 255))
        draw.polygon([(w * 0.2, h * 0.5), (w * 0.8, h * 0.5), (w * 0.9, h * 0.76), (w * 0.1, h * 0.76)],
                     fill=(58, 40, 28, 255))
        for k in range(5):
            t = (k + 0.5) / 5
            y = h * (0.5 + 0.26 * t)
            half = w * (0.3 + 0.1 * t)
            draw.line((w / 2 - half + 6, y, w / 2 + half - 6, y), fill=(84, 60, 40, 255), width=5)
            draw.line((w / 2 - half + 6, y + 3, w / 2 + half - 6, y + 3), fill=(38, 26, 18, 255), width=2)
        draw.rectangle((w * 0.04, h * 0.76, w * 0.96, h * 0.9), fill=(132, 90, 50, 255), outline=(60, 38, 20, 255),
                       width=3)
        for x in (0.04, 0.5, 0.92):
            draw.rectangle((w * x, h * 0.74, w * (x + 0.04), h * 0.92), fill=(90, 60, 32, 255))
        # The stake at the back, a label tied to it.
        draw.rectangle((w * 0.48, h * 0.12, w * 0.52, h * 0.56), fill=(150, 112, 70, 255), outline=(70, 48, 26, 255),
                       width=2)
        draw.rectangle((w * 0.38, h * 0.16, w * 0.62, h * 0.28), fill=(236, 226, 196, 255), outline=(110, 96, 70, 255),
                       width=2)
        draw.ellipse((w * 0.44, h * 0.18, w * 0.52, h * 0.26), fill=(240, 210, 110, 255))
        draw.ellipse((w * 0.47, h * 0.17, w * 0.55, h * 0.25), fill=(236, 226, 196, 255))
    return _sketch(size, shapes)


def _instrument_chest(size):
    """A wooden chest for the dome's instruments, bound in brass."""
    def shapes(draw, w, h):
        draw.ellipse((w * 0.06, h * 0.84, w * 0.94, h - 2), fill=(0, 0, 0, 80))
        draw.rectangle((w * 0.08, h * 0.42, w * 0.92, h * 0.9), fill=(104, 64, 34, 255), outline=(54, 32, 16, 255),
                       width=4)
        draw.rounded_rectangle((w * 0.06, h * 0.28, w * 0.94, h * 0.46), 8, fill=(130, 84, 46, 255),
                               outline=(54, 32, 16, 255), width=4)
        for x in (0.2, 0.74):
            draw.rectangle((w * x, h * 0.28, w * (x + 0.06), h * 0.9), fill=paint_brass(0), outline=paint_brass(-1),
                           width=2)
        draw.rectangle((w * 0.44, h * 0.42, w * 0.56, h * 0.56), fill=paint_brass(0), outline=paint_brass(-1), width=2)
    return _sketch(size, shapes)


def _mailbox_latch(size):
    """The mailbox's latch: a brass bar on a pivot, its end dropped into the
    catch that holds the lid, a knob to lift it by; clear of the row of
    notches drawn under it."""
    def shapes(draw, w, h):
        draw.rounded_rectangle((w * 0.66, h * 0.26, w * 0.92, h * 0.74), 6, fill=(120, 124, 132, 255),
                               outline=(50, 52, 58, 255), width=3)
        draw.rectangle((w * 0.7, h * 0.42, w * 0.88, h * 0.52), fill=(40, 40, 46, 255))
        draw.line((w * 0.18, h * 0.52, w * 0.82, h * 0.47), fill=paint_brass(-1), width=int(h * 0.2))
        draw.line((w * 0.18, h * 0.5, w * 0.82, h * 0.45), fill=paint_brass(0), width=int(h * 0.12))
        draw.rounded_rectangle((w * 0.04, h * 0.22, w * 0.26, h * 0.8), 5, fill=(120, 124, 132, 255),
                               outline=(50, 52, 58, 255), width=3)
        draw.ellipse((w * 0.1, h * 0.42, w * 0.2, h * 0.62), fill=paint_brass(0), outline=paint_brass(-1), width=2)
        draw.line((w * 0.12, h * 0.52, w * 0.18, h * 0.52), fill=(60, 46, 24, 255), width=3)
        draw.ellipse((w * 0.5, h * 0.16, w * 0.64, h * 0.36), fill=paint_brass(0), outline=paint_brass(-1), width=3)
        draw.line((w * 0.57, h * 0.34, w * 0.57, h * 0.46), fill=paint_brass(-1), width=4)
    return _sketch(size, shapes)


def _island_map(size):
    """The island's map on a board by the hedge, on its post: blue water,
    the island with its paths and the cross where they meet."""
    def shapes(draw, w, h):
        draw.ellipse((w * 0.36, h * 0.9, w * 0.64, h - 2), fill=(0, 0, 0, 80))
        draw.rectangle((w * 0.46, h * 0.5, w * 0.54, h * 0.96), fill=(110, 76, 42, 255), outline=(60, 40, 22, 255),
                       width=3)
        draw.rectangle((w * 0.06, h * 0.06, w * 0.94, h * 0.62), fill=(120, 84, 48, 255), outline=(60, 40, 22, 255),
                       width=4)
        draw.rectangle((w * 0.12, h * 0.11, w * 0.88, h * 0.57), fill=(70, 130, 190, 255))
        draw.polygon([(w * 0.24, h * 0.3), (w * 0.4, h * 0.16), (w * 0.62, h * 0.2), (w * 0.8, h * 0.32),
                      (w * 0.72, h * 0.5), (w * 0.46, h * 0.52), (w * 0.28, h * 0.46)], fill=(214, 196, 130, 255))
        draw.polygon([(w * 0.3, h * 0.32), (w * 0.42, h * 0.22), (w * 0.6, h * 0.25), (w * 0.72, h * 0.34),
                      (w * 0.66, h * 0.46), (w * 0.46, h * 0.47), (w * 0.34, h * 0.42)], fill=(90, 150, 80, 255))
        for a, b in (((0.36, 0.36), (0.5, 0.34)), ((0.5, 0.34), (0.64, 0.4)), ((0.5, 0.34), (0.52, 0.26))):
            draw.line((w * a[0], h * a[1], w * b[0], h * b[1]), fill=(250, 240, 210, 255), width=3)
        draw.line((w * 0.47, h * 0.31, w * 0.53, h * 0.37), fill=(200, 40, 40, 255), width=5)
        draw.line((w * 0.53, h * 0.31, w * 0.47, h * 0.37), fill=(200, 40, 40, 255), width=5)
    return _sketch(size, shapes)


def _door_hinge(size):
    """The front door's hinge: two iron leaves screwed to door and frame
    about the knuckles of its pin, rusted brown along its edges."""
    def shapes(draw, w, h):
        side = min(w, h)
        x0, y0 = (w - side) / 2, (h - side) / 2
        iron, rust, dark = (96, 92, 90, 255), (150, 80, 40, 255), (40, 34, 30, 255)
        for a, b in ((0.08, 0.44), (0.56, 0.92)):
            draw.rectangle((x0 + side * a, y0 + side * 0.14, x0 + side * b, y0 + side * 0.86), fill=iron,
                           outline=rust, width=max(2, side // 24))
            for y in (0.28, 0.5, 0.72):
                cx, cy, r = x0 + side * (a + b) / 2, y0 + side * y, side * 0.06
                draw.ellipse((cx - r, cy - r, cx + r, cy + r), fill=(140, 136, 130, 255), outline=dark, width=2)
                draw.line((cx - r * 0.7, cy, cx + r * 0.7, cy), fill=dark, width=2)
        for k in range(4):
            top = y0 + side * (0.1 + k * 0.2)
            draw.rounded_rectangle((x0 + side * 0.42, top, x0 + side * 0.58, top + side * 0.18), side // 20,
                                   fill=(120, 112, 106, 255) if k % 2 else (106, 98, 92, 255), outline=dark, width=2)
        for x, y in ((0.12, 0.2), (0.36, 0.8), (0.62, 0.16), (0.88, 0.78), (0.5, 0.46)):
            r = side * 0.04
            draw.ellipse((x0 + side * x - r, y0 + side * y - r, x0 + side * x + r, y0 + side * y + r), fill=rust)
    return _sketch(size, shapes)


# Things of the rooms drawn here, whole (each brings its own shadow or hangs).
ROOM_THINGS = {"open_door": _moon_dial_plate, "porch_window": _porch_window, "open_desk": _writing_desk,
               "open_chart": _sky_chart_frame, "ladder_up": _ladder, "telescope": _telescope, "telescope_mount": _lens_holder,
               "eyepiece_slot": _eyepiece_socket, "chart_table": _chart_table, "desk_frame": _empty_chart_frame,
               "open_sluice": _sluice_gate, "sluice_axle": _sluice_axle, "open_pipes": _standpipe,
               "open_cabinet": _tool_cabinet, "open_drawer": _ring_drawer, "flower_bed": _flower_bed,
               "chest": _instrument_chest, "latch": _mailbox_latch, "open_map": _island_map,
               "open_desk_chart": _empty_chart_frame, "hinge": _door_hinge}


# Each place as painted: a room (wall, floor and ceiling colours, its back
# wall, windows and furnishings) or a garden.
def _porch():
    # Outside the front door: the house's wall holds the door and the
    # window (layers of the place); the light falls from the lantern by the
    # door.
    pixels = paint.porch(SCREEN, 11, (150, 128, 104), (112, 80, 54), (76, 60, 48), wall=(170, 140, 854, 480))
    paint.light(pixels, (232, 300), 260, (90, 70, 30), 1.0)
    paint.shadow(pixels, (262, 470, 410, 500), 0.5, 6)
    paint.plant(pixels, (110, 700), 150, 13)
    paint.plant(pixels, (920, 700), 150, 14)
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
    paint.plant(pixels, (80, 700), 170, 25)
    paint.plant(pixels, (950, 700), 170, 26)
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
DOME_HATCH = (-1.5, -0.13, 0.34, 0.26)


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
    for n, at in enumerate(((70, 700), (960, 700))):
        paint.plant(pixels, at, 170, 53 + n)
    return pixels


def _pond():
    # The pond lies in the middle of the lawn, its banks free for what
    # stands round it (ROOMS).
    pixels = paint.garden(SCREEN, 61, (56, 96, 52), horizon=380)
    paint.shadow(pixels, (310, 410, 740, 540), 0.2, 6)
    picture = paint.to_picture(pixels)
    ImageDraw.Draw(picture).ellipse(looks.POND, fill=(24, 40, 80), outline=(90, 110, 80), width=6)
    pixels = np.asarray(picture, np.float64).copy()
    paint.light(pixels, (525, 470), 80, (40, 40, 30), 1.0)
    paint.plant(pixels, (60, 700), 160, 62, pot=(110, 110, 110))
    paint.plant(pixels, (960, 700), 160, 63, pot=(110, 110, 110))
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
        # GUI space counts y up from the bottom.
        room.alpha_composite(draw_prop(prop.name, (w, h)).convert("RGBA"), (x, SCREEN[1] - y - h))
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


CLUE_PLATE_SIZE = (512, 64)


def draw_clue_plate():
    """Stretched to the clue's line."""
    w, h = CLUE_PLATE_SIZE
    picture = canvas(w, h)
    ImageDraw.Draw(picture).rounded_rectangle((0, 0, w - 1, h - 1), 12, fill=(24, 18, 30, 225),
                                              outline=(200, 160, 90, 255), width=3)
    return picture


def hud_button_box():
    """The HUD's hint and skip button (one place, GUI space, with a margin):
    a frame wide enough to reach the HUD's right panel leaves it clear."""
    x, y = RIGHT_PART_AT[0] + 32, RIGHT_PART_AT[1] + 100
    return (x - 4, y - 4, x + 64 + 4, y + 64 + 4)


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


def draw_host(close_up):
    """The board a puzzle's pieces stand on; a stub's host shows the thing
    its close-up is about."""
    size = puzzle_host(close_up)[1]
    seed = zlib.crc32(close_up.mini_game.name.encode()) % 1000
    if close_up.mini_game.type in OWN_BOARDS or close_up.mini_game.type in SPREAD_BOARDS:
        return canvas(*size)
    picture = paint.board(size, seed)
    if close_up.mini_game.type == puzzleminigame.TYPE:
        return puzzleminigame.draw_places(picture)
    if close_up.mini_game.type == game.STUB_TYPE and close_up.opener in set(ROOM_THINGS) | set(PROP_THINGS):
        side = (size[0] * 3 // 4, size[1] * 3 // 4)
        thing = ROOM_THINGS[close_up.opener](side) if close_up.opener in ROOM_THINGS else \
            emoji.thing(PROP_THINGS[close_up.opener], side)
        picture.alpha_composite(thing, (size[0] // 8, size[1] // 8))
    return picture


# The hidden objects as things of the emoji face, or drawn where the face
# has none (a pine cone, a trowel, a sewing button, a quill, the telescope's
# lens).
OBJECT_THINGS = {
    "hourglass": "\u231b", "spoon": "\U0001F944", "teacup": "\u2615", "candle": "\U0001F56F",
    "globe": "\U0001F30D", "shell": "\U0001F41A", "bell": "\U0001F514",
    "key": "\U0001F511", "vase": "\U0001F3FA",
    "snail": "\U0001F40C", "lantern": "\U0001F3EE", "onion": "\U0001F9C5", "apple": "\U0001F34E",
    "chestnut": "\U0001F330",
}
# What else lies about each place, of the same kind and size as what is
# listed, so that a listed thing must be searched for.
CLUTTER_THINGS = {
    "jx_parlour": "\U0001F4DA \U0001F4D6 \U0001F5BC \U0001F570 \U0001F9F8 \U0001F3A9 \U0001F9F6 \U0001F9F5 \u2702 "
                  "\U0001FA9E \U0001F34E \U0001F350 \U0001F347 \U0001FAD6 \U0001F377 \U0001F3BB \U0001F3B2 \u265f "
                  "\U0001FA86 \U0001F4FF \U0001F9ED \U0001FA90 \U0001F380 \U0001F339 \U0001F342 "
                  "\U0001FA99 \U0001F4EF \U0001F941 \U0001F3A8 \U0001F58C \U0001F9EA \u2697 \U0001F52E \U0001F9EE "
                  "\U0001F4CF \U0001F527 \U0001F344 \U0001F9C0 \U0001F36A \U0001FAA1 \U0001F9E6 \U0001F9F7 "
                  "\U0001F9FD \U0001F4DC \u2712 \U0001F330 \U0001FAD9 \U0001F9F2 \U0001FA9D".split(),
    "qk_glasshouse": "\U0001F335 \U0001F337 \U0001F33B \U0001F345 \U0001F955 \U0001F353 \U0001F336 \U0001F952 "
                     "\U0001F34B \U0001F41E \U0001F98B \U0001F41D \U0001FAB1 \U0001F41B \U0001F343 \U0001F340 "
                     "\U0001F33C \U0001FAB5 \U0001F438 \U0001F96C \U0001F346 \U0001FAD1 \U0001F344 \U0001F9FA".split(),
}
# Listed objects take a little of the room's colour; clutter as much.
ROOM_TINTS = {"jx_parlour": (120, 90, 50), "qk_glasshouse": (70, 110, 70)}
CLUTTER_PER_OBJECT = 3


def _drawn_object(name, size, rng):
    w, h = size
    picture = canvas(w, h)
    draw = ImageDraw.Draw(picture)
    if name.startswith("button_"):
        hue = ((170, 50, 50), (50, 90, 160), (200, 150, 40))[int(name[-1]) % 3]
        for i in range(w // 2 - 1, 0, -1):
            t = i / (w / 2)
            draw.ellipse((w / 2 - i, h / 2 - i, w / 2 + i, h / 2 + i),
                         fill=tuple(int(c * (0.7 + 0.5 * (1 - t))) for c in hue) + (255,))
        for dx in (-1, 1):
            for dy in (-1, 1):
                cx, cy = w / 2 + dx * w / 8, h / 2 + dy * h / 8
                draw.ellipse((cx - 2, cy - 2, cx + 2, cy + 2), fill=(30, 20, 20, 255))
    elif name in things.DRAWN:
        picture.alpha_composite(things.draw(name, size))
    elif name == "pinecone":
        for row in range(8):
            for k in range(3 + (row if row < 4 else 7 - row)):
                n = 3 + (row if row < 4 else 7 - row)
                x = w / 2 + (k - (n - 1) / 2) * w / 9
                y = 6 + row * (h - 12) / 8
                shade = 90 + row * 8 + k * 4
                draw.ellipse((x - 6, y - 5, x + 6, y + 6), fill=(shade, shade * 2 // 3, 40, 255),
                             outline=(60, 38, 20, 255))
    elif name == "trowel":
        draw.rectangle((w / 2 - 4, 4, w / 2 + 4, h * 0.4), fill=(120, 80, 40, 255), outline=(60, 38, 20, 255))
        blade = [(w / 2 - w * 0.25, h * 0.42), (w / 2 + w * 0.25, h * 0.42), (w / 2, h - 4)]
        draw.polygon(blade, fill=(170, 175, 185, 255), outline=(80, 84, 90, 255))
        draw.line((w / 2, h * 0.45, w / 2, h - 10), fill=(210, 215, 225, 255), width=2)
    else:
        raise KeyError("no picture for the hidden object %s" % name)
    # Grain, so that it reads as a thing and not as a flat shape.
    pixels = np.asarray(picture, np.float64).copy()
    pixels[:, :, :3] += rng.normal(0, 6, pixels.shape[:2])[:, :, None]
    return emoji.hard_alpha(Image.fromarray(np.clip(np.round(pixels), 0, 255).astype(np.uint8), "RGBA"))


def draw_object(place_name, obj, rng):
    """A listed object as shown: the thing, turned a little, some tinted
    to the room."""
    angle = float(rng.uniform(-28, 28))
    tinted = rng.random() < 0.35
    if obj.name in OBJECT_THINGS:
        return emoji.thing(OBJECT_THINGS[obj.name], obj.size, angle=angle, colour=ROOM_TINTS.get(place_name),
                           amount=0.25 if tinted else 0.0, light=float(rng.uniform(0.8, 1.0)))
    return _drawn_object(obj.name, obj.size, rng)


def draw_glint():
    """The glint's frames side by side: a star that grows, then fades."""
    picture = canvas(GLINT_SIZE * GLINT_FRAMES, GLINT_SIZE)
    draw = ImageDraw.Draw(picture)
    for f in range(GLINT_FRAMES):
        x0 = f * GLINT_SIZE
        c = GLINT_SIZE // 2
        reach = 6 + (f if f < GLINT_FRAMES // 2 else GLINT_FRAMES - 1 - f) * 7
        level = 255 - f * 12
        ink = (255, 250, 200, level)
        draw.polygon(((x0 + c, c - reach), (x0 + c + 4, c), (x0 + c, c + reach), (x0 + c - 4, c)), fill=ink)
        draw.polygon(((x0 + c - reach, c), (x0 + c, c - 4), (x0 + c + reach, c), (x0 + c, c + 4)), fill=ink)
    return picture


def draw_close_button():
    picture = canvas(*CLOSE_SIZE)
    draw = ImageDraw.Draw(picture)
    draw.ellipse((2, 2, CLOSE_SIZE[0] - 3, CLOSE_SIZE[1] - 3), fill=(150, 40, 40, 255), outline=(240, 210, 160, 255),
                 width=3)
    label(picture, "X", (CLOSE_SIZE[0] // 2, CLOSE_SIZE[1] // 2), 30, (255, 240, 220, 255))
    return picture


def picture_entry(texture, picture):
    bits, fmt = (32, tsf.FORMAT_RGBA) if picture.mode == "RGBA" else (24, tsf.FORMAT_RGB)
    return tsf.Entry(texture, ".png", picture.width, picture.height, bits, fmt)


# Scenes --------------------------------------------------------------------


def layer_node(place, prop):
    attributes = {"shader": shader_name(place, prop.name), "position": numbers(*prop.position),
                  "size": numbers(*prop.size)}
    attributes.update(prop.attributes)
    return node(prop.name, attributes)


def script_section(place, scene):
    path = scene_path(place, scene)
    return node("scripts", None,
                node(scene, {"file_name": paths.relative(path, script_path(place, scene))},
                     node("level", {"file_name": paths.relative(path, LEVEL_SCRIPT)}),
                     # What makes a diary's event happen notes it for the
                     # diary's order at once.
                     node("diary_notes", {"file_name": paths.relative(path, paths.DIARY_NOTES_SCRIPT)})))


def scene_root(place, scene, layers, animations=(), maps=(), offset=(0, 0)):
    path = scene_path(place, scene)
    return xml_bytes(node(scene, {"include": paths.relative(path, paths.INCLUDE_LIBRARY)},
                          node("layers", {"offset": numbers(*offset)} if any(offset) else None, *layers),
                          node("animations", {"include": common.ALIAS}, *animations),
                          node("maps", {"include": common.ALIAS}, *maps),
                          script_section(place, scene)))


# Objects that sparkle while the player's difficulty asks for it: the level's
# effects factory makes a sparkle for every layer with the attribute. The
# sparkle plays on while the mahjong board plays the search, so only objects
# whose glints stay off the board's frame sparkle: the glints start at the
# layer's lower-left corner and keep within this reach of it.
SPARKLING_PLACES = ("jx_parlour",)
SPARKLE_EFFECT = "twinkle.pyro"
SPARKLE_REACH = 40


def sparkling_objects(place):
    """The listed objects of a place that sparkle, in drawing order."""
    if place.name not in SPARKLING_PLACES:
        return ()
    left, bottom, right, top = mahjong.board_frame_box()
    reach = SPARKLE_REACH
    return tuple(shown.name for shown in search_pictures(place) if shown.listed and (
        shown.position[0] + reach < left or shown.position[0] - reach > right
        or shown.position[1] + reach < bottom or shown.position[1] - reach > top))
# Objects whose layer plays a model from the start: the morphing kind.
MORPHING_OBJECTS = {"jx_parlour": {"candle": "candle_sway"}, "qk_glasshouse": {"vase": "vase_sway"}}


# Particle effects playing over a place's things, by the thing they rise
# from: the lamp's embers on the porch, dust in the light from the dome's
# hatch in the loft, mist off the sluice by the pond.
PLACE_EFFECTS = {"jx_porch": [("lamp_embers", "embers.pyro", "open_lamp")],
                 "jx_loft": [("hatch_dust", "dust.pyro", "ladder_up")],
                 "qk_pond": [("sluice_mist", "smoke.pyro", "open_sluice")]}


def effect_layers(place, props):
    """Each effect at the top middle of the thing it belongs to."""
    by_name = {p.name: p for p in props}
    out = []
    for name, effect_file, thing in PLACE_EFFECTS.get(place.name, ()):
        prop = by_name[thing]
        at = (prop.position[0] + prop.size[0] // 2, prop.position[1] + prop.size[1] * 3 // 4)
        out.append(node(name, {"effect": "pyro", "effect_file": effect_file, "position": numbers(*at)}))
    return out


def place_scene(place):
    layers = [node("background", {"shader": shader_name(place, "background"), "position": "0 0",
                                  "size": numbers(*BACKGROUND_SIZE)})]
    props = place_props(place)
    layers += looks.layers(place.name, props, lambda name: shader_name(place, name), beyond=True)
    layers += [layer_node(place, p) for p in props]
    layers += effect_layers(place, props)
    layers += looks.layers(place.name, props, lambda name: shader_name(place, name))
    sparkling = sparkling_objects(place)
    for shown in (search_pictures(place) if place.hidden_objects else []):
        # The object pack places each picture by its frame's offset.
        attributes = {"texture_pack": shader_name(place, PACK_NAME), "texture_name": shown.name}
        if shown.name in sparkling:
            attributes.update(sparkles="1", effect_file=SPARKLE_EFFECT)
        morph = MORPHING_OBJECTS.get(place.name, {}).get(shown.name)
        if morph:
            attributes["maps"] = morph + "_map"
        layers.append(node(shown.name, attributes))
    animations = []
    if game.hidden_objects(place.name):
        # The hidden-object level plays these on an object as it flies off
        # and as it lands.
        animations = [node("collect_item_ho_0", None, node("fade", {"time": "0.5", "alpha": "1 0.5"})),
                      node("collect_item_ho_1", None, node("fade", {"time": "0.5", "alpha": "0.5 0"}))]
    animations += looks.animations(place.name, lambda name: shader_name(place, name))
    maps = []
    for morph in MORPHING_OBJECTS.get(place.name, {}).values():
        animations.append(node(morph, None, node("model", {"model": place.name + "/" + morph, "loop": "1"})))
        maps.append(node(morph + "_map", None, node("play", {"event": "_init", "animation": morph})))
    return scene_root(place, place.name, layers, animations, maps)


# The layers a puzzle type draws over its host, by type.
PUZZLE_LAYERS = {"qk_military_base": militarybasedoor.layers, bonfire.TYPE: bonfire.layers,
                 circuitminigame.TYPE: circuitminigame.layers, colormap.TYPE: colormap.layers,
                 elementsbarrier.TYPE: elementsbarrier.layers, colonyofants.TYPE: colonyofants.layers,
                 "qk_puzzle_map": galley.layers, "disjoint_path_the_way": portalemitter.layers,
                 "qk_wharf_sub_puzzle_gate": platformswitcher.layers,
                 runesonthefloorminigame.TYPE: runesonthefloorminigame.layers,
                 refuellerpumplid.TYPE: refuellerpumplid.layers, treasury.TYPE: treasury.layers,
                 treetrunk.TYPE: treetrunk.layers, weaponcabinet.TYPE: weaponcabinet.layers,
                 subdrawer.TYPE: subdrawer.layers}
# The pictures a puzzle type keeps in its resource folder (by shader name
# within its group) and the data files it reads from there.
PUZZLE_RESOURCES = {circuitminigame.TYPE: (circuitminigame.GROUP, circuitminigame.pictures,
                                           {circuitminigame.LEVEL_FILE: circuitminigame.level_file})}
# Animations a puzzle's close-up plays from its script, and that script's
# own part, by type.
PUZZLE_ANIMATIONS = {elementsbarrier.TYPE: elementsbarrier.animations, moon_dial.TYPE: moon_dial.animations,
                     circuitminigame.TYPE: circuitminigame.animations}
PUZZLE_SCRIPTS = {elementsbarrier.TYPE: elementsbarrier.host_script, "puzzle": puzzleminigame.script,
                  circuitminigame.TYPE: circuitminigame.host_script}
# The types whose script above has a "puzzle_update" for the close-up's update.
PUZZLE_UPDATES = {elementsbarrier.TYPE, circuitminigame.TYPE}
# A puzzle folder's own resource files and pictures, replacing its empty list.
PUZZLE_FOLDER_FILES = {colonyofants.TYPE: colonyofants.resources}
# The files a puzzle type keeps in its own folder, and their texture entries.
PUZZLE_FILES = {"qk_puzzle_map": galley.files, "disjoint_path_the_way": portalemitter.files,
                "qk_wharf_sub_puzzle_gate": platformswitcher.files}
# Where a puzzle whose pieces are placed from its host's corner has its host.
PUZZLE_HOSTS = {"disjoint_path_the_way": (portalemitter.HOST_AT, portalemitter.HOST_SIZE)}
# The puzzle types whose modules fill their folder below "data\mini_games".
PUZZLE_MODULES = {runesonthefloorminigame.TYPE: runesonthefloorminigame, "puzzle": puzzleminigame,
                  colormap.TYPE: colormap}
# The data files a puzzle type reads from its host's place, by type.
PUZZLE_DATA_FILES = {refuellerpumplid.TYPE: refuellerpumplid.files}
# Puzzles whose layers are element trees (models, nested layers), by type.
PUZZLE_NODES = {type_name: spiders.layers_of(type_name) for type_name in spiders.TYPES}
PUZZLE_NODES[templegate.TYPE] = templegate.layers
# Lists, models and pictures that puzzles share, below "data\mini_games".
PUZZLE_SHARED_RESOURCES = [spiders.resources, lambda: templegate.resources(HOST_AT)]
# The data files and shared pictures of the puzzles that bring their own, by type.
PUZZLE_OWN_FILES = {treasury.TYPE: treasury.files, treetrunk.TYPE: treetrunk.files,
                    weaponcabinet.TYPE: weaponcabinet.files, subdrawer.TYPE: subdrawer.files}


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
               runesonthefloorminigame.TYPE: ((240, 128), (544, 512)), puzzleminigame.TYPE: ((232, 128), (560, 512)),
               # The cable knots' board, as tall as the game drags over,
               # clear of the frame's bottom rim, and its way back beside it;
               # its title ends below the comment strip.
               treasury.TYPE: ((240, 86), (560, 630)),
               # The stepping stones' counters beside the stones.
               "qk_wharf_sub_puzzle_gate": ((224, 128), (592, 512)),
               # The lamp case's grid, where the game puts it, and its
               # buttons beside it, in the middle.
               refuellerpumplid.TYPE: ((272, 128), (520, 512))}


# Puzzles whose pieces the game lets run past the board they play on (the
# beetle maze's clear circle past its fog): the frame is drawn again above
# the layer named, with a hole at the board, and the title above it.
MATTED = {colonyofants.TYPE: ("fog_layer", colonyofants.BOARD_HOLE)}
MAT_LAYER = "frame_mat"


def mat_picture_name(close_up):
    return close_up.name + "_mat"


def draw_mat(close_up):
    picture = draw_frame(close_up).convert("RGBA")
    at, size = frame_layer(close_up)
    draw = ImageDraw.Draw(picture)
    x0, y0, x1, y1 = MATTED[close_up.mini_game.type][1]
    # Picture rows run downwards from the layer's top edge.
    top = at[1] + size[1]
    draw.rectangle((x0 - at[0], top - y1, x1 - at[0] - 1, top - y0 - 1), fill=(0, 0, 0, 0))
    return picture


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
    (x, y), (w, h) = frame_box(close_up)
    return (x + w - CLOSE_SIZE[0] - 8, y + h - CLOSE_SIZE[1] - 8)


# Close-ups that stand lower on the screen than their layers' places, by
# puzzle type: the beetle maze's board, which the game keeps up to the
# comment strip, leaves its title room above it so.
# Frames as tall as their boards need stand as low so that their tops
# clear the comment strip, which would hide them as it shows.
TALL_SHIFT = 12
SHIFTED = {colonyofants.TYPE: colonyofants.SHIFT, moon_dial.TYPE: TALL_SHIFT, "qk_puzzle_map": TALL_SHIFT,
           "disjoint_path_the_way": TALL_SHIFT, treetrunk.TYPE: TALL_SHIFT, treasury.TYPE: TALL_SHIFT}


def shift(close_up):
    return SHIFTED.get(close_up.mini_game.type, 0) if close_up.mini_game else 0


def title_box(close_up):
    """The title strip at the frame's top, clear of the close button."""
    (x, y), (w, h) = frame_box(close_up)
    inset = TITLE_INSET + CLOSE_SIZE[0]
    return (x + inset, y + h - TITLE_INSET - TITLE_HEIGHT), (w - 2 * inset, TITLE_HEIGHT)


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
BOARD_MARGIN = 8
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


def puzzle_host(close_up):
    """Where a close-up's puzzle has its host layer, and its size."""
    mini_game = close_up.mini_game
    return PUZZLE_HOSTS.get(mini_game.type, (HOST_AT, HOST_SIZE))


def picture_name(close_up, layer_path):
    """A puzzle layer's picture and shader name: its path, flattened, so
    that children of the same name under different parents keep their own
    pictures; a name two puzzles of one place share goes with the puzzle's
    name, so that each keeps its own."""
    name = layer_path.replace("/", "_")
    return close_up.mini_game.name + "_" + name if name in _shared_names(close_up) else name


def _shared_names(close_up):
    place = next(p for p in game.PLACES if any(c is close_up for c, _ in game.close_ups(p)))
    if place.name not in _SHARED:
        owners = {}
        for other, _ in game.close_ups(place):
            for path, _, _, picture, _ in puzzle_layers(other) if other.mini_game else ():
                if picture is not None:
                    owners.setdefault(path.replace("/", "_"), set()).add(other.mini_game.name)
        _SHARED[place.name] = {name for name, puzzles in owners.items() if len(puzzles) > 1}
    return _SHARED[place.name]


_SHARED = {}


def puzzle_layers(close_up):
    """(name, position, size, picture, attributes) of the close-up's puzzle."""
    make = PUZZLE_LAYERS.get(close_up.mini_game.type) if close_up.mini_game else None
    # What a puzzle draws past its frame keeps clear of the HUD's skip button.
    out = [(name, at, size, clear_hud_button(picture, at, size) if picture is not None else None, attributes)
           for name, at, size, picture, attributes in (make(HOST_AT) if make else [])]
    if close_up.mini_game and close_up.mini_game.type in SPREAD_BOARDS:
        out.append((close_up.mini_game.name + "_board", (0, 0), BACKGROUND_SIZE,
                    draw_spread_board(close_up), {"under_host": True}))
    return out


def stub_button(close_up):
    """The button a stub's player clicks: "solve", or the latch of a stub
    played for real; none for a real puzzle."""
    mini_game = close_up.mini_game
    if mini_game and mini_game.solve_button:
        return game.SOLVE_LAYER
    if mini_game and mini_game.latch_clicks:
        return game.LATCH_LAYER
    return None


# Puzzles that appear only once the walk-through has got them ready: the
# host layer (and a stub's button) waits at alpha 0, where the puzzle stays
# closed, until the variable reads "1"; then it fades in.
HIDDEN_UNTIL = {"moon_dial": "hinge_oiled", "sluice_door": "sluice_wheel_fitted",
                "torn_chart": puzzleminigame.ACTIVATION}
APPEAR_ANIMATION = "puzzle_appear"
# Layers beside the host that change with it as it appears, by puzzle
# type: (layer, animation).
REVEALED_WITH = {moon_dial.TYPE: list(moon_dial.REVEALED)}
# Layers a puzzle takes the place of as it appears, by puzzle: they fade
# and take no more clicks. The torn chart's empty frame gives way to it, the
# door's word on its stuck hinge and the hinge itself (on the leaf's edge,
# where the dial's board is laid) to the moon dial.
GIVES_WAY = {"torn_chart": ("desk_frame",), "moon_dial": ("clue", "hinge")}
VANISH_ANIMATION = "puzzle_vanish"


# The same for puzzles that wait on their own when real: their stubs wait
# hidden, so the bar (hidden while a skippable puzzle is open) takes the
# items they wait for.
STUB_HIDDEN_UNTIL = {"torn_chart": "activate_horse_puzzle", "tool_cabinet": "weapon_cabinet_minigame_can_start",
                     "weather_seal": "tokens_inserted"}


def hidden_until(close_up):
    mini_game = close_up.mini_game
    if not mini_game:
        return None
    return HIDDEN_UNTIL.get(mini_game.name) or (STUB_HIDDEN_UNTIL.get(mini_game.name) if mini_game.solve_button
                                                else None)


def close_up_scene(place, close_up):
    frame_at, frame_size = frame_layer(close_up)
    title_at, title_size = title_box(close_up)
    # The dimmer over the whole screen, wherever the close-up stands.
    layers = [node("tarquell", {"shader": "subscreens/tarquell", "position": "0 0",
                                "size": numbers(SCREEN[0], SCREEN[1] + shift(close_up))}),
              node("frame", {"shader": shader_name(place, close_up.name), "position": numbers(*frame_at),
                             "size": numbers(*frame_size)}),
              node("title", {"type": "text_label", "font": TITLE_FONT, "text": game.close_up_title(close_up.name),
                             "alignment_h": "center", "alignment_v": "center", "text_color": "1 0.88 0.6 1",
                             "position": numbers(*title_at), "size": numbers(*title_size)})]
    clue = []
    if close_up.name in rules.CLUES:
        # Across the close-up's own frame, which a board may widen.
        (box_x, _), (box_w, _) = frame_box(close_up)
        clue_at, clue_size = (box_x + CLUE_AT[0] - FRAME_AT[0], CLUE_AT[1]), (box_w - FRAME_SIZE[0] + CLUE_SIZE[0],
                                                                                CLUE_SIZE[1])
        band = CLUE_BANDS.get(close_up.name)
        corner = CLUE_CORNERS.get(close_up.name, (None, None))
        if close_up.mini_game and close_up.mini_game.type == corner[0]:
            left, right, bottom, height = corner[1]
            clue_at, clue_size = (box_x + left, bottom), (box_w - left - right, height)
        elif band:
            clue_at, clue_size = (clue_at[0], band[0]), (clue_size[0], band[1])
        elif close_up.name in CLUE_SIDES:
            left, bottom, width, height = CLUE_SIDES[close_up.name]
            clue_at, clue_size = (box_x + left, bottom), (width, height)
        if clue_on_plate(close_up):
            clue.append(node(CLUE_PLATE, {"shader": shader_name(place, CLUE_PLATE), "position": numbers(*clue_at),
                                          "size": numbers(*clue_size)}))
        clue.append(node("clue", {"type": "text_label", "font": CLUE_FONT, "text": game.close_up_clue(close_up.name),
                                  "alignment_h": "center", "alignment_v": "center", "multilined": "1",
                                  "text_color": "1 0.88 0.6 1", "position": numbers(*clue_at),
                                  "size": numbers(*clue_size)}))
    if close_up.name not in rules.CLUES_UNTIL:
        layers += clue
        clue = []
    if close_up.mini_game:
        name = close_up.mini_game.name
        host_at, host_size = puzzle_host(close_up)
        host = {"shader": shader_name(place, name), "position": numbers(*host_at), "size": numbers(*host_size),
                "mini_game_name": name}
        if hidden_until(close_up):
            host["alpha"] = "0"
        layers.append(node(name, host))
        if close_up.mini_game.type == moon_dial.TYPE:
            layers += moon_dial.layers(lambda picture: shader_name(place, picture))
        if close_up.mini_game.type in PUZZLE_NODES:
            layers += PUZZLE_NODES[close_up.mini_game.type](HOST_AT)
    button = stub_button(close_up)
    if button:
        attributes = {"type": "button", "shader": shader_name(place, button), "position": numbers(*STUB_BUTTON_AT),
                      "size": numbers(*PROP_SIZE)}
        if hidden_until(close_up):
            attributes["alpha"] = "0"
        layers.append(node(button, attributes))
    # A path names a child of the layer listed before it; a container has no
    # picture; a layer marked "under_host" is drawn below the host, and so
    # below the pieces the game hangs on it.
    host_index = next((i for i, e in enumerate(layers) if e.get("mini_game_name")), len(layers))
    parents = {}
    for path, at, size, picture, attributes in puzzle_layers(close_up):
        attributes = dict(attributes)
        under_host = attributes.pop("under_host", False)
        parent, _, name = path.rpartition("/")
        values = {"position": numbers(*at), "size": numbers(*size)}
        if picture is not None:
            values["shader"] = shader_name(place, picture_name(close_up, path))
        parents[path] = node(name, dict(values, **attributes))
        if under_host:
            layers.insert(host_index, parents[path])
            host_index += 1
        else:
            (parents[parent].append if parent else layers.append)(parents[path])
    if matted(close_up):
        after = MATTED[close_up.mini_game.type][0]
        index = next(i for i, e in enumerate(layers) if e.tag == after) + 1
        # A step clear of what the game hangs under the layer before (its
        # window's children stand one step in front of it, as this layer
        # would without the extra).
        layers.insert(index, node(MAT_LAYER, {"shader": shader_name(place, mat_picture_name(close_up)),
                                              "position": numbers(*frame_at), "size": numbers(*frame_size),
                                              "extra_height": "2"}))
        # The title over the mat, where the clear circle's box cannot reach it.
        title = layers.pop(next(i for i, e in enumerate(layers) if e.tag == "title"))
        layers.insert(layers.index(next(e for e in layers if e.tag == MAT_LAYER)) + 1, title)
    layers += [layer_node(place, p) for p in close_up_props(close_up)]
    layers += clue
    layers.append(node("close_button", {"type": "button", "shader": "subscreens/close_button",
                                        "position": numbers(*close_at(close_up)), "size": numbers(*CLOSE_SIZE)}))
    make = PUZZLE_ANIMATIONS.get(close_up.mini_game.type) if close_up.mini_game else None
    animations = [node(name, None, node(kind, attributes)) for name, kind, attributes in (make() if make else [])]
    for step in latch_steps(close_up.mini_game):
        animations.append(node(step, None, node("shader", {"shader": shader_name(place, step)})))
    for _, _, picture in prop_looks(close_up):
        animations.append(node(picture, None, node("shader", {"shader": shader_name(place, picture)})))
    if close_up.name in rules.CLUES_DONE:
        animations.append(node(CLUE_DONE_ANIMATION, None,
                               node("text_label", {"text": game.close_up_clue_done(close_up.name)})))
    if hidden_until(close_up):
        animations.append(node(APPEAR_ANIMATION, None, node("fade", {"time": "0.5", "alpha": "0 1"})))
    if (hidden_until(close_up) and close_up.mini_game.name in GIVES_WAY) or close_up.name in rules.CLUES_UNTIL:
        animations.append(node(VANISH_ANIMATION, None, node("fade", {"time": "0.5", "alpha": "1 0"}),
                               node("window", {"enabled": "0"})))
    return scene_root(place, close_up.name, layers, animations, offset=(0, -shift(close_up)))


def lua_table(name, pairs):
    rows = "".join("    %s = \"%s\",\n" % (k, v) for k, v in pairs)
    return "local %s = {\n%s}\n" % (name, rows)


def place_script(place):
    text = ("-- %s: opens its close-ups when their openers are pushed, passes the\n"
            "-- items its puzzles give on to the game and plays its part of the walk-through.\n\n" % place.name)
    text += lua_table("OPENERS", [(c.opener, c.name) for c in place.close_ups])
    text += looks.script_table(place.name)
    script = walkthrough.of(place.name)
    puzzles = ", ".join('"%s"' % m.name for m in game.mini_games(place))
    # A hidden-object place has no bar to take a gift into: a gift waits for
    # the next place, as the search's reward does.
    gifts = "" if place.hidden_objects else "    pass_on_gifts(scene, %s)\n" % walkthrough.lua_string(place.name)
    text += ("\nfunction update(scene)\n    open_pushed_close_ups(scene, OPENERS)\n" + gifts +
             "    answer_animated_use(scene)\n" + walkthrough.place_lines(place) +
             "    count_unskipped(scene, {%s})\n%s%send\n" % (puzzles, looks.update_lines(place.name), script.update))
    return (text + script.functions).encode()


def stub_update(mini_game):
    """Lines of a close-up's update that play its stub: the solve button sets
    the completion variable; a latch does on its last click."""
    variable = mini_game.attributes.get("complete_mini_game_variable") if mini_game else None
    if mini_game and mini_game.solve_button:
        return ("    if scene:is_button_pushed(\"%s\") then\n"
                "        scene:set_var(\"%s\", \"1\")\n"
                "    end\n" % (game.SOLVE_LAYER, variable))
    if mini_game and mini_game.latch_clicks:
        counter = mini_game.name + "_clicks"
        # Each click shows one more notch worked loose, the last with the
        # latch springing open, so the solved board shows every notch lit.
        return ("    local clicks = tonumber((scene:get_var(\"%s\"))) or 0\n"
                "    if scene:is_button_pushed(\"%s\") then\n"
                "        clicks = clicks + 1\n"
                "        scene:set_var(\"%s\", tostring(clicks))\n"
                "        if clicks >= %d then\n"
                "            scene:set_var(\"%s\", \"1\")\n"
                "        end\n"
                "    end\n"
                "    if clicks ~= latch_shown and clicks > 0 and clicks <= %d then\n"
                "        latch_shown = clicks\n"
                "        scene:play_animation_on_layer(\"%s\" .. clicks, \"%s\")\n"
                "    end\n" % (counter, game.LATCH_LAYER, counter, mini_game.latch_clicks, variable,
                               mini_game.latch_clicks, LATCH_STEP, game.LATCH_LAYER))
    return ""


# The latch's look after each click: its picture with that many of its
# notches lit, all of them once it springs open.
LATCH_STEP = "latch_step_"


def latch_steps(mini_game):
    return [LATCH_STEP + str(k) for k in range(1, mini_game.latch_clicks + 1)] \
        if mini_game and mini_game.latch_clicks else []


def draw_latch(lit, notches):
    """The latch with `lit` of its `notches` lit under it."""
    picture = draw_prop(game.LATCH_LAYER, PROP_SIZE)
    draw = ImageDraw.Draw(picture)
    w, h = PROP_SIZE
    for k in range(notches):
        x = w // 2 + (k - (notches - 1) / 2) * 14
        fill = (250, 210, 80, 255) if k < lit else (70, 60, 50, 255)
        draw.ellipse((x - 5, h - 12, x + 5, h - 2), fill=fill, outline=(30, 20, 10, 255))
    return picture


def reveal_lines(close_up):
    """Lines of a close-up's update that fade its waiting puzzle in once its
    variable is set; a local, so a scene loaded again fades it in anew."""
    variable = hidden_until(close_up)
    if not variable:
        return ""
    shown = [close_up.mini_game.name] + ([stub_button(close_up)] if stub_button(close_up) else [])
    if close_up.name in FITTED:
        shown.append(fitted_layer(close_up))
    shown = [(layer, APPEAR_ANIMATION) for layer in shown] + REVEALED_WITH.get(close_up.mini_game.type, [])
    shown += [(layer, VANISH_ANIMATION) for layer in GIVES_WAY.get(close_up.mini_game.name, ())]
    plays = "".join("        scene:play_animation_on_layer(\"%s\", \"%s\")\n" % (animation, layer)
                    for layer, animation in shown)
    return ("    if not revealed and scene:get_var(\"%s\") == \"1\" then\n"
            "        revealed = true\n%s    end\n" % (variable, plays))


# A clue stops asking for what is done: its line changes once the variable
# that says so reads "1"; a local, so a scene loaded again changes it anew.
CLUE_DONE_ANIMATION = "clue_done"


def clue_lines(close_up):
    if close_up.name in rules.CLUES_DONE:
        variable, animation = rules.CLUES_DONE[close_up.name][0], CLUE_DONE_ANIMATION
    elif close_up.name in rules.CLUES_UNTIL:
        # The item used, the clue makes way for the puzzle's rules.
        variable, animation = rules.CLUES_UNTIL[close_up.name], VANISH_ANIMATION
    else:
        return ""
    layers = ["clue"] + ([CLUE_PLATE] if clue_on_plate(close_up) else [])
    return ("    if not clue_done and scene:get_var(\"%s\") == \"1\" then\n"
            "        clue_done = true\n%s"
            "    end\n" % (variable, "".join("        scene:play_animation_on_layer(\"%s\", \"%s\")\n"
                                          % (animation, layer) for layer in layers)))


# Puzzles whose board draws its own way back, the layer below: a click on it
# is the close-up's to answer, and its script closes the close-up as the
# close button would: not while the puzzle or the place holds it open.
GO_BACK_LAYER = "active_zone_go_back"
GO_BACK_TYPES = (treasury.TYPE, "qk_puzzle_map", runesonthefloorminigame.TYPE)
GO_BACK = """
function ON_CLICK_%s(scene)
    if scene:get_var("_allow_to_close_mini_game") ~= "no" and scene:get_var("_disable_close_subscreen") == "" then
        scene:set_var("%s", "%%s")
    end
end
""" % (GO_BACK_LAYER, CLOSE_VARIABLE)


def prop_looks(close_up):
    """The looks of the close-up's props as (variable, layer, picture): its
    locks open once their parts are fitted, and the PROP_LOOKS."""
    out = []
    for prop in close_up_props(close_up):
        if prop.name in LOCKS_OPEN:
            out.append((LOCKS_OPEN[prop.name], prop.name, prop.name + "_open"))
        out += [(variable, prop.name, picture) for variable, picture in PROP_LOOKS.get(prop.name, ())]
    return out


def close_up_script(close_up):
    text = "-- %s: opens the close-ups inside it and closes a moment after its puzzle is done.\n" % close_up.name
    update = reveal_lines(close_up) + clue_lines(close_up) + stub_update(close_up.mini_game)
    looks = prop_looks(close_up)
    if looks:
        # Played again as the scene starts anew, as a place's looks are.
        text += "\nlocal PROP_LOOKS = {\n%s}\nlocal looks_shown = {}\n" % "".join(
            '    {"%s", "%s", "%s"},\n' % look for look in looks)
        update += "    show_looks(scene, PROP_LOOKS, looks_shown)\n"
    if clue_lines(close_up):
        text += "\nlocal clue_done = false\n"
    if close_up.mini_game:
        walked = SKIP_WALKS.get(close_up.mini_game.type)
        if walked:
            update += ("    if scene:get_var(\"%s_held\") == \"0\" and scene:get_var(\"%s\") == \"1\" then\n"
                       "        hold_solved_board(scene, \"%s\")\n    end\n" % (close_up.name, walked, close_up.name))
        update += "    close_held_board(scene, \"%s\")\n" % close_up.name
        if close_up.mini_game.type in PUZZLE_UPDATES:
            update += "    puzzle_update(scene)\n"
    if hidden_until(close_up):
        text += "\nlocal revealed = false\n"
    if latch_steps(close_up.mini_game):
        text += "\nlocal latch_shown = 0\n"
    if close_up.close_ups:
        text += "\n" + lua_table("OPENERS", [(c.opener, c.name) for c in close_up.close_ups])
        update = "    open_pushed_close_ups(scene, OPENERS)\n" + update
        inner = [c.mini_game.name + "_done" for c in close_up.close_ups if c.mini_game]
        if inner and not close_up.mini_game:
            update += "    close_after_inner_puzzles(scene, \"%s\", {%s})\n" % (
                close_up.name, ", ".join("\"%s\"" % done for done in inner))
    if update:
        text += "\nfunction update(scene)\n%send\n" % update
    if close_up.mini_game:
        mini_game = close_up.mini_game
        text += "\nfunction ON_MINI_GAME_COMPLETE_%s(scene)\n" % mini_game.name
        variable = mini_game.attributes.get("complete_mini_game_variable")
        if variable:
            text += "    scene:set_var(\"%s\", \"1\")\n" % variable
        text += "    scene:set_var(\"%s_done\", \"1\")\n" % mini_game.name
        text += "    note_diary_event(scene, \"%s_done\")\n%s" % (mini_game.name, walkthrough.of(close_up.name).solved)
        # Every puzzle pays its plate once: the id is the puzzle's.
        text += walkthrough.finish_plate(mini_game.name)
        text += walkthrough.FIRST_SOLVED
        replay = SKIP_REPLAYS.get(mini_game.type)
        hold = "    hold_solved_board(scene, \"%s\"%s)\n" % (close_up.name, ", %g" % replay if replay else "")
        if mini_game.type in SKIP_WALKS:
            # A skip walks the board to its end first: the hold starts there.
            text += ("    if scene:get_var(\"_mini_game_skipped\") == \"1\" then\n"
                     "        scene:set_var(\"%s_held\", \"0\")\n    else\n    " % close_up.name)
            text += hold + "    end\nend\n"
        else:
            text += hold + "end\n"
        text += "\nfunction ON_CLOSE(scene)\n    release_held_board(scene, \"%s\")\nend\n" % close_up.name
        script = PUZZLE_SCRIPTS.get(mini_game.type)
        if script:
            text += script(close_up)
        if mini_game.type in GO_BACK_TYPES:
            text += GO_BACK % close_up.name
    return (text + walkthrough.of(close_up.name).functions).encode()


def level_script():
    return ("-- Shared by the places and close-ups: the level opens the close-up named\n"
            "-- in \"%s\" and closes the one named in \"%s\".\n\n"
            "function open_pushed_close_ups(scene, openers)\n"
            "    for layer, close_up in pairs(openers) do\n"
            "        if scene:is_button_pushed(layer) then\n"
            "            scene:set_var(\"%s\", close_up)\n"
            "        end\n"
            "    end\n"
            "end\n" % (OPEN_VARIABLE, CLOSE_VARIABLE, OPEN_VARIABLE) + HOLD_HELPERS + walkthrough.LEVEL_HELPERS
            + looks.HELPERS).encode()


# A finished puzzle's board stays in sight a moment, and until the plates
# before its own and its own have shown over it, before its close-up shuts;
# a player who shuts it first keeps it shut. The level hands the next plate
# over in the frame after the last one went: the board waits for two frames
# without one.
SOLVED_HOLD = 2.5
# Puzzles that play their skip out after it: the seconds the replay takes,
# which a skipped board holds on top, so that it closes on its solution.
SKIP_REPLAYS = {refuellerpumplid.TYPE: refuellerpumplid.SKIP_REPLAY_SECONDS}
# Puzzles whose skip walks to the solution after the puzzle is done, by the
# variable the game sets as the walk's last step starts; "0" in the board's
# held state waits for it.
SKIP_WALKS = {colonyofants.TYPE: "colony_of_ants_skipped"}
HOLD_HELPERS = """
function hold_solved_board(scene, close_up, replay)
    local hold = %s
    if replay and scene:get_var("_mini_game_skipped") == "1" then
        hold = hold + replay
    end
    scene:set_var(close_up .. "_held", "1")
    scene:create_timer("solved_hold", hold)
end

function close_held_board(scene, close_up)
    local held = close_up .. "_held"
    local state = scene:get_var(held)
    if state == "" or state == "0" or (state == "1" and not scene:is_timer("solved_hold")) then
        return
    end
    if scene:get_var("_bonus_plate_name") ~= "" then
        state = "2"
    elseif state ~= "3" then
        state = "3"
    else
        state = ""
        scene:set_var("%s", close_up)
    end
    scene:set_var(held, state)
end

-- Shut by the player (or by the board's end): no longer held.
function release_held_board(scene, close_up)
    scene:set_var(close_up .. "_held", "")
end

-- A close-up that only leads to the puzzles inside it shuts as their own
-- close-ups do, once they are done and the player is back in it; once, so
-- that it may be opened again to look.
function close_after_inner_puzzles(scene, close_up, done)
    local shut = close_up .. "_shut_after_puzzles"
    if scene:get_var(shut) == "1" or scene:get_var("_current_scene") ~= close_up or not all_set(scene, done) then
        return
    end
    scene:set_var(shut, "1")
    scene:set_var("%s", close_up)
end
""" % (SOLVED_HOLD, CLOSE_VARIABLE, CLOSE_VARIABLE)


# Hidden objects, hints and glints ------------------------------------------


# Where a search's pictures stand (lower-left corners, GUI space): above
# the props' rows, clear of the HUD's side panels and the bar.
SEARCH_AREA = (144, 330, 880, 704)
# The shelves (or benches) the search's pictures stand on: their top
# surfaces, GUI space; the top one below the comment strip.
SHELVES = (330, 424, 518, 612)
# A clutter picture over a listed object leaves this much of it and its
# middle, where a click finds it, uncovered.
MOST_COVERED = 0.4
MIDDLE_CLEARANCE = 10
# A clutter picture behind a listed object shows beside it, not through it:
# it takes at most this share of the object's box, so that no part of what
# reads as the object (a mirror's glass behind an hourglass) is another
# thing that takes the click.
MOST_BEHIND = 0.15
ATLAS_SIZES = ((512, 512), (1024, 512), (1024, 1024))


class Shown:
    """A picture of a search: its layer, picture, lower-left corner and
    whether the list names it."""

    def __init__(self, name, picture, position, listed, rotated=False):
        self.name, self.picture, self.position, self.listed, self.rotated = name, picture, position, listed, rotated

    def box(self):
        return (self.position[0], self.position[1], self.position[0] + self.picture.width,
                self.position[1] + self.picture.height)

    def mask(self):
        """Opaque pixels with row 0 at the bottom, as GUI space runs."""
        return np.flipud(np.asarray(self.picture.getchannel("A")) >= 128)

    def middle(self):
        x0, y0, x1, y1 = self.box()
        return ((x0 + x1) // 2, (y0 + y1) // 2)


def _place_at(screen, shown):
    x0, y0, x1, y1 = shown.box()
    screen[y0:y1, x0:x1] |= shown.mask()


def _covered(shown, above):
    x0, y0, x1, y1 = shown.box()
    mine = shown.mask()
    return float((mine & above[y0:y1, x0:x1]).sum()) / max(1, int(mine.sum()))


def _box_share(shown, other):
    """The share of a picture's box another picture's box takes."""
    x0, y0, x1, y1 = shown.box()
    u0, v0, u1, v1 = other.box()
    overlap = max(0, min(x1, u1) - max(x0, u0)) * max(0, min(y1, v1) - max(y0, v0))
    return overlap / float((x1 - x0) * (y1 - y0))


def search_pictures(place):
    if place.name not in _SEARCHES:
        _SEARCHES[place.name] = _search_pictures(place)
    return _SEARCHES[place.name]


_SEARCHES = {}


def _on_a_shelf(rng, size):
    """A place for a picture standing on one of the shelves, a little in
    front of or behind its edge."""
    shelf = SHELVES[int(rng.integers(len(SHELVES)))]
    y = min(SEARCH_AREA[3] - size[1], shelf - 6 + int(rng.integers(0, 14)))
    return (int(rng.integers(SEARCH_AREA[0], SEARCH_AREA[2] - size[0])), y)


def _search_pictures(place):
    """The pictures of a place's search in drawing order: clutter under the
    listed objects, the listed objects, clutter over them. The listed ones
    stand apart, turned, some tinted; what lies over them covers little of
    each and never its middle."""
    rng = np.random.default_rng(zlib.crc32(place.name.encode()))
    listed = []
    for obj in game.hidden_objects(place.name):
        picture = draw_object(place.name, obj, rng)
        # A click on an object's middle finds it, one on its corner does not.
        w, h = picture.size
        alpha = picture.getchannel("A")
        corners = (alpha.getpixel((1, 1)), alpha.getpixel((w - 2, h - 2)))
        if alpha.getpixel((w // 2, h // 2)) < 128 or max(corners) >= 128:
            raise ValueError("%s: the picture of %s is not solid in its middle and clear in its corners" % (
                place.name, obj.name))
        for attempt in range(2000):
            at = _on_a_shelf(rng, obj.size)
            shown = Shown(obj.name, picture, at, True, obj.rotated)
            mx, my = shown.middle()
            reach = 56 if attempt < 1500 else 30
            # Not under the give-item pop-up, which the HUD keeps over the
            # screen's middle while it hands an item over.
            px, py = inventory_bar.POP_UP_POSITION
            if px <= mx < px + inventory_bar.POP_UP_SIZE[0] and py <= my < py + inventory_bar.POP_UP_SIZE[1]:
                continue
            if all(abs(mx - o.middle()[0]) > reach or abs(my - o.middle()[1]) > reach for o in listed):
                break
        listed.append(shown)
    things = CLUTTER_THINGS.get(place.name, [])
    sizes = [o.size for o in game.hidden_objects(place.name)] or [(64, 64)]
    wanted = CLUTTER_PER_OBJECT * len(listed)
    under, over = [], []
    above = np.zeros((SCREEN[1], SCREEN[0]), bool)
    for n in range(wanted):
        w, h = sizes[int(rng.integers(len(sizes)))]
        scale = float(rng.uniform(0.8, 1.25))
        size = (max(24, min(96, int(w * scale))), max(24, min(96, int(h * scale))))
        picture = emoji.thing(things[n % len(things)], size, angle=float(rng.uniform(-30, 30)),
                              colour=ROOM_TINTS.get(place.name), amount=float(rng.uniform(0.0, 0.3)),
                              light=float(rng.uniform(0.75, 1.0)))
        name = "clutter_%02d" % n
        for attempt in range(400):
            at = _on_a_shelf(rng, size)
            shown = Shown(name, picture, at, False)
            if rng.random() < 0.5 or attempt > 200:
                if attempt < 390 and any(_box_share(o, shown) > MOST_BEHIND for o in listed):
                    continue
                under.append(shown)
                break
            trial = above.copy()
            _place_at(trial, shown)
            x0, y0, x1, y1 = shown.box()
            clear = all(not (x0 - MIDDLE_CLEARANCE <= o.middle()[0] <= x1 + MIDDLE_CLEARANCE
                             and y0 - MIDDLE_CLEARANCE <= o.middle()[1] <= y1 + MIDDLE_CLEARANCE) for o in listed)
            if clear and all(_covered(o, trial) <= MOST_COVERED for o in listed):
                over.append(shown)
                above = trial
                break
    return under + listed + over


def pack_and_atlas(place):
    """The search's atlas (pictures in columns, a rotated one turned a
    quarter clockwise) and the pack whose frames cut them out, each frame
    placed in the scene by its offset and hit through its mask."""
    shown = search_pictures(place)
    for width, height in ATLAS_SIZES:
        atlas = canvas(width, height)
        x = y = column = 0
        layers = []
        for item in shown:
            picture = item.picture
            stored = picture.transpose(Image.Transpose.ROTATE_270) if item.rotated else picture
            if y + stored.height > height:
                x, y = x + column, 0
                column = 0
            if x + stored.width > width:
                break
            atlas.paste(stored, (x, y))
            column = max(column, stored.width)
            # Mask rows from the bottom of the upright picture.
            rows = item.mask().tolist()
            frame = gtp.Frame(u_min=x / width, v_min=(height - y - stored.height) / height,
                              u_max=(x + stored.width) / width, v_max=(height - y) / height,
                              offset=item.position, rotated=item.rotated, mask_size=picture.size,
                              mask=gtp.mask_bits(rows))
            layers.append(gtp.Layer(item.name, [frame]))
            y += stored.height
        else:
            return atlas, gtp.Pack(layers), shown
    raise ValueError("%s: the search's pictures do not fit the atlas" % place.name)


def pack_path(place):
    return paths.data_path(paths.place_folder(place.name), PACK_NAME + ".gtp")


def atlas_texture(place):
    return paths.data_path(paths.place_folder(place.name), "pictures", PACK_NAME)


def items_file(place):
    objects = game.hidden_objects(place.name)
    root = node("items", {"default_color": "0.25 0.2 0.15 1"})
    for obj in objects:
        root.append(node(obj.name, {"group": obj.group, "layer_full_name": obj.name},
                         node("layer", {"layer": obj.name})))
    return xml_bytes(root)


def done_variable(mini_game):
    """Set by the close-up's script as its puzzle ends, solved or skipped."""
    return mini_game.name + "_done"


def hints_file(scene, objects=(), mini_game=None, place=None):
    """A hint per object not yet found, or the puzzle's host layer while the
    puzzle is not done; in the place, the whole room while its search is
    not done, and beside the objects each close-up's opener while its
    puzzle waits and a thing lying there while it is not taken. (Once the
    search is over the place's hint is the chapter's.)"""
    root = node("hints")
    for obj in objects:
        root.append(node("h_" + obj.name, {"condition": "_collected-%s-%s!='1'" % (scene, obj.name)},
                         node("layer", {"name": obj.name})))
    if mini_game:
        root.append(node("h_" + mini_game.name, {"condition": "%s!='1'" % done_variable(mini_game)},
                         node("layer", {"name": mini_game.name})))
    if objects:
        searching = "_hidden_completed-%s!='1' ^ _all_items_collected_on-%s!='1'" % (scene, scene)
        root.append(node("h_room", {"condition": searching},
                         node("point", {"position": numbers(SCREEN[0] // 2, SCREEN[1] // 2), "radius": "120"})))
    if place:
        for close_up in place.close_ups:
            if close_up.mini_game:
                root.append(node("h_" + close_up.opener, {"condition": "%s!='1'" % done_variable(close_up.mini_game)},
                                 node("layer", {"name": close_up.opener})))
        for name, attributes in quest_layers(scene).items():
            if "inventory_item" in attributes:
                # The search's place hands it over through its script.
                root.append(node("h_" + name, {"condition": "given_%s!='1'" % name}, node("layer", {"name": name})))
    return xml_bytes(root)


def glints_file(place):
    """A glint on each thing the place's quests name a glint for
    ("glint_<layer>"), a little off its centre: it sparkles until those
    quests are done."""
    names = sorted({name for quest in quests_of(place.name) for name in quest.glints})
    return xml_bytes(node("glints", None, *(node(name, {"layer": name[len("glint_"):], "offset": "0 8"})
                                            for name in names)))


def close_up_glints(close_up):
    """The glints the close-up's quests name, over its puzzle."""
    names = dict.fromkeys(name for quest in quests_of(close_up.name) for name in quest.glints)
    return xml_bytes(node("glints", None, *(node(name, {"layer": close_up.mini_game.name, "offset": "0 0"})
                                            for name in names)))


# Resource lists ------------------------------------------------------------


def place_resources(place, pictures):
    group = node(place.name)
    for name, (texture, picture) in sorted(pictures.items()):
        group.append(node("shader", {"name": name, "texture_name": texture,
                                     "alpha_blend": "1" if picture.mode == "RGBA" else "0"}))
    if game.hidden_objects(place.name):
        group.append(node("texture_pack", {"name": PACK_NAME, "file_name": PACK_NAME + ".gtp"}))
    for model in models.place_models(place.name):
        group.append(model)
    return xml_bytes(node("resources", None, group))


def common_resources():
    glint = node("shader", {"name": "glint", "texture_name": GLINT_TEXTURE, "alpha_blend": "1",
                            "frame_count": str(GLINT_FRAMES), "net_size": numbers(GLINT_FRAMES, 1)})
    return xml_bytes(node("resources", None, node("gameplay", None, glint)))


def subscreen_resources():
    return xml_bytes(node("resources", None, node(
        "subscreens", None,
        node("shader", {"name": "close_button", "texture_name": CLOSE_TEXTURE, "alpha_blend": "1"}),
        node("shader", {"name": "tarquell", "texture_name": TARQUELL_TEXTURE, "alpha_blend": "1"}))))


def mini_game_resources():
    """A list per puzzle folder the level names, empty until the puzzle
    brings its own pictures, with the pictures and data files it brings;
    and the pictures' texture-table entries."""
    out, entries = {}, []
    for place in game.PLACES:
        for mini_game in game.mini_games(place):
            if not mini_game.resource_folder:
                continue
            folder = paths.data_path(paths.MINI_GAMES, mini_game.resource_folder)
            resources = node("resources")
            if mini_game.type in PUZZLE_RESOURCES:
                group_name, pictures, data_files = PUZZLE_RESOURCES[mini_game.type]
                group = node(group_name)
                for name, picture in sorted(pictures().items()):
                    texture = paths.data_path(folder, "pictures", name)
                    group.append(node("shader", {"name": name, "texture_name": texture, "alpha_blend": "1"}))
                    out[texture + ".png"] = png_bytes(picture)
                    entries.append(picture_entry(texture, picture))
                resources.append(group)
                for file_name, make in data_files.items():
                    out[paths.data_path(folder, file_name)] = make()
            elif mini_game.type in PUZZLE_MODULES:
                group, own, pictures = PUZZLE_MODULES[mini_game.type].folder_files(folder)
                resources.append(group)
                out.update(own)
                for texture, picture in pictures:
                    out[texture + ".png"] = png_bytes(picture)
                    entries.append(picture_entry(texture, picture))
            out[paths.data_path(folder, "resources.xml")] = xml_bytes(resources)
    return out, entries


# The job ----------------------------------------------------------------------


def build_place(place, files, entries):
    pictures = {}

    def add(name, picture):
        texture = picture_texture(place, name)
        pictures[name] = (texture, picture)

    add("background", draw_background(place.name))
    for prop in place_props(place):
        add(prop.name, draw_prop(prop.name, prop.size))
    for name, picture in looks.pictures(place.name, {n: p for n, (_, p) in pictures.items()}).items():
        add(name, picture)
    files[scene_path(place, place.name)] = place_scene(place)
    files[script_path(place, place.name)] = place_script(place)
    for close_up, _ in game.close_ups(place):
        add(close_up.name, draw_frame(close_up))
        if clue_on_plate(close_up):
            add(CLUE_PLATE, draw_clue_plate())
        if matted(close_up):
            add(mat_picture_name(close_up), draw_mat(close_up))
        if close_up.mini_game:
            add(close_up.mini_game.name, draw_host(close_up))
            if close_up.mini_game.type == moon_dial.TYPE:
                for name, picture in moon_dial.pictures().items():
                    add(name, picture)
        button = stub_button(close_up)
        if button == game.LATCH_LAYER:
            add(button, draw_latch(0, close_up.mini_game.latch_clicks))
            for k, step in enumerate(latch_steps(close_up.mini_game), 1):
                add(step, draw_latch(k, close_up.mini_game.latch_clicks))
        elif button:
            add(button, draw_prop(button, PROP_SIZE))
        for path, _, _, picture, _ in puzzle_layers(close_up):
            if picture is not None:
                add(picture_name(close_up, path), picture)
        if close_up.mini_game and close_up.mini_game.type in PUZZLE_DATA_FILES:
            files.update(PUZZLE_DATA_FILES[close_up.mini_game.type](HOST_AT))
        for prop in close_up_props(close_up):
            add(prop.name, draw_prop(prop.name, prop.size))
            if prop.name in LOCKS_OPEN:
                add(prop.name + "_open", draw_prop(prop.name, prop.size, fitted_part=True))
            for _, picture in PROP_LOOKS.get(prop.name, ()):
                add(picture, PROP_LOOK_PICTURES[picture](prop.size))
        files[scene_path(place, close_up.name)] = close_up_scene(place, close_up)
        files[script_path(place, close_up.name)] = close_up_script(close_up)
        folder = paths.place_folder(place.name)
        if close_up.glints:
            files[paths.data_path(folder, close_up.name + "_glints.xml")] = close_up_glints(close_up)
        if close_up.hints:
            files[paths.data_path(folder, close_up.name + "_hints.xml")] = hints_file(close_up.name,
                                                                                     mini_game=close_up.mini_game)
    folder = paths.place_folder(place.name)
    objects = game.hidden_objects(place.name)
    if place.glints:
        files[paths.data_path(folder, "glints.xml")] = glints_file(place)
    if place.hidden_objects:
        atlas, pack, _ = pack_and_atlas(place)
        files[atlas_texture(place) + ".png"] = png_bytes(atlas)
        entries.append(picture_entry(atlas_texture(place), atlas))
        files[pack_path(place)] = gtp.write(pack)
        files[paths.data_path(folder, PACK_NAME + ".srf")] = srf.write(srf.alpha_blended(
            srf.Layer(atlas_texture(place))))
        files[paths.data_path(folder, "items.xml")] = items_file(place)
        files[paths.data_path(folder, "hints.xml")] = hints_file(place.name, objects, place=place)
    files[paths.data_path(folder, "resources.xml")] = place_resources(place, pictures)
    for texture, picture in pictures.values():
        files[texture + ".png"] = png_bytes(picture)
        entries.append(picture_entry(texture, picture))


def build_places():
    files, entries = {}, []
    for place in game.PLACES:
        build_place(place, files, entries)
    common_pictures = [(GLINT_TEXTURE, draw_glint()), (CLOSE_TEXTURE, draw_close_button()),
                       (TARQUELL_TEXTURE, canvas(*TARQUELL_SIZE, (0, 0, 0, TARQUELL_ALPHA)))]
    for texture, picture in common_pictures:
        files[texture + ".png"] = png_bytes(picture)
        entries.append(picture_entry(texture, picture))
    files[COMMON_RESOURCES] = common_resources()
    files[SUBSCREEN_RESOURCES] = subscreen_resources()
    files[LEVEL_SCRIPT] = level_script()
    resource_files, resource_entries = mini_game_resources()
    files.update(resource_files)
    entries += resource_entries
    for make in PUZZLE_FOLDER_FILES.values():
        own, pictures = make()
        files.update(own)
        for texture, picture in pictures.items():
            files[texture + ".png"] = png_bytes(picture)
            entries.append(picture_entry(texture, picture))
    for make in PUZZLE_FILES.values():
        more, more_entries = make()
        files.update(more)
        entries += more_entries
    for make in PUZZLE_SHARED_RESOURCES:
        shared, shared_entries = make()
        files.update(shared)
        entries += shared_entries
    for mini_game in {m.type: m for place in game.PLACES for m in game.mini_games(place)}.values():
        if mini_game.type in PUZZLE_OWN_FILES:
            data, pictures = PUZZLE_OWN_FILES[mini_game.type]()
            files.update(data)
            for texture, picture in pictures.items():
                files[texture + ".png"] = png_bytes(picture)
                entries.append(picture_entry(texture, picture))
    return files, entries
