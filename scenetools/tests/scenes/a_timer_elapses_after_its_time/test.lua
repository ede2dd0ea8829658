-- The scene's own script sees the timer elapse in the frame it does; the
-- elapsed timer is gone afterwards.
function update(scene)
  if scene:is_timer('bell') then scene:set_var('rang', 'yes') end
end

function test(scene)
  scene:create_timer('bell', 1)
  step(0.5)
  expect(scene:get_var('rang') == '', 'half a second is too early')
  step(0.6)
  expect(scene:get_var('rang') == 'yes', 'the timer elapsed after its second')
  expect(not scene:is_timer('bell'), 'and is gone after the frame it elapsed in')
  done()
end
