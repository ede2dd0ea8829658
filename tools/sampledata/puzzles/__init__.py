

# The puzzle instances still played as the script stub: a "solve" button over
# the host layer sets the instance's completion variable. A puzzle's module
# takes its row out when its type is built.
STUBBED = frozenset({
    "lamp_case",
    "porch_mosaic",
    "fuse_lamps",
    "sky_regions",
    "chalk_stars",
    "torn_chart",
    "weather_seal",
    "counterweights",
    "beetle_maze",
    "stepping_stones",
    "island_tokens",
    "irrigation",
    "pebble_baskets",
    "stone_totems",
})
