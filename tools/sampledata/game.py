"""The Stargazer's House, as data: the places of both chapters with their
close-ups and puzzles (the inventory items and where they are used are
in game_items.py), the quests each chapter's hints follow, the passages between scenes, and the
walk-through the scripted playthrough takes. The level file, the hint
files and the inventory are written from these tables, and the validator
reads the written files back against the rules the game loads them by."""

from dataclasses import dataclass, field, replace

import game_items
import puzzles
import rules
from puzzles import (bonfire, circuitminigame, colonyofants, colormap, elementsbarrier, galley, militarybasedoor,
                     platformswitcher, portalemitter, puzzleminigame, refuellerpumplid, runesonthefloorminigame, spiders,
                     templegate, subdrawer, treasury, treetrunk, weaponcabinet)

CHAPTERS = ("jx", "qk")  # stage 0 is the main chapter, stage 1 the bonus


@dataclass
class MiniGame:
    name: str
    type: str
    # Further attributes the puzzle reads from its element, and child
    # elements as (tag, attributes).
    attributes: dict = field(default_factory=dict)
    children: list = field(default_factory=list)
    # Its folder below "data\mini_games" when it has shared pictures.
    resource_folder: str = ""
    soft_reset: bool = False
    # A stub standing in for a puzzle: its close-up has a "solve" button.
    solve_button: bool = False
    # A stub played for real: its close-up's latch opens after this many
    # clicks.
    latch_clicks: int = 0
    # Set by the close-up's script so the puzzle takes clicks.
    can_start_variable: str = ""

    @property
    def description(self):
        return "gameplay/mini_games/%s/description" % self.name


@dataclass
class CloseUp:
    name: str
    opener: str  # the layer of the parent scene that opens it
    mini_game: MiniGame = None
    glints: bool = False
    hints: bool = False
    close_ups: list = field(default_factory=list)


@dataclass
class Place:
    name: str
    chapter: str
    playlist: str = ""
    hidden_objects: bool = False
    glints: bool = False
    tutorial_item: str = ""
    close_ups: list = field(default_factory=list)


def _config(path):
    return "data\\mini_games\\" + path


PLACES = [
    Place("jx_porch", "jx", playlist="jx_calm", glints=True, close_ups=[
        CloseUp("jx_porch_sub_mailbox", "open_mailbox", glints=True,
                mini_game=MiniGame("mailbox_latch", "script_stub", {"complete_mini_game_variable": "mailbox_open"},
                                   latch_clicks=3)),
        CloseUp("jx_porch_sub_door", "open_door", glints=True, mini_game=MiniGame(
            "moon_dial", "alchemist_ritual")),
        CloseUp("jx_porch_sub_lamp", "open_lamp", mini_game=MiniGame(
            "lamp_case", refuellerpumplid.TYPE, {"config_file_name": refuellerpumplid.CONFIG})),
        CloseUp("jx_porch_sub_mosaic", "open_mosaic",
                mini_game=MiniGame("porch_mosaic", "bonfire", soft_reset=True)),
    ]),
    # A search place holds its search alone: once it is done there is nothing
    # left to do there, and the place sends the player on to the next one,
    # where the bar is and the search's reward comes.
    Place("jx_parlour", "jx", hidden_objects=True, tutorial_item="hourglass"),
    Place("jx_loft", "jx", playlist="jx_calm", close_ups=[
        CloseUp("jx_loft_sub_fusebox", "open_fusebox",
                mini_game=MiniGame("fuse_lamps", "second_floor_minigame", resource_folder=circuitminigame.FOLDER)),
        CloseUp("jx_loft_sub_chart", "open_chart",
                mini_game=MiniGame("sky_regions", "color_map", resource_folder=colormap.FOLDER)),
        CloseUp("jx_loft_sub_floor", "open_floor",
                mini_game=MiniGame("chalk_stars", "lynns_room_minigame", resource_folder="lynns_room")),
        CloseUp("jx_loft_sub_desk", "open_desk", close_ups=[
            CloseUp("jx_loft_sub_desk_chart", "open_desk_chart", mini_game=MiniGame(
                "torn_chart", "puzzle", children=[("config", {"layout_file_name": _config("star_chart\\layout.xml")})],
                resource_folder="star_chart")),
        ]),
        CloseUp("jx_loft_sub_cabinet", "open_cabinet",
                mini_game=MiniGame("tool_cabinet", "weapon_cabinet_minigame", resource_folder="weapon_cabinet",
                                   can_start_variable="weapon_cabinet_minigame_can_start")),
        CloseUp("jx_loft_sub_drawer", "open_drawer",
                mini_game=MiniGame("ring_drawer", "toms_office_drawer_minigame", resource_folder="ring_drawer")),
    ]),
    Place("jx_dome", "jx", playlist="jx_calm", glints=True, close_ups=[
        CloseUp("jx_dome_sub_seal", "open_seal", mini_game=MiniGame(
            "weather_seal", elementsbarrier.TYPE, soft_reset=True)),
        CloseUp("jx_dome_sub_cables", "open_cables", mini_game=MiniGame(
            "cable_knots", "treasury_minigame", children=[("config", {"config_file_name": _config("cables\\config.xml")})],
            resource_folder="cables")),
        CloseUp("jx_dome_sub_lenses", "open_lenses", mini_game=MiniGame(
            "lens_path", "tree_trunk", {"config": _config("hex_lenses\\config.xml")},
            can_start_variable="tree_trunk_minigame_can_start")),
        CloseUp("jx_dome_sub_weights", "open_weights",
                mini_game=MiniGame("counterweights", "spiders_minigame", resource_folder=spiders.FOLDER)),
    ]),
    Place("qk_glasshouse", "qk", playlist="qk_garden", hidden_objects=True),
    Place("qk_pond", "qk", playlist="qk_garden", glints=True, close_ups=[
        CloseUp("qk_pond_sub_map", "open_map",
                mini_game=MiniGame("island_tokens", "qk_puzzle_map", resource_folder="newlywed_minigame")),
        CloseUp("qk_pond_sub_pipes", "open_pipes",
                mini_game=MiniGame("irrigation", "disjoint_path_the_way", resource_folder="wires_minigame")),
        CloseUp("qk_pond_sub_sluice", "open_sluice", mini_game=MiniGame(
            "sluice_door", "qk_military_base")),
        CloseUp("qk_pond_sub_baskets", "open_baskets",
                mini_game=MiniGame("pebble_baskets", "doors_minigame", resource_folder=spiders.FOLDER)),
        CloseUp("qk_pond_sub_totems", "open_totems", mini_game=MiniGame(
            "stone_totems", templegate.TYPE, resource_folder=templegate.FOLDER)),
        CloseUp("qk_pond_sub_beetles", "open_beetles", mini_game=MiniGame(
            "beetle_maze", colonyofants.TYPE, resource_folder="beetle_maze")),
        CloseUp("qk_pond_sub_stones", "open_stones", mini_game=MiniGame(
            "stepping_stones", "qk_wharf_sub_puzzle_gate", resource_folder="qk_wharf_puzzle")),
    ]),
]

# Scene variables both chapters share: each save copies them from the chapter
# being played to the other, so the bonus chapter knows what the main one did
# and the menu knows whether the bonus chapter was ever begun and which
# chapter was played last ("chapter_played", written by every place).
CROSS_GAMEPLAY_VARIABLES = ("stars_found", "telescope_fixed", "bonus_begun", "chapter_played")

# Per chapter: where a new game starts, and the scene the cheat keys jump to.
START_PLACE = {"jx": "jx_porch", "qk": "qk_glasshouse"}
JUMP_TO_SCENE = {"jx": "jx_dome", "qk": "qk_pond"}


STUB_TYPE = "script_stub"
SOLVE_LAYER = "solve"
LATCH_LAYER = "latch"


def stub_of(mini_game):
    """The instance played as the script stub: the solve button sets its
    completion variable."""
    return MiniGame(mini_game.name, STUB_TYPE, {"complete_mini_game_variable": "solved_" + mini_game.name},
                    solve_button=True)


def stub_puzzles(names=None):
    """Plays the named puzzle instances (every one but the real stubs when
    None) as the script stub."""
    for place in PLACES:
        for close_up, _ in close_ups(place):
            played = close_up.mini_game
            if played and played.type != STUB_TYPE and (names is None or played.name in names):
                close_up.mini_game = stub_of(played)


def places(chapter=None):
    return [p for p in PLACES if chapter is None or p.chapter == chapter]


def close_ups(parent):
    """Every close-up below a place or a close-up, depth first, each with
    the scene it opens from."""
    for close_up in parent.close_ups:
        yield close_up, parent
        yield from close_ups(close_up)


def scenes(chapter):
    """Every scene of a chapter: its places and their close-ups."""
    for place in places(chapter):
        yield place.name
        for close_up, _ in close_ups(place):
            yield close_up.name


def place_of(scene):
    for place in PLACES:
        if place.name == scene or any(c.name == scene for c, _ in close_ups(place)):
            return place
    raise KeyError(scene)


def mini_games(place):
    return [c.mini_game for c, _ in close_ups(place) if c.mini_game]


@dataclass
class Quest:
    name: str
    type: str
    key: str = ""  # the kind's own value: item, dialog, condition, layer or mini-game
    drop_zone: str = ""
    after: tuple = ()  # parent quests
    highlight: str = ""
    ignore_for_progress: bool = False
    inactive_for_scene_search: bool = False
    priority: float = None
    glints: tuple = ()
    # Done for its own sake, no step of the story: the scene has its
    # layer, but the quest file leaves it out (see QUESTS).
    optional: bool = False


# Items that lie in a scene for the player to pick up; the others are given
# by a script or are a hidden-object place's reward.
LYING_ITEMS = ("oil_can", "lock_part_a", "watering_can")


def _collect(name, item_name, after=(), glints=()):
    # An item handed over has nothing on screen to point at: its quest is
    # done when it arrives, and the hint leads on to what the player can do.
    return Quest(name, "inventory_item", item_name, after=after,
                 inactive_for_scene_search=item_name not in LYING_ITEMS, glints=glints)


def _apply(name, item_name, zone, after=(), glints=()):
    return Quest(name, "apply_item", item_name, drop_zone=zone, after=after, glints=glints)


def _solve(mini_game, after=(), name="", **more):
    # The hint points at the layer that hosts the puzzle in its close-up,
    # which carries the puzzle's name.
    return Quest(name or "solve_" + mini_game, "complete_mini_game", mini_game, after=after, highlight=mini_game,
                 **more)


def _star(n, layer):
    return Quest("star_%d" % n, "condition", "star_%d_found='1'" % n, highlight=layer, optional=True)


# The weather tokens, each given by a puzzle: the quests that take them.
TOKENS_TAKEN = ("take_token_air", "take_token_fire", "take_token_water", "take_token_earth")

# Per chapter: the final quest and the quests of every scene. The quest
# file holds what the player has to do; what may be done for its own sake
# (the bell rung, the stars found) is marked optional and left out of it,
# so that the map marks a place as having work left only while a step of
# the story waits there, and a hint never spends itself on it.
FINAL_QUEST = {"jx": "see_the_comet", "qk": "see_the_bloom"}
QUESTS = {
    "jx": {
        "jx_porch": [
            # Orrin glints until he has read the letter, the oil can until
            # it is taken.
            Quest("talk_orrin", "dialog", "orrin_greeting", highlight="orrin", glints=("glint_orrin",)),
            _collect("take_oil_can", "oil_can", glints=("glint_oil_can",)),
            Quest("ring_bell", "click", "bell", optional=True),
            _apply("give_letter", "letter", "orrin", after=("take_letter",), glints=("glint_orrin",)),
            _star(1, "star_1"),
        ],
        "jx_porch_sub_mailbox": [
            _solve("mailbox_latch", name="open_mailbox", glints=("mailbox_glint",)),
            _collect("take_letter", "letter", after=("open_mailbox",)),
        ],
        "jx_porch_sub_door": [
            _apply("oil_hinge", "oil_can", "hinge", after=("take_oil_can",)),
            _solve("moon_dial", after=("oil_hinge",), priority=0.7, glints=("glint_moon_dial",)),
        ],
        "jx_porch_sub_lamp": [_solve("lamp_case"),
                              _collect("take_token_air", "token_air", after=("solve_lamp_case",))],
        "jx_porch_sub_mosaic": [_solve("porch_mosaic"),
                                _collect("take_token_fire", "token_fire", after=("solve_porch_mosaic",))],
        "jx_parlour": [
            Quest("parlour_search", "condition",
                  "_hidden_completed-jx_parlour='1'|_all_items_collected_on-jx_parlour='1'",
                  highlight="hourglass", after=("solve_moon_dial",)),
            _star(2, "star_2"),
            # The search's reward counts as taken once the search is done;
            # the game hands it over in the next place.
            _collect("take_lens", "lens", after=("parlour_search",)),
        ],
        "jx_loft": [_collect("take_lock_part_a", "lock_part_a"), _star(3, "star_3")],
        "jx_loft_sub_fusebox": [_solve("fuse_lamps")],
        "jx_loft_sub_chart": [
            _solve("sky_regions", after=("solve_fuse_lamps",)),
            _collect("take_chart_pieces", "chart_pieces", after=("solve_sky_regions",)),
        ],
        "jx_loft_sub_floor": [
            _solve("chalk_stars"),
            _collect("take_lock_part_b", "lock_part_b", after=("solve_chalk_stars",)),
        ],
        # The pieces go on the desk's frame, which opens with the puzzle
        # laid out in it.
        "jx_loft_sub_desk": [
            _apply("place_chart_pieces", "chart_pieces", "open_desk_chart", after=("take_chart_pieces",)),
        ],
        "jx_loft_sub_desk_chart": [
            _solve("torn_chart", after=("place_chart_pieces",)),
            _collect("take_star_chart", "star_chart", after=("solve_torn_chart",)),
        ],
        "jx_loft_sub_cabinet": [
            _apply("fit_lock_a", "lock_part_a", "cabinet_lock_a", after=("take_lock_part_a",)),
            _apply("fit_lock_b", "lock_part_b", "cabinet_lock_b", after=("take_lock_part_b",)),
            _solve("tool_cabinet", after=("fit_lock_a", "fit_lock_b")),
            _collect("take_eyepiece", "eyepiece", after=("solve_tool_cabinet",)),
            _collect("take_token_earth", "token_earth", after=("solve_tool_cabinet",)),
        ],
        "jx_loft_sub_drawer": [_solve("ring_drawer"),
                               _collect("take_token_water", "token_water", after=("solve_ring_drawer",))],
        "jx_dome": [
            _apply("oil_winch", "oil_can", "winch", after=("solve_weather_seal",)),
            _apply("mount_lens", "lens", "telescope_mount", after=("take_lens",)),
            _apply("mount_eyepiece", "eyepiece", "eyepiece_slot", after=("take_eyepiece",)),
            _apply("place_star_chart", "star_chart", "chart_table", after=("take_star_chart",),
                   glints=("glint_chart_table",)),
            _star(4, "star_4"),
            Quest("see_the_comet", "condition", "comet_seen='1'", highlight="telescope", glints=("glint_telescope",),
                  after=("oil_winch", "solve_cable_knots", "solve_counterweights", "mount_lens", "mount_eyepiece",
                         "place_star_chart", "solve_lens_path")),
        ],
        "jx_dome_sub_seal": [
            _apply("insert_tokens", "weather_tokens", "seal_socket", after=TOKENS_TAKEN),
            _solve("weather_seal", after=("insert_tokens",)),
        ],
        "jx_dome_sub_cables": [_solve("cable_knots", after=("solve_weather_seal",))],
        "jx_dome_sub_lenses": [_solve("lens_path", after=("mount_lens", "mount_eyepiece"))],
        "jx_dome_sub_weights": [_solve("counterweights")],
    },
    "qk": {
        "qk_glasshouse": [
            Quest("glasshouse_search", "condition",
                  "_hidden_completed-qk_glasshouse='1'|_all_items_collected_on-qk_glasshouse='1'", highlight="vase"),
            _star(5, "star_5"),
            _collect("take_moon_seeds", "moon_seeds", after=("glasshouse_search",)),
        ],
        "qk_pond": [
            _collect("take_watering_can", "watering_can", glints=("glint_watering_can",)),
            _apply("plant_moon_seeds", "moon_seeds", "flower_bed",
                   after=("take_moon_seeds", "solve_island_tokens", "solve_irrigation", "solve_sluice_door",
                          "solve_pebble_baskets", "solve_stone_totems", "solve_stepping_stones")),
            _apply("water_the_bed", "watering_can", "flower_bed", after=("plant_moon_seeds", "take_watering_can"),
                   glints=("glint_flower_bed",)),
            Quest("see_the_bloom", "condition", "bloom='1'", highlight="flower_bed", after=("water_the_bed",)),
        ],
        "qk_pond_sub_map": [_solve("island_tokens")],
        "qk_pond_sub_pipes": [_solve("irrigation")],
        "qk_pond_sub_sluice": [
            _apply("fit_sluice_wheel", "sluice_wheel", "sluice_axle", after=("take_sluice_wheel",)),
            _solve("sluice_door", after=("fit_sluice_wheel",)),
        ],
        "qk_pond_sub_baskets": [_solve("pebble_baskets")],
        "qk_pond_sub_totems": [_solve("stone_totems")],
        "qk_pond_sub_beetles": [
            _solve("beetle_maze"),
            _collect("take_sluice_wheel", "sluice_wheel", after=("solve_beetle_maze",)),
        ],
        "qk_pond_sub_stones": [_solve("stepping_stones")],
    },
}


def _hint_at_giver(quests):
    # An item a puzzle hands over has no layer of its own to circle: should
    # the hint ever lead to its quest, it circles the puzzle that gives it.
    giver = next((q.highlight for q in quests if q.type == "complete_mini_game" and q.highlight), "")
    return [replace(q, highlight=giver) if giver and q.type == "inventory_item" and not q.highlight
            and q.key not in LYING_ITEMS else q for q in quests]


QUESTS = {chapter: {scene: _hint_at_giver(quests) for scene, quests in scenes.items()}
          for chapter, scenes in QUESTS.items()}


@dataclass
class Passage:
    source: str
    target: str
    layer: str
    condition: str = ""
    waste_hint: bool = False
    weight: float = None
    disabled_by: str = ""  # a quest whose completion closes it for good
    # A way with a condition takes no click until these scene variables,
    # set as its quests are done, all read "1".
    opens_when: tuple = ()


# The ways between places; the ways into and out of close-ups follow from
# the places' tables (the opener layer in, "close_button" out).
PLACE_PASSAGES = {
    "jx": [
        Passage("jx_porch", "jx_parlour", "door_to_parlour", condition="solve_moon_dial", opens_when=("door_open",)),
        Passage("jx_parlour", "jx_porch", "door_to_porch"),
        # The search's mark that stays once it is done (the other is the
        # frame's own, cleared as the place is entered again).
        Passage("jx_parlour", "jx_loft", "stairs_up", condition="parlour_search", weight=2.0,
                opens_when=("_all_items_collected_on-jx_parlour",)),
        Passage("jx_loft", "jx_parlour", "stairs_down"),
        Passage("jx_loft", "jx_dome", "ladder_up", condition="solve_tool_cabinet ^ solve_torn_chart",
                waste_hint=True, opens_when=("tool_cabinet_done", "torn_chart_done")),
        Passage("jx_dome", "jx_loft", "ladder_down"),
    ],
    "qk": [
        Passage("qk_glasshouse", "qk_pond", "path_to_pond", condition="glasshouse_search",
                opens_when=("_all_items_collected_on-qk_glasshouse",)),
        Passage("qk_pond", "qk_glasshouse", "path_to_glasshouse"),
    ],
}
# The door close-up is no way anywhere once its puzzle is solved.
DISABLED_CLOSE_UPS = {"jx_porch_sub_door": "solve_moon_dial"}


def locked_passages(place_name):
    """The ways on from a place that wait for the walk-through."""
    locked = [p for p in PLACE_PASSAGES[place_of(place_name).chapter] if p.source == place_name and p.condition]
    # Without its variables a way would open as the place is entered.
    unopened = [p.layer for p in locked if not p.opens_when]
    if unopened:
        raise ValueError("%s: ways with a condition but nothing that opens them: %s" % (place_name, unopened))
    return locked


def passages(chapter):
    out = []
    for place in places(chapter):
        out += [p for p in PLACE_PASSAGES[chapter] if p.source == place.name]
        for close_up, parent in close_ups(place):
            if parent is place:
                out.append(Passage(place.name, close_up.name, close_up.opener,
                                   disabled_by=DISABLED_CLOSE_UPS.get(close_up.name, "")))
        for close_up, parent in close_ups(place):
            out.append(Passage(close_up.name, parent.name, "close_button"))
            out += [Passage(close_up.name, c.name, c.opener) for c in close_up.close_ups]
    return out


# The scripted playthrough's path: the quests in the order it does them. The
# guide is written from it, so a finale's steps come in the order its
# place's lines ask for them (walkthrough.NEXT_STEPS).
WALK_THROUGH = {
    "jx": [
        "talk_orrin", "take_oil_can", "open_mailbox", "take_letter", "give_letter",
        "oil_hinge", "solve_moon_dial", "solve_lamp_case", "take_token_air", "solve_porch_mosaic", "take_token_fire",
        "parlour_search", "take_lens", "take_lock_part_a", "solve_fuse_lamps", "solve_sky_regions", "take_chart_pieces", "solve_chalk_stars",
        "take_lock_part_b", "place_chart_pieces", "solve_torn_chart", "take_star_chart", "fit_lock_a",
        "fit_lock_b", "solve_tool_cabinet", "take_eyepiece", "take_token_earth", "solve_ring_drawer",
        "take_token_water",
        "insert_tokens", "solve_weather_seal", "oil_winch", "solve_cable_knots", "solve_counterweights",
        "mount_lens", "mount_eyepiece", "solve_lens_path", "place_star_chart", "see_the_comet",
    ],
    "qk": [
        "glasshouse_search", "take_moon_seeds", "take_watering_can", "solve_island_tokens", "solve_irrigation",
        "solve_beetle_maze", "take_sluice_wheel", "fit_sluice_wheel", "solve_sluice_door", "solve_pebble_baskets",
        "solve_stone_totems", "solve_stepping_stones", "plant_moon_seeds", "water_the_bed", "see_the_bloom",
    ],
}



@dataclass
class HiddenObject:
    name: str  # its layer in the place's scene and its layer in the object pack
    group: str
    label: str
    colour: tuple
    size: tuple = (64, 64)
    # Stored a quarter turn round in the pack's atlas.
    rotated: bool = False


def _objects(names, colours):
    return [HiddenObject(n, n, n.upper(), c) for n, c in zip(names, colours)]


# No more groups than the list has places (twelve), so that every group
# the count line counts is named on the list.
HIDDEN_OBJECTS = {
    "jx_parlour": _objects(
        ("hourglass", "spoon", "teacup", "candle", "globe", "pinecone", "shell", "bell", "key", "lens"),
        ((200, 170, 90), (190, 190, 200), (230, 230, 240), (240, 220, 150), (70, 140, 90),
         (130, 90, 50), (240, 200, 190), (210, 170, 60), (170, 140, 60), (80, 140, 230)))
    + [HiddenObject("quill", "quill", "QUILL", (120, 100, 160), size=(128, 64), rotated=True)]
    + [HiddenObject("button_%d" % n, "buttons", "B%d" % n, (160, 60, 60), size=(32, 32)) for n in (1, 2, 3)],
    # The list's three full rows: it fills them from the bottom, so fewer
    # groups would leave its top row blank under the count line.
    "qk_glasshouse": _objects(("vase", "moon_seeds", "trowel", "snail", "lantern", "onion", "apple", "chestnut",
                               "pear", "bucket", "hedgehog", "feather"),
                              ((90, 120, 200), (220, 220, 160), (140, 140, 150), (170, 130, 90), (230, 190, 80),
                               (160, 110, 70), (200, 120, 140), (150, 100, 50), (190, 200, 90), (120, 130, 150),
                               (200, 150, 110), (230, 230, 230))),
}
# Titles of the objects' groups in the list: "_1" when one object is left,
# "_N" for N left; a group of one needs "_1" only.
# A count that says it is what is left, so that a found one reads as
# progress, not as another thing to find; in figures, so that it stays as
# short as the name it was listed by and no title of the list shrinks for
# it. Found, a group's title is crossed out under that name.
GROUP_TITLES = {"buttons": {"_3": "Three buttons", "_2": "2 buttons left", "_1": "1 button left",
                            "_0": "Three buttons"}}
# The names the map shows.
LOCATION_TITLES = {"jx_porch": "The Porch", "jx_parlour": "The Parlour", "jx_loft": "The Loft",
                   "jx_dome": "The Dome", "qk_glasshouse": "The Glasshouse", "qk_pond": "The Pond"}


# The names the close-ups' frames show, in the player's words.
CLOSE_UP_TITLES = {
    "jx_porch_sub_mailbox": "The Mailbox", "jx_porch_sub_door": "The Front Door",
    "jx_porch_sub_lamp": "The Porch Lamp", "jx_porch_sub_mosaic": "The Porch Mosaic",
    "jx_loft_sub_drawer": "The Ring Drawer", "jx_loft_sub_fusebox": "The Fuse Box",
    "jx_loft_sub_chart": "The Sky Chart", "jx_loft_sub_floor": "The Chalk Stars",
    "jx_loft_sub_desk": "The Writing Desk", "jx_loft_sub_desk_chart": "The Torn Star Chart",
    "jx_loft_sub_cabinet": "The Tool Cabinet", "jx_dome_sub_seal": "The Weather Seal",
    "jx_dome_sub_cables": "The Cable Knots", "jx_dome_sub_lenses": "The Lens Path",
    "jx_dome_sub_weights": "The Counterweights", "qk_pond_sub_beetles": "The Beetle Maze",
    "qk_pond_sub_stones": "The Stepping Stones", "qk_pond_sub_map": "The Island Map",
    "qk_pond_sub_pipes": "The Irrigation Pipes", "qk_pond_sub_sluice": "The Sluice Door",
    "qk_pond_sub_baskets": "The Pebble Baskets", "qk_pond_sub_totems": "The Stone Totems",
}
# The travel map's title, per chapter.
MAP_TITLES = {"jx": "Map of the House", "qk": "Map of the Garden"}


def close_up_title(name):
    return "gameplay/close_ups/" + name


def close_up_clue(name):
    return "gameplay/close_up_clues/" + name


def close_up_clue_done(name):
    return close_up_clue(name) + "_done"


def map_title(chapter):
    return "gameplay/map/title_" + chapter


def hidden_objects(place_name):
    return HIDDEN_OBJECTS.get(place_name, [])


def place_texts():
    out = {}
    for place in PLACES:
        out["gameplay/map/location_titles/" + place.name] = LOCATION_TITLES[place.name]
        for close_up, _ in close_ups(place):
            out[close_up_title(close_up.name)] = CLOSE_UP_TITLES[close_up.name]
        for obj in hidden_objects(place.name):
            base = "gameplay/ho_items/%s/%s/" % (place.name, obj.group)
            titles = GROUP_TITLES.get(obj.group, {"_1": obj.name.replace("_", " ").capitalize()})
            for suffix, text in titles.items():
                out[base + suffix] = text
    return out


def texts():
    """The texts the game data names: item names, comments and the puzzles'
    descriptions."""
    out = {}
    for i in game_items.ITEMS:
        out[i.text_id] = game_items.ITEM_TEXTS[i.name]
        for part in i.parts:
            out["gameplay/inventory_items/" + part] = game_items.ITEM_TEXTS[part]
    out.update(game_items.COMMENT_TEXTS)
    out["gameplay/ui/give_item_window/you_got_a"] = "You got: %ITEM_NAME%"
    for place in PLACES:
        for close_up, _ in close_ups(place):
            # The puzzle's name, then how it is played.
            mini_game = close_up.mini_game
            if mini_game:
                out[mini_game.description] = CLOSE_UP_TITLES[close_up.name] + ". " + rules.RULES[mini_game.name]
            if close_up.name in rules.CLUES:
                out[close_up_clue(close_up.name)] = rules.CLUES[close_up.name]
            if close_up.name in rules.CLUES_DONE:
                out[close_up_clue_done(close_up.name)] = rules.CLUES_DONE[close_up.name][1]
    out.update(place_texts())
    for chapter in CHAPTERS:
        out[map_title(chapter)] = MAP_TITLES[chapter]
    return out


stub_puzzles(puzzles.STUBBED)
