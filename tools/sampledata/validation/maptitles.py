"""A place's title on the travel map hangs clear of every place's picture
and of the map's own title. Hovered, a slot shows its title on a scroll
the map hangs from the slot's label layer: the scroll's foot 50 right of
the layer's corner and 90 above it, the title in a line 7 above the foot,
at 0.6 of the font "map_location_title"'s size, the scroll unrolled as
wide as the title with a margin each side and standing 43 high; the map's
scene writes each title there without a hover too, so the scroll's box
holds both. A scroll hung in the middle of its slot's picture lay over it,
and over its neighbours'."""

import diary_map
from validation.base import FormatError, Problem
from validation.panel import font_measures

TITLE_FONT = "map_location_title"
SCROLL_FROM_LABEL = (50.0, 90.0)
TITLE_SCALE = 0.6
SCROLL_MARGIN = 16.0
SCROLL_ROLLED = 48.0
SCROLL_HEIGHT = 43.0


def _box(layer, origin):
    x, y = (float(v) for v in (layer.get("position") or "0 0").split())
    w, h = (float(v) for v in (layer.get("size") or "0 0").split())
    return origin[0] + x, origin[1] + y, origin[0] + x + w, origin[1] + y + h


def scroll_box(label_at, title_width):
    """The scroll a title of `title_width` (at the map's scale) unrolls,
    hung from a label layer whose corner is at `label_at`."""
    x, y = label_at[0] + SCROLL_FROM_LABEL[0], label_at[1] + SCROLL_FROM_LABEL[1]
    half = max(SCROLL_ROLLED, title_width + 2 * SCROLL_MARGIN) / 2
    return x - half, y, x + half, y + SCROLL_HEIGHT


def map_title_problems(scene, layers, slots, widths):
    """`layers` is the map scene's layers section; `slots` its slot keys in
    order; `widths` each key's title width as the map draws it."""
    container = layers.find("root_container")
    origin = _box(container, (0.0, 0.0))[:2] if container is not None else (0.0, 0.0)
    pictures, scrolls = [], []
    for key in slots:
        slot_layer = container.find(key) if container is not None else None
        if slot_layer is None:
            continue  # the slot's layers are checked with the map's lookups
        at = _box(slot_layer, origin)[:2]
        slot = slot_layer.find("slot")
        at = _box(slot, at)[:2] if slot is not None else at
        picture = slot.find("opened_picture") if slot is not None else None
        label = slot.find("scene_name_label") if slot is not None else None
        if picture is not None:
            pictures.append(("the picture of slot " + key, _box(picture, at)))
        if label is not None:
            scrolls.append((key, scroll_box(_box(label, at)[:2], widths.get(key, 0.0))))
    title = container.find("title") if container is not None else None
    if title is not None:
        pictures.append(("the map's title", _box(title, origin)))
    problems = []
    for key, (x0, y0, x1, y1) in scrolls:
        for words, (a0, b0, a1, b1) in pictures:
            if x0 < a1 and a0 < x1 and y0 < b1 and b0 < y1:
                problems.append(Problem("map-title-clear", "%s: the title of slot %s (%g %g %g %g) hangs over %s "
                                        "(%g %g %g %g)" % (scene, key, x0, y0, x1, y1, words, a0, b0, a1, b1)))
    return problems


def title_width(text, steps, kerning, blank):
    words = text.split()
    drawn = sum(steps.get(ch, 0) for word in words for ch in word)
    drawn += sum(kerning.get(pair, 0) for word in words for pair in zip(word, word[1:]))
    return TITLE_SCALE * (drawn + blank * max(0, len(words) - 1))


def check_map_titles(tree, text_ids):
    """Each chapter's map over its slot list, its titles measured in the
    font the map writes them in."""
    measures = font_measures(tree, TITLE_FONT)
    if measures is None:
        return
    steps, kerning, blank, _ = measures
    for chapter in diary_map.game.CHAPTERS:
        scene, slot_list = diary_map.map_scene_path(chapter), diary_map.slot_list_path(chapter)
        try:
            layers = tree.xml(scene).find("layers")
            slots = [(slot.tag, slot.get("name", "")) for slot in tree.xml(slot_list)]
        except (FormatError, OSError):
            continue  # reported with the diary and the map
        if layers is None:
            continue
        widths = {key: title_width(text_ids.get("gameplay/map/location_titles/" + name, ""), steps, kerning, blank)
                  for key, name in slots}
        tree.problems.extend(map_title_problems(scene, layers, [key for key, _ in slots], widths))
