"""A puzzle's rules read whole in the description panel at the size of its
font. The panel's label is a box of 570 x 64 in the panel's picture, its
lines 0.7 of a line apart in the font "mini_game_description"; a text that
does not fit is shrunk until it does, and a long rules text came out small
and crowded at the panel's foot. Each rules text must fit at the font's own
size: its words laid on lines no wider than the box (the engine breaks a
line at its last blank), and the lines' height within the box's.

The panel and its box stand where the game's code puts them, at the foot of
the screen in every screen mode; the bar and the object list make way for
it while a puzzle's rules show (the playthrough checks that on the screen),
so the text's height in its box is what the data decides."""

import paths
from validation.base import FormatError, Problem, Reader

DESCRIPTION_FONT = "mini_game_description"
LABEL_SIZE = (570.0, 64.0)
LINE_SPACING = 0.7
# A glyph's picture may reach a little past its pen's advance: the width a
# line may take is kept this far inside the box.
WIDTH_MARGIN = 6.0


def glyph_advances(data_path, data):
    """The pen's step over each glyph (its advance and the unit the layout
    adds after every character) and the kerning by pair of codes."""
    r = Reader(data, data_path, "glyph-file")
    r.head("KXFNT", {301})
    (count,) = r.unpack("I")
    steps = {}
    for _ in range(count):
        code, _u, _v, _w, _h, _aspect, _left, _a, _b, advance = r.unpack("Hffffffffi")
        steps[chr(code)] = advance + 1
    (codes,) = r.unpack("I")
    pair_codes = r.unpack("%dI" % codes)
    (values,) = r.unpack("I")
    kerning = dict(zip(zip(map(chr, pair_codes[0::2]), map(chr, pair_codes[1::2])), r.unpack("%di" % values)))
    return steps, kerning


def wrapped_lines(text, steps, kerning, blank, width):
    """The text's lines as the label breaks them: a word goes on the line
    while the line stays within `width`, else it starts the next one."""
    def length(word):
        return sum(steps.get(ch, 0) for ch in word) + sum(kerning.get(pair, 0) for pair in zip(word, word[1:]))
    lines, line, used = [], [], 0.0
    for word in text.split():
        needed = length(word) + (blank if line else 0.0)
        if line and used + needed > width:
            lines.append(" ".join(line))
            line, used = [], 0.0
            needed = length(word)
        line.append(word)
        used += needed
    if line:
        lines.append(" ".join(line))
    return lines


def rules_panel_problems(name, text, steps, kerning, blank, line_height):
    """`name` names the puzzle whose rules `text` are, in a font of
    `line_height` whose pen steps and kerning are given."""
    lines = wrapped_lines(text, steps, kerning, blank, LABEL_SIZE[0] - WIDTH_MARGIN)
    height = line_height * (1 + LINE_SPACING * (len(lines) - 1)) if lines else 0.0
    if height > LABEL_SIZE[1]:
        return [Problem("rules-panel-fits", "the rules of %s take %d lines, %g high, over the description panel's "
                        "%g: the panel shrinks them; say them shorter" % (name, len(lines), height, LABEL_SIZE[1]))]
    return []


def font_measures(tree, font_name):
    """A listed font's pen steps, kerning, blank's width and line height, or
    None where the font cannot be read (its faults are reported with the
    fonts)."""
    try:
        folder = next((node.get("font_folder") for node in tree.xml(paths.FONT_LIST)
                       if node.get("name") == font_name), None)
        if not folder:
            return None
        base = paths.font_folder(folder)
        description = tree.xml(paths.data_path(base, "font.xml"))
        glyph_path = paths.data_path(base, "font.fnt")
        steps, kerning = glyph_advances(glyph_path, tree.read(glyph_path))
    except (FormatError, OSError):
        return None
    return steps, kerning, 2 * float(description.get("space", "0")) + 1, float(description.get("size", "0"))


def check_rules_panel(tree, text_ids):
    """Each puzzle's description text against the panel's box, in the font
    the panel's label uses."""
    measures = font_measures(tree, DESCRIPTION_FONT)
    if measures is None:
        return
    steps, kerning, blank, line_height = measures
    for stage in tree.xml(paths.LEVELS):
        for level in stage:
            mini_games = level.find("mini_games")
            for mini_game in mini_games if mini_games is not None else []:
                text = text_ids.get(mini_game.get("description", ""), "")
                if text.strip():
                    tree.problems.extend(rules_panel_problems(mini_game.tag, text, steps, kerning, blank,
                                                              line_height))
