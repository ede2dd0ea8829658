-- The main menu's script: its buttons write the requests the game's
-- handlers serve (the credits window, the more-games link, the way out, the
-- options, extras and guide windows); the windows' own functions come from
-- the scripts the scene takes in with them.

local controls = "window_main_menu/controls/"
local TRACK_OPTIONS = "_engine_track_main_menu_options"

function init(scene)
    scene:set_var("_menu_builds", tostring((tonumber((scene:get_var("_menu_builds"))) or 0) + 1))
end

-- Each button and the request it writes.
local requests = {
    {"button_credits", "_is_in_credits_wnd", "1"},
    {"button_more_games", "_open_game_site", "more_games"},
    {"button_quit", "_engine_game_exit", "1"},
    {"button_extras", "_is_in_extras_window", "1"},
    {"button_guide", "_is_in_strategy_window", "1"},
    -- The GUI scene's script takes the level's start from here: this scene
    -- goes once the level is loaded.
    {"button_new_game", "_start_new_game", "1"},
    {"button_continue", "_continue_game", "1"},
}

function update(scene)
    if scene:get_var("_engine_reload_main_menu") == "1" then
        scene:fire_event("menu_appear")
    end
    for _, request in ipairs(requests) do
        if scene:is_button_pushed(controls .. request[1]) then
            scene:set_var(request[2], request[3])
        end
    end
    -- The bonus chapter opens once the main one was finished.
    if scene:is_button_pushed(controls .. "button_bonus") and scene:get_var("_jx_gameplay_was_completed") == "1" then
        scene:set_var("_continue_bonus_game", "1")
    end
    if scene:is_button_pushed(controls .. "button_options") then
        open_options(scene, TRACK_OPTIONS)
    end
    update_options(scene, TRACK_OPTIONS)
    update_profiles(scene)
    extras_update(scene)
end
