-- The menus' windows shown and hidden as they open and close. A scene's
-- script lists its windows with a test of whether each is open now; every
-- change fires "<window>_show" or "<window>_hide", which fade the window in
-- or out (a hidden window takes no clicks).

local shown = {}

function windows_update(scene, windows)
    for _, window in ipairs(windows) do
        local open = window[2](scene) and true or false
        if open ~= (shown[window[1]] or false) then
            shown[window[1]] = open
            scene:fire_event(window[1] .. "_" .. (open and "show" or "hide"))
        end
    end
end

-- Whether any listed window is open: the buttons behind it then do nothing.
function any_window_open(scene, windows)
    for _, window in ipairs(windows) do
        if window[2](scene) then
            return true
        end
    end
    return false
end

-- A test that reads a variable: open while it is not empty.
function while_set(name)
    return function(scene)
        return scene:get_var(name) ~= ""
    end
end

function escape_pressed(scene)
    return scene:is_key_pressed_once("ESCAPE")
end
