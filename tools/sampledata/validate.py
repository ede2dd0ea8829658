#!/usr/bin/python3
"""Checks a built sample data tree.

    validate.py INSTALL_ROOT SCENE_RESOLVER GAME_RESOLVER
    validate.py --rules

Every font, material, texture and text the data names must resolve, and
every binary file must read back as its format says. The readers here are a
third implementation, sharing nothing with the writers, so a writer fault
is not mirrored by its own check. Scenes are checked as the engine resolves
them, through SCENE_RESOLVER (kx_sceneresolve), and the level, quest,
navigation and inventory files as the game loads them, through
GAME_RESOLVER (kx_gameresolve): what their loaders refuse is reported from
there, and what spans files is checked here. The checks live in
validation/, a module per family of data; every problem names the rule it
breaks, from the one list in validation/rules.py, which --rules prints.
Prints the problems and exits 1 when there are any."""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import extras  # noqa: E402
import paths  # noqa: E402
from validation.base import (  # noqa: E402,F401
    FormatError, Problem, Tree, problem_of)
from validation.rules import RULES  # noqa: E402
from validation.resources import (  # noqa: E402,F401
    check_audio, check_console, check_engine_resources, check_fonts, check_material_textures, check_picture_sizes,
    check_texts, check_textures, read_glyph_file, read_material, read_model, read_particles, read_text_ids,
    read_texture_table, repeated_frame_problems, slow_png)
from validation.scenes import (  # noqa: E402,F401
    check_mahjong, check_particles, check_scenes, hint_ring_clear_problems, hint_ring_problems, lasting_effect_problems,
    opener_cursor_problems, read_texture_pack)
from validation.game import (  # noqa: E402,F401
    check_descriptions, check_game, check_inventory, check_level_files, search_list_problems)
from validation.placefiles import scene_layers  # noqa: E402,F401
from validation.progress import finish_plate_problems, gift_card_problems  # noqa: E402,F401
from validation.scripts import check_place_scripts  # noqa: E402,F401
from validation.shell import (  # noqa: E402,F401
    SHELL_FONTS, check_diary_and_map, check_extras, check_hud, check_menus, check_shell, check_windows,
    collection_landing_problems, dialog_bar_problems)
from validation.look import (  # noqa: E402,F401
    SearchPicture, board_problems, check_the_look, frame_clear_problems, frame_problems, screen_problems,
    search_problems, title_strip_problems)
from validation.regions import check_region_maps, region_problems  # noqa: E402,F401
from validation.lenses import check_lens_boards, lens_problems, mark_problems  # noqa: E402,F401
from validation.solved import check_solved_looks, solved_look_problems, unchanged_problems  # noqa: E402,F401
from validation.steps import step_where_problems  # noqa: E402,F401
from validation.goback import check_ways_back, glyph_count, way_back_problems  # noqa: E402,F401
from validation.claws import check_held_rocks, held_rock_problems  # noqa: E402,F401
from validation.fitted import check_fitted_items, fitted_problems  # noqa: E402,F401
from validation.pieces import check_held_pieces, held_piece_problems  # noqa: E402,F401
from validation.panel import check_rules_panel, rules_panel_problems, wrapped_lines  # noqa: E402,F401
from validation.starts import check_starts, skip_replay_problems, start_problems  # noqa: E402,F401
from validation.maptitles import check_map_titles, map_title_problems  # noqa: E402,F401


def validate(root, resolver, game_resolver):
    tree = Tree(root)
    try:
        table = read_texture_table(tree)
    except (FormatError, OSError) as error:
        return [problem_of(error)]
    check_textures(tree, table)
    # The wallpapers go to the desktop as they are; the particles' frames
    # are padded by their own library.
    check_picture_sizes(tree, (extras.WALLPAPERS, paths.PARTICLES))
    check_console(tree, table)
    codes_by_name = {}
    try:
        codes_by_name = check_fonts(tree, table)
    except FormatError as error:
        tree.report(error)
    text_ids = {}
    try:
        check_texts(tree, codes_by_name, text_ids)
    except FormatError as error:
        tree.report(error)
    check_scenes(tree, table, text_ids, set(codes_by_name), resolver)
    check_particles(tree)
    check_windows(tree, table, text_ids, set(codes_by_name), resolver)
    check_mahjong(tree, table, text_ids, set(codes_by_name), resolver)
    check_game(tree, table, game_resolver, text_ids)
    check_menus(tree, table, text_ids, set(codes_by_name), resolver)
    check_diary_and_map(tree, table, text_ids, set(codes_by_name), resolver)
    check_engine_resources(tree, table)
    check_hud(tree, table, text_ids, set(codes_by_name), resolver)
    check_the_look(tree)
    check_region_maps(tree)
    check_lens_boards(tree)
    check_solved_looks(tree)
    check_ways_back(tree)
    check_held_rocks(tree)
    check_fitted_items(tree)
    check_held_pieces(tree)
    check_starts(tree)
    if tree.exists(paths.LEVELS) and tree.exists(paths.FONT_LIST):
        check_rules_panel(tree, text_ids)
    if tree.exists(paths.FONT_LIST):
        check_map_titles(tree, text_ids)
    try:
        check_shell(tree, table, text_ids, set(codes_by_name))
    except FormatError as error:
        tree.report(error)
    try:
        check_audio(tree)
    except FormatError as error:
        tree.report(error)
    try:
        check_extras(tree, text_ids)
    except FormatError as error:
        tree.report(error)
    return tree.problems


def main():
    if sys.argv[1:] == ["--rules"]:
        width = max(len(rule) for rule in RULES)
        for rule, demand in RULES.items():
            print("%-*s  %s" % (width, rule, demand))
        return 0
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    problems = validate(*(os.path.abspath(argument) for argument in sys.argv[1:4]))
    for problem in problems:
        print("sampledata: error: " + problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
