"""Where things stand on the screen, shared by the generators: the screen,
the background pictures standing on its bottom edge, a close-up's frame and
its puzzle's host, the sizes and rows of the props, and the HUD's side
panels that a close-up's pictures keep clear of. Positions are GUI space:
the lower-left corner, y counting up from the screen's bottom edge.

Constants only, importing nothing, so that every generator may import it."""

SCREEN = (1024, 768)
# A power-of-two background standing on the screen's bottom edge; its upper
# 256 rows are never shown.
BACKGROUND_SIZE = (1024, 1024)
PROP_SIZE = (128, 64)
HOST_SIZE = (256, 256)
FRAME_SIZE = (512, 512)
FRAME_AT = ((SCREEN[0] - FRAME_SIZE[0]) // 2, (SCREEN[1] - FRAME_SIZE[1]) // 2)
HOST_AT = (FRAME_AT[0] + (FRAME_SIZE[0] - HOST_SIZE[0]) // 2, FRAME_AT[1] + 160)
# A close button: a close-up's, the diary's, the map's; a close-up's stands
# this far inside its frame's top right corner.
CLOSE_SIZE = (64, 64)
CLOSE_INSET = 8
# A stub's solve button, or its latch, in the middle of the host.
STUB_BUTTON_AT = (HOST_AT[0] + (HOST_SIZE[0] - PROP_SIZE[0]) // 2, HOST_AT[1] + (HOST_SIZE[1] - PROP_SIZE[1]) // 2)
# A place's props stand in rows clear of the HUD's side panels (up to x 128
# and from x 896, from y 130) and of the inventory bar (below y 130), where a
# click would reach the HUD or the bar instead.
PLACE_ROW = (144, 150)
PLACE_ROW_STEP = (146, 150)
# A place's props are drawn larger than a close-up's.
PLACE_PROP_SIZE = (128, 128)
PLACE_COLUMNS = 5
# Props of a close-up stand in a row below its puzzle.
CLOSE_UP_ROW = (FRAME_AT[0] + 32, FRAME_AT[1] + 24)
# The close-up's name stands in a strip along its frame's top edge, above
# the puzzle.
TITLE_HEIGHT = 40
TITLE_INSET = 12

# Where the HUD's pictures stand: above the object list's paper and below
# the comment strip, so that nothing of the HUD lies over another widget.
# The two part layers themselves rest at (0, 0), where the HUD slides them
# back to, and hold everything at its place on the screen.
LEFT_PART_AT = (0, 130)
RIGHT_PART_AT = (896, 130)
# Where the game flies a collected star of the collection (the middle of
# the piece as it lands, fixed in the game's code): the HUD's collection
# button stands centred on it, in the bar's band left of the bar's buttons
# and below the left panel, so that the star lands on the button.
COLLECTION_LANDING = (66, 84)
