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
    -- A first start asks for a name at once.
    if not welcomed and scene:get_var("_engine_is_any_profile") == "0" then
        welcomed = true
        open_profile_window(scene, "_engine_track_welcome")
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
