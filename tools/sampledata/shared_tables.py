"""Tables the game and the generator share. The game's sources keep each as
the rows of a C initializer list in a .inc file beside the mini-game that
plays by it (whole numbers, string literals and braces, with // comments);
the generator reads the same file, so a picture is drawn from the very rows
the game plays."""

import os
import re

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MINI_GAMES = "game/minigames"
MAZE_ROWS_FILE = MINI_GAMES + "/colonyofants/MazeRows.inc"
MOON_WALL_ROWS_FILE = MINI_GAMES + "/alchemistritual/WallRows.inc"
RUNE_RIBS_FILE = MINI_GAMES + "/runesonthefloorminigame/Ribs.inc"
RUNE_PICTURES_FILE = MINI_GAMES + "/runesonthefloorminigame/Runes.inc"
DOOR_START_FILE = MINI_GAMES + "/militarybasedoor/StartPlaces.inc"
BONFIRE_PIECES_FILE = MINI_GAMES + "/bonfire/PieceMasks.inc"
BONFIRE_SOLUTION_FILE = MINI_GAMES + "/bonfire/SolutionCells.inc"
CABINET_GROOVES_FILE = MINI_GAMES + "/weaponcabinet/Grooves.inc"
CABINET_START_FILE = MINI_GAMES + "/weaponcabinet/StartSlots.inc"
SKY_NEIGHBOURS_FILE = MINI_GAMES + "/colormap/Neighbours.inc"
DRAWER_PLACES_FILE = MINI_GAMES + "/subdrawer/Places.inc"
DRAWER_RINGS_FILE = MINI_GAMES + "/subdrawer/Rings.inc"
GALLEY_CHIPS_FILE = MINI_GAMES + "/galleyminigame/Chips.inc"
SPIDER_BASKETS_FILE = MINI_GAMES + "/spiders/Baskets.inc"
SPIDER_ARMS_FILE = MINI_GAMES + "/spiders/Arms.inc"
TOTEM_PLACES_FILE = MINI_GAMES + "/templegate/Places.inc"
TOTEM_PATHS_FILE = MINI_GAMES + "/templegate/Paths.inc"
EMITTER_STEPS_FILE = MINI_GAMES + "/portalemitter/Steps.inc"
SWITCHER_STEPS_FILE = MINI_GAMES + "/platformswitcher/NeighbourSteps.inc"
BARRIER_SEGMENTS_FILE = MINI_GAMES + "/elementsbarrier/Segments.inc"
BARRIER_BUTTONS_FILE = MINI_GAMES + "/elementsbarrier/Buttons.inc"
LID_STEPS_FILE = MINI_GAMES + "/refuellerpumplid/Steps.inc"
LID_BUTTONS_FILE = MINI_GAMES + "/refuellerpumplid/ButtonNumbers.inc"
# The sounds the level and its HUD play by name.
GAME_SOUNDS_FILE = "game/hud/GameSounds.inc"

_TOKEN = re.compile(r'\s+|//[^\n]*|"(?P<text>[^"\\\n]*)"|(?P<number>[-+]?\d+)\b|(?P<mark>[{},])')


def _tokens(path_in_repo, text):
    """(mark, value, line) for each token of the table: a brace or a comma
    as its mark, a number or a string as its value; anything else is
    refused."""
    at, line = 0, 1
    while at < len(text):
        match = _TOKEN.match(text, at)
        if not match:
            bad = text[at:].split("\n", 1)[0]
            raise ValueError(f"{path_in_repo}:{line}: not part of a table: {bad}")
        if match.group("text") is not None:
            yield None, match.group("text"), line
        elif match.group("number") is not None:
            yield None, int(match.group("number")), line
        elif match.group("mark"):
            yield match.group("mark"), None, line
        line += match.group(0).count("\n")
        at = match.end()


_END = ("", None, "end")


def _ends(path_in_repo, mark, line, closing):
    """Whether `mark` ends the list that `closing` ends ("" the file's)."""
    if mark not in ("", "}"):
        return False
    if mark != closing:
        raise ValueError(f"{path_in_repo}:{line}: unbalanced braces")
    return True


def _items(path_in_repo, tokens, closing):
    """The items up to `closing`, commas between them and one allowed after
    the last."""
    items = []
    while True:
        mark, value, line = next(tokens, _END)
        if _ends(path_in_repo, mark, line, closing):
            return tuple(items)
        if mark == "{":
            items.append(_items(path_in_repo, tokens, "}"))
        elif mark == ",":
            raise ValueError(f"{path_in_repo}:{line}: an empty item")
        else:
            items.append(value)
        mark, _, line = next(tokens, _END)
        if _ends(path_in_repo, mark, line, closing):
            return tuple(items)
        if mark != ",":
            raise ValueError(f"{path_in_repo}:{line}: a comma is missing")


def parse_table(path_in_repo, text):
    """The rows of a table's text: numbers as ints, string literals as str
    and each braced list as a tuple."""
    return _items(path_in_repo, _tokens(path_in_repo, text), "")


def read_table(path_in_repo):
    with open(os.path.join(REPO, path_in_repo), encoding="utf-8") as table:
        return parse_table(path_in_repo, table.read())


def read_rows(path_in_repo):
    """The string rows of a table file."""
    rows = read_table(path_in_repo)
    for row in rows:
        if not isinstance(row, str):
            raise ValueError(f"{path_in_repo}: not a string row: {row}")
    return rows
