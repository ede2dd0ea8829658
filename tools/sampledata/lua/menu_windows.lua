-- The main menu's windows on their own: the profile button opens the
-- profile list, the options button the options window.

local TRACK_OPTIONS = "_engine_track_main_menu_options"

function update(scene)
    if scene:is_button_pushed("window_main_menu/controls/button_profile") then
        open_profile_window(scene, "_engine_track_profiles")
    end
    if scene:is_button_pushed("window_main_menu/controls/button_options") then
        open_options(scene, TRACK_OPTIONS)
    end
    update_options(scene, TRACK_OPTIONS)
    update_profiles(scene)
end
