#!/usr/bin/python3
"""Checks a built sample data tree.

    validate.py INSTALL_ROOT SCENE_RESOLVER GAME_RESOLVER

Every font, material, texture and text the data names must resolve, and
every binary file must read back as its format says. The readers here are a
third implementation, sharing nothing with the writers, so a writer fault
is not mirrored by its own check. Scenes are checked as the engine resolves
them, through SCENE_RESOLVER (kx_sceneresolve), and the level, quest,
navigation and inventory files as the game loads them, through
GAME_RESOLVER (kx_gameresolve): what their loaders refuse is reported from
there, and what spans files is checked here. Prints the problems and exits
1 when there are any."""

import os
import re
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET

import numpy as np
from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import options  # noqa: E402
import diary_map  # noqa: E402
import extras  # noqa: E402
import hud  # noqa: E402
import mahjong  # noqa: E402
import level_screens  # noqa: E402
import paths  # noqa: E402
import texts  # noqa: E402

CONSOLE_FONT = "console"
# Texts are shown in these fonts, so they must have a glyph for every letter.
TEXT_FONTS = ["sans16", "sans24"]


class FormatError(Exception):
    pass


class Reader:
    def __init__(self, data, path):
        self.data, self.path, self.at = data, path, 0

    def take(self, size):
        if size < 0 or self.at + size > len(self.data):
            raise FormatError("%s: %d bytes wanted at offset %d, file has %d" % (self.path, size, self.at, len(self.data)))
        chunk = self.data[self.at:self.at + size]
        self.at += size
        return chunk

    def unpack(self, fmt):
        return struct.unpack("<" + fmt, self.take(struct.calcsize("<" + fmt)))

    def short(self):
        (n,) = self.unpack("B")
        raw = self.take(n)
        if n == 0 or raw[-1] != 0:
            raise FormatError("%s: short string at %d lacks its terminating zero" % (self.path, self.at - n))
        return raw.split(b"\0", 1)[0].decode("ascii")

    def head(self, tag, versions):
        length, found, version = struct.unpack("<I5sI", self.take(13))
        if found != tag.encode() or length != len(self.data):
            raise FormatError("%s: tag %r, length %d for a file of %d bytes" % (self.path, found, length, len(self.data)))
        if version not in versions:
            raise FormatError("%s: version %d" % (self.path, version))
        return version

    def end(self):
        if self.at != len(self.data):
            raise FormatError("%s: %d bytes after the last field" % (self.path, len(self.data) - self.at))


class Tree:
    def __init__(self, root):
        self.root = root
        self.problems = []

    def disk(self, data_path):
        return os.path.join(self.root, paths.disk_path(data_path))

    def exists(self, data_path):
        return os.path.isfile(self.disk(data_path))

    def read(self, data_path):
        with open(self.disk(data_path), "rb") as f:
            return f.read()

    def xml(self, data_path):
        if not self.exists(data_path):
            raise FormatError("%s is missing" % data_path)
        try:
            return ET.fromstring(self.read(data_path))
        except ET.ParseError as error:
            raise FormatError("%s: %s" % (data_path, error))


def read_texture_table(tree):
    r = Reader(tree.read(paths.TEXTURE_TABLE), paths.TEXTURE_TABLE)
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
        raise FormatError("%s: names not in strictly ascending byte order" % paths.TEXTURE_TABLE)
    return table


def check_textures(tree, table):
    for name, (suffix, alpha, width, height, bits, fmt) in table.items():
        if not tree.exists(name + suffix):
            tree.problems.append("texture %s: file %s%s is missing" % (name, name, suffix))
            continue
        if alpha and not tree.exists(name + alpha):
            tree.problems.append("texture %s: alpha file %s%s is missing" % (name, name, alpha))
        with Image.open(tree.disk(name + suffix)) as picture:
            real_bits = {"RGB": 24, "RGBA": 32}.get(picture.mode)
            if picture.size != (width, height) or real_bits != bits or fmt != {24: 1, 32: 3}.get(bits):
                tree.problems.append("texture %s: table says %dx%d, %d bits, format %d; the file is %dx%d %s"
                                     % (name, width, height, bits, fmt, picture.width, picture.height, picture.mode))
        if width & (width - 1) or height & (height - 1):
            tree.problems.append("texture %s: %dx%d is not a power of two" % (name, width, height))


def read_material(tree, data_path):
    r = Reader(tree.read(data_path), data_path)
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
        raise FormatError("%s: blend codes %d, %d" % (data_path, src, dest))
    return {"alpha_blend": alpha_blend, "src": src, "dest": dest, "layers": layers}


def check_material_textures(tree, table, data_path, material):
    for layer in material["layers"]:
        if layer["kind"] != 0:
            tree.problems.append("%s: layer kind %d has no check yet" % (data_path, layer["kind"]))
        elif layer["path"] not in table:
            tree.problems.append("%s: texture %s is not in the texture table" % (data_path, layer["path"]))


def read_glyph_file(data_path, data, page_size):
    """Glyphs by code and kerning pairs; checks counts, ranges and order."""
    r = Reader(data, data_path)
    version = r.head("KXFNT", {301})
    (count,) = r.unpack("I")
    glyphs = {}
    for _ in range(count):
        code, u, v, w, h, aspect, _left, _a, _b, advance = r.unpack("Hffffffffi")
        if code in glyphs or code == 32:
            raise FormatError("%s: glyph %#x repeated or a blank" % (data_path, code))
        if not (0 <= u and 0 <= v and 0 < w and 0 < h and u + w <= 1.0001 and v + h <= 1.0001):
            raise FormatError("%s: glyph %#x rectangle leaves the page" % (data_path, code))
        pw, ph = w * page_size[0], h * page_size[1]
        if abs(aspect - pw / ph) > 1e-4 or advance < 0:
            raise FormatError("%s: glyph %#x aspect %g for %gx%g, advance %d" % (data_path, code, aspect, pw, ph, advance))
        glyphs[code] = (u, v, w, h)
    (codes,) = r.unpack("I")
    pair_codes = r.unpack("%dI" % codes)
    (values,) = r.unpack("I")
    if codes != 2 * values:
        raise FormatError("%s: %d codes for %d kerning values" % (data_path, codes, values))
    kerning_values = r.unpack("%di" % values)
    pairs = list(zip(pair_codes[0::2], pair_codes[1::2]))
    if pairs != sorted(set(pairs)):
        raise FormatError("%s: kerning pairs not sorted or repeated" % data_path)
    for (first, second), value in zip(pairs, kerning_values):
        if first not in glyphs or second not in glyphs or value == 0:
            raise FormatError("%s: kerning pair %#x, %#x (%d) names no glyph or does nothing"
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
                raise FormatError("%s: glyphs %#x and %#x overlap" % (data_path, code, other))
        taken[code] = (x0, y0, x1, y1)


def check_fonts(tree, table):
    """The font list's fonts, each folder whole; returns glyph codes by font name."""
    listed = tree.xml(paths.FONT_LIST)
    codes_by_name = {}
    for node in listed:
        name, folder = node.get("name", ""), node.get("font_folder", "")
        if not name or not folder or name in codes_by_name:
            tree.problems.append("%s: font entry %r/%r is empty or repeated" % (paths.FONT_LIST, name, folder))
            continue
        base = paths.font_folder(folder)
        try:
            size = float(tree.xml(paths.data_path(base, "font.xml")).get("size", "0"))
            if size <= 0:
                raise FormatError("%s\\font.xml: size %g" % (base, size))
            material_path = paths.data_path(base, "font.srf")
            material = read_material(tree, material_path)
            layers = material["layers"]
            if len(layers) != 1 or not material["alpha_blend"] or layers[0]["mip_map"] or layers[0]["wrap"]:
                raise FormatError("%s: a font wants one clamped, alpha-blended layer without mip-maps" % material_path)
            check_material_textures(tree, table, material_path, material)
            page = table.get(layers[0]["path"])
            if page is None:
                continue
            glyph_path = paths.data_path(base, "font.fnt")
            _, glyphs, _ = read_glyph_file(glyph_path, tree.read(glyph_path), page[2:4])
            check_glyph_overlap(glyph_path, glyphs, page[2:4])
            codes_by_name[name] = set(glyphs)
        except (FormatError, OSError) as error:
            tree.problems.append(str(error))
    if CONSOLE_FONT not in codes_by_name:
        tree.problems.append("%s: no usable font named %r for the console" % (paths.FONT_LIST, CONSOLE_FONT))
    return codes_by_name


def check_texts(tree, codes_by_name, text_ids):
    config = tree.xml(paths.TEXTS_CONFIG)
    ids = {}
    files = [node.get("file_name") for node in config if node.get("file_name")]
    if not files:
        tree.problems.append("%s names no texts file" % paths.TEXTS_CONFIG)
    for file_name in files:
        data_path = paths.data_path(paths.TEXTS, file_name)
        try:
            root = tree.xml(data_path)
        except FormatError as error:
            tree.problems.append(str(error))
            continue
        if root.get("language") not in texts.KNOWN_LANGUAGES:
            tree.problems.append("%s: language %r is not one the program knows" % (data_path, root.get("language")))
        letters = root.find("input_letters")
        if letters is None or not letters.get("letters"):
            tree.problems.append("%s: no input letters" % data_path)
        elif CONSOLE_FONT in codes_by_name:
            missing = {c for c in letters.get("letters") if c != " " and ord(c) not in codes_by_name[CONSOLE_FONT]}
            if missing:
                tree.problems.append("%s: the console font lacks input letters %r" % (data_path, "".join(sorted(missing))))

        def visit(node, path):
            if path and node.attrib:
                ids.setdefault(path, next(iter(node.attrib.values())))
            for child in node:
                visit(child, path + "/" + child.tag if path else child.tag)
        visit(root, "")
    text_ids.update(ids)
    if "game_title" not in ids:
        tree.problems.append("no text 'game_title' for the window title")
    for text_id, text in ids.items():
        if text_id == "input_letters":
            continue
        for font in TEXT_FONTS:
            missing = {c for c in text if c != " " and ord(c) not in codes_by_name.get(font, set())}
            if missing:
                tree.problems.append("text %s: font %s lacks %r" % (text_id, font, "".join(sorted(missing))))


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
            tree.problems.append("%s: sound %s: file %s is missing" % (paths.SOUND_LIST, name, data_path))
            return
        head = tree.read(data_path)[:36]
        kind = file_name.rsplit(".", 1)[-1]
        if (kind == "wav" and (head[:4] != b"RIFF" or head[8:12] != b"WAVE")) or \
                (kind == "ogg" and (head[:4] != b"OggS" or head[29:35] != b"vorbis")) or kind not in ("wav", "ogg"):
            tree.problems.append("%s: sound %s: %s is not a %s file" % (paths.SOUND_LIST, name, data_path, kind))

    for child in root:
        visit(child, "")
    playlists = tree.xml(paths.PLAYLISTS)
    seen = set()
    for playlist in playlists:
        name = playlist.get("name")
        if not name or name in seen:
            tree.problems.append("%s: playlist name %r is empty or repeated" % (paths.PLAYLISTS, name))
        seen.add(name)
        for track in playlist.iter("track"):
            if track.get("music") not in names:
                tree.problems.append("%s: playlist %s plays %r, which %s does not name"
                                     % (paths.PLAYLISTS, name, track.get("music"), paths.SOUND_LIST))


SUB_ANIMATION_TAGS = ("fade", "model", "shader", "movement", "video", "follow_mouse", "window", "button",
                      "check_box", "slider", "scroll_area", "text_label", "edit_box")


def resolve_data_path(base_file, path):
    """A script path a scene names, as the scene player resolves it: a
    leading "\\" starts from the data root, anything else from the scene's
    folder; ".." climbs."""
    parts = [] if path.startswith("\\") else paths.folder_of(base_file).split("\\")
    for part in path.lstrip("\\").split("\\"):
        if part == "..":
            if not parts:
                raise FormatError("%s: %s climbs above the install root" % (base_file, path))
            parts.pop()
        elif part:
            parts.append(part)
    return "\\".join(parts)


def read_resource_list(tree, data_path, packs=None, files=None):
    """Material names of a resource list, each with its texture name; the
    texture packs' names with their files go into `packs`, the models' and
    particle systems' names with their kind and file into `files`."""
    shaders = {}

    def visit(element, prefix):
        name = element.get("name")
        if not name:
            inner = prefix + element.tag + "/" if element.tag != "resources" else prefix
            for child in element:
                visit(child, inner)
        elif element.tag == "shader":
            shaders[prefix + name] = element.get("texture_name", "")
        elif element.tag == "texture_pack" and packs is not None:
            packs[prefix + name] = resolve_data_path(data_path, element.get("file_name", ""))
        elif element.tag in ("model", "particles") and files is not None:
            files[prefix + name] = (element.tag, resolve_data_path(data_path, element.get("file_name", "")))
    visit(tree.xml(data_path), "")
    return shaders


def read_texture_pack(tree, data_path):
    """The layers of a pack "GFTPF" (101 to 103), each as its frames:
    (u_min, v_min, u_max, v_max, rotated, mask width, mask height, mask,
    offset)."""
    r = Reader(tree.read(data_path), data_path)
    version = r.head("GFTPF", {101, 102, 103})
    (count,) = r.unpack("I")
    if count == 0:
        raise FormatError("%s: no layers" % data_path)
    layers = {}
    for _ in range(count):
        (length,) = r.unpack("B")
        name = r.take(length).split(b"\0", 1)[0].decode("ascii")
        if name in layers:
            raise FormatError("%s: layer %s is there twice" % (data_path, name))
        if version >= 102:
            r.unpack("f")
        (frames,) = r.unpack("I")
        layers[name] = []
        for _ in range(frames):
            _index, u0, v0, u1, v1 = r.unpack("iffff")
            rotated = r.unpack("B")[0] if version >= 103 else 0
            offset = r.unpack("ff")
            width = height = 0
            mask = b""
            if version >= 102:
                width, height, size = r.unpack("iiI")
                mask = r.take(size)
                if width < 0 or height < 0 or width * height > 8 * size:
                    raise FormatError("%s: layer %s: a %dx%d mask in %d bytes" % (data_path, name, width, height, size))
                if rotated:
                    width, height = height, width
            if not (0 <= u0 < u1 <= 1 and 0 <= v0 < v1 <= 1):
                raise FormatError("%s: layer %s: frame (%g %g %g %g) leaves its texture" % (data_path, name, u0, v0,
                                                                                         u1, v1))
            layers[name].append((u0, v0, u1, v1, rotated, width, height, mask, offset))
    r.end()
    return layers


def check_texture_packs(tree, table, packs):
    """Every pack reads whole, with its material beside it over textures of
    the table; returns the layers of each pack by its name."""
    out = {}
    for name, data_path in packs.items():
        try:
            out[name] = read_texture_pack(tree, data_path)
            material_path = data_path.rsplit(".", 1)[0] + ".srf"
            check_material_textures(tree, table, material_path, read_material(tree, material_path))
        except (FormatError, OSError) as error:
            tree.problems.append(str(error))
    return out


def resolve_scene(tree, data_path, resolver):
    """The scene as the engine's scene loader resolves it (includes, templates
    and merges), through kx_sceneresolve, with the layer each layer-path
    attribute names: [(layer, attribute, value, path)]."""
    done = subprocess.run([resolver, tree.root, data_path], capture_output=True, text=True)
    if done.returncode != 0:
        raise FormatError("%s: %s" % (data_path, done.stderr.strip() or "the scene resolver failed"))
    resolved = ET.fromstring(done.stdout)
    layer_paths = [(e.get("layer"), e.get("attribute"), e.get("value"), e.get("path"))
                   for e in resolved.iter("layer_path")]
    return resolved.find("scene")[0], layer_paths


def check_scene(tree, table, data_path, resource_paths, text_ids, font_names, resolver):
    """A scene resolved by the engine: its sections, every material, pack
    layer, text, font, map, animation and layer path it names, the
    materials and packs coming from the resource lists given."""
    problems = tree.problems
    root, layer_paths = resolve_scene(tree, data_path, resolver)
    if root.find("layers") is None or root.find("maps") is None:
        raise FormatError("%s: a scene needs its layers and maps" % data_path)
    if isinstance(resource_paths, str):
        resource_paths = (resource_paths,)
    shaders, packs = {}, {}
    for resource_path in resource_paths:
        listed = read_resource_list(tree, resource_path, packs)
        for name, texture in listed.items():
            if texture not in table:
                problems.append("%s: material %s: texture %s is not in the texture table" % (resource_path, name,
                                                                                           texture))
        shaders.update(listed)
    pack_layers = check_texture_packs(tree, table, packs)
    resource_path = " or ".join(resource_paths)
    animations = {}
    for animation in root.find("animations") if root.find("animations") is not None else []:
        if animation.tag in animations:
            problems.append("%s: animation %s is there twice" % (data_path, animation.tag))
        animations[animation.tag] = animation
        for instruction in animation:
            if instruction.tag not in SUB_ANIMATION_TAGS:
                problems.append("%s: animation %s: unknown kind %s" % (data_path, animation.tag, instruction.tag))
    maps = {}
    for binding_map in root.find("maps"):
        if binding_map.tag in maps:
            problems.append("%s: map %s is there twice" % (data_path, binding_map.tag))
        maps[binding_map.tag] = binding_map
        for binding in binding_map:
            if not binding.get("event") or binding.get("animation") not in animations:
                problems.append("%s: map %s: binding %s needs an event and a known animation"
                                % (data_path, binding_map.tag, binding.tag))
    layers = {}

    def collect(element, prefix):
        for child in element:
            path = prefix + child.tag
            if path in layers:
                problems.append("%s: layer %s is there twice" % (data_path, path))
            layers[path] = child
            collect(child, path + "/")
    collect(root.find("layers"), "")
    texts_shown = [i.get("text") for a in animations.values() for i in a if i.tag in ("text_label", "edit_box")]
    for path, layer in layers.items():
        where = "%s: layer %s" % (data_path, path)
        if layer.get("shader") and layer.get("shader") not in shaders:
            problems.append("%s: material %s is not in %s" % (where, layer.get("shader"), resource_path))
        pack = layer.get("texture_pack")
        if pack and pack not in packs:
            problems.append("%s: texture pack %s is not in %s" % (where, pack, resource_path))
        elif pack in pack_layers and layer.get("texture_name") not in pack_layers[pack]:
            problems.append("%s: texture pack %s has no layer %r" % (where, pack, layer.get("texture_name")))
        for name in filter(None, layer.get("maps", "").split("|")):
            if name not in maps:
                problems.append("%s: map %s is not in the maps" % (where, name))
        if layer.get("effect") == "pyro" or layer.get("sparkles") is not None:
            effect = paths.data_path(paths.PARTICLES, layer.get("effect_file", ""))
            if not layer.get("effect_file") or not tree.exists(effect):
                problems.append("%s: effect file %s is missing" % (where, effect))
        if layer.get("type") in ("text_label", "edit_box"):
            texts_shown.append(layer.get("text"))
            if layer.get("font") not in font_names:
                problems.append("%s: font %r is not in the font list" % (where, layer.get("font")))
    for layer, attribute, value, path in layer_paths:
        if path not in layers:
            problems.append("%s: layer %s: %s %s names no layer" % (data_path, layer, attribute, value))
    scripts = root.find("scripts")
    for script in scripts if scripts is not None else []:
        for entry in [script] + list(script):
            if not entry.get("file_name"):
                continue
            script_path = resolve_data_path(data_path, entry.get("file_name"))
            compiled = script_path.rsplit(".", 1)[0] + ".luc"
            if not tree.exists(script_path) and not tree.exists(compiled):
                problems.append("%s: script %s is missing" % (data_path, script_path))
            elif tree.exists(compiled) and tree.read(compiled)[:5] != b"\x1bLuaQ":
                problems.append("%s: %s is not a Lua 5.1 chunk" % (data_path, compiled))
    for text in filter(None, texts_shown):
        quoted = len(text) >= 2 and text[0] == text[-1] == "'"
        if not quoted and not text.startswith("%") and text not in text_ids:
            problems.append("%s: text id %s is in no texts file" % (data_path, text))


def check_particles(tree):
    """Every effect file starts as the effect reader wants: "PYRO" and a
    version it reads."""
    folder = tree.disk(paths.PARTICLES)
    for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        # A picture an effect's shape names lies beside the effect.
        if name.lower().endswith((".tga", ".png")):
            continue
        data_path = paths.data_path(paths.PARTICLES, name)
        magic, version = struct.unpack("<4si", tree.read(data_path)[:8].ljust(8, b"\0"))
        if not name.endswith(".pyro") or magic != b"PYRO" or not 0x24000 <= version <= 0x28000:
            tree.problems.append("%s: not an effect file of a version the reader takes" % data_path)


# Puzzle scenes the game loads from a fixed path: their folder's resource
# lists and scenes.
PUZZLE_SCENE_FOLDERS = {
    "cargo_hold_sub_weapon_cabinet": ([paths.data_path(paths.MINI_GAMES, "weapon_cabinet", "resources.xml")],
                                      ["weapon_cabinet_minigame"]),
}


def check_scenes(tree, table, text_ids, font_names, resolver):
    """Every scene folder but the shared one holds its scene, named after the
    folder, and the resource list of its materials."""
    scenes_folder = tree.disk(paths.SCENES)
    if not os.path.isdir(scenes_folder):
        tree.problems.append("%s is missing" % paths.SCENES)
        return
    levels = level_scenes(tree)
    for folder in sorted(os.listdir(scenes_folder)):
        if folder == "common" or not os.path.isdir(os.path.join(scenes_folder, folder)):
            continue
        base = paths.data_path(paths.SCENES, folder)
        # A place's scenes are built over every resource list of its level.
        lists, scenes = levels.get(folder, PUZZLE_SCENE_FOLDERS.get(
            folder, ([paths.data_path(base, "resources.xml")], [folder])))
        for scene in scenes:
            try:
                check_scene(tree, table, paths.data_path(base, scene + ".xml"), lists, text_ids, font_names, resolver)
            except FormatError as error:
                tree.problems.append(str(error))


def level_scenes(tree):
    """Per place folder of the level file: its resource lists and its scenes
    (the place, then its close-ups) that lie in that folder."""
    if not tree.exists(paths.LEVELS):
        return {}
    out = {}
    for level in tree.xml(paths.LEVELS).iter("level"):
        folder = level.get("scene_folder", "")
        resources = level.find("resources")
        lists = [e.get("file_name") for e in (resources if resources is not None else []) if e.get("file_name")]
        scenes = [level.get("scene_file", "").rsplit(".", 1)[0]]
        subscreens = level.find("subscreens")
        for close_up in subscreens.iter() if subscreens is not None else []:
            if close_up is not subscreens and close_up.get("scene_folder") == folder:
                scenes.append(close_up.get("scene_file", "").rsplit(".", 1)[0])
        out[folder] = (lists, scenes)
    return out


def check_layout(tree, data_path):
    """A mahjong layout the board can be built from: every announced layer
    and block there, faces 0..19 each an even number of times, positions
    within -64..64, at most 288 tiles on 16 layers, and no tile over exactly
    one tile of the layer below."""
    root = tree.xml(data_path)
    places, faces = [], {}
    layer_count = int(root.get("layers", "0"))
    if layer_count > 16:
        tree.problems.append("%s: %d layers" % (data_path, layer_count))
    for g in range(layer_count):
        layer = root.find("layer_%d" % g)
        if layer is None:
            tree.problems.append("%s: layer_%d is missing" % (data_path, g))
            continue
        for k in range(int(layer.get("blocks", "0"))):
            block = layer.find("block_%d" % k)
            numbers_ = re.findall(r"[-+.\w]+", block.get("position", "")) if block is not None else []
            if block is None or len(numbers_) < 2:
                tree.problems.append("%s: layer_%d/block_%d is missing or has no position" % (data_path, g, k))
                continue
            px, py, face = int(numbers_[0]), int(numbers_[1]), int(block.get("type", "-1"))
            if not (0 <= face < 20 and -64 <= px <= 64 and -64 <= py <= 64):
                tree.problems.append("%s: layer_%d/block_%d is outside the board's rules" % (data_path, g, k))
            faces[face] = faces.get(face, 0) + 1
            places.append((g, px, py))
    if len(places) > 288:
        tree.problems.append("%s: %d tiles" % (data_path, len(places)))
    for face, count in sorted(faces.items()):
        if count % 2:
            tree.problems.append("%s: face %d occurs %d times" % (data_path, face, count))
    for g, px, py in places:
        below = [p for p in places if p[0] == g - 1 and abs(p[1] - px) <= 1 and abs(p[2] - py) <= 1]
        if g > 0 and len(below) == 1:
            tree.problems.append("%s: the tile of layer %d at %d, %d covers exactly one tile" % (data_path, g, px, py))


def check_mahjong(tree, table, text_ids, font_names, resolver):
    """The board's background scene, its layouts, its DDS tiles and its sounds."""
    try:
        check_scene(tree, table, mahjong.BACKGROUND_SCENE, mahjong.RESOURCES, text_ids, font_names, resolver)
        for layout in [mahjong.DEFAULT_LAYOUT] + mahjong.EXTRAS_LAYOUTS:
            check_layout(tree, layout)
    except FormatError as error:
        tree.problems.append(str(error))
    shaders = read_resource_list(tree, mahjong.RESOURCES)
    for name in ["base", "locked", "selection", "shadow", "lock", "bang"] + ["block%d" % f for f in range(20)]:
        if "mahjong/" + name not in shaders:
            tree.problems.append("%s: material mahjong/%s is missing" % (mahjong.RESOURCES, name))
    for name, _, _ in mahjong.tile_pictures():
        data_path = mahjong.texture(name) + ".dds"
        data = tree.read(data_path) if tree.exists(data_path) else b""
        if data[:4] != b"DDS " or data[84:88] not in (b"DXT1", b"DXT5") or len(data) > 128 + 4194304:
            tree.problems.append("%s: not a snappy DXT1 or DXT5 DDS file" % data_path)
    sounds = tree.read(paths.SOUND_LIST) if tree.exists(paths.SOUND_LIST) else b""
    for sound in ("click", "fly", "fly2", "highlight", "shuffle"):
        if ("<%s " % sound).encode() not in sounds:
            tree.problems.append("%s: sounds/mahjong/%s is missing" % (paths.SOUND_LIST, sound))


# The chapter folders of stage 0 and stage 1.
CHAPTER_FOLDERS = ("jx", "qk")
QUEST_KINDS = {"inventory_item": "inventory_item", "apply_item": "inventory_item", "dialog": "dialog",
               "condition": "condition", "click": "click_layer", "complete_mini_game": "mini_game_name"}
# A name that becomes a file or a folder: lower-case letters, digits and "_",
# with dots only between them (no separator, no "..", no leading dot).
PLAIN_NAME = re.compile(r"[a-z0-9_]+(\.[a-z0-9_]+)*\Z")


def is_plain(name):
    return bool(name) and bool(PLAIN_NAME.match(name))


def check_levels(tree):
    """The level file's stages; returns, per chapter folder, its places and
    every scene (places and close-ups)."""
    problems = tree.problems
    where = paths.LEVELS
    root = tree.xml(where)
    stages = list(root)
    if len(stages) != len(CHAPTER_FOLDERS):
        problems.append("%s: %d stages, the game has %d" % (where, len(stages), len(CHAPTER_FOLDERS)))
    chapters = {}
    seen_places = set()

    def plain(value, what):
        if value is not None and not is_plain(value):
            problems.append("%s: %s %r is not a plain name" % (where, what, value))

    def close_ups(parent, scenes):
        for close_up in parent:
            scenes.append(close_up.tag)
            plain(close_up.tag, "close-up")
            for key in ("scene_folder", "scene_file"):
                if not close_up.get(key):
                    problems.append("%s: close-up %s has no %s" % (where, close_up.tag, key))
            for key in ("scene_folder", "scene_file", "glints_file", "hints_file"):
                plain(close_up.get(key), "close-up %s's %s" % (close_up.tag, key))
            close_ups(close_up, scenes)

    for chapter, stage in zip(CHAPTER_FOLDERS, stages):
        places, scenes = [], []
        for level in stage:
            place = level.get("place")
            for key in ("place", "scene_folder", "scene_file"):
                if not level.get(key):
                    problems.append("%s: a level of stage %s has no %s" % (where, stage.tag, key))
            for key in ("place", "scene_folder", "scene_file", "glints_file", "hints_file", "items_file"):
                plain(level.get(key), key)
            if place in seen_places:
                problems.append("%s: place %s is there twice" % (where, place))
            seen_places.add(place)
            places.append(place)
            scenes.append(place)
            for entry in level.find("resources") if level.find("resources") is not None else []:
                if not entry.get("file_name"):
                    problems.append("%s: place %s: a resource list without file_name" % (where, place))
            mini_games = level.find("mini_games")
            if mini_games is None:
                problems.append("%s: place %s has no mini_games" % (where, place))
            for mini_game in mini_games if mini_games is not None else []:
                # The chapter folder keeps a folder per puzzle.
                plain(mini_game.tag, "mini-game")
                if not mini_game.get("type"):
                    problems.append("%s: mini-game %s has no type" % (where, mini_game.tag))
                elif mini_game.get("type") == "script_stub" and not mini_game.get("complete_mini_game_variable"):
                    problems.append("%s: the script stub %s names no complete_mini_game_variable"
                                    % (where, mini_game.tag))
            if level.find("subscreens") is not None:
                close_ups(level.find("subscreens"), scenes)
        if stage.get("start_place") is not None and stage.get("start_place") not in places:
            problems.append("%s: stage %s: start_place %s is no place of it" % (where, stage.tag, stage.get("start_place")))
        chapters[chapter] = (places, scenes)
    return chapters


def condition_names(condition):
    """The names a navigation condition is written over."""
    return [n for n in re.split(r"[()!|^=]", condition.replace(" ", "")) if n]


def resolve_game(tree, resolver):
    """The level, quest, navigation and inventory files as the game loads
    them (kx_gameresolve); a file its loader refuses, or an error it logs on
    the way, is a problem. Returns the resolved tree."""
    run = subprocess.run([resolver, tree.root] + list(CHAPTER_FOLDERS), capture_output=True)
    if run.returncode != 0:
        raise FormatError("%s failed: %s" % (resolver, run.stderr.decode("utf-8", "replace").strip()))
    try:
        resolved = ET.fromstring(run.stdout)
    except ET.ParseError as error:
        raise FormatError("%s printed no tree: %s" % (resolver, error))
    for refused in resolved.iter("refused"):
        tree.problems.append("%s: the game refuses it: %s" % (refused.get("file"), refused.get("message")))
    for error in resolved.iter("error"):
        tree.problems.append("%s: %s" % (error.get("file"), error.get("message").strip()))
    return resolved


def resolved_file(resolved, tag, data_path):
    """The resolved element of one file, or None when its loader refused it."""
    return next((e for e in resolved.iter(tag) if e.get("file") == data_path), None)


def check_quests(tree, resolved, chapter, items):
    """A chapter's quests as the quest graph built them (the graph refuses a
    quest twice, an item collected twice, a parent that is no quest and a
    condition without its layer); returns its quests by name with their
    scenes."""
    where = paths.quest_file(chapter)
    graph = resolved_file(resolved, "quests", where)
    if graph is None:
        return {}
    problems = tree.problems
    quests = {}
    for quest in graph.iter("quest"):
        name, kind, value = quest.get("name"), quest.get("kind"), quest.get("value")
        quests[name] = quest.get("scene")
        if not value:
            problems.append("%s: quest %s has no %s" % (where, name, QUEST_KINDS[kind]))
        if kind in ("inventory_item", "apply_item") and value not in items:
            problems.append("%s: quest %s names the item %s, which inventory.xml lacks" % (where, name, value))
        if kind == "apply_item" and value in items and quest.get("drop_zone") not in items[value]:
            # Such a quest could never be done.
            problems.append("%s: quest %s applies %s on %r, which is none of its drop zones"
                            % (where, name, value, quest.get("drop_zone")))
    if graph.get("final_found") != "1":
        problems.append("%s: the final quest %r is no quest of the file" % (where, graph.get("final_quest")))
    return quests


def check_navigation(tree, resolved, chapter, quests, scenes):
    """A chapter's locations as the navigation graph built them (it refuses
    a location or a passage twice and a passage to no location); the quests'
    scenes and the level file's places and close-ups must be among them."""
    problems = tree.problems
    where = paths.navigation_file(chapter)
    # The names a passage waits for are looked up in the quest file; all of
    # them are listed, where the graph stops at the first one missing.
    written = tree.xml(where)
    for location in written:
        for passage in location:
            for name in condition_names(passage.get("condition", "")):
                if name not in quests:
                    problems.append("%s: %s -> %s waits for %s, which is no quest" % (where, location.tag,
                                                                                      passage.tag, name))
            disable = passage.find("disable")
            if disable is not None and (len(disable) == 0 or disable[0].tag not in quests):
                problems.append("%s: %s -> %s is disabled by no quest" % (where, location.tag, passage.tag))
    graph = resolved_file(resolved, "navigation", where)
    if graph is not None:
        locations = {location.get("name") for location in graph.iter("location")}
        if graph.get("start_location") not in locations:
            problems.append("%s: start location %r is no location" % (where, graph.get("start_location")))
    else:
        # Refused (reported as such): the places are still checked against
        # the locations the file lists.
        locations = {location.tag for location in written}
    # The hints search from the scene the player is on and from a quest's
    # scene; a scene that is no location ends the program.
    for name, scene in quests.items():
        if scene not in locations:
            problems.append("%s: quest %s is on %s, which %s lacks" % (paths.quest_file(chapter), name, scene, where))
    for scene in scenes:
        if scene not in locations:
            problems.append("%s: place or close-up %s is no location" % (where, scene))


def check_inventory(tree, table):
    """Every item's materials (icon, "_big", parts, icons) are in the
    inventory's resource list with a texture of the table; returns the drop
    zones of every item and part by its name."""
    problems = tree.problems
    root = tree.xml(paths.INVENTORY_FILE)
    shaders = read_resource_list(tree, paths.INVENTORY_RESOURCES)
    for name, texture in shaders.items():
        if texture not in table:
            problems.append("%s: material %s: texture %s is not in the texture table"
                            % (paths.INVENTORY_RESOURCES, name, texture))
    items = {}
    for item in root:
        shader = item.get("shader")
        if not shader:
            problems.append("%s: item %s has no shader" % (paths.INVENTORY_FILE, item.tag))
            continue
        if item.find("icon") is not None and item.find("icon_by_condition") is not None:
            problems.append("%s: item %s has both icon and icon_by_condition" % (paths.INVENTORY_FILE, item.tag))
        zones = {zone.tag for zone in (item.find("drop_zones") if item.find("drop_zones") is not None else [])}
        named = [shader, shader + "_big"]
        for group in ("parts", "icon", "icon_by_condition"):
            section = item.find(group)
            named += [entry.get("shader", "") for entry in (section if section is not None else [])]
            if group == "parts" and section is not None:
                items.update({part.tag: zones for part in section})
        for name in named:
            if name not in shaders:
                problems.append("%s: item %s: material %r is not in %s"
                                % (paths.INVENTORY_FILE, item.tag, name, paths.INVENTORY_RESOURCES))
        items[item.tag] = zones
    return items


def scene_layers(tree, data_path):
    """Every layer path of a scene file as written, with its element."""
    layers = {}

    def collect(element, prefix):
        for child in element:
            layers[prefix + child.tag] = child
            collect(child, prefix + child.tag + "/")
    section = tree.xml(data_path).find("layers")
    collect(section if section is not None else [], "")
    return layers


def check_named_layers(tree, data_path, scene_path, layers, kind):
    """The layers a glints, hints or items file names are in its scene; an
    object of an items file is a layer by its own name, in a group."""
    for record in tree.xml(data_path):
        if kind == "glints_file":
            named = [record.get("layer")]
        elif kind == "hints_file":
            if record.get("condition") is None:
                tree.problems.append("%s: hint %s has no condition" % (data_path, record.tag))
            named = [target.get("name") for target in record if target.tag == "layer"]
        else:
            if not record.get("group"):
                tree.problems.append("%s: object %s is in no group" % (data_path, record.tag))
            named = [record.tag] + [target.get("layer") for target in record if target.get("layer") is not None]
        for name in named:
            if name not in layers:
                tree.problems.append("%s: %s names the layer %r, which %s lacks" % (data_path, record.tag, name,
                                                                                   scene_path))


GLINT_MATERIAL = "gameplay/glint"


def check_glint_material(tree, place, lists):
    """A place with glints needs the glint's material in its resource lists,
    with more than one frame: a glint's animation of one frame never ends,
    so the glint would never finish."""
    for data_path in lists:
        if not data_path or not tree.exists(data_path):
            continue
        group = tree.xml(data_path).find("gameplay")
        for shader in group.iter("shader") if group is not None else []:
            if shader.get("name") == GLINT_MATERIAL.split("/", 1)[1]:
                if int(shader.get("frame_count", "1")) < 2:
                    tree.problems.append("%s: %s has a single frame" % (data_path, GLINT_MATERIAL))
                return
    tree.problems.append("%s: place %s has glints, but no resource list of it has %s"
                         % (paths.LEVELS, place, GLINT_MATERIAL))


def check_level_files(tree):
    """Every file the level file names is there; close-ups have their close
    button and dimmer; host layers name a puzzle of their level; a
    hidden-object place has a hints file for every scene, and its hints,
    glints and items files name layers of their scenes; a place with glints
    has the glint's material; a place's playlist is one of the playlists."""
    problems = tree.problems
    for level in tree.xml(paths.LEVELS).iter("level"):
        place = level.get("place")
        lists = level.find("resources")
        for entry in lists if lists is not None else []:
            if entry.get("file_name") and not tree.exists(entry.get("file_name")):
                problems.append("%s: place %s names the resource list %s, which is missing"
                                % (paths.LEVELS, place, entry.get("file_name")))
        if any(e.get("glints_file") for e in level.iter()):
            check_glint_material(tree, place, [e.get("file_name") for e in (lists if lists is not None else [])])
        # The level's music is looked up by name as it starts.
        if level.get("playlist") and tree.exists(paths.PLAYLISTS) and level.get("playlist") not in {
                p.get("name") for p in tree.xml(paths.PLAYLISTS)}:
            problems.append("%s: place %s plays the playlist %s, which %s does not name"
                            % (paths.LEVELS, place, level.get("playlist"), paths.PLAYLISTS))
        games = level.find("mini_games")
        game_names = {g.tag for g in (games if games is not None else [])}
        hidden_objects = level.get("items_file") is not None
        scenes = [(level, None)]
        subscreens = level.find("subscreens")
        scenes += [(c, c) for c in (subscreens.iter() if subscreens is not None else []) if c is not subscreens]
        for element, close_up in scenes:
            name = close_up.tag if close_up is not None else place
            folder = paths.data_path(paths.SCENES, element.get("scene_folder", ""))
            scene_path = paths.data_path(folder, element.get("scene_file", ""))
            if hidden_objects and not element.get("hints_file"):
                problems.append("%s: %s of the hidden-object place %s has no hints file" % (paths.LEVELS, name,
                                                                                          place))
            if not tree.exists(scene_path):
                problems.append("%s: %s names the scene %s, which is missing" % (paths.LEVELS, name, scene_path))
                continue
            layers = scene_layers(tree, scene_path)
            for key in ("glints_file", "hints_file", "items_file"):
                if not element.get(key):
                    continue
                named = paths.data_path(folder, element.get(key))
                if not tree.exists(named):
                    problems.append("%s: %s names the %s %s, which is missing" % (paths.LEVELS, name, key, named))
                else:
                    check_named_layers(tree, named, scene_path, layers, key)
            for path, layer in layers.items():
                hosted = layer.get("mini_game_name")
                if hosted is not None and hosted not in game_names:
                    problems.append("%s: layer %s hosts the puzzle %r, which the mini_games of %s lack"
                                    % (scene_path, path, hosted, place))
            if close_up is not None:
                if "tarquell" not in layers:
                    problems.append("%s: the close-up has no layer tarquell" % scene_path)
                if layers.get("close_button") is None or layers["close_button"].get("type") != "button":
                    problems.append("%s: the close-up has no button close_button" % scene_path)


def check_game(tree, table, resolver, text_ids=None):
    """The level file, each chapter's hint files, and the inventory they name,
    as the game loads them through RESOLVER (kx_gameresolve); with the texts,
    the places' scripts and the layers they read."""
    try:
        resolved = resolve_game(tree, resolver)
        items = check_inventory(tree, table)
        chapters = check_levels(tree)
        check_level_files(tree)
        for chapter in CHAPTER_FOLDERS:
            quests = check_quests(tree, resolved, chapter, items)
            check_navigation(tree, resolved, chapter, quests, chapters.get(chapter, ([], []))[1])
        if text_ids is not None:
            check_place_scripts(tree, items, text_ids)
    except FormatError as error:
        tree.problems.append(str(error))


SCORE_FILE = paths.data_path("data", "score_system", "score.xml")
# The achievements a script may ask for by "_achievment_<id>"; 04 answers
# only "_morphing_object_collected", and 10 comes by itself.
ACHIEVEMENT_REQUESTS = ("01", "02", "03", "05", "06", "07", "08", "09")
SCRIPT_FUNCTION = re.compile(r"^function\s+(ON_(?:CLICK|USE|MINI_GAME_COMPLETE|MINI_GAME_KILL)_\w+)\s*\(", re.M)
LUA_TEXT = r'"((?:[^"\\]|\\.)*)"'
SET_VAR = re.compile(r"set_var\(%s,\s*%s\)" % (LUA_TEXT, LUA_TEXT))
# The level script's helpers that make requests: give_item(scene, item),
# award_plate(scene, plate, id), request_achievement(scene, id, step),
# collect_star(scene, n) for the layer "star_<n>".
HELPER_CALL = re.compile(r"\b(give_item|award_plate|request_achievement|collect_star)\(scene,\s*(?:%s|(\d+))"
                         % LUA_TEXT)


def lua_text(text):
    return re.sub(r"\\(.)", r"\1", text)


def scene_scripts(tree, scene_path):
    """The texts of the scripts a scene file names, nested ones included."""
    section = tree.xml(scene_path).find("scripts")
    out = []
    for entry in section.iter() if section is not None else []:
        if entry is not section and entry.get("file_name"):
            named = resolve_data_path(scene_path, entry.get("file_name"))
            if not tree.exists(named):
                tree.problems.append("%s names the script %s, which is missing" % (scene_path, named))
            else:
                out.append((named, tree.read(named).decode("utf-8-sig")))
    return out


def check_place_scripts(tree, items, text_ids):
    """What the places' scenes and scripts name resolves: picked-up and
    given items, drop zones and the "ON_USE_" functions the game calls on
    the place's own scripts, clicked layers, finished puzzles, comment and dialog texts,
    places gone to, close-ups opened, plates, achievements, videos and
    collection pieces; and the dialogs and clicked layers quests wait for."""
    problems = tree.problems
    levels = list(tree.xml(paths.LEVELS).iter("level"))
    all_places = {level.get("place") for level in levels}
    layers_of = {}
    plates = {e.get("name") for e in tree.xml(SCORE_FILE)} if tree.exists(SCORE_FILE) else set()

    def has_text(text_id):
        return text_id in text_ids

    def has_list(prefix):
        return any(t.startswith(prefix + "/") for t in text_ids)

    for level in levels:
        place = level.get("place")
        subscreens = level.find("subscreens")
        close_ups = [c for c in (subscreens.iter() if subscreens is not None else []) if c is not subscreens]
        scenes = [(place, level)] + [(c.tag, c) for c in close_ups]
        zones, uses = set(), {}
        games = level.find("mini_games")
        puzzles = {g.tag for g in (games if games is not None else [])}

        def check_request(script, scene, layers, variable, value):
            if not value:
                return
            wrong = None
            if variable in ("_collect_item", "_remove_item") and value not in items:
                wrong = "an item inventory.xml lacks"
            elif variable in ("_start_dialog", "_start_dialog_modal") and not has_list("gameplay/dialogs/" + value):
                wrong = "a dialog without phrases"
            elif variable == "_show_comment" and not has_text("gameplay/comments/scenes/" + value):
                wrong = "a comment without text"
            elif variable == "_show_random_comment" and not has_list("gameplay/comments/scenes/" + value):
                wrong = "a comment list without texts"
            elif variable == "_go_to_place" and value not in all_places:
                wrong = "no place"
            elif variable in ("_open_subscreen", "_close_subscreen") and value not in {c.tag for c in close_ups}:
                wrong = "no close-up of " + place
            elif re.fullmatch(r"_add_(plate_)?bonus_\d", variable) and value not in plates:
                wrong = "nothing %s has" % SCORE_FILE
            elif re.fullmatch(r"_achievment_\d+", variable) and variable[len("_achievment_"):] not in ACHIEVEMENT_REQUESTS:
                wrong = "an achievement no request serves"
            elif variable == "_full_screen_video_file_name" and not tree.exists(value):
                wrong = "a missing video"
            elif variable == "_collect_collection_piece_layer_name" and value not in layers:
                wrong = "no layer of " + scene
            if wrong:
                problems.append("%s: %s = %r names %s" % (script, variable, value, wrong))
        for name, element in scenes:
            folder = paths.data_path(paths.SCENES, element.get("scene_folder", ""))
            scene_path = paths.data_path(folder, element.get("scene_file", ""))
            if not tree.exists(scene_path):
                continue
            layers = layers_of[name] = scene_layers(tree, scene_path)
            for path, layer in layers.items():
                picked = layer.get("inventory_item")
                if picked is not None and picked not in items:
                    problems.append("%s: layer %s picks up %r, which inventory.xml lacks" % (scene_path, path, picked))
                comment = layer.get("comment")
                if comment and not has_text("gameplay/comments/scenes/%s/%s" % (place, comment)):
                    problems.append("%s: layer %s comments with %r, which has no text" % (scene_path, path, comment))
                if layer.get("go_to") is not None and layer.get("go_to") not in all_places:
                    problems.append("%s: layer %s goes to %r, which is no place" % (scene_path, path, layer.get("go_to")))
                for item in filter(None, (layer.get("accepts_items") or "").split("|")):
                    if item not in items or path.rpartition("/")[2] not in items[item]:
                        problems.append("%s: drop zone %s takes %r, whose item has no such drop zone"
                                        % (scene_path, path, item))
                    zones.add("ON_USE_%s_ON_%s" % (item, path.rpartition("/")[2]))
            for script, text in scene_scripts(tree, scene_path):
                for function in SCRIPT_FUNCTION.findall(text):
                    if function.startswith("ON_USE_"):
                        uses.setdefault(function, set()).add((name, script))
                    elif function.startswith("ON_MINI_GAME_"):
                        if function.split("_", 4)[4] not in puzzles:
                            problems.append("%s: %s names no puzzle of %s" % (script, function, place))
                    elif function[len("ON_CLICK_"):].replace("___", "/") not in layers:
                        problems.append("%s: %s clicks no layer of %s" % (script, function, name))
                for variable, value in SET_VAR.findall(text):
                    check_request(script, name, layers, lua_text(variable), lua_text(value))
                for helper, value, number in HELPER_CALL.findall(text):
                    value = lua_text(value)
                    if helper == "give_item" and value not in items:
                        problems.append("%s: gives %r, which inventory.xml lacks" % (script, value))
                    elif helper == "award_plate" and value not in plates:
                        problems.append("%s: awards %r, which %s lacks" % (script, value, SCORE_FILE))
                    elif helper == "request_achievement" and value not in ACHIEVEMENT_REQUESTS:
                        problems.append("%s: asks for achievement %r, which no request serves" % (script, value))
                    elif helper == "collect_star" and "star_" + number not in layers:
                        problems.append("%s: collects the star star_%s, which %s lacks" % (script, number, name))

        for function, where in sorted(uses.items()):
            if function not in zones:
                problems.append("%s: %s uses an item on no drop zone of %s" % (sorted(where)[0][1], function, place))
            elif place not in {scene for scene, _ in where}:
                problems.append("%s: %s is not in the scripts of %s, which the game calls it on"
                                % (sorted(where)[0][1], function, place))
    # A dialog quest is done when its dialog ends, a click quest when its
    # layer is clicked: neither could be done without them.
    for chapter in CHAPTER_FOLDERS:
        for scene in tree.xml(paths.quest_file(chapter)):
            for quest in scene:
                if quest.get("type") == "dialog" and not has_list("gameplay/dialogs/%s" % quest.get("dialog")):
                    problems.append("%s: quest %s waits for the dialog %r, which has no phrases"
                                    % (paths.quest_file(chapter), quest.tag, quest.get("dialog")))
                if quest.get("type") == "click" and quest.get("click_layer") not in layers_of.get(scene.tag, {}):
                    problems.append("%s: quest %s waits for a click on %r, which %s lacks"
                                    % (paths.quest_file(chapter), quest.tag, quest.get("click_layer"), scene.tag))


# Fonts the front end's code asks for by name: the cursor's label, the credits.
SHELL_FONTS = ("button", "credits_title", "credits_line")
GUI_SOUND_NAMES = ("gui_default_button_click", "gui_default_button_select", "gui_default_check_box_click",
                   "gui_default_check_box_select", "gui_default_slider_toddler_click",
                   "gui_default_slider_toddler_select", "gui_default_scroll_navigation_click",
                   "gui_default_scroll_navigation_select", "gui_default_edit_box_print")
# Two numbers apart by blanks or a comma; "32x32" reads as one number.
TWO_NUMBERS = re.compile(r"^\s*[-+.0-9]+\s*[\s,]\s*[-+.0-9]+\s*$")
LOGO_SIZE = (1024, 768)


def check_key_frame_index(tree, video, index):
    """The index reads whole, its times rise from 0 and each offset is the
    start of a page of the video."""
    problems = tree.problems
    data, movie = tree.read(index), tree.read(video)
    if len(data) < 17 or data[4:9] != b"KXVKF":
        problems.append("%s: not a key-frame index" % index)
        return
    size, = struct.unpack_from("<I", data, 0)
    version, count = struct.unpack_from("<II", data, 9)
    if size != len(data) or version != 100 or len(data) != 17 + 20 * count or count == 0:
        problems.append("%s: length %d, version %d, %d entries in %d bytes" % (index, size, version, count, len(data)))
        return
    times = []
    for i in range(count):
        offset, = struct.unpack_from("<I", data, 17 + 20 * i)
        time, = struct.unpack_from("<f", data, 33 + 20 * i)
        if movie[offset:offset + 4] != b"OggS":
            problems.append("%s: entry %d points at %d, not at a page of %s" % (index, i, offset, video))
        times.append(time)
    if times[0] != 0.0 or times != sorted(times):
        problems.append("%s: times %r do not rise from 0" % (index, times))


def check_windows(tree, table, text_ids, font_names, resolver):
    """The menus' options and profile windows: both scenes that show them
    resolve, and each has the layers the handlers look up, of their kind."""
    required = {paths.MENU_WINDOWS_SCENE: options.OPTIONS_LAYERS + options.PROFILE_LAYERS
                + [options.PROFILE_NAME_LABEL],
                paths.LEVEL_OPTIONS_SCENE: options.OPTIONS_LAYERS}
    for scene, layers in required.items():
        try:
            check_scene(tree, table, scene, [paths.WINDOWS_RESOURCES], text_ids, font_names, resolver)
            root, _ = resolve_scene(tree, scene, resolver)
        except FormatError as error:
            tree.problems.append(str(error))
            continue
        found = {}

        def collect(element, prefix):
            for child in element:
                found[prefix + child.tag] = child
                collect(child, prefix + child.tag + "/")
        collect(root.find("layers"), "")
        for path, kind in layers:
            layer = found.get(path)
            if layer is None or layer.get("type") != kind:
                tree.problems.append("%s: layer %s must be a %s" % (scene, path, kind))
        for path, layer in found.items():
            if layer.get("type") == "edit_box" and int(layer.get("max_text_character_count", "1024")) > 255:
                tree.problems.append("%s: edit box %s takes names longer than a profile keeps" % (scene, path))


def check_shell(tree, table, text_ids, font_names):
    """Cursors, GUI sounds, the distributor, the more-games link, the logos
    and the credits' picture and fonts."""
    problems = tree.problems
    cursors = tree.xml(paths.CURSOR_LIST)
    materials = read_resource_list(tree, paths.CURSOR_RESOURCES)
    names = [c.tag for c in cursors]
    if not names or names[0] != "default" or "click" not in names:
        problems.append("%s: cursors %r: \"default\" must come first, and \"click\" must be there"
                        % (paths.CURSOR_LIST, names))
    for cursor in cursors:
        for attribute in ("size", "offset"):
            value = cursor.get(attribute)
            if (value is not None or attribute == "size") and not TWO_NUMBERS.match(value or ""):
                problems.append("%s: cursor %s: %s %r is not two numbers" % (paths.CURSOR_LIST, cursor.tag,
                                                                              attribute, value))
        texture = materials.get("ui/cursors/" + cursor.tag)
        if texture not in table:
            problems.append("%s: cursor %s has no material with a texture of the table" % (paths.CURSOR_LIST,
                                                                                          cursor.tag))
    sounds = tree.xml(paths.GUI_SOUNDS)
    for name in GUI_SOUND_NAMES:
        if sounds.find(name) is None:
            problems.append("%s: no %s" % (paths.GUI_SOUNDS, name))
    for sound in sounds:
        file_name = sound.get("file_name", "")
        head = tree.read(file_name)[:12] if file_name and tree.exists(file_name) else b""
        if not (head[:4] == b"RIFF" and head[8:12] == b"WAVE") and head[:4] != b"OggS":
            problems.append("%s: %s: %r is not a sound file" % (paths.GUI_SOUNDS, sound.tag, file_name))
    distributor = tree.xml(paths.DISTRIBUTOR).find("distributor")
    if distributor is None or not re.match(r"^[A-Za-z0-9_ -]{1,64}$", distributor.get("name", "")):
        problems.append("%s: no distributor name of 1 to 64 plain letters" % paths.DISTRIBUTOR)
    if not tree.exists(paths.MORE_GAMES) or not re.search(rb"(?m)^URL=https?://\S+\r?$", tree.read(paths.MORE_GAMES)):
        problems.append("%s: no http or https URL line" % paths.MORE_GAMES)

    logos = 0
    for number in range(10):
        name = paths.big_logo(number)
        if tree.exists(name + ".jpg"):
            logos += 1
            with Image.open(tree.disk(name + ".jpg")) as picture:
                if picture.format != "JPEG" or picture.size != LOGO_SIZE:
                    problems.append("%s.jpg: a %s of %dx%d, not a 1024x768 JPEG" % ((name, picture.format)
                                                                                  + picture.size))
        elif tree.exists(name + ".ogv"):
            logos += 1
            if tree.read(name + ".ogv")[:4] != b"OggS":
                problems.append("%s.ogv is not an Ogg file" % name)
            elif not tree.exists(name + ".vkf"):
                problems.append("%s.ogv has no key-frame index" % name)
            else:
                check_key_frame_index(tree, name + ".ogv", name + ".vkf")
        small = paths.small_logo(number) + ".xml"
        if tree.exists(small):
            logo = tree.xml(small).find("logo")
            given = [logo.get(a) is not None for a in ("min_point", "max_point", "link")] if logo is not None else []
            if any(given) != all(given):
                problems.append("%s: min_point, max_point and link go together" % small)
    if not logos:
        problems.append("no start-up logo under %s" % paths.LOGOS)

    for text_id, text in text_ids.items():
        if re.match(r"^credits/block_[0-9]+/image$", text_id) and paths.data_path(paths.LOGOS, text) not in table:
            problems.append("text %s: picture %s is not in the texture table" % (text_id,
                                                                                paths.data_path(paths.LOGOS, text)))
    for font in SHELL_FONTS:
        if font not in font_names:
            problems.append("%s: no font %r" % (paths.FONT_LIST, font))


# The GUI scene's mounting windows and the menu's score label, which the
# program looks up by path, and the windows its handlers serve there.
GUI_MOUNT_LAYERS = ("window_game_logic_bottom", "window_game_logic_upper", "window_cursor",
                    "window_main_menu_bottom", "window_credits")
MENU_SCORE_LAYER = "window_main_menu/controls/button_profile/scores_text"
GUI_WINDOW_LAYERS = ("window_strategy/chapters_menu/button_0", "window_strategy/inner_menu/pages/text",
                     "window_options/controls/button_0") + level_screens.LAYERS
MENU_WINDOW_LAYERS = tuple(path for path, _ in options.OPTIONS_LAYERS + options.PROFILE_LAYERS
                           + [options.PROFILE_NAME_LABEL]) + (
    "window_extras/window_music/tracks/button_track_0", "window_extras/window_game_mahjong/mahjong_layer",
    # The scripts' way into a level.
    "window_main_menu/controls/button_new_game", "window_main_menu/controls/button_continue",
    "window_main_menu/controls/button_bonus")


def check_menus(tree, table, text_ids, font_names, resolver):
    """The GUI scene and the main menu with their lists, the layers the
    program looks up in them, and every resource list the game loads."""
    problems = tree.problems
    # The common and close-up lists are the places' (checked with the levels).
    for listed in (paths.GUI_RESOURCES,) + paths.MAIN_MENU_RESOURCES + paths.LATER_RESOURCES:
        if not tree.exists(listed):
            problems.append("%s: the game loads this resource list, but it is missing" % listed)
    for scene, lists, wanted in ((paths.GUI_SCENE, paths.GUI_RESOURCES, GUI_MOUNT_LAYERS + GUI_WINDOW_LAYERS),
                                 (paths.MAIN_MENU_SCENE, paths.MAIN_MENU_RESOURCES,
                                  (MENU_SCORE_LAYER,) + MENU_WINDOW_LAYERS)):
        try:
            check_scene(tree, table, scene, lists, text_ids, font_names, resolver)
            root, _ = resolve_scene(tree, scene, resolver)
        except (FormatError, OSError) as error:
            problems.append(str(error))
            continue
        for path in wanted:
            layer = root.find("layers")
            for name in path.split("/"):
                layer = layer.find(name) if layer is not None else None
            if layer is None:
                problems.append("%s: the program looks up layer %s, which is missing" % (scene, path))
MODEL_STATIC, MODEL_MORPH, MODEL_SKINNED, MODEL_SCALE_2D = 0x1, 0x2, 0x4, 0x1000000


def read_model(tree, data_path):
    """A static or morph model "KXMLF" (201 to 203): its frame count. Every
    index names a vertex, and the file ends with the boxes."""
    r = Reader(tree.read(data_path), data_path)
    r.head("KXMLF", {201, 202, 203})
    (flags,) = r.unpack("I")
    if flags & MODEL_SKINNED:
        raise FormatError("%s: skinned models have no check yet" % data_path)
    frames = r.unpack("If")[0] if flags & MODEL_MORPH else 1
    if frames == 0:
        raise FormatError("%s: no frames" % data_path)
    if flags & MODEL_SCALE_2D:
        r.unpack("ff")
    index_count, vertex_count = r.unpack("II")
    indices = r.unpack("%d%s" % (index_count, "H" if index_count <= 65535 else "I"))
    if any(i >= vertex_count for i in indices):
        raise FormatError("%s: an index past the %d vertices" % (data_path, vertex_count))
    if flags & MODEL_STATIC:
        r.take(vertex_count * 32)
    elif flags & MODEL_MORPH:
        r.take(vertex_count * frames * 32)
    r.take(24 * (frames if flags & MODEL_MORPH else 1))
    r.end()
    return frames


def read_particles(tree, data_path):
    """A particle file "KXPSF" (203 or 204): its particle count."""
    r = Reader(tree.read(data_path), data_path)
    version = r.head("KXPSF", {203, 204})
    count, period = r.unpack("If")
    r.unpack("BfBffBfB")
    # Six keys of emission, life, life spread, direction, its spread,
    # colour, size, speed and (204) speed spread.
    r.unpack("%df" % (6 * (1 + 1 + 1 + 3 + 3 + 4 + 1 + 1 + (1 if version == 204 else 0))))
    r.unpack("I6f")
    r.end()
    if not period > 0:
        raise FormatError("%s: an emission period of %g" % (data_path, period))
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
            problems.append(str(error))
    for name, (kind, data_path) in sorted(files.items()):
        try:
            frames = read_model(tree, data_path) if kind == "model" else read_particles(tree, data_path)
            wanted = ENGINE_RESOURCES.get(name, (kind, None))[1]
            if wanted is not None and frames != wanted:
                problems.append("%s: %s has %d frames, the game wants %d" % (data_path, name, frames, wanted))
            material = data_path.rsplit(".", 1)[0] + ".srf"
            if tree.exists(material):
                check_material_textures(tree, table, material, read_material(tree, material))
        except (FormatError, OSError) as error:
            problems.append(str(error))
    for name, (kind, _) in sorted(ENGINE_RESOURCES.items()):
        if files.get(name, (None,))[0] != kind:
            problems.append("the game asks for the %s %s, which no game-wide list names" % (kind, name))


def check_diary_and_map(tree, table, text_ids, font_names, resolver):
    """The diary and both maps over their lists; every slot of a map's slot
    list has the two layers the map looks up, and its place a title."""
    problems = tree.problems
    scenes = [(diary_map.DIARY_SCENE, paths.DIARY_RESOURCES, None)]
    scenes += [(diary_map.map_scene_path(c), paths.MAP_RESOURCES, diary_map.slot_list_path(c))
               for c in diary_map.game.CHAPTERS]
    for scene, lists, slots in scenes:
        try:
            check_scene(tree, table, scene, lists, text_ids, font_names, resolver)
            if slots is None:
                continue
            layers = resolve_scene(tree, scene, resolver)[0].find("layers")
            for slot in tree.xml(slots):
                for name in ("opened_picture", "scene_name_label"):
                    if layers.find("root_container/%s/slot/%s" % (slot.tag, name)) is None:
                        problems.append("%s: slot %s has no layer %s in %s" % (slots, slot.tag, name, scene))
                if "gameplay/map/location_titles/" + slot.get("name", "") not in text_ids:
                    problems.append("%s: slot %s: place %r has no title" % (slots, slot.tag, slot.get("name")))
        except (FormatError, OSError) as error:
            problems.append(str(error))


def check_hud(tree, table, text_ids, font_names, resolver):
    """The HUD scene over its list and the layers the level looks up in it,
    the widgets' materials, the score files, the penalty's videos with their
    indexes and the texts the widgets read."""
    problems = tree.problems
    try:
        check_scene(tree, table, hud.HUD_SCENE, hud.HUD_RESOURCES, text_ids, font_names, resolver)
        root, _ = resolve_scene(tree, hud.HUD_SCENE, resolver)
    except (FormatError, OSError) as error:
        problems.append(str(error))
        return
    for path in hud.PROGRAM_LAYERS:
        layer = root.find("layers")
        for name in path.split("/"):
            layer = layer.find(name) if layer is not None else None
        if layer is None:
            problems.append("%s: the level looks up layer %s, which is missing" % (hud.HUD_SCENE, path))
    shaders = read_resource_list(tree, hud.HUD_RESOURCES)
    for p in hud.GAME_PICTURES:
        if p.shader not in shaders:
            problems.append("%s: the level's widgets draw %s, which is not listed" % (hud.HUD_RESOURCES, p.shader))
    for item in tree.xml(hud.SCORE_FILE):
        if not item.get("name") or not (item.get("points") or "").isdigit():
            problems.append("%s: %s needs a name and its points" % (hud.SCORE_FILE, item.tag))
        if item.tag == "plate" and hud.PLATE_TEXT + (item.get("name") or "") not in text_ids:
            problems.append("%s: the plate %s has no text %s" % (hud.SCORE_FILE, item.get("name"),
                                                                 hud.PLATE_TEXT + (item.get("name") or "")))
    for setting in tree.xml(hud.SCORE_SETTINGS).iter("popup_displacement"):
        if setting.get("value") is None:
            problems.append("%s: popup_displacement needs its value" % hud.SCORE_SETTINGS)
    for clip in (hud.PENALTY_VIDEO, hud.PENALTY_ALPHA_VIDEO):
        index = clip[:-len(".ogv")] + ".vkf"
        if not tree.exists(clip) or not tree.exists(index):
            problems.append("%s or its index is missing" % clip)
        else:
            check_key_frame_index(tree, clip, index)
    for text_id in (hud.ITEMS_LIST_TEXT, hud.POPUP_TEXT, hud.DESCRIPTION_TITLE, "solyanka/data"):
        if text_id not in text_ids:
            problems.append("the HUD's text %s is in no texts file" % text_id)
    if not is_plain(text_ids.get("solyanka/filename", "")):
        problems.append("solyanka/filename must be a plain file name")
    if not any(i.startswith("gameplay/comments/rapid_clicks/") for i in text_ids):
        problems.append("gameplay/comments/rapid_clicks has no comment")


def check_extras(tree, text_ids):
    """The extras' pictures, tracks and boards, and the strategy guide: wide,
    plain screenshot names, 640 x 480 pictures, exactly the one missing."""
    problems = tree.problems
    for n in range(len(extras.TRACK_TITLES)):
        for data_path in (extras.track_file(n), paths.data_path(extras.MUSIC, "track_%d.ogg" % n)):
            if not tree.exists(data_path) or tree.read(data_path)[:4] != b"OggS":
                problems.append("%s is not an Ogg file" % data_path)
        text_id = "main_menu/bonus_content/music/track_%d" % n
        if text_id not in text_ids:
            problems.append("text id %s is in no texts file" % text_id)
    for n in (1, 2):
        if not tree.exists(paths.data_path(extras.CONCEPTS, "concept_%d.jpg" % n)):
            problems.append("concept picture %d is missing" % n)
    for kind in extras.WALLPAPER_SIZES:
        data_path = paths.data_path(extras.WALLPAPERS, "wallpaper_%d_1.bmp" % kind)
        if not tree.exists(data_path) or tree.read(data_path)[:2] != b"BM":
            problems.append("%s is not a BMP picture" % data_path)
    saver = tree.disk(extras.SCREENSAVER)
    if not os.path.isdir(saver) or os.listdir(saver):
        problems.append("%s must be an empty folder" % extras.SCREENSAVER)
    # The extra boards are mahjong layouts, checked with mahjong.

    data = tree.read(extras.GUIDE) if tree.exists(extras.GUIDE) else b""
    if data[:2] != b"\xff\xfe":
        problems.append("%s is not UTF-16LE with its mark" % extras.GUIDE)
        return
    try:
        root = ET.fromstring(data[2:].decode("utf-16-le").split("?>", 1)[1])
    except (ET.ParseError, IndexError) as error:
        problems.append("%s: %s" % (extras.GUIDE, error))
        return
    guide = root.find("guide")
    chapters = guide.findall("chapter") if guide is not None else []
    if len(chapters) < 2:
        problems.append("%s: fewer than two chapters" % extras.GUIDE)
    missing = set()
    for chapter in chapters:
        if not (chapter.findtext("h2") or "").strip():
            problems.append("%s: a chapter without its title" % extras.GUIDE)
        for image in chapter.iter("img"):
            name = image.get("src", "")
            if not re.match(r"^[A-Za-z0-9_.-]+$", name) or name in (".", ".."):
                problems.append("%s: screenshot %r is not a plain file name" % (extras.GUIDE, name))
                continue
            data_path = paths.data_path(extras.SCREENS, name)
            if not tree.exists(data_path):
                missing.add(name)
                continue
            with Image.open(tree.disk(data_path)) as picture:
                if picture.size != extras.SCREENSHOT_SIZE:
                    problems.append("%s is %dx%d, not 640x480" % ((data_path,) + picture.size))
    if missing != {extras.MISSING_SCREENSHOT}:
        problems.append("%s: missing screenshots %r, expected only %r" % (extras.GUIDE, sorted(missing),
                                                                           extras.MISSING_SCREENSHOT))


# The look of a search and of a close-up ----------------------------------

SCREEN = (1024, 768)
# Where a click reaches the place (GUI space, y up): between the HUD's side
# panels, above the inventory bar and below the comment strip.
PLAYABLE = (128, 130, 896, 704)
LEAST_COLOURS = 32
CLUTTER_PER_OBJECT = 3
MOST_COVERED = 0.5


class SearchPicture:
    """A picture of a search as drawn: its layer, its pixels (RGBA, row 0
    at the top), its lower-left corner in GUI space, and whether the list
    names it."""

    def __init__(self, name, picture, position, listed):
        self.name, self.picture, self.position, self.listed = name, picture, position, listed

    def mask(self):
        """Opaque pixels with row 0 at the bottom, as GUI space runs."""
        return np.flipud(np.asarray(self.picture.getchannel("A")) >= 128)

    def box(self):
        x, y = int(round(self.position[0])), int(round(self.position[1]))
        return x, y, x + self.picture.width, y + self.picture.height


def search_problems(place, pictures):
    """What makes a search no search, its pictures given in drawing order:
    a listed object drawn as a flat box, too little else lying about, a
    listed object mostly under other pictures, or one where a click does
    not reach it."""
    problems = []
    listed = [p for p in pictures if p.listed]
    clutter = len(pictures) - len(listed)
    if clutter < CLUTTER_PER_OBJECT * len(listed):
        problems.append("%s: %d pictures besides the %d listed objects, fewer than %d for each" % (
            place, clutter, len(listed), CLUTTER_PER_OBJECT))
    screen = np.zeros((SCREEN[1], SCREEN[0]), np.int32)
    # Which picture is on top at each pixel: its index plus one.
    for n, picture in enumerate(pictures):
        x0, y0, x1, y1 = picture.box()
        cx0, cy0, cx1, cy1 = max(0, x0), max(0, y0), min(SCREEN[0], x1), min(SCREEN[1], y1)
        if cx0 < cx1 and cy0 < cy1:
            mask = picture.mask()[cy0 - y0:cy1 - y0, cx0 - x0:cx1 - x0]
            screen[cy0:cy1, cx0:cx1][mask] = n + 1
    for n, picture in enumerate(pictures):
        if not picture.listed:
            continue
        pixels = np.asarray(picture.picture.convert("RGBA"))
        opaque = pixels[:, :, 3] >= 128
        colours = len(np.unique(pixels[opaque][:, :3], axis=0)) if opaque.any() else 0
        if opaque.all() or colours < LEAST_COLOURS:
            problems.append("%s: the picture of %s is a flat box (%s, %d colours), not a thing to search for" % (
                place, picture.name, "no transparent pixel" if opaque.all() else "transparent pixels", colours))
        x0, y0, x1, y1 = picture.box()
        if x0 < PLAYABLE[0] or y0 < PLAYABLE[1] or x1 > PLAYABLE[2] or y1 > PLAYABLE[3]:
            problems.append("%s: %s at (%d %d %d %d) leaves the playable area" % (place, picture.name, x0, y0, x1, y1))
            continue
        mask = picture.mask()
        shown = int((screen[y0:y1, x0:x1][mask] == n + 1).sum())
        total = max(1, int(mask.sum()))
        if 1.0 - shown / total > MOST_COVERED:
            problems.append("%s: %s is %d%% covered by other pictures" % (place, picture.name,
                                                                         round(100 * (1 - shown / total))))
    return problems


def frame_problems(scene, frame, layers):
    """The layers of a close-up's puzzle, each as (name, (left, bottom,
    right, top)) of what it draws, must lie inside its frame's box."""
    problems = []
    for name, (x0, y0, x1, y1) in layers:
        if x0 < frame[0] - 0.5 or y0 < frame[1] - 0.5 or x1 > frame[2] + 0.5 or y1 > frame[3] + 0.5:
            problems.append("%s: %s at (%g %g %g %g) lies outside the frame (%g %g %g %g)" % (
                scene, name, x0, y0, x1, y1, *frame))
    return problems


def _pack_picture(atlas, frame):
    """A pack frame's picture cut from its atlas, upright."""
    u0, v0, u1, v1, rotated = frame[:5]
    width, height = atlas.size
    cut = atlas.crop((round(u0 * width), round((1 - v1) * height), round(u1 * width), round((1 - v0) * height)))
    return cut.transpose(Image.Transpose.ROTATE_90) if rotated else cut


def check_searches(tree, place, scene_path, pack_path, atlas_path, items_path):
    """A hidden-object place's search as the player sees it."""
    try:
        pack = read_texture_pack(tree, pack_path)
        atlas = Image.open(tree.disk(atlas_path)).convert("RGBA")
        listed = {record.tag for record in tree.xml(items_path)}
        section = tree.xml(scene_path).find("layers")
    except (FormatError, OSError) as error:
        tree.problems.append(str(error))
        return
    pictures = []
    for layer in section if section is not None else []:
        name = layer.get("texture_name")
        if layer.get("texture_pack") and name in pack:
            frame = pack[name][0]
            pictures.append(SearchPicture(layer.tag, _pack_picture(atlas, frame), frame[8], layer.tag in listed))
    tree.problems.extend(search_problems(place, pictures))


def _opaque_box(picture, box):
    """What a picture shown over `box` draws: the box of its opaque pixels."""
    bounds = picture.getchannel("A").getbbox()
    if bounds is None:
        return None
    x0, y0, x1, y1 = box
    sx, sy = (x1 - x0) / picture.width, (y1 - y0) / picture.height
    return (x0 + bounds[0] * sx, y1 - bounds[3] * sy, x0 + bounds[2] * sx, y1 - bounds[1] * sy)


# Layers of a close-up that are not its puzzle's.
CLOSE_UP_OWN_LAYERS = ("tarquell", "frame", "title", "close_button")


def check_close_up_frame(tree, scene_path, shaders):
    """Every picture a close-up draws besides its frame lies in the frame."""
    try:
        section = tree.xml(scene_path).find("layers")
    except FormatError as error:
        tree.problems.append(str(error))
        return
    if section is None or section.find("frame") is None:
        return
    drawn = {}

    def visit(element, origin, prefix):
        for layer in element:
            x, y = (float(v) for v in (layer.get("position") or "0 0").split())
            w, h = (float(v) for v in (layer.get("size") or "0 0").split())
            at = (origin[0] + x, origin[1] + y)
            texture = shaders.get(layer.get("shader", ""))
            # A picture moved by its movement file stands where the game puts it.
            if texture and w > 0 and h > 0 and not layer.get("movement_file") and tree.exists(texture + ".png"):
                box = _opaque_box(Image.open(tree.disk(texture + ".png")).convert("RGBA"),
                                  (at[0], at[1], at[0] + w, at[1] + h))
                if box:
                    drawn[prefix + layer.tag] = box
            visit(layer, at, prefix + layer.tag + "/")
    visit(section, (0.0, 0.0), "")
    frame = drawn.pop("frame", None)
    if frame is None:
        tree.problems.append("%s: its frame draws nothing" % scene_path)
        return
    layers = [(n, b) for n, b in drawn.items() if n.split("/")[0] not in CLOSE_UP_OWN_LAYERS]
    tree.problems.extend(frame_problems(scene_path, frame, layers))


def shader_textures(tree, lists):
    """Material name -> texture of the resource lists given."""
    out = {}
    for data_path in lists:
        try:
            root = tree.xml(data_path)
        except FormatError:
            continue

        def visit(element, prefix):
            for child in element:
                if child.tag == "shader":
                    out[prefix + child.get("name", "")] = child.get("texture_name", "")
                else:
                    visit(child, prefix + child.tag + "/")
        visit(root, "")
    return out


def layer_steps(section):
    """Layer path -> the step the engine counts it at, from 1 in the order
    the layers are read, each "extra_height" adding its own."""
    steps, counter = {}, 0

    def visit(element, prefix):
        nonlocal counter
        for layer in element:
            extra = layer.get("extra_height") or "0"
            counter += 1 + (int(extra) if re.fullmatch(r"-?\d+", extra) else 0)
            steps[prefix + layer.tag] = counter
            visit(layer, prefix + layer.tag + "/")
    visit(section, "")
    return steps


# The HUD's notices, which a place's pictures must not cover.
HUD_NOTICES = ("bonus_plate", "achievement_toast")


def check_notices_above(tree, place, scene_path):
    """The HUD's notices stand in front of every layer of the place: the
    HUD's steps count from the upper window, one step above the bottom one
    the place's count from."""
    try:
        sections = [tree.xml(path).find("layers") for path in (scene_path, hud.HUD_SCENE)]
    except FormatError:
        return
    if any(section is None for section in sections):
        return
    place_steps, hud_steps = (layer_steps(section) for section in sections)
    deepest = max(place_steps.values(), default=0)
    for notice in HUD_NOTICES:
        if notice in hud_steps and hud_steps[notice] + 1 <= deepest:
            tree.problems.append("%s: the HUD's %s stands behind the place's layers (step %d of %d)"
                                 % (place, notice, hud_steps[notice] + 1, deepest))


def check_the_look(tree):
    """The searches of the hidden-object places, the HUD's notices in front
    of every place, and the frames of every place's close-ups."""
    levels = level_scenes(tree)
    for folder, (lists, scenes) in sorted(levels.items()):
        base = paths.data_path(paths.SCENES, folder)
        check_notices_above(tree, folder, paths.data_path(base, folder + ".xml"))
        if tree.exists(paths.data_path(base, "items.xml")):
            check_searches(tree, folder, paths.data_path(base, folder + ".xml"), paths.data_path(base, "objects.gtp"),
                           paths.data_path(base, "pictures", "objects.png"), paths.data_path(base, "items.xml"))
        shaders = shader_textures(tree, lists)
        for scene in scenes:
            if scene != folder:
                check_close_up_frame(tree, paths.data_path(base, scene + ".xml"), shaders)


def validate(root, resolver, game_resolver):
    tree = Tree(root)
    try:
        table = read_texture_table(tree)
    except (FormatError, OSError) as error:
        return [str(error)]
    check_textures(tree, table)
    if paths.CONSOLE_PICTURE not in table:
        tree.problems.append("the console's picture %s is not in the texture table" % paths.CONSOLE_PICTURE)
    console_material = paths.CONSOLE_PICTURE + ".srf"
    try:
        check_material_textures(tree, table, console_material, read_material(tree, console_material))
    except (FormatError, OSError) as error:
        tree.problems.append(str(error))
    codes_by_name = {}
    try:
        codes_by_name = check_fonts(tree, table)
    except FormatError as error:
        tree.problems.append(str(error))
    text_ids = {}
    try:
        check_texts(tree, codes_by_name, text_ids)
    except FormatError as error:
        tree.problems.append(str(error))
    check_scenes(tree, table, text_ids, set(codes_by_name), resolver)
    check_particles(tree)
    check_windows(tree, table, text_ids, set(codes_by_name), resolver)
    check_mahjong(tree, table, text_ids, set(codes_by_name), resolver)
    check_game(tree, table, game_resolver, text_ids)
    check_menus(tree, table, text_ids, set(codes_by_name), resolver)
    check_diary_and_map(tree, table, text_ids, set(codes_by_name), resolver)
    check_engine_resources(tree, table)
    check_hud(tree, table, text_ids, set(codes_by_name), resolver)
    check_the_look(tree)
    try:
        check_shell(tree, table, text_ids, set(codes_by_name))
    except FormatError as error:
        tree.problems.append(str(error))
    try:
        check_audio(tree)
    except FormatError as error:
        tree.problems.append(str(error))
    try:
        check_extras(tree, text_ids)
    except FormatError as error:
        tree.problems.append(str(error))
    return tree.problems


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    problems = validate(*(os.path.abspath(argument) for argument in sys.argv[1:4]))
    for problem in problems:
        print("sampledata: error: " + problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
