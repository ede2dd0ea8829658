-- The gallery's script: counts the comet's flights and sends it round
-- again, answers the button with a chime, sparks and a pulse of the star
-- chart, and ticks when the dial moves.

local last_tick = nil

function init(scene)
    scene:set_var("comets", "0")
    scene:fire_event("comet_counted")
end

function update(scene)
    if scene:is_animation_complete("movement", "comet") then
        add_to_counter(scene, "comets", 1)
        scene:fire_event("comet_counted")
        scene:fire_event("comet_again")
    end
    if scene:is_button_pushed("open_button") then
        scene:play_sound("sounds/gallery/chime")
        scene:fire_event("open_pushed")
        scene:fire_event("chart_hint")
    end
    local tick = scene:get_slider_tick("dial")
    if last_tick ~= nil and tick ~= last_tick then
        scene:play_sound("sounds/gallery/dial_tick")
    end
    last_tick = tick
end
