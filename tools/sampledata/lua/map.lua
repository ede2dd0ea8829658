-- The travel map of either chapter: on opening, each slot shows what the
-- map published for it (the place the player is in, places that cannot
-- be entered, places with work left); a click on an enterable place asks
-- the level to travel there, the close button to close the map.

local SLOT_LISTS = {
    {"slot_porch", "slot_parlour", "slot_loft", "slot_dome"},
    {"slot_glasshouse", "slot_pond"},
}

local function slots(scene)
    for _, list in ipairs(SLOT_LISTS) do
        if scene:is_layer("root_container/" .. list[1]) then
            return list
        end
    end
    return {}
end

local function mark(scene, key, name, shown)
    scene:play_animation_on_layer(shown and "mark_show" or "mark_hide", "root_container/" .. key .. "/slot/" .. name)
end

local SHOWN = {"background", "root_container", "close_button"}

-- Whether the map's layers are shown; nil until the first update. A state
-- saved while the map was open brings its layers back shown, under a map
-- that starts closed: the first update hides them at once.
local shown = nil

function ON_CLOSE(scene)
    shown = false
    for _, layer in ipairs(SHOWN) do
        scene:play_animation_on_layer("book_disappear", layer)
    end
end

function ON_OPEN(scene)
    shown = true
    for _, layer in ipairs(SHOWN) do
        scene:play_animation_on_layer("book_appear", layer)
    end
    local enterable = scene:get_var("_engine_map_availabled_scenes")
    local quests = scene:get_var("_engine_map_active_quests")
    local current = tonumber((scene:get_var("_engine_map_current_place")))
    for i, key in ipairs(slots(scene)) do
        mark(scene, key, "here", i == current)
        mark(scene, key, "locked", string.sub(enterable, i, i) ~= "1")
        mark(scene, key, "quest", string.sub(quests, i, i) == "1")
    end
end

function update(scene)
    if scene:get_var("_map_state") ~= "opened" then
        if shown == nil then
            for _, layer in ipairs(SHOWN) do
                scene:play_animation_on_layer("mark_hide", layer)
            end
            shown = false
        end
        return
    end
    if scene:is_button_pushed("close_button") then
        scene:set_var("_map_close_button_pressed", "1")
    end
    local enterable = scene:get_var("_engine_map_availabled_scenes")
    for i, key in ipairs(slots(scene)) do
        if string.sub(enterable, i, i) == "1" and
                scene:is_clicked_on_layer("root_container/" .. key .. "/slot/opened_picture") then
            scene:set_var("_map_go_to_place", tostring(i))
        end
    end
end
