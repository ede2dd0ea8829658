-- Fails on purpose: the runner must report a false expectation with its line.
function test(scene)
  expect(scene:is_layer('room'), 'the room is there')
  expect(scene:is_layer('door'), 'the door is there')
  done()
end
