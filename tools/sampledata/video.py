"""Videos: frames drawn with Pillow, encoded as Ogg Theora by ffmpeg, and
their key-frame index (".vkf") found by walking the Ogg pages. Today the
start-up video logo, "logos\\2_logo_big.ogv" (640 x 480 in its 1024 x 768
window, with the sound "logos/back2_logo_big")."""

import os
import struct
import subprocess
import tempfile

import numpy as np
from PIL import ImageDraw

import paths
from draw import from_pixels, label, stars, vertical_gradient
from formats.binary import Writer, tagged_file

VKF_VERSION = 100


class Video:
    def __init__(self, name, size, seconds, fps, draw_frame):
        self.name, self.size, self.seconds, self.fps, self.draw_frame = name, size, seconds, fps, draw_frame

    @property
    def frames(self):
        return int(round(self.seconds * self.fps))


def comet_frame(index, count, size):
    """A comet crossing the night over the studio's name."""
    width, height = size
    picture = from_pixels(vertical_gradient(width, height, (8, 10, 30), (30, 24, 60)))
    stars(picture, (0, 0, width, height), 150, 2)
    t = index / max(1, count - 1)
    d = ImageDraw.Draw(picture)
    x, y = int(-60 + (width + 120) * t), int(120 + 80 * t)
    for k in range(24):
        r = 3 + k // 3
        fade = k / 24
        d.ellipse((x - 6 * (24 - k) - r, y - 2 * (24 - k) - r, x - 6 * (24 - k) + r, y - 2 * (24 - k) + r),
                  fill=(int(80 + 170 * fade), int(80 + 170 * fade), 255, 255))
    label(picture, "SAMPLE DATA", (width // 2, height * 3 // 4), 40, (235, 225, 200, 255))
    return picture


def intro_frame(index, count, size):
    """The house at dusk; the automaton's lit eye blinks at the door."""
    width, height = size
    picture = from_pixels(vertical_gradient(width, height, (40, 30, 70), (120, 70, 60)))
    stars(picture, (0, 0, width, height // 2), 40, 1)
    d = ImageDraw.Draw(picture)
    d.rectangle((width // 3, height // 3, 2 * width // 3, height - 1), fill=(70, 50, 40, 255))
    d.rectangle((width // 2 - 30, height // 2, width // 2 + 30, height - 1), fill=(40, 28, 22, 255))
    lit = (index // 4) % 2 == 0
    d.ellipse((width // 2 + 50, height // 2 + 20, width // 2 + 66, height // 2 + 36),
              fill=(255, 210, 80, 255) if lit else (90, 70, 40, 255))
    label(picture, "THE STARGAZER'S HOUSE", (width // 2, height // 6), 24, (240, 230, 210, 255))
    return picture


def sky_comet_frame(index, count, size):
    """The comet over the open dome, told by its label."""
    picture = comet_frame(index, count, size)
    width, height = size
    label(picture, "THE COMET", (width // 2, height // 6), 24, (240, 230, 210, 255))
    return picture


VIDEOS = [
    Video(paths.big_logo(2) + ".ogv", (640, 480), 3.0, 15, comet_frame),
    # The level's full-screen videos: the porch's intro and the comet that
    # ends the main chapter.
    Video(paths.data_path(paths.place_folder("jx_porch"), "intro.ogv"), (512, 256), 4.0, 15, intro_frame),
    # The menu's trailer: the same intro over the whole 4:3 picture.
    Video(paths.MENU_TRAILER, (512, 384), 4.0, 15, intro_frame),
    Video(paths.data_path(paths.place_folder("jx_dome"), "comet.ogv"), (512, 256), 4.0, 15, sky_comet_frame),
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
