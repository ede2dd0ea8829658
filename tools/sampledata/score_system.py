"""The score's bonuses and plates, the texts a plate and an achievement's
toast show, and the score system's files."""

import paths
from scenes.writer import node, xml_bytes

SCORE_FILE = paths.data_path("data", "score_system", "score.xml")
SCORE_SETTINGS = paths.data_path("data", "score_system", "score_settings.xml")

BONUSES = [("ho_item", 10), ("mini_game", 100), ("hint_saved", 25)]
PLATES = [("parlour_cleared", 300, "star"), ("glasshouse_cleared", 300, "star"), ("telescope_fixed", 1000, "star"),
          ("night_flower", 1500, "star"), ("puzzle_solved", 500, "star"), ("puzzle_skipped", 100, "star"),
          ("lights_on", 500, "star"),
          ("star_found", 250, "star")]
# What a plate says, in the player's words and short enough for its plate
# with the score (about 20 letters): its text is PLATE_TEXT and the
# plate's name, which the HUD's script puts in PLATE_TEXT_VARIABLE.
PLATE_TITLES = {"parlour_cleared": "Room searched", "glasshouse_cleared": "Room searched",
                "telescope_fixed": "Dome mended", "night_flower": "Night flower", "puzzle_solved": "Puzzle solved",
                "puzzle_skipped": "Puzzle skipped",
                "lights_on": "Lights on", "star_found": "Star found"}
PLATE_TEXT = "gameplay/ui/plates/"
PLATE_TEXT_VARIABLE = "bonus_plate_text"


# The achievements' titles, which the toast names: its text is
# ACHIEVEMENT_TEXT and the achievement's name, put by the HUD's script in
# TOAST_TEXT_VARIABLE.
ACHIEVEMENT_TITLES = {"achievment_01": "First puzzle solved", "achievment_02": "Searched without a hint",
                      "achievment_03": "All five stars", "achievment_04": "Morphing objects",
                      "achievment_05": "Puzzles without a skip", "achievment_06": "The comet seen",
                      "achievment_07": "Places visited", "achievment_08": "The night flower",
                      "achievment_09": "Mahjong finished", "achievment_10": "Every achievement"}
ACHIEVEMENT_TEXT = "gameplay/ui/achievements/"
TOAST_TEXT_VARIABLE = "hud_toast_text"


def plate_texts():
    texts = {PLATE_TEXT + name: PLATE_TITLES[name] + ": +#_bonus_plate_score#" for name, _, _ in PLATES}
    texts.update({ACHIEVEMENT_TEXT + name: "Achievement: " + title for name, title in ACHIEVEMENT_TITLES.items()})
    return texts


def score_files():
    items = [node("bonus", {"name": name, "points": str(points)}) for name, points in BONUSES]
    items += [node("plate", {"name": name, "points": str(points), "icon_name": icon, "add_score": "1"})
              for name, points, icon in PLATES]
    return {SCORE_FILE: xml_bytes(node("score", None, *items)),
            SCORE_SETTINGS: xml_bytes(node("settings", None, node("popup_displacement", {"value": "0 40"})))}
