"""What the walk-through's actions change on screen: a layer's second look,
played by its place's script once the variables the action sets read "1".
A look is another picture the layer's material switches to (the front door
open, the loft lit, the lens in its holder on the telescope), the layer fading out
(the watering can taken) or, for the chapters' ends, a layer fading in and
moving (the comet crossing the dome's window, the night flower opening on
the fern). Where a layer's first picture must show the state before the
action (the loft dark, the pond low) it is drawn here too.

A scene loaded again starts from its first looks, so the script plays
every look whose variables are set again as the scene starts."""

from dataclasses import dataclass, field, replace

import game
import numpy as np
from draw import things
from look_pictures import (
    _chart_on, _comet, _dark_loft, _fitted, _full_pond, _lit_loft, _low_pond, _night_flower, _oiled, _open_door,
    _open_mailbox, _path_open, _seal_open, _seal_tokens, _sown, _watered)
from solved_pictures import (
    CABINET_LOCK_ROWS, _awake_totem, _balanced, _beetle_going, _chalked_star, _coloured_chart, _drawn_out_drawer,
    _filled_basket, _laid_mosaic, _lit_crystal, _mended_chart, _open_cabinet, _raised_gate, _running_tap,
    _settled_stones, _taut_cables, _tipped, _tokens_home, _unlocked_cabinet)
from scenes.writer import node, numbers


@dataclass
class Look:
    # The variables that must all read "1".
    variables: tuple
    layer: str
    # The picture the layer's material switches to; none for a layer that
    # fades (out, or in along a path).
    picture: str = ""
    # A layer fading: its alpha from and to; a path (GUI space) it moves along.
    fade: tuple = ()
    path: tuple = ()
    # How long the fade and the way take.
    fade_seconds: float = 0.5
    seconds: float = 0.0
    # The layer's click switched on ("1") or off ("0") with the look: a way
    # on that opens, an opener that has served.
    enabled: str = ""

    @property
    def animation(self):
        return "look_%s_%s" % (self.layer, "_".join(self.variables))


@dataclass
class Layer:
    """A layer a place gains for its looks: hidden until its look plays."""
    name: str
    size: tuple
    # The layer it stands over (its middle above the other's top), or a
    # fixed lower-left corner.
    over: str = ""
    at: tuple = ()
    lift: int = 0
    # Seen through the room (the sky beyond a window): drawn right over the
    # background, under every prop.
    beyond: bool = False


@dataclass
class PlaceLooks:
    looks: list
    layers: list = field(default_factory=list)


# The dome's window, GUI space: the comet crosses it.
DOME_WINDOW = (420, 348, 604, 658)
COMET_SIZE = (64, 128)
# Where the comet's lower left corner starts and ends, GUI space.
COMET_FROM = (DOME_WINDOW[2] - COMET_SIZE[0] - 4, DOME_WINDOW[3] - COMET_SIZE[1] - 8)
COMET_TO = (DOME_WINDOW[0] + 4, 430)
# How long the chapter's last look plays before the chapter ends: the level
# stops drawing anew once it has.
ENDING_SECONDS = 3.0

# Set as the porch hands the letter to the bar.
LETTER_TAKEN = "_collected-jx_porch-letter"

# Set as each of the tool cabinet's lock parts is fitted.
LOCK_A_FITTED = "used_lock_part_inv_in_cargo_hold_sub_weapon_cabinet"
LOCK_B_FITTED = "used_lock_part_2_inv_in_cargo_hold_sub_weapon_cabinet"

LOOKS = {
    # The door swings open, and the lock's plate that was on its leaf goes
    # with it.
    "jx_porch": PlaceLooks([Look(("door_open",), "door_to_parlour", "door_to_parlour_open"),
                            Look(("door_open",), "open_door", fade=(1, 0), enabled="0"),
                            # The latch undone, the mailbox stands open with
                            # the letter in it, and empty once it is taken.
                            Look(("mailbox_open",), "open_mailbox", "open_mailbox_open"),
                            Look(("mailbox_open", LETTER_TAKEN), "open_mailbox", "open_mailbox_empty"),
                            # The lamp's case open and its token given, its
                            # embers die down: nothing is left there.
                            Look(("lamp_case_done",), "lamp_embers", fade=(1, 0)),
                            # The mosaic laid, its tiles glow warm in gold
                            # joints.
                            Look(("porch_mosaic_done",), "open_mosaic", "open_mosaic_laid")]),
    "jx_loft": PlaceLooks([Look(("loft_lit",), "background", "background_lit"),
                           # The hatch unbolted, the dust in its light
                           # settles: the way up is no longer work left.
                           Look(("tool_cabinet_done", "torn_chart_done"), "hatch_dust", fade=(1, 0)),
                           # The chips home, the cabinet stands open, its
                           # padlocks open and hung on its doors; the chalk
                           # star drawn, it shows in the chalks' colours.
                           # Each lock part fitted, its padlock hangs open
                           # on the shut cabinet.
                           Look((LOCK_A_FITTED,), "open_cabinet", "open_cabinet_lock_a"),
                           Look((LOCK_B_FITTED,), "open_cabinet", "open_cabinet_lock_b"),
                           Look((LOCK_A_FITTED, LOCK_B_FITTED), "open_cabinet", "open_cabinet_unlocked"),
                           Look(("tool_cabinet_done",), "open_cabinet", "open_cabinet_open"),
                           Look(("chalk_stars_done",), "open_floor", "open_floor_drawn"),
                           # The sky chart's regions coloured, it hangs
                           # coloured on the wall; the ring drawer's rings
                           # sorted, its drawer stands pulled out.
                           Look(("sky_regions_done",), "open_chart", "open_chart_coloured"),
                           # Once the torn chart is mended, the wall chart
                           # too reads whole again: its night and stars
                           # back, the colours a faint wash.
                           Look(("sky_regions_done", "torn_chart_done"), "open_chart", "open_chart_mended"),
                           Look(("ring_drawer_done",), "open_drawer", "open_drawer_open")]),
    "jx_dome": PlaceLooks([
        # The tokens laid in the seal's dish, then the seal worked open.
        Look(("tokens_inserted",), "open_seal", "open_seal_tokens"),
        Look(("seal_open",), "open_seal", "open_seal_opened"),
        Look(("winch_oiled",), "winch", "winch_oiled"),
        Look(("lens_mounted",), "telescope_mount", "telescope_mount_lens"),
        Look(("eyepiece_mounted",), "eyepiece_slot", "eyepiece_slot_eyepiece"),
        Look(("chart_placed",), "chart_table", "chart_table_chart"),
        # The cables' puzzle done, their knot is gone: they run taut from
        # the winch's pulley to their cleat.
        Look(("cable_knots_done",), "open_cables", "open_cables_taut"),
        # The counterweights sorted, the scales hang level, the weights
        # shared out between their pans.
        Look(("counterweights_done",), "open_weights", "open_weights_level"),
        # The lenses lined up, the crystal sits alight in its collar,
        # throwing the light let through.
        Look(("lens_path_done",), "open_lenses", "open_lenses_lit"),
        # Across the window from its top right corner down to its left,
        # above the telescope's tube, which rises through the window's lower
        # right and would hide it.
        Look(("comet_seen",), "comet", fade=(0, 1), seconds=ENDING_SECONDS, path=(COMET_FROM, COMET_TO)),
    ], [Layer("comet", COMET_SIZE, at=COMET_FROM, beyond=True)]),
    # The search done, the stones of the way to the pond are laid.
    "qk_glasshouse": PlaceLooks([
        Look(("_all_items_collected_on-qk_glasshouse",), "path_to_pond", "path_to_pond_open"),
    ]),
    "qk_pond": PlaceLooks([
        # The island map shows its tokens home, each in the ring of its
        # colour, along its lit paths.
        Look(("island_tokens_done",), "open_map", "open_map_home"),
        # The beetle, out of its maze, goes its way: small, at the spot's
        # edge, its track behind it; there is no maze to open any more.
        Look(("beetle_maze_done",), "open_beetles", "open_beetles_going", enabled="0"),
        # Each of the other puzzles done shows on its thing by the pond: the
        # tap runs, the sluice's gate stands raised with the water through,
        # the basket holds its pebbles, the totem wears its wreath, the
        # stepping stones lie quiet.
        Look(("irrigation_done",), "open_pipes", "open_pipes_running"),
        Look(("sluice_door_done",), "open_sluice", "open_sluice_raised"),
        # Its mist settles with it: nothing is left to do there.
        Look(("sluice_door_done",), "sluice_mist", fade=(1, 0)),
        Look(("pebble_baskets_done",), "open_baskets", "open_baskets_filled"),
        Look(("stone_totems_done",), "open_totems", "open_totems_awake"),
        Look(("stepping_stones_done",), "open_stones", "open_stones_lit"),
        Look(("pond_ready",), "background", "background_ready"),
        Look(("seeds_planted",), "flower_bed", "flower_bed_sown"),
        Look(("bed_watered",), "flower_bed", "flower_bed_watered"),
        Look(("bloom",), "night_flower", fade=(0, 1), fade_seconds=1.5),
    # Above the bed's middle, which keeps taking the seeds and the can.
    ], [Layer("night_flower", (128, 128), over="flower_bed", lift=80)]),
}

# The variables whose look ends a chapter, and the flag that ends it.
ENDINGS = {"comet_seen": "comet_game_over", "bloom": "bloom_game_over"}


def of(place_name):
    """A place's looks, with a look for each of its locked ways on that
    switches the way's click on once the walk-through has opened it (the
    look already showing it open, where there is one)."""
    drawn = LOOKS.get(place_name, PlaceLooks([]))
    out = list(drawn.looks)
    for passage in game.locked_passages(place_name):
        same = [n for n, look in enumerate(out) if (look.layer, look.variables) == (passage.layer, passage.opens_when)]
        if same:
            out[same[0]] = replace(out[same[0]], enabled="1")
        else:
            out.append(Look(passage.opens_when, passage.layer, enabled="1"))
    return PlaceLooks(out, drawn.layers)


def pictures(place_name, drawn):
    """The pictures a place's looks need, by name, given the pictures drawn
    for it (name -> picture): the second looks, the first looks drawn anew
    where they must show the state before the action, and the pictures of
    the layers the looks add."""
    out = {}
    if place_name == "jx_porch":
        out["door_to_parlour_open"] = _open_door(drawn["door_to_parlour"])
        out["open_mailbox_open"] = _open_mailbox(drawn["open_mailbox"])
        out["open_mailbox_empty"] = _open_mailbox(drawn["open_mailbox"], "\U0001F4ED")
        out["open_mosaic_laid"] = _laid_mosaic(drawn["open_mosaic"])
    elif place_name == "jx_loft":
        out["background"] = _dark_loft(drawn["background"])
        out["background_lit"] = _lit_loft(drawn["background"])
        high, low = CABINET_LOCK_ROWS
        out["open_cabinet_lock_a"] = _unlocked_cabinet(drawn["open_cabinet"], (high,))
        out["open_cabinet_lock_b"] = _unlocked_cabinet(drawn["open_cabinet"], (low,))
        out["open_cabinet_unlocked"] = _unlocked_cabinet(drawn["open_cabinet"], (high, low))
        out["open_cabinet_open"] = _open_cabinet(drawn["open_cabinet"])
        out["open_floor_drawn"] = _chalked_star(drawn["open_floor"])
        out["open_chart_coloured"] = _coloured_chart(drawn["open_chart"])
        out["open_chart_mended"] = _mended_chart(drawn["open_chart"])
        out["open_drawer_open"] = _drawn_out_drawer(drawn["open_drawer"])
    elif place_name == "jx_dome":
        out["telescope_mount_lens"] = _fitted(drawn["telescope_mount"], things.lens)
        out["eyepiece_slot_eyepiece"] = _fitted(drawn["eyepiece_slot"], things.eyepiece)
        out["open_seal_tokens"] = _seal_tokens(drawn["open_seal"])
        out["open_seal_opened"] = _seal_open(drawn["open_seal"])
        out["winch_oiled"] = _oiled(drawn["winch"])
        out["chart_table_chart"] = _chart_on(drawn["chart_table"])
        out["open_cables_taut"] = _taut_cables(drawn["open_cables"])
        out["open_weights"] = _tipped(drawn["open_weights"])
        out["open_weights_level"] = _balanced(drawn["open_weights"])
        out["open_lenses_lit"] = _lit_crystal(drawn["open_lenses"])
        out["comet"] = _comet(COMET_SIZE)
    elif place_name == "qk_glasshouse":
        out["path_to_pond_open"] = _path_open(drawn["path_to_pond"])
    elif place_name == "qk_pond":
        out["background"] = _low_pond(drawn["background"])
        out["background_ready"] = _full_pond(drawn["background"])
        out["flower_bed_sown"] = _sown(drawn["flower_bed"])
        out["flower_bed_watered"] = _watered(out["flower_bed_sown"])
        out["open_pipes_running"] = _running_tap(drawn["open_pipes"])
        out["open_sluice_raised"] = _raised_gate(drawn["open_sluice"])
        out["open_baskets_filled"] = _filled_basket(drawn["open_baskets"])
        out["open_totems_awake"] = _awake_totem(drawn["open_totems"])
        out["open_map_home"] = _tokens_home(drawn["open_map"])
        out["open_beetles_going"] = _beetle_going(drawn["open_beetles"])
        out["open_stones_lit"] = _settled_stones(drawn["open_stones"])
        out["night_flower"] = _night_flower(next(layer.size for layer in of(place_name).layers))
    return out


# Scenes and scripts ------------------------------------------------------------


def layers(place_name, props, shader_name, beyond=False):
    """The layers a place's looks add, hidden: those seen beyond the room
    (`beyond`) go under the props, the others after them; where one stands
    over a prop it takes the prop's place as the prop stands."""
    out = []
    placed = {p.name: p for p in props}
    for layer in of(place_name).layers:
        if layer.beyond != beyond:
            continue
        if layer.over:
            prop = placed[layer.over]
            at = (prop.position[0] + (prop.size[0] - layer.size[0]) // 2,
                  prop.position[1] + prop.size[1] - layer.size[1] + layer.lift)
        else:
            at = layer.at
        out.append(node(layer.name, {"shader": shader_name(layer.name), "position": numbers(*at),
                                     "size": numbers(*layer.size), "alpha": "0"}))
    return out


def animations(place_name, shader_name):
    out = []
    for look in of(place_name).looks:
        kinds = []
        if look.picture:
            kinds.append(node("shader", {"shader": shader_name(look.picture)}))
        if look.fade:
            kinds.append(node("fade", {"time": "%g" % look.fade_seconds, "alpha": numbers(*look.fade)}))
        if look.enabled:
            kinds.append(node("window", {"enabled": look.enabled}))
        if look.path:
            length = float(np.hypot(look.path[1][0] - look.path[0][0], look.path[1][1] - look.path[0][1]))
            kinds.append(node("movement", {"speed": "%g" % round(length / look.seconds, 1), "loop": "0"},
                              node("points", None, *(node("p", text=numbers(*p)) for p in look.path))))
        out.append(node(look.animation, None, *kinds))
    return out


def script_table(place_name):
    """The place script's table of its looks: variables (joined by "|"),
    layer, animation."""
    rows = "".join('    {"%s", "%s", "%s"},\n' % ("|".join(look.variables), look.layer, look.animation)
                   for look in of(place_name).looks)
    if not rows:
        return ""
    return "\nlocal LOOKS = {\n%s}\n-- Played in this start of the scene.\nlocal looks_shown = {}\n" % rows


def update_lines(place_name):
    return "    show_looks(scene, LOOKS, looks_shown)\n" if of(place_name).looks else ""


HELPERS = """
-- Each look of a place whose variables all read "1" played once on its
-- layer, in the order listed (a later look of a layer wins).
function show_looks(scene, looks, shown)
    for n, look in ipairs(looks) do
        if not shown[n] then
            local ready = true
            for name in string.gmatch(look[1], "[^|]+") do
                if scene:get_var(name) ~= "1" then
                    ready = false
                end
            end
            if ready then
                shown[n] = true
                scene:play_animation_on_layer(look[3], look[2])
            end
        end
    end
end

-- A chapter ends once the look its last step shows has played: the level
-- draws nothing new after its end. Scene time starts again in a scene
-- loaded anew; the wait then ends at once.
function end_after_look(scene, variable, flag)
    if scene:get_var(variable) ~= "1" then
        return
    end
    local now = scene:get_scene_time()
    local since = tonumber((scene:get_var(variable .. "_at")))
    if not since then
        scene:set_var(variable .. "_at", tostring(now))
    elseif now - since >= %g or now < since then
        end_chapter(scene, flag)
    end
end
""" % ENDING_SECONDS
