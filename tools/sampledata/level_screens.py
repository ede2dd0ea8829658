"""The GUI scene's loading screen: a label shown while a level loads behind
it and faded out once the level runs."""

from scenes.writer import node

LOADING_TEXT_ID = "gameplay/ui/loading"
TEXTS = {LOADING_TEXT_ID: "Loading..."}
LOADING_LAYER = "window_loading/text"


def loading_window():
    text = node("text", {"type": "text_label", "font": "sans16", "alignment_h": "center", "alignment_v": "center",
                         "text_color": "1 1 1 1", "text": LOADING_TEXT_ID, "position": "384 360",
                         "size": "256 48", "alpha": "0", "maps": "loading_map"})
    return node("window_loading", None, text)


def animations():
    return [node("loading_appear", None, node("fade", {"time": "0.1", "alpha": "0 1"})),
            node("loading_disappear", None, node("fade", {"time": "0.1", "alpha": "1 0"}))]


def maps():
    # The GUI scene's script fires these as the level starts and runs.
    return [node("loading_map", None, node("appear", {"event": "loading_show", "animation": "loading_appear"}),
                 node("disappear", {"event": "loading_hide", "animation": "loading_disappear"}))]
