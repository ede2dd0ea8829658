"""The comments the places' scripts show along the walk-through (the
lines walkthrough.py's scripts name), by their text keys."""

TEXTS = {
    "gameplay/comments/scenes/jx_porch/porch_window": "The parlour behind the glass: moonlight on its shelves, "
                                                      "crowded with Odile's odds and ends.",
    "gameplay/comments/scenes/jx_porch/orrin": "Orrin whirs politely: \"The master's post comes to the mailbox.\"",
    "gameplay/comments/scenes/jx_porch/orrin_wants_letter": "Orrin's eye lights up: \"The master's letter! "
                                                            "Give it to me, and I shall read it to you.\"",
    "gameplay/comments/scenes/jx_porch/orrin_thanks": "Orrin whirs contentedly: \"The master's letter is read. "
                                                      "The house is yours to explore.\"",
    "gameplay/comments/scenes/jx_porch/hinge_stuck": "The door will not budge: its hinge is rusted stiff. "
                                                     "A drop of oil on the hinge would free it.",
    "gameplay/comments/scenes/jx_porch/hinge_oiled": "The hinge turns freely now. Keep the can: there is oil "
                                                     "left in it for something else that sticks.",
    "gameplay/comments/scenes/jx_loft/lock_part_missing": "This lock is missing a part; without it the cabinet "
                                                          "stays shut.",
    "gameplay/comments/scenes/jx_porch/flowerpot": "A fern in a cracked pot, long unwatered.",
    "gameplay/comments/scenes/jx_dome/chest": "Odile's instrument chest: its brass tools are all in their places.",
    "gameplay/comments/scenes/jx_dome/winch_sealed": "The winch is locked fast while the weather seal holds the "
                                                     "dome shut: open the seal first.",
    "gameplay/comments/scenes/jx_dome/winch_stiff": "The dome's winch is rusted stiff: a drop of oil would free it.",
    "gameplay/comments/scenes/jx_dome/winch_free": "The winch turns freely now, its cable wound tight.",
    "gameplay/comments/scenes/qk_pond/wheel_missing": "The axle turns nothing: the sluice's wheel is missing.",
    "gameplay/comments/scenes/jx_dome/tokens_missing": "The dish has four hollows, one for each weather token.",
    "gameplay/comments/scenes/jx_porch/bell/c1": "The bell's clear note rings round the porch.",
    "gameplay/comments/scenes/jx_porch/bell/c2": "Nobody comes; only Orrin turns his head.",
    "gameplay/comments/scenes/jx_dome/telescope": "Odile's comet-finder, waiting for the sky.",
    "gameplay/comments/scenes/jx_loft/hatch_shut": "The hatch above the ladder is bolted shut. The dome can wait "
                                                   "until the tool cabinet is open and the star chart mended.",
    "gameplay/comments/scenes/jx_loft/books": "Old almanacs, their pages foxed with damp: nothing in them for "
                                              "tonight's sky.",
    "gameplay/comments/scenes/jx_loft/desk_frame": "An empty frame: lay the torn chart's pieces in it.",
    "gameplay/comments/scenes/jx_loft/desk_drawers": "Only dry ink and old letters in the drawers: "
                                                     "nothing here for the chart.",
    "gameplay/comments/scenes/jx_parlour/stairs_shut": "The stairs lead up to the loft: find everything on the "
                                                       "list first.",
    "gameplay/comments/scenes/jx_parlour/basket": "A sewing basket: only wool and needles in it.",
    "gameplay/comments/scenes/jx_parlour/star_left": "Everything on the list is found, and the stairs up are open. "
                                                     "Something still glints by the sewing basket: a star for "
                                                     "the collection.",
    "gameplay/comments/scenes/qk_glasshouse/star_left": "Everything on the list is found, and the path to the pond "
                                                        "is open. Something still glints by the flowerpot: a star "
                                                        "for the collection.",
    "gameplay/comments/scenes/qk_glasshouse/path_shut": "The path leads down to the pond: find everything on the "
                                                        "list first.",
    "gameplay/comments/scenes/qk_glasshouse/flowerpot": "A seedling in its pot, too young to flower.",
    "gameplay/comments/scenes/jx_dome/chart_table": "The chart table beside the telescope: a star chart laid on "
                                                    "it guides the search for the comet.",
    "gameplay/comments/scenes/qk_pond/flower_bed": "Odile's moon bed: the moon seeds are sown here once the pond "
                                                   "runs, then watered.",
    "gameplay/comments/scenes/jx_dome/telescope_ready": "The telescope is whole and its lenses line up: "
                                                        "look through it.",
    # What the finale wants next, said after each step and by the telescope.
    "gameplay/comments/scenes/jx_dome/lens_fitted": "The lens sits in the wide ring at the telescope's raised end. "
                                                    "Now the small ring at its low end wants the eyepiece.",
    "gameplay/comments/scenes/jx_dome/eyepiece_fitted": "The eyepiece sits in the small ring at the telescope's low "
                                                        "end. Now the wide ring at its raised end wants the comet "
                                                        "lens.",
    "gameplay/comments/scenes/jx_dome/next_tokens": "The weather seal on the wall holds the dome shut: its dish "
                                                    "wants the four weather tokens.",
    "gameplay/comments/scenes/jx_dome/next_seal": "The tokens sit in the seal's dish: now work the weather seal "
                                                  "open.",
    "gameplay/comments/scenes/jx_dome/next_winch": "The seal is open: the dome's winch wants a drop of oil.",
    "gameplay/comments/scenes/jx_dome/next_cables": "The winch is free; its cables are knotted: untangle them.",
    "gameplay/comments/scenes/jx_dome/next_weights": "The telescope sags on its pier: its counterweights, the "
                                                     "scales on the rug, want balancing.",
    "gameplay/comments/scenes/jx_dome/next_lens": "The wide ring at the telescope's raised end is empty: it wants "
                                                  "the comet lens.",
    "gameplay/comments/scenes/jx_dome/next_eyepiece": "The small ring at the telescope's low end wants its eyepiece.",
    # The lens path is played on the crystal, which its name does not say.
    "gameplay/comments/scenes/jx_dome/next_lens_path": "Lens and eyepiece are in: now line the lenses up on the "
                                                       "lens path, the blue crystal on the chart table.",
    "gameplay/comments/scenes/jx_dome/next_chart": "The chart table is bare: lay the star chart on it.",
    "gameplay/comments/scenes/qk_pond/next_island_tokens": "Next round the pond: the island map wants its tokens.",
    "gameplay/comments/scenes/qk_pond/next_irrigation": "Next round the pond: the irrigation pipes want joining.",
    "gameplay/comments/scenes/qk_pond/next_beetle_maze": "Next round the pond: the beetle maze; the beetle knows "
                                                         "where the sluice's wheel is.",
    "gameplay/comments/scenes/qk_pond/next_sluice_wheel": "The sluice's axle wants the wheel the beetle found.",
    "gameplay/comments/scenes/qk_pond/next_sluice_door": "The wheel is on the sluice's axle: now open the sluice door.",
    "gameplay/comments/scenes/qk_pond/next_pebble_baskets": "Next round the pond: the pebble baskets want sorting.",
    "gameplay/comments/scenes/qk_pond/next_stone_totems": "Next round the pond: the stone totems want changing round.",
    "gameplay/comments/scenes/qk_pond/next_stepping_stones": "Next round the pond: the stepping stones want "
                                                             "crossing.",
    "gameplay/comments/scenes/qk_pond/totems_awake": "The totem stands awake, its wreath at its foot: nothing "
                                                     "more to change there.",
    "gameplay/comments/scenes/qk_pond/stones_crossed": "The stepping stones lie still now, the crossing made.",
    "gameplay/comments/scenes/qk_pond/next_seeds": "The pond is ready: plant the moon seeds in the flower bed.",
    "gameplay/comments/scenes/qk_pond/next_water": "The seeds are in: now water the bed.",
}
