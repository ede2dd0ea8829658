#!/usr/bin/python3
"""Builds the sample data tree.

    build.py OUTPUT_FOLDER --sceneresolve PROGRAM --gameresolve PROGRAM [--stamp FILE] [--pyrowrite PROGRAM] [--variant loose|dev]
             [--stub-puzzles]
    build.py OUTPUT_FOLDER --copy-from FOLDER [--stamp FILE]

OUTPUT_FOLDER is the install root (it receives data/...). Each job's outputs
are written again only when the job's inputs changed: the generator sources,
the job's parameters and its input files (the font faces). The validator
runs at the end; a failing check fails the build."""

import argparse
import concurrent.futures
import hashlib
import json
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import audio  # noqa: E402
import books  # noqa: E402
import console  # noqa: E402
import diary_map  # noqa: E402
import draw  # noqa: E402
import extras  # noqa: E402
import fonts  # noqa: E402
import game  # noqa: E402
import hints  # noqa: E402
import hud  # noqa: E402
import icon  # noqa: E402
import inventory  # noqa: E402
import inventory_bar  # noqa: E402
import levels  # noqa: E402
import options  # noqa: E402
import mahjong  # noqa: E402
import models  # noqa: E402
import paths  # noqa: E402
import places  # noqa: E402
import shell  # noqa: E402
import texts  # noqa: E402
from scenes import common, gallery, particles, scripts  # noqa: E402
import validate  # noqa: E402
import video  # noqa: E402
from draw import emoji  # noqa: E402
from formats import tsf  # noqa: E402

CACHE = ".sampledata/cache.json"


def jobs(pyrowrite, variant):
    """(name, function, argument, input files) for every part of the tree."""
    listed = [("font:" + s.folder, fonts.build_font, s, [fonts.face_path(s)]) for s in fonts.FONT_SPECS]
    listed.append(("font list", lambda _: fonts.build_font_list(), None, []))
    listed.append(("texts", lambda _: texts.build_texts(), None, []))
    listed.append(("console", lambda _: console.build_console(), None, []))
    listed.append(("icon", lambda _: icon.build_icon(), None, []))
    listed.append(("audio", lambda _: audio.build_audio(), None, []))
    lua = scripts.LUA_SOURCES
    listed.append(("scenes:common", lambda _: common.build_common(), None, [os.path.join(lua, "counter.lua")]))
    listed.append(("scene:gallery", lambda _: gallery.build_gallery(), None,
                   [draw.LABEL_FACE, os.path.join(lua, "gallery.lua")]))
    listed.append(("levels", lambda _: levels.build_levels(), None, []))
    listed.append(("books", lambda _: books.build_books(), None, []))
    listed.append(("mahjong", lambda _: mahjong.build_mahjong(), None,
                   [draw.LABEL_FACE, emoji.FACE, os.path.join(lua, "mahjong.lua")]))
    listed.append(("hints", lambda _: hints.build_hints(), None, []))
    listed.append(("places", lambda _: places.build_places(), None, [draw.LABEL_FACE, emoji.FACE]))
    listed.append(("inventory", lambda _: inventory.build_inventory(), None, [draw.LABEL_FACE, emoji.FACE]))
    listed.append(("models", lambda _: models.build_models(), None, []))
    listed.append(("diary and map", lambda _: diary_map.build_diary_and_map(), None,
                   [draw.LABEL_FACE, emoji.FACE] + [os.path.join(lua, n) for n in ("diary.lua", "diary_notes.lua", "map.lua")]))
    listed.append(("inventory bar", lambda _: inventory_bar.build_inventory_bar(), None,
                   [draw.LABEL_FACE, emoji.FACE, os.path.join(lua, "inventory.lua")]))
    listed.append(("shell", lambda _: shell.build_shell(), None, [draw.LABEL_FACE]))
    listed.append(("options", lambda _: options.build_options(), None,
                   [os.path.join(lua, name) for name in options.SCRIPT_NAMES]))
    listed.append(("menus", lambda _: shell.build_menus(), None,
                   [draw.LABEL_FACE] + [os.path.join(lua, n) for n in ("gui.lua", "main_menu.lua", "extras.lua")]))
    if variant == "dev":
        listed.append(("dev", lambda _: shell.build_dev(), None, []))
    listed.append(("videos", lambda _: video.build_videos(), None, [draw.LABEL_FACE]))
    listed.append(("hud", lambda _: hud.build_hud(), None,
                   [draw.LABEL_FACE, emoji.FACE, os.path.join(lua, "ui.lua")]))
    listed.append(("extras", lambda _: extras.build_extras(), None, [draw.LABEL_FACE]))
    if pyrowrite:
        # The writer is an input: a new build of it writes the files again.
        listed.append(("particles", particles.build_particles, pyrowrite, [pyrowrite]))
    return listed


def generator_digest():
    sources = []
    for folder, folders, files in os.walk(HERE):
        # The generators' own tests change no output.
        folders[:] = [f for f in folders if f not in ("tests", "__pycache__")]
        sources += [os.path.join(folder, name) for name in files if name.endswith(".py")]
    h = hashlib.sha256()
    for path in sorted(sources):
        h.update(os.path.relpath(path, HERE).encode())
        with open(path, "rb") as f:
            h.update(f.read())
    return h.hexdigest()


def job_key(base, name, argument, inputs):
    h = hashlib.sha256((base + name + repr(argument)).encode())
    for path in inputs:
        with open(path, "rb") as f:
            h.update(f.read())
    return h.hexdigest()


def write_if_changed(root, data_path, content):
    target = os.path.join(root, paths.disk_path(data_path))
    try:
        with open(target, "rb") as f:
            if f.read() == content:
                return False
    except FileNotFoundError:
        pass
    os.makedirs(os.path.dirname(target), exist_ok=True)
    temporary = target + ".tmp"
    with open(temporary, "wb") as f:
        f.write(content)
    os.replace(temporary, target)
    return True


def remove_outputs(root, data_paths):
    for gone in data_paths:
        try:
            os.remove(os.path.join(root, paths.disk_path(gone)))
        except FileNotFoundError:
            pass


def run_job(name, pyrowrite, variant):
    """One job by its name, in a worker: the jobs' functions are made anew
    there, since a lambda cannot be sent to it."""
    for listed_name, function, argument, _ in jobs(pyrowrite, variant):
        if listed_name == name:
            return function(argument)
    raise KeyError(name)


def build(root, pyrowrite, variant="loose", stub_puzzles=False):
    cache_path = os.path.join(root, CACHE)
    try:
        with open(cache_path) as f:
            cache = json.load(f)
    except (FileNotFoundError, ValueError):
        cache = {}
    base = generator_digest()
    if stub_puzzles:
        game.stub_puzzles()
        base += ":stub-puzzles"
    pending = {}
    fresh = {}
    for name, function, argument, inputs in jobs(pyrowrite, variant):
        key = job_key(base, name, argument, inputs)
        old = cache.get(name)
        if old and old["key"] == key and all(
                os.path.exists(os.path.join(root, paths.disk_path(p))) for p in old["outputs"]):
            fresh[name] = old
        else:
            pending[name] = (key, function, argument)

    # The jobs are independent of one another; the fonts and the painted
    # places take seconds each.
    with concurrent.futures.ProcessPoolExecutor() as pool:
        futures = {name: pool.submit(run_job, name, pyrowrite, variant) for name in pending}
        for name, (key, function, argument) in pending.items():
            files, entries = futures[name].result()
            written = [p for p, content in sorted(files.items()) if write_if_changed(root, p, content)]
            fresh[name] = {"key": key, "outputs": sorted(files),
                           "textures": [vars(e) for e in entries]}
            print("sampledata: %s (%d files written)" % (name, len(written)))

    # What the last build wrote and no job writes now goes; a file one job
    # gave up and another took over stays.
    written_now = {p for job in fresh.values() for p in job["outputs"]}
    remove_outputs(root, {p for job in cache.values() for p in job["outputs"]} - written_now)

    extras.make_folders(root)
    entries = [tsf.Entry(**e) for job in fresh.values() for e in job["textures"]]
    write_if_changed(root, paths.TEXTURE_TABLE, tsf.write(entries))
    os.makedirs(os.path.dirname(cache_path), exist_ok=True)
    with open(cache_path + ".tmp", "w") as f:
        json.dump(fresh, f, indent=1, sort_keys=True)
    os.replace(cache_path + ".tmp", cache_path)


def copy_built(source, root):
    """The tree another build folder generated from the same sources, copied
    with its cache instead of generated and checked again."""
    with open(os.path.join(source, CACHE)) as f:
        cache = json.load(f)
    try:
        with open(os.path.join(root, CACHE)) as f:
            old = json.load(f)
    except (FileNotFoundError, ValueError):
        old = {}
    outputs = {p for job in cache.values() for p in job["outputs"]}
    remove_outputs(root, {p for job in old.values() for p in job["outputs"]} - outputs)
    for path in sorted(outputs | {paths.TEXTURE_TABLE}):
        target = os.path.join(root, paths.disk_path(path))
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copy2(os.path.join(source, paths.disk_path(path)), target)
    extras.make_folders(root)
    os.makedirs(os.path.dirname(os.path.join(root, CACHE)), exist_ok=True)
    shutil.copy2(os.path.join(source, CACHE), os.path.join(root, CACHE))


def main():
    parser = argparse.ArgumentParser(description="Builds the sample data tree.")
    parser.add_argument("output", help="install root that receives data/")
    parser.add_argument("--stamp", help="file touched after a successful build")
    parser.add_argument("--pyrowrite", help="the particle-effect writer (kx_pyrowrite); without it no effect files")
    parser.add_argument("--variant", choices=("loose", "dev"), default="loose",
                        help="dev adds the developer's files (data\\ui\\skip_menus.txt)")
    parser.add_argument("--stub-puzzles", action="store_true",
                        help="every puzzle played as the script stub, solved by its close-up's solve button")
    parser.add_argument("--sceneresolve", help="the engine's scene resolver (kx_sceneresolve)")
    parser.add_argument("--gameresolve", help="the game files' resolver (kx_gameresolve)")
    parser.add_argument("--copy-from", help="a tree built and checked by another build folder from the same "
                                            "sources and options, copied rather than made again")
    args = parser.parse_args()
    root = os.path.abspath(args.output)
    if args.copy_from:
        copy_built(os.path.abspath(args.copy_from), root)
        problems = []
    elif not args.sceneresolve or not args.gameresolve:
        parser.error("--sceneresolve and --gameresolve are needed to check the tree built")
    else:
        build(root, args.pyrowrite and os.path.abspath(args.pyrowrite), args.variant, args.stub_puzzles)
        problems = validate.validate(root, os.path.abspath(args.sceneresolve), os.path.abspath(args.gameresolve))
    for problem in problems:
        print("sampledata: error: " + problem, file=sys.stderr)
    if problems:
        return 1
    if args.stamp:
        os.makedirs(os.path.dirname(os.path.abspath(args.stamp)), exist_ok=True)
        with open(args.stamp, "w") as f:
            f.write("sample data built\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
