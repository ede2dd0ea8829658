-- The diary: the book fades in and out with the diary, and its close
-- button asks the level to close it. The diary calls ON_CLICK_ with the
-- clicked layer's path, each "/" written as "___".

-- The book holds the pages the player has reached, the others still blank,
-- and on them the entries (ENTRIES and the order of their events, from the
-- diary's notes) whose event has happened, and a note that nothing is
-- written while no page is.
function ON_OPEN(scene)
    local reached = tonumber((scene:get_var("_diary_record_count"))) or 0
    local n = 1
    while scene:is_layer("book/pages/content/page_" .. n) do
        scene:play_animation_on_layer(n <= reached and "mark_show" or "mark_hide", "book/pages/content/page_" .. n)
        n = n + 1
    end
    note_diary_events(scene)
    write_entries(scene)
    -- Until the first page is written, a note says so.
    scene:play_animation_on_layer(reached > 0 and "mark_hide" or "mark_show", "book/nothing_yet")
    scene:play_animation_on_layer("book_appear", "book")
end

-- Each page's entries whose event has happened, in the order the player
-- did them, one line under the other from the page's first line.
function write_entries(scene)
    local when = {}
    local k = 0
    for key in string.gmatch(scene:get_var(DIARY_ORDER), "[^|]+") do
        k = k + 1
        when[key] = k
    end
    local shown = {}
    for i, entry in ipairs(ENTRIES or {}) do
        if happened(scene, entry) then
            shown[#shown + 1] = {entry = entry, at = when[event_key(entry)] or k + i, guide = i}
        else
            scene:play_animation_on_layer("mark_hide", entry[1])
        end
    end
    table.sort(shown, function(a, b)
        if a.at ~= b.at then return a.at < b.at end
        return a.guide < b.guide
    end)
    local lines = {}
    for _, item in ipairs(shown) do
        local page = string.match(item.entry[1], "^(.*)/")
        lines[page] = (lines[page] or 0) + 1
        scene:play_animation_on_layer("line_" .. lines[page], item.entry[1])
        scene:play_animation_on_layer("mark_show", item.entry[1])
    end
end

function ON_CLOSE(scene)
    scene:play_animation_on_layer("book_disappear", "book")
end

function ON_CLICK_book___close_button(scene)
    scene:set_var("_diary_close-diary", "1")
end
