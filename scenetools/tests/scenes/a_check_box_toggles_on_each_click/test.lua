function test(scene)
  expect(not scene:get_check_box_state('box'), 'the box starts cleared')
  click('box')
  expect(scene:get_check_box_state('box'), 'a click ticks it')
  click('box')
  expect(not scene:get_check_box_state('box'), 'a second click clears it')
  done()
end
