"""What each puzzle type brings to its close-up, by type: the layers it
draws over its host, its animations and script, its resource folder's
files; and when a puzzle waits hidden until the walk-through gets it ready,
and what gives way to it as it appears."""

import game
import moon_dial
from layout import BACKGROUND_SIZE, HOST_AT
from places.close_up_pictures import clear_hud_button, draw_spread_board
from places.frames import SPREAD_BOARDS
from puzzles import (bonfire, circuitminigame, colonyofants, colormap, elementsbarrier, galley, militarybasedoor,
                     platformswitcher, portalemitter, puzzleminigame, refuellerpumplid, runesonthefloorminigame,
                     spiders, subdrawer, templegate, treasury, treetrunk, weaponcabinet)


# The layers a puzzle type draws over its host, by type.
PUZZLE_LAYERS = {militarybasedoor.TYPE: militarybasedoor.layers, bonfire.TYPE: bonfire.layers,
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
                     circuitminigame.TYPE: circuitminigame.animations,
                     militarybasedoor.TYPE: militarybasedoor.animations}
PUZZLE_SCRIPTS = {elementsbarrier.TYPE: elementsbarrier.host_script, "puzzle": puzzleminigame.script,
                  circuitminigame.TYPE: circuitminigame.host_script, militarybasedoor.TYPE: militarybasedoor.host_script}
# The types whose script above has a "puzzle_update" for the close-up's update.
PUZZLE_UPDATES = {elementsbarrier.TYPE, circuitminigame.TYPE, militarybasedoor.TYPE}
# A puzzle folder's own resource files and pictures, replacing its empty list.
PUZZLE_FOLDER_FILES = {colonyofants.TYPE: colonyofants.resources}
# The files a puzzle type keeps in its own folder, and their texture entries.
PUZZLE_FILES = {"qk_puzzle_map": galley.files, "disjoint_path_the_way": portalemitter.files,
                "qk_wharf_sub_puzzle_gate": platformswitcher.files}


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
