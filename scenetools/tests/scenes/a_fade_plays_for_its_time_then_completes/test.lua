-- The scene's own script sees the fade complete in the frame it does.
function update(scene)
  if scene:is_animation_complete('fade', 'room') then scene:set_var('faded', 'yes') end
end

function test(scene)
  expect(scene:is_playing_animation('fade', 'room'), 'the fade plays from the first frame')
  step(0.5)
  expect(scene:is_playing_animation('fade', 'room'), 'half way it still plays')
  expect(scene:get_var('faded') == '', 'and has not completed')
  step(0.6)
  expect(scene:get_var('faded') == 'yes', 'after its second it completed')
  expect(not scene:is_playing_animation('fade', 'room'), 'and no longer plays')
  done()
end
