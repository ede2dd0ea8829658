-- The HUD scene's script: it follows the level's requests (hint or skip
-- mode, a hint or skip just used, the next score plate, new achievements,
-- the diary's record count, the score) and turns the HUD's buttons into the
-- level's variables (the map, the mahjong alternative, the desktop note,
-- the dialog's next phrase).

local plate_timer = "plate_hold"
local toast_timer = "toast_hold"
local charge_timer = "hint_charge"
-- The ring's full frame (it starts from the empty frame 0), and the
-- variable its fill reads its speed from, in frames a second.
local CHARGE_LAST_FRAME = 7
local CHARGE_SPEED = "hud_charge_speed"
-- Whether the plate and the toast are up, kept in the level's variables:
-- the HUD's saved look keeps them up in the next place or after a restart,
-- where this script starts afresh and takes them down at once.
local PLATE_SHOWING = "hud_plate_showing"
local TOAST_SHOWING = "hud_toast_showing"
-- The toast's text: the key of the received achievement's title.
local TOAST_TEXT = "hud_toast_text"
local ACHIEVEMENT_TITLE = "gameplay/ui/achievements/"
-- The plate and the toast take turns, each held as long.
local PLATE_HOLD = 2.5
local TOAST_HOLD = PLATE_HOLD
-- Achievements received in this place and not yet toasted, oldest first.
local toasts = {}
local resumed = false
-- Whether the mahjong button is up; unknown until the first frame, when the
-- HUD's saved look may still hold it from the last place.
local mahjong_shown = nil
-- The scene's methods, looked up once: a lookup through the bindings walks
-- the class's tables on every call, and this script runs every frame.
local get_var, set_var, fire_event, is_button_pushed, create_timer, is_timer, is_key_pressed

-- Each call into the scene costs far more than the script's own steps, and
-- nearly every frame nothing has changed: what only this script writes is
-- kept here as well and not read back, and a timer is asked only while it
-- runs. Whether the plate and the toast are up (taken down on resuming).
local plate_showing = false
local toast_showing = false
-- The last achievements' state taken in, as "_old_achievements_state".
local old_state = ""
-- The hint's recharge timer may be running ("_hint_state" charging).
local charging = false
-- The skip button shows greyed: skips are off in the player's difficulty.
local skip_greyed = false
-- "_hidden_completed-" and the place, once the place is known.
local completed_name = nil

-- A notice taken down fades out before the next one comes in its place.
local gap_timer = "notice_gap"
local GAP = 0.4
local in_gap = false

local function notice_hidden(scene)
    in_gap = true
    create_timer(scene, gap_timer, GAP)
end

-- Neither the plate nor the toast is up, nor fading out.
local function place_free()
    return not in_gap and not plate_showing and not toast_showing
end

-- A push of a button ends with the release of a press that the scene took
-- (one in a frame in which this script ran and saw the mouse button held),
-- at most two frames of this script after the last one in which it saw it
-- held: the release reaches the buttons in the next frame of input the
-- scene takes, which may come one frame after the script runs again. With
-- nothing held for longer, no button can be pushed and none is asked.
local WATCH_FRAMES = 3
local watch = WATCH_FRAMES

local function buttons_update(scene)
    watch = watch - 1
    if is_button_pushed(scene, "left_part_parent/map_button") then
        set_var(scene, "_click_on_map", "1")
    end
    if is_button_pushed(scene, "right_part_parent/mahjong_button") then
        set_var(scene, "_ho_alternative_minigame_active", "1")
    end
    -- The note is written to the player's desktop, out of sight: the
    -- comment says where it went and what it says.
    if is_button_pushed(scene, "right_part_parent/note_button") then
        set_var(scene, "_save_borsh_on_desktop", "1")
        set_var(scene, "_show_comment", "hud/note_saved")
    end
    if is_button_pushed(scene, "dialog_parent/dialog_text_parent/dialog_next") then
        set_var(scene, "_show_next_dialog_phrase", "1")
    end
end

-- A mode asked for ("hint" or "skip") shows its button; any request is
-- taken in.
local function hint_mode(scene, mode)
    if mode == "hint" then
        fire_event(scene, skip_greyed and "hint_mode_after_greyed_skip" or "hint_mode")
        skip_greyed = false
    elseif mode == "skip" then
        -- A skip the level will refuse does not look ready: the button is
        -- greyed, and a push only says that skips are off.
        skip_greyed = get_var(scene, "_difficulty_level_skip") == "inactive"
        fire_event(scene, skip_greyed and "skip_mode_greyed" or "skip_mode")
    end
    set_var(scene, "_change_hint_button_mode", "")
end

-- A hint names its recharge time; a skip takes the skip's. The ring fills
-- over that time, the buttons take no push meanwhile, and the state says
-- "charged" once the time is over.
local function hint_used(scene, hint)
    local seconds = tonumber(hint) or tonumber((get_var(scene, "_SKIP_CHARGE_TIME"))) or 0
    set_var(scene, "_hint_used", "")
    set_var(scene, "_skip_used", "")
    set_var(scene, "_hint_state", "charging")
    set_var(scene, CHARGE_SPEED, string.format("%f", seconds > 0 and CHARGE_LAST_FRAME / seconds or 100))
    fire_event(scene, "hint_used")
    create_timer(scene, charge_timer, seconds)
    charging = true
end

-- A state no longer "charging" (the charge ended from outside) frees the
-- buttons too.
local function charge_update(scene)
    local state = get_var(scene, "_hint_state")
    if state ~= "charging" or is_timer(scene, charge_timer) then
        charging = false
        if state == "charging" then
            set_var(scene, "_hint_state", "charged")
        end
        fire_event(scene, "hint_recharged")
    end
end

-- A notice up when the script starts belongs to the place (or the run)
-- that raised it: it goes at once, and the plate's request with it, whose
-- points the level counted when it handed the plate over. (A plate handed
-- over in this place's first frame is not up yet, and shows.)
local function resume(scene)
    resumed = true
    old_state = get_var(scene, "_old_achievements_state")
    -- A charge saved with the HUD's look may still run here.
    charging = get_var(scene, "_hint_state") == "charging"
    if get_var(scene, PLATE_SHOWING) == "1" then
        set_var(scene, PLATE_SHOWING, "")
        set_var(scene, "_bonus_plate_name", "")
        fire_event(scene, "plate_vanish")
    end
    if get_var(scene, TOAST_SHOWING) == "1" then
        set_var(scene, TOAST_SHOWING, "")
        fire_event(scene, "toast_vanish")
    end
end

local function plate_show(scene, name)
    plate_showing = true
    set_var(scene, PLATE_SHOWING, "1")
    -- Each plate says what it is for in a text of its own.
    set_var(scene, "bonus_plate_text", "gameplay/ui/plates/" .. name)
    fire_event(scene, "plate_show")
    create_timer(scene, plate_timer, PLATE_HOLD)
end

local function plate_hide(scene)
    plate_showing = false
    set_var(scene, PLATE_SHOWING, "")
    fire_event(scene, "plate_hide")
    notice_hidden(scene)
    -- Emptied, the level hands over the next plate.
    set_var(scene, "_bonus_plate_name", "")
end

-- The state lists every achievement in the profile's order, "unlocked",
-- "locked" or its progress; the ones unlocked since the last state are new.
local function newly_received(old, new)
    local before = {}
    for entry in string.gmatch(old, "[^|]+") do
        before[#before + 1] = entry
    end
    local index = 0
    for entry in string.gmatch(new, "[^|]+") do
        index = index + 1
        if entry == "unlocked" and before[index] ~= "unlocked" then
            toasts[#toasts + 1] = string.format("achievment_%02d", index)
        end
    end
end

local function card_up(scene)
    return get_var(scene, "_is_give_item_popup_window_show") ~= ""
end

local function achievements_changed(scene, new)
    local old = old_state
    old_state = new
    set_var(scene, "_old_achievements_state", new)
    -- A chapter's first state is where it starts, not news.
    if old ~= "" then
        newly_received(old, new)
    end
end

-- Asked only while a toast is up or one waits.
local function toast_update(scene)
    local showing = toast_showing
    -- One thing to read at a time: the toast waits for a reward card to be
    -- closed.
    if not showing and #toasts > 0 and place_free() and not card_up(scene) then
        toast_showing = true
        set_var(scene, TOAST_SHOWING, "1")
        set_var(scene, TOAST_TEXT, ACHIEVEMENT_TITLE .. table.remove(toasts, 1))
        fire_event(scene, "toast_show")
        create_timer(scene, toast_timer, TOAST_HOLD)
    elseif showing and card_up(scene) then
        -- A card come while the toast is up takes it down at once; it shows
        -- again once the card is closed.
        table.insert(toasts, 1, string.sub(get_var(scene, TOAST_TEXT), #ACHIEVEMENT_TITLE + 1))
        toast_showing = false
        set_var(scene, TOAST_SHOWING, "")
        fire_event(scene, "toast_vanish")
    elseif showing and is_timer(scene, toast_timer) then
        toast_showing = false
        set_var(scene, TOAST_SHOWING, "")
        fire_event(scene, "toast_hide")
        notice_hidden(scene)
    end
end

-- The mahjong button belongs to a search: it is up while the object list
-- shows and the place's search is not over, and nowhere else. The list,
-- once shown, is marked so for the rest of the place, and a search once
-- over stays over: neither is asked again.
local list_shown = false
local search_over = false
local function mahjong_update(scene)
    if not completed_name then
        local place = get_var(scene, "_current_place")
        if place ~= "" then
            completed_name = "_hidden_completed-" .. place
        end
    end
    list_shown = list_shown or get_var(scene, "_ui_is_item_list_showed") == "1"
    search_over = list_shown and completed_name ~= nil and get_var(scene, completed_name) == "1"
    local wanted = list_shown and not search_over
    if mahjong_shown ~= wanted then
        mahjong_shown = wanted
        fire_event(scene, wanted and "mahjong_show" or "mahjong_hide")
    end
end

-- The score and the diary's record count as last shown (nil before the
-- first frame, which shows them).
local shown_score = nil
local shown_records = nil

-- Nearly every frame nothing has changed: the frame reads what the level
-- may have changed and compares it here, and only a change, a notice up or
-- waiting, a charge or a press under way calls further.
function update(scene)
    if not resumed then
        get_var, set_var, fire_event = scene.get_var, scene.set_var, scene.fire_event
        is_button_pushed, create_timer, is_timer = scene.is_button_pushed, scene.create_timer, scene.is_timer
        is_key_pressed = scene.is_key_pressed
        resume(scene)
    end
    if is_key_pressed(scene, "MOUSE1") then
        watch = WATCH_FRAMES
        buttons_update(scene)
    elseif watch ~= 0 then
        buttons_update(scene)
    end

    local value = get_var(scene, "_change_hint_button_mode")
    if value ~= "" then
        hint_mode(scene, value)
    end
    value = get_var(scene, "_hint_used")
    if value ~= "" or get_var(scene, "_skip_used") ~= "" then
        hint_used(scene, value)
    elseif charging then
        charge_update(scene)
    end

    -- A timer reads elapsed for one frame only: the gap is watched every
    -- frame, whether or not a notice waits for it.
    if in_gap and is_timer(scene, gap_timer) then
        in_gap = false
    end
    if plate_showing then
        if is_timer(scene, plate_timer) then
            plate_hide(scene)
        end
    elseif not in_gap and not toast_showing then
        value = get_var(scene, "_bonus_plate_name")
        if value ~= "" then
            plate_show(scene, value)
        end
    end
    value = get_var(scene, "_new_achievements_state")
    if value ~= old_state and value ~= "" then
        achievements_changed(scene, value)
    end
    if toast_showing or toasts[1] then
        toast_update(scene)
    end

    value = get_var(scene, "TOTAL_SCORE")
    if value ~= shown_score then
        shown_score = value
        fire_event(scene, "score_changed")
    end
    value = get_var(scene, "_diary_record_count")
    if value ~= shown_records then
        shown_records = value
        fire_event(scene, "records_changed")
    end

    if search_over then
        return
    end
    if list_shown and completed_name then
        -- The search under way: only its end is news.
        if get_var(scene, completed_name) == "1" then
            search_over = true
            mahjong_shown = false
            fire_event(scene, "mahjong_hide")
        end
    else
        mahjong_update(scene)
    end
end
