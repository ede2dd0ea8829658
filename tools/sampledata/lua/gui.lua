-- The GUI scene's script, the front end's flow around the mounted screens:
-- it notes when the start-up logos hand over to the main menu, closes the
-- credits window once the credits have rolled to their end, serves the
-- strategy guide's window, starts or continues a game when the menu asks,
-- serves the pause window and the in-level menu, and leads a finished
-- chapter through its congratulation and the final credits.

local LOADING = "_engine_loading_game_logic_data_state"
-- A game's steps: the chapter restarted (a new game only), its level loaded
-- behind the loading screen, made, and shown.
local starting = nil

local function start_update(scene)
    if scene:get_var("_start_new_game") == "1" then
        scene:set_var("_start_new_game", "")
        scene:set_var("_gameplay_type", "jx")
        scene:set_var("_engine_set_start_location_jx", "1")
        starting = "restart"
    elseif scene:get_var("_continue_game") == "1" then
        -- The chapter the menu chose, at the place it was left: nothing to
        -- restart.
        scene:set_var("_continue_game", "")
        scene:set_var("_gameplay_type", scene:get_var("main_menu_continue_chapter") == "qk" and "qk" or "jx")
        scene:set_var("main_menu_continue_chapter", "")
        starting = "restart"
    elseif scene:get_var("_engine_recreate_game_logic") == "1" then
        -- A place change: the finished level goes first, as its pictures
        -- live in the keeper the next place's loading replaces; then the
        -- new place loads and is made like a start's.
        scene:set_var("_engine_recreate_game_logic", "")
        scene:set_var("_engine_destroy_game_logic", "1")
        starting = "replace"
    elseif starting == "replace" and scene:get_var("_engine_destroy_game_logic") == "" then
        scene:set_var(LOADING, "can_load")
        scene:fire_event("loading_show")
        starting = "load"
    elseif scene:get_var("_continue_bonus_game") == "1" then
        -- The bonus chapter where it was left; at its start place the first
        -- time and once it was finished.
        scene:set_var("_continue_bonus_game", "")
        if scene:get_var("bonus_begun") ~= "1" or scene:get_var("_is_game_completed_qk") == "1" then
            scene:set_var("_engine_set_start_location_qk", "1")
        end
        scene:set_var("_gameplay_type", "qk")
        starting = "restart"
    elseif starting == "restart" and scene:get_var("_engine_set_start_location_jx") == ""
        and scene:get_var("_engine_set_start_location_qk") == "" then
        -- The restart was taken, so the loading reads the new place.
        scene:set_var(LOADING, "can_load")
        scene:fire_event("loading_show")
        starting = "load"
    elseif starting == "load" and scene:get_var(LOADING) == "loaded" then
        scene:set_var("_engine_create_game_logic", "1")
        starting = "create"
    elseif starting == "create" and scene:get_var("_engine_game_logic_state") == "game" then
        scene:fire_event("loading_hide")
        starting = nil
    end
    -- The menu stays up behind the loading screen until the level runs and
    -- must take no click meanwhile.
    scene:set_var("_game_starting", starting and "1" or "")
end

function init(scene)
    scene:set_var("_disable_menu", "")
    scene:set_var("_main_menu_shown", "0")
end

-- The pause window the game opens.
local function pause_update(scene)
    if scene:get_var("_engine_pause_window_state") == "instant_show" then
        scene:set_var("_engine_pause_window_state", "shown")
        scene:fire_event("pause_show")
    elseif scene:get_var("_engine_pause_window_state") == "shown"
        and scene:is_button_pushed("window_pause/button_resume") then
        scene:set_var("_engine_pause_window_state", "")
        scene:set_var("_engine_game_logic_state", "game")
        scene:fire_event("pause_hide")
    end
end

-- The in-level menu: ESCAPE in a running level opens the level's options
-- window and pauses the level, so nothing behind the window takes a click;
-- ESCAPE again cancels it. Once its handler has closed it the level goes
-- on, unless the player left for the main menu.
local TRACK_MENU = "_engine_track_game_logic_menu"
local MENU_CONTROLS = "window_options/controls/"
local menu_open = false

local function game_menu_update(scene)
    if not menu_open then
        if scene:get_var("_gl_is_escape_pressed") == "1" then
            scene:set_var("_gl_is_escape_pressed", "")
            open_options(scene, TRACK_MENU)
            scene:set_var("_engine_game_logic_state", "pause")
            menu_open = true
        end
        return
    end
    if scene:get_var(TRACK_MENU) == "" then
        scene:set_var("_engine_game_logic_state", "game")
        menu_open = false
    elseif scene:get_var(TRACK_MENU) == "track" then
        if escape_pressed(scene) then
            cancel_options(scene, TRACK_MENU)
        elseif scene:is_button_pushed(MENU_CONTROLS .. "button_resume") then
            scene:set_var(TRACK_MENU, "ok")
        elseif scene:is_button_pushed(MENU_CONTROLS .. "button_main_menu") then
            -- What the window set stays; the level ends and saves.
            scene:set_var(TRACK_MENU, "ok")
            scene:set_var("_engine_is_main_menu", "1")
            scene:set_var("_engine_destroy_game_logic", "1")
            menu_open = false
        else
            update_options(scene, TRACK_MENU)
        end
    end
end

-- A chapter's end: the level handler asks for the credits; first the
-- chapter's congratulation, then the final credits, whose roll never ends
-- by itself, so their close button, or ESCAPE, leads back to the main menu.
local ending = nil

local function ending_update(scene)
    if scene:get_var("main_menu_credits_window_state") == "show" then
        scene:set_var("main_menu_credits_window_state", "shown")
        ending = scene:get_var("_show_congrats_window")
        if ending ~= "qk" then
            ending = "jx"
        end
        scene:fire_event("congrats_" .. ending .. "_show")
    elseif ending and ending ~= "credits" and (scene:is_button_pushed("window_congrats/button_" .. ending)
            or scene:is_key_pressed_once("MOUSE1")) then
        -- "Click for the credits": a click anywhere on the screen goes on,
        -- not only one on the plate that says so.
        scene:fire_event("congrats_" .. ending .. "_hide")
        scene:set_var("_is_in_credits_wnd", "final")
        scene:fire_event("credits_close_show")
        ending = "credits"
    elseif ending == "credits" and (scene:is_button_pushed("window_credits_close/button_close")
            or scene:is_key_pressed_once("ESCAPE")) then
        scene:fire_event("credits_close_hide")
        scene:set_var("_is_in_credits_wnd", "")
        scene:set_var("_engine_is_main_menu", "1")
        scene:set_var("_engine_destroy_game_logic", "1")
        ending = nil
    end
end

-- The screens of this scene that open and close: the credits' cover over
-- the menu, the guide and the in-level options.
local windows = {
    {"credits_cover", while_set("_is_in_credits_wnd")},
    {"window_strategy", function(scene) return scene:get_var("_is_in_strategy_window") == "1" end},
    {"window_options", while_set("_engine_track_game_logic_menu")},
}

-- The trailer and the credits from the menu end early at ESCAPE, or at a
-- click once they have been up for half a second: the second press of a
-- double click on TRAILER or CREDITS is no wish to leave them.
local SETTLE = 0.5

local function asked_to_end(scene, opened_at)
    local settled = scene:get_scene_time() - opened_at >= SETTLE
    return scene:is_key_pressed_once("ESCAPE") or (settled and scene:is_key_pressed_once("MOUSE1"))
end

local trailer_started_at = nil

local function trailer_update(scene)
    if scene:get_var("_menu_trailer") ~= "1" then
        trailer_started_at = nil
        return
    end
    trailer_started_at = trailer_started_at or scene:get_scene_time()
    local state = scene:get_var("_fullscreen_video_state")
    if state == "stopped" or state == "" then
        scene:set_var("_menu_trailer", "")
    elseif state == "playing" and asked_to_end(scene, trailer_started_at) then
        scene:set_var("_fullscreen_video_state", "stop")
    end
end

local credits_opened_at = nil

local function menu_credits_update(scene)
    if scene:get_var("_is_in_credits_wnd") ~= "1" then
        credits_opened_at = nil
        return
    end
    credits_opened_at = credits_opened_at or scene:get_scene_time()
    if asked_to_end(scene, credits_opened_at) then
        scene:set_var("_is_in_credits_wnd", "")
    end
end

function update(scene)
    trailer_update(scene)
    windows_update(scene, windows)
    if scene:get_var("_activate_main_menu") == "1" and scene:get_var("_main_menu_shown") ~= "1" then
        scene:set_var("_main_menu_shown", "1")
    end
    -- The final credits end at their close button or ESCAPE (ending_update).
    menu_credits_update(scene)
    if scene:get_var("_need_to_close_credits") == "1" then
        scene:set_var("_need_to_close_credits", "")
        scene:set_var("_is_in_credits_wnd", "")
    end
    strategy_update(scene)
    start_update(scene)
    pause_update(scene)
    game_menu_update(scene)
    ending_update(scene)
end
