-- The diary: the book fades in and out with the diary, and its close
-- button asks the level to close it. The diary calls ON_CLICK_ with the
-- clicked layer's path, each "/" written as "___".

function ON_OPEN(scene)
    scene:play_animation_on_layer("book_appear", "book")
end

function ON_CLOSE(scene)
    scene:play_animation_on_layer("book_disappear", "book")
end

function ON_CLICK_book___close_button(scene)
    scene:set_var("_diary_close-diary", "1")
end
