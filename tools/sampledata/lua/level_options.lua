-- The in-level options window: the menu button opens it.

local TRACK_OPTIONS = "_engine_track_game_logic_menu"

function update(scene)
    if scene:is_button_pushed("menu_button") then
        open_options(scene, TRACK_OPTIONS)
    end
    update_options(scene, TRACK_OPTIONS)
end
