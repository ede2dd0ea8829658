"""The items the player carries: the drop zones each is used on, the
name the player reads, and the comments on an item used where it does not
go."""

from dataclasses import dataclass, field
from itertools import combinations


@dataclass
class DropZone:
    name: str  # the drop-zone layer
    animated: bool = False
    sound: str = ""
    condition: str = ""


@dataclass
class Item:
    name: str
    label: str  # the picture's label and the name the player reads
    colour: tuple
    drop_zones: list = field(default_factory=list)
    parts: list = field(default_factory=list)
    icons_by_condition: list = field(default_factory=list)  # (condition, suffix)
    text: str = ""  # its own text id instead of the default one
    icon_speed: float = 0.0
    big_speed: float = 0.0
    offset_point: tuple = ()
    sound: str = ""

    @property
    def shader(self):
        return "inventory/items/" + self.name

    @property
    def text_id(self):
        return self.text or "gameplay/inventory_items/" + self.name


# The weather tokens come in any order, each shown face up on its give-item
# card; the bar shows the very tokens held, one icon for each set of them,
# by the gifts' variables (the scripts' give_item sets "given_<part>").
WEATHER_TOKENS = ("token_air", "token_fire", "token_water", "token_earth")


def held_tokens_icons():
    """(condition, suffix) for every set of tokens a player may hold: the
    suffix names the set's elements in the tokens' order ("air_water")."""
    out = []
    for count in range(1, len(WEATHER_TOKENS) + 1):
        for held in combinations(WEATHER_TOKENS, count):
            condition = "^".join("given_%s%s'1'" % (t, "=" if t in held else "!=") for t in WEATHER_TOKENS)
            out.append((condition, "_".join(t[len("token_"):] for t in held)))
    return out


ITEMS = [
    Item("oil_can", "OIL", (196, 150, 60), [DropZone("hinge", animated=True, sound="sounds/scenes/door"),
                                            DropZone("winch", condition="seal_open='1'")]),
    Item("letter", "LETTER", (232, 224, 200), [DropZone("orrin")]),
    Item("weather_tokens", "TOKENS", (120, 170, 200), [DropZone("seal_socket")],
         parts=list(WEATHER_TOKENS), icons_by_condition=held_tokens_icons()),
    Item("lens", "LENS", (80, 140, 230), [DropZone("telescope_mount", animated=True)],
         text="gameplay/inventory_items/comet_lens"),
    Item("chart_pieces", "PIECES", (200, 180, 120), [DropZone("open_desk_chart")],
         icons_by_condition=[("loft_lit='1'", "lit"), ("loft_lit!='1'", "dark")]),
    Item("star_chart", "CHART", (210, 190, 140), [DropZone("chart_table")]),
    Item("lock_part_a", "BOLT", (150, 150, 160), [DropZone("cabinet_lock_a")]),
    Item("lock_part_b", "CYLINDER", (150, 150, 160), [DropZone("cabinet_lock_b")]),
    Item("eyepiece", "EYEPIECE", (90, 90, 110), [DropZone("eyepiece_slot")], icon_speed=12.0, big_speed=8.0),
    Item("moon_seeds", "SEEDS", (220, 220, 160), [DropZone("flower_bed", condition="pond_ready='1'")]),
    Item("sluice_wheel", "WHEEL", (120, 90, 60), [DropZone("sluice_axle")], offset_point=(8, -4)),
    # Watered only once the seeds are in: the can is kept after its use,
    # and a can used on a bare bed would be lost for good.
    Item("watering_can", "CAN", (90, 160, 110), [DropZone("flower_bed", condition="seeds_planted='1'")],
         sound="sounds/inventory/put_item"),
]

ITEM_TEXTS = {
    # The tokens come one at a time, each announced by the item's one name.
    "oil_can": "Oil can", "letter": "Sealed letter", "weather_tokens": "Weather token", "lens": "Comet lens",
    "chart_pieces": "Chart pieces", "star_chart": "Star chart", "lock_part_a": "Lock bolt",
    "lock_part_b": "Lock cylinder", "eyepiece": "Eyepiece", "moon_seeds": "Moon seeds",
    "sluice_wheel": "Sluice wheel", "watering_can": "Watering can",
    "token_air": "Air token", "token_fire": "Fire token", "token_water": "Water token", "token_earth": "Earth token",
}

COMMENT_TEXTS = {
    "gameplay/comments/item_misuse/default/c1": "That does not go there.",
    "gameplay/comments/item_misuse/default/c2": "Not with that.",
    "gameplay/comments/item_misuse/oil_can/door_shut/c1": "The oil is for the door's hinge: click the door to "
                                                           "look closer at it.",
    "gameplay/comments/item_misuse/chart_pieces/open_desk/c1": "The pieces go in the frame on the desk's "
                                                              "top: click the desk to look closer.",
    "gameplay/comments/item_misuse/chart_pieces/desk_drawers/c1": "Not in the drawers: the pieces go in the "
                                                                 "frame on the desk's top.",
    "gameplay/comments/item_misuse/eyepiece/telescope_mount/c1": "Not this wide ring: the eyepiece fits the small "
                                                                "ring at the telescope's low end, where the eye goes.",
    "gameplay/comments/item_misuse/oil_can/winch/c1": "The winch is locked fast while the weather seal holds the "
                                                      "dome shut: open the seal first.",
    "gameplay/comments/item_misuse/oil_can/telescope_mount/c1": "The mount turns freely; it needs a lens, not oil.",
    # Each item offered where it is not yet wanted, or next to where it goes,
    # is told what is missing first or where its place is.
    "gameplay/comments/item_misuse/moon_seeds/flower_bed/c1": "Not yet: seeds will not take in this dry bed until "
                                                             "the pond is full, and it fills once the pond's "
                                                             "puzzles are done.",
    "gameplay/comments/item_misuse/watering_can/flower_bed/c1": "Seeds first: the bare bed has nothing to water "
                                                               "yet.",
    "gameplay/comments/item_misuse/lens/telescope/c1": "The lens fits the wide brass ring at the telescope's raised "
                                                       "end, pointing at the sky, where the light comes in.",
    "gameplay/comments/item_misuse/eyepiece/telescope/c1": "The eyepiece fits the small ring at the telescope's low "
                                                           "end, where the eye goes.",
    "gameplay/comments/item_misuse/star_chart/telescope/c1": "The star chart goes on the chart table beside the "
                                                             "telescope.",
    "gameplay/comments/item_misuse/chart_pieces/open_chart/c1": "These pieces are of another chart: they go in the "
                                                                "frame on the writing desk.",
    "gameplay/comments/item_misuse/weather_tokens/open_seal/c1": "The tokens go in the dish below the seal: look "
                                                                "closer at the seal to lay them there.",
    "gameplay/comments/item_misuse/sluice_wheel/open_sluice/c1": "The wheel goes on the axle behind the sluice gate: "
                                                                 "look closer at the gate to fit it there.",
    "gameplay/comments/item_misuse/watering_can/open_pipes/c1": "The can is filled already: it is for the flower "
                                                                "bed, once the seeds are in.",
    # The lens path's board waits for the telescope, not for its parts.
    "gameplay/comments/item_misuse/lens/lens_path_board/c1": "Not on the board: the lens fits the telescope's wide "
                                                             "brass ring, and the path lights once the telescope "
                                                             "holds it and its eyepiece.",
    "gameplay/comments/item_misuse/eyepiece/lens_path_board/c1": "Not on the board: the eyepiece fits the "
                                                                 "telescope's small ring, and the path lights once "
                                                                 "the telescope holds it and its lens.",
    "gameplay/comments/item_misuse/oil_can/hatch_shut/c1": "The hatch is bolted, not rusted: oil will not open it.",
    "gameplay/comments/inventory_item_partially_collected": "Some of the tokens are still missing.",
    "gameplay/comments/rapid_clicks/c1": "Slowly, the stars are not going anywhere.",
    "gameplay/comments/rapid_clicks/c2": "Look before you click.",
    "gameplay/comments/rapid_clicks/c3": "Gently: a careful eye finds more than a quick hand.",
}


# What each item is for, said when it is let go on a place's floor or on the
# dimmed room and frame around a close-up: the whole screen answers an
# item, and where nothing nearer has words of its own, it says where the
# item goes.
ITEM_PURPOSES = {
    "oil_can": "The oil is for something rusted stiff: a hinge, a winch.",
    "letter": "The sealed letter is for Orrin, on the porch.",
    "weather_tokens": "The weather tokens go in the dish below the dome's weather seal.",
    "lens": "The lens fits the wide brass ring at the raised end of the dome's telescope.",
    "chart_pieces": "The chart pieces go in the frame on the loft's writing desk.",
    "star_chart": "The star chart goes on the chart table beside the dome's telescope.",
    "lock_part_a": "The lock bolt belongs in the lock of the loft's tool cabinet.",
    "lock_part_b": "The lock cylinder belongs in the lock of the loft's tool cabinet.",
    "eyepiece": "The eyepiece fits the small ring at the low end of the dome's telescope.",
    "moon_seeds": "The moon seeds are for the flower bed by the pond, once the pond is full.",
    "sluice_wheel": "The wheel goes on the axle behind the sluice gate.",
    "watering_can": "The can is for the flower bed by the pond, once the seeds are in.",
}
# The layers under everything else: a place's floor, a close-up's dimmed
# room and its frame.
SURFACES = ("background", "tarquell", "frame")
COMMENT_TEXTS.update({"gameplay/comments/item_misuse/%s/%s/c1" % (name, surface): text
                      for name, text in ITEM_PURPOSES.items() for surface in SURFACES})


def item(name):
    return next(i for i in ITEMS if i.name == name)
