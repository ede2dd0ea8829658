"""The gallery: the first scene, a corner of the astronomer's gallery at
night. A tall window full of stars, a star chart and a lens on the floor, a
comet that crosses the window, a caption on the floor boards, a button and a
dial (a slider with its knob). The lens fades in and the comet flies when the
scene starts; other events restart the flight, pulse the chart, refresh the
caption (it shows the scene variable "comets") and reset the dial. The
script counts the comet's flights and sends it round again, and answers the
button with a chime and a burst of sparks (a particle effect on a layer) and
the dial with a tick.

Every picture is drawn at the size it is shown, so the scene draws its
texels one to one and a test can rebuild the expected frame from the
pictures and the positions written here."""

import paths
from draw import canvas, from_pixels, label, png_bytes, stars, vertical_gradient
from formats import tsf
from layout import BACKGROUND_SIZE, SCREEN
from PIL import ImageDraw
from scenes import common, scripts
from scenes.writer import node, numbers, xml_bytes

SCENE_NAME = "gallery"
RESOURCE_GROUP = "gallery"

COMET_START = (160, 560)
COMET_END = (736, 560)
COMET_SPEED = 144  # pixels per second: a whole number of pixels per 1/8 s
DIAL_TICKS = 5
DIAL_TICK = 2
DIAL_KNOB_TRAVEL = 224


class Picture:
    """A picture layer's texture: its name below the gallery folder, its size
    and the function that draws it."""

    def __init__(self, name, size, draw, alpha=True, frames=1):
        self.name, self.size, self.draw, self.alpha, self.frames = name, size, draw, alpha, frames

    @property
    def texture(self):
        return paths.data_path(paths.GALLERY, self.name)

    @property
    def shader(self):
        return RESOURCE_GROUP + "/" + self.name


def draw_background():
    width, height = BACKGROUND_SIZE
    hidden = height - SCREEN[1]
    wall = from_pixels(vertical_gradient(width, height, (46, 30, 52), (24, 16, 30)), 255)
    draw = ImageDraw.Draw(wall)
    # The window: night sky between brass frames, with the comet's sky in it.
    left, right, top, bottom = 96, 928, hidden + 40, hidden + 470
    sky = from_pixels(vertical_gradient(right - left, bottom - top, (8, 12, 40), (30, 44, 96)), 255)
    wall.paste(sky, (left, top))
    stars(wall, (left + 4, top + 4, right - 4, bottom - 4), 160, 1838)
    for x in (left, (left + right) // 2, right):
        draw.rectangle((x - 6, top - 6, x + 6, bottom + 6), fill=(181, 142, 72, 255))
    draw.rectangle((left - 6, top - 6, right + 6, top + 6), fill=(181, 142, 72, 255))
    draw.rectangle((left - 6, bottom - 6, right + 6, bottom + 6), fill=(181, 142, 72, 255))
    # Floor boards along the bottom of the view.
    floor_top = height - 130
    draw.rectangle((0, floor_top, width, height), fill=(92, 60, 36, 255))
    for y in range(floor_top, height, 26):
        draw.line((0, y, width, y), fill=(64, 40, 24, 255), width=2)
    return wall.convert("RGB")


def draw_chart():
    picture = canvas(256, 128, (222, 204, 160, 255))
    draw = ImageDraw.Draw(picture)
    draw.rectangle((0, 0, 255, 127), outline=(120, 90, 50, 255), width=4)
    for x, y in ((40, 30), (70, 44), (110, 28), (150, 40), (200, 32), (220, 50)):
        draw.ellipse((x - 3, y - 3, x + 3, y + 3), fill=(60, 50, 90, 255))
    draw.line(((40, 30), (70, 44), (110, 28), (150, 40)), fill=(60, 50, 90, 255), width=1)
    label(picture, "STAR CHART", (128, 88), 24, (70, 44, 20, 255))
    return picture


def draw_lens():
    picture = canvas(128, 128)
    draw = ImageDraw.Draw(picture)
    draw.ellipse((4, 4, 123, 123), fill=(181, 142, 72, 255))
    draw.ellipse((12, 12, 115, 115), fill=(60, 110, 210, 255))
    draw.ellipse((28, 24, 52, 44), fill=(170, 200, 255, 255))
    label(picture, "LENS", (64, 72), 22, (255, 255, 255, 255))
    return picture


def draw_comet():
    picture = canvas(128, 64)
    draw = ImageDraw.Draw(picture)
    # The tail trails to the left, the way the comet came.
    draw.polygon(((0, 26), (96, 18), (96, 46), (0, 38)), fill=(120, 170, 230, 255))
    draw.ellipse((84, 12, 124, 52), fill=(255, 244, 200, 255))
    label(picture, "COMET", (54, 32), 14, (20, 30, 70, 255))
    return picture


BUTTON_CELL = (128, 64)
# Normal, hovered, pressed, disabled: the button's four frames side by side.
BUTTON_FACES = [((150, 70, 40), (255, 230, 190)), ((196, 100, 52), (255, 250, 220)),
                ((110, 50, 28), (230, 200, 160)), ((90, 86, 84), (170, 170, 170))]


def draw_button():
    width, height = BUTTON_CELL
    picture = canvas(width * len(BUTTON_FACES), height)
    draw = ImageDraw.Draw(picture)
    for i, (face, ink) in enumerate(BUTTON_FACES):
        x = i * width
        draw.rounded_rectangle((x + 2, 2, x + width - 3, height - 3), radius=12, fill=face + (255,),
                               outline=(181, 142, 72, 255), width=3)
        label(picture, "OPEN", (x + width // 2, height // 2), 22, ink + (255,))
    return picture


def draw_dial_track():
    picture = canvas(256, 32)
    draw = ImageDraw.Draw(picture)
    draw.rounded_rectangle((0, 8, 255, 23), radius=7, fill=(70, 56, 40, 255), outline=(181, 142, 72, 255), width=2)
    for tick in range(DIAL_TICKS):
        x = 16 + tick * DIAL_KNOB_TRAVEL // (DIAL_TICKS - 1)
        draw.line((x, 4, x, 27), fill=(181, 142, 72, 255), width=2)
    return picture


def draw_dial_knob():
    picture = canvas(32, 32)
    draw = ImageDraw.Draw(picture)
    draw.ellipse((1, 1, 30, 30), fill=(220, 190, 110, 255), outline=(90, 60, 30, 255), width=2)
    label(picture, "D", (16, 16), 14, (60, 40, 20, 255))
    return picture


PICTURES = [
    Picture("background", BACKGROUND_SIZE, draw_background, alpha=False),
    Picture("chart", (256, 128), draw_chart),
    Picture("lens", (128, 128), draw_lens),
    Picture("comet", (128, 64), draw_comet),
    Picture("button", (BUTTON_CELL[0] * len(BUTTON_FACES), BUTTON_CELL[1]), draw_button, frames=len(BUTTON_FACES)),
    Picture("dial_track", (256, 32), draw_dial_track),
    Picture("dial_knob", (32, 32), draw_dial_knob),
]
SHADERS = {p.name: p.shader for p in PICTURES}


def picture_layer(picture_name, position, size=None, **more):
    picture = next(p for p in PICTURES if p.name == picture_name)
    attributes = {"shader": picture.shader, "position": numbers(*position),
                  "size": numbers(*(size or picture.size))}
    attributes.update(more)
    return attributes


def layers():
    return node("layers", {"offset": "0 0"},
                node("background", picture_layer("background", (0, 0))),
                node("chart", picture_layer("chart", (96, 140), maps="chart_map")),
                node("lens", picture_layer("lens", (448, 150), alpha="0", maps="lens_map")),
                node("comet", picture_layer("comet", COMET_START, maps="comet_map")),
                node("caption", {"template": common.ALIAS + ":caption", "text": "gallery/caption",
                                 "position": "256 40", "maps": "caption_map"}),
                node("open_button", picture_layer("button", (848, 36), size=BUTTON_CELL,
                                                  type="button", cursor="hand")),
                # Sparks over the button when it is pushed: a bare window
                # whose effect plays while the window is seen.
                node("sparks", {"effect": "pyro", "effect_file": "sparks.pyro", "position": "912 100", "alpha": "0",
                                "maps": "sparks_map"}),
                node("dial", picture_layer("dial_track", (640, 150), type="slider", toddler="./knob",
                                           toddler_min_position="0 0",
                                           toddler_max_position=numbers(DIAL_KNOB_TRAVEL, 0),
                                           tick_count=str(DIAL_TICKS), tick=str(DIAL_TICK), maps="dial_map"),
                     node("knob", picture_layer("dial_knob", (0, 0), type="button"))))


def animations():
    path = node("points", None, *(node("p", text=numbers(*point)) for point in (COMET_START, COMET_END)))
    return node("animations", {"include": common.ALIAS},
                node("lens_appear", {"template": common.ALIAS + ":fade_in"}),
                node("comet_flight", None,
                     node("movement", {"speed": str(COMET_SPEED), "loop": "0"}, path)),
                node("chart_glow", {"template": common.ALIAS + ":blink"}),
                node("caption_refresh", None, node("text_label", {"text": "gallery/caption"})),
                node("caption_typing", None, node("text_label", {"text": "gallery/caption", "typing_time": "1.5"})),
                node("dial_reset", None, node("slider", {"tick": "0"})),
                node("sparks_burst", None, node("fade", {"time": "3", "alpha": "1 0"})))


def maps():
    return node("maps", None,
                node("lens_map", None, node("appear", {"event": "_init", "animation": "lens_appear"})),
                node("comet_map", None,
                     node("fly", {"event": "_init", "animation": "comet_flight"}),
                     node("again", {"event": "comet_again", "animation": "comet_flight", "start_time": "0.5 1.5"})),
                node("chart_map", None, node("glow", {"event": "chart_hint", "animation": "chart_glow"})),
                node("caption_map", None,
                     node("count", {"event": "comet_counted", "animation": "caption_refresh"}),
                     node("retype", {"event": "caption_again", "animation": "caption_typing"})),
                node("dial_map", None, node("reset", {"event": "dial_reset", "animation": "dial_reset"})),
                node("sparks_map", None, node("burst", {"event": "open_pushed", "animation": "sparks_burst"})))


def script_section():
    # The script runs precompiled; its include, shared by every scene, as text.
    return node("scripts", None,
                node("gallery", {"file_name": paths.relative(paths.GALLERY_SCENE, paths.GALLERY_SCRIPT)},
                     node("counter", {"file_name": paths.relative(paths.GALLERY_SCENE, paths.COUNTER_SCRIPT)})))


def scene():
    root = node(SCENE_NAME, {"include": paths.relative(paths.GALLERY_SCENE, paths.INCLUDE_LIBRARY)},
                layers(), animations(), maps(), script_section())
    return xml_bytes(root)


def resources():
    group = node(RESOURCE_GROUP)
    for p in PICTURES:
        attributes = {"name": p.name, "texture_name": p.texture, "alpha_blend": "1" if p.alpha else "0"}
        if p.frames > 1:
            attributes.update(frame_count=str(p.frames), net_size=numbers(p.frames, 1))
        group.append(node("shader", attributes))
    return xml_bytes(node("resources", None, group))


def build_gallery():
    files = {paths.GALLERY_SCENE: scene(), paths.GALLERY_RESOURCES: resources()}
    text = scripts.source("gallery.lua")
    files[paths.GALLERY_SCRIPT] = text
    files[scripts.companion(paths.GALLERY_SCRIPT)] = scripts.precompiled(text, "gallery.lua")
    entries = []
    for p in PICTURES:
        picture = p.draw()
        if picture.size != p.size:
            raise ValueError("%s drawn at %s, listed at %s" % (p.name, picture.size, p.size))
        files[p.texture + ".png"] = png_bytes(picture)
        bits, fmt = (32, tsf.FORMAT_RGBA) if picture.mode == "RGBA" else (24, tsf.FORMAT_RGB)
        entries.append(tsf.Entry(p.texture, ".png", picture.width, picture.height, bits, fmt))
    return files, entries
