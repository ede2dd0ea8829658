"""The props of the places and their close-ups: the layers the quests,
passages, close-ups and scripts name, where each stands and its size (the
rooms laid out by hand, the rest in rows) and the attributes that make it
what it is."""

import game
import walkthrough
from layout import (CLOSE_UP_ROW, FRAME_AT, FRAME_SIZE, HOST_AT, HOST_SIZE, PLACE_COLUMNS, PLACE_PROP_SIZE, PLACE_ROW,
                    PLACE_ROW_STEP, PROP_SIZE)
from places.frames import frame_box


class Prop:
    """A picture layer of a scene: its layer name, where it stands, its size
    and the attributes that make it what it is."""

    def __init__(self, name, position, size=PROP_SIZE, **attributes):
        self.name, self.position, self.size, self.attributes = name, position, size, attributes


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
    if not place.hidden_objects:
        answering_items(props)
    return props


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
# inventory bar (y 130) and, below y 384, between the HUD's side panels, and
# what a hint circles stands far enough above the bar and in from the
# panels that the ring of runes round it, never nearer than 80 pixels to
# its middle, passes over neither: the front row stands back from the
# bar, at most 112 pixels high where the ring must stay small; no
# box reaches over an opener's, which takes every click on its box (the
# lock part lies on the window's sill above the desk, the sluice above the
# basket and the beetle). An opener shows the cursor every opener shows, and
# the hint rings it whole: the writing desk is small enough, and the cabinet
# far enough to its side, that its ring leaves out the cabinet and the
# chart's middle above it.
ROOMS = {
    "jx_porch": {"door_to_parlour": (272, 253, 128, 256), "door_shut": (272, 253, 128, 256),
                 "open_door": (304, 404, 64, 64),
                 "open_lamp": (200, 440, 64, 128), "bell": (410, 468, 64, 64), "porch_window": (560, 380, 256, 256),
                 "open_mailbox": (420, 248, 128, 128), "orrin": (664, 200, 128, 128),
                 "open_mosaic": (552, 220, 96, 48), "oil_can": (208, 214, 64, 64), "star_1": (796, 144, 64, 64)},
    "jx_parlour": {"door_to_porch": (196, 196, 112, 112), "star_2": (560, 150, 64, 64),
                   "stairs_up": (664, 196, 112, 112), "stairs_shut": (664, 196, 112, 112)},
    # The ladder's click area reaches up over the hatch in the ceiling.
    "jx_loft": {"stairs_down": (192, 196, 96, 96), "ladder_up": (570, 298, 128, 256),
                "hatch_shut": (566, 298, 136, 296),
                # The bookcase painted on the wall, behind the ring drawer's
                # chest on its bracket.
                "bookcase": (702, 298, 80, 220),
                "open_fusebox": (252, 408, 64, 128), "open_chart": (330, 426, 128, 128),
                "open_desk": (296, 280, 208, 104), "lock_part_a": (474, 410, 64, 64),
                "open_cabinet": (512, 198, 96, 96), "open_floor": (620, 216, 144, 72), "star_3": (392, 164, 64, 64),
                "open_drawer": (720, 460, 96, 96)},
    "jx_dome": {"telescope": (384, 288, 256, 256), "telescope_mount": (572, 460, 64, 64),
                "eyepiece_slot": (404, 322, 64, 64), "chart_table": (660, 256, 128, 128),
                "open_lenses": (690, 336, 64, 64), "open_seal": (200, 520, 128, 128), "winch": (210, 350, 128, 128),
                "open_cables": (690, 510, 128, 128), "ladder_down": (200, 200, 112, 112),
                "open_weights": (520, 200, 112, 112), "star_4": (740, 156, 64, 64)},
    "qk_glasshouse": {"path_to_pond": (200, 196, 112, 112), "path_shut": (200, 196, 112, 112),
                      "star_5": (744, 156, 64, 64)},
    # Round the pond (its water between y 248 and 348, x 330 and 720): the
    # totems on the far bank, the map and the tap by the hedge behind, the
    # sluice where the water leaves, the baskets and the flower bed on the
    # near bank.
    "qk_pond": {"path_to_glasshouse": (192, 196, 96, 96), "open_totems": (180, 300, 128, 128),
                "open_map": (390, 352, 128, 128), "open_pipes": (590, 362, 64, 128), "open_sluice": (690, 296, 128, 128),
                "open_baskets": (464, 196, 96, 96), "flower_bed": (600, 196, 96, 96),
                "open_beetles": (736, 196, 96, 96), "open_stones": (560, 296, 128, 64), "watering_can": (328, 196, 96, 96)},
}
# Things the others of their room stand on or hang from, drawn first.
ROOMS_BEHIND = {"jx_dome": ("telescope",), "jx_porch": ("door_shut",), "jx_loft": ("hatch_shut", "bookcase"),
                "jx_parlour": ("stairs_shut",), "qk_glasshouse": ("path_shut",)}
# Things standing on another that takes clicks of its own, drawn after it:
# a button takes the clicks on its whole box, and the game answers the
# layer on top as well, so the lens crystal on the chart table lies on top,
# and a click on it opens the lens path alone.
ROOMS_ON_TOP = {"jx_dome": ("open_lenses",)}
# Furnishings that take no part in the play, in front of the star they
# half hide.
ROOM_FURNISHINGS = {"jx_porch": {"flowerpot": (830, 132, 64, 64)}, "jx_parlour": {"basket": (596, 134, 64, 64)},
                    "jx_loft": {"books": (430, 148, 64, 64)}, "jx_dome": {"chest": (776, 144, 64, 64)},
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
# The width of the door frame drawn round the leaf, which the hinge's outer
# leaf is screwed to.
DOOR_JAMB = 30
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
