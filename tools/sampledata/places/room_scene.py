"""A place's scene: its background, its things' looks, its props, the
particle effects over them, the search's objects (some sparkling, some
playing a model), and the scripts every scene of a place names."""

import game
import looks
import mahjong
import paths
from layout import BACKGROUND_SIZE
from places.names import LEVEL_SCRIPT, PACK_NAME, scene_path, script_path, shader_name
from places.props import place_props
from places.search import search_pictures
from scenes import common
from scenes.writer import node, numbers, xml_bytes


def layer_node(place, prop):
    attributes = {"shader": shader_name(place, prop.name), "position": numbers(*prop.position),
                  "size": numbers(*prop.size)}
    attributes.update(prop.attributes)
    return node(prop.name, attributes)


def script_section(place, scene):
    path = scene_path(place, scene)
    return node("scripts", None,
                node(scene, {"file_name": paths.relative(path, script_path(place, scene))},
                     node("level", {"file_name": paths.relative(path, LEVEL_SCRIPT)}),
                     # What makes a diary's event happen notes it for the
                     # diary's order at once.
                     node("diary_notes", {"file_name": paths.relative(path, paths.DIARY_NOTES_SCRIPT)})))


def scene_root(place, scene, layers, animations=(), maps=(), offset=(0, 0)):
    path = scene_path(place, scene)
    return xml_bytes(node(scene, {"include": paths.relative(path, paths.INCLUDE_LIBRARY)},
                          node("layers", {"offset": numbers(*offset)} if any(offset) else None, *layers),
                          node("animations", {"include": common.ALIAS}, *animations),
                          node("maps", {"include": common.ALIAS}, *maps),
                          script_section(place, scene)))


# Objects that sparkle while the player's difficulty asks for it: the level's
# effects factory makes a sparkle for every layer with the attribute. The
# sparkle plays on while the mahjong board plays the search, so only objects
# whose glints stay off the board's frame sparkle: the glints start at the
# layer's lower-left corner and keep within this reach of it.
SPARKLING_PLACES = ("jx_parlour",)
SPARKLE_EFFECT = "twinkle.pyro"
SPARKLE_REACH = 40


def sparkling_objects(place):
    """The listed objects of a place that sparkle, in drawing order."""
    if place.name not in SPARKLING_PLACES:
        return ()
    left, bottom, right, top = mahjong.board_frame_box()
    reach = SPARKLE_REACH
    return tuple(shown.name for shown in search_pictures(place) if shown.listed and (
        shown.position[0] + reach < left or shown.position[0] - reach > right
        or shown.position[1] + reach < bottom or shown.position[1] - reach > top))
# Objects whose layer plays a model from the start: the morphing kind.
MORPHING_OBJECTS = {"jx_parlour": {"candle": "candle_sway"}, "qk_glasshouse": {"vase": "vase_sway"}}


# Particle effects playing over a place's things, by the thing they rise
# from and how far up it (a fraction of its height): the lamp's embers and
# the dust in the light from the dome's hatch near the top of theirs, the
# spray where the water spills under the sluice's closed gate at its foot.
PLACE_EFFECTS = {"jx_porch": [("lamp_embers", "embers.pyro", "open_lamp", 0.75)],
                 "jx_loft": [("hatch_dust", "dust.pyro", "ladder_up", 0.75)],
                 "qk_pond": [("sluice_mist", "spray.pyro", "open_sluice", 0.2)]}


def effect_layers(place, props):
    """Each effect in the middle of the thing it belongs to, at its height."""
    by_name = {p.name: p for p in props}
    out = []
    for name, effect_file, thing, up in PLACE_EFFECTS.get(place.name, ()):
        prop = by_name[thing]
        at = (prop.position[0] + prop.size[0] // 2, prop.position[1] + round(prop.size[1] * up))
        out.append(node(name, {"effect": "pyro", "effect_file": effect_file, "position": numbers(*at)}))
    return out


def place_scene(place):
    floor = {"shader": shader_name(place, "background"), "position": "0 0", "size": numbers(*BACKGROUND_SIZE)}
    if not place.hidden_objects:
        # Where the bar is, an item let go on the floor is answered too.
        floor["accepts_items"] = ""
    layers = [node("background", floor)]
    props = place_props(place)
    layers += looks.layers(place.name, props, lambda name: shader_name(place, name), beyond=True)
    layers += [layer_node(place, p) for p in props]
    layers += effect_layers(place, props)
    layers += looks.layers(place.name, props, lambda name: shader_name(place, name))
    sparkling = sparkling_objects(place)
    for shown in (search_pictures(place) if place.hidden_objects else []):
        # The object pack places each picture by its frame's offset.
        attributes = {"texture_pack": shader_name(place, PACK_NAME), "texture_name": shown.name}
        if shown.name in sparkling:
            attributes.update(sparkles="1", effect_file=SPARKLE_EFFECT)
        morph = MORPHING_OBJECTS.get(place.name, {}).get(shown.name)
        if morph:
            attributes["maps"] = morph + "_map"
        layers.append(node(shown.name, attributes))
    animations = []
    if game.hidden_objects(place.name):
        # The hidden-object level plays these on an object as it flies off
        # and as it lands.
        animations = [node("collect_item_ho_0", None, node("fade", {"time": "0.5", "alpha": "1 0.5"})),
                      node("collect_item_ho_1", None, node("fade", {"time": "0.5", "alpha": "0.5 0"}))]
    animations += looks.animations(place.name, lambda name: shader_name(place, name))
    maps = []
    for morph in MORPHING_OBJECTS.get(place.name, {}).values():
        animations.append(node(morph, None, node("model", {"model": place.name + "/" + morph, "loop": "1"})))
        maps.append(node(morph + "_map", None, node("play", {"event": "_init", "animation": morph})))
    return scene_root(place, place.name, layers, animations, maps)
