-- The scene's own script: a pushed button opens the door.
function update(scene)
  if scene:is_button_pushed('open_button') then scene:set_var('door', 'open') end
end

function test(scene)
  expect(scene:get_var('door') == '', 'the door starts shut')
  click('open_button')
  expect(scene:get_var('door') == 'open', 'the pushed button opened the door')
  done()
end
