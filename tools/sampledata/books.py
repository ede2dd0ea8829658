"""The level's books: the artefact book "data\\artefact\\scene.xml", five
star slots whose stars are hidden until a collection piece lands (frames
and stars are plain quads for now), with a close layer; its script answers
the book's open, close and click functions. Until their own screens come,
a one-page diary and empty travel maps let a level be built."""

import paths
from scenes.writer import node, numbers, xml_bytes

ARTEFACT_SCENE = paths.data_path("data", "artefact", "scene.xml")
ARTEFACT_SCRIPT = paths.data_path("data", "artefact", "artefact.lua")
DIARY_SCENE = paths.data_path("data", "diary", "scene.xml")
MAP_SCENES = (paths.data_path("data", "map", "scene.xml"), paths.data_path("data", "map", "scene_qk.xml"))
MAP_SLOTS = (paths.data_path("data", "map", "scenes_names.xml"), paths.data_path("data", "map", "scenes_names_qk.xml"))

STAR_COUNT = 5
PAGE_AT, PAGE_SIZE = (212, 134), (600, 500)
SLOT_SIZE = (96, 96)
CLOSE_AT, CLOSE_SIZE = (752, 574), (48, 48)


def star_slots():
    """slot_1 .. slot_5 in a row across the page, each a frame with its star."""
    step = (PAGE_SIZE[0] - 2 * 24 - SLOT_SIZE[0]) // (STAR_COUNT - 1)
    slots = []
    for number in range(1, STAR_COUNT + 1):
        at = (24 + (number - 1) * step, (PAGE_SIZE[1] - SLOT_SIZE[1]) // 2)
        star = node("star", {"position": "0 0", "size": numbers(*SLOT_SIZE), "alpha": "0"})
        slots.append(node("slot_%d" % number, {"position": numbers(*at), "size": numbers(*SLOT_SIZE)}, star))
    return slots


def artefact_scene():
    page = node("page", {"position": numbers(*PAGE_AT), "size": numbers(*PAGE_SIZE)}, *star_slots())
    close = node("close", {"position": numbers(*CLOSE_AT), "size": numbers(*CLOSE_SIZE), "cursor": "hand"})
    script = node("scripts", None, node("artefact", {"file_name": paths.relative(ARTEFACT_SCENE, ARTEFACT_SCRIPT)}))
    return xml_bytes(node("artefact", None, node("layers", None, page, close), node("maps"), script))


def artefact_script():
    return ("-- The artefact book: the close layer asks the level to close it.\n"
            "function ON_OPEN(scene) end\n"
            "function ON_CLOSE(scene) end\n"
            "function ON_CLICK_close(scene) scene:set_var('_diary_close-artefact', '1') end\n").encode()


def diary_scene():
    page = node("page", {"position": numbers(*PAGE_AT), "size": numbers(*PAGE_SIZE)})
    return xml_bytes(node("diary", None, node("layers", None, page), node("maps")))


def build_books():
    files = {ARTEFACT_SCENE: artefact_scene(), ARTEFACT_SCRIPT: artefact_script(), DIARY_SCENE: diary_scene()}
    for scene, slots in zip(MAP_SCENES, MAP_SLOTS):
        files[scene] = xml_bytes(node("map", None, node("layers"), node("maps")))
        files[slots] = xml_bytes(node("slots"))
    return files, []
