"""The GUI scene's screens around a level: the loading screen, an opaque
screen with its label over the menu while a level loads, faded out once the
level runs (the level's own windows stay hidden until then); the
pause window with its way back into the level; at a chapter's end its
congratulation, and the final credits' way back to the main menu. Hidden,
they let clicks through to the level. The in-level menu is the options
window's (options.py)."""

import options
from scenes.writer import node

LOADING_TEXT_ID = "gameplay/ui/loading"
PAUSE_TEXT_ID = "gameplay/ui/paused"
CONGRATS_TEXT_IDS = {"jx": "gameplay/ui/congrats_jx", "qk": "gameplay/ui/congrats_qk"}
CREDITS_CLOSE_TEXT_ID = "gameplay/ui/credits_close"
TEXTS = {LOADING_TEXT_ID: "Loading...", PAUSE_TEXT_ID: "Paused: click to go on",
         CONGRATS_TEXT_IDS["jx"]: "The comet is seen! Click for the credits.",
         CONGRATS_TEXT_IDS["qk"]: "The night flower blooms! Click for the credits.",
         CREDITS_CLOSE_TEXT_ID: "Back to the menu"}
CONGRATS_LAYERS = tuple("window_congrats/button_" + chapter for chapter in CONGRATS_TEXT_IDS)
CREDITS_CLOSE_LAYER = "window_credits_close/button_close"
LAYERS = ("window_loading/text", "window_pause/button_resume") + CONGRATS_LAYERS + (CREDITS_CLOSE_LAYER,)


# Steps the loading screen stands in front of the layers before it: more
# than the whole main menu's scene, mounted in an earlier layer, spans.
LOADING_EXTRA_HEIGHT = 1000
# The GUI scene's layers that hold the level's scenes: hidden from the
# moment a level begins to load until its loading screen goes.
LEVEL_MOUNTS = ("window_game_logic_bottom", "window_game_logic_upper")
# Steps the level's upper window (the HUD with its comment and rules strips,
# the bar and its cards, the books, the map, the runes) stands in front of
# its lower one, which holds the place and the close-ups opened over it,
# each 500 steps further up, six at most in a place: all that the upper one
# holds is drawn over every close-up, as the lower window's place is drawn
# under the HUD.
LEVEL_UPPER_LIFT = 8000


def loading_window():
    cover = node("background", {"shader": options.window_shader("cover"), "position": "0 0", "size": "1024 768"})
    text = node("text", {"type": "text_label", "font": "sans16", "alignment_h": "center", "alignment_v": "center",
                         "text_color": "1 1 1 1", "text": LOADING_TEXT_ID, "position": "384 360",
                         "size": "256 48"})
    return node("window_loading", {"alpha": "0", "maps": "loading_map", "extra_height": str(LOADING_EXTRA_HEIGHT)},
                cover, text)


def level_mount(name):
    return node(name, {"maps": "level_mount_map"})


def labelled_button(tag, position, size, text, shown_by):
    label = node("text", {"type": "text_label", "font": "sans16", "alignment_h": "center", "alignment_v": "center",
                          "text_color": "1 1 1 1", "text": text, "position": "0 0", "size": "%d %d" % size})
    return node(tag, {"type": "button", "position": "%d %d" % position, "size": "%d %d" % size, "alpha": "0",
                      "maps": shown_by}, label)


def pause_window():
    return node("window_pause", None, labelled_button("button_resume", (384, 360), (256, 64), PAUSE_TEXT_ID,
                                                      "pause_map"))


# The congratulation stands on a plate along the screen's top edge, where
# the comment strip is, so that what it announces (the comet in the dome's
# window, the flower on the fern) stays in sight below it.
CONGRATS_AT = (256, 664)
CONGRATS_SIZE = (512, 80)


def congrats_window():
    """One congratulation per chapter, shown by the chapter that ended, each
    on its plate."""
    layers = []
    for chapter, text in CONGRATS_TEXT_IDS.items():
        shown_by = "congrats_%s_map" % chapter
        layers.append(node("plate_" + chapter, {"shader": options.window_shader("panel"),
                                                "position": "%d %d" % CONGRATS_AT, "size": "%d %d" % CONGRATS_SIZE,
                                                "alpha": "0", "maps": shown_by}))
        layers.append(labelled_button("button_" + chapter, CONGRATS_AT, CONGRATS_SIZE, text, shown_by))
    return node("window_congrats", None, *layers)


def credits_close_window():
    # Beside the credits' roll, which never ends by itself after a game; in
    # the bottom left corner, clear of the HUD's notices in the bottom right
    # one, where the chapter's last achievement comes up with the credits.
    return node("window_credits_close", None, labelled_button("button_close", (32, 40), (192, 48),
                                                              CREDITS_CLOSE_TEXT_ID, "credits_close_map"))


def animations():
    return [node("level_screen_appear", None, node("fade", {"time": "0.1", "alpha": "0 1"})),
            node("level_screen_disappear", None, node("fade", {"time": "0.1", "alpha": "1 0"})),
            node("level_mount_hide", None, node("fade", {"time": "0", "alpha": "1 0"}))]


def maps():
    # The GUI scene's script fires "<name>_show" and "<name>_hide".
    screens = [node(name + "_map", None,
                    node("appear", {"event": name + "_show", "animation": "level_screen_appear"}),
                    node("disappear", {"event": name + "_hide", "animation": "level_screen_disappear"}))
               for name in ("loading", "pause", "congrats_jx", "congrats_qk", "credits_close")]
    # The level's windows go at once when its loading screen is asked for
    # and come back as the screen fades.
    mounts = node("level_mount_map", None, node("disappear", {"event": "loading_show", "animation": "level_mount_hide"}),
                  node("appear", {"event": "loading_hide", "animation": "level_screen_appear"}))
    return screens + [mounts]
