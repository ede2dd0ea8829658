"""Videos: frames drawn with Pillow, encoded as Ogg Theora by ffmpeg, and
their key-frame index (".vkf") found by walking the Ogg pages. Today the
start-up video logo, "logos\\2_logo_big.ogv" (640 x 480 in its 1024 x 768
window, with the sound "logos/back2_logo_big")."""

import functools
import os
import struct
import subprocess
import tempfile

import numpy as np
from PIL import Image, ImageDraw

import paths
from draw import from_pixels, label, paint, stars, vertical_gradient
from formats.binary import Writer, tagged_file
from places.backgrounds import room_picture

VKF_VERSION = 100


class Video:
    def __init__(self, name, size, seconds, fps, draw_frame):
        self.name, self.size, self.seconds, self.fps, self.draw_frame = name, size, seconds, fps, draw_frame

    @property
    def frames(self):
        return int(round(self.seconds * self.fps))


# The studio whose name the logo film shows (the maker the game's settings
# and saves are filed under).
STUDIO = "TOVRIN"


@functools.lru_cache(maxsize=None)
def _house(size):
    return paint.stargazers_house(size, 2)


def comet_frame(index, count, size):
    """The comet crossing the night over the stargazer's house, and the
    studio's name on the hill below."""
    width, height = size
    picture = _house(size).copy()
    t = index / max(1, count - 1)
    head = (int(width * (0.05 + 0.5 * t)), int(height * (0.08 + 0.1 * t)))
    paint.comet(picture, head, int(width * 0.22), 200)
    label(picture, STUDIO, (width // 2, height * 9 // 10), 40, (235, 225, 200, 255))
    return picture


def room_frame(place, zoom, towards, size):
    """The place's own picture, drawn in a little closer towards a point
    (1024 x 768 screen pixels, y down) as `zoom` grows from 1."""
    room = room_picture(place)
    width, height = room.size
    w, h = width / zoom, height / zoom
    x = min(max(towards[0] - w / 2, 0), width - w)
    y = min(max(towards[1] - h / 2, 0), height - h)
    return room.resize(size, Image.LANCZOS, box=(x, y, x + w, y + h)).convert("RGBA")


# Where Orrin stands on the porch, on the screen (y down).
ORRIN_AT = (644, 504)


def intro_frame(index, count, size):
    """The porch at dusk as the visitor arrives: the view draws in on Orrin
    at the door, whose eye lights and blinks."""
    t = index / max(1, count - 1)
    picture = room_frame("jx_porch", 1.0 + 0.5 * t, ORRIN_AT, size)
    width, height = size
    # Orrin's eye, where he stands in the drawn-in view.
    zoom = 1.0 + 0.5 * t
    w, h = 1024 / zoom, 768 / zoom
    left = min(max(ORRIN_AT[0] - w / 2, 0), 1024 - w)
    top = min(max(ORRIN_AT[1] - h / 2, 0), 768 - h)
    ex = (ORRIN_AT[0] + 14 - left) * width / w
    ey = (ORRIN_AT[1] - 22 - top) * height / h
    lit = (index // 4) % 3 != 2
    r = 3 + 2 * t
    ImageDraw.Draw(picture).ellipse((ex - r, ey - r, ex + r, ey + r),
                                    fill=(255, 210, 80, 255) if lit else (90, 70, 40, 255))
    return picture


def eyepiece_frame(index, count, size):
    """The sky through the telescope's eyepiece: the comet crossing the
    stars in a round view."""
    width, height = size
    sky = from_pixels(vertical_gradient(width, height, (8, 10, 30), (30, 24, 60)))
    stars(sky, (0, 0, width, height), 150, 2)
    t = index / max(1, count - 1)
    d = ImageDraw.Draw(sky)
    x, y = int(-60 + (width + 120) * t), int(height * 0.3 + height * 0.3 * t)
    for k in range(24):
        r = 3 + k // 3
        fade = k / 24
        d.ellipse((x - 6 * (24 - k) - r, y - 2 * (24 - k) - r, x - 6 * (24 - k) + r, y - 2 * (24 - k) + r),
                  fill=(int(80 + 170 * fade), int(80 + 170 * fade), 255, 255))
    view = Image.new("L", size, 0)
    radius = height * 0.46
    ImageDraw.Draw(view).ellipse((width / 2 - radius, height / 2 - radius, width / 2 + radius, height / 2 + radius),
                                 fill=255)
    picture = Image.new("RGBA", size, (0, 0, 0, 255))
    picture.paste(sky, (0, 0), view)
    ImageDraw.Draw(picture).ellipse((width / 2 - radius, height / 2 - radius, width / 2 + radius,
                                     height / 2 + radius), outline=(181, 142, 72, 255), width=6)
    return picture




# The films are shown over the whole 4:3 screen.
FILM_SIZE = (512, 384)

VIDEOS = [
    Video(paths.big_logo(2) + ".ogv", (640, 480), 3.0, 15, comet_frame),
    # The level's full-screen videos: the porch's intro and the comet that
    # ends the main chapter.
    # Both over the whole 4:3 screen.
    Video(paths.data_path(paths.place_folder("jx_porch"), "intro.ogv"), FILM_SIZE, 4.0, 15, intro_frame),
    # The menu's trailer: the same intro over the whole 4:3 picture.
    Video(paths.MENU_TRAILER, FILM_SIZE, 4.0, 15, intro_frame),
    # The comet through the eyepiece alone: the dome's picture is the room
    # before its repairs, which the player has just seen mended.
    Video(paths.data_path(paths.place_folder("jx_dome"), "comet.ogv"), FILM_SIZE, 4.0, 15, eyepiece_frame),
]


def encode(video):
    """Theora through ffmpeg, a key frame every second; bit-exact, so the
    file is the same from build to build."""
    width, height = video.size
    frames = b"".join(np.asarray(video.draw_frame(i, video.frames, video.size).convert("RGB"), np.uint8).tobytes()
                      for i in range(video.frames))
    with tempfile.TemporaryDirectory() as folder:
        target = os.path.join(folder, "out.ogv")
        subprocess.run(["ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "rawvideo", "-pix_fmt", "rgb24",
                        "-s", "%dx%d" % (width, height), "-r", str(video.fps), "-i", "-",
                        "-c:v", "libtheora", "-q:v", "6", "-g", str(video.fps),
                        "-fflags", "+bitexact", "-flags:v", "+bitexact", "-f", "ogg", target],
                       input=frames, check=True)
        with open(target, "rb") as f:
            return f.read()


def ogg_pages(data):
    """(offset, continued flag, lacing values, body) of every page."""
    at = 0
    while at + 27 <= len(data):
        if data[at:at + 4] != b"OggS":
            raise ValueError("no Ogg page at %d" % at)
        flags, segments = data[at + 5], data[at + 26]
        lacing = data[at + 27:at + 27 + segments]
        body_at = at + 27 + segments
        size = sum(lacing)
        yield at, bool(flags & 1), lacing, data[body_at:body_at + size]
        at = body_at + size


def key_frames(data, fps):
    """(page offset, time) of each key frame: the offset of the page on which
    the frame's packet begins, its time the frame's number over the rate."""
    found = []
    packet, packet_start = b"", 0
    headers, frame = 0, 0
    for offset, continued, lacing, body in ogg_pages(data):
        if not continued or not packet:
            packet_start = offset
        at = 0
        for value in lacing:
            packet += body[at:at + value]
            at += value
            if value == 255:
                continue
            if headers < 3:
                headers += 1
            else:
                # A data packet with its intra bit clear starts a key frame.
                if packet and not packet[0] & 0x80 and not packet[0] & 0x40:
                    found.append((packet_start, frame / fps))
                frame += 1
            packet = b""
            packet_start = offset
    return found


def vkf_bytes(frames):
    w = Writer().u32(len(frames))
    for offset, time in frames:
        w.u32(offset).u32(0).u32(0).u32(0).f32(time)
    return tagged_file("KXVKF", VKF_VERSION, w.bytes())


def read_vkf(data):
    """The entries of an index file; raises ValueError for a damaged one."""
    if len(data) < 17 or data[4:9] != b"KXVKF":
        raise ValueError("not a key-frame index")
    size, version, count = struct.unpack_from("<I", data, 0)[0], struct.unpack_from("<I", data, 9)[0], \
        struct.unpack_from("<I", data, 13)[0]
    if size != len(data) or version != VKF_VERSION or len(data) != 17 + 20 * count:
        raise ValueError("size %d, version %d, %d entries in %d bytes" % (size, version, count, len(data)))
    return [(struct.unpack_from("<I", data, 17 + 20 * i)[0], struct.unpack_from("<f", data, 33 + 20 * i)[0])
            for i in range(count)]


def build_videos():
    files = {}
    for video in VIDEOS:
        data = encode(video)
        files[video.name] = data
        files[video.name[:-len(".ogv")] + ".vkf"] = vkf_bytes(key_frames(data, video.fps))
    return files, []
