"""Generated files for the validator's tests: the level's files with the
inventory they name, and a tree of them written to disk with planted
faults."""

import os

import audio
import hints
import inventory
import levels
import paths
import places


def game_files():
    """The level, hint, place and inventory files, and the texture table
    the inventory needs (the pictures are not drawn; only their names)."""
    files = {}
    for build in (levels.build_levels, hints.build_hints, places.build_places):
        files.update(build()[0])
    listed = inventory.pictures()
    files[paths.INVENTORY_FILE] = inventory.inventory_file()
    files[paths.INVENTORY_RESOURCES] = inventory.resources(listed)
    files[paths.PLAYLISTS] = audio.playlists_xml()
    return files, {p.texture: None for p in listed}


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
