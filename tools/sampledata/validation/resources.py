"""The engine's own resources: the texture table, materials, fonts and their
glyph files, the texts, the audio lists, models and particle systems."""

import os
import struct
import zlib

from PIL import Image

import paths
import texts
from validation.base import (CONSOLE_FONT, GAME_FONTS, FormatError, Problem, Reader, TEXT_FONTS, read_resource_list,
                             resource_entries)


def read_texture_table(tree):
    r = Reader(tree.read(paths.TEXTURE_TABLE), paths.TEXTURE_TABLE, "texture-table")
    r.head("KXTSF", {100})
    (count,) = r.unpack("I")
    table = {}
    names = []
    for _ in range(count):
        name, suffix, alpha = r.short(), r.short(), r.short()
        width, height, bits, fmt, _flag = r.unpack("IIIIB")
        names.append(name.encode())
        table[name] = (suffix, alpha, width, height, bits, fmt)
    r.end()
    if names != sorted(names) or len(set(names)) != len(names):
        raise FormatError("texture-table", "%s: names not in strictly ascending byte order" % paths.TEXTURE_TABLE)
    return table


def check_textures(tree, table):
    for name, (suffix, alpha, width, height, bits, fmt) in table.items():
        if not tree.exists(name + suffix):
            tree.problem("texture-file", "texture %s: file %s%s is missing" % (name, name, suffix))
            continue
        if alpha and not tree.exists(name + alpha):
            tree.problem("texture-file", "texture %s: alpha file %s%s is missing" % (name, name, alpha))
        with Image.open(tree.disk(name + suffix)) as picture:
            real_bits = {"RGB": 24, "RGBA": 32}.get(picture.mode)
            if picture.size != (width, height) or real_bits != bits or fmt != {24: 1, 32: 3}.get(bits):
                tree.problem("texture-table-matches", "texture %s: table says %dx%d, %d bits, format %d; the file is "
                             "%dx%d %s" % (name, width, height, bits, fmt, picture.width, picture.height, picture.mode))
        if width & (width - 1) or height & (height - 1):
            tree.problem("picture-power-of-two", "texture %s: %dx%d is not a power of two" % (name, width, height))
        if suffix == ".png":
            slow = slow_png(tree.read(name + suffix))
            if slow:
                tree.problem("texture-png-fast", "texture %s: %s" % (name, slow))


def slow_png(data):
    """Why a PNG texture would decode slower than it needs to, or None: a
    place's pictures are most of its loading time, and rows stored
    unfiltered at zlib's fastest level inflate several times faster than
    filtered ones packed harder."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return "not a PNG file"
    position, header, packed = 8, None, []
    while position + 8 <= len(data):
        (length,), kind = struct.unpack(">I", data[position:position + 4]), data[position + 4:position + 8]
        body = data[position + 8:position + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body[:13])
        elif kind == b"IDAT":
            packed.append(body)
        position += 12 + length
    if header is None or not packed:
        return "no header or no pixels"
    width, height, depth, colour, _, _, interlace = header
    channels = {2: 3, 6: 4}.get(colour)
    if channels is None or depth != 8 or interlace:
        return "not plain 8-bit RGB or RGBA rows"
    stream = b"".join(packed)
    if len(stream) < 2 or stream[1] >> 6 != 0:
        return "pixels not packed at zlib's fastest level"
    row = 1 + width * channels
    rows = zlib.decompress(stream)
    if len(rows) != row * height:
        return "pixel data of the wrong size"
    if any(rows[i * row] for i in range(height)):
        return "rows filtered"
    return None


# Picture files the engine may draw as textures, by extension.
PICTURE_EXTENSIONS = (".jpg", ".jpeg", ".png", ".tga", ".bmp", ".dds", ".pvr", ".jp2")


def check_picture_sizes(tree, exempt):
    """Every picture of the tree a player may meet has sides of powers of
    two, listed in the texture table or not (a logo, a guide's screenshot,
    a concept picture): the engine pads any other and warns in the log.
    `exempt` holds the folders of pictures the engine never draws as they
    are (files the player takes away, the particles' own frames)."""
    for folder, _, names in os.walk(tree.root):
        relative = os.path.relpath(folder, tree.root)
        data_folder = "" if relative == "." else relative.replace(os.sep, "\\")
        if data_folder.startswith(".") or any(data_folder == e or data_folder.startswith(e + "\\") for e in exempt):
            continue
        for name in sorted(names):
            if os.path.splitext(name)[1].lower() not in PICTURE_EXTENSIONS:
                continue
            data_path = paths.data_path(data_folder, name) if data_folder else name
            try:
                with Image.open(os.path.join(folder, name)) as picture:
                    width, height = picture.size
            except OSError:
                continue  # a format Pillow does not read; its own check reads it
            if width & (width - 1) or height & (height - 1):
                tree.problem("picture-power-of-two", "%s: %dx%d is not a power of two" % (data_path, width, height))


def read_material(tree, data_path):
    r = Reader(tree.read(data_path), data_path, "material-file")
    r.head("KXSRF", {302})
    _filter, alpha_blend, src, dest, count = r.unpack("BBIII")
    layers = []
    for _ in range(count):
        mip_map, kind, columns, rows, frames, speed, wrap = r.unpack("BIIIHfI")
        path = r.short()
        if "\\" not in path:
            path = paths.folder_of(data_path) + "\\" + path
        layers.append({"mip_map": mip_map, "kind": kind, "frames": frames, "wrap": wrap, "path": path})
    r.end()
    if alpha_blend and not (0 <= src <= 10 and 0 <= dest <= 10):
        raise FormatError("material-file", "%s: blend codes %d, %d" % (data_path, src, dest))
    return {"alpha_blend": alpha_blend, "src": src, "dest": dest, "layers": layers}


def check_console(tree, table):
    """The console's picture and the material it is drawn with."""
    if paths.CONSOLE_PICTURE not in table:
        tree.problem("console-picture", "the console's picture %s is not in the texture table" % paths.CONSOLE_PICTURE)
    console_material = paths.CONSOLE_PICTURE + ".srf"
    try:
        check_material_textures(tree, table, console_material, read_material(tree, console_material))
    except (FormatError, OSError) as error:
        tree.report(error)


def check_material_textures(tree, table, data_path, material):
    for layer in material["layers"]:
        if layer["kind"] != 0:
            tree.problem("material-texture", "%s: layer kind %d has no check yet" % (data_path, layer["kind"]))
        elif layer["path"] not in table:
            tree.problem("material-texture", "%s: texture %s is not in the texture table" % (data_path, layer["path"]))


def read_glyph_file(data_path, data, page_size):
    """Glyphs by code and kerning pairs; checks counts, ranges and order."""
    r = Reader(data, data_path, "glyph-file")
    version = r.head("KXFNT", {301})
    (count,) = r.unpack("I")
    glyphs = {}
    for _ in range(count):
        code, u, v, w, h, aspect, _left, _a, _b, advance = r.unpack("Hffffffffi")
        if code in glyphs or code == 32:
            raise FormatError("glyph-file", "%s: glyph %#x repeated or a blank" % (data_path, code))
        if not (0 <= u and 0 <= v and 0 < w and 0 < h and u + w <= 1.0001 and v + h <= 1.0001):
            raise FormatError("glyph-file", "%s: glyph %#x rectangle leaves the page" % (data_path, code))
        pw, ph = w * page_size[0], h * page_size[1]
        if abs(aspect - pw / ph) > 1e-4 or advance < 0:
            raise FormatError("glyph-file", "%s: glyph %#x aspect %g for %gx%g, advance %d"
                              % (data_path, code, aspect, pw, ph, advance))
        glyphs[code] = (u, v, w, h)
    (codes,) = r.unpack("I")
    pair_codes = r.unpack("%dI" % codes)
    (values,) = r.unpack("I")
    if codes != 2 * values:
        raise FormatError("glyph-file", "%s: %d codes for %d kerning values" % (data_path, codes, values))
    kerning_values = r.unpack("%di" % values)
    pairs = list(zip(pair_codes[0::2], pair_codes[1::2]))
    if pairs != sorted(set(pairs)):
        raise FormatError("glyph-file", "%s: kerning pairs not sorted or repeated" % data_path)
    for (first, second), value in zip(pairs, kerning_values):
        if first not in glyphs or second not in glyphs or value == 0:
            raise FormatError("glyph-file", "%s: kerning pair %#x, %#x (%d) names no glyph or does nothing"
                              % (data_path, first, second, value))
    r.unpack("4i4I")
    r.end()
    return version, glyphs, dict(zip(pairs, kerning_values))


def check_glyph_overlap(data_path, glyphs, page_size):
    taken = {}
    for code, (u, v, w, h) in glyphs.items():
        x0, y0 = round(u * page_size[0]), round(v * page_size[1])
        x1, y1 = round((u + w) * page_size[0]), round((v + h) * page_size[1])
        for other, (ox0, oy0, ox1, oy1) in taken.items():
            if x0 < ox1 and ox0 < x1 and y0 < oy1 and oy0 < y1:
                raise FormatError("glyph-file", "%s: glyphs %#x and %#x overlap" % (data_path, code, other))
        taken[code] = (x0, y0, x1, y1)


def check_fonts(tree, table):
    """The font list's fonts, each folder whole; returns glyph codes by font name."""
    listed = tree.xml(paths.FONT_LIST)
    codes_by_name = {}
    for node in listed:
        name, folder = node.get("name", ""), node.get("font_folder", "")
        if not name or not folder or name in codes_by_name:
            tree.problem("font-list", "%s: font entry %r/%r is empty or repeated" % (paths.FONT_LIST, name, folder))
            continue
        base = paths.font_folder(folder)
        try:
            size = float(tree.xml(paths.data_path(base, "font.xml")).get("size", "0"))
            if size <= 0:
                raise FormatError("font-folder", "%s\\font.xml: size %g" % (base, size))
            material_path = paths.data_path(base, "font.srf")
            material = read_material(tree, material_path)
            layers = material["layers"]
            if len(layers) != 1 or not material["alpha_blend"] or layers[0]["mip_map"] or layers[0]["wrap"]:
                raise FormatError("font-folder", "%s: a font wants one clamped, alpha-blended layer without mip-maps"
                                  % material_path)
            check_material_textures(tree, table, material_path, material)
            page = table.get(layers[0]["path"])
            if page is None:
                continue
            glyph_path = paths.data_path(base, "font.fnt")
            _, glyphs, _ = read_glyph_file(glyph_path, tree.read(glyph_path), page[2:4])
            check_glyph_overlap(glyph_path, glyphs, page[2:4])
            codes_by_name[name] = set(glyphs)
        except (FormatError, OSError) as error:
            tree.report(error)
    if CONSOLE_FONT not in codes_by_name:
        tree.problem("font-console", "%s: no usable font named %r for the console" % (paths.FONT_LIST, CONSOLE_FONT))
    names = {node.get("name") for node in listed}
    for font in GAME_FONTS:
        if font not in names:
            tree.problem("font-named", "%s: no font %r, which the game asks for" % (paths.FONT_LIST, font))
    return codes_by_name


def check_texts(tree, codes_by_name, text_ids):
    ids = read_text_ids(tree, codes_by_name)
    text_ids.update(ids)
    if "game_title" not in ids:
        tree.problem("text-named", "no text 'game_title' for the window title")
    for text_id, text in ids.items():
        if text_id == "input_letters":
            continue
        for font in TEXT_FONTS:
            missing = {c for c in text if c != " " and ord(c) not in codes_by_name.get(font, set())}
            if missing:
                tree.problem("text-glyphs", "text %s: font %s lacks %r" % (text_id, font, "".join(sorted(missing))))


def read_text_ids(tree, codes_by_name=None):
    """Every text id of the texts files the configuration names, with its
    text; the files' own faults are reported."""
    config = tree.xml(paths.TEXTS_CONFIG)
    ids = {}
    files = [node.get("file_name") for node in config if node.get("file_name")]
    if not files:
        tree.problem("texts-config", "%s names no texts file" % paths.TEXTS_CONFIG)
    for file_name in files:
        data_path = paths.data_path(paths.TEXTS, file_name)
        try:
            root = tree.xml(data_path)
        except FormatError as error:
            tree.report(error)
            continue
        if root.get("language") not in texts.KNOWN_LANGUAGES:
            tree.problem("text-language",
                         "%s: language %r is not one the program knows" % (data_path, root.get("language")))
        letters = root.find("input_letters")
        if letters is None or not letters.get("letters"):
            tree.problem("input-letters", "%s: no input letters" % data_path)
        elif codes_by_name and CONSOLE_FONT in codes_by_name:
            missing = {c for c in letters.get("letters") if c != " " and ord(c) not in codes_by_name[CONSOLE_FONT]}
            if missing:
                tree.problem("input-letters",
                             "%s: the console font lacks input letters %r" % (data_path, "".join(sorted(missing))))

        def visit(node, path):
            if path and node.attrib:
                ids.setdefault(path, next(iter(node.attrib.values())))
            for child in node:
                visit(child, path + "/" + child.tag if path else child.tag)
        visit(root, "")
    return ids


def check_audio(tree):
    """Every sound the sound list names is there and is what its extension
    says; every playlist track names a sound of the list."""
    root = tree.xml(paths.SOUND_LIST)
    names = set()

    def visit(element, path):
        name = element.tag if not path else path + "/" + element.tag
        file_name = element.get("file_name")
        if file_name is None:
            for child in element:
                visit(child, name)
            return
        names.add(name)
        data_path = paths.data_path(paths.AUDIO, file_name)
        if not tree.exists(data_path):
            tree.problem("sound-file", "%s: sound %s: file %s is missing" % (paths.SOUND_LIST, name, data_path))
            return
        head = tree.read(data_path)[:36]
        kind = file_name.rsplit(".", 1)[-1]
        if (kind == "wav" and (head[:4] != b"RIFF" or head[8:12] != b"WAVE")) or \
                (kind == "ogg" and (head[:4] != b"OggS" or head[29:35] != b"vorbis")) or kind not in ("wav", "ogg"):
            tree.problem("sound-file", "%s: sound %s: %s is not a %s file" % (paths.SOUND_LIST, name, data_path, kind))

    for child in root:
        visit(child, "")
    playlists = tree.xml(paths.PLAYLISTS)
    seen = set()
    for playlist in playlists:
        name = playlist.get("name")
        if not name or name in seen:
            tree.problem("playlist", "%s: playlist name %r is empty or repeated" % (paths.PLAYLISTS, name))
        seen.add(name)
        for track in playlist.iter("track"):
            if track.get("music") not in names:
                tree.problem("playlist", "%s: playlist %s plays %r, which %s does not name"
                                     % (paths.PLAYLISTS, name, track.get("music"), paths.SOUND_LIST))


MODEL_STATIC, MODEL_MORPH, MODEL_SKINNED, MODEL_SCALE_2D = 0x1, 0x2, 0x4, 0x1000000


def read_model(tree, data_path):
    """A static or morph model "KXMLF" (201 to 203): its frame count. Every
    index names a vertex, and the file ends with the boxes."""
    r = Reader(tree.read(data_path), data_path, "model-file")
    r.head("KXMLF", {201, 202, 203})
    (flags,) = r.unpack("I")
    if flags & MODEL_SKINNED:
        raise FormatError("model-file", "%s: skinned models have no check yet" % data_path)
    frames = r.unpack("If")[0] if flags & MODEL_MORPH else 1
    if frames == 0:
        raise FormatError("model-file", "%s: no frames" % data_path)
    if flags & MODEL_SCALE_2D:
        r.unpack("ff")
    index_count, vertex_count = r.unpack("II")
    indices = r.unpack("%d%s" % (index_count, "H" if index_count <= 65535 else "I"))
    if any(i >= vertex_count for i in indices):
        raise FormatError("model-file", "%s: an index past the %d vertices" % (data_path, vertex_count))
    if flags & MODEL_STATIC:
        r.take(vertex_count * 32)
    elif flags & MODEL_MORPH:
        r.take(vertex_count * frames * 32)
    r.take(24 * (frames if flags & MODEL_MORPH else 1))
    r.end()
    return frames


def read_particles(tree, data_path):
    """A particle file "KXPSF" (203 or 204): its particle count."""
    r = Reader(tree.read(data_path), data_path, "particle-file")
    version = r.head("KXPSF", {203, 204})
    count, period = r.unpack("If")
    r.unpack("BfBffBfB")
    # Six keys of emission, life, life spread, direction, its spread,
    # colour, size, speed and (204) speed spread.
    r.unpack("%df" % (6 * (1 + 1 + 1 + 3 + 3 + 4 + 1 + 1 + (1 if version == 204 else 0))))
    r.unpack("I6f")
    r.end()
    if not period > 0:
        raise FormatError("particle-file", "%s: an emission period of %g" % (data_path, period))
    return count


# The models and particle systems the game asks the game data for by name,
# with the frames each must have (None: any).
ENGINE_RESOURCES = {"inventory/models/default_animation": ("model", 31),
                    "gameplay/ui/inventory/scroll_left": ("model", None),
                    "gameplay/ui/inventory/scroll_right": ("model", None),
                    "gameplay/ui/inventory/slide": ("model", None),
                    "map/scroll": ("model", 24),
                    "gameplay/ui/inventory/item_fly": ("particles", None),
                    "gameplay/ui/ho/particles_item_fly": ("particles", None)}


def check_engine_resources(tree, table):
    """The models and particle files of the game-wide lists read back, their
    materials name known textures, and every one the game asks for is
    there with its frames."""
    problems = tree.problems
    files = {}
    for listed in (paths.INVENTORY_RESOURCES, paths.INGAME_UI_RESOURCES, paths.MAP_RESOURCES):
        try:
            read_resource_list(tree, listed, files=files)
        except FormatError as error:
            tree.report(error)
    for name, (kind, data_path) in sorted(files.items()):
        try:
            frames = read_model(tree, data_path) if kind == "model" else read_particles(tree, data_path)
            wanted = ENGINE_RESOURCES.get(name, (kind, None))[1]
            if wanted is not None and frames != wanted:
                problems.append(Problem("engine-resource",
                                        "%s: %s has %d frames, the game wants %d" % (data_path, name, frames, wanted)))
            material = data_path.rsplit(".", 1)[0] + ".srf"
            if tree.exists(material):
                check_material_textures(tree, table, material, read_material(tree, material))
        except (FormatError, OSError) as error:
            tree.report(error)
    for name, (kind, _) in sorted(ENGINE_RESOURCES.items()):
        if files.get(name, (None,))[0] != kind:
            problems.append(Problem("engine-resource",
                                    "the game asks for the %s %s, which no game-wide list names" % (kind, name)))



# Where a texture name without a table entry finds its file, in the order the
# engine probes.
PROBED_EXTENSIONS = (".dds", ".jpg", ".tga", ".png", ".bmp")


def texture_file(tree, table, name):
    """The data path of the file a texture name loads, or None."""
    if name in table:
        return name + table[name][0]
    return next((name + e for e in PROBED_EXTENSIONS if tree.exists(name + e)), None)


def frame_file_name(path, frame):
    """A frame-sequence layer's texture for a frame: the frame's number
    written over the path's last characters."""
    number = str(frame)
    return path if len(path) < len(number) else path[:len(path) - len(number)] + number


def repeated_frame_problems(tree, table, data_path):
    """A frame sequence that a resource list loads at once repeats no
    picture among its frames: the texture manager shares textures by name
    only, so every frame decodes and uploads its own copy while the place
    loads (the ring drawer's seven sequences of 93 identical frames were two
    thirds of the loft's requests). A material with temporary textures loads
    its frames as they are first drawn, and is not held to it."""
    problems = []
    for name, element in resource_entries(tree, data_path):
        texture = element.get("texture_name", "")
        frames = int(element.get("frame_count", "1") or 1)
        if (element.tag != "shader" or not texture or frames < 2 or int(element.get("temporary_textures", "0") or 0)
                or element.get("net_size", "1 1").split() != ["1", "1"]):
            continue
        seen = {}
        for frame in range(frames):
            found = texture_file(tree, table, frame_file_name(texture, frame))
            if found is not None:
                seen.setdefault(tree.read(found), []).append(frame)
        repeats = sum(len(f) - 1 for f in seen.values())
        if repeats:
            problems.append(Problem("repeated-frame", "%s: the frame sequence %s loads %d of its %d frames again as "
                                    "copies of another frame (with temporary_textures its frames load as they are "
                                    "drawn)" % (data_path, name, repeats, frames)))
    return problems
