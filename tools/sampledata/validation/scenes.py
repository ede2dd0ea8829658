"""Scenes as the engine resolves them, their resource lists and texture
packs, the layout, particles and the mahjong boards."""

import math
import os
import re
import struct
import subprocess
import xml.etree.ElementTree as ET

import mahjong
import mahjong_boards
import paths
from validation.base import FormatError, Problem, Reader, SUB_ANIMATION_TAGS, read_resource_list, resolve_data_path
from validation.resources import check_material_textures, read_material


def read_texture_pack(tree, data_path):
    """The layers of a pack "GFTPF" (101 to 103), each as its frames:
    (u_min, v_min, u_max, v_max, rotated, mask width, mask height, mask,
    offset)."""
    r = Reader(tree.read(data_path), data_path, "texture-pack")
    version = r.head("GFTPF", {101, 102, 103})
    (count,) = r.unpack("I")
    if count == 0:
        raise FormatError("texture-pack", "%s: no layers" % data_path)
    layers = {}
    for _ in range(count):
        (length,) = r.unpack("B")
        name = r.take(length).split(b"\0", 1)[0].decode("ascii")
        if name in layers:
            raise FormatError("texture-pack", "%s: layer %s is there twice" % (data_path, name))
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
                    raise FormatError("texture-pack", "%s: layer %s: a %dx%d mask in %d bytes"
                                      % (data_path, name, width, height, size))
                if rotated:
                    width, height = height, width
            if not (0 <= u0 < u1 <= 1 and 0 <= v0 < v1 <= 1):
                raise FormatError("texture-pack", "%s: layer %s: frame (%g %g %g %g) leaves its texture"
                                  % (data_path, name, u0, v0, u1, v1))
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
            tree.report(error)
    return out


def resolve_scene(tree, data_path, resolver):
    """The scene as the engine's scene loader resolves it (includes, templates
    and merges), through kx_sceneresolve, with the layer each layer-path
    attribute names: [(layer, attribute, value, path)]."""
    done = subprocess.run([resolver, tree.root, data_path], capture_output=True, text=True)
    if done.returncode != 0:
        raise FormatError("scene-resolves", "%s: %s" % (data_path, done.stderr.strip() or "the scene resolver failed"))
    resolved = ET.fromstring(done.stdout)
    layer_paths = [(e.get("layer"), e.get("attribute"), e.get("value"), e.get("path"))
                   for e in resolved.iter("layer_path")]
    return resolved.find("scene")[0], layer_paths


def scene_materials(tree, table, resource_paths):
    """The materials (name -> texture) and texture packs of the resource
    lists given; a material's texture is in the texture table."""
    shaders, packs = {}, {}
    for resource_path in resource_paths:
        listed = read_resource_list(tree, resource_path, packs)
        for name, texture in listed.items():
            if texture not in table:
                tree.problems.append(Problem("list-material-texture", "%s: material %s: texture %s is not in the "
                                             "texture table" % (resource_path, name, texture)))
        shaders.update(listed)
    return shaders, packs


def scene_animations(tree, data_path, root):
    """The scene's animations by name, each once and of known kinds."""
    problems = tree.problems
    animations = {}
    for animation in root.find("animations") if root.find("animations") is not None else []:
        if animation.tag in animations:
            problems.append(Problem("scene-names-once", "%s: animation %s is there twice" % (data_path, animation.tag)))
        animations[animation.tag] = animation
        for instruction in animation:
            if instruction.tag not in SUB_ANIMATION_TAGS:
                problems.append(Problem("scene-animation-kind", "%s: animation %s: unknown kind %s"
                                        % (data_path, animation.tag, instruction.tag)))
    return animations


def scene_maps(tree, data_path, root, animations):
    """The scene's maps by name, each once, every binding on an event and a
    known animation."""
    problems = tree.problems
    maps = {}
    for binding_map in root.find("maps"):
        if binding_map.tag in maps:
            problems.append(Problem("scene-names-once", "%s: map %s is there twice" % (data_path, binding_map.tag)))
        maps[binding_map.tag] = binding_map
        for binding in binding_map:
            if not binding.get("event") or binding.get("animation") not in animations:
                problems.append(Problem("scene-binding", "%s: map %s: binding %s needs an event and a known animation"
                                        % (data_path, binding_map.tag, binding.tag)))
    return maps


def scene_layer_tree(tree, data_path, root):
    """The scene's layers by path, each path once."""
    layers = {}

    def collect(element, prefix):
        for child in element:
            path = prefix + child.tag
            if path in layers:
                tree.problems.append(Problem("scene-names-once", "%s: layer %s is there twice" % (data_path, path)))
            layers[path] = child
            collect(child, path + "/")
    collect(root.find("layers"), "")
    return layers


def check_scene_layers(tree, data_path, layers, materials, maps, font_names):
    """Every material, pack layer, map, effect file and font the scene's
    layers name; returns the texts they show. materials is the resource
    lists' (shaders, packs, pack layers, names)."""
    problems = tree.problems
    shaders, packs, pack_layers, resource_path = materials
    texts_shown = []
    for path, layer in layers.items():
        where = "%s: layer %s" % (data_path, path)
        if layer.get("shader") and layer.get("shader") not in shaders:
            problems.append(Problem("scene-material",
                                    "%s: material %s is not in %s" % (where, layer.get("shader"), resource_path)))
        pack = layer.get("texture_pack")
        if pack and pack not in packs:
            problems.append(Problem("scene-pack", "%s: texture pack %s is not in %s" % (where, pack, resource_path)))
        elif pack in pack_layers and layer.get("texture_name") not in pack_layers[pack]:
            problems.append(Problem("scene-pack",
                                    "%s: texture pack %s has no layer %r" % (where, pack, layer.get("texture_name"))))
        for name in filter(None, layer.get("maps", "").split("|")):
            if name not in maps:
                problems.append(Problem("scene-layer-map", "%s: map %s is not in the maps" % (where, name)))
        if layer.get("effect") == "pyro" or layer.get("sparkles") is not None:
            effect = paths.data_path(paths.PARTICLES, layer.get("effect_file", ""))
            if not layer.get("effect_file") or not tree.exists(effect):
                problems.append(Problem("scene-effect-file", "%s: effect file %s is missing" % (where, effect)))
        if layer.get("type") in ("text_label", "edit_box"):
            texts_shown.append(layer.get("text"))
            if layer.get("font") not in font_names:
                problems.append(Problem("scene-font",
                                        "%s: font %r is not in the font list" % (where, layer.get("font"))))
    return texts_shown


def check_scene_script_files(tree, data_path, root):
    """Every script the scene runs is there, as source or a Lua 5.1 chunk."""
    problems = tree.problems
    scripts = root.find("scripts")
    for script in scripts if scripts is not None else []:
        for entry in [script] + list(script):
            if not entry.get("file_name"):
                continue
            script_path = resolve_data_path(data_path, entry.get("file_name"))
            compiled = script_path.rsplit(".", 1)[0] + ".luc"
            if not tree.exists(script_path) and not tree.exists(compiled):
                problems.append(Problem("scene-script", "%s: script %s is missing" % (data_path, script_path)))
            elif tree.exists(compiled) and tree.read(compiled)[:5] != b"\x1bLuaQ":
                problems.append(Problem("scene-script", "%s: %s is not a Lua 5.1 chunk" % (data_path, compiled)))


def check_scene(tree, table, data_path, resource_paths, text_ids, font_names, resolver):
    """A scene resolved by the engine: its sections, every material, pack
    layer, text, font, map, animation and layer path it names, the
    materials and packs coming from the resource lists given."""
    problems = tree.problems
    root, layer_paths = resolve_scene(tree, data_path, resolver)
    if root.find("layers") is None or root.find("maps") is None:
        raise FormatError("scene-sections", "%s: a scene needs its layers and maps" % data_path)
    if isinstance(resource_paths, str):
        resource_paths = (resource_paths,)
    shaders, packs = scene_materials(tree, table, resource_paths)
    pack_layers = check_texture_packs(tree, table, packs)
    resource_path = " or ".join(resource_paths)
    animations = scene_animations(tree, data_path, root)
    maps = scene_maps(tree, data_path, root, animations)
    layers = scene_layer_tree(tree, data_path, root)
    texts_shown = [i.get("text") for a in animations.values() for i in a if i.tag in ("text_label", "edit_box")]
    texts_shown += check_scene_layers(tree, data_path, layers, (shaders, packs, pack_layers, resource_path), maps,
                                      font_names)
    for layer, attribute, value, path in layer_paths:
        if path not in layers:
            problems.append(Problem("scene-layer-path",
                                    "%s: layer %s: %s %s names no layer" % (data_path, layer, attribute, value)))
    check_scene_script_files(tree, data_path, root)
    for text in filter(None, texts_shown):
        quoted = len(text) >= 2 and text[0] == text[-1] == "'"
        if not quoted and not text.startswith("%") and text not in text_ids:
            problems.append(Problem("scene-text", "%s: text id %s is in no texts file" % (data_path, text)))


LOOK_ROW = re.compile(r'\{"[^"]*", "([^"]+)", "[^"]+"\}')


def lasting_effect_problems(data_path, layers, script):
    """An effect that rises from a thing the player opens reads as work left
    there: once that work is done a look of the place's script must end it,
    or it plays on for good."""
    looked = set(LOOK_ROW.findall(script))
    problems = []
    for name, layer in layers.items():
        if layer.get("effect") != "pyro" or name in looked:
            continue
        at = [float(v) for v in layer.get("position", "0 0").split()]
        for opener, other in layers.items():
            if other.get("type") != "button" or not other.get("size"):
                continue
            x, y = (float(v) for v in other.get("position", "0 0").split())
            w, h = (float(v) for v in other.get("size").split())
            if x <= at[0] <= x + w and y <= at[1] <= y + h:
                problems.append(Problem("lasting-effect", "%s: effect %s rises from %s, and no look of the place ends "
                                        "it once that is done" % (data_path, name, opener)))
    return problems


# The hint's arrows by the cursor name that selects them: their sizes set
# the ring drawn round them. The way back's ring takes in the whole view.
HINT_ARROWS = {"arrow_left": (128, 64), "arrow_right": (128, 64), "arrow_left_up": (128, 128),
               "arrow_right_up": (128, 128), "arrow_right_down": (128, 128), "arrow_forward": (48, 96),
               "arrow_up": (48, 192), "arrow_into": (48, 192), "arrow_down": (48, 192)}


def _box(layer):
    x, y = (float(v) for v in layer.get("position", "0 0").split())
    w, h = (float(v) for v in layer.get("size", "0 0").split())
    return x, y, w, h


def hint_ring_problems(data_path, layers):
    """The hint's ring round a thing that opens or leads on must not take in
    the middle of another such thing, or the player cannot tell which one
    it means; a thing lying wholly on the other (a lock's plate on its door)
    is part of it."""
    openers = {n: layer for n, layer in layers.items()
               if (layer.get("type") == "button" or layer.get("go_to")) and layer.get("size")}
    problems = []
    for name, layer in openers.items():
        x, y, w, h = _box(layer)
        cursor = layer.get("cursor", "")
        if cursor == "arrow_back":
            continue
        arrow = HINT_ARROWS.get(cursor)
        radius = math.hypot(*arrow) / 2 if arrow else math.hypot(w, h) / 2 + 8
        centre = (x + w / 2, y + h / 2)
        for other, other_layer in openers.items():
            u, v, p, q = _box(other_layer)
            inside = x <= u and y <= v and u + p <= x + w and v + q <= y + h
            if other != name and not inside and math.hypot(u + p / 2 - centre[0], v + q / 2 - centre[1]) < radius:
                problems.append(Problem("hint-ring",
                                        "%s: the hint's ring round %s takes in %s as well" % (data_path, name, other)))
    return problems


# The hint's runes: the ring they close to is never narrower than this,
# and each draws its glow this far round its own middle.
RING_LEAST = 80
RUNE_REACH = 32


def hint_ring_clear_problems(data_path, layers, hinted, hud_boxes):
    """The hint's ring round a thing of a place (its runes' glow and all)
    lies over none of `hud_boxes` (the inventory bar and the side panels,
    GUI space: left, bottom, right, top): a ring over the bar reads as
    pointing at the bar. `hinted` names the layers a hint circles there; the
    way back's ring takes in the whole view on purpose."""
    problems = []
    for name in sorted(hinted):
        layer = layers.get(name)
        if layer is None or not layer.get("size") or layer.get("cursor") == "arrow_back":
            continue
        x, y, w, h = _box(layer)
        arrow = HINT_ARROWS.get(layer.get("cursor", ""))
        reach = max(RING_LEAST, math.hypot(*arrow) / 2 if arrow else math.hypot(w, h) / 2 + 8) + RUNE_REACH
        cx, cy = x + w / 2, y + h / 2
        for box in hud_boxes:
            gap = math.hypot(max(box[0] - cx, 0, cx - box[2]), max(box[1] - cy, 0, cy - box[3]))
            if gap < reach - 0.5:
                problems.append(Problem("hint-ring-clear", "%s: the hint's ring round %s (middle %g %g, reaching %g) "
                                                           "runs over the HUD's (%g %g %g %g)"
                                        % ((data_path, name, cx, cy, reach) + tuple(box))))
                break
    return problems


def hinted_layers(tree):
    """Scene name -> the layers a hint circles there: each quest's layer on
    its scene and each way on from it."""
    from validation.answers import _ways
    out = {scene: set(ways) for scene, ways in _ways(tree).items()}
    for chapter in ("jx", "qk"):
        path = paths.quest_file(chapter)
        try:
            root = tree.xml(path) if tree.exists(path) else ()
        except FormatError:
            continue
        for scene in root:
            for quest in scene:
                layer = quest.get("highlight_layer") or quest.get(
                    {"apply_item": "drop_zone", "click": "click_layer", "inventory_item": "inventory_item"}.get(
                        quest.get("type"), ""))
                if layer:
                    out.setdefault(scene.tag, set()).add(layer)
    return out


def opener_cursor_problems(data_path, layers):
    """A thing that opens a close-up shows the cursor every other opener
    shows: one of its own (the arrow a way on or the hint points with) says
    the click leads somewhere else."""
    return [Problem("opener-cursor", "%s: opener %s shows the cursor %r, not the one every opener shows"
                    % (data_path, name, layer.get("cursor")))
            for name, layer in layers.items() if layer.get("type") == "button" and layer.get("cursor")]


def effect_files_named(tree):
    """The effect files the data's scenes name, in any layer."""
    named = set()
    for folder, _, files in os.walk(tree.disk("data")):
        for name in files:
            if name.endswith(".xml"):
                with open(os.path.join(folder, name), "rb") as f:
                    named.update(m.decode() for m in re.findall(rb'effect_file="([^"]+)"', f.read()))
    return named


def check_particles(tree):
    """Every effect file starts as the effect reader wants: "PYRO" and a
    version it reads, and some scene plays it."""
    folder = tree.disk(paths.PARTICLES)
    named = effect_files_named(tree)
    for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        # A picture an effect's shape names lies beside the effect.
        if name.lower().endswith((".tga", ".png")):
            continue
        data_path = paths.data_path(paths.PARTICLES, name)
        magic, version = struct.unpack("<4si", tree.read(data_path)[:8].ljust(8, b"\0"))
        if not name.endswith(".pyro") or magic != b"PYRO" or not 0x24000 <= version <= 0x28000:
            tree.problem("effect-file-format", "%s: not an effect file of a version the reader takes" % data_path)
        elif name not in named:
            tree.problem("effect-played", "%s: no scene plays this effect" % data_path)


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
        tree.problem("scenes-folder", "%s is missing" % paths.SCENES)
        return
    from validation.look import HUD_BOXES
    levels = level_scenes(tree)
    hinted = hinted_layers(tree)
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
                tree.report(error)
        if folder in levels:
            place, script = paths.data_path(base, scenes[0] + ".xml"), paths.data_path(base, scenes[0] + ".lua")
            if tree.exists(place) and tree.exists(script):
                layers = {layer.tag: layer for layer in tree.xml(place).find("layers")}
                tree.problems.extend(lasting_effect_problems(place, layers, tree.read(script).decode()))
                tree.problems.extend(hint_ring_problems(place, layers))
                tree.problems.extend(hint_ring_clear_problems(place, layers, hinted.get(scenes[0], ()), HUD_BOXES))
                tree.problems.extend(opener_cursor_problems(place, layers))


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


def scene_layer_sections(tree):
    """(resource lists, scene path, its "layers" element) of every scene of
    the level file that reads, place by place."""
    for folder, (lists, scenes) in sorted(level_scenes(tree).items()):
        for scene in scenes:
            scene_path = paths.data_path(paths.SCENES, folder, scene + ".xml")
            try:
                section = tree.xml(scene_path).find("layers")
            except FormatError:
                continue
            yield lists, scene_path, section if section is not None else []


def check_layout(tree, data_path):
    """A mahjong layout the board can be built from: every announced layer
    and block there, faces 0..19 each an even number of times, positions
    within -64..64, at most 288 tiles on 16 layers; and a board a player can
    play: no two tiles of a layer on one spot, no tile of an upper layer on
    nothing, and the faces as shipped cleared by removing free pairs."""
    root = tree.xml(data_path)
    places, faces = [], {}
    given = {}
    layer_count = int(root.get("layers", "0"))
    if layer_count > 16:
        tree.problem("mahjong-layout", "%s: %d layers" % (data_path, layer_count))
    for g in range(layer_count):
        layer = root.find("layer_%d" % g)
        if layer is None:
            tree.problem("mahjong-layout", "%s: layer_%d is missing" % (data_path, g))
            continue
        for k in range(int(layer.get("blocks", "0"))):
            block = layer.find("block_%d" % k)
            numbers_ = re.findall(r"[-+.\w]+", block.get("position", "")) if block is not None else []
            if block is None or len(numbers_) < 2:
                tree.problem("mahjong-layout",
                             "%s: layer_%d/block_%d is missing or has no position" % (data_path, g, k))
                continue
            px, py, face = int(numbers_[0]), int(numbers_[1]), int(block.get("type", "-1"))
            if not (0 <= face < 20 and -64 <= px <= 64 and -64 <= py <= 64):
                tree.problem("mahjong-layout", "%s: layer_%d/block_%d is outside the board's rules" % (data_path, g, k))
            faces[face] = faces.get(face, 0) + 1
            places.append((g, px, py))
            given[(g, px, py)] = face
    if len(places) > 288:
        tree.problem("mahjong-layout", "%s: %d tiles" % (data_path, len(places)))
    for face, count in sorted(faces.items()):
        if count % 2:
            tree.problem("mahjong-layout", "%s: face %d occurs %d times" % (data_path, face, count))
    for at, (g, px, py) in enumerate(places):
        if any(p[0] == g and abs(p[1] - px) < 2 and abs(p[2] - py) < 2 for p in places[:at]):
            tree.problem("mahjong-tiles-rest", "%s: two tiles of layer %d lie on %d, %d" % (data_path, g, px, py))
        if g > 0 and not any(mahjong_boards.covers((g, px, py), p) for p in places):
            tree.problem("mahjong-tiles-rest",
                         "%s: the tile of layer %d at %d, %d lies on nothing" % (data_path, g, px, py))
    if not clears(given):
        tree.problem("mahjong-clears", "%s: the faces as shipped cannot be cleared by removing free pairs" % data_path)


# Boards are searched this far before the faces count as not clearable.
CLEAR_SEARCH_STEPS = 200000


def clears(given):
    """Whether removing free pairs of one face, in some order, clears the
    board: a search over the tiles left, upper layers' pairs tried first,
    with the dead ends met remembered."""
    dead = set()
    steps = [0]

    def search(left):
        if not left:
            return True
        if left in dead or steps[0] > CLEAR_SEARCH_STEPS:
            return False
        steps[0] += 1
        free = sorted((p for p in left if mahjong_boards.is_free(p, left)), reverse=True)
        for i, a in enumerate(free):
            for b in free[i + 1:]:
                if given[a] == given[b] and search(left - {a, b}):
                    return True
        dead.add(left)
        return False
    return search(frozenset(given))


def check_mahjong(tree, table, text_ids, font_names, resolver):
    """The board's background scene, its layouts, its DDS tiles and its sounds."""
    try:
        check_scene(tree, table, mahjong.BACKGROUND_SCENE, mahjong.RESOURCES, text_ids, font_names, resolver)
        layouts = [mahjong_boards.DEFAULT_LAYOUT] + mahjong_boards.EXTRAS_LAYOUTS
        layouts += [paths.data_path(mahjong_boards.LAYOUTS, mahjong_boards.search_layout_name(name))
                    for name in mahjong_boards.SEARCH_BOARDS]
        for layout in layouts:
            check_layout(tree, layout)
    except FormatError as error:
        tree.report(error)
    shaders = read_resource_list(tree, mahjong.RESOURCES)
    for name in ["base", "locked", "selection", "shadow", "lock", "bang"] + ["block%d" % f for f in range(20)]:
        if "mahjong/" + name not in shaders:
            tree.problem("mahjong-materials", "%s: material mahjong/%s is missing" % (mahjong.RESOURCES, name))
    for name, _, _ in mahjong.tile_pictures():
        data_path = mahjong.texture(name) + ".dds"
        data = tree.read(data_path) if tree.exists(data_path) else b""
        if data[:4] != b"DDS " or data[84:88] not in (b"DXT1", b"DXT5") or len(data) > 128 + 4194304:
            tree.problem("mahjong-tiles-dds", "%s: not a snappy DXT1 or DXT5 DDS file" % data_path)
    sounds = tree.read(paths.SOUND_LIST) if tree.exists(paths.SOUND_LIST) else b""
    for sound in ("click", "fly", "fly2", "highlight", "shuffle"):
        if ("<%s " % sound).encode() not in sounds:
            tree.problem("mahjong-sounds", "%s: sounds/mahjong/%s is missing" % (paths.SOUND_LIST, sound))
