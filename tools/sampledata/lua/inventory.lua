-- The inventory bar's scene. The game opens and closes the give-item
-- pop-up through the two functions below, which fade it in and out; the
-- pop-up's button asks the game to close it, and the item waiting in it
-- then flies into the bar.

local POP_UP = "give_item_pop_up"
local CLOSE_BUTTON = "give_item_pop_up/window/background/close_button"

function ON_OPEN_GIVE_ITEM_POPUP(scene)
    scene:play_animation_on_layer("pop_up_show", POP_UP)
end

function ON_CLOSE_GIVE_ITEM_POPUP(scene)
    scene:play_animation_on_layer("pop_up_hide", POP_UP)
end

function update(scene)
    if scene:get_var("_is_give_item_popup_window_show") == "1" and scene:is_button_pushed(CLOSE_BUTTON) then
        scene:set_var("_is_give_item_popup_window_close", "1")
    end
end
