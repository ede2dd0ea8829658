-- The HUD scene's script: it follows the level's requests (hint or skip
-- mode, a hint or skip just used, the next score plate, new achievements,
-- the diary's record count, the score) and turns the HUD's buttons into the
-- level's variables (the map, the mahjong alternative, the desktop note,
-- the dialog's next phrase).

local shown = {}
local plate_timer = "plate_hold"
local toast_timer = "toast_hold"
local charge_timer = "hint_charge"
-- Whether the plate and the toast are up, kept in the level's variables:
-- the HUD's saved look shows them again in the next place or after a
-- restart, where this script starts afresh and must still take them down.
local PLATE_SHOWING = "hud_plate_showing"
local TOAST_SHOWING = "hud_toast_showing"
local PLATE_HOLD = 2.5
local TOAST_HOLD = 3.0
local resumed = false
local mahjong_shown = false

-- Fires `event` once each time the variable's value changes.
local function on_change(scene, name, event)
    local value = scene:get_var(name)
    if shown[name] ~= value then
        shown[name] = value
        scene:fire_event(event)
    end
end

local function buttons_update(scene)
    if scene:is_button_pushed("left_part_parent/map_button") then
        scene:set_var("_click_on_map", "1")
    end
    if scene:is_button_pushed("right_part_parent/mahjong_button") then
        scene:set_var("_ho_alternative_minigame_active", "1")
    end
    if scene:is_button_pushed("right_part_parent/note_button") then
        scene:set_var("_save_borsh_on_desktop", "1")
    end
    if scene:is_button_pushed("dialog_parent/dialog_text_parent/dialog_next") then
        scene:set_var("_show_next_dialog_phrase", "1")
    end
end

local function hint_update(scene)
    local mode = scene:get_var("_change_hint_button_mode")
    if mode == "hint" then
        scene:fire_event("hint_mode")
    elseif mode == "skip" then
        scene:fire_event("skip_mode")
    end
    if mode ~= "" then
        scene:set_var("_change_hint_button_mode", "")
    end
    -- A hint names its recharge time; a skip takes the skip's. The ring
    -- fills meanwhile, and the state says "charged" once the time is over.
    local hint = scene:get_var("_hint_used")
    if hint ~= "" or scene:get_var("_skip_used") ~= "" then
        local seconds = tonumber(hint) or tonumber((scene:get_var("_SKIP_CHARGE_TIME"))) or 0
        scene:set_var("_hint_used", "")
        scene:set_var("_skip_used", "")
        scene:set_var("_hint_state", "charging")
        scene:fire_event("hint_used")
        scene:create_timer(charge_timer, seconds)
    elseif scene:get_var("_hint_state") == "charging" and scene:is_timer(charge_timer) then
        scene:set_var("_hint_state", "charged")
        scene:fire_event("hint_recharged")
    end
end

-- A notice shown when the script starts was shown by a HUD before: its
-- hold starts anew.
local function resume(scene)
    resumed = true
    if scene:get_var(PLATE_SHOWING) == "1" then
        -- The saved look keeps the plate, not the text it was given.
        scene:fire_event("plate_resume")
        scene:create_timer(plate_timer, PLATE_HOLD)
    end
    if scene:get_var(TOAST_SHOWING) == "1" then
        scene:create_timer(toast_timer, TOAST_HOLD)
    end
end

local function plate_update(scene)
    local showing = scene:get_var(PLATE_SHOWING) == "1"
    if not showing and scene:get_var("_bonus_plate_name") ~= "" then
        scene:set_var(PLATE_SHOWING, "1")
        -- Each plate says what it is for in a text of its own.
        scene:set_var("bonus_plate_text", "gameplay/ui/plates/" .. scene:get_var("_bonus_plate_name"))
        scene:fire_event("plate_show")
        scene:create_timer(plate_timer, PLATE_HOLD)
    elseif showing and scene:is_timer(plate_timer) then
        scene:set_var(PLATE_SHOWING, "")
        scene:fire_event("plate_hide")
        -- Emptied, the level hands over the next plate.
        scene:set_var("_bonus_plate_name", "")
    end
end

local function toast_update(scene)
    local new = scene:get_var("_new_achievements_state")
    if new ~= "" and new ~= scene:get_var("_old_achievements_state") then
        scene:set_var("_old_achievements_state", new)
        scene:set_var(TOAST_SHOWING, "1")
        scene:fire_event("toast_show")
        scene:create_timer(toast_timer, TOAST_HOLD)
    elseif scene:get_var(TOAST_SHOWING) == "1" and scene:is_timer(toast_timer) then
        scene:set_var(TOAST_SHOWING, "")
        scene:fire_event("toast_hide")
    end
end

-- The mahjong button belongs to a hidden-object place, whose list shows.
local function mahjong_update(scene)
    if not mahjong_shown and scene:get_var("_ui_is_item_list_showed") == "1" then
        mahjong_shown = true
        scene:fire_event("mahjong_show")
    end
end

function update(scene)
    if not resumed then
        resume(scene)
    end
    buttons_update(scene)
    hint_update(scene)
    plate_update(scene)
    toast_update(scene)
    on_change(scene, "TOTAL_SCORE", "score_changed")
    on_change(scene, "_diary_record_count", "records_changed")
    mahjong_update(scene)
end
