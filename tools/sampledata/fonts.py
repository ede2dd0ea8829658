"""Bitmap fonts rasterised from DejaVu through Pillow's FreeType binding.

Each font folder holds "font.xml" (metrics), "font.srf" (one clamped,
alpha-blended layer without mip-maps), "font.fnt" (glyph rectangles, metrics
and kerning pairs) and the glyph page "font.png": white, coverage in alpha.

Font units are pixels of the rasterised face, so text drawn at the font's
size shows its pixels one to one."""

from dataclasses import dataclass

from PIL import Image, ImageDraw, ImageFont, features

import paths
# Also the pictures' encoder of the modules that take it from here.
from draw import png_bytes
from formats import fnt, srf, tsf

DEJAVU = "/usr/share/fonts/truetype/dejavu/"

ASCII = "".join(chr(c) for c in range(33, 127))
# A few letters the texts of a game want beyond ASCII.
LATIN_EXTRAS = "\u00a9\u00b0\u00e9\u00e8\u00ea\u00e0\u00e7\u00f6\u00fc\u2013\u2014\u2018\u2019\u201c\u201d\u2026"
CYRILLIC = "\u0401" + "".join(chr(c) for c in range(0x0410, 0x0450)) + "\u0451"

# Ligatures would turn a measured pair into one glyph and read as kerning.
NO_LIGATURES = ["-liga", "-clig", "-dlig"]

# Transparent texels between glyph cells and around the page: linear
# filtering and the half-texel shift of the material never reach a neighbour.
GAP = 1
# Transparent columns inside each glyph rectangle on both sides.
PAD = 1


@dataclass(frozen=True)
class FontSpec:
    folder: str
    face: str
    pixel_size: int
    page: tuple  # width, height
    letters: str


FONT_SPECS = [
    FontSpec("sans16", "DejaVuSans.ttf", 16, (256, 256), ASCII + LATIN_EXTRAS),
    FontSpec("sans24", "DejaVuSans-Bold.ttf", 24, (512, 256), ASCII + LATIN_EXTRAS),
    FontSpec("serif32", "DejaVuSerif-Bold.ttf", 32, (512, 512), ASCII + CYRILLIC),
    FontSpec("mono14", "DejaVuSansMono.ttf", 14, (256, 128), ASCII),
    # The places' names on the travel map, which the map writes at 0.6 of
    # the font's size: 24 pixels.
    FontSpec("serif40", "DejaVuSerif-Bold.ttf", 40, (512, 512), ASCII + LATIN_EXTRAS),
]
# The map's ink, dark on its parchment and on the cream of its scroll.
MAP_INK = (0.3, 0.2, 0.1, 1.0)

# The font list: (name, folder, colour or None). "console" is the name the
# console asks for.
FONT_LIST = [
    ("console", "mono14", None),
    ("sans16", "sans16", None),
    ("sans24", "sans24", None),
    ("serif32", "serif32", (1.0, 0.86, 0.55, 1.0)),
    # The label beside the game cursor, and the credits' titles and lines.
    ("button", "sans16", None),
    ("credits_title", "serif32", None),
    ("credits_line", "sans24", None),
    # The place's title on the travel map, on its scroll when hovered, and
    # a close-up's name along its frame's top.
    ("map_location_title", "serif40", MAP_INK),
    ("close_up_title", "sans24", None),
    # The level's heads-up display: its scene, the object list, the comment
    # strip and the mini-game description.
    ("hud_text", "sans16", None),
    ("items_list_title", "sans16", None),
    ("ho_item_title", "sans24", None),
    ("comment_box", "sans16", None),
    ("mini_game_description", "sans16", None),
    ("mini_game_description_title", "sans24", None),
    # The count on an inventory item's icon that gathers pieces ("1/4"), and
    # the name on the scroll over a hovered slot (the map's titles' size).
    ("items_count_label", "sans16", None),
    ("inventory_item_name", "sans24", None),
]


def face_path(spec):
    return DEJAVU + spec.face


def _open_face(spec):
    if not features.check("raqm"):
        # The basic layout engine knows no GPOS kerning; the fonts would
        # silently differ from one machine to the next.
        raise RuntimeError("Pillow lacks libraqm (Debian package libraqm0)")
    return ImageFont.truetype(face_path(spec), spec.pixel_size, layout_engine=ImageFont.Layout.RAQM)


def _drawn(face, ch, size):
    picture = Image.new("L", (4 * size, 4 * size), 0)
    ImageDraw.Draw(picture).text((size, size), ch, font=face, fill=255)
    return picture.tobytes()


def _check_coverage(face, letters, spec):
    # A private-use code draws the face's missing-glyph box.
    missing = _drawn(face, "\ue000", spec.pixel_size)
    for ch in letters:
        if _drawn(face, ch, spec.pixel_size) == missing:
            raise RuntimeError("%s has no glyph for U+%04X" % (spec.face, ord(ch)))


def _kerning(face, letters, advances):
    pairs = {}
    for a in letters:
        for b in letters:
            offset = round(face.getlength(a + b, features=NO_LIGATURES) - advances[a] - advances[b])
            if offset:
                pairs[(ord(a), ord(b))] = offset
    return pairs


def _pack(widths, cell_height, page):
    """Shelf packing in code order; returns the top-left corner of each cell."""
    page_w, page_h = page
    x, y = GAP, GAP
    corners = []
    for w in widths:
        if x + w + GAP > page_w:
            x, y = GAP, y + cell_height + GAP
        if w + 2 * GAP > page_w or y + cell_height + GAP > page_h:
            raise RuntimeError("glyphs do not fit a %dx%d page" % page)
        corners.append((x, y))
        x += w + GAP
    return corners


def rasterise(spec):
    """Returns (page picture, fnt.Font, metrics for font.xml)."""
    face = _open_face(spec)
    letters = sorted(set(spec.letters), key=ord)
    _check_coverage(face, letters, spec)
    ascent, descent = face.getmetrics()
    boxes = {ch: face.getbbox(ch, anchor="ls") for ch in letters}
    advances = {ch: face.getlength(ch, features=NO_LIGATURES) for ch in letters}
    # One cell height for every glyph keeps the baseline at one height in all
    # cells; it covers the face's line and any accent that reaches beyond it.
    top = min(-ascent, min(b[1] for b in boxes.values())) - PAD
    bottom = max(descent, max(b[3] for b in boxes.values())) + PAD
    cell_h = bottom - top
    widths = [boxes[ch][2] - boxes[ch][0] + 2 * PAD for ch in letters]
    corners = _pack(widths, cell_h, spec.page)

    page_w, page_h = spec.page
    coverage = Image.new("L", spec.page, 0)
    draw = ImageDraw.Draw(coverage)
    glyphs = []
    for ch, w, (x, y) in zip(letters, widths, corners):
        left = boxes[ch][0] - PAD
        draw.text((x - left, y - top), ch, font=face, fill=255, anchor="ls")
        glyphs.append(fnt.Glyph(
            code=ord(ch),
            tex_u=x / page_w,
            # Pictures are stored bottom row first: v counts up from the bottom.
            tex_v=(page_h - (y + cell_h)) / page_h,
            tex_width=w / page_w,
            tex_height=cell_h / page_h,
            aspect=w / cell_h,
            left_offset=float(left),
            # The layout adds one unit after every character.
            advance=round(advances[ch]) - 1,
        ))
    page = Image.merge("RGBA", [Image.new("L", spec.page, 255)] * 3 + [coverage])
    font = fnt.Font(glyphs=glyphs, kerning=_kerning(face, letters, advances),
                    file_ints=(spec.pixel_size, ascent, descent, cell_h))
    # A blank advances the pen by twice the space factor plus one unit.
    space = (face.getlength(" ") - 1) / 2
    metrics = {"size": cell_h, "space": round(space, 3), "shift_ratio": 1, "line_spacing": 1}
    return page, font, metrics


def font_description(spec, metrics):
    attrs = " ".join('%s="%s"' % (k, v) for k, v in metrics.items())
    return ('<?xml version="1.0" encoding="utf-8"?>\n'
            "<!-- %s, %d pixels -->\n<font %s/>\n" % (spec.face[:-4], spec.pixel_size, attrs)).encode("utf-8")


def build_font(spec):
    """The font folder's files by data path, and its texture-table entry."""
    folder = paths.font_folder(spec.folder)
    texture = paths.data_path(folder, "font")
    page, font, metrics = rasterise(spec)
    material = srf.alpha_blended(srf.Layer(texture, mip_map=False, wrap=False))
    files = {
        paths.data_path(folder, "font.xml"): font_description(spec, metrics),
        paths.data_path(folder, "font.srf"): srf.write(material),
        paths.data_path(folder, "font.fnt"): fnt.write(font),
        texture + ".png": png_bytes(page),
    }
    entry = tsf.Entry(texture, ".png", page.width, page.height, 32, tsf.FORMAT_RGBA)
    return files, [entry]


def build_font_list():
    lines = ['<?xml version="1.0" encoding="utf-8"?>', "<fonts>"]
    for name, folder, colour in FONT_LIST:
        colour_attr = ' font_color="%s"' % " ".join("%g" % c for c in colour) if colour else ""
        lines.append('  <font name="%s" font_folder="%s"%s/>' % (name, folder, colour_attr))
    lines.append("</fonts>\n")
    return {paths.FONT_LIST: "\n".join(lines).encode("utf-8")}, []
