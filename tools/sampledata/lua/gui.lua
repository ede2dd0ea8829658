-- The GUI scene's script, the front end's flow around the mounted screens:
-- it notes when the start-up logos hand over to the main menu, closes the
-- credits window once the credits have rolled to their end, and serves the
-- strategy guide's window.

function init(scene)
    scene:set_var("_disable_menu", "")
    scene:set_var("_main_menu_shown", "0")
end

function update(scene)
    if scene:get_var("_activate_main_menu") == "1" and scene:get_var("_main_menu_shown") ~= "1" then
        scene:set_var("_main_menu_shown", "1")
    end
    if scene:get_var("_need_to_close_credits") == "1" then
        scene:set_var("_need_to_close_credits", "")
        scene:set_var("_is_in_credits_wnd", "")
    end
    strategy_update(scene)
end
