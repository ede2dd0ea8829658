-- The diary: the book fades in and out with the diary, and its close
-- button asks the level to close it. The diary calls ON_CLICK_ with the
-- clicked layer's path, each "/" written as "___".

-- The book holds the pages the player has reached, the others still blank,
-- and on them the entries (ENTRIES, written before this script) whose event
-- has happened, and a note that nothing is written while no page is.
function ON_OPEN(scene)
    local reached = tonumber((scene:get_var("_diary_record_count"))) or 0
    local n = 1
    while scene:is_layer("book/pages/content/page_" .. n) do
        scene:play_animation_on_layer(n <= reached and "mark_show" or "mark_hide", "book/pages/content/page_" .. n)
        n = n + 1
    end
    for _, entry in ipairs(ENTRIES or {}) do
        scene:play_animation_on_layer(happened(scene, entry) and "mark_show" or "mark_hide", entry[1])
    end
    -- Until the first page is written, a note says so.
    scene:play_animation_on_layer(reached > 0 and "mark_hide" or "mark_show", "book/nothing_yet")
    scene:play_animation_on_layer("book_appear", "book")
end

function happened(scene, entry)
    local value = scene:get_var(entry[2])
    if entry[3] then
        return (tonumber(value) or 0) >= entry[3]
    end
    return value == "1"
end

function ON_CLOSE(scene)
    scene:play_animation_on_layer("book_disappear", "book")
end

function ON_CLICK_book___close_button(scene)
    scene:set_var("_diary_close-diary", "1")
end
