function test(scene)
  expect(not scene:is_playing_animation('fade', 'door'), 'nothing plays before the event')
  scene:fire_event('open')
  step(0.1)
  expect(scene:is_playing_animation('fade', 'door'), 'the event started the door its animation')
  expect(not scene:is_playing_animation('fade', 'room'), 'the room is not bound to the event')
  done()
end
