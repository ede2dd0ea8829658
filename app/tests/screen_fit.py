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
"""

import ctypes
import ctypes.util
import os
import shutil
import subprocess
import sys
import tempfile
import time

from in_x_server import finish
from program_exit import SKIPPED, start_x_server, stop

SCREEN = (1280, 1024)
# The picture's place on the screen: 1024 x 768 scaled by 1.25.
SCALE = 1.25
TOP = 32
START_LIMIT = 240.0
# Frames of the sanitizer build in software rendering are slow: each wait
# is a deadline, polled.
SETTLE = 60.0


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

        def pixel(x, y):
            at = y * line + x * 4
            return data[at + 2], data[at + 1], data[at]
        return pixel

    def click(self, gui_x, gui_y, wide):
        """A click on a point of the game's 1024 x 768 space (y up), where
        the stretched (`wide`) or the letterboxed picture shows it."""
        x, y = screen_point(gui_x, gui_y, wide)
        self.xtst.XTestFakeMotionEvent(self.display, -1, x, y, 0)
        self.x.XFlush(self.display)
        time.sleep(0.5)
        for down in (1, 0):
            self.xtst.XTestFakeButtonEvent(self.display, 1, down, 0)
            self.x.XFlush(self.display)
            time.sleep(0.3)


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
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(1.0)
    return False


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
        if not wait_for(lambda: os.path.exists(started) or process.poll() is not None, START_LIMIT):
            faults.append("the game did not start")
        # The first start: the name window over the menu, stretched.
        elif not wait_for(lambda: not bars_faults(screen.grab(), True), SETTLE):
            faults += ["first start: " + f for f in bars_faults(screen.grab(), True)]
        # The logos clicked away: the menu takes no click through them, and
        # the name window opens once they have handed over.
        elif not wait_for(lambda: screen.click(*BARE_WALL, wide=True) or name_window_shown(screen.grab(), True),
                          SETTLE):
            faults.append("no name window after the logos")
        else:
            # The name confirmed, the options opened, Wide unticked and OK.
            for point in (NAME_OK, (888, 332), (456, 268), (360, 172)):
                time.sleep(3.0)
                screen.click(*point, wide=True)
            if not wait_for(lambda: not bars_faults(screen.grab(), False), SETTLE):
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
