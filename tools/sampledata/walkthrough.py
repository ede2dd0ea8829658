"""What the places' scripts do along the walk-through, scene by scene: the
layers a scene needs beyond its quests' (comments, leave sounds, layers
that take no rapid clicks or keep the item in hand), the lines each
place's script runs every frame, and the functions the game calls on a
scene's scripts: clicks ("ON_CLICK_<layer>"), item uses
("ON_USE_<item>_ON_<zone>", always in the place's own script, which is
where the game calls them) and finished puzzles. The requests go through
the game-logic variables; the shared helpers of the level's script
(level_helpers.py) keep them in one place."""

from dataclasses import dataclass, field

import models
import paths

DOOR_SOUND = "sounds/scenes/door"
BELL_SOUND = "sounds/scenes/bell"
# The sound group the porch's bell rings in (the environment's).
BELL_GROUP = 2
INTRO_VIDEO = paths.data_path(paths.place_folder("jx_porch"), "intro.ogv")
COMET_VIDEO = paths.data_path(paths.place_folder("jx_dome"), "comet.ogv")
STAR_COUNT = 5
# The films cover the screen from its top to its bottom.
FILM_SCREEN_HEIGHT = 768


def lua_string(text):
    return '"%s"' % text.replace("\\", "\\\\").replace('"', '\\"')


def sets(*pairs, indent=1):
    pad = "    " * indent
    return "".join("%sscene:set_var(%s, %s)\n" % (pad, lua_string(k), lua_string(v)) for k, v in pairs)


def function(name, body):
    return "\nfunction %s(scene)\n%send\n" % (name, body)


def gives(*items):
    return "".join("    give_item(scene, %s)\n" % lua_string(i) for i in items)


def achievement(number, step):
    return "    request_achievement(scene, %s, %s)\n" % (lua_string(number), lua_string(step))


# The plate every finished puzzle awards (places/lua_scripts.py), and the
# puzzles whose plate says what their finish did: the fuse box's last loop
# lights the loft, while the loop itself goes out on its board.
PUZZLE_PLATE = "puzzle_solved"
PUZZLE_PLATES = {"fuse_lamps": "lights_on"}


def puzzle_plate(puzzle):
    return PUZZLE_PLATES.get(puzzle, PUZZLE_PLATE)


# A skipped puzzle pays a plate of its own, worth less than a solve, so a
# player sees the skip was a skip; one id for both, so a puzzle pays once.
SKIP_PLATE = "puzzle_skipped"


def finish_plate(puzzle):
    return ("    if scene:get_var(\"_mini_game_skipped\") == \"1\" then\n    " + plate(SKIP_PLATE, puzzle)
            + "    else\n    " + plate(puzzle_plate(puzzle), puzzle) + "    end\n")


# The first puzzle solved, not skipped, earns its achievement; its one step
# keeps the later ones from counting again.
FIRST_SOLVED = ("    if scene:get_var(\"_mini_game_skipped\") ~= \"1\" then\n    " + achievement("01", "first")
                + "    end\n")


def plate(name, award):
    return "    award_plate(scene, %s, %s)\n" % (lua_string(name), lua_string(award))


@dataclass
class SceneScript:
    # Layer name -> attributes added to (or making) the layer.
    layers: dict = field(default_factory=dict)
    # Lines of the place's update (places only).
    update: str = ""
    functions: str = ""
    # Lines run when the scene's puzzle is finished, after it is marked done.
    solved: str = ""


def star(n):
    return function("ON_CLICK_star_%d" % n, "    collect_star(scene, %d)\n" % n)


# The porch: the intro video on the first visit, then Orrin's greeting;
# after the greeting the game marks the dialog quest done.
PORCH_UPDATE = """\
    if scene:get_var("porch_intro_seen") ~= "1" then
        scene:set_var("porch_intro_seen", "1")
        play_film(scene, %s)
    elseif scene:get_var("orrin_greeting_started") ~= "1"
        and scene:get_var("_fullscreen_video_state") == "stopped" then
        scene:set_var("orrin_greeting_started", "1")
        -- The porch's page, whose first entry the greeting is.
        note_diary_page(scene, 1)
        note_diary_event(scene, "orrin_greeting_started")
        scene:set_var("_start_dialog_modal", "orrin_greeting")
    elseif scene:get_var("_hide_ui") == "1" and scene:get_var("orrin_greeting_started") == "1"
        and scene:get_var("_start_dialog_modal") == "" then
        -- The HUD, kept out of the way since the film, comes back once
        -- Orrin has done greeting.
        scene:set_var("_hide_ui", "")
    end
""" % lua_string(INTRO_VIDEO)

# A hidden-object place's search done: the place's plate, once.
SEARCH_PLATES = {"jx_parlour": "parlour_cleared", "qk_glasshouse": "glasshouse_cleared"}
# Where each search place sends the player once its search is done.
AFTER_SEARCH = {"jx_parlour": "jx_loft", "qk_glasshouse": "qk_pond"}
# The star each search place holds besides its list: while it is still to
# take, the place says where it lies, by the comment, and sends the player
# on only once it is taken.
STAR_OF_SEARCH = {"jx_parlour": (2, "jx_parlour/star_left"), "qk_glasshouse": (5, "qk_glasshouse/star_left")}
# Long enough for the last found object to land in the list, for its
# title to end its pulse on the group's last text, crossed out (it reads
# the count before the find until then), and for the search's plate to be
# read.
LEAVE_AFTER_SEARCH_SECONDS = 4.5


def search_plate(place):
    name = SEARCH_PLATES[place]
    given = place.split("_", 1)[1] + "_plate"
    return ("    if scene:get_var(\"_hidden_completed-%s\") == \"1\" and scene:get_var(\"%s\") ~= \"1\" then\n"
            "        scene:set_var(\"%s\", \"1\")\n    " % (place, given, given) + plate(name, name) + "    end\n"
            "    leave_after_search(scene, %s, %s, %d, %s)\n" % (lua_string(place), lua_string(AFTER_SEARCH[place]),
                                                             STAR_OF_SEARCH[place][0],
                                                             lua_string(STAR_OF_SEARCH[place][1])))


# The parlour: its search done, the place's plate, and the mahjong
# achievement when the board was played; the morphing candle found, the
# morphing achievement's step.
PARLOUR_UPDATE = """\
    if scene:get_var("_ho_alternative_minigame_active") == "1" then
        scene:set_var("parlour_mahjong_played", "1")
    end
    if scene:get_var("_hidden_completed-jx_parlour") == "1" and scene:get_var("parlour_mahjong_played") == "1"
        and scene:get_var("parlour_mahjong_counted") ~= "1" then
        scene:set_var("parlour_mahjong_counted", "1")
        request_achievement(scene, "09", "jx_parlour")
    end
    if scene:get_var("_collected-jx_parlour-candle") == "1" and scene:get_var("candle_counted") ~= "1" then
        scene:set_var("candle_counted", "1")
        scene:set_var("_achievment_04_id", "jx_parlour_candle")
        scene:set_var("_morphing_object_collected", "1")
    end
"""

# The finales whose lines go round the place's stations (NEXT_STEPS below).
ROUNDS = {"qk_pond"}


def tell_next_step(place, finale):
    return "tell_next_step(scene, %s, %s, NEXT_STEPS%s)" % (lua_string(place), lua_string(finale),
                                                           ", true" if place in ROUNDS else "")


# The dome: the camera's pan on the first visit; the comet video once the
# telescope is whole, its lenses aligned and the player looks through it (so
# the dome's star can still be taken first); when it has played the
# chapter's final quest is done, and the next frame ends the game (the quest
# is seen done before the level goes).
TELESCOPE_PARTS = ("winch_oiled", "lens_mounted", "eyepiece_mounted", "chart_placed", "cable_knots_done",
                   "counterweights_done", "lens_path_done")
# The pan holds the player's clicks (the layers are not yet where the camera
# shows them): it is kept short, at the speed asked with it in frames a
# second, in place of the level camera's own ten.
CAMERA_PAN_SECONDS = 3
CAMERA_PAN_SPEED = "%g" % (models.CAMERA_PAN_FRAMES / CAMERA_PAN_SECONDS)
DOME_UPDATE = """\
    if scene:get_var("dome_pan_started") ~= "1" then
        scene:set_var("dome_pan_started", "1")
        scene:set_var("_scene_animation", "jx_dome/camera_pan")
        scene:set_var("_scene_animation_state", "start")
        scene:set_var("_scene_animation_speed", "%s")
        scene:set_var("_lock_scene", "1")
    end
    lock_during_pan(scene)
    if scene:get_var("comet_seen") == "1" then
        end_after_look(scene, "comet_seen", "comet_game_over")
    elseif scene:get_var("comet_started") == "1" then
        if scene:get_var("_fullscreen_video_state") == "stopped" then
            scene:set_var("_hide_ui", "")
            scene:set_var("comet_seen", "1")
            note_diary_event(scene, "comet_seen")
            request_achievement(scene, "06", "jx")
            award_plate(scene, "telescope_fixed", "telescope_fixed")
        end
    elseif scene:get_var("telescope_ready_told") ~= "1" and all_set(scene, {%s})
        and settled_in_place(scene, "jx_dome") then
        -- The last part in place (the lens path's board shut): the player is
        -- told where to look.
        scene:set_var("telescope_ready_told", "1")
        scene:set_var("_show_comment", "jx_dome/telescope_ready")
    else
        %s
    end
""" % (CAMERA_PAN_SPEED, ", ".join(lua_string(p) for p in TELESCOPE_PARTS), tell_next_step("jx_dome", "dome"))

# The place's layers stand where the camera shows them only once its pan is
# over: until then the scene takes no click (the HUD and the bar still do).
# The lock is the pan's alone, taken off once the pan no longer plays (in a
# later visit too, when the pan goes on from where it was left).
LOCK_DURING_PAN = """
function lock_during_pan(scene)
    if scene:get_var("_scene_animation_playing") == "playing" or scene:get_var("_scene_animation_state") ~= "" then
        scene:set_var("_lock_scene", "1")
    elseif scene:get_var("_lock_scene") ~= "" then
        scene:set_var("_lock_scene", "")
    end
end
"""

# A look through the telescope: the comet once it is ready, else a comment.
# The whole telescope takes the click: its tube, and the lens and the
# eyepiece at its two ends, which lie over the tube.
TELESCOPE_LAYERS = ("telescope", "telescope_mount", "eyepiece_slot")
LOOK_THROUGH_TELESCOPE = """\
    if scene:get_var("comet_started") == "1" then
        return
    end
    if all_set(scene, {%s}) then
        scene:set_var("comet_started", "1")
        scene:set_var("telescope_fixed", "1")
        play_film(scene, %s)
    else
        -- Not ready: the telescope says what it wants next, of itself first.
        local step = next_step(scene, TELESCOPE_STEPS)
        if step then
            scene:set_var("_show_comment", step[2])
        else
            scene:set_var("_show_comment", "jx_dome/telescope")
        end
    end
""" % (", ".join(lua_string(p) for p in TELESCOPE_PARTS), lua_string(COMET_VIDEO))

# A part of the telescope fitted: said at once, the other end still
# wanting its part, or the step the two lead to.
FITTED = """\
    lenses_ready(scene)
    step_told(scene, "dome", NEXT_STEPS)
    local step = scene:get_var(other) == "1" and next_step(scene, NEXT_STEPS, {[done] = true})
    scene:set_var("_show_comment", step and step[2] or line)
"""

# The steps of a chapter's finale in the order they are told, each with the
# comment that says it and the steps it waits for: once a step is done, the
# first step not yet done whose waits are over and that waits for the step
# just done is said, so that a line follows what it speaks of, else the
# first step not yet done whose waits are over; in a round
# (ROUNDS: stations visited one after another) the first step not yet done
# whose waits are over, whatever was just done (tell_next_step). Every part
# the finale waits for is a step (the validator checks).
NEXT_STEPS = {
    "jx_dome": [
        ("tokens_inserted", "jx_dome/next_tokens", ()),
        ("seal_open", "jx_dome/next_seal", ("tokens_inserted",)),
        ("winch_oiled", "jx_dome/next_winch", ("seal_open",)),
        # Its line speaks of the winch freed.
        ("cable_knots_done", "jx_dome/next_cables", ("seal_open", "winch_oiled")),
        ("counterweights_done", "jx_dome/next_weights", ()),
        ("lens_mounted", "jx_dome/next_lens", ()),
        ("eyepiece_mounted", "jx_dome/next_eyepiece", ()),
        ("lens_path_done", "jx_dome/next_lens_path", ("lens_mounted", "eyepiece_mounted")),
        ("chart_placed", "jx_dome/next_chart", ()),
    ],
    # The sluice door's wheel comes from the beetle maze.
    "qk_pond": [
        ("island_tokens_done", "qk_pond/next_island_tokens", ()),
        ("irrigation_done", "qk_pond/next_irrigation", ()),
        ("beetle_maze_done", "qk_pond/next_beetle_maze", ()),
        ("sluice_wheel_fitted", "qk_pond/next_sluice_wheel", ("beetle_maze_done",)),
        ("sluice_door_done", "qk_pond/next_sluice_door", ("sluice_wheel_fitted",)),
        ("pebble_baskets_done", "qk_pond/next_pebble_baskets", ()),
        ("stone_totems_done", "qk_pond/next_stone_totems", ()),
        ("stepping_stones_done", "qk_pond/next_stepping_stones", ()),
        ("seeds_planted", "qk_pond/next_seeds", ("pond_ready",)),
        ("bed_watered", "qk_pond/next_water", ("seeds_planted",)),
    ],
}


# Things whose work, once done, is over for good: their board has nothing
# left to show, so a click says so (by its place's comment) rather than
# opening it again. By place: opener -> (variable set when done, comment).
SETTLED_OPENERS = {
    "qk_pond": {"open_totems": ("stone_totems_done", "qk_pond/totems_awake"),
                "open_stones": ("stepping_stones_done", "qk_pond/stones_crossed")},
}


# The telescope's own parts: a click on it names what it still wants
# itself before the dome's seal and winch (the lens fitted, it asked for the
# seal, not the eyepiece).
TELESCOPE_OWN = ("lens_mounted", "eyepiece_mounted", "lens_path_done", "chart_placed")


def next_steps_table(place, name="NEXT_STEPS", first=()):
    """The place's finale steps as its script's global table, which its
    update and click functions read (they come before it in the script);
    the steps named in `first` put first."""
    if place not in NEXT_STEPS:
        return ""
    steps = sorted(NEXT_STEPS[place], key=lambda step: step[0] not in first)
    rows = "".join("    {%s, %s, {%s}},\n" % (lua_string(variable), lua_string(comment),
                                               ", ".join(lua_string(w) for w in waits))
                   for variable, comment, waits in steps)
    return "\n%s = {\n%s}\n" % (name, rows)

# The pond: ready once its five puzzles are done; the flower blooms once
# watered, the can having gone back to the bar after its use, and is then
# taken away.
POND_PUZZLES = ("island_tokens", "irrigation", "sluice_door", "pebble_baskets", "stone_totems", "stepping_stones")
# The bed's glint waits for the pond too: a glint shows until its quest is
# done, not from when it can be done, and a bed sparkling while the pond is
# low would send the player there with seeds too early. The game starts a
# level's glints on, so each start of the scene switches it off anew.
POND_UPDATE = """\
    if scene:get_var("pond_ready") ~= "1" and all_set(scene, {%s}) then
        scene:set_var("pond_ready", "1")
    end
    if scene:get_var("pond_ready") ~= "1" then
        if not bed_glint_off then
            bed_glint_off = true
            scene:set_var("_hide_glint", "glint_flower_bed")
        end
    elseif bed_glint_off then
        bed_glint_off = false
        scene:set_var("_show_glint", "glint_flower_bed")
    end
    if scene:get_var("bloom") == "1" then
        end_after_look(scene, "bloom", "bloom_game_over")
    elseif scene:get_var("bed_watered") == "1" then
        scene:set_var("_remove_item", "watering_can")
        scene:set_var("bloom", "1")
        request_achievement(scene, "08", "qk")
        award_plate(scene, "night_flower", "night_flower")
    else
        %s
    end
""" % (", ".join(lua_string(n + "_done") for n in POND_PUZZLES), tell_next_step("qk_pond", "pond"))

# An animated use (the item's zone has "animated_application") waits in the
# hand until the scene says its own part is over. These scenes have none to
# play; the answer comes from the place's update a frame after the use, as
# the game clears the answer when it starts the item's use after the scripts
# of the use's frame (answer_animated_use below).
ANIMATED_USE_DONE = ("animated_use_waiting", "2")

# The letter read to the player tells where the comet lens lies; a letter
# kept until the lens is found, or fitted, is read with a word on that, so
# that Orrin does not send the player for a lens already in hand.
LETTER_DIALOGS = (("lens_mounted", "orrin_letter_lens_fitted"),
                  ("_hidden_completed-jx_parlour", "orrin_letter_lens_found"),
                  ("_all_items_collected_on-jx_parlour", "orrin_letter_lens_found"))
LETTER_READ = "".join("    %sif scene:get_var(%s) == \"1\" then\n" % ("" if i == 0 else "else", lua_string(variable))
                      + sets(("_start_dialog", dialog), indent=2) for i, (variable, dialog) in enumerate(LETTER_DIALOGS)) \
    + "    else\n" + sets(("_start_dialog", "orrin_letter"), indent=2) + "    end\n"

# The porch door, shut until its hinge is oiled and its dial turned: a
# click on the hinge says what holds it. A click anywhere on the shut door
# opens its close-up as its plate does, where the hinge says what it wants.
HINGE_STUCK = """\
    if scene:get_var("hinge_oiled") ~= "1" then
        scene:set_var("_show_comment", "jx_porch/hinge_stuck")
    end
"""
DOOR_SHUT = """\
    if scene:get_var("door_open") == "1" then
        return
    end
    scene:set_var("_open_subscreen", "jx_porch_sub_door")
"""

# The loft's hatch opens with the way to the dome (game.PLACE_PASSAGES).
HATCH_SHUT = """\
    if scene:get_var("tool_cabinet_done") == "1" and scene:get_var("torn_chart_done") == "1" then
        scene:set_var("_go_to_place", "jx_dome")
    else
        scene:set_var("_show_comment", "jx_loft/hatch_shut")
    end
"""

# The cabinet's solve gives two cards and opens the ladder at once: while a
# card of the loft waits, shows or fades, the loft takes no click, so the
# player cannot climb away between the two cards and meet the second one
# unseen in the dome. The lock is taken off only by what set it.
HOLD_FOR_GIFTS = """\
    local gifts_pending = scene:get_var("_current_scene") == "jx_loft" and (scene:get_var("gifts_waiting") ~= ""
        or scene:get_var("_collect_item") ~= "" or scene:get_var("_is_give_item_popup_window_show") ~= ""
        or scene:get_var("gift_card_fading") ~= "")
    if gifts_pending then
        scene:set_var("_lock_scene", "1")
        scene:set_var("loft_held_for_gifts", "1")
    elseif scene:get_var("loft_held_for_gifts") == "1" then
        scene:set_var("_lock_scene", "")
        scene:set_var("loft_held_for_gifts", "")
    end
"""

# A close-up's drop place clicked with nothing in hand before its item is
# used: the comment says what it waits for.
def waits_for(variable, comment):
    return ("    if scene:get_var(%s) ~= \"1\" then\n"
            "        scene:set_var(\"_show_comment\", %s)\n"
            "    end\n" % (lua_string(variable), lua_string(comment)))


# A line said on a click in a search place, where a layer's own comment is
# not shown: the search takes its clicks.
def said_on_click(layer, comment):
    return function("ON_CLICK_" + layer, sets(("_show_comment", comment)))


SCENES = {
    "jx_porch": SceneScript(
        # The shut door takes no item, but oil brought to it is told where
        # the hinge is rather than handed back without a word.
        layers={"door_to_parlour": {"go_to_sound": DOOR_SOUND}, "door_shut": {"accepts_items": ""},
                "porch_window": {"comment": "porch_window"}, "orrin": {}, "flowerpot": {"comment": "flowerpot"}},
        update=PORCH_UPDATE,
        functions=function("ON_CLICK_bell", "    scene:play_sound_in_group(%s, %d)\n" % (lua_string(BELL_SOUND),
                                                                                      BELL_GROUP)
                           + sets(("_show_random_comment", "jx_porch/bell")))
        + star(1)
        + function("ON_USE_letter_ON_orrin", LETTER_READ + sets(("orrin_letter", "read")))
        # Orrin asks for the post, then for the letter the player holds,
        # until he has read it: a word of his, not a state of the place, so
        # no look of the porch follows it.
        + function("ON_CLICK_orrin", "    if scene:get_var(\"orrin_letter\") == \"read\" then\n"
                   + sets(("_show_comment", "jx_porch/orrin_thanks"), indent=2)
                   + "    elseif scene:get_var(\"given_letter\") == \"1\" then\n"
                   + sets(("_show_comment", "jx_porch/orrin_wants_letter"), indent=2) + "    else\n"
                   + sets(("_show_comment", "jx_porch/orrin"), indent=2) + "    end\n")
        # The can is wanted again in the dome: it goes back to the bar, not
        # into the hand over the dial that the oil has freed, and says so.
        + function("ON_USE_oil_can_ON_hinge", sets(("hinge_oiled", "1"), ("_drop_item_after_use", "1"),
                                                   ("_show_comment", "jx_porch/hinge_oiled"), ANIMATED_USE_DONE))
        + function("ON_CLICK_door_shut", DOOR_SHUT)),
    "jx_porch_sub_mailbox": SceneScript(solved=gives("letter")),
    # Before the oil the dial is not there to play: the hinge says why.
    "jx_porch_sub_door": SceneScript(solved=sets(("door_open", "1")),
                                     functions=function("ON_CLICK_hinge", HINGE_STUCK)),
    "jx_porch_sub_lamp": SceneScript(solved=gives("token_air")),
    "jx_porch_sub_mosaic": SceneScript(solved=gives("token_fire")),
    # The search answers every other click of its place: the stairs before
    # they lead up, and the basket, say so in a line of their own (and are
    # no wrong click).
    "jx_parlour": SceneScript(
        layers={"stairs_up": {"go_to_sound": DOOR_SOUND}, "door_to_porch": {"no_rapid_clicks": "1"},
                "star_2": {"no_rapid_clicks": "1"}, "stairs_shut": {"no_rapid_clicks": "1"},
                "basket": {"no_rapid_clicks": "1"}},
        update=PARLOUR_UPDATE + search_plate("jx_parlour"),
        functions=star(2) + said_on_click("stairs_shut", "jx_parlour/stairs_shut")
        + said_on_click("basket", "jx_parlour/basket")),
    # The ladder's way up is shut until the loft's work is done: a click on
    # the ladder or its hatch says so, and leads up once it is open. The
    # pile of books, and the bookcase on the wall, are only books.
    "jx_loft": SceneScript(
        layers={"ladder_up": {"go_to_sound": DOOR_SOUND}, "hatch_shut": {}, "books": {"comment": "books"},
                "bookcase": {"comment": "books"}},
        update=HOLD_FOR_GIFTS,
        functions=star(3)
        # The pieces laid on the desk's frame open it with the puzzle ready.
        + function("ON_USE_chart_pieces_ON_open_desk_chart", sets(("activate_horse_puzzle", "1"),
                                                                  ("_open_subscreen", "jx_loft_sub_desk_chart")))
        + function("ON_CLICK_hatch_shut", HATCH_SHUT)
        + function("ON_USE_lock_part_a_ON_cabinet_lock_a", sets(
            ("used_lock_part_inv_in_cargo_hold_sub_weapon_cabinet", "1")) + "    cabinet_ready(scene)\n")
        + function("ON_USE_lock_part_b_ON_cabinet_lock_b", sets(
            ("used_lock_part_2_inv_in_cargo_hold_sub_weapon_cabinet", "1")) + "    cabinet_ready(scene)\n")
        + "\nfunction cabinet_ready(scene)\n"
          "    if all_set(scene, {\"used_lock_part_inv_in_cargo_hold_sub_weapon_cabinet\",\n"
          "                       \"used_lock_part_2_inv_in_cargo_hold_sub_weapon_cabinet\"}) then\n"
        + sets(("weapon_cabinet_minigame_can_start", "1"), indent=2) + "    end\nend\n"),
    "jx_loft_sub_drawer": SceneScript(solved=gives("token_water")),
    "jx_loft_sub_fusebox": SceneScript(solved=sets(("loft_lit", "1"))),
    "jx_loft_sub_chart": SceneScript(solved=gives("chart_pieces")),
    "jx_loft_sub_floor": SceneScript(solved=gives("lock_part_b")),
    # The drawers drawn on the desk take no part in the play: a click on
    # them says so.
    "jx_loft_sub_desk": SceneScript(layers={"desk_drawers": {"comment": "desk_drawers"}},
                                    functions=function("ON_CLICK_open_desk_chart",
                                                       waits_for("activate_horse_puzzle", "jx_loft/desk_frame"))),
    "jx_loft_sub_desk_chart": SceneScript(layers={"desk_frame": {"comment": "desk_frame"}}, solved=gives("star_chart")),
    "jx_loft_sub_cabinet": SceneScript(
        solved=gives("eyepiece", "token_earth"),
        functions=function("ON_CLICK_cabinet_lock_a", waits_for("used_lock_part_inv_in_cargo_hold_sub_weapon_cabinet",
                                                                "jx_loft/lock_part_missing"))
        + function("ON_CLICK_cabinet_lock_b", waits_for("used_lock_part_2_inv_in_cargo_hold_sub_weapon_cabinet",
                                                        "jx_loft/lock_part_missing"))),
    "jx_dome": SceneScript(
        layers={"ladder_down": {"go_to_sound": DOOR_SOUND}, "telescope": {"cheat_highlight": "1"},
                "chest": {"comment": "chest"}, "chart_table": {"comment": "chart_table"}},
        update=DOME_UPDATE,
        functions=star(4)
        + "".join(function("ON_CLICK_" + layer, "    look_through_telescope(scene)\n") for layer in TELESCOPE_LAYERS)
        + function("look_through_telescope", LOOK_THROUGH_TELESCOPE) + LOCK_DURING_PAN
        + function("ON_USE_weather_tokens_ON_seal_socket", sets(("tokens_inserted", "1")))
        + function("ON_USE_oil_can_ON_winch", sets(("winch_oiled", "1")))
        # The winch answers a bare click: held by the shut seal, then stiff
        # until the oil, then free.
        + function("ON_CLICK_winch", "    if scene:get_var(\"winch_oiled\") == \"1\" then\n"
                   + sets(("_show_comment", "jx_dome/winch_free"), indent=2)
                   + "    elseif scene:get_var(\"seal_open\") ~= \"1\" then\n"
                   + sets(("_show_comment", "jx_dome/winch_sealed"), indent=2) + "    else\n"
                   + sets(("_show_comment", "jx_dome/winch_stiff"), indent=2) + "    end\n")
        # A lens or an eyepiece fitted is answered where the player fitted
        # it: its line says the telescope's other end wants the other part,
        # or, both in, the step they lead to.
        + function("ON_USE_lens_ON_telescope_mount", sets(("lens_mounted", "1"), ANIMATED_USE_DONE)
                   + "    fitted(scene, \"lens_mounted\", \"eyepiece_mounted\", \"jx_dome/lens_fitted\")\n")
        + function("ON_USE_eyepiece_ON_eyepiece_slot", sets(("eyepiece_mounted", "1"))
                   + "    fitted(scene, \"eyepiece_mounted\", \"lens_mounted\", \"jx_dome/eyepiece_fitted\")\n")
        + function("ON_USE_star_chart_ON_chart_table", sets(("chart_placed", "1")))
        + next_steps_table("jx_dome") + next_steps_table("jx_dome", "TELESCOPE_STEPS", TELESCOPE_OWN)
        + "\nfunction lenses_ready(scene)\n"
          "    if all_set(scene, {\"lens_mounted\", \"eyepiece_mounted\"}) then\n"
        + sets(("tree_trunk_minigame_can_start", "1"), indent=2) + "    end\nend\n"
        + "\nfunction fitted(scene, done, other, line)\n" + FITTED + "end\n"),
    "jx_dome_sub_seal": SceneScript(solved=sets(("seal_open", "1")),
                                    functions=function("ON_CLICK_seal_socket",
                                                       waits_for("tokens_inserted", "jx_dome/tokens_missing"))),
    "qk_glasshouse": SceneScript(
        layers={"star_5": {"no_rapid_clicks": "1"}, "path_to_pond": {"go_to_sound": DOOR_SOUND},
                "flowerpot": {"no_rapid_clicks": "1"}, "path_shut": {"no_rapid_clicks": "1"}},
        # Shared with the main chapter, so the menu continues the bonus
        # chapter from now on rather than beginning it anew.
        update=sets(("bonus_begun", "1")) + search_plate("qk_glasshouse"),
        functions=star(5) + said_on_click("flowerpot", "qk_glasshouse/flowerpot")
        + said_on_click("path_shut", "qk_glasshouse/path_shut")),
    "qk_pond_sub_beetles": SceneScript(solved=gives("sluice_wheel")),
    "qk_pond_sub_sluice": SceneScript(functions=function("ON_CLICK_sluice_axle", waits_for(
        "sluice_wheel_fitted", "qk_pond/wheel_missing"))),
    "qk_pond": SceneScript(
        layers={"flower_bed": {"do_not_discard_item": "1", "comment": "flower_bed"}},
        update=POND_UPDATE,
        functions=function("ON_USE_sluice_wheel_ON_sluice_axle", sets(("sluice_wheel_fitted", "1")))
        + function("ON_USE_moon_seeds_ON_flower_bed", sets(("seeds_planted", "1")))
        + function("ON_USE_watering_can_ON_flower_bed", sets(("_drop_item_after_use", "1"), ("bed_watered", "1")))
        + next_steps_table("qk_pond")),
}


# The diary's page each place of the main chapter adds when the player
# first comes in, so that a page is there before anything it tells of
# happens; the porch's comes with Orrin's greeting, its first entry, once
# the intro film is over.
DIARY_PAGE_OF_PLACE = {"jx_parlour": 2, "jx_loft": 3, "jx_dome": 4}


def place_lines(place):
    """The lines of a place's update that tell the menu which chapter to
    continue and add the place's page to the diary."""
    lines = sets(("chapter_played", place.chapter))
    if place.name in DIARY_PAGE_OF_PLACE:
        lines += "    note_diary_page(scene, %d)\n" % DIARY_PAGE_OF_PLACE[place.name]
    return lines


def of(scene):
    return SCENES.get(scene, SceneScript())


def extra_layers(scene, known):
    """(name, attributes) of the layers the scene's script needs that its
    quests did not make; attributes for known layers are merged by the
    caller."""
    return [(name, dict(attributes)) for name, attributes in of(scene).layers.items() if name not in known]

