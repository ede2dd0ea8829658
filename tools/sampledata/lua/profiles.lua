-- The profile windows: each opens by setting its tracking variable to "1",
-- which the profiles handler answers with "track"; the buttons write the
-- handler's requests, and a window closes once its request was taken.

local welcomed = false
local waiting = {}

local function is_open(scene, track)
    return scene:get_var(track) == "track"
end

-- A request written now; the window closes when the handler took it,
-- unless the name was taken by another profile.
local function request(scene, track, name)
    scene:set_var(name, "1")
    waiting[track] = name
end

local function close_when_taken(scene, track)
    local name = waiting[track]
    if name and scene:get_var(name) == "" then
        waiting[track] = nil
        if scene:get_var("_engine_is_profile_name_conflict") ~= "1" then
            scene:set_var(track, "")
        end
    end
end

-- A window whose button_0 writes the request and whose button_1 closes it.
local function serve_request_window(scene, track, window, name)
    close_when_taken(scene, track)
    if not is_open(scene, track) then
        return
    end
    if scene:is_button_pushed(window .. "/controls/button_0") then
        request(scene, track, name)
    elseif scene:is_button_pushed(window .. "/controls/button_1") then
        scene:set_var(track, "")
    end
end

function open_profile_window(scene, track)
    if track == "_engine_track_new_profile" then
        scene:set_var("_engine_is_profile_name_conflict", "")
    end
    scene:set_var(track, "1")
end

function update_profiles(scene)
    -- A first start asks for a name at once, and so does a menu whose last
    -- visitor was deleted: no game starts without one.
    local any = scene:get_var("_engine_is_any_profile")
    if not welcomed and any == "0" then
        welcomed = true
        open_profile_window(scene, "_engine_track_welcome")
    elseif any == "1" then
        welcomed = false
    end
    if is_open(scene, "_engine_track_welcome") and scene:is_button_pushed("window_welcome/controls/button_0") then
        -- The handler closes the welcome window itself.
        scene:set_var("_engine_add_profile", "1")
    end

    local new = "_engine_track_new_profile"
    serve_request_window(scene, new, "window_create_profile", "_engine_add_profile")
    local delete = "_engine_track_delete_profile"
    serve_request_window(scene, delete, "window_delete_profile", "_engine_delete_profile")

    local list = "_engine_track_profiles"
    if is_open(scene, list) then
        if scene:is_button_pushed("window_profiles/controls/button_0") then
            scene:set_var(list, "")
        elseif scene:is_button_pushed("window_profiles/controls/button_1") then
            scene:set_var(list, "")
            open_profile_window(scene, new)
        elseif scene:is_button_pushed("window_profiles/controls/button_2") then
            scene:set_var(list, "")
            open_profile_window(scene, delete)
        end
    end
end

-- A window closed as its cancel or close button would, by its layer.
local tracks_by_window = {
    window_create_profile = "_engine_track_new_profile",
    window_delete_profile = "_engine_track_delete_profile",
    window_profiles = "_engine_track_profiles",
}

function close_profile_window(scene, window)
    local track = tracks_by_window[window]
    if track and not waiting[track] then
        scene:set_var(track, "")
    end
end

-- The difficulty asked before a new game: a level's button, or the custom
-- choice of the check boxes, is written as the menu reads it back into the
-- profile; the game starts once the profile took it.
DIFFICULTY_WINDOW = "_menu_difficulty_window"
local DIFFICULTY = "window_difficulty/controls/"
-- Every level lets a puzzle be skipped: a puzzle nobody can work out must
-- not end a game. Expert takes the sparkles away.
local LEVELS = {
    casual = {hint = "quick", skip = "quick", penalty = "off", sparkles = "1"},
    normal = {hint = "normal", skip = "normal", penalty = "on", sparkles = "1"},
    expert = {hint = "normal", skip = "normal", penalty = "on", sparkles = "0"},
}
local starting = false
-- Each box with the variable the menu published for the profile's
-- difficulty and the value that ticks it: the window opens on the level
-- the player picked last, and the custom choice starts from it.
BOXES = {
    {"check_hint", "_difficulty_level_hint", "quick"},
    {"check_skip", "_difficulty_level_skip", "quick"},
    {"check_sparkles", "_difficulty_level_sparkles_scenes", "1"},
    {"check_penalty", "_difficulty_level_hos_penatly", "on"},
}

function open_difficulty(scene)
    for _, box in ipairs(BOXES) do
        scene:play_animation_on_layer(scene:get_var(box[2]) == box[3] and "box_tick" or "box_untick",
            DIFFICULTY .. box[1])
    end
    scene:set_var(DIFFICULTY_WINDOW, "1")
end

function close_difficulty(scene)
    scene:set_var(DIFFICULTY_WINDOW, "")
end

local function choose(scene, mode, level)
    scene:set_var("_difficulty_level_mode", mode)
    scene:set_var("_difficulty_level_hint", level.hint)
    scene:set_var("_difficulty_level_skip", level.skip)
    scene:set_var("_difficulty_level_hos_penatly", level.penalty)
    scene:set_var("_difficulty_level_sparkles_scenes", level.sparkles)
    scene:set_var("_difficulty_level_sparkles_hidden_object", level.sparkles)
    scene:set_var("_difficulty_level_save_state_pls", "1")
    close_difficulty(scene)
    starting = true
end

local function ticked(scene, box)
    return scene:get_check_box_state(DIFFICULTY .. box) == true
end

function update_difficulty(scene)
    if starting and scene:get_var("_difficulty_level_save_state_pls") == "" then
        starting = false
        scene:set_var("_start_new_game", "1")
    end
    if scene:get_var(DIFFICULTY_WINDOW) ~= "1" then
        return
    end
    for mode, level in pairs(LEVELS) do
        if scene:is_button_pushed(DIFFICULTY .. "button_" .. mode) then
            choose(scene, mode, level)
            return
        end
    end
    if scene:is_button_pushed(DIFFICULTY .. "button_custom") then
        choose(scene, "custom", {
            hint = ticked(scene, "check_hint") and "quick" or "normal",
            skip = ticked(scene, "check_skip") and "quick" or "normal",
            penalty = ticked(scene, "check_penalty") and "on" or "off",
            sparkles = ticked(scene, "check_sparkles") and "1" or "0",
        })
    elseif scene:is_button_pushed(DIFFICULTY .. "button_cancel") then
        close_difficulty(scene)
    end
end
