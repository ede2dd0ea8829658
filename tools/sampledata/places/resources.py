"""The resource lists: a place's shaders, texture pack and models; the
glint, close button and dimmer every place shares; and each puzzle's own
folder below "data\\mini_games"."""

import game
import models
import paths
from draw import canvas, label, png_bytes
from layout import CLOSE_SIZE
from PIL import ImageDraw
from places.mini_games import PUZZLE_MODULES, PUZZLE_RESOURCES
from places.names import CLOSE_TEXTURE, GLINT_TEXTURE, PACK_NAME, TARQUELL_TEXTURE, picture_entry
from scenes.writer import node, numbers, xml_bytes


# A small dark picture stretched over the whole screen behind a close-up.
TARQUELL_SIZE = (16, 16)
TARQUELL_ALPHA = 160


GLINT_FRAMES = 8
GLINT_SIZE = 64  # the glint sprite's side


def draw_glint():
    """The glint's frames side by side: a star that grows, then fades."""
    picture = canvas(GLINT_SIZE * GLINT_FRAMES, GLINT_SIZE)
    draw = ImageDraw.Draw(picture)
    for f in range(GLINT_FRAMES):
        x0 = f * GLINT_SIZE
        c = GLINT_SIZE // 2
        reach = 6 + (f if f < GLINT_FRAMES // 2 else GLINT_FRAMES - 1 - f) * 7
        level = 255 - f * 12
        ink = (255, 250, 200, level)
        draw.polygon(((x0 + c, c - reach), (x0 + c + 4, c), (x0 + c, c + reach), (x0 + c - 4, c)), fill=ink)
        draw.polygon(((x0 + c - reach, c), (x0 + c, c - 4), (x0 + c + reach, c), (x0 + c, c + 4)), fill=ink)
    return picture


def draw_close_button():
    picture = canvas(*CLOSE_SIZE)
    draw = ImageDraw.Draw(picture)
    draw.ellipse((2, 2, CLOSE_SIZE[0] - 3, CLOSE_SIZE[1] - 3), fill=(150, 40, 40, 255), outline=(240, 210, 160, 255),
                 width=3)
    label(picture, "X", (CLOSE_SIZE[0] // 2, CLOSE_SIZE[1] // 2), 30, (255, 240, 220, 255))
    return picture


def place_resources(place, pictures):
    group = node(place.name)
    for name, (texture, picture) in sorted(pictures.items()):
        group.append(node("shader", {"name": name, "texture_name": texture,
                                     "alpha_blend": "1" if picture.mode == "RGBA" else "0"}))
    if game.hidden_objects(place.name):
        group.append(node("texture_pack", {"name": PACK_NAME, "file_name": PACK_NAME + ".gtp"}))
    for model in models.place_models(place.name):
        group.append(model)
    return xml_bytes(node("resources", None, group))


def common_resources():
    glint = node("shader", {"name": "glint", "texture_name": GLINT_TEXTURE, "alpha_blend": "1",
                            "frame_count": str(GLINT_FRAMES), "net_size": numbers(GLINT_FRAMES, 1)})
    return xml_bytes(node("resources", None, node("gameplay", None, glint)))


def subscreen_resources():
    return xml_bytes(node("resources", None, node(
        "subscreens", None,
        node("shader", {"name": "close_button", "texture_name": CLOSE_TEXTURE, "alpha_blend": "1"}),
        node("shader", {"name": "tarquell", "texture_name": TARQUELL_TEXTURE, "alpha_blend": "1"}))))


def mini_game_resources():
    """A list per puzzle folder the level names, empty until the puzzle
    brings its own pictures, with the pictures and data files it brings;
    and the pictures' texture-table entries."""
    out, entries = {}, []
    for place in game.PLACES:
        for mini_game in game.mini_games(place):
            if not mini_game.resource_folder:
                continue
            folder = paths.data_path(paths.MINI_GAMES, mini_game.resource_folder)
            resources = node("resources")
            if mini_game.type in PUZZLE_RESOURCES:
                group_name, pictures, data_files = PUZZLE_RESOURCES[mini_game.type]
                group = node(group_name)
                for name, picture in sorted(pictures().items()):
                    texture = paths.data_path(folder, "pictures", name)
                    group.append(node("shader", {"name": name, "texture_name": texture, "alpha_blend": "1"}))
                    out[texture + ".png"] = png_bytes(picture)
                    entries.append(picture_entry(texture, picture))
                resources.append(group)
                for file_name, make in data_files.items():
                    out[paths.data_path(folder, file_name)] = make()
            elif mini_game.type in PUZZLE_MODULES:
                group, own, pictures = PUZZLE_MODULES[mini_game.type].folder_files(folder)
                resources.append(group)
                out.update(own)
                for texture, picture in pictures:
                    out[texture + ".png"] = png_bytes(picture)
                    entries.append(picture_entry(texture, picture))
            out[paths.data_path(folder, "resources.xml")] = xml_bytes(resources)
    return out, entries
