"""Pictures a puzzle keeps in its own folder: each written as a PNG, with
its texture entry, and listed as a shader of the puzzle's resource group."""

import paths
from draw import canvas, label, png_bytes
from formats import tsf
from layout import CLOSE_INSET, CLOSE_SIZE
from PIL import ImageDraw
from scenes.writer import node

# The puzzles' own buttons (a reset): one look for every board.
BUTTON_SIZE = (64, 64)


LABEL_COLOUR = (240, 230, 200)


def board_button(text, size=30):
    """A raised wooden button with its sign in the middle."""
    picture = canvas(*BUTTON_SIZE)
    ImageDraw.Draw(picture).rounded_rectangle((2, 2, BUTTON_SIZE[0] - 3, BUTTON_SIZE[1] - 3), 10,
                                              fill=(70, 60, 50, 255), outline=(230, 210, 160, 255), width=3)
    label(picture, text, (BUTTON_SIZE[0] // 2, BUTTON_SIZE[1] // 2), size, LABEL_COLOUR + (255,))
    return picture


def close_button_at(frame):
    """Where a close-up's close button stands, inside the top right corner
    of its frame ((x, y), (width, height)). A board's way back, the zone the
    game gives the pointer back over, lies under it: the close button in
    front takes the click, as in every other close-up."""
    (x, y), (w, h) = frame
    return (x + w - CLOSE_SIZE[0] - CLOSE_INSET, y + h - CLOSE_SIZE[1] - CLOSE_INSET)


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
