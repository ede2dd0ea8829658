"""The places' files as the generators wrote them, for the places' tests:
the level, places, hints and texts jobs' files with the HUD's scene and
the diary's notes, and a tree of them written with planted faults."""

import diary_map
import game
import hud
import paths
import written

PORCH = next(p for p in game.PLACES if p.name == "jx_porch")
# The texts too: what a thing says to an item offered to it.
FILES = written.job_files("levels", "places", "hints", "texts")[0]
FILES[hud.HUD_SCENE] = hud.hud_scene()
# Every place's scene runs the diary's notes.
FILES[paths.DIARY_NOTES_SCRIPT] = diary_map.diary_notes_script()


def write_tree(root, changes=(), removed=()):
    written.write_tree(root, FILES, changes, removed)


def scene(place, name):
    return paths.data_path(paths.SCENES, place, name)
