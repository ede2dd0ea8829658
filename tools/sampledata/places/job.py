"""The places' job for build.py: every place's and close-up's pictures,
scenes, scripts, search, hints and glints files and resource lists, the
shared pictures and level script, and the files the puzzles bring; with
the texture table's entries of every picture."""

import game
import looks
import moon_dial
import paths
from draw import canvas, png_bytes
from formats import gtp, srf
from layout import HOST_AT, PROP_SIZE
from places.backgrounds import draw_background
from places.close_up_pictures import CLOSE_UP_LOOKS, draw_clue_plate, draw_frame, draw_host, draw_mat
from places.close_up_scene import close_up_scene
from places.frames import CLUE_PLATE, clue_on_plate, mat_picture_name, matted
from places.hint_files import close_up_glints, glints_file, hints_file
from places.lua_scripts import close_up_script, level_script, place_script
from places.mini_games import (PUZZLE_DATA_FILES, PUZZLE_FILES, PUZZLE_FOLDER_FILES, PUZZLE_OWN_FILES,
                               PUZZLE_SHARED_RESOURCES, picture_name, puzzle_layers, stub_button)
from places.names import (CLOSE_TEXTURE, COMMON_RESOURCES, GLINT_TEXTURE, LEVEL_SCRIPT, PACK_NAME, SUBSCREEN_RESOURCES,
                          TARQUELL_TEXTURE, atlas_texture, pack_path, picture_entry, picture_texture, scene_path,
                          script_path)
from places.prop_pictures import LOCKS_OPEN, PROP_LOOKS, PROP_LOOK_PICTURES, draw_latch, draw_prop, latch_steps
from places.props import close_up_props, place_props
from places.resources import (TARQUELL_ALPHA, TARQUELL_SIZE, common_resources, draw_close_button, draw_glint,
                              mini_game_resources, place_resources, subscreen_resources)
from places.room_scene import place_scene
from places.search import items_file, pack_and_atlas


def build_place(place, files, entries):
    """A place's files and its close-ups', the texture table's entries of
    their pictures added to `entries`."""
    pictures = {}

    def add(name, picture):
        texture = picture_texture(place, name)
        pictures[name] = (texture, picture)

    add("background", draw_background(place.name))
    for prop in place_props(place):
        add(prop.name, draw_prop(prop.name, prop.size))
    for name, picture in looks.pictures(place.name, {n: p for n, (_, p) in pictures.items()}).items():
        add(name, picture)
    files[scene_path(place, place.name)] = place_scene(place)
    files[script_path(place, place.name)] = place_script(place)
    for close_up, _ in game.close_ups(place):
        add_close_up_pictures(close_up, add)
        add_close_up_files(place, close_up, files)
    add_glints_and_search(place, files, entries)
    folder = paths.place_folder(place.name)
    files[paths.data_path(folder, "resources.xml")] = place_resources(place, pictures)
    for texture, picture in pictures.values():
        files[texture + ".png"] = png_bytes(picture)
        entries.append(picture_entry(texture, picture))


def add_close_up_pictures(close_up, add):
    """Every picture of a close-up's scene, each given to `add(name,
    picture)`: its frame, clue plate and mat, the puzzle's host and layers,
    a stub's button or latch, and its props and its own layers with their
    looks."""
    add(close_up.name, draw_frame(close_up))
    if clue_on_plate(close_up):
        add(CLUE_PLATE, draw_clue_plate())
    if matted(close_up):
        add(mat_picture_name(close_up), draw_mat(close_up))
    if close_up.mini_game:
        add(close_up.mini_game.name, draw_host(close_up))
        if close_up.mini_game.type == moon_dial.TYPE:
            for name, picture in moon_dial.pictures().items():
                add(name, picture)
    button = stub_button(close_up)
    if button == game.LATCH_LAYER:
        add(button, draw_latch(0, close_up.mini_game.latch_clicks))
        for k, step in enumerate(latch_steps(close_up.mini_game), 1):
            add(step, draw_latch(k, close_up.mini_game.latch_clicks))
    elif button:
        add(button, draw_prop(button, PROP_SIZE))
    for path, _, _, picture, _ in puzzle_layers(close_up):
        if picture is not None:
            add(picture_name(close_up, path), picture)
    for prop in close_up_props(close_up):
        add(prop.name, draw_prop(prop.name, prop.size))
        if prop.name in LOCKS_OPEN:
            add(prop.name + "_open", draw_prop(prop.name, prop.size, fitted_part=True))
        for _, picture in PROP_LOOKS.get(prop.name, ()):
            add(picture, PROP_LOOK_PICTURES[picture](prop.size))
    for _, _, picture, drawing in CLOSE_UP_LOOKS.get(close_up.name, ()):
        add(picture, drawing(close_up))


def add_close_up_files(place, close_up, files):
    """A close-up's scene and script, the data files its puzzle reads, and
    its glints and hints files."""
    if close_up.mini_game and close_up.mini_game.type in PUZZLE_DATA_FILES:
        files.update(PUZZLE_DATA_FILES[close_up.mini_game.type](HOST_AT))
    files[scene_path(place, close_up.name)] = close_up_scene(place, close_up)
    files[script_path(place, close_up.name)] = close_up_script(close_up)
    folder = paths.place_folder(place.name)
    if close_up.glints:
        files[paths.data_path(folder, close_up.name + "_glints.xml")] = close_up_glints(close_up)
    if close_up.hints:
        files[paths.data_path(folder, close_up.name + "_hints.xml")] = hints_file(close_up.name,
                                                                                 mini_game=close_up.mini_game)


def add_glints_and_search(place, files, entries):
    """A place's glints file; a hidden-object place's atlas, texture pack,
    items and hints files."""
    folder = paths.place_folder(place.name)
    objects = game.hidden_objects(place.name)
    if place.glints:
        files[paths.data_path(folder, "glints.xml")] = glints_file(place)
    if place.hidden_objects:
        atlas, pack, _ = pack_and_atlas(place)
        files[atlas_texture(place) + ".png"] = png_bytes(atlas)
        entries.append(picture_entry(atlas_texture(place), atlas))
        files[pack_path(place)] = gtp.write(pack)
        files[paths.data_path(folder, PACK_NAME + ".srf")] = srf.write(srf.alpha_blended(
            srf.Layer(atlas_texture(place))))
        files[paths.data_path(folder, "items.xml")] = items_file(place)
        files[paths.data_path(folder, "hints.xml")] = hints_file(place.name, objects, place=place)


def build_places():
    files, entries = {}, []
    for place in game.PLACES:
        build_place(place, files, entries)
    common_pictures = [(GLINT_TEXTURE, draw_glint()), (CLOSE_TEXTURE, draw_close_button()),
                       (TARQUELL_TEXTURE, canvas(*TARQUELL_SIZE, (0, 0, 0, TARQUELL_ALPHA)))]
    for texture, picture in common_pictures:
        files[texture + ".png"] = png_bytes(picture)
        entries.append(picture_entry(texture, picture))
    files[COMMON_RESOURCES] = common_resources()
    files[SUBSCREEN_RESOURCES] = subscreen_resources()
    files[LEVEL_SCRIPT] = level_script()
    resource_files, resource_entries = mini_game_resources()
    files.update(resource_files)
    entries += resource_entries
    for make in PUZZLE_FOLDER_FILES.values():
        own, pictures = make()
        files.update(own)
        for texture, picture in pictures.items():
            files[texture + ".png"] = png_bytes(picture)
            entries.append(picture_entry(texture, picture))
    for make in PUZZLE_FILES.values():
        more, more_entries = make()
        files.update(more)
        entries += more_entries
    for make in PUZZLE_SHARED_RESOURCES:
        shared, shared_entries = make()
        files.update(shared)
        entries += shared_entries
    for mini_game in {m.type: m for place in game.PLACES for m in game.mini_games(place)}.values():
        if mini_game.type in PUZZLE_OWN_FILES:
            data, pictures = PUZZLE_OWN_FILES[mini_game.type]()
            files.update(data)
            for texture, picture in pictures.items():
                files[texture + ".png"] = png_bytes(picture)
                entries.append(picture_entry(texture, picture))
    return files, entries
