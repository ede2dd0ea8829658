-- The main menu's script: its buttons write the requests the game's
-- handlers serve (the credits window, the more-games link, the way out, the
-- options, extras and guide windows, the difficulty asked before a new
-- game); the windows' own functions come from the scripts the scene takes
-- in with them. While a window is open, or the logos, the guide or the
-- credits cover the menu, the menu's buttons do nothing.

local controls = "window_main_menu/controls/"
local TRACK_OPTIONS = "_engine_track_main_menu_options"
local TRAILER = "data\\ui\\trailer.ogv"

function init(scene)
    scene:set_var("_menu_builds", tostring((tonumber((scene:get_var("_menu_builds"))) or 0) + 1))
    -- The MORE GAMES notice belongs to the menu's last showing: the menu is
    -- built anew after a level, and the notice, read before it, stays gone.
    scene:set_var("_open_game_site_failed", "")
end

-- Each button and the request it writes.
local requests = {
    {"button_credits", "_is_in_credits_wnd", "1"},
    {"button_more_games", "_open_game_site", "more_games"},
    {"button_quit", "_engine_game_exit", "1"},
    {"button_extras", "_is_in_extras_window", "1"},
    {"button_guide", "_is_in_strategy_window", "1"},
}

local function is_set(name)
    return function(scene)
        return scene:get_var(name) == "1"
    end
end

-- NEW GAME while a game is under way, and BONUS once the bonus chapter is
-- finished, ask first: the question's name while its window is open.
local CONFIRM = "menu_confirm"
local CONFIRMS = {
    new_game = {window = "window_confirm_new_game", go_on = function(scene) open_difficulty(scene) end},
    bonus = {window = "window_confirm_bonus",
             go_on = function(scene) scene:set_var("_continue_bonus_game", "1") end},
}

local function asking(question)
    return function(scene)
        return scene:get_var(CONFIRM) == question
    end
end

-- The menu's windows, those that ask something first.
local windows = {
    {"window_confirm_new_game", asking("new_game")},
    {"window_confirm_bonus", asking("bonus")},
    {"window_welcome", while_set("_engine_track_welcome")},
    {"window_create_profile", while_set("_engine_track_new_profile")},
    {"window_delete_profile", while_set("_engine_track_delete_profile")},
    {"window_difficulty", while_set(DIFFICULTY_WINDOW)},
    {"window_profiles", while_set("_engine_track_profiles")},
    {"window_options", while_set(TRACK_OPTIONS)},
    {"window_extras", is_set("_is_in_extras_window")},
}

-- The line that tells the player MORE GAMES found no browser, for long
-- enough to be read after the wait for the browser that did not come.
local NOTICE = "_open_game_site_failed"
local NOTICE_SECONDS = 10
local notices = {{"more_games_notice", is_set(NOTICE)}}
local notice_timed = false

local function notice_update(scene)
    if scene:get_var(NOTICE) ~= "1" then
        return
    end
    if not notice_timed then
        notice_timed = true
        scene:create_timer("more_games_notice", NOTICE_SECONDS)
    elseif scene:is_timer("more_games_notice") then
        notice_timed = false
        scene:set_var(NOTICE, "")
    end
end

-- A game asked for, not yet taken up by the GUI scene's script.
local starts = {"_start_new_game", "_continue_game", "_continue_bonus_game"}

local function game_starting(scene)
    if scene:get_var("_game_starting") == "1" then
        return true
    end
    for _, name in ipairs(starts) do
        if scene:get_var(name) == "1" then
            return true
        end
    end
    return false
end

-- The start-up logos in front of the menu, until they hand over to it.
local function logos_running(scene)
    return scene:get_var("_activate_main_menu") ~= "1"
end

-- The GUI scene's screens over the menu (the loading screen from the moment
-- a game is asked for), the trailer playing, and the logos.
local function covered(scene)
    local video = scene:get_var("_fullscreen_video_state")
    return scene:get_var("_is_in_strategy_window") ~= "" or scene:get_var("_is_in_credits_wnd") ~= ""
        or (video ~= "" and video ~= "stopped") or game_starting(scene) or logos_running(scene)
end

-- ESCAPE closes the front window, as its cancel or close button would; the
-- first start's name must be given.
local function escape(scene)
    if covered(scene) or not scene:is_key_pressed_once("ESCAPE") then
        return
    end
    for _, window in ipairs(windows) do
        if window[2](scene) then
            local name = window[1]
            if name == "window_options" then
                cancel_options(scene, TRACK_OPTIONS)
            elseif name == "window_extras" then
                extras_close(scene)
            elseif name == "window_difficulty" then
                close_difficulty(scene)
            elseif name == CONFIRMS.new_game.window or name == CONFIRMS.bonus.window then
                scene:set_var(CONFIRM, "")
            elseif name ~= "window_welcome" then
                close_profile_window(scene, name)
            end
            return
        end
    end
end

-- CONTINUE leads back to the chapter played last while it is unfinished,
-- and to the main chapter when the bonus chapter played last is over while
-- a main game is still under way (a new game begun after the first one
-- was won); BONUS opens once the main chapter was finished.
local completed = {jx = "_is_game_completed_jx", qk = "_is_game_completed_qk"}

function continued_chapter(scene)
    local last = scene:get_var("chapter_played")
    if completed[last] == nil then
        return nil
    end
    if scene:get_var(completed[last]) ~= "1" then
        return last
    end
    if last == "qk" and scene:get_var(completed.jx) ~= "1" then
        return "jx"
    end
    return nil
end

function can_continue(scene)
    return continued_chapter(scene) ~= nil
end

function can_play_bonus(scene)
    return scene:get_var("_jx_gameplay_was_completed") == "1"
end

local function buttons(scene)
    for _, request in ipairs(requests) do
        if scene:is_button_pushed(controls .. request[1]) then
            scene:set_var(request[2], request[3])
        end
    end
    if scene:is_button_pushed(controls .. "button_new_game") then
        if can_continue(scene) then
            scene:set_var(CONFIRM, "new_game")
        else
            open_difficulty(scene)
        end
    end
    if scene:is_button_pushed(controls .. "button_trailer") then
        -- The trailer over the whole picture, faded in.
        scene:set_var("_full_screen_video_file_name", TRAILER)
        scene:set_var("_full_screen_video_sound_name", "")
        scene:set_var("_full_screen_video_size", "768")
        scene:set_var("_full_screen_video_position", "0")
        scene:set_var("_menu_trailer", "1")
        scene:set_var("_fullscreen_video_state", "start fade")
    end
    if scene:is_button_pushed(controls .. "button_continue") and can_continue(scene) then
        scene:set_var("main_menu_continue_chapter", continued_chapter(scene))
        scene:set_var("_continue_game", "1")
    end
    if scene:is_button_pushed(controls .. "button_bonus") and can_play_bonus(scene) then
        if scene:get_var(completed.qk) == "1" then
            scene:set_var(CONFIRM, "bonus")
        else
            scene:set_var("_continue_bonus_game", "1")
        end
    end
    if scene:is_button_pushed(controls .. "button_options") then
        open_options(scene, TRACK_OPTIONS)
    end
    if scene:is_button_pushed(controls .. "button_profile") then
        open_profile_window(scene, "_engine_track_profiles")
    end
end

-- What lies behind an open window takes no pointer: the menu's buttons
-- while any window is open or the GUI scene covers the menu, the visitors'
-- list while a window asks about a visitor over it. Disabled, they neither
-- light up nor sound under the pointer.
local blocked = {}

local function block(scene, name, now)
    if blocked[name] ~= now then
        blocked[name] = now
        local state = now and "off" or "on"
        scene:fire_event(name .. "_" .. state)
    end
end

local function block_behind_windows(scene)
    local menu_free = not any_window_open(scene, windows) and not covered(scene)
    block(scene, "menu_controls", not menu_free)
    block(scene, "menu_continue", not can_continue(scene))
    block(scene, "menu_bonus", not can_play_bonus(scene))
    block(scene, "profiles_controls", scene:get_var("_engine_track_new_profile") ~= ""
        or scene:get_var("_engine_track_delete_profile") ~= "")
    return menu_free
end

-- The open question's buttons: the first goes on, the second cancels.
local function update_confirm(scene)
    local confirm = CONFIRMS[scene:get_var(CONFIRM)]
    if confirm == nil then
        return
    end
    local at = confirm.window .. "/controls/"
    if scene:is_button_pushed(at .. "button_0") then
        scene:set_var(CONFIRM, "")
        confirm.go_on(scene)
    elseif scene:is_button_pushed(at .. "button_1") then
        scene:set_var(CONFIRM, "")
    end
end

function update(scene)
    if scene:get_var("_engine_reload_main_menu") == "1" then
        scene:fire_event("menu_appear")
    end
    escape(scene)
    if block_behind_windows(scene) then
        buttons(scene)
        -- What a button opened holds the menu's buttons off at once: the
        -- second press of a double click, a frame or two later, starts no
        -- push on the button it came through, which would click on its
        -- own once the menu came back under a pointer resting there.
        block_behind_windows(scene)
    end
    -- Nothing of the menu takes a click through the logos: the first
    -- start's name window opens once they have handed over.
    if logos_running(scene) then
        return
    end
    update_options(scene, TRACK_OPTIONS)
    update_profiles(scene)
    update_confirm(scene)
    update_difficulty(scene)
    extras_update(scene)
    notice_update(scene)
    windows_update(scene, windows)
    windows_update(scene, notices)
end
