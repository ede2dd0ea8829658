"""The shared helpers of the level's script, which every place's and
close-up's script calls: the walk-through's requests (items given, plates,
achievements, stars, films), its next steps and the chapters' ends."""

from walkthrough import DOOR_SOUND, FILM_SCREEN_HEIGHT, LEAVE_AFTER_SEARCH_SECONDS, STAR_COUNT, lua_string

# How long after a close-up shuts the place says the finale's next step:
# the close-up's fade is over by then and the line is read in the place.
NEXT_STEP_AFTER_CLOSE_UP_SECONDS = 1.0

# The level's shared helpers, appended to its script.
LEVEL_HELPERS = """
-- True when every named variable reads "1".
function all_set(scene, names)
    for _, name in ipairs(names) do
        if scene:get_var(name) ~= "1" then
            return false
        end
    end
    return true
end

-- The first step of a finale's table ({variable, comment, {waits}}) not
-- yet done whose waits are over, or nil; given the steps just done (a set
-- of their variables), the first such step that waits for one of them,
-- else the first open one, so that no step done leaves the player without
-- the next.
function next_step(scene, steps, just_done)
    local first = nil
    for _, step in ipairs(steps) do
        if scene:get_var(step[1]) ~= "1" and all_set(scene, step[3]) then
            if not just_done or any_in(step[3], just_done) then
                return step
            end
            first = first or step
        end
    end
    return first
end

function any_in(names, set)
    for _, name in ipairs(names) do
        if set[name] then
            return true
        end
    end
    return false
end

-- Whether the player stands in the place itself with no close-up still
-- shutting over it: a close-up fades out after the place is current again,
-- and a line said while it fades is gone before it can be read, so the
-- place waits a moment after each close-up before it speaks.
local away_from_place = false
local back_in_place_at = nil
function settled_in_place(scene, place)
    if scene:get_var("_current_scene") ~= place then
        away_from_place = true
        return false
    end
    local now = scene:get_scene_time()
    if away_from_place then
        away_from_place = false
        back_in_place_at = now
    end
    -- A clock that went back (the scene loaded anew) waits no more.
    if back_in_place_at and now >= back_in_place_at and now - back_in_place_at < %g then
        return false
    end
    back_in_place_at = nil
    return true
end

-- Once a step of the finale is done, the step it leads to is said; in a
-- round, the next step open, whatever was done. The steps done are kept
-- (as steps_done gives them), so each is said once and the place's
-- first frame (or a return to it) says nothing, nor does the first frame
-- that finds a count of them kept by a save of an earlier version. A step
-- done in a close-up is told once the player is back in the place and the
-- close-up has shut: the line speaks of the place, not of the board still
-- held open.
function tell_next_step(scene, place, finale, steps, round)
    if not settled_in_place(scene, place) then
        return
    end
    local done = steps_done(scene, steps)
    local kept = "steps_told_" .. finale
    local told = scene:get_var(kept)
    if told == done then
        return
    end
    scene:set_var(kept, done)
    if told == "" or tonumber(told) then
        return
    end
    local before = {}
    for name in string.gmatch(told, "[^|+]+") do
        before[name] = true
    end
    local just_done, any = {}, false
    for name in string.gmatch(done, "[^|+]+") do
        if not before[name] then
            just_done[name] = true
            any = true
        end
    end
    if not any then
        return
    end
    local step = next_step(scene, steps, not round and just_done or nil)
    if step then
        scene:set_var("_show_comment", step[2])
    end
end

-- A step done that says its own line in place of the next step's.
function step_told(scene, finale, steps)
    scene:set_var("steps_told_" .. finale, steps_done(scene, steps))
end

-- The variables of the finale's steps done, in the table's order, "|"
-- between, after a "+" that tells the place's first frame (none done) from
-- a finale never looked at.
function steps_done(scene, steps)
    local done = {}
    for _, step in ipairs(steps) do
        if scene:get_var(step[1]) == "1" then
            done[#done + 1] = step[1]
        end
    end
    return "+" .. table.concat(done, "|")
end

-- An item handed to the player. The game serves one give request a frame,
-- and the pop-up shows each item it is given in the same place: they wait in
-- a list the place's script passes on one by one, each once the card of the
-- one before has been closed and has faded away, and the search's reward,
-- which the game hands over by itself in the first ordinary place after the
-- search, has been given. The card stands in the middle of the screen: it
-- waits for the player to be back in the place, so that it comes after a
-- solved board's close-up has shut, not over the board.
function give_item(scene, name)
    local given = "given_" .. name
    if scene:get_var(given) == "1" then
        return
    end
    scene:set_var(given, "1")
    local waiting = scene:get_var("gifts_waiting")
    if waiting == "" then
        scene:set_var("gifts_waiting", name)
    else
        scene:set_var("gifts_waiting", waiting .. "|" .. name)
    end
end

function pass_on_gifts(scene, place)
    local waiting = scene:get_var("gifts_waiting")
    if waiting == "" or scene:get_var("_current_scene") ~= place or scene:get_var("_collect_item") ~= ""
        or scene:get_var("_is_give_item_popup_window_show") ~= ""
        or scene:get_var("gift_card_fading") ~= ""
        or scene:get_var("_item_name_after_hidden_completed") ~= "" then
        return
    end
    local first, rest = string.match(waiting, "^([^|]*)|?(.*)$")
    scene:set_var("_collect_item", first)
    scene:set_var("_collect_position", "512 384")
    scene:set_var("gifts_waiting", rest)
end

function request_achievement(scene, number, step)
    scene:set_var("_achievment_" .. number .. "_id", step)
    scene:set_var("_achievment_" .. number, "1")
end

-- A plate in the first free request; its id keeps a replay from paying twice.
function award_plate(scene, name, id)
    for n = 0, 4 do
        local request = "_add_plate_bonus_" .. n
        if scene:get_var(request) == "" then
            scene:set_var(request, name)
            scene:set_var(request .. "_id", id)
            return
        end
    end
end

-- A star of the collection flies to its counter once; the fifth earns the
-- collection's achievement. (get_var also hands back the name it was given:
-- the parentheses keep tonumber to the value alone.)
function collect_star(scene, n)
    local found = "star_" .. n .. "_found"
    if scene:get_var(found) == "1" then
        return
    end
    scene:set_var(found, "1")
    scene:set_var("_collect_collection_piece_layer_name", "star_" .. n)
    scene:set_var("_collect_collection_piece_index", tostring(n))
    local count = (tonumber((scene:get_var("stars_found"))) or 0) + 1
    scene:set_var("stars_found", tostring(count))
    award_plate(scene, "star_found", "star_" .. n)
    if count >= %d then
        request_achievement(scene, "03", "stars")
    end
end

-- Each puzzle finished without a skip counts once towards the no-skip
-- achievement. The game marks such a finish only after the puzzle's own
-- function has run, and serves one request a frame, so the place looks for
-- the marks every frame.
function count_unskipped(scene, names)
    for _, name in ipairs(names) do
        local counted = name .. "_unskipped_counted"
        if scene:get_var("_achievment_05") == "" and scene:get_var(counted) ~= "1"
            and scene:get_var("_complete_mini_game-" .. name) == "1" then
            scene:set_var(counted, "1")
            request_achievement(scene, "05", name)
        end
    end
end

-- The scene's part of an animated use is over a frame after the use.
function answer_animated_use(scene)
    local waiting = scene:get_var("animated_use_waiting")
    if waiting == "2" then
        scene:set_var("animated_use_waiting", "1")
    elseif waiting == "1" then
        scene:set_var("animated_use_waiting", "")
        scene:set_var("_apply_animation_compete", "1")
    end
end

-- A film over the whole screen, faded in, with the HUD out of its way
-- until the place's update sees it stopped.
function play_film(scene, file_name)
    scene:set_var("_full_screen_video_file_name", file_name)
    scene:set_var("_full_screen_video_size", "%d")
    scene:set_var("_full_screen_video_position", "0")
    scene:set_var("_hide_ui", "1")
    scene:set_var("_fullscreen_video_state", "start fade")
end

-- A search done, the place sends the player on to the next place, where the
-- search's reward comes, once the last found object has landed; come back
-- after the reward was handed over, the player stays. With the place's star
-- still to take, the place says where the star lies instead; taken later in
-- the same visit (the click on it may well cut that comment short), the
-- star is seen to its counter and the player is sent on as well.
local search_done_at = nil
local search_answered = false
local search_noted = false
local star_told = false
function leave_after_search(scene, place, next_place, star, star_left)
    if search_answered or scene:get_var("_hidden_completed-" .. place) ~= "1" then
        return
    end
    if not search_noted then
        search_noted = true
        note_diary_event(scene, "_hidden_completed-" .. place)
    end
    if scene:get_var("_item_name_after_hidden_completed") == "" then
        return
    end
    local now = scene:get_scene_time()
    local star_taken = scene:get_var("star_" .. star .. "_found") == "1"
    if not search_done_at or now < search_done_at or (star_told and not star_taken) then
        search_done_at = now
    elseif now - search_done_at >= %g then
        if not star_taken then
            star_told = true
            search_done_at = now
            scene:set_var("_show_comment", star_left)
            return
        end
        search_answered = true
        scene:set_var("_play_leave_scene_sound", %s)
        scene:set_var("_go_to_place", next_place)
    end
end

-- The diary holds its pages up to the last one the player has reached.
function note_diary_page(scene, n)
    if (tonumber((scene:get_var("_diary_record_count"))) or 0) < n then
        scene:set_var("_diary_record_count", tostring(n))
        note_diary_event(scene, event_key({"", "_diary_record_count", n}))
    end
end

-- The chapter's end, asked for once.
function end_chapter(scene, flag)
    if scene:get_var(flag) ~= "1" then
        scene:set_var(flag, "1")
        scene:set_var("_game_is_over", "1")
    end
end
""" % (NEXT_STEP_AFTER_CLOSE_UP_SECONDS, STAR_COUNT, FILM_SCREEN_HEIGHT, LEAVE_AFTER_SEARCH_SECONDS,
       lua_string(DOOR_SOUND))
