-- The order in which the diary's events happened, so that each page tells
-- them as the player did them. ENTRIES (written before this script) gives
-- each entry's layer, the variable its event sets and the least number that
-- variable must reach (none: it must read "1"). The order is a level
-- variable, so it is saved with the chapter: the events' keys joined by "|".
-- The scripts that make an event happen note it at once; the diary, as it
-- opens, notes any it has not heard of (a chapter saved before the notes
-- were kept) in its own order.
DIARY_ORDER = "diary_order"

function happened(scene, entry)
    local value = scene:get_var(entry[2])
    if entry[3] then
        return (tonumber(value) or 0) >= entry[3]
    end
    return value == "1"
end

function event_key(entry)
    return entry[3] and entry[2] .. "=" .. entry[3] or entry[2]
end

local diary_keys

-- Notes that the event with this key has just happened, when the diary
-- tells of it and it is not noted yet.
function note_diary_event(scene, key)
    if not diary_keys then
        diary_keys = {}
        for _, entry in ipairs(ENTRIES or {}) do diary_keys[event_key(entry)] = true end
    end
    if not diary_keys[key] then return end
    local order = scene:get_var(DIARY_ORDER)
    if string.find("|" .. order .. "|", "|" .. key .. "|", 1, true) then return end
    scene:set_var(DIARY_ORDER, order == "" and key or order .. "|" .. key)
end

-- Notes every event that has happened and is not noted yet.
function note_diary_events(scene)
    for _, entry in ipairs(ENTRIES or {}) do
        if happened(scene, entry) then note_diary_event(scene, event_key(entry)) end
    end
end
