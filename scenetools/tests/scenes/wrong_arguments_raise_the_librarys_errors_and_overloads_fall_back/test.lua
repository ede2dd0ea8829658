-- A call whose arguments do not fit any row of its name fails with the
-- binding library's text; one that fits an earlier row of the name falls
-- back to it. tolua++ takes numbers for texts and numeric texts for numbers.

local function fails(label, expected, ...)
  local ok, text = pcall(...)
  expect(not ok, label .. ': the call failed')
  expect(text == expected, label .. ': ' .. tostring(text))
end

local function returns(label, expected, ...)
  local results = {pcall(...)}
  expect(results[1], label .. ': the call succeeded')
  local got = table.concat(results, ',', 2)
  expect(got == expected, label .. ': ' .. got)
end

function test(scene)
  fails('text for number', "error in function 'create_timer'.\n     argument #3 is 'string'; 'number' expected.\n",
        scene.create_timer, scene, 'bad', 'soon')
  fails('three numbers', "error in function 'create_timer'.\n     argument #4 is 'number'; '[no object]' expected.\n",
        scene.create_timer, scene, 'bad', 1, 2, 3)
  fails('extra argument', "error in function 'get_var'.\n     argument #3 is 'string'; '[no object]' expected.\n",
        scene.get_var, scene, 'v', 'extra')
  fails('missing argument', "error in function 'set_var'.\n     argument #3 is '[no object]'; 'string' expected.\n",
        scene.set_var, scene, 'v')
  fails('no self', "invalid 'self' in function 'GetVar'", scene.get_var, nil, 'v')
  fails('number for self',
        "error in function 'get_var'.\n     argument #1 is 'number'; 'SceneTools::ScenePlayer' expected.\n",
        scene.get_var, 5, 'v')
  fails('Write without text', "error in function 'Write'.\n     argument #1 is '[no object]'; 'string' expected.\n",
        Write)
  returns('number as text', ',12', scene.get_var, scene, 12)
  returns('text as number', 'bell', scene.stop_sound, scene, 'bell', '0.5')
  done()
end
