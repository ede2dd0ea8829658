"""The places and their close-ups as first scenes: each place a room with
the layers its quests, passages and close-ups name (an opener button per
close-up, a layer per passage, pick-up, drop zone and highlighted thing),
each close-up a dimmed screen with a framed board, its puzzle's host layer
(named after the puzzle, carrying "mini_game_name") and a close button.
The two hidden-object places hold their objects as layers of a masked
texture pack and have the items file and the hints files; glints files
name layers of their scenes. The scripts open a place's close-ups when
their openers are pushed and close a close-up once its puzzle is done.

Every picture is drawn at the size it is shown, so a test can compose the
expected frame from the pictures and the positions written here."""

import zlib

import game
import moon_dial
import models
import paths
import walkthrough
from draw import canvas, label, png_bytes
from formats import gtp, srf, tsf
from PIL import Image, ImageDraw
from puzzles import (bonfire, circuitminigame, colonyofants, colormap, elementsbarrier, galley, militarybasedoor,
                     platformswitcher, portalemitter, puzzleminigame, refuellerpumplid, runesonthefloorminigame, spiders,
                     subdrawer, templegate, treasury, treetrunk, weaponcabinet)
from scenes import common
from scenes.writer import node, numbers, xml_bytes

SCREEN = (1024, 768)
# A power-of-two background standing on the screen's bottom edge; its upper
# 256 rows are never shown.
BACKGROUND_SIZE = (1024, 1024)
PROP_SIZE = (128, 64)
HOST_SIZE = (256, 256)
FRAME_SIZE = (512, 512)
FRAME_AT = ((SCREEN[0] - FRAME_SIZE[0]) // 2, (SCREEN[1] - FRAME_SIZE[1]) // 2)
HOST_AT = (FRAME_AT[0] + (FRAME_SIZE[0] - HOST_SIZE[0]) // 2, FRAME_AT[1] + 160)
CLOSE_SIZE = (64, 64)
CLOSE_AT = (FRAME_AT[0] + FRAME_SIZE[0] - CLOSE_SIZE[0] - 8, FRAME_AT[1] + FRAME_SIZE[1] - CLOSE_SIZE[1] - 8)
# A small dark picture stretched over the whole screen behind a close-up.
TARQUELL_SIZE = (16, 16)
TARQUELL_ALPHA = 160
# A stub's solve button, or its latch, in the middle of the host.
STUB_BUTTON_AT = (HOST_AT[0] + (HOST_SIZE[0] - PROP_SIZE[0]) // 2, HOST_AT[1] + (HOST_SIZE[1] - PROP_SIZE[1]) // 2)
# A place's props stand in rows clear of the HUD's side panels (up to x 128
# and from x 896, from y 130) and of the inventory bar (below y 130), where a
# click would reach the HUD or the bar instead.
PLACE_ROW = (144, 150)
PLACE_ROW_STEP = (146, 96)
PLACE_COLUMNS = 5
# Props of a close-up stand in a row below its puzzle.
CLOSE_UP_ROW = (FRAME_AT[0] + 32, FRAME_AT[1] + 24)

GLINT_FRAMES = 8
GLINT_SIZE = 64  # the glint sprite's side

COMMON_RESOURCES = paths.data_path(paths.COMMON_SCENES, "resources.xml")
SUBSCREEN_RESOURCES = paths.data_path(paths.COMMON_SCENES, "resources_subscreens.xml")
GLINT_TEXTURE = paths.data_path(paths.COMMON_SCENES, "pictures", "glint")
CLOSE_TEXTURE = paths.data_path(paths.COMMON_SCENES, "pictures", "close_button")
TARQUELL_TEXTURE = paths.data_path(paths.COMMON_SCENES, "pictures", "tarquell")
LEVEL_SCRIPT = paths.data_path(paths.COMMON_LUA, "level.lua")
PACK_NAME = "objects"
OBJECTS_ATLAS_SIZE = (256, 256)
# Variables a scene's script writes for the level to open or close a close-up.
OPEN_VARIABLE = "_open_subscreen"
CLOSE_VARIABLE = "_close_subscreen"


def colour_of(name):
    """A fixed, fairly bright colour per name."""
    h = zlib.crc32(name.encode())
    return (80 + h % 150, 80 + (h >> 8) % 150, 80 + (h >> 16) % 150)


class Prop:
    """A picture layer of a scene: its layer name, where it stands, its size
    and the attributes that make it what it is."""

    def __init__(self, name, position, size=PROP_SIZE, **attributes):
        self.name, self.position, self.size, self.attributes = name, position, size, attributes


def scene_path(place, scene):
    return paths.data_path(paths.place_folder(place.name), scene + ".xml")


def script_path(place, scene):
    return paths.data_path(paths.place_folder(place.name), scene + ".lua")


def picture_texture(place, name):
    return paths.data_path(paths.place_folder(place.name), "pictures", name)


def shader_name(place, name):
    return place.name + "/" + name


def quests_of(scene):
    for chapter in game.CHAPTERS:
        if scene in game.QUESTS[chapter]:
            return game.QUESTS[chapter][scene]
    return []


def quest_layers(scene):
    """(layer, attributes) of the things the quests of a scene name: items
    that lie there, drop zones with the items they take, clicked and
    highlighted layers. A puzzle's host layer is the close-up's own."""
    layers = {}
    for quest in quests_of(scene):
        if quest.type == "inventory_item" and quest.key in game.LYING_ITEMS:
            layers.setdefault(quest.key, {})["inventory_item"] = quest.key
        elif quest.type == "apply_item":
            zone = layers.setdefault(quest.drop_zone, {})
            taken = zone.get("accepts_items", "").split("|") if zone.get("accepts_items") else []
            zone["accepts_items"] = "|".join(taken + [quest.key])
        elif quest.type == "click":
            layers.setdefault(quest.key, {})
        if quest.highlight and quest.type != "complete_mini_game":
            layers.setdefault(quest.highlight, {})
    return layers


def row_positions(count, start, step=(160, 96), columns=6):
    return [(start[0] + (i % columns) * step[0], start[1] + (i // columns) * step[1]) for i in range(count)]


def place_props(place):
    """The props of a place, the hidden objects apart."""
    objects = {o.name for o in game.hidden_objects(place.name)}
    named = [(p.layer, {"go_to": p.target}) for p in game.PLACE_PASSAGES[place.chapter] if p.source == place.name]
    named += [(c.opener, {"type": "button"}) for c in place.close_ups]
    named += [(n, a) for n, a in quest_layers(place.name).items() if n not in objects]
    named = with_script_layers(place.name, named)
    positions = row_positions(len(named), PLACE_ROW, step=PLACE_ROW_STEP, columns=PLACE_COLUMNS)
    return [Prop(name, at, **attributes) for (name, attributes), at in zip(named, positions)]


def with_script_layers(scene, named):
    """The layers named for a scene with the attributes and the further
    layers its script asks for."""
    wanted = walkthrough.of(scene).layers
    named = [(n, dict(a, **wanted.get(n, {}))) for n, a in named]
    return named + walkthrough.extra_layers(scene, {n for n, _ in named})


def close_up_props(close_up):
    named = [(c.opener, {"type": "button"}) for c in close_up.close_ups]
    named += list(quest_layers(close_up.name).items())
    named = with_script_layers(close_up.name, named)
    positions = row_positions(len(named), CLOSE_UP_ROW, step=(144, 80), columns=3)
    return [Prop(name, at, **attributes) for (name, attributes), at in zip(named, positions)]


def object_positions(place):
    """Where each hidden object stands: scattered over the room's middle,
    clear of the HUD's side panels."""
    out = {}
    for i, obj in enumerate(game.hidden_objects(place.name)):
        out[obj.name] = (PLACE_ROW[0] + (i % 8) * 96, 300 + (i // 8) * 150 + (i % 3) * 24)
    return out


# Pictures ------------------------------------------------------------------


def draw_background(title, wall, floor):
    width, height = BACKGROUND_SIZE
    picture = canvas(width, height, wall + (255,))
    draw = ImageDraw.Draw(picture)
    draw.rectangle((0, height - 200, width, height), fill=floor + (255,))
    label(picture, title.upper(), (width // 2, height - SCREEN[1] + 48), 32, (250, 240, 220, 255))
    return picture.convert("RGB")


def draw_prop(name, size, colour):
    picture = canvas(*size)
    ImageDraw.Draw(picture).rounded_rectangle((1, 1, size[0] - 2, size[1] - 2), radius=min(size) // 5,
                                              fill=colour + (255,), outline=(30, 24, 18, 255), width=2)
    text = name.replace("_", " ").upper()
    label(picture, text, (size[0] // 2, size[1] // 2), max(8, min(size[1] // 3, 2 * size[0] // max(4, len(text)))),
          (20, 16, 12, 255))
    return picture


def draw_frame(name):
    picture = canvas(*FRAME_SIZE, (58, 46, 40, 255))
    draw = ImageDraw.Draw(picture)
    draw.rectangle((0, 0, FRAME_SIZE[0] - 1, FRAME_SIZE[1] - 1), outline=(181, 142, 72, 255), width=8)
    label(picture, name.replace("_", " ").upper(), (FRAME_SIZE[0] // 2, 40), 18, (240, 220, 180, 255))
    return picture.convert("RGB")


def draw_object(obj):
    """An object on a transparent ground: a disc, a box or a diamond by its
    name, so that its mask is not a plain rectangle."""
    w, h = obj.size
    picture = canvas(w, h)
    draw = ImageDraw.Draw(picture)
    shape = zlib.crc32(obj.name.encode()) % 3
    fill = obj.colour + (255,)
    if shape == 0:
        draw.ellipse((1, 1, w - 2, h - 2), fill=fill, outline=(30, 24, 18, 255), width=2)
    elif shape == 1:
        draw.rectangle((w // 8, h // 8, w - w // 8 - 1, h - h // 8 - 1), fill=fill, outline=(30, 24, 18, 255), width=2)
    else:
        draw.polygon(((w // 2, 0), (w - 1, h // 2), (w // 2, h - 1), (0, h // 2)), fill=fill)
    label(picture, obj.label, (w // 2, h // 2), max(8, min(h // 3, 2 * w // max(3, len(obj.label)))),
          (20, 16, 12, 255))
    # Alpha is either full or none: the mask and the picture agree.
    alpha = picture.getchannel("A").point(lambda a: 255 if a >= 128 else 0)
    picture.putalpha(alpha)
    return picture


def draw_glint():
    """The glint's frames side by side: a star that grows, then fades."""
    picture = canvas(GLINT_SIZE * GLINT_FRAMES, GLINT_SIZE)
    draw = ImageDraw.Draw(picture)
    for f in range(GLINT_FRAMES):
        x0 = f * GLINT_SIZE
        c = GLINT_SIZE // 2
        reach = 6 + (f if f < GLINT_FRAMES // 2 else GLINT_FRAMES - 1 - f) * 7
        level = 255 - f * 12
        ink = (255, 250, 200, level)
        draw.polygon(((x0 + c, c - reach), (x0 + c + 4, c), (x0 + c, c + reach), (x0 + c - 4, c)), fill=ink)
        draw.polygon(((x0 + c - reach, c), (x0 + c, c - 4), (x0 + c + reach, c), (x0 + c, c + 4)), fill=ink)
    return picture


def draw_close_button():
    picture = canvas(*CLOSE_SIZE)
    draw = ImageDraw.Draw(picture)
    draw.ellipse((2, 2, CLOSE_SIZE[0] - 3, CLOSE_SIZE[1] - 3), fill=(150, 40, 40, 255), outline=(240, 210, 160, 255),
                 width=3)
    label(picture, "X", (CLOSE_SIZE[0] // 2, CLOSE_SIZE[1] // 2), 30, (255, 240, 220, 255))
    return picture


def picture_entry(texture, picture):
    bits, fmt = (32, tsf.FORMAT_RGBA) if picture.mode == "RGBA" else (24, tsf.FORMAT_RGB)
    return tsf.Entry(texture, ".png", picture.width, picture.height, bits, fmt)


# Scenes --------------------------------------------------------------------


def layer_node(place, prop):
    attributes = {"shader": shader_name(place, prop.name), "position": numbers(*prop.position),
                  "size": numbers(*prop.size)}
    attributes.update(prop.attributes)
    return node(prop.name, attributes)


def script_section(place, scene):
    path = scene_path(place, scene)
    return node("scripts", None,
                node(scene, {"file_name": paths.relative(path, script_path(place, scene))},
                     node("level", {"file_name": paths.relative(path, LEVEL_SCRIPT)})))


def scene_root(place, scene, layers, animations=(), maps=()):
    path = scene_path(place, scene)
    return xml_bytes(node(scene, {"include": paths.relative(path, paths.INCLUDE_LIBRARY)},
                          node("layers", None, *layers),
                          node("animations", {"include": common.ALIAS}, *animations),
                          node("maps", {"include": common.ALIAS}, *maps),
                          script_section(place, scene)))


# Objects that sparkle while the player's difficulty asks for it: the level's
# effects factory makes a sparkle for every layer with the attribute.
SPARKLING_OBJECTS = {"jx_parlour": ("spoon", "globe", "shell", "feather")}
SPARKLE_EFFECT = "sparks.pyro"
# Objects whose layer plays a model from the start: the morphing kind.
MORPHING_OBJECTS = {"jx_parlour": {"candle": "candle_sway"}}


def place_scene(place):
    layers = [node("background", {"shader": shader_name(place, "background"), "position": "0 0",
                                  "size": numbers(*BACKGROUND_SIZE)})]
    layers += [layer_node(place, p) for p in place_props(place)]
    for obj in game.hidden_objects(place.name):
        # The object pack places each object by its frame's offset.
        attributes = {"texture_pack": shader_name(place, PACK_NAME), "texture_name": obj.name}
        if obj.name in SPARKLING_OBJECTS.get(place.name, ()):
            attributes.update(sparkles="1", effect_file=SPARKLE_EFFECT)
        morph = MORPHING_OBJECTS.get(place.name, {}).get(obj.name)
        if morph:
            attributes["maps"] = morph + "_map"
        layers.append(node(obj.name, attributes))
    animations = []
    if game.hidden_objects(place.name):
        # The hidden-object level plays these on an object as it flies off
        # and as it lands.
        animations = [node("collect_item_ho_0", None, node("fade", {"time": "0.5", "alpha": "1 0.5"})),
                      node("collect_item_ho_1", None, node("fade", {"time": "0.5", "alpha": "0.5 0"}))]
    maps = []
    for morph in MORPHING_OBJECTS.get(place.name, {}).values():
        animations.append(node(morph, None, node("model", {"model": place.name + "/" + morph, "loop": "1"})))
        maps.append(node(morph + "_map", None, node("play", {"event": "_init", "animation": morph})))
    return scene_root(place, place.name, layers, animations, maps)


# The layers a puzzle type draws over its host, by type.
PUZZLE_LAYERS = {"qk_military_base": militarybasedoor.layers, bonfire.TYPE: bonfire.layers,
                 circuitminigame.TYPE: circuitminigame.layers, colormap.TYPE: colormap.layers,
                 elementsbarrier.TYPE: elementsbarrier.layers, colonyofants.TYPE: colonyofants.layers,
                 "qk_puzzle_map": galley.layers, "disjoint_path_the_way": portalemitter.layers,
                 "qk_wharf_sub_puzzle_gate": platformswitcher.layers,
                 runesonthefloorminigame.TYPE: runesonthefloorminigame.layers,
                 refuellerpumplid.TYPE: refuellerpumplid.layers, treasury.TYPE: treasury.layers,
                 treetrunk.TYPE: treetrunk.layers, weaponcabinet.TYPE: weaponcabinet.layers,
                 subdrawer.TYPE: subdrawer.layers}
# The pictures a puzzle type keeps in its resource folder (by shader name
# within its group) and the data files it reads from there.
PUZZLE_RESOURCES = {circuitminigame.TYPE: (circuitminigame.GROUP, circuitminigame.pictures,
                                           {circuitminigame.LEVEL_FILE: circuitminigame.level_file})}
# Animations a puzzle's close-up plays from its script, and that script's
# own part, by type.
PUZZLE_ANIMATIONS = {elementsbarrier.TYPE: elementsbarrier.animations}
PUZZLE_SCRIPTS = {elementsbarrier.TYPE: elementsbarrier.host_script, "puzzle": puzzleminigame.script}
# A puzzle folder's own resource files and pictures, replacing its empty list.
PUZZLE_FOLDER_FILES = {colonyofants.TYPE: colonyofants.resources}
# The files a puzzle type keeps in its own folder, and their texture entries.
PUZZLE_FILES = {"qk_puzzle_map": galley.files, "disjoint_path_the_way": portalemitter.files,
                "qk_wharf_sub_puzzle_gate": platformswitcher.files}
# Where a puzzle whose pieces are placed from its host's corner has its host.
PUZZLE_HOSTS = {"disjoint_path_the_way": (portalemitter.HOST_AT, portalemitter.HOST_SIZE)}
# The puzzle types whose modules fill their folder below "data\mini_games".
PUZZLE_MODULES = {runesonthefloorminigame.TYPE: runesonthefloorminigame, "puzzle": puzzleminigame}
# The data files a puzzle type reads from its host's place, by type.
PUZZLE_DATA_FILES = {refuellerpumplid.TYPE: refuellerpumplid.files}
# Puzzles whose layers are element trees (models, nested layers), by type.
PUZZLE_NODES = {type_name: spiders.layers for type_name in spiders.TYPES}
PUZZLE_NODES[templegate.TYPE] = templegate.layers
# Lists, models and pictures that puzzles share, below "data\mini_games".
PUZZLE_SHARED_RESOURCES = [spiders.resources, lambda: templegate.resources(HOST_AT)]
# The data files and shared pictures of the puzzles that bring their own, by type.
PUZZLE_OWN_FILES = {treasury.TYPE: treasury.files, treetrunk.TYPE: treetrunk.files,
                    weaponcabinet.TYPE: weaponcabinet.files, subdrawer.TYPE: subdrawer.files}


def picture_name(layer_path):
    """A puzzle layer's picture and shader name: its path, flattened, so
    that children of the same name under different parents keep their own
    pictures."""
    return layer_path.replace("/", "_")


def puzzle_layers(close_up):
    """(name, position, size, picture, attributes) of the close-up's puzzle."""
    make = PUZZLE_LAYERS.get(close_up.mini_game.type) if close_up.mini_game else None
    return make(HOST_AT) if make else []


def stub_button(close_up):
    """The button a stub's player clicks: "solve", or the latch of a stub
    played for real; none for a real puzzle."""
    mini_game = close_up.mini_game
    if mini_game and mini_game.solve_button:
        return game.SOLVE_LAYER
    if mini_game and mini_game.latch_clicks:
        return game.LATCH_LAYER
    return None


# Puzzles that appear only once the walk-through has got them ready: the
# host layer (and a stub's button) waits at alpha 0, where the puzzle stays
# closed, until the variable reads "1"; then it fades in.
HIDDEN_UNTIL = {"moon_dial": "hinge_oiled", "sluice_door": "sluice_wheel_fitted"}
APPEAR_ANIMATION = "puzzle_appear"


# The same for puzzles that wait on their own when real: their stubs wait
# hidden, so the bar (hidden while a skippable puzzle is open) takes the
# items they wait for.
STUB_HIDDEN_UNTIL = {"torn_chart": "activate_horse_puzzle", "tool_cabinet": "weapon_cabinet_minigame_can_start",
                     "weather_seal": "tokens_inserted"}


def hidden_until(close_up):
    mini_game = close_up.mini_game
    if not mini_game:
        return None
    return HIDDEN_UNTIL.get(mini_game.name) or (STUB_HIDDEN_UNTIL.get(mini_game.name) if mini_game.solve_button
                                                else None)


def close_up_scene(place, close_up):
    layers = [node("tarquell", {"shader": "subscreens/tarquell", "position": "0 0", "size": numbers(*SCREEN)}),
              node("frame", {"shader": shader_name(place, close_up.name), "position": numbers(*FRAME_AT),
                             "size": numbers(*FRAME_SIZE)})]
    if close_up.mini_game:
        name = close_up.mini_game.name
        host_at, host_size = PUZZLE_HOSTS.get(close_up.mini_game.type, (HOST_AT, HOST_SIZE))
        host = {"shader": shader_name(place, name), "position": numbers(*host_at), "size": numbers(*host_size),
                "mini_game_name": name}
        if hidden_until(close_up):
            host["alpha"] = "0"
        layers.append(node(name, host))
        if close_up.mini_game.type == moon_dial.TYPE:
            layers += moon_dial.layers(lambda picture: shader_name(place, picture))
        if close_up.mini_game.type in PUZZLE_NODES:
            layers += PUZZLE_NODES[close_up.mini_game.type](HOST_AT)
    button = stub_button(close_up)
    if button:
        attributes = {"type": "button", "shader": shader_name(place, button), "position": numbers(*STUB_BUTTON_AT),
                      "size": numbers(*PROP_SIZE)}
        if hidden_until(close_up):
            attributes["alpha"] = "0"
        layers.append(node(button, attributes))
    # A path names a child of the layer listed before it; a container has no
    # picture; a layer marked "under_host" is drawn below the host, and so
    # below the pieces the game hangs on it.
    host_index = next((i for i, e in enumerate(layers) if e.get("mini_game_name")), len(layers))
    parents = {}
    for path, at, size, picture, attributes in puzzle_layers(close_up):
        attributes = dict(attributes)
        under_host = attributes.pop("under_host", False)
        parent, _, name = path.rpartition("/")
        values = {"position": numbers(*at), "size": numbers(*size)}
        if picture is not None:
            values["shader"] = shader_name(place, picture_name(path))
        parents[path] = node(name, dict(values, **attributes))
        if under_host:
            layers.insert(host_index, parents[path])
            host_index += 1
        else:
            (parents[parent].append if parent else layers.append)(parents[path])
    layers += [layer_node(place, p) for p in close_up_props(close_up)]
    layers.append(node("close_button", {"type": "button", "shader": "subscreens/close_button",
                                        "position": numbers(*CLOSE_AT), "size": numbers(*CLOSE_SIZE)}))
    make = PUZZLE_ANIMATIONS.get(close_up.mini_game.type) if close_up.mini_game else None
    animations = [node(name, None, node(kind, attributes)) for name, kind, attributes in (make() if make else [])]
    if hidden_until(close_up):
        animations.append(node(APPEAR_ANIMATION, None, node("fade", {"time": "0.5", "alpha": "0 1"})))
    return scene_root(place, close_up.name, layers, animations)


def lua_table(name, pairs):
    rows = "".join("    %s = \"%s\",\n" % (k, v) for k, v in pairs)
    return "local %s = {\n%s}\n" % (name, rows)


def place_script(place):
    text = ("-- %s: opens its close-ups when their openers are pushed, passes the\n"
            "-- items its puzzles give on to the game and plays its part of the walk-through.\n\n" % place.name)
    text += lua_table("OPENERS", [(c.opener, c.name) for c in place.close_ups])
    script = walkthrough.of(place.name)
    puzzles = ", ".join('"%s"' % m.name for m in game.mini_games(place))
    # A hidden-object place has no bar to take a gift into: its close-ups'
    # gifts wait for the next place, as its reward does.
    gifts = "" if place.hidden_objects else "    pass_on_gifts(scene)\n"
    text += ("\nfunction update(scene)\n    open_pushed_close_ups(scene, OPENERS)\n" + gifts +
             "    answer_animated_use(scene)\n"
             "    count_unskipped(scene, {%s})\n%send\n" % (puzzles, script.update))
    return (text + script.functions).encode()


def stub_update(mini_game):
    """Lines of a close-up's update that play its stub: the solve button sets
    the completion variable; a latch does on its last click."""
    variable = mini_game.attributes.get("complete_mini_game_variable") if mini_game else None
    if mini_game and mini_game.solve_button:
        return ("    if scene:is_button_pushed(\"%s\") then\n"
                "        scene:set_var(\"%s\", \"1\")\n"
                "    end\n" % (game.SOLVE_LAYER, variable))
    if mini_game and mini_game.latch_clicks:
        counter = mini_game.name + "_clicks"
        return ("    if scene:is_button_pushed(\"%s\") then\n"
                "        local clicks = (tonumber((scene:get_var(\"%s\"))) or 0) + 1\n"
                "        scene:set_var(\"%s\", tostring(clicks))\n"
                "        if clicks >= %d then\n"
                "            scene:set_var(\"%s\", \"1\")\n"
                "        end\n"
                "    end\n" % (game.LATCH_LAYER, counter, counter, mini_game.latch_clicks, variable))
    return ""


def reveal_lines(close_up):
    """Lines of a close-up's update that fade its waiting puzzle in once its
    variable is set; a local, so a scene loaded again fades it in anew."""
    variable = hidden_until(close_up)
    if not variable:
        return ""
    shown = [close_up.mini_game.name] + ([stub_button(close_up)] if stub_button(close_up) else [])
    plays = "".join("        scene:play_animation_on_layer(\"%s\", \"%s\")\n" % (APPEAR_ANIMATION, layer)
                    for layer in shown)
    return ("    if not revealed and scene:get_var(\"%s\") == \"1\" then\n"
            "        revealed = true\n%s    end\n" % (variable, plays))


def close_up_script(close_up):
    text = "-- %s: opens the close-ups inside it and closes once its puzzle is done.\n" % close_up.name
    update = reveal_lines(close_up) + stub_update(close_up.mini_game)
    if hidden_until(close_up):
        text += "\nlocal revealed = false\n"
    if close_up.close_ups:
        text += "\n" + lua_table("OPENERS", [(c.opener, c.name) for c in close_up.close_ups])
        update = "    open_pushed_close_ups(scene, OPENERS)\n" + update
    if update:
        text += "\nfunction update(scene)\n%send\n" % update
    if close_up.mini_game:
        mini_game = close_up.mini_game
        text += "\nfunction ON_MINI_GAME_COMPLETE_%s(scene)\n" % mini_game.name
        variable = mini_game.attributes.get("complete_mini_game_variable")
        if variable:
            text += "    scene:set_var(\"%s\", \"1\")\n" % variable
        text += "    scene:set_var(\"%s_done\", \"1\")\n%s" % (mini_game.name, walkthrough.of(close_up.name).solved)
        text += "    scene:set_var(\"%s\", \"%s\")\nend\n" % (CLOSE_VARIABLE, close_up.name)
        script = PUZZLE_SCRIPTS.get(mini_game.type)
        if script:
            text += script(close_up)
    return text.encode()


def level_script():
    return ("-- Shared by the places and close-ups: the level opens the close-up named\n"
            "-- in \"%s\" and closes the one named in \"%s\".\n\n"
            "function open_pushed_close_ups(scene, openers)\n"
            "    for layer, close_up in pairs(openers) do\n"
            "        if scene:is_button_pushed(layer) then\n"
            "            scene:set_var(\"%s\", close_up)\n"
            "        end\n"
            "    end\n"
            "end\n" % (OPEN_VARIABLE, CLOSE_VARIABLE, OPEN_VARIABLE) + walkthrough.LEVEL_HELPERS).encode()


# Hidden objects, hints and glints ------------------------------------------


def pack_and_atlas(place):
    """The objects' atlas (objects in columns, a rotated one turned a quarter
    clockwise) and the pack whose frames cut them out, each frame placed in
    the scene by its offset and hit through its mask."""
    atlas = canvas(*OBJECTS_ATLAS_SIZE)
    width, height = OBJECTS_ATLAS_SIZE
    x = y = column = 0
    layers = []
    positions = object_positions(place)
    for obj in game.hidden_objects(place.name):
        picture = draw_object(obj)
        stored = picture.transpose(Image.Transpose.ROTATE_270) if obj.rotated else picture
        if y + stored.height > height:
            x, y = x + column, 0
            column = 0
        if x + stored.width > width:
            raise ValueError("%s: the objects do not fit the atlas" % place.name)
        atlas.paste(stored, (x, y))
        column = max(column, stored.width)
        # Mask rows from the bottom of the upright picture.
        alpha = picture.getchannel("A")
        rows = [[alpha.getpixel((px, picture.height - 1 - py)) >= 128 for px in range(picture.width)]
                for py in range(picture.height)]
        frame = gtp.Frame(u_min=x / width, v_min=(height - y - stored.height) / height,
                          u_max=(x + stored.width) / width, v_max=(height - y) / height,
                          offset=positions[obj.name], rotated=obj.rotated, mask_size=picture.size,
                          mask=gtp.mask_bits(rows))
        layers.append(gtp.Layer(obj.name, [frame]))
        y += stored.height
    return atlas, gtp.Pack(layers)


def pack_path(place):
    return paths.data_path(paths.place_folder(place.name), PACK_NAME + ".gtp")


def atlas_texture(place):
    return paths.data_path(paths.place_folder(place.name), "pictures", PACK_NAME)


def items_file(place):
    objects = game.hidden_objects(place.name)
    root = node("items", {"default_color": "0.25 0.2 0.15 1"})
    if place.name == "qk_glasshouse":
        root.set("single_group_mode", "1")
    for obj in objects:
        root.append(node(obj.name, {"group": obj.group, "layer_full_name": obj.name},
                         node("layer", {"layer": obj.name})))
    return xml_bytes(root)


def hints_file(scene, objects=(), mini_game=None):
    """A hint per object not yet found, or the puzzle's host layer while the
    puzzle is not done; in the place, the whole room while its search is
    not done."""
    root = node("hints")
    for obj in objects:
        root.append(node("h_" + obj.name, {"condition": "_collected-%s-%s!='1'" % (scene, obj.name)},
                         node("layer", {"name": obj.name})))
    if mini_game:
        root.append(node("h_" + mini_game.name, {"condition": "_complete_mini_game-%s!='1'" % mini_game.name},
                         node("layer", {"name": mini_game.name})))
    if objects:
        root.append(node("h_room", {"condition": "_hidden_completed-%s!='1'" % scene},
                         node("point", {"position": numbers(SCREEN[0] // 2, SCREEN[1] // 2), "radius": "120"})))
    return xml_bytes(root)


def glints_file(layers):
    """A glint on each of the first two layers named, a little off their
    centre."""
    return xml_bytes(node("glints", None, *(node("glint_" + name, {"layer": name, "offset": "0 8"})
                                            for name in layers[:2])))


def close_up_glints(close_up):
    glints = []
    for quest in quests_of(close_up.name):
        for name in quest.glints:
            glints.append(node(name, {"layer": close_up.mini_game.name, "offset": "0 0"}))
    if not glints and close_up.mini_game:
        glints.append(node("glint_" + close_up.mini_game.name, {"layer": close_up.mini_game.name, "offset": "0 0"}))
    return xml_bytes(node("glints", None, *glints))


# Resource lists ------------------------------------------------------------


def place_resources(place, pictures):
    group = node(place.name)
    for name, (texture, picture) in sorted(pictures.items()):
        group.append(node("shader", {"name": name, "texture_name": texture,
                                     "alpha_blend": "1" if picture.mode == "RGBA" else "0"}))
    if game.hidden_objects(place.name):
        group.append(node("texture_pack", {"name": PACK_NAME, "file_name": PACK_NAME + ".gtp"}))
    for model in models.place_models(place.name):
        group.append(model)
    return xml_bytes(node("resources", None, group))


def common_resources():
    glint = node("shader", {"name": "glint", "texture_name": GLINT_TEXTURE, "alpha_blend": "1",
                            "frame_count": str(GLINT_FRAMES), "net_size": numbers(GLINT_FRAMES, 1)})
    return xml_bytes(node("resources", None, node("gameplay", None, glint)))


def subscreen_resources():
    return xml_bytes(node("resources", None, node(
        "subscreens", None,
        node("shader", {"name": "close_button", "texture_name": CLOSE_TEXTURE, "alpha_blend": "1"}),
        node("shader", {"name": "tarquell", "texture_name": TARQUELL_TEXTURE, "alpha_blend": "1"}))))


def mini_game_resources():
    """A list per puzzle folder the level names, empty until the puzzle
    brings its own pictures, with the pictures and data files it brings;
    and the pictures' texture-table entries."""
    out, entries = {}, []
    for place in game.PLACES:
        for mini_game in game.mini_games(place):
            if not mini_game.resource_folder:
                continue
            folder = paths.data_path(paths.MINI_GAMES, mini_game.resource_folder)
            resources = node("resources")
            if mini_game.type in PUZZLE_RESOURCES:
                group_name, pictures, data_files = PUZZLE_RESOURCES[mini_game.type]
                group = node(group_name)
                for name, picture in sorted(pictures().items()):
                    texture = paths.data_path(folder, "pictures", name)
                    group.append(node("shader", {"name": name, "texture_name": texture, "alpha_blend": "1"}))
                    out[texture + ".png"] = png_bytes(picture)
                    entries.append(picture_entry(texture, picture))
                resources.append(group)
                for file_name, make in data_files.items():
                    out[paths.data_path(folder, file_name)] = make()
            elif mini_game.type in PUZZLE_MODULES:
                group, own, pictures = PUZZLE_MODULES[mini_game.type].folder_files(folder)
                resources.append(group)
                out.update(own)
                for texture, picture in pictures:
                    out[texture + ".png"] = png_bytes(picture)
                    entries.append(picture_entry(texture, picture))
            out[paths.data_path(folder, "resources.xml")] = xml_bytes(resources)
    return out, entries


# The job ----------------------------------------------------------------------


def build_place(place, files, entries):
    pictures = {}

    def add(name, picture):
        texture = picture_texture(place, name)
        pictures[name] = (texture, picture)

    add("background", draw_background(game.LOCATION_TITLES[place.name], colour_of(place.name + "wall"),
                                      colour_of(place.name + "floor")))
    for prop in place_props(place):
        add(prop.name, draw_prop(prop.name, prop.size, colour_of(prop.name)))
    files[scene_path(place, place.name)] = place_scene(place)
    files[script_path(place, place.name)] = place_script(place)
    for close_up, _ in game.close_ups(place):
        add(close_up.name, draw_frame(close_up.name))
        if close_up.mini_game:
            add(close_up.mini_game.name, draw_prop(close_up.mini_game.name, HOST_SIZE, colour_of(close_up.name)))
            if close_up.mini_game.type == moon_dial.TYPE:
                for name, picture in moon_dial.pictures().items():
                    add(name, picture)
        button = stub_button(close_up)
        if button:
            add(button, draw_prop(button, PROP_SIZE, colour_of(button)))
        for path, _, _, picture, _ in puzzle_layers(close_up):
            if picture is not None:
                add(picture_name(path), picture)
        if close_up.mini_game and close_up.mini_game.type in PUZZLE_DATA_FILES:
            files.update(PUZZLE_DATA_FILES[close_up.mini_game.type](HOST_AT))
        for prop in close_up_props(close_up):
            add(prop.name, draw_prop(prop.name, prop.size, colour_of(prop.name)))
        files[scene_path(place, close_up.name)] = close_up_scene(place, close_up)
        files[script_path(place, close_up.name)] = close_up_script(close_up)
        folder = paths.place_folder(place.name)
        if close_up.glints:
            files[paths.data_path(folder, close_up.name + "_glints.xml")] = close_up_glints(close_up)
        if close_up.hints:
            files[paths.data_path(folder, close_up.name + "_hints.xml")] = hints_file(close_up.name,
                                                                                     mini_game=close_up.mini_game)
    folder = paths.place_folder(place.name)
    objects = game.hidden_objects(place.name)
    if place.glints:
        # Glints over plain pictures, not over the openers' buttons.
        files[paths.data_path(folder, "glints.xml")] = glints_file(
            [p.name for p in place_props(place) if p.attributes.get("type") != "button"])
    if place.hidden_objects:
        atlas, pack = pack_and_atlas(place)
        files[atlas_texture(place) + ".png"] = png_bytes(atlas)
        entries.append(picture_entry(atlas_texture(place), atlas))
        files[pack_path(place)] = gtp.write(pack)
        files[paths.data_path(folder, PACK_NAME + ".srf")] = srf.write(srf.alpha_blended(
            srf.Layer(atlas_texture(place))))
        files[paths.data_path(folder, "items.xml")] = items_file(place)
        files[paths.data_path(folder, "hints.xml")] = hints_file(place.name, objects)
    files[paths.data_path(folder, "resources.xml")] = place_resources(place, pictures)
    for texture, picture in pictures.values():
        files[texture + ".png"] = png_bytes(picture)
        entries.append(picture_entry(texture, picture))


def build_places():
    files, entries = {}, []
    for place in game.PLACES:
        build_place(place, files, entries)
    common_pictures = [(GLINT_TEXTURE, draw_glint()), (CLOSE_TEXTURE, draw_close_button()),
                       (TARQUELL_TEXTURE, canvas(*TARQUELL_SIZE, (0, 0, 0, TARQUELL_ALPHA)))]
    for texture, picture in common_pictures:
        files[texture + ".png"] = png_bytes(picture)
        entries.append(picture_entry(texture, picture))
    files[COMMON_RESOURCES] = common_resources()
    files[SUBSCREEN_RESOURCES] = subscreen_resources()
    files[LEVEL_SCRIPT] = level_script()
    resource_files, resource_entries = mini_game_resources()
    files.update(resource_files)
    entries += resource_entries
    for make in PUZZLE_FOLDER_FILES.values():
        own, pictures = make()
        files.update(own)
        for texture, picture in pictures.items():
            files[texture + ".png"] = png_bytes(picture)
            entries.append(picture_entry(texture, picture))
    for make in PUZZLE_FILES.values():
        more, more_entries = make()
        files.update(more)
        entries += more_entries
    for make in PUZZLE_SHARED_RESOURCES:
        shared, shared_entries = make()
        files.update(shared)
        entries += shared_entries
    for mini_game in {m.type: m for place in game.PLACES for m in game.mini_games(place)}.values():
        if mini_game.type in PUZZLE_OWN_FILES:
            data, pictures = PUZZLE_OWN_FILES[mini_game.type]()
            files.update(data)
            for texture, picture in pictures.items():
                files[texture + ".png"] = png_bytes(picture)
                entries.append(picture_entry(texture, picture))
    return files, entries
