"""The places' scripts and files as the generators wrote them, for the
walk-through's tests, and a run of scripts in Lua against a scene that
only keeps variables."""

import os
import subprocess
import tempfile

import paths
import places.names
import score_system
import walkthrough
import written


def generated():
    files, table = written.game_files()
    files.update(score_system.score_files())
    # The videos are encoded elsewhere; the checks only look for the files.
    files[walkthrough.INTRO_VIDEO] = files[walkthrough.COMET_VIDEO] = b"OggS"
    return files, table


FILES, TABLE = generated()


def script(place, scene):
    return paths.data_path(paths.place_folder(place), scene + ".lua")


def scene_file(place, scene):
    return paths.data_path(paths.place_folder(place), scene + ".xml")


PORCH, LOFT, DOME = script("jx_porch", "jx_porch"), script("jx_loft", "jx_loft"), script("jx_dome", "jx_dome")


# A scene that keeps variables and nothing else; each step is Lua run after
# the scripts are loaded, and the variables are printed at the end.
FAKE_SCENE = """
local vars = {}
scene = {}
function scene:get_var(name) return vars[name] or "" end
function scene:set_var(name, value) vars[name] = value end
function scene:play_sound_in_group(name, group) vars["played"] = name .. " " .. group end
function scene:fire_event(name) vars["fired"] = (vars["fired"] or "") .. name .. ";" end
-- The animations played on each layer, in order; the scene's clock.
function scene:play_animation_on_layer(animation, layer)
    vars["played_on_" .. layer] = (vars["played_on_" .. layer] or "") .. animation .. ";"
end
now = 0
function scene:get_scene_time() return now end
-- Timers by name: the time each elapses at.
timers = {}
function scene:create_timer(name, seconds) timers[name] = now + seconds end
function scene:is_timer(name) return timers[name] ~= nil and now >= timers[name] end
-- The buttons a step pushes, for that step's frame.
pushed = {}
function scene:is_button_pushed(name) return pushed[name] == true end
-- The keys a step presses, for that step's frame.
pressed = {}
function scene:is_key_pressed_once(name) return pressed[name] == true end
-- The keys and buttons held in a step's frame.
held = {}
function scene:is_key_pressed(name) return held[name] == true end
function dump()
    local names = {}
    for name in pairs(vars) do names[#names + 1] = name end
    table.sort(names)
    for _, name in ipairs(names) do io.write(name, "=", vars[name], "\\n") end
    io.write("--\\n")
end
"""


def run_lua(sources, steps):
    """The variables after each step, as dictionaries; a source is a data
    path the generators wrote, or bytes."""
    # A place's or close-up's scene runs the diary's notes beside the level's helpers.
    if places.names.LEVEL_SCRIPT in sources:
        sources = list(sources) + [paths.DIARY_NOTES_SCRIPT]
    program = FAKE_SCENE + "".join((FILES.get(s, s) if isinstance(s, str) else s).decode() + "\n"
                                   for s in sources)
    program += "".join(step + "\ndump()\npushed = {} pressed = {} held = {}\n" for step in steps)
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "play.lua")
        with open(path, "w") as f:
            f.write(program)
        out = subprocess.run(["lua5.1", path], capture_output=True, text=True, check=True).stdout
    states = []
    for block in out.split("--\n")[:-1]:
        states.append(dict(line.split("=", 1) for line in block.splitlines()))
    return states
