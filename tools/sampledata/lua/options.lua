-- The options window's buttons become the answer the options handlers wait
-- for in the window's tracking variable: button_0 confirms, button_1
-- cancels, button_2 restores the defaults. The handler empties the
-- variable when the window closes, or sets it back to "track".

local OPTIONS_ANSWERS = {
    {"window_options/controls/button_0", "ok"},
    {"window_options/controls/button_1", "cancel"},
    {"window_options/controls/button_2", "default"},
}

function open_options(scene, track)
    if scene:get_var(track) == "" then
        scene:set_var(track, "1")
    end
end

-- The note under the boxes says what the Stretch box does and needs; while
-- the box is ticked the player sees both, and the note goes.
local WIDE = "window_options/controls/widescreen_check_box"
local WIDE_NOTE = "window_options/controls/widescreen_note"
local note_shown = nil

local function update_wide_note(scene)
    local shown = scene:get_check_box_state(WIDE) ~= true
    if shown ~= note_shown then
        note_shown = shown
        scene:play_animation_on_layer(shown and "window_appear" or "window_disappear", WIDE_NOTE)
    end
end

function update_options(scene, track)
    if scene:get_var(track) ~= "track" then
        note_shown = nil
        return
    end
    update_wide_note(scene)
    for _, answer in ipairs(OPTIONS_ANSWERS) do
        if scene:is_button_pushed(answer[1]) then
            scene:set_var(track, answer[2])
            return
        end
    end
end

-- ESCAPE answers as the cancel button does.
function cancel_options(scene, track)
    if scene:get_var(track) == "track" then
        scene:set_var(track, "cancel")
    end
end
