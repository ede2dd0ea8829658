-- The extras window's buttons and the guide's two faces, for the main-menu
-- and GUI scripts to call from their update: each button writes the request
-- the handlers serve; the handlers answer through the same variables.

local EXTRAS = "window_extras/"

-- A concept picture is shown where a board plays: it ends the board.
local requests = {
    {"concepts/save_1", "_extras_start_mahjong", ""},
    {"concepts/save_1", "_extras_concept_save", "1"},
    {"concepts/save_2", "_extras_start_mahjong", ""},
    {"concepts/save_2", "_extras_concept_save", "2"},
    {"wallpapers/set_1", "_extras_wallpaper_set", "1"},
    {"screensaver/set_1", "_extras_screensaver_set", "1"},
    {"window_music/save", "_extras_music_save", "1"},
    {"window_game_mahjong/board_1", "_extras_start_mahjong", "1"},
    {"window_game_mahjong/board_2", "_extras_start_mahjong", "2"},
    {"window_game_mahjong/shuffle", "_extras_shuffle_mahjong", "1"},
    {"window_game_mahjong/close_board", "_extras_start_mahjong", ""},
}

function extras_update(scene)
    if scene:get_var("_is_in_extras_window") ~= "1" then
        return
    end
    for _, request in ipairs(requests) do
        if scene:is_button_pushed(EXTRAS .. request[1]) then
            scene:set_var(request[2], request[3])
        end
    end
    if scene:get_var("_extras_complete_mahjong") == "1" and scene:get_var("_extras_start_mahjong") == "" then
        scene:set_var("_extras_complete_mahjong", "")
    end
    if scene:is_button_pushed(EXTRAS .. "close") then
        extras_close(scene)
    end
end

function extras_close(scene)
    scene:set_var("_extras_start_mahjong", "")
    scene:set_var("_is_in_extras_window", "")
end

-- The guide: the chapter list while "sg_is_first_page" is "1", the pages
-- once a chapter is chosen; the close button of the list closes it, and
-- ESCAPE closes it from either face.
local strategy_face = nil

function strategy_update(scene)
    if scene:get_var("_is_in_strategy_window") ~= "1" then
        strategy_face = nil
        return
    end
    local face = scene:get_var("sg_is_first_page") == "0" and "pages" or "chapters"
    if face ~= strategy_face then
        strategy_face = face
        scene:fire_event("strategy_show_" .. face)
    end
    if (face == "chapters" and scene:is_button_pushed("window_strategy/chapters_menu/close"))
        or scene:is_key_pressed_once("ESCAPE") then
        scene:set_var("_is_in_strategy_window", "")
    end
end
