"""How each puzzle is played, as the description panel shows it while the
puzzle is open: one table, by the puzzle's name, each rule naming only what
its close-up draws (the pieces, buttons, marks and counters the player
sees) and what the puzzle's game does with a click on them."""


RULES = {
    # The porch.
    "mailbox_latch": ("Click the latch to work it loose: each click lights one of the three notches under it, "
                      "and with the third it springs open."),
    "moon_dial": ("Point at the moon to show its arrows and click one: the moon slides until a wall stops it, and "
                  "back to its start if it leaves the sky. Bring it into the gold ring."),
    "lamp_case": ("The four buttons tilt the case: each chip slides until a wall or another chip stops it, or until "
                  "it reaches the cell of its colour, where it stays. Bring every chip home."),
    "porch_mosaic": ("Click a piece to lift it and again to lay it down; the right button or the round button "
                     "turns it. The rug's faint lines show where each piece lies: cover the whole board."),
    # The parlour.
    "ring_drawer": ("Each pair of arrows turns the three pictures round it one place. A picture on its own place "
                    "gets a gold ring: bring all seven home."),
    # The loft.
    "fuse_lamps": ("Two boards, one after the other. Click the lamps between the corners to light them. A number "
                   "counts the lamps its cell still lacks: close one loop that brings every number to 0."),
    "sky_regions": ("Light a lamp (a second click puts it out) and paint every region. Bordering regions may "
                    "not share a colour (the one in the way blinks); the brown board between two is no border."),
    "chalk_stars": ("Take a chalk and click from dot to dot along the faint lines: join the two dots of each "
                    "chalk's colour. Chalks may cross at a dot; a line drawn over takes it over. The rag wipes."),
    "torn_chart": ("Click a torn piece to pick it up and click again to lay it on the board; laid near its place "
                   "it fits itself. Mend the whole chart."),
    "tool_cabinet": ("Click a chip's brass knob, then a free socket a groove leads to, and the chip slides there. "
                     "Bring every chip to the socket of its number."),
    # The dome.
    "weather_seal": ("Amulets turn their quarter's stones, the whirligig the middle four. Bring each element's "
                     "stones beside its amulet, where each gets a gold frame; any order will do (dots only number "
                     "them)."),
    "cable_knots": "Drag the star caps until no two cables cross; a cable that crosses another glows.",
    "lens_path": ("Click a lens to turn it a sixth. Lead the gold light from the sun clockwise round the outer "
                  "lenses, into the centre, down through the bottom lens and out at the ring: light every lens's "
                  "lamp."),
    # The counterweights and the pebble baskets are one game, each told in
    # the words of what its own board draws.
    "counterweights": ("Click the iron spider to turn it, a ring to turn its weights a slot, the tongs to take the "
                       "front weight or lay their own. Fill every ring with the five weights of its colour."),
    # The glasshouse.
    "beetle_maze": ("Steer the red beetle with the blue arrows or arrow keys; it runs until a wall or a side path "
                    "stops it. Walls are dark, paths pale. Lead it over the top to the green "
                    "cells, bottom left."),
    "stepping_stones": ("Click stones from the pale one to the far end of its row, each beside the last; each uses "
                        "one of its colour's count. End with every count at 0. Click the last stone to take it back."),
    # The pond.
    "island_tokens": ("Click a token, then a point of the paths: it travels there and stops short of another "
                      "token; clicks made while it travels are lost. Bring every token into the ring of its colour."),
    "irrigation": ("Join every pair: click a sluice, move cell by cell to the other sluice of its colour without "
                   "clicking, and click it. A click on a pipe's end takes it away; a pipe drawn over wipes it out."),
    "sluice_door": ("Click a chip, then another, to swap them. Lay the chips in order, 1 at the top left to 16 at "
                    "the bottom right, row by row."),
    "pebble_baskets": ("Click the crane's hub to swing it, a basket to turn it a slot, a pole's net to take the "
                       "front pebble or lay its own. Fill every basket with the five pebbles of its band's colour."),
    "stone_totems": ("Click a totem, then an empty place one path away; a click off the places lets it go. Red "
                     "to the top row, blue to the bottom; one that stops beside the other colour is driven back."),
}

# The mahjong board's rules, on a sheet of its own (the board is no puzzle
# of a close-up): where it stands in for a search, and on the extras' screen.
MAHJONG_FREE = ("Click two free tiles with the same picture to take them off. A tile is free when no tile lies on "
                "it and its left or right side is open; a padlock marks one that is not.")
MAHJONG_RULES = {
    "search": MAHJONG_FREE + (" Every two pairs (three, near the end) find a thing on the list. The crossed "
                              "arrows deal the tiles anew; the cross or the fox goes back to the search."),
    "extras": MAHJONG_FREE + " Clear the whole board; Shuffle tiles deals them anew.",
}

# Close-ups without a puzzle of their own that still ask for a click: a line
# under the title saying what to click.
CLUES = {
    "jx_porch_sub_door": "Oil the rusted hinge, and the moon dial will turn.",
    "jx_loft_sub_desk": ("The torn star chart belongs in the picture frame on the desk: lay the chart's pieces on "
                         "the frame."),
    "jx_loft_sub_cabinet": "Fit a part into each lock, and the chips will slide.",
    "jx_dome_sub_seal": "The seal's dish waits for the four weather tokens: lay them in it, and the seal will turn.",
    "jx_dome_sub_lenses": ("The lens path lights only when the telescope holds its lens and its eyepiece: fit both "
                           "first."),
    "qk_pond_sub_sluice": "The gate's axle has lost its wheel: fit the sluice wheel on it, and the gate will open.",
}
# Clues that only wait for an item: the variable the item's use sets, after
# which the clue fades and the puzzle's own rules say what to do.
CLUES_UNTIL = {
    "jx_loft_sub_cabinet": "weapon_cabinet_minigame_can_start",
    "jx_dome_sub_seal": "tokens_inserted",
    "jx_dome_sub_lenses": "tree_trunk_minigame_can_start",
    "qk_pond_sub_sluice": "sluice_wheel_fitted",
}
# A clue's line once what it asks for is done: the variable that says so and
# the line shown from then on.
CLUES_DONE = {
    "jx_loft_sub_desk": ("torn_chart_done", "The star chart is whole again: it belongs on the chart table in the dome."),
}
