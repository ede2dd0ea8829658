"""The level's books: the artefact book "data\\artefact\\scene.xml", five
star slots whose stars are hidden until a collection piece lands (frames
and stars are plain quads for now), with a close layer; its script answers
the book's open, close and click functions. The diary and the maps are
diary_map.py's."""

import paths
from scenes.writer import node, numbers, xml_bytes

ARTEFACT_SCENE = paths.data_path("data", "artefact", "scene.xml")
ARTEFACT_SCRIPT = paths.data_path("data", "artefact", "artefact.lua")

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


def build_books():
    return {ARTEFACT_SCENE: artefact_scene(), ARTEFACT_SCRIPT: artefact_script()}, []
