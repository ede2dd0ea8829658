"""Files for the validator's tests: the level's files with the inventory
they name, generated, and a tree of them written to disk with planted
faults; mahjong layouts written by hand."""

import json
import os

import audio
import build
import diary_map
import inventory
import paths
from formats import tsf


def game_files():
    """The level, hint, place and inventory files, and the texture table
    the inventory needs (the pictures are not drawn; only their names)."""
    files = job_files("levels", "hints", "places")[0]
    listed = inventory.pictures()
    files[paths.INVENTORY_FILE] = inventory.inventory_file()
    files[paths.INVENTORY_RESOURCES] = inventory.resources(listed)
    files[paths.PLAYLISTS] = audio.playlists_xml()
    # Every place's scene runs the diary's notes.
    files[paths.DIARY_NOTES_SCRIPT] = diary_map.diary_notes_script()
    return files, {p.texture: None for p in listed}


def job_files(*names, stub=False):
    """The files and texture entries of the generator's jobs by their names,
    read from the tree the build made (its root in KX_SAMPLE_DATA_ROOT, or
    KX_SAMPLE_STUB_ROOT for the --stub-puzzles tree) when the build's cache
    says each job was made from these very sources; otherwise made here (the
    caller has set up --stub-puzzles then)."""
    root = os.environ.get("KX_SAMPLE_STUB_ROOT" if stub else "KX_SAMPLE_DATA_ROOT")
    try:
        with open(os.path.join(root, build.CACHE)) as f:
            cache = json.load(f)
    except (TypeError, OSError, ValueError):
        cache = {}
    base = build.generator_digest() + (":stub-puzzles" if stub else "")
    files, entries = {}, []
    listed = [job for job in build.jobs(None, "loose") if job[0] in names]
    if len(listed) != len(names):
        raise KeyError("no such job among %r" % (names,))
    for name, function, argument, inputs in listed:
        made = cache.get(name)
        if made and made["key"] == build.job_key(base, name, argument, inputs):
            for data_path in made["outputs"]:
                with open(os.path.join(root, paths.disk_path(data_path)), "rb") as f:
                    files[data_path] = f.read()
            entries += [tsf.Entry(**e) for e in made["textures"]]
        else:
            more, more_entries = function(argument)
            files.update(more)
            entries += more_entries
    return files, entries


def write_tree(root, files, changes=(), removed=()):
    """Writes the files under root, leaving out the removed ones, after
    (file, old, new) replacements; an old text that is not there fails."""
    for data_path, content in files.items():
        if data_path in removed:
            continue
        for changed, old, new in changes:
            if changed == data_path:
                text = content.decode()
                if old not in text:
                    raise AssertionError("%r is not in %s" % (old, data_path))
                content = text.replace(old, new, 1).encode()
        target = os.path.join(root, paths.disk_path(data_path))
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as f:
            f.write(content)


def mahjong_layout(*layers):
    """A mahjong layout file of layers of (px, py, face)."""
    parts = ['<layout layers="%d">' % len(layers)]
    for g, blocks in enumerate(layers):
        parts.append('<layer_%d blocks="%d">' % (g, len(blocks)))
        parts += ['<block_%d position="%d %d" type="%d"/>' % (k, px, py, face) for k, (px, py, face) in
                  enumerate(blocks)]
        parts.append("</layer_%d>" % g)
    return "".join(parts + ["</layout>"])
