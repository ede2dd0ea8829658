-- The mahjong background's script: the old fox ("tarquell") knocks when
-- clicked, which closes the board.

function init(scene)
    scene:set_var("_mahjong_background", "1")
end

function update(scene)
    if scene:is_clicked_on_layer("tarquell") then
        scene:play_sound("sounds/mahjong/click")
    end
end
