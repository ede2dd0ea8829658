"""The game's sounds: short tones and noises synthesised with numpy, the
short effects written as WAV, music and ambience encoded as Ogg Vorbis by
oggenc; and the two lists that name them, "data\\audio\\audio.xml" and
"data\\audio\\playlists.xml"."""

import io
import os
import subprocess
import tempfile
import wave
from xml.sax.saxutils import quoteattr

import numpy as np

import paths

RATE = 22050
# oggenc picks a random stream serial unless told; a fixed one keeps the
# files the same from build to build.
OGG_SERIAL = "1838"


class Sound:
    """A named sound of the library: its path of folders, the file below
    data\\audio, and the attributes the list gives it."""

    def __init__(self, name, file_name, make, track=None, count=1, loop=False):
        self.name, self.file_name, self.make = name, file_name, make
        self.track, self.count, self.loop = track, count, loop


def envelope(samples, attack, release):
    n = len(samples)
    shape = np.ones(n)
    a, r = min(n, int(attack * RATE)), min(n, int(release * RATE))
    if a:
        shape[:a] = np.linspace(0.0, 1.0, a)
    if r:
        shape[n - r:] *= np.linspace(1.0, 0.0, r)
    return samples * shape


def tone(frequencies, seconds, decay=0.0):
    t = np.arange(int(seconds * RATE)) / RATE
    wave_ = sum(np.sin(2 * np.pi * f * t) for f in frequencies) / len(frequencies)
    return wave_ * np.exp(-decay * t)


def good_click():
    """Two rising bell notes: a found object."""
    return np.concatenate([tone([880, 1760], 0.09, 18), tone([1175, 2350], 0.16, 14)])


def tile_click():
    """A short wooden knock: a mahjong tile."""
    rng = np.random.default_rng(7)
    knock = tone([420], 0.06, 60) + 0.3 * rng.uniform(-1, 1, int(0.06 * RATE)) * np.exp(-np.arange(int(0.06 * RATE)) / 60)
    return envelope(knock, 0.002, 0.01)


def tile_highlight():
    """A faint high tick: the cursor over a free tile."""
    return envelope(tone([2200], 0.04, 40), 0.002, 0.01)


def tiles_fly(notes):
    """Rising notes: removed tiles on their way."""
    return np.concatenate([envelope(tone([f], 0.08, 12), 0.003, 0.02) for f in notes])


def tiles_shuffle():
    """A rattle of knocks: the board is dealt again."""
    return np.concatenate([tile_click() * (1.0 - i / 8) for i in range(6)])


def chime():
    """A soft glass chime: the gallery's button."""
    return envelope(tone([1320, 1980, 2640], 0.5, 6), 0.003, 0.1)


def dial_tick():
    """A dry brass tick: the gallery's dial moving one step."""
    rng = np.random.default_rng(11)
    n = int(0.03 * RATE)
    return tone([2200], 0.03, 120) + 0.2 * rng.uniform(-1, 1, n) * np.exp(-np.arange(n) / 40)


def stone_grind():
    """A short rough scrape: a block of the seal turning."""
    rng = np.random.default_rng(107)
    n = int(0.4 * RATE)
    noise = np.convolve(rng.normal(0, 1, n), np.ones(25) / 25, mode="same")
    return envelope(noise * (0.5 + 0.5 * tone([9], 0.4, 0)), 0.02, 0.1)


def beetle_patter():
    """Quick soft taps, a whole number of them, so the loop meets itself."""
    step = envelope(tone([3100], 0.012, 200), 0.001, 0.005)
    gap = np.zeros(int(0.05 * RATE) - len(step))
    return np.tile(np.concatenate([step, gap]), 6)


def chalk_scrape():
    """Chalk dragged across boards: a short band of rough noise."""
    rng = np.random.default_rng(17)
    n = int(0.18 * RATE)
    noise = np.convolve(rng.uniform(-1, 1, n), np.ones(6) / 6, mode="same")
    return envelope(noise * (0.6 + 0.4 * np.sin(2 * np.pi * 30 * np.arange(n) / RATE)), 0.01, 0.05)


def chip_slide():
    """Two metal chips trading places: a falling then a rising knock."""
    return np.concatenate([envelope(tone([660], 0.07, 30), 0.002, 0.02), envelope(tone([880], 0.09, 25), 0.002, 0.03)])


def rag_wipe():
    """A soft cloth wipe: smooth noise swelling and fading."""
    rng = np.random.default_rng(19)
    n = int(0.25 * RATE)
    noise = np.convolve(rng.normal(0, 1, n), np.ones(30) / 30, mode="same")
    return envelope(noise, 0.08, 0.12)


def chords(progression, beat):
    """Slow organ chords, one per beat, for the music tracks."""
    parts = [envelope(tone(chord, beat), 0.15, 0.3) for chord in progression]
    return np.concatenate(parts)


def bell(frequency, seconds, decay=3.0):
    """A soft plucked note: its octave faint above it, fading as it rings."""
    n = int(seconds * RATE)
    t = np.arange(n) / RATE
    voice = np.sin(2 * np.pi * frequency * t) + 0.25 * np.sin(4 * np.pi * frequency * t)
    return envelope(voice * np.exp(-decay * t), 0.01, min(0.08, seconds / 2))


def piece(progressions, beat, seed):
    """A short piece of music: a slow pad of chords, a bass on their roots
    and a melody of the chords' notes, in the form A A' B A and a last
    chord left to ring. `progressions` gives the A and the B phrase, four
    chords each, a chord a bar of four beats."""
    rng = np.random.default_rng(seed)
    bar = 4 * beat

    def phrase(chords, motifs):
        out = []
        for chord, motif in zip(chords, motifs):
            pad = envelope(tone(chord, bar), 0.4, 0.5) * 0.35
            bass = np.concatenate([bell(chord[0] / 2, 2 * beat, 1.5), bell(chord[0] / 2, 2 * beat, 1.5)]) * 0.5
            notes = [np.zeros(int(beat * RATE)) if step is None else
                     bell(sorted(chord)[step % 3] * (2 if step >= 3 else 1) * 2, beat, 2.5) * 0.45 for step in motif]
            voices = [pad, bass[:len(pad)], np.concatenate(notes)[:len(pad)]]
            length = min(len(v) for v in voices)
            out.append(sum(v[:length] for v in voices))
        return np.concatenate(out)

    def motifs(count):
        return [[None if rng.random() < 0.15 else int(rng.integers(0, 5)) for _ in range(4)] for _ in range(count)]

    a_progression, b_progression = progressions
    theme, bridge = motifs(4), motifs(4)
    # The answer keeps the theme's first bars and turns its last.
    answer = theme[:2] + motifs(2)
    ending = envelope(tone(a_progression[0] + [a_progression[0][0] * 2], 2 * bar), 0.2, 1.5 * bar) * 0.4
    music = np.concatenate([phrase(a_progression, theme), phrase(a_progression, answer),
                            phrase(b_progression, bridge), phrase(a_progression, theme), ending])
    return music / np.max(np.abs(music)) * 0.8


def menu_theme():
    return chords([[220, 277, 330], [196, 247, 294], [175, 220, 262], [196, 247, 294]], 1.0)


def night_theme():
    return chords([[147, 175, 220], [165, 196, 247], [131, 165, 196]], 1.2)


def sea_wind():
    """Filtered noise that swells and falls; it loops, so both ends meet."""
    rng = np.random.default_rng(1838)
    n = int(3.0 * RATE)
    noise = rng.normal(0, 1, n)
    smooth = np.convolve(noise, np.ones(40) / 40, mode="same")
    swell = 0.6 + 0.4 * np.sin(2 * np.pi * np.arange(n) / n)
    return smooth * swell / np.max(np.abs(smooth))


def logo_jingle():
    """Three rising notes under the video logo, as long as the video."""
    notes = [envelope(tone([f, 2 * f], 1.0, 2.5), 0.02, 0.3) for f in (392, 494, 587)]
    return np.concatenate(notes)


SOUNDS = [
    Sound(["sounds", "ho_good_click"], "sounds\\ho_good_click.wav", good_click, count=2),
    # The hidden-object place's own: a wrong click, a found object's flight,
    # landing and crossing out, the rapid-click penalty, the give-item pop-up.
    Sound(["sounds", "ho_bad_click"], "sounds\\ho_bad_click.wav", lambda: envelope(tone([180], 0.15, 8), 0.003, 0.05)),
    Sound(["sounds", "ho_item_fly"], "sounds\\ho_item_fly.wav", lambda: tiles_fly([784, 1047])),
    Sound(["sounds", "ho_item_land"], "sounds\\ho_item_land.wav", tile_click),
    Sound(["sounds", "ho_item_cross_out"], "sounds\\ho_item_cross_out.wav", chalk_scrape),
    Sound(["sounds", "rapid_click_penalty"], "sounds\\rapid_click_penalty.wav",
          lambda: envelope(tone([140, 150], 0.4, 3), 0.005, 0.1)),
    Sound(["sounds", "show_give_item_pop_up"], "sounds\\show_give_item_pop_up.wav", chime),
    Sound(["sounds", "mahjong", "click"], "sounds\\mahjong_click.wav", tile_click, count=3),
    Sound(["sounds", "mahjong", "highlight"], "sounds\\mahjong_highlight.wav", tile_highlight),
    Sound(["sounds", "mahjong", "fly"], "sounds\\mahjong_fly.wav", lambda: tiles_fly([523, 659, 784, 1047])),
    Sound(["sounds", "mahjong", "fly2"], "sounds\\mahjong_fly2.wav", lambda: tiles_fly([659, 880])),
    Sound(["sounds", "mahjong", "shuffle"], "sounds\\mahjong_shuffle.wav", tiles_shuffle),
    Sound(["sounds", "mini_games", "alchemist_ritual", "click"], "sounds\\alchemist_ritual_click.wav", dial_tick),
    # The porch mosaic (bonfire): its sounds keep the jungle puzzle's folder.
    *[Sound(["sounds", "scenes", "qk_jungle_minigame", event], "sounds\\mosaic_%s.wav" % event, make)
      for event, make in (("rotate", dial_tick), ("pickup", tile_highlight), ("drop", tile_click),
                          ("fail", lambda: envelope(tone([180], 0.15, 8), 0.003, 0.05)))],
    # The fuse lamps (circuit).
    *[Sound(["sounds", "mini_games", "second_floor_minigame", event], "sounds\\fuses_%s.wav" % event, make)
      for event, make in (("lamp", tile_click), ("contour", lambda: tiles_fly([523, 659])),
                          ("complete", chime))],
    # The sky regions (colour map).
    *[Sound(["sounds", "mini_games", "boing_puzzle", event], "sounds\\regions_%s.wav" % event, make)
      for event, make in (("button_press", tile_highlight), ("coloring", tile_click),
                          ("coloring_fail", lambda: envelope(tone([160], 0.15, 8), 0.003, 0.05)))],
    Sound(["sounds", "mini_games", "lynn_barrier_minigame", "rotate"], "sounds\\weather_seal_rotate.wav", stone_grind),
    Sound(["sounds", "mini_games", "lynn_barrier_minigame", "element_complete"], "sounds\\weather_seal_element.wav",
          chime),
    Sound(["sounds", "mini_games", "university_hallway_ants_minigame", "arrow_click"], "sounds\\beetle_arrow.wav",
          tile_highlight),
    Sound(["sounds", "mini_games", "university_hallway_ants_minigame", "walking_loop"], "sounds\\beetle_walk.wav",
          beetle_patter, loop=True),
    Sound(["sounds", "mini_games", "galley_minigame", "select_chip"], "sounds\\galley_select_chip.wav", tile_click),
    Sound(["sounds", "mini_games", "vostri_village_steel_case_mg", "take"], "sounds\\portal_take.wav", tile_click),
    Sound(["sounds", "mini_games", "vostri_village_steel_case_mg", "draw"], "sounds\\portal_draw.wav", dial_tick),
    Sound(["sounds", "mini_games", "qk_wharf_puzzle", "button_click"], "sounds\\wharf_button_click.wav", tile_click),
    Sound(["sounds", "mini_games", "qk_wharf_puzzle", "zerro_counter"], "sounds\\wharf_zerro_counter.wav", dial_tick),
    Sound(["sounds", "mini_games", "qk_wharf_puzzle", "complete"], "sounds\\wharf_complete.wav", chime),
    Sound(["sounds", "mini_games", "qk_wharf_puzzle", "reset_line"], "sounds\\wharf_reset_line.wav", tiles_shuffle),
    Sound(["sounds", "mini_games", "galley_minigame", "move_loop"], "sounds\\galley_move_loop.ogg", sea_wind, loop=True),
    *(Sound(["sounds", "mini_games", "lynns_room_minigame", event], "sounds\\lynns_room_%s.wav" % event, make)
      for event, make in (("select", dial_tick), ("draw_line", chalk_scrape), ("erase_line", rag_wipe),
                          ("complite_line", chime), ("complite_game", lambda: tiles_fly([523, 659, 784, 1047])))),
    Sound(["sounds", "mini_games", "qk_military_base_door", "select"], "sounds\\military_base_door_select.wav",
          dial_tick),
    Sound(["sounds", "mini_games", "qk_military_base_door", "move"], "sounds\\military_base_door_move.wav",
          chip_slide),
    *(Sound(["sounds", "mini_games", "puzzle", event], "sounds\\puzzle_%s.wav" % event, make)
      for event, make in (("pick_piece", tile_click), ("put_piece", lambda: tile_click() * 0.6),
                          ("place_piece", lambda: tiles_fly([784, 1047])))),
    Sound(["sounds", "mini_games", "refueller_pump_lid", "button_click"], "sounds\\refueller_button_click.wav",
          tile_click),
    Sound(["sounds", "mini_games", "refueller_pump_lid", "move_chip"], "sounds\\refueller_move_chip.wav", dial_tick),
    Sound(["sounds", "mini_games", "refueller_pump_lid", "chip_on_place"], "sounds\\refueller_chip_on_place.wav",
          chime),
    Sound(["sounds", "mini_games", "doors", "rotate"], "sounds\\doors_rotate.wav", dial_tick),
    Sound(["sounds", "mini_games", "doors", "get"], "sounds\\doors_get.wav", tile_click),
    Sound(["sounds", "mini_games", "doors", "cant_get"], "sounds\\doors_cant_get.wav", tile_highlight),
    Sound(["sounds", "mini_games", "temple_gate", "select"], "sounds\\temple_gate_select.wav", tile_click),
    Sound(["sounds", "mini_games", "temple_gate", "move"], "sounds\\temple_gate_move.wav", dial_tick),
    Sound(["sounds", "mini_games", "temple_gate", "attack"], "sounds\\temple_gate_attack.wav", tile_highlight),
    Sound(["sounds", "mini_games", "treasury", "cap_get"], "sounds\\treasury_cap_get.wav", dial_tick),
    Sound(["sounds", "mini_games", "treasury", "cap_put"], "sounds\\treasury_cap_put.wav", tile_click),
    Sound(["sounds", "mini_games", "treasury", "chain_move"], "sounds\\treasury_chain_move.wav", sea_wind, loop=True),
    Sound(["sounds", "mini_games", "treasury_minigame", "chain_move"], "sounds\\treasury_minigame_chain_move.wav",
          sea_wind, loop=True),
    Sound(["sounds", "mini_games", "sub_drawer", "rotate"], "sounds\\sub_drawer_rotate.wav", tiles_shuffle),
    Sound(["sounds", "mini_games", "sub_drawer", "match"], "sounds\\sub_drawer_match.wav", chime),
    Sound(["sounds", "mini_games", "tree_trunk", "rotate_chip"], "sounds\\tree_trunk_rotate_chip.wav", dial_tick),
    Sound(["sounds", "mini_games", "weapon_cabinet", "click"], "sounds\\weapon_cabinet_click.wav", tile_click),
    Sound(["sounds", "mini_games", "weapon_cabinet", "moving"], "sounds\\weapon_cabinet_moving.wav", tiles_shuffle),
    Sound(["sounds", "gallery", "chime"], "sounds\\gallery_chime.wav", chime),
    # The porch: its bell, and the doors one leaves a place by.
    Sound(["sounds", "scenes", "bell"], "sounds\\porch_bell.wav", chime),
    Sound(["sounds", "scenes", "door"], "sounds\\door.wav", stone_grind),
    Sound(["sounds", "inventory", "pick_item"], "sounds\\inventory_pick_item.wav", tile_click),
    Sound(["sounds", "inventory", "put_item"], "sounds\\inventory_put_item.wav", dial_tick),
    Sound(["sounds", "inventory", "show_give_item_pop_up"], "sounds\\inventory_show_pop_up.wav", chime),
    Sound(["sounds", "inventory", "give_item_pop_up_item_fly"], "sounds\\inventory_item_fly.wav",
          lambda: tiles_fly([659, 880])),
    Sound(["sounds", "gallery", "dial_tick"], "sounds\\gallery_dial_tick.wav", dial_tick),
    # The diary and the map opening and closing.
    *(Sound(["sounds", "ui", "%s_%s" % (book, way)], "sounds\\ui_%s_%s.wav" % (book, way), make)
      for book in ("book", "artefact") for way, make in (("open", rag_wipe), ("close", tile_click))),
    # An item used where it belongs when neither the place nor the item names a sound of its own.
    Sound(["sounds", "ho_puzzle_solved"], "sounds\\ho_puzzle_solved.wav", chime),
    # The options' volume sliders: a sample in the slider's own group while one is held.
    Sound(["sounds", "music_volume_slider"], "sounds\\music_volume_slider.wav",
          lambda: chords([[262, 330, 392]], 0.5), track="music"),
    Sound(["sounds", "environment_volume_slider"], "sounds\\environment_volume_slider.wav",
          lambda: envelope(tone([110, 165], 0.6, 1), 0.1, 0.3), track="environment"),
    Sound(["sounds", "volume_slider"], "sounds\\volume_slider.wav", tile_click),
    Sound(["sounds", "voice_volume_slider"], "sounds\\voice_volume_slider.wav",
          lambda: envelope(tone([220, 440, 660], 0.4, 3), 0.02, 0.1), track="voices"),
    Sound(["music", "menu_theme"], "music\\menu_theme.ogg", menu_theme, track="music"),
    Sound(["music", "comet_night"], "music\\comet_night.ogg", night_theme, track="music"),
    Sound(["environment", "sea_wind"], "environment\\sea_wind.ogg", sea_wind, track="environment", loop=True),
    # The start-up video logo's sound (logos\\2_logo_big.ogv).
    Sound(["logos", "back2_logo_big"], "logos\\back2_logo_big.ogg", logo_jingle),
]

# (name, mode, initial silence, tracks); a track is a sound name or a silence's seconds.
PLAYLISTS = [
    ("main_menu_playlist", "loop", None, ["music/menu_theme", 2.0, "music/comet_night"]),
    ("game_playlist_default", "shuffle", 3.0, ["music/comet_night", "music/menu_theme"]),
    ("credits_playlist", "once", None, ["music/comet_night"]),
    # The places' own, named by their levels.
    ("jx_calm", "loop", 2.0, ["music/comet_night"]),
    ("qk_garden", "loop", 2.0, ["music/menu_theme"]),
]


def pcm16(samples):
    peak = max(1e-9, float(np.max(np.abs(samples))))
    return (samples / peak * 0.8 * 32767).round().astype("<i2").tobytes()


def wav_bytes(samples):
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm16(samples))
    return out.getvalue()


def ogg_bytes(samples):
    with tempfile.TemporaryDirectory() as folder:
        source, target = os.path.join(folder, "in.wav"), os.path.join(folder, "out.ogg")
        with open(source, "wb") as f:
            f.write(wav_bytes(samples))
        subprocess.run(["oggenc", "--quiet", "-q", "2", "--serial", OGG_SERIAL, "-o", target, source], check=True)
        with open(target, "rb") as f:
            return f.read()


def sound_xml():
    """Folders become nested elements; the sound is the innermost one."""
    lines = ["<audio>"]
    for s in SOUNDS:
        attributes = " file_name=%s" % quoteattr(s.file_name)
        if s.count != 1:
            attributes += ' count="%d"' % s.count
        if s.loop:
            attributes += ' loop="1"'
        if s.track:
            attributes += " track=%s" % quoteattr(s.track)
        folders = s.name[:-1]
        lines.append("".join("<%s>" % f for f in folders) + "<%s%s/>" % (s.name[-1], attributes)
                     + "".join("</%s>" % f for f in reversed(folders)))
    lines.append("</audio>")
    return ("\n".join(lines) + "\n").encode()


def playlists_xml():
    lines = ["<playlists>"]
    for name, mode, silence, tracks in PLAYLISTS:
        head = "<playlist name=%s play_mode=%s" % (quoteattr(name), quoteattr(mode))
        if silence:
            head += ' insert_silence="%g"' % silence
        lines.append(head + ">")
        for track in tracks:
            if isinstance(track, str):
                lines.append("  <track music=%s/>" % quoteattr(track))
            else:
                lines.append('  <silence duration="%g"/>' % track)
        lines.append("</playlist>")
    lines.append("</playlists>")
    return ("\n".join(lines) + "\n").encode()


def build_audio():
    files = {paths.SOUND_LIST: sound_xml(), paths.PLAYLISTS: playlists_xml()}
    for s in SOUNDS:
        samples = s.make()
        encode = ogg_bytes if s.file_name.endswith(".ogg") else wav_bytes
        files[paths.data_path(paths.AUDIO, s.file_name)] = encode(samples)
    return files, []
