"""The places and their close-ups as first scenes: each place a room with
the layers its quests, passages and close-ups name (an opener button per
close-up, a layer per passage, pick-up, drop zone and highlighted thing),
each close-up a dimmed screen with a framed board, its puzzle's host layer
(named after the puzzle, carrying "mini_game_name") and a close button.
The two hidden-object places hold their objects as layers of a masked
texture pack and have the items file and the hints files; glints files
name layers of their scenes. The scripts open a place's close-ups when
their openers are pushed and close a close-up once its puzzle is done.

Every picture is drawn at the size it is shown, so a test can compose the
expected frame from the pictures and the positions written here (and in
layout.py, which holds the screen's geometry).

A module a job, each importing only those listed above it:
  names              where a place's files go, the names of its shaders
  frames             where a close-up's frame, title, clue and close button stand
  room_things        the rooms' things drawn from shapes
  search             a hidden-object place's search: its pictures, atlas and items
  props              the props of places and close-ups, where each stands
  prop_pictures      what a prop shows, its changing looks, the latch
  backgrounds        each place painted, and the place as the player sees it
  close_up_pictures  a close-up's frame, mat, clue plate and puzzle board
  mini_games         what each puzzle type brings to its close-up
  room_scene         a place's scene
  lua_scripts        the places', close-ups' and level's Lua scripts
  close_up_scene     a close-up's scene
  hint_files         the hints and glints files
  resources          the resource lists and the pictures every place shares
  job                build_places(): all of it, for build.py"""

from places.job import build_places  # noqa: F401  the places' job, as build.py runs it
