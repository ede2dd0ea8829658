-- The in-level options window: the menu button opens it, and it shows
-- while it is open.

local TRACK_OPTIONS = "_engine_track_game_logic_menu"
local windows = {{"window_options", while_set(TRACK_OPTIONS)}}

function update(scene)
    if scene:is_button_pushed("menu_button") then
        open_options(scene, TRACK_OPTIONS)
    end
    update_options(scene, TRACK_OPTIONS)
    windows_update(scene, windows)
end
