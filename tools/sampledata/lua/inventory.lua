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

-- This script runs every frame and nearly always nothing has changed, so
-- what it can know it keeps instead of asking the scene: the game shows
-- the pop-up ("_is_give_item_popup_window_show") only right after opening
-- it through ON_OPEN_GIVE_ITEM_POPUP and hides it right after closing it,
-- and no one but this script marks a card fading. Both are read once, in
-- the first frame, for what a saved game brought back.
local shown = false
local marked = false
local started = false

function ON_OPEN_GIVE_ITEM_POPUP(scene)
    shown = true
    scene:play_animation_on_layer("pop_up_show", POP_UP)
end

function ON_CLOSE_GIVE_ITEM_POPUP(scene)
    shown = false
    scene:play_animation_on_layer("pop_up_hide", POP_UP)
    fading = true
    marked = true
    scene:set_var(FADING, "1")
    scene:create_timer(FADE_TIMER, FADE_SECONDS)
end

function update(scene)
    if not started then
        started = true
        shown = scene:get_var("_is_give_item_popup_window_show") == "1"
        marked = scene:get_var(FADING) ~= ""
    end
    if shown and scene:is_button_pushed(CLOSE_BUTTON) then
        scene:set_var("_is_give_item_popup_window_close", "1")
    end
    -- A timer reads elapsed for one frame only, so it is asked every frame
    -- of a fade; a mark saved while a card faded has no card behind it here.
    if fading and scene:is_timer(FADE_TIMER) then
        fading = false
    end
    if not fading and marked then
        marked = false
        scene:set_var(FADING, "")
    end
end
