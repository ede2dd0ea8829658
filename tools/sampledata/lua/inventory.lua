-- The inventory bar's scene. The game opens and closes the give-item
-- pop-up through the two functions below, which fade it in and out; the
-- pop-up's button asks the game to close it, and the item waiting in it
-- then flies into the bar.

local POP_UP = "give_item_pop_up"
local CLOSE_BUTTON = "give_item_pop_up/window/background/close_button"
-- While the closed card fades out the places' scripts hold back their next
-- gift, so that each card is seen to go and the next to come. The timer
-- runs as long as the "pop_up_hide" fade.
local FADING = "gift_card_fading"
local FADE_TIMER = "gift_card_fade"
local FADE_SECONDS = 0.3
local fading = false

function ON_OPEN_GIVE_ITEM_POPUP(scene)
    scene:play_animation_on_layer("pop_up_show", POP_UP)
end

function ON_CLOSE_GIVE_ITEM_POPUP(scene)
    scene:play_animation_on_layer("pop_up_hide", POP_UP)
    fading = true
    scene:set_var(FADING, "1")
    scene:create_timer(FADE_TIMER, FADE_SECONDS)
end

-- Looked up once: a lookup through the bindings walks the class's tables,
-- and this script runs every frame.
local get_var

function update(scene)
    get_var = get_var or scene.get_var
    if get_var(scene, "_is_give_item_popup_window_show") == "1" and scene:is_button_pushed(CLOSE_BUTTON) then
        scene:set_var("_is_give_item_popup_window_close", "1")
    end
    -- A timer reads elapsed for one frame only, so it is asked every frame;
    -- a mark saved while a card faded has no card behind it here.
    if fading and scene:is_timer(FADE_TIMER) then
        fading = false
    end
    if not fading and get_var(scene, FADING) ~= "" then
        scene:set_var(FADING, "")
    end
end
