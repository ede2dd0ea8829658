-- Fails on purpose: a script that returns without done() may have stopped
-- early, so it fails.
function test(scene)
  step(0.2)
  expect(scene:is_layer('room'), 'the room is there')
end
