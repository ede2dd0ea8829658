"""The ring drawer of the loft: seven numbered pictures on seven places
joined into three rings of three (places 0-1-2, 2-3-4 and 3-5-6). A ring's
two buttons turn it a step either way. Each picture is a 93-frame sequence
material whose movement file carries it along the ring tracks: frames 0 to
30 round ring 0, 31 to 61 round ring 1, 62 to 92 round ring 2, a place every
ten frames, so the frame ranges the game plays move a picture from one
place to the next."""

import math

import paths
import shared_tables
from draw import LABEL_FACE, canvas, label
from formats.binary import Writer, tagged_file
from PIL import ImageDraw, ImageFont
from scenes.writer import node, numbers, xml_bytes

TYPE = "toms_office_drawer_minigame"
FOLDER = "ring_drawer"
GROUP = "sub_drawer"

FRAMES = 93
SIZE = (64, 64)
TEXTURE = (128, 128)
RADIUS = 80.0
# Per place: its picture's layer, its final and glow layers, its picture at the start.
PLACE_ROWS = shared_tables.read_table(shared_tables.DRAWER_PLACES_FILE)
PICTURE_LAYERS = [picture[len("pics/"):] for picture, _, _, _ in PLACE_ROWS]
PLACE_NAMES = [final[len("final_"):] for _, final, _, _ in PLACE_ROWS]
# Per ring: its buttons by direction, its places, and per direction and
# place of the ring the first and last frame the picture there plays.
RING_ROWS = shared_tables.read_table(shared_tables.DRAWER_RINGS_FILE)
COLOURS = [(220, 80, 70), (240, 170, 60), (230, 220, 80), (90, 190, 90), (70, 170, 220), (110, 100, 220),
           (200, 90, 200)]


def _polar(centre, angle, r=RADIUS):
    a = math.radians(angle)
    return (centre[0] + r * math.cos(a), centre[1] + r * math.sin(a))


# The middle ring's centre: the three rings stand in the middle of the frame.
C1 = (512.0, 324.0)
C2 = _polar(C1, 150, 2 * RADIUS)
C0 = _polar(C1, 30, 2 * RADIUS)
# Ring centre and, per place of the ring in table order, its angle there.
RINGS = [(C0, {3: 210, 5: 90, 6: -30}), (C1, {2: 150, 3: 30, 4: -90}), (C2, {0: 90, 1: 210, 2: -30})]


def _track(places, frames):
    """A ring's track: its first frame and the places every ten frames on,
    back to the first; the forward range of a place starts where a picture
    stands on it."""
    starts = sorted((first, place) for place, (first, _) in zip(places, frames[0]))
    return (starts[0][0], [place for _, place in starts] + [starts[0][1]])


# Keyframes of each ring's track: its first frame and the places every ten frames on.
TRACKS = [_track(places, frames) for _, places, frames in RING_ROWS]
BUTTONS = [buttons for buttons, _, _ in RING_ROWS]


def place_centre(place):
    for centre, angles in RINGS:
        if place in angles:
            return _polar(centre, angles[place])
    raise KeyError(place)


def corner(place):
    cx, cy = place_centre(place)
    return (int(round(cx - SIZE[0] / 2)), int(round(cy - SIZE[1] / 2)))


def frame_corners():
    """The picture's lower-left corner in every frame, along the arcs."""
    out = [None] * FRAMES
    for ring, (first, places) in enumerate(TRACKS):
        centre, angles = RINGS[ring]
        for step in range(3):
            a, b = angles[places[step]], angles[places[step + 1]]
            turn = (b - a + 180) % 360 - 180
            for f in range(10 if step < 2 else 11):
                x, y = _polar(centre, a + turn * f / 10)
                out[first + 10 * step + f] = (x - SIZE[0] / 2, y - SIZE[1] / 2)
    return out


def movement_file():
    """Every frame's corner and size, after the common head."""
    corners = frame_corners()
    body = Writer().u32(FRAMES)
    for x, y in corners:
        body.f32(x).f32(y)
    body.u32(FRAMES)
    for _ in corners:
        body.f32(SIZE[0]).f32(SIZE[1])
    return tagged_file("KXMVF", 100, body.bytes())


def draw_picture(number):
    """A frame texture: the picture one texel in from the corner where the
    game's movement frames read it, texture coordinates (1/W, 1/H) to
    ((w + 1)/W, (h + 1)/H). Those count from the texture's bottom row, so in
    the picture's rows, which run downwards, that corner is the bottom-left."""
    picture = canvas(*TEXTURE)
    picture.alpha_composite(draw_face(number), (1, TEXTURE[1] - 1 - SIZE[1]))
    return picture


def draw_face(number):
    """Picture `number` as the player sees it: a coloured disc with its number."""
    face = canvas(*SIZE)
    draw = ImageDraw.Draw(face)
    draw.ellipse((2, 2, SIZE[0] - 3, SIZE[1] - 3), fill=COLOURS[number] + (255,), outline=(40, 30, 20, 255), width=2)
    label(face, str(number + 1), (SIZE[0] // 2, SIZE[1] // 2), 24, (30, 20, 10, 255))
    return face


def draw_final(place):
    """A place's picture at home: its own picture in a gold ring. A skip
    fades the moving pictures out and shows these, so the solved board is
    whole however the game was left."""
    picture = draw_face(place)
    picture.alpha_composite(draw_ring(GOLD + (255,), 5))
    return picture


GOLD = (250, 196, 40)


def draw_ring(colour, width, inset=2):
    picture = canvas(*SIZE)
    ImageDraw.Draw(picture).ellipse((inset, inset, SIZE[0] - 1 - inset, SIZE[1] - 1 - inset), outline=colour,
                                    width=width)
    return picture


def board_marks(draw, at):
    """The rings' tracks, and at each place its home: a socket with the
    number of the picture that belongs there."""
    for centre, _ in RINGS:
        x, y = at(*centre)
        draw.ellipse((x - RADIUS, y - RADIUS, x + RADIUS, y + RADIUS), outline=(70, 52, 34, 255), width=6)
    for place in range(len(PLACE_NAMES)):
        x, y = at(*place_centre(place))
        r = SIZE[0] / 2 + 3
        draw.ellipse((x - r, y - r, x + r, y + r), fill=(52, 38, 26, 255), outline=(150, 120, 80, 255), width=2)
        label_at = (int(x), int(y + r + 9))
        draw.ellipse((label_at[0] - 9, label_at[1] - 9, label_at[0] + 9, label_at[1] + 9), fill=COLOURS[place] + (255,),
                     outline=(40, 30, 20, 255))
        draw.text(label_at, str(place + 1), fill=(30, 20, 10, 255), anchor="mm",
                  font=ImageFont.truetype(LABEL_FACE, 12))


def draw_button(direction):
    picture = canvas(32, 32)
    tips = [(4, 16), (28, 4), (28, 28)] if direction else [(28, 16), (4, 4), (4, 28)]
    ImageDraw.Draw(picture).polygon(tips, fill=(230, 200, 120, 255), outline=(60, 40, 10, 255))
    return picture


def layers(host_at):
    """(layer path, position, size, picture or None, attributes); the pictures
    come from the puzzle's own materials, named in their attributes."""
    out = [("pics", (0, 0), (1, 1), None, {})]
    for k, name in enumerate(PICTURE_LAYERS):
        # Shown where the start arrangement puts it; the movement file places it.
        out.append(("pics/" + name, (0, 0), SIZE, None,
                    {"shader": GROUP + "/" + name, "movement_file": name + ".kmv"}))
    for k, name in enumerate(PLACE_NAMES):
        # A picture at home: itself in a gold ring, in a warm halo.
        out.append(("final_" + name, corner(k), SIZE, draw_final(k), {"alpha": "0"}))
        out.append(("glow_" + name, corner(k), SIZE, draw_ring((255, 222, 110, 110), 4, inset=0), {"alpha": "0"}))
    for ring, (forward, backward) in enumerate(BUTTONS):
        cx, cy = RINGS[ring][0]
        # The arrow pointing right turns its ring clockwise on every ring,
        # whichever way the ring's track runs.
        clockwise, anticlockwise = (forward, backward) if forward_turns_clockwise(ring) else (backward, forward)
        out.append((clockwise, (int(cx) + 2, int(cy) - 16), (28, 32), draw_button(0), {}))
        out.append((anticlockwise, (int(cx) - 30, int(cy) - 16), (28, 32), draw_button(1), {}))
    return out


def forward_turns_clockwise(ring):
    """Whether the ring's track, as its frames run on, goes clockwise on the
    screen (angles counted anticlockwise, y up)."""
    centre, angles = RINGS[ring]
    places = TRACKS[ring][1]
    return (angles[places[1]] - angles[places[0]] + 180) % 360 - 180 < 0


def files():
    """(data files by path, pictures by texture path) of the puzzle's folder."""
    folder = paths.data_path(paths.MINI_GAMES, FOLDER, "pictures")
    group = node(GROUP)
    pictures, data = {}, {}
    movement = movement_file()
    for k, name in enumerate(PICTURE_LAYERS):
        picture = draw_picture(k)
        for f in range(FRAMES):
            pictures[paths.data_path(folder, "%s_%02d" % (name, f))] = picture
        # The 93 frames are one picture under 93 names, and the texture
        # manager shares by name: loaded with the loft they were 651
        # textures in its first frames. Temporary textures load each frame
        # as it is first drawn, three at a time while a ring turns.
        group.append(node("shader", {"name": name, "texture_name": paths.data_path(folder, name + "_00"),
                                     "alpha_blend": "1", "frame_count": str(FRAMES), "animation_speed": "30",
                                     "temporary_textures": "1"}))
        data[paths.data_path(folder, name + ".kmv")] = movement
    data[paths.data_path(paths.MINI_GAMES, FOLDER, "resources.xml")] = xml_bytes(node("resources", None, group))
    return data, pictures
