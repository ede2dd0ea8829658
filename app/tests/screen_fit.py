#!/usr/bin/env python3
"""The first start on a 1280 x 1024 screen as a player sees it, read back
from the X server's screen.

The game's 1024 x 768 picture is 4:3 and the screen 5:4: a first start (no
options file) fills the screen in full screen with Wide on, the picture
stretched over the whole screen. Wide, unticked in the options and confirmed
with OK, shows it whole at once, 1280 x 960 between black bars above and
below.

The program runs in a window of an X server of its own (Xvfb, 1280 x 1024);
the pointer and the clicks go through the XTEST extension, the screen is
read with XGetImage. Without Xvfb, libX11 or libXtst on the machine the run
is skipped (status 77).

Nothing waits for a fixed time: a frame of the sanitizer build takes
seconds on a busy machine. Bare wall is clicked until the name window shows
(the logos take no click through them). Each control is pressed once it shows its face
under the pointer (so the game has drawn it and takes its clicks),
released once it shows its pressed face, and left once it no longer does;
Wide's tick is awaited before the options are confirmed, and the picture
is read until it shows what is checked, each wait ending only at the run's
time limit.
"""

import ctypes
import ctypes.util
import os
import shutil
import subprocess
import sys
import tempfile
import time
from collections import Counter

from in_x_server import finish
from program_exit import SKIPPED, start_x_server, stop

SCREEN = (1280, 1024)
# The picture's place on the screen: 1024 x 768 scaled by 1.25.
SCALE = 1.25
TOP = 32
# The whole run, within the test's time limit (600 s), less the time the
# program is given to end.
RUN_LIMIT = 450.0
END_LIMIT = 120.0
POLL = 0.25

# The faces of the buttons and of a check box under the pointer and
# pressed, and a check box's tick, as the sample data draws them
# (tools/sampledata/options.py: BUTTON_FACES, CHECK_FACES, check_picture;
# the menu's buttons in shell.py have the same).
BUTTON_FACES = ((100, 90, 180), (50, 40, 100))
CHECK_FACES = ((70, 60, 140), (30, 26, 60))
TICK = (250, 240, 200)


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


def screen_point(gui_x, gui_y, wide):
    """Where the stretched (`wide`) or the letterboxed picture shows a point
    of the game's 1024 x 768 space (y up)."""
    x = int(gui_x * SCALE)
    y = int((768 - gui_y) * SCREEN[1] / 768) if wide else TOP + int((768 - gui_y) * SCALE)
    return x, y


class Screen:
    """The X server's screen: read, pointed at and clicked."""

    def __init__(self, display):
        x11 = ctypes.util.find_library("X11")
        xtst = ctypes.util.find_library("Xtst")
        if not x11 or not xtst:
            raise LookupError("no libX11 or libXtst")
        self.x = ctypes.CDLL(x11)
        self.xtst = ctypes.CDLL(xtst)
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XGetImage.restype = ctypes.POINTER(XImage)
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                     ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x.XFlush.argtypes = [ctypes.c_void_p]
        self.x.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
        self.x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.display = self.x.XOpenDisplay(display.encode())
        if not self.display:
            raise RuntimeError("cannot open the display " + display)
        self.root = self.x.XDefaultRootWindow(self.display)

    def close(self):
        self.x.XCloseDisplay(self.display)

    def grab(self):
        """The screen's pixels: a function (x, y) -> (r, g, b)."""
        image = self.x.XGetImage(self.display, self.root, 0, 0, SCREEN[0], SCREEN[1], 0xFFFFFFFF, 2)
        if not image or image.contents.bits_per_pixel != 32:
            raise RuntimeError("no 32-bit picture of the screen")
        line = image.contents.bytes_per_line
        data = ctypes.string_at(image.contents.data, line * SCREEN[1])
        self.x.XDestroyImage(image)

        def pixel(x, y):
            at = y * line + x * 4
            return data[at + 2], data[at + 1], data[at]
        return pixel

    def area(self, box, wide):
        """The pixels of a box (left, bottom, right, top) of the game's
        space, where the stretched (`wide`) or the letterboxed picture shows
        it, as (r, g, b) tuples."""
        x0, y0 = screen_point(box[0], box[3], wide)
        x1, y1 = screen_point(box[2], box[1], wide)
        image = self.x.XGetImage(self.display, self.root, x0, y0, x1 - x0, y1 - y0, 0xFFFFFFFF, 2)
        if not image or image.contents.bits_per_pixel != 32:
            raise RuntimeError("no 32-bit picture of the screen")
        line = image.contents.bytes_per_line
        data = ctypes.string_at(image.contents.data, line * (y1 - y0))
        self.x.XDestroyImage(image)
        return [(data[y * line + x * 4 + 2], data[y * line + x * 4 + 1], data[y * line + x * 4])
                for y in range(y1 - y0) for x in range(x1 - x0)]

    def point(self, gui_x, gui_y, wide):
        """The pointer moved to a point of the game's space."""
        self.xtst.XTestFakeMotionEvent(self.display, -1, *screen_point(gui_x, gui_y, wide), 0)
        self.x.XFlush(self.display)

    def button(self, down):
        """The left button pressed or released where the pointer is."""
        self.xtst.XTestFakeButtonEvent(self.display, 1, 1 if down else 0, 0)
        self.x.XFlush(self.display)

    def tap(self, gui_x, gui_y, wide):
        """A click at a point of the game's space, where no control waits to
        show its face; every press reaches the game's frame however soon the
        release follows."""
        self.point(gui_x, gui_y, wide)
        self.button(True)
        self.button(False)


def black(colour):
    return sum(colour) <= 6


def bars_faults(pixel, wide):
    """What is wrong with the bars: none when the picture is letterboxed
    (`wide` false) or stretched over the whole screen (`wide` true)."""
    faults = []
    columns = range(8, SCREEN[0], 64)
    bands = [(y, x) for y in (2, TOP - 3, SCREEN[1] - TOP + 2, SCREEN[1] - 3) for x in columns]
    dark = sum(1 for y, x in bands if black(pixel(x, y)))
    if not wide and dark != len(bands):
        faults.append("%d of %d points of the bars above and below are not black" % (len(bands) - dark, len(bands)))
    if wide and dark * 2 > len(bands):
        faults.append("%d of %d points of the screen's top and bottom rows are black" % (dark, len(bands)))
    # The picture reaches both sides: no bars left and right.
    picture = [(x, y) for x in (1, SCREEN[0] - 2) for y in range(TOP + 16, SCREEN[1] - TOP - 16, 48)]
    lit = sum(1 for x, y in picture if not black(pixel(x, y)))
    if lit != len(picture):
        faults.append("%d of %d points of the left and right edges are black" % (len(picture) - lit, len(picture)))
    return faults


# A point of the menu's wall, clear of every button: clicks there cut the
# logos' holds short and do nothing else.
BARE_WALL = (960, 700)
# The name window's OK, where the window shows it once the logos have handed
# over to the menu.
NAME_OK = (512, 392)


def name_window_shown(pixel, wide):
    """Whether the name window's OK button shows where the stretched (`wide`)
    or the letterboxed picture has it: its violet face, which no logo has
    there."""
    r, g, b = pixel(*screen_point(*NAME_OK, wide))
    return b >= 120 and b - r >= 50


def wait_for(condition, limit):
    """Whether the condition held within `limit` seconds, polled."""
    return wait_until(condition, time.monotonic() + limit, poll=1.0)


def wait_until(condition, deadline, poll=POLL):
    """Whether the condition held before the monotonic clock's `deadline`,
    polled."""
    while True:
        if condition():
            return True
        if time.monotonic() >= deadline:
            return False
        time.sleep(poll)


def near(colour, wanted, tolerance=12):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, wanted))


def share(pixels, wanted):
    return sum(1 for pixel in pixels if near(pixel, wanted)) / len(pixels)


def box_at(point, offsets):
    return (point[0] + offsets[0], point[1] + offsets[1], point[0] + offsets[2], point[1] + offsets[3])


# (what, the point clicked, its faces under the pointer and pressed, a box of
# it in the game's units from that point, above it, clear of the cursor
# drawn below and right of the point, of the button's caption and of a
# tick, and for the check box where its tick's long stroke runs): the name
# confirmed, the options opened, Wide unticked and the options confirmed.
BUTTON_FACE_BOX = (-30, 9, -6, 12)
CLICKS = [
    ("the welcome window's OK", NAME_OK, BUTTON_FACES, BUTTON_FACE_BOX, None),
    ("OPTIONS", (888, 332), BUTTON_FACES, (-60, 12, -20, 20), None),
    ("Wide", (456, 268), CHECK_FACES, (-12, 3, -4, 11), (3, 3, 11, 11)),
    ("the options' OK", (360, 172), BUTTON_FACES, BUTTON_FACE_BOX, None),
]


def click_control(screen, click, wide, deadline):
    """Points at a control and clicks it as the game sees it, and for a
    check box waits for its tick to change; the fault, if any."""
    what, point, faces, face_box, tick_box = click
    area = box_at(point, face_box)
    ticked = lambda: share(screen.area(box_at(point, tick_box), wide), TICK) > 0.05  # noqa: E731
    seen = lambda: Counter(screen.area(area, wide)).most_common(1)[0][0]  # noqa: E731
    screen.point(*point, wide)
    was_ticked = None
    for down, face, state in ((True, faces[0], "under the pointer"), (False, faces[1], "pressed")):
        if not wait_until(lambda: share(screen.area(area, wide), face) >= 0.5, deadline):
            return "%s never showed its face %s: its colour is %s" % (what, state, seen())
        if down and tick_box:
            was_ticked = ticked()
        screen.button(down)
    # The pointer stays until the game has taken the release where it was.
    if not wait_until(lambda: share(screen.area(area, wide), faces[1]) < 0.5, deadline):
        return "%s stays pressed" % what
    if tick_box and not wait_until(lambda: ticked() != was_ticked, deadline):
        return "%s was clicked but its tick did not change" % what
    return None


def main():
    program = sys.argv[1]
    if not shutil.which("Xvfb") or not ctypes.util.find_library("X11") or not ctypes.util.find_library("Xtst"):
        print("no Xvfb, libX11 or libXtst on this machine: the run is skipped")
        return SKIPPED
    root = tempfile.mkdtemp(prefix="screen-fit-", dir=os.environ.get("KX_TEST_TMP"))
    server = None
    process = None
    faults = []
    try:
        server, display = start_x_server("%dx%dx24" % SCREEN)
        env = dict(os.environ)
        env.pop("LSAN_OPTIONS", None)
        env.update(DISPLAY=display, SDL_VIDEODRIVER="x11", XDG_DATA_HOME=os.path.join(root, "data"),
                   XDG_CONFIG_HOME=os.path.join(root, "config"))
        env.pop("XAUTHORITY", None)
        screen = Screen(display)
        started = os.path.join(root, "data", "Tovrin", "Quorvane", "sample", "profiles.pmf")
        output = open(os.path.join(root, "output.txt"), "w+")
        process = subprocess.Popen([program], env=env, stdout=output, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + RUN_LIMIT
        if not wait_until(lambda: os.path.exists(started) or process.poll() is not None, deadline):
            faults.append("the game did not start")
        # The first start: the name window over the menu, stretched.
        elif not wait_until(lambda: not bars_faults(screen.grab(), True), deadline):
            faults += ["first start: " + f for f in bars_faults(screen.grab(), True)]
        # The logos clicked away: the menu takes no click through them, and
        # the name window opens once they have handed over.
        # A click a second at most: every click is queued for a frame that
        # may take seconds.
        elif not wait_until(lambda: screen.tap(*BARE_WALL, wide=True) or name_window_shown(screen.grab(), True),
                            deadline, poll=1.0):
            faults.append("no name window after the logos")
        else:
            # The name confirmed, the options opened, Wide unticked and OK.
            for click in CLICKS:
                fault = click_control(screen, click, True, deadline)
                if fault:
                    faults.append(fault)
                    break
            if not faults and not wait_until(lambda: not bars_faults(screen.grab(), False), deadline):
                faults += ["Wide off and OK: " + f for f in bars_faults(screen.grab(), False)]
        screen.close()
        return finish(process, output, faults)
    finally:
        if process and process.poll() is None:
            process.kill()
        if server:
            stop(server)
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
