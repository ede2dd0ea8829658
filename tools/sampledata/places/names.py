"""Where a place's files go and the names its scenes give them: its scene
and script files, its pictures' textures and shaders, the search's texture
pack, and the lists, pictures and level script every place shares."""

import paths
from formats import tsf


COMMON_RESOURCES = paths.data_path(paths.COMMON_SCENES, "resources.xml")
SUBSCREEN_RESOURCES = paths.data_path(paths.COMMON_SCENES, "resources_subscreens.xml")
GLINT_TEXTURE = paths.data_path(paths.COMMON_SCENES, "pictures", "glint")
CLOSE_TEXTURE = paths.data_path(paths.COMMON_SCENES, "pictures", "close_button")
TARQUELL_TEXTURE = paths.data_path(paths.COMMON_SCENES, "pictures", "tarquell")
LEVEL_SCRIPT = paths.data_path(paths.COMMON_LUA, "level.lua")
PACK_NAME = "objects"


def scene_path(place, scene):
    return paths.data_path(paths.place_folder(place.name), scene + ".xml")


def script_path(place, scene):
    return paths.data_path(paths.place_folder(place.name), scene + ".lua")


def picture_texture(place, name):
    return paths.data_path(paths.place_folder(place.name), "pictures", name)


def shader_name(place, name):
    return place.name + "/" + name


def picture_entry(texture, picture):
    bits, fmt = (32, tsf.FORMAT_RGBA) if picture.mode == "RGBA" else (24, tsf.FORMAT_RGB)
    return tsf.Entry(texture, ".png", picture.width, picture.height, bits, fmt)


def pack_path(place):
    return paths.data_path(paths.place_folder(place.name), PACK_NAME + ".gtp")


def atlas_texture(place):
    return paths.data_path(paths.place_folder(place.name), "pictures", PACK_NAME)
