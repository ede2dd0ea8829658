-- Shared by the scenes' scripts: a scene variable used as a counter.

-- Adds `step` to the number the variable holds (an empty or missing one
-- counts as 0) and answers the new count.
function add_to_counter(scene, name, step)
    local value = scene:get_var(name)
    local count = (tonumber(value) or 0) + step
    scene:set_var(name, tostring(count))
    return count
end
