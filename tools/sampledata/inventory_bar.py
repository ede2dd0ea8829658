"""The inventory bar's scene ("data\\ingame_ui\\inventory.xml") and script:
the panel the slots rise on, the frames of a page's seven slots, the scroll
buttons, the lock box, and the give-item pop-up with its item place, label
and close button; their pictures (and the slots' flash, which the game
draws itself) in the in-game UI's resource list. The bar's models
("gameplay/ui/inventory/scroll_left", "scroll_right", "slide") come from the
model files' generator."""

from draw import canvas, emoji, label, png_bytes
from formats import tsf
from PIL import ImageDraw
from scenes import scripts
from scenes.writer import node, numbers, xml_bytes

import paths

RESOURCE_GROUP = "gameplay/ui/inventory"
SLOTS_PER_PAGE = 7
SLOT_STEP = 73
SLOT_SIZE = (73, 64)
# The first slot's offset in the slot container and where the slots start
# on the screen: a page's slots lie from x 167 to 678, inside the band
# (100, 750) where the game shows them.
FIRST_SLOT_OFFSET = 40
SLOTS_ORIGIN = (127, 16)
PANEL_SIZE = (1024, 128)
BUTTON_SIZE = (40, 40)
LOCK_SIZE = (32, 32)
# The page's right end in the slot container, where the right button
# stands, and the lock right of it; the lock's place on the screen too,
# which the dialog box ends short of.
RIGHT_END = FIRST_SLOT_OFFSET + SLOT_STEP * SLOTS_PER_PAGE
LOCK_OFFSET = (RIGHT_END + 52, 16)
LOCK_AT = (SLOTS_ORIGIN[0] + LOCK_OFFSET[0], SLOTS_ORIGIN[1] + LOCK_OFFSET[1])
POP_UP_POSITION = (312, 240)
POP_UP_SIZE = (400, 240)
ITEM_PLACE = (136, 64, 128, 128)
FLASH_SIZE = 128
FLASH_FRAMES = 6
POP_UP_FADE = 0.3
# Steps the give-item pop-up is lifted by, in front of the close-ups open
# over the place: the game stacks each a further 500 steps up from the
# bottom window, one step below the bar's, and no place has more than a
# dozen.
CLOSE_UPS_LIFT = 8000
# The pop-up's OK button, drawn at the size it is shown.
CLOSE_SIZE = (128, 32)

PAPER = (214, 190, 140)
INK = (70, 50, 30)
GOLD = (181, 142, 72)


class Picture:
    """A picture of `frames` cells in a row of `net` (the textures' sides are
    powers of two; the layers stretch them to their own sizes)."""

    def __init__(self, name, draw, frames=1, net=None):
        self.name, self.draw, self.frames, self.net = name, draw, frames, net or frames

    @property
    def shader(self):
        return RESOURCE_GROUP + "/" + self.name

    @property
    def texture(self):
        return paths.data_path(paths.INGAME_UI_PICTURES, "inventory", self.name)


def panel():
    width, height = 1024, 128
    picture = canvas(width, height)
    ImageDraw.Draw(picture).rectangle((0, 8, width - 1, height - 1), fill=PAPER + (235,), outline=GOLD + (255,),
                                      width=3)
    return picture


def slot_frame():
    width, height = 128, 128
    picture = canvas(width, height)
    ImageDraw.Draw(picture).rounded_rectangle((3, 2, width - 4, height - 3), radius=14, fill=(238, 222, 186, 255),
                                              outline=INK + (255,), width=4)
    return picture


def flash():
    """Six frames of a ring growing and fading, in a row of eight cells."""
    picture = canvas(FLASH_SIZE * 8, FLASH_SIZE)
    d = ImageDraw.Draw(picture)
    for i in range(FLASH_FRAMES):
        inset = 44 - i * 8
        alpha = 255 - i * 40
        x = i * FLASH_SIZE
        d.ellipse((x + inset, inset, x + FLASH_SIZE - 1 - inset, FLASH_SIZE - 1 - inset), outline=(255, 240, 150, alpha),
                  width=6)
    return picture


def faces(size, count, text, checked_from=None):
    """A strip of button faces: normal, hover, pressed, disabled (a check box
    repeats the first three checked, then disabled unchecked and checked)."""
    width, height = size
    picture = canvas(width * count, height)
    d = ImageDraw.Draw(picture)
    shades = [(200, 170, 110), (230, 200, 130), (160, 130, 80), (140, 140, 140)]
    for i in range(count):
        if checked_from is None:
            shade, checked = shades[i], False
        else:
            shade = shades[i % 3] if i < 6 else shades[3]
            checked = (3 <= i < 6) or i == 7
        x = i * width
        d.rounded_rectangle((x + 2, 2, x + width - 3, height - 3), radius=6, fill=shade + (255,),
                            outline=INK + (255,), width=2)
        if text is None:
            # The bar's lock: shut when checked, open when not.
            side = height - 6
            thing = emoji.thing("\U0001F512" if checked else "\U0001F513", (side, side))
            picture.alpha_composite(thing, (x + (width - side) // 2, 3))
        else:
            label(picture, text, (x + width // 2, height // 2), height // 2, INK + (255,))
    return picture


def pop_up_window():
    # Drawn at 512 x 256 and shown at the window's size.
    width, height = 512, 256
    sx, sy = width / POP_UP_SIZE[0], height / POP_UP_SIZE[1]
    picture = canvas(width, height)
    d = ImageDraw.Draw(picture)
    d.rounded_rectangle((2, 2, width - 3, height - 3), radius=18, fill=PAPER + (255,), outline=GOLD + (255,), width=4)
    x, y, w, h = ITEM_PLACE
    # The picture's rows count from the top; the layout's from the bottom.
    top = POP_UP_SIZE[1] - y - h
    d.rounded_rectangle((x * sx, top * sy, (x + w) * sx - 1, (top + h) * sy - 1), radius=12, outline=INK + (255,),
                        width=2)
    return picture


PICTURES = [
    Picture("panel", panel),
    Picture("slot", slot_frame),
    Picture("slot_flash", flash, frames=FLASH_FRAMES, net=8),
    Picture("scroll_left_button", lambda: faces((64, 64), 4, "<"), frames=4),
    Picture("scroll_right_button", lambda: faces((64, 64), 4, ">"), frames=4),
    Picture("lock", lambda: faces((32, 32), 8, None, checked_from=3), frames=8),
    Picture("give_item_window", pop_up_window),
    Picture("close_button", lambda: faces(CLOSE_SIZE, 4, "OK"), frames=4),
]


def picture(name):
    return next(p for p in PICTURES if p.name == name)


def layer(name, picture_name, position, size, *children, **extra):
    attributes = {}
    if picture_name:
        attributes["shader"] = picture(picture_name).shader
    attributes.update(position=numbers(*position), size=numbers(*size))
    attributes.update(extra)
    return node(name, attributes, *children)


def bar_scene():
    slot_frames = [layer("slot_%d" % k, "slot", (FIRST_SLOT_OFFSET + SLOT_STEP * k, 0), SLOT_SIZE)
                   for k in range(SLOTS_PER_PAGE)]
    # The buttons and the box rise with the slots; they come after the slot
    # container, so the right button covers the next page's first slot.
    slide = layer("slots_slide_parent", None, (0, 0), (1, 1),
                  layer("panel", "panel", (-SLOTS_ORIGIN[0], -SLOTS_ORIGIN[1]), PANEL_SIZE),
                  *slot_frames,
                  layer("slots_scroll_parent", None, (0, 0), (1, 1)),
                  layer("scroll_left_button", "scroll_left_button", (0, 12), BUTTON_SIZE, type="button"),
                  layer("scroll_right_button", "scroll_right_button", (RIGHT_END, 12), BUTTON_SIZE, type="button"),
                  layer("lock", "lock", LOCK_OFFSET, LOCK_SIZE, type="check_box"))
    bar = layer("inventory", None, (0, 0), (1, 1), layer("slots_parent", None, SLOTS_ORIGIN, (1, 1), slide))
    x, y, w, h = ITEM_PLACE
    width, height = POP_UP_SIZE
    background = layer("background", "give_item_window", (0, 0), POP_UP_SIZE,
                       layer("item_place", None, (x, y), (w, h)),
                       layer("you_got_label", None, (20, height - 56), (width - 40, 40), type="text_label",
                             font="hud_text", alignment_h="center", alignment_v="center", text_color="0.27 0.2 0.12 1"),
                       layer("close_button", "close_button", ((width - CLOSE_SIZE[0]) // 2, 14), CLOSE_SIZE,
                             type="button"))
    pop_up = layer("give_item_pop_up", None, POP_UP_POSITION, POP_UP_SIZE,
                   layer("window", None, (0, 0), POP_UP_SIZE, background), extra_height=str(CLOSE_UPS_LIFT))
    animations = node("animations", None,
                      node("pop_up_show", None, node("fade", {"time": numbers(POP_UP_FADE), "alpha": "0 1"})),
                      node("pop_up_hide", None, node("fade", {"time": numbers(POP_UP_FADE), "alpha": "1 0"})))
    script = node("inventory", {"file_name": paths.relative(paths.INVENTORY_BAR_SCENE, paths.INVENTORY_BAR_SCRIPT)})
    return xml_bytes(node("inventory_bar", None, node("layers", None, bar, pop_up), animations, node("maps"),
                          node("scripts", None, script)))


def resource_groups():
    """The bar's pictures as a group of the level's game-wide list (the
    HUD's generator writes the list)."""
    group = node("inventory")
    for p in PICTURES:
        attributes = {"name": p.name, "texture_name": p.texture, "alpha_blend": "1"}
        if p.frames > 1:
            attributes.update(frame_count=str(p.frames), net_size=numbers(p.net, 1))
        group.append(node("shader", attributes))
    return node("resources", None, node("gameplay", None, node("ui", None, group)))


def build_inventory_bar():
    files = {paths.INVENTORY_BAR_SCENE: bar_scene(), paths.INVENTORY_BAR_SCRIPT: scripts.source("inventory.lua")}
    entries = []
    for p in PICTURES:
        drawn = p.draw()
        files[p.texture + ".png"] = png_bytes(drawn)
        entries.append(tsf.Entry(p.texture, ".png", drawn.width, drawn.height, 32, tsf.FORMAT_RGBA))
    return files, entries
