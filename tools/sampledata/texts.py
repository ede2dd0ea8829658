"""The texts files: every text the player reads, by id. Ids are the element
names from below the root, joined with "/"; the first attribute holds the
text."""

import xml.etree.ElementTree as ET

import extras
import game
import hud
import level_screens
import mahjong
import options
import paths
import score_system
import shell
import walkthrough_texts

# The program takes a language only from the names it knows, and sets the
# locale that name stands for.
LANGUAGE = "english"
KNOWN_LANGUAGES = ("english", "german", "french", "spanish", "italian", "dutch",
                   "portuguese", "polish", "czech", "russian")

# Every printable ASCII character: the console's commands need "\" and "_",
# and typed text is shown literally, braces included.
INPUT_LETTERS = "".join(chr(c) for c in range(32, 127))

# (file name, texts as id -> text). The game's texts come first, so an id
# repeated later would lose to them.
TEXT_FILES = [
    ("texts.xml", {
        "game_title": "The Stargazer's House",
        "game_title/qk_full": "The Stargazer's House: The Night Flower",
        "menu/start": "Begin the night",
        "menu/options": "Options",
        "menu/quit": "Leave the island",
        "hint/telescope": "The telescope needs its lens before the comet rises.",
    }),
    ("places.xml", {
        "places/dome": "The Dome",
        "places/glasshouse": "The Glasshouse",
        "places/night_flower": "The Night Flower",
    }),
    # Item names, comments and puzzle descriptions, from the game's tables.
    ("game.xml", dict(game.texts(), **walkthrough_texts.TEXTS, **mahjong.TEXTS)),
    ("scenes.xml", {
        # "#comets#" is filled from the scene variable of that name.
        "gallery/caption": "Comets over the house: #comets#",
    }),
    ("credits.xml", shell.CREDITS),
    ("windows.xml", options.texts()),
    ("menus.xml", shell.MENU_TEXTS),
    ("extras.xml", extras.TEXTS),
    ("level_screens.xml", level_screens.TEXTS),
    ("hud.xml", dict(hud.TEXTS, **score_system.plate_texts())),
]


def _texts_tree(texts):
    # No "no_break_lines_letters": with any such letters every glyph becomes
    # a place to break, and English wraps at blanks only.
    root = ET.Element("texts", {"language": LANGUAGE, "hard_line_break": "0"})
    ET.SubElement(root, "input_letters", {"letters": INPUT_LETTERS})
    for text_id, text in texts.items():
        node = root
        for name in text_id.split("/"):
            child = node.find(name)
            node = child if child is not None else ET.SubElement(node, name)
        node.set("text", text)
    return root


def _xml_bytes(root):
    ET.indent(root)
    return b'<?xml version="1.0" encoding="utf-8"?>\n' + ET.tostring(root, encoding="utf-8", xml_declaration=False) + b"\n"


def all_texts():
    merged = {}
    for _, texts in TEXT_FILES:
        for text_id, text in texts.items():
            merged.setdefault(text_id, text)
    return merged


def build_texts():
    files = {}
    config = ET.Element("texts_config")
    for file_name, texts in TEXT_FILES:
        ET.SubElement(config, file_name.split(".")[0], {"file_name": file_name})
        files[paths.data_path(paths.TEXTS, file_name)] = _xml_bytes(_texts_tree(texts))
    files[paths.TEXTS_CONFIG] = _xml_bytes(config)
    return files, []
