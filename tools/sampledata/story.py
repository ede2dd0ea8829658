"""The story the strategy guide and the diary tell, made from the
walk-through's quests and the names the game shows (items, places,
close-ups), so that neither can speak of a thing the game does not have.

One line per quest of the walk-through, grouped by the place it is done in
(a close-up's quests count for its place), then the way on to the next
place. The words the lines may use are the game's names and the few words
of the sentences below; the validator holds the written guide and diary to
them."""

import game
import game_items

# The people and things the player deals with by their layer, in the
# player's words.
LAYER_WORDS = {"orrin": "Orrin", "bell": "the bell", "hinge": "the door's hinge", "winch": "the winch",
               "seal_socket": "the seal's socket", "telescope_mount": "the telescope's mount",
               "eyepiece_slot": "the eyepiece slot", "chart_table": "the chart table", "open_desk_chart": "the desk's frame",
               "cabinet_lock_a": "the cabinet's bolt lock", "cabinet_lock_b": "the cabinet's cylinder lock",
               "sluice_axle": "the sluice's axle", "flower_bed": "the flower bed"}
# What the final quests ask, and the searches.
ENDINGS = {"see_the_comet": "Look through the telescope to see the comet.",
           "see_the_bloom": "Watch the night flower bloom."}
DIARY_ENDINGS = {"see_the_comet": "Saw the comet through the telescope.",
                 "see_the_bloom": "Watched the night flower bloom."}
# The words of the sentences beside the game's names.
SENTENCE_WORDS = set("""talk to take the use on solve solved puzzle of find every object in star look through
see watch go talked went found saw watched""".split())

# Each chapter's guide chapter title.
CHAPTER_TITLES = {"jx": "The House", "qk": "The Glasshouse"}


def item_words(name):
    return game_items.ITEM_TEXTS[name].lower()


def place_title(name):
    return game.LOCATION_TITLES[name]


def scene_of(chapter, quest_name):
    for scene, quests in game.QUESTS[chapter].items():
        for quest in quests:
            if quest.name == quest_name:
                return scene, quest
    raise KeyError(quest_name)


def quest_line(scene, quest):
    """The player's step for one quest, or None for what needs no telling."""
    if quest.type == "dialog":
        return "Talk to %s." % LAYER_WORDS[quest.highlight]
    if quest.type == "click":
        return "Ring %s." % LAYER_WORDS[quest.key] if quest.key == "bell" else None
    if quest.type == "inventory_item":
        return "Take the %s." % item_words(quest.key)
    if quest.type == "apply_item":
        return "Use the %s on %s." % (item_words(quest.key), LAYER_WORDS[quest.drop_zone])
    if quest.type == "complete_mini_game":
        return "Solve the puzzle of %s." % game.CLOSE_UP_TITLES[scene]
    if quest.name in ENDINGS:
        return ENDINGS[quest.name]
    if quest.name.startswith("star_"):
        return "Find star %s." % quest.name[len("star_"):]
    if quest.name.endswith("_search"):
        return "Find every object in %s." % place_title(scene)
    return None


def passage_line(target):
    return "Go to %s." % place_title(target)


def chapter_steps(chapter):
    """(place, [(line, quest)]) per place in the order the walk-through
    enters them; the way on to the next place has no quest."""
    pages = []
    for quest_name in game.WALK_THROUGH[chapter]:
        scene, quest = scene_of(chapter, quest_name)
        place = game.place_of(scene).name
        if not pages or pages[-1][0] != place:
            if pages:
                pages[-1][1].append((passage_line(place), None))
            pages.append((place, []))
        line = quest_line(scene, quest)
        if line and line not in [known for known, _ in pages[-1][1]]:
            pages[-1][1].append((line, quest))
    return pages


def chapter_pages(chapter):
    """(place, lines) per place in the order the walk-through enters them."""
    return [(place, [line for line, _ in steps]) for place, steps in chapter_steps(chapter)]


def guide_chapters():
    """(title, [(place, lines)]) per chapter."""
    return [(CHAPTER_TITLES[chapter], chapter_pages(chapter)) for chapter in game.CHAPTERS]


def diary_pages():
    """The diary's page per place of the main chapter: its title and what
    the visitor did there, in short: whom they talked to, the puzzles they
    solved, where they went on and the chapter's end."""
    return [(title, [line for line, _ in entries]) for title, entries in diary_entries()]


# The variable by which the diary knows each kind of entry has happened:
# the dialog started, the puzzle done (solved or skipped), the search
# over, the last look taken.
DIARY_EVENTS = {"dialog": "%s_started", "complete_mini_game": "%s_done", "search": "_hidden_completed-%s"}


def diary_entries():
    """The diary's pages as (title, [(line, event)]): an entry shows once its
    event has happened, the event a variable that then reads "1", or
    ("_diary_record_count", n) for a way on, taken when the next place adds
    its page n."""
    pages = []
    for number, (place, lines) in enumerate(chapter_steps("jx"), 1):
        noted = []
        # The diary tells what has been done, so its entries are written as
        # done, where the guide's lines say what to do.
        for line, quest in lines:
            if quest is None:
                noted.append(("Went" + line[len("Go"):], ("_diary_record_count", number + 1)))
            elif quest.type == "complete_mini_game":
                title = line[len("Solve the puzzle of "):].rstrip(".")
                noted.append(("%s: solved." % title, DIARY_EVENTS[quest.type] % quest.key))
            elif quest.type == "dialog":
                noted.append(("Talked" + line[len("Talk"):], DIARY_EVENTS[quest.type] % quest.key))
            elif quest.name.endswith("_search"):
                noted.append(("Found" + line[len("Find"):], DIARY_EVENTS["search"] % place))
            elif quest.name in ENDINGS:
                # The final quest's condition: "<variable>='1'".
                noted.append((DIARY_ENDINGS[quest.name], quest.key[:-len("='1'")]))
        pages.append((place_title(place), noted))
    return pages


def vocabulary():
    """Every word a line may use: the sentences' and the game's names."""
    names = list(game_items.ITEM_TEXTS.values()) + list(game.LOCATION_TITLES.values()) \
        + list(game.CLOSE_UP_TITLES.values()) + list(LAYER_WORDS.values()) + list(ENDINGS.values())
    words = set(SENTENCE_WORDS)
    for name in names:
        words.update(words_of(name))
    return words


def words_of(line):
    out = []
    for word in line.replace("'s", " ").split():
        word = word.strip(".,:;!?").lower()
        if word and not word.isdigit():
            out.append(word)
    return out


def line_problems(line):
    """What a guide or diary line names that the game does not have: a
    word outside the vocabulary, or an item used where it has no use."""
    problems = ["%r: %r is nothing this game has" % (line, w) for w in words_of(line) if w not in vocabulary()]
    if line.startswith("Use the ") and " on " in line:
        item_text, zone_text = line[len("Use the "):].rstrip(".").split(" on ", 1)
        by_text = {t.lower(): n for n, t in game_items.ITEM_TEXTS.items()}
        item = by_text.get(item_text)
        zones = {LAYER_WORDS.get(z.name, "") for z in game_items.item(item).drop_zones} if item in \
            {i.name for i in game_items.ITEMS} else set()
        if zone_text not in zones:
            problems.append("%r: the %s is used nowhere on %s" % (line, item_text, zone_text))
    return problems
