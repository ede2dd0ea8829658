"""The inventory: "data\\inventory\\inventory.xml" with one element per item
(its drop zones, parts and icons), the items' pictures (the icon, the large
"_big" view, each part and each icon by count or by condition) and the
resource list that names them as materials."""

import game
import models
import paths
from draw import canvas, label, png_bytes
from formats import tsf
from PIL import ImageDraw
from scenes.writer import node, numbers, xml_bytes

ICON_SIZE = 64
BIG_SIZE = 256


class Picture:
    """One picture of the inventory: its material name, texture and look."""

    def __init__(self, shader, folder, name, text, colour, size):
        self.shader, self.text, self.colour, self.size = shader, text, colour, size
        self.texture = paths.data_path(paths.INVENTORY_PICTURES, *(folder + [name]))

    def draw(self):
        picture = canvas(self.size, self.size)
        inset = self.size // 16
        ImageDraw.Draw(picture).rounded_rectangle((inset, inset, self.size - inset - 1, self.size - inset - 1),
                                                  radius=self.size // 6, fill=self.colour + (255,),
                                                  outline=(40, 30, 20, 255), width=max(1, self.size // 32))
        label(picture, self.text, (self.size // 2, self.size // 2), max(8, self.size // (len(self.text) + 2)),
              (20, 16, 12, 255))
        return picture


def pictures():
    out = []
    for item in game.ITEMS:
        out.append(Picture(item.shader, [], item.name, item.label, item.colour, ICON_SIZE))
        out.append(Picture(item.shader + "_big", [], item.name + "_big", item.label, item.colour, BIG_SIZE))
        for part in item.parts:
            text = part.split("_")[-1].upper()
            out.append(Picture("inventory/parts/" + part, ["parts"], part, text, item.colour, ICON_SIZE))
        for count in range(1, len(item.parts) + 1) if item.icons_by_count else ():
            out.append(Picture(icon_shader(item, str(count)), ["icons"], "%s_%d" % (item.name, count),
                               "%s %d" % (item.label, count), item.colour, ICON_SIZE))
        for _, suffix in item.icons_by_condition:
            out.append(Picture(icon_shader(item, suffix), ["icons"], item.name + "_" + suffix,
                               suffix.upper(), item.colour, ICON_SIZE))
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
    if item.icons_by_count:
        children.append(node("icon", None, *(node("count_%d" % n, {"count": str(n), "shader": icon_shader(item, str(n))})
                                             for n in range(1, len(item.parts) + 1))))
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
    return xml_bytes(node("inventory", None, *(item_node(i) for i in game.ITEMS)))


def build_inventory():
    listed = pictures()
    files = {paths.INVENTORY_FILE: inventory_file(), paths.INVENTORY_RESOURCES: resources(listed)}
    entries = []
    for p in listed:
        files[p.texture + ".png"] = png_bytes(p.draw())
        entries.append(tsf.Entry(p.texture, ".png", p.size, p.size, 32, tsf.FORMAT_RGBA))
    return files, entries
