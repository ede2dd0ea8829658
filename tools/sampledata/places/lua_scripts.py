"""The Lua scripts of the places and close-ups: a place opens its close-ups
and plays its part of the walk-through; a close-up fades its puzzle in,
changes its clue and props' looks, plays a stub and holds a solved board a
moment before it closes; the level script holds what they share."""

import game
import level_helpers
import looks
import rules
import walkthrough
from places.close_up_pictures import CLOSE_UP_LOOKS
from places.frames import CLUE_PLATE, clue_on_plate
from places.mini_games import (APPEAR_ANIMATION, GIVES_WAY, PUZZLE_SCRIPTS, PUZZLE_UPDATES, REVEALED_WITH,
                               VANISH_ANIMATION, hidden_until, stub_button)
from places.prop_pictures import LATCH_STEP, LOCKS_OPEN, PROP_LOOKS, latch_steps
from places.props import FITTED, close_up_props, fitted_layer
from places.room_scene import PLACE_EFFECTS
from puzzles import colonyofants, refuellerpumplid


# Variables a scene's script writes for the level to open or close a close-up.
OPEN_VARIABLE = "_open_subscreen"
CLOSE_VARIABLE = "_close_subscreen"


def lua_table(name, pairs):
    rows = "".join("    %s = \"%s\",\n" % (k, v) for k, v in pairs)
    return "local %s = {\n%s}\n" % (name, rows)


def place_script(place):
    text = ("-- %s: opens its close-ups when their openers are pushed, passes the\n"
            "-- items its puzzles give on to the game and plays its part of the walk-through.\n\n" % place.name)
    text += lua_table("OPENERS", [(c.opener, c.name) for c in place.close_ups])
    settled = walkthrough.SETTLED_OPENERS.get(place.name, {})
    if settled:
        text += lua_table("SETTLED", [(opener, variable) for opener, (variable, _) in settled.items()])
    text += looks.script_table(place.name)
    script = walkthrough.of(place.name)
    puzzles = ", ".join('"%s"' % m.name for m in game.mini_games(place))
    # A hidden-object place has no bar to take a gift into: a gift waits for
    # the next place, as the search's reward does.
    gifts = "" if place.hidden_objects else "    pass_on_gifts(scene, %s)\n" % walkthrough.lua_string(place.name)
    said = "".join("    if scene:is_button_pushed(\"%s\") and scene:get_var(\"%s\") == \"1\" then\n"
                   "        scene:set_var(\"_show_comment\", \"%s\")\n    end\n" % (opener, variable, comment)
                   for opener, (variable, comment) in settled.items())
    text += ("\nfunction update(scene)\n    open_pushed_close_ups(scene, OPENERS%s)\n" % (", SETTLED" if settled else "")
             + said + quiet_effects(place) + gifts +
             "    answer_animated_use(scene)\n" + walkthrough.place_lines(place) +
             "    count_unskipped(scene, {%s})\n%s%send\n" % (puzzles, looks.update_lines(place.name), script.update))
    return (text + script.functions).encode()


# The difficulty's scene sparkles, as the game publishes them: "0" where the
# player chose to be shown nothing (Expert).
SPARKLES_VARIABLE = "_difficulty_level_sparkles_scenes"


def quiet_effects(place):
    """Lines of a place's update that end its effects at once where the
    player's difficulty shows no sparkles: embers, dust and mist over the
    things with work left draw the eye as a glint does. Each ends through
    the look that ends it once its work is done; a local, so a scene loaded
    again ends them anew."""
    plays = []
    for name, *_ in PLACE_EFFECTS.get(place.name, ()):
        # Marked shown, so that the look does not play its fade again later.
        n, look = next((n, look) for n, look in enumerate(looks.of(place.name).looks, 1)
                       if look.layer == name and look.fade == (1, 0))
        plays.append("        looks_shown[%d] = true\n"
                     "        scene:play_animation_on_layer(\"%s\", \"%s\")\n" % (n, look.animation, name))
    if not plays:
        return ""
    return ("    if not effects_quiet and scene:get_var(\"%s\") == \"0\" then\n"
            "        effects_quiet = true\n%s    end\n" % (SPARKLES_VARIABLE, "".join(plays)))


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


def prop_looks(close_up):
    """The looks of the close-up's layers as (variables joined by "|",
    layer, picture): its locks open once their parts are fitted, the
    PROP_LOOKS of its props and its own CLOSE_UP_LOOKS."""
    out = []
    for prop in close_up_props(close_up):
        if prop.name in LOCKS_OPEN:
            out.append((LOCKS_OPEN[prop.name], prop.name, prop.name + "_open"))
        out += [(variable, prop.name, picture) for variable, picture in PROP_LOOKS.get(prop.name, ())]
    out += [("|".join(variables), layer, picture)
            for variables, layer, picture, _ in CLOSE_UP_LOOKS.get(close_up.name, ())]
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
    return (text + walkthrough.of(close_up.name).functions).encode()


def level_script():
    return ("-- Shared by the places and close-ups: the level opens the close-up named\n"
            "-- in \"%s\" and closes the one named in \"%s\". An opener whose\n"
            "-- work is done for good (settled: the variable that says so) opens it\n"
            "-- no more: its place says so in words.\n\n"
            "function open_pushed_close_ups(scene, openers, settled)\n"
            "    for layer, close_up in pairs(openers) do\n"
            "        local done = settled and settled[layer]\n"
            "        if scene:is_button_pushed(layer) and not (done and scene:get_var(done) == \"1\") then\n"
            "            scene:set_var(\"%s\", close_up)\n"
            "        end\n"
            "    end\n"
            "end\n" % (OPEN_VARIABLE, CLOSE_VARIABLE, OPEN_VARIABLE) + HOLD_HELPERS + level_helpers.LEVEL_HELPERS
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
