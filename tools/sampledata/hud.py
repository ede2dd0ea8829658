"""The heads-up display of a level: the HUD scene "data\\ingame_ui\\ui.xml"
with its script (the diary, map, hint and skip, artefact, mahjong and note
buttons, the five bonus numbers, the plate pop-up, the achievement toast and
the dialog's layers) and resources, the rapid-click penalty's colour and
alpha videos with their key-frame indexes, and the HUD's texts; the
pictures are hud_pictures', the score's files score_system's."""

from PIL import ImageDraw

import inventory_bar
import models
import paths
import score_system
import video
from draw import canvas, label, png_bytes, vertical_gradient, from_pixels
from formats import tsf
from hud_pictures import CHARGE_FRAMES, GAME_PICTURES, SCENE_GROUP, SCENE_PICTURES
from layout import COLLECTION_LANDING, LEFT_PART_AT, RIGHT_PART_AT
from scenes import scripts
from scenes.writer import node, numbers, xml_bytes

INGAME_UI = paths.data_path("data", "ingame_ui")
HUD_SCENE = paths.data_path(INGAME_UI, "ui.xml")
HUD_SCRIPT = paths.data_path(INGAME_UI, "ui.lua")
HUD_RESOURCES = paths.data_path(INGAME_UI, "resources.xml")
PENALTY_VIDEO = paths.data_path(INGAME_UI, "video", "rapid_click_penalty.ogv")
PENALTY_ALPHA_VIDEO = paths.data_path(INGAME_UI, "video", "rapid_click_penalty_alpha.ogv")


# Texts ----------------------------------------------------------------------

ITEMS_LIST_TEXT = "gameplay/ui/items_list"
POPUP_TEXT = "gameplay/ui/popup_item_text"
DESCRIPTION_TITLE = "gameplay/ui/mini_game_description_title"
# Who speaks in the dialogs: every dialog of the game is Orrin's.
DIALOG_SPEAKER_TEXT = "gameplay/ui/dialog_speaker"
# While Orrin speaks the bar slides out of sight and the side panels away,
# so his box takes the bar's band, in the middle of the screen, short of
# the plates at the band's right end (NOTICE_AT). Its next button stands
# past the bar's lock, where no button of the bar or of the panels comes
# back once the box has gone: a click a player adds after the last phrase
# lands on nothing.
DIALOG_SIZE = (624, 88)
DIALOG_AT = ((1024 - DIALOG_SIZE[0]) // 2, 2)
DIALOG_NEXT_AT = (DIALOG_SIZE[0] - 48, (DIALOG_SIZE[1] - 32) // 2)
# The note the HUD's note button writes on the player's desktop.
NOTE_FILE = "stargazers_note.txt"
NOTE_TEXT = "The comet returns tonight. Open the dome."
TEXTS = {
    ITEMS_LIST_TEXT: "Still to find: %ITEMS% of %COUNT%",
    POPUP_TEXT: "+#SCORE#",
    DESCRIPTION_TITLE: "How to play",
    "gameplay/ui/hud_score": "#TOTAL_SCORE#",
    "gameplay/ui/hud_diary_records": "#_diary_record_count#",
    "gameplay/ui/bonus_plate": "+#_bonus_plate_score#",
    "gameplay/ui/hint_unavailable": "No hints are given in this mode.",
    "gameplay/ui/skip_unavailable": "Puzzles cannot be skipped in this mode.",
    "gameplay/dialogs/orrin_greeting/p1": "Welcome, traveller. The house has waited long for a visitor.",
    "gameplay/dialogs/orrin_greeting/p2": "The comet returns tonight, and the telescope in the dome is still in pieces.",
    "gameplay/dialogs/orrin_greeting/p3": "Find what the astronomer left behind, and we may yet see it.",
    "gameplay/dialogs/orrin_letter/p1": "Her seal! She wrote this the night before she left.",
    "gameplay/dialogs/orrin_letter/p2": "It says the comet lens lies in the parlour behind this door, on the "
                                         "shelves among her curios.",
    "gameplay/dialogs/orrin_letter_lens_found/p1": "Her seal! She wrote this the night before she left.",
    "gameplay/dialogs/orrin_letter_lens_found/p2": "It says the comet lens lies in the parlour among her curios; "
                                                   "you have it already. It belongs in the telescope.",
    "gameplay/dialogs/orrin_letter_lens_fitted/p1": "Her seal! She wrote this the night before she left.",
    "gameplay/dialogs/orrin_letter_lens_fitted/p2": "It says the comet lens lies in the parlour among her curios; "
                                                    "you have fitted it to the telescope already.",
    DIALOG_SPEAKER_TEXT: "Orrin, the brass automaton:",
    "solyanka/filename": NOTE_FILE,
    "solyanka/data": NOTE_TEXT,
    # What the note button did, said in the comment strip.
    "gameplay/comments/scenes/hud/note_saved": "Odile's note, \"%s\", is saved on your desktop as %s."
                                               % (NOTE_TEXT, NOTE_FILE),
}

# Scene ----------------------------------------------------------------------

BONUS_COUNT = 5
BONUS_LAYERS = tuple("bonus_container/bonus_%d/points" % i for i in range(BONUS_COUNT))
HINT_BUTTON = "right_part_parent/hint_skip_button_parent/hint_button_parent/hint_button"
SKIP_BUTTON = "right_part_parent/hint_skip_button_parent/skip_button_parent/skip_button"
DIARY_BUTTON = "left_part_parent/diary_ui_parent/book_selection"
ARTEFACT_BUTTON = "right_part_parent/artefact_parrent/artefact"
# Every layer the game looks up in the HUD scene.
PROGRAM_LAYERS = ("left_part_parent", "right_part_parent", HINT_BUTTON, SKIP_BUTTON, DIARY_BUTTON,
                  ARTEFACT_BUTTON) + BONUS_LAYERS + ("dialog_parent/dialog_text_parent",
                                                     "dialog_parent/dialog_text_parent/dialog_text_area")


def picture(p, position, **more):
    attributes = {"shader": p if isinstance(p, str) else p.shader, "position": numbers(*position)}
    shader = next(x for x in SCENE_PICTURES if x.shader == attributes["shader"])
    attributes["size"] = numbers(*shader.size)
    attributes.update(more)
    return attributes


def text_label(text, position, size, **more):
    attributes = {"type": "text_label", "font": "hud_text", "alignment_h": "center", "alignment_v": "center",
                  "text_color": "1 0.93 0.75 1", "text": text, "position": numbers(*position),
                  "size": numbers(*size)}
    attributes.update(more)
    return attributes


# The toast's words: dark brown ink on its gold.
TOAST_TEXT_COLOUR = "0.22 0.12 0.02 1"


def g(name):
    return SCENE_GROUP + "/" + name


# Where the plates and the toast stand (their lower left corner) and their
# size: in the inventory bar's right end, right of its lock and of the
# object list's paper, below every close-up's frame and outside the place,
# so that no board, title or picture of a place is under them.
NOTICE_AT = (830, 8)
NOTICE_SIZE = (192, 72)
PLATE_AT = TOAST_AT = NOTICE_AT
# Steps the notices are lifted by: in front of every layer of a place and
# of the close-ups open over it, as the give-item pop-up is, so that a
# puzzle's plate shows over its solved board.
NOTICE_LIFT = inventory_bar.CLOSE_UPS_LIFT
# Steps the HUD's panels (and all after them) are lifted by: in front of
# every layer of a place, whose count stays below a hundred, wherever the
# place's camera moves them.
PANEL_LIFT = 100


def at(base, offset):
    return base[0] + offset[0], base[1] + offset[1]


def collection_button_at():
    """The collection button's lower left corner: its middle on the point a
    collected star flies to."""
    shader = next(x for x in SCENE_PICTURES if x.shader == g("artefact_button"))
    return COLLECTION_LANDING[0] - shader.size[0] // 2, COLLECTION_LANDING[1] - shader.size[1] // 2


def panels():
    """The left and the right side panels with their buttons."""
    left = node("left_part_parent", {"position": "0 0", "extra_height": str(PANEL_LIFT)},
                node("left_panel", picture(g("left_part"), LEFT_PART_AT)),
                node("diary_ui_parent", {"position": numbers(*at(LEFT_PART_AT, (8, 40)))},
                     node("book_selection", picture(g("diary_button"), (0, 0), type="button"),
                          # Beside the book on the dark panel, as tall as the font's letters.
                          node("records", text_label("gameplay/ui/hud_diary_records", (66, 8), (24, 24),
                                                     maps="diary_map")))),
                node("map_button", picture(g("map_button"), at(LEFT_PART_AT, (88, 8)), type="button")))
    # Both buttons take no push while the charge runs, whichever of them
    # spent it: the hint and the skip share one charge.
    hint = node("hint_button_parent", {"position": "0 0", "maps": "hint_mode_map"},
                node("hint_button", picture(g("hint_button"), (0, 0), type="button", maps="charging_button_map")),
                node("hint_charge", picture(g("charge"), (0, 0), maps="charge_map")))
    skip = node("skip_button_parent", {"position": "0 0", "alpha": "0", "maps": "skip_mode_map"},
                node("skip_button", picture(g("skip_button"), (0, 0), type="button", maps="charging_button_map")))
    right = node("right_part_parent", {"position": "0 0"},
                 node("right_panel", picture(g("right_part"), RIGHT_PART_AT)),
                 node("hint_skip_button_parent", {"position": numbers(*at(RIGHT_PART_AT, (32, 100)))}, hint, skip),
                 # The star collection's button, where a collected star lands.
                 node("artefact_parrent", {"position": numbers(*collection_button_at())},
                      node("artefact", picture(g("artefact_button"), (0, 0), type="button"))),
                 node("mahjong_button", picture(g("mahjong_button"), at(RIGHT_PART_AT, (56, 200)), type="button",
                                                alpha="0", maps="mahjong_map")),
                 node("note_button", picture(g("note_button"), at(RIGHT_PART_AT, (8, 8)), type="button")),
                 node("score_text", text_label("gameplay/ui/hud_score", at(RIGHT_PART_AT, (8, 170)), (112, 24),
                                               maps="score_map")))
    return left, right


def layers():
    left, right = panels()
    # The notices (the rising points, the plate, the toast, the dialog) stand
    # above every layer of a place, whose scene counts its layers from the
    # bottom window while the HUD's count from the upper one, and above the
    # close-ups, thousands of steps up.
    # They only tell: none of them takes the pointer (disabled, with all
    # below them), else a click on what they pass over would count as one
    # on the HUD and never reach the place.
    bonuses = node("bonus_container", {"extra_height": str(NOTICE_LIFT), "enabled": "0"}, *[
        node("bonus_%d" % i, None, node("points", text_label("'+0'", (0, 0), (120, 32), alpha="0",
                                                              maps="bonus_map")))
        for i in range(BONUS_COUNT)])
    # Its words in up to three lines beside the star: "Puzzle solved:" over
    # its points, "Achievement:" over a title.
    icon_at, text_at, text_size = (8, (NOTICE_SIZE[1] - 32) // 2), (44, 4), (NOTICE_SIZE[0] - 48, NOTICE_SIZE[1] - 8)
    plate = node("bonus_plate", picture(g("plate"), PLATE_AT, alpha="0", maps="plate_map", enabled="0",
                                        size=numbers(*NOTICE_SIZE)),
                 node("plate_icon", picture(g("plate_icon"), icon_at)),
                 node("plate_text", text_label("gameplay/ui/bonus_plate", text_at, text_size, multilined="1",
                                               maps="plate_text_map")))
    # The toast is a plate too: the HUD's script shows one of them at a time.
    toast = node("achievement_toast", picture(g("toast"), TOAST_AT, alpha="0", maps="toast_map", enabled="0",
                                              size=numbers(*NOTICE_SIZE)),
                 node("toast_icon", picture(g("toast_icon"), icon_at)),
                 node("toast_text", text_label("'...'", text_at, text_size, multilined="1", maps="toast_text_map",
                                               text_color=TOAST_TEXT_COLOUR)))
    # The box stands in the bar's band (DIALOG_AT): below Orrin and below
    # every close-up's board, so that neither is hidden when the box comes
    # over a close-up.
    width, height = DIALOG_SIZE
    dialog = node("dialog_parent", None,
                  node("dialog_text_parent", picture(g("dialog_back"), DIALOG_AT, size=numbers(*DIALOG_SIZE)),
                       # The speaker's name heads the box, above the phrase.
                       node("dialog_speaker", text_label(DIALOG_SPEAKER_TEXT, (16, height - 28), (width - 80, 24),
                                                         font="sans16", alignment_h="left",
                                                         text_color="1 0.78 0.35 1")),
                       node("dialog_text_area", text_label("'...'", (16, 6), (width - 80, height - 36), font="sans16",
                                                           alignment_h="left", alignment_v="top",
                                                           multilined="1")),
                       node("dialog_next", picture(g("dialog_next"), DIALOG_NEXT_AT, type="button"))))
    return node("layers", None, left, right, bonuses, plate, toast, dialog)


# The skip button while skips are off: faint, not ready.
GREYED_ALPHA = 0.35
# The charge ring's last (full) frame, and the variable through which the
# HUD's script gives the ring's speed, in frames a second.
CHARGE_LAST_FRAME = CHARGE_FRAMES - 1
CHARGE_SPEED_VARIABLE = "hud_charge_speed"


def animations():
    def fade(name, time, alpha):
        return node(name, None, node("fade", {"time": time, "alpha": alpha}))
    return node("animations", None,
                fade("show_bonus_rise", "1.5", "1 0"),
                fade("appear", "0.3", "0 1"),
                fade("disappear", "0.3", "1 0"),
                fade("appear_greyed", "0.3", "0 %g" % GREYED_ALPHA),
                fade("disappear_greyed", "0.3", "%g 0" % GREYED_ALPHA),
                # A notice from another place or an earlier run goes at once.
                fade("vanish", "0.01", "0 0"),
                # The ring fills over the charge's own time, which the HUD's
                # script turns into frames a second, and stays full.
                node("hint_charge", None, node("shader", {"frames": "0 %d" % CHARGE_LAST_FRAME,
                                                          "speed": "%" + CHARGE_SPEED_VARIABLE + "%", "loop": "0"})),
                node("hint_recharged", None, node("shader", {"to_frame": str(CHARGE_LAST_FRAME), "speed": "100"})),
                node("button_off", None, node("window", {"enabled": "0"})),
                node("button_on", None, node("window", {"enabled": "1"})),
                node("refresh_text", None, node("text_label", {"text": "gameplay/ui/hud_score"})),
                node("refresh_records", None, node("text_label", {"text": "gameplay/ui/hud_diary_records"})),
                # The HUD's script names the shown plate's text.
                node("refresh_plate", None,
                     node("text_label", {"text": "%" + score_system.PLATE_TEXT_VARIABLE + "%"})),
                node("refresh_toast", None,
                     node("text_label", {"text": "%" + score_system.TOAST_TEXT_VARIABLE + "%"})))


def maps():
    def bind(name, event, animation):
        return node(name, {"event": event, "animation": animation})
    return node("maps", None,
                node("bonus_map", None, bind("show", "show_bonus", "show_bonus_rise")),
                node("hint_mode_map", None, bind("hint", "hint_mode", "appear"),
                     bind("skip", "skip_mode", "disappear"),
                     bind("hint_after_greyed", "hint_mode_after_greyed_skip", "appear"),
                     bind("skip_greyed", "skip_mode_greyed", "disappear")),
                node("skip_mode_map", None, bind("hint", "hint_mode", "disappear"),
                     bind("skip", "skip_mode", "appear"),
                     bind("hint_after_greyed", "hint_mode_after_greyed_skip", "disappear_greyed"),
                     bind("skip_greyed", "skip_mode_greyed", "appear_greyed")),
                node("charge_map", None, bind("used", "hint_used", "hint_charge"),
                     bind("recharged", "hint_recharged", "hint_recharged"),
                     bind("cheat", "_cheat_recharge_hint", "hint_recharged")),
                node("charging_button_map", None, bind("used", "hint_used", "button_off"),
                     bind("recharged", "hint_recharged", "button_on"),
                     bind("cheat", "_cheat_recharge_hint", "button_on")),
                node("mahjong_map", None, bind("show", "mahjong_show", "appear"),
                     bind("hide", "mahjong_hide", "vanish")),
                node("score_map", None, bind("refresh", "score_changed", "refresh_text")),
                node("diary_map", None, bind("refresh", "records_changed", "refresh_records")),
                node("plate_map", None, bind("show", "plate_show", "appear"), bind("hide", "plate_hide", "disappear"),
                     bind("vanish", "plate_vanish", "vanish")),
                node("plate_text_map", None, bind("text", "plate_show", "refresh_plate"),
                     bind("resumed", "plate_resume", "refresh_plate")),
                node("toast_map", None, bind("show", "toast_show", "appear"), bind("hide", "toast_hide", "disappear"),
                     bind("vanish", "toast_vanish", "vanish")),
                node("toast_text_map", None, bind("text", "toast_show", "refresh_toast")))


def hud_scene():
    script = node("ui", {"file_name": paths.relative(HUD_SCENE, HUD_SCRIPT)})
    return xml_bytes(node("ui", None, layers(), animations(), maps(), node("scripts", None, script)))


def resources():
    def group(pictures):
        root = node("resources")
        for p in pictures:
            parent = root
            for part in p.shader.split("/")[:-1]:
                found = next((c for c in parent if c.tag == part), None)
                if found is None:
                    found = node(part)
                    parent.append(found)
                parent = found
            attributes = {"name": p.shader.split("/")[-1], "texture_name": p.texture, "alpha_blend": "1"}
            if p.frames > 1:
                attributes.update(frame_count=str(p.frames), net_size=numbers(p.frames, 1))
            parent.append(node("shader", attributes))
        return root
    root = group(GAME_PICTURES + SCENE_PICTURES)
    merge_groups(root, models.ingame_ui_groups())
    merge_groups(root, inventory_bar.resource_groups())
    return xml_bytes(root)


def merge_groups(into, other):
    """Adds a resource list's entries to another, a group of one name (an
    element without attributes) joined with the group it meets."""
    for child in other:
        same = next((c for c in into if c.tag == child.tag and not c.attrib), None) if not child.attrib else None
        if same is not None:
            merge_groups(same, child)
        else:
            into.append(child)


# Penalty video ---------------------------------------------------------------

PENALTY_SIZE = (256, 192)
PENALTY_SECONDS = 1.6
PENALTY_FPS = 10


# The warning's words fit inside the mask's smallest oval, and the mask
# holds them whole for this share of the clip before it fades: a player
# reads them in full before the scene shows through.
PENALTY_WORDS = "TOO FAST!"
PENALTY_TEXT_SIZE = 28
PENALTY_HOLD = 0.6
PENALTY_OVAL = (0.44, 0.36)


def penalty_frame(index, count, size):
    """A red warning that shakes: white words ringed in black on a dark red
    plate."""
    width, height = size
    picture = from_pixels(vertical_gradient(width, height, (150, 16, 16), (70, 6, 6)))
    shake = (-4, 4, -2, 2)[index % 4]
    label(picture, PENALTY_WORDS, (width // 2 + shake, height // 2), PENALTY_TEXT_SIZE, (255, 255, 255, 255),
          edge=(0, 0, 0, 255))
    return picture


def penalty_alpha(index, count, size):
    """The mask: an oval round the words that grows a little, whole while
    the words are read, then fades away."""
    width, height = size
    picture = canvas(width, height, (0, 0, 0, 255)).convert("RGB")
    t = index / max(1, count - 1)
    fade = max(0.0, (t - PENALTY_HOLD) / (1.0 - PENALTY_HOLD))
    grey = int(round(255 * (1.0 - fade * fade)))
    rx, ry = width * (PENALTY_OVAL[0] + 0.06 * t), height * (PENALTY_OVAL[1] + 0.08 * t)
    ImageDraw.Draw(picture).ellipse((width / 2 - rx, height / 2 - ry, width / 2 + rx, height / 2 + ry),
                                    fill=(grey, grey, grey))
    return picture


def penalty_videos():
    files = {}
    for name, frame in ((PENALTY_VIDEO, penalty_frame), (PENALTY_ALPHA_VIDEO, penalty_alpha)):
        clip = video.Video(name, PENALTY_SIZE, PENALTY_SECONDS, PENALTY_FPS, frame)
        data = video.encode(clip)
        files[name] = data
        files[name[:-len(".ogv")] + ".vkf"] = video.vkf_bytes(video.key_frames(data, clip.fps))
    return files


def build_hud():
    files = {HUD_SCENE: hud_scene(), HUD_SCRIPT: scripts.source("ui.lua"), HUD_RESOURCES: resources()}
    files.update(score_system.score_files())
    files.update(penalty_videos())
    entries = []
    for p in GAME_PICTURES + SCENE_PICTURES:
        drawn = p.draw()
        files[p.texture + ".png"] = png_bytes(drawn)
        entries.append(tsf.Entry(p.texture, ".png", drawn.width, drawn.height, 32, tsf.FORMAT_RGBA))
    return files, entries
