function test(scene)
  expect(scene:get_edit_box_value('name') == 'abc', 'the edit box holds its quoted text')
  expect(scene:get_slider_tick('dial') == '2', 'the slider stands on its tick')
  expect(scene:get_slider_tick_count('dial') == '5', 'of its tick count')
  done()
end
