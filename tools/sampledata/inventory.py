"""The inventory: "data\\inventory\\inventory.xml" with one element per item
(its drop zones, parts and icons), the items' pictures (the icon, the large
"_big" view, each part and each icon by condition) and the
resource list that names them as materials."""

import game_items
import models
import paths
from draw import canvas, emoji, png_bytes, things
from formats import tsf
from scenes.writer import node, numbers, xml_bytes

ICON_SIZE = 64
BIG_SIZE = 256


# What each item and part is a picture of: each drawn from shapes (the
# emoji face has no sealed letter, torn chart, oil can, watering can, lens,
# eyepiece, lock bolt or cylinder, seed packet, sluice wheel or weather token).
ITEM_THINGS = {name: name for name in things.DRAWN}


class Picture:
    """One picture of the inventory: its material name, texture and look:
    its thing (the weather tokens of `tokens` only, where given), lit by
    `light`."""

    def __init__(self, shader, folder, name, thing, size, tokens=(), light=1.0):
        self.shader, self.thing, self.size, self.tokens, self.light = shader, thing, size, tokens, light
        self.texture = paths.data_path(paths.INVENTORY_PICTURES, *(folder + [name]))

    def draw(self):
        picture = canvas(self.size, self.size)
        inner = self.size * 7 // 8
        if self.tokens:
            # The tokens the player holds.
            thing = things.tokens(self.tokens, (inner, inner))
        else:
            thing = things.draw(self.thing, (inner, inner))
        picture.alpha_composite(emoji.shade(thing, self.light), (self.size // 16, self.size // 16))
        return picture


def pictures():
    out = []
    for item in game_items.ITEMS:
        thing = ITEM_THINGS[item.name]
        out.append(Picture(item.shader, [], item.name, thing, ICON_SIZE))
        out.append(Picture(item.shader + "_big", [], item.name + "_big", thing, BIG_SIZE))
        for part in item.parts:
            out.append(Picture("inventory/parts/" + part, ["parts"], part, ITEM_THINGS[part], ICON_SIZE))
        for _, suffix in item.icons_by_condition:
            held = tuple(suffix.split("_")) if item.name == "weather_tokens" else ()
            out.append(Picture(icon_shader(item, suffix), ["icons"], item.name + "_" + suffix, thing, ICON_SIZE,
                               tokens=held, light=0.45 if suffix == "dark" else 1.0))
    return out


def icon_shader(item, suffix):
    return "inventory/icons/%s_%s" % (item.name, suffix)


def item_node(item):
    attributes = {"shader": item.shader}
    if item.text:
        attributes["text"] = item.text
    if item.icon_speed:
        attributes["icon_animation_speed"] = "%g" % item.icon_speed
    if item.big_speed:
        attributes["big_item_animation_speed"] = "%g" % item.big_speed
    if item.offset_point:
        attributes["offset_point"] = numbers(*item.offset_point)
    if item.sound:
        attributes["sound"] = item.sound
    children = []
    if item.drop_zones:
        zones = []
        for zone in item.drop_zones:
            values = {}
            if zone.animated:
                values["animated_application"] = "1"
            if zone.sound:
                values["sound"] = zone.sound
            if zone.condition:
                values["condition"] = zone.condition
            zones.append(node(zone.name, values))
        children.append(node("drop_zones", None, *zones))
    if item.parts:
        children.append(node("parts", None, *(node(p, {"shader": "inventory/parts/" + p}) for p in item.parts)))
    if item.icons_by_condition:
        children.append(node("icon_by_condition", None,
                             *(node(suffix, {"condition": condition, "shader": icon_shader(item, suffix)})
                               for condition, suffix in item.icons_by_condition)))
    return node(item.name, attributes, *children)


def resources(listed):
    groups = {}
    for p in listed:
        folder, name = p.shader.rsplit("/", 1)
        groups.setdefault(folder, []).append(node("shader", {"name": name, "texture_name": p.texture,
                                                             "alpha_blend": "1"}))
    root = node("resources")
    inventory = node("inventory")
    root.append(inventory)
    for folder, shaders in groups.items():
        inventory.append(node(folder.split("/", 1)[1], None, *shaders))
    inventory.append(models.item_model_resource())
    return xml_bytes(root)


def inventory_file():
    return xml_bytes(node("inventory", None, *(item_node(i) for i in game_items.ITEMS)))


def build_inventory():
    listed = pictures()
    files = {paths.INVENTORY_FILE: inventory_file(), paths.INVENTORY_RESOURCES: resources(listed)}
    entries = []
    for p in listed:
        files[p.texture + ".png"] = png_bytes(p.draw())
        entries.append(tsf.Entry(p.texture, ".png", p.size, p.size, 32, tsf.FORMAT_RGBA))
    return files, entries
