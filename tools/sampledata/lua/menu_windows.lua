-- The main menu's windows on their own: the profile button opens the
-- profile list, the options button the options window; each window shows
-- while it is open.

local TRACK_OPTIONS = "_engine_track_main_menu_options"

local windows = {
    {"window_welcome", while_set("_engine_track_welcome")},
    {"window_create_profile", while_set("_engine_track_new_profile")},
    {"window_delete_profile", while_set("_engine_track_delete_profile")},
    {"window_profiles", while_set("_engine_track_profiles")},
    {"window_options", while_set(TRACK_OPTIONS)},
}

function update(scene)
    if scene:is_button_pushed("window_main_menu/controls/button_profile") then
        open_profile_window(scene, "_engine_track_profiles")
    end
    if scene:is_button_pushed("window_main_menu/controls/button_options") then
        open_options(scene, TRACK_OPTIONS)
    end
    update_options(scene, TRACK_OPTIONS)
    update_profiles(scene)
    windows_update(scene, windows)
end
