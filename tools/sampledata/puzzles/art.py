"""Pictures a puzzle keeps in its own folder: each written as a PNG, with
its texture entry, and listed as a shader of the puzzle's resource group."""

import paths
from draw import png_bytes
from formats import tsf
from scenes.writer import node


def picture_files(folder, pictures, shader_attributes=None):
    """(files, texture entries, shader elements) of `pictures` (name ->
    picture) in `folder`; `shader_attributes` adds attributes by name."""
    files, entries, shaders = {}, [], []
    for name, picture in pictures.items():
        texture = paths.data_path(folder, name)
        files[texture + ".png"] = png_bytes(picture)
        entries.append(tsf.Entry(texture, ".png", picture.width, picture.height, 32, tsf.FORMAT_RGBA))
        attributes = {"name": name, "texture_name": texture, "alpha_blend": "1"}
        attributes.update((shader_attributes or {}).get(name, {}))
        shaders.append(node("shader", attributes))
    return files, entries, shaders
