#!/usr/bin/env python3
"""Alt+Enter in a window of an X server, pressed as a player presses it.

    mode_switch.py [--wm] PROGRAM

The game starts in a window on a 1024 x 768 screen: its 1024 x 768 mode does
not fit, so the window is 930 x 698, centred at 47, 35, and a switch moves
the picture under the pointer by that much. The pointer rests on a plain
part of the picture. Every Alt+Enter must switch the mode once; after each
switch, before the pointer moves, the system's pointer must still be where
the player left it and the game must draw its cursor there.

The presses: four, Alt and Enter going down together and, in turns, Alt
going down a frame before Enter and let go as Enter goes down; then two in
quick succession, the second while the first switch is under way (or in
the same frame), which must switch twice. Where the game draws its
cursor is found by moving the pointer away: the picture near the old place
then changes where the cursor was, and the cursor drawn at the new place
gives the picture's offset from the pointer.

The pointer and the keys go through the XTEST extension, the screen is read
with XGetImage. With "--wm" a window manager runs on the screen. Without
Xvfb, Openbox where it is asked for, libX11 or libXtst the run is skipped
(status 77).
"""

import ctypes
import os
import shutil
import subprocess
import sys
import tempfile
import time

from in_x_server import SCREEN, finish, start_window_manager, x_environment
from program_exit import SKIPPED, start_x_server, stop
from screen_fit import Screen, wait_for

START_LIMIT = 240.0
# Frames of the sanitizer build in software rendering are slow: each wait
# is a deadline, polled.
SETTLE = 60.0
# Where the pointer rests, and where it goes to uncover the cursor: plain
# floor and wall in both modes, away from the buttons and the name box.
REST = (180, 430)
AWAY = (180, 660)
# Around each, the part of the screen that is compared.
REACH = 70
# A part of the picture that tells one mode from the other, and a new frame
# from what the window showed before the switch: floor below GUIDE in both.
PROBE = (850, 640)
PROBE_SIZE = (100, 60)
# A pixel differs when its channels differ by this much together.
CHANGED = 60
# The cursor's drawn picture may be a pixel off in a scaled window.
SLACK = 2
# Milliseconds between two key changes sent together.
KEY_APART = 10
# Alt goes down this long before Enter: a frame of the game's at least.
FRAME_WAIT = 0.7
# After the switches expected, a switch too many would come within this.
QUIET = 3.0


class Desk(Screen):
    """The X server's screen: parts of it read, the pointer moved and read,
    keys pressed."""

    def __init__(self, display):
        super().__init__(display)
        self.x.XQueryPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_void_p] * 7
        self.x.XGetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_void_p]
        self.x.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_void_p] * 7
        self.x.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                                 ctypes.c_int] + [ctypes.c_void_p] * 3
        self.x.XWarpPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong] + [ctypes.c_int] * 2 + \
            [ctypes.c_uint] * 2 + [ctypes.c_int] * 2
        self.x.XStringToKeysym.restype = ctypes.c_ulong
        self.x.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.alt = self.x.XKeysymToKeycode(self.display, self.x.XStringToKeysym(b"Alt_L"))
        self.enter = self.x.XKeysymToKeycode(self.display, self.x.XStringToKeysym(b"Return"))
        self.game = None

    def region(self, left, top, width, height):
        """Pixels of a part of the screen: a function (x, y) -> (r, g, b)
        in screen coordinates."""
        image = self.x.XGetImage(self.display, self.root, left, top, width, height, 0xFFFFFFFF, 2)
        if not image or image.contents.bits_per_pixel != 32:
            raise RuntimeError("no 32-bit picture of the screen")
        line = image.contents.bytes_per_line
        data = ctypes.string_at(image.contents.data, line * height)

        def pixel(x, y):
            at = (y - top) * line + (x - left) * 4
            return data[at + 2], data[at + 1], data[at]
        return pixel

    def around(self, point):
        left, top = point[0] - REACH, point[1] - REACH
        return left, top, self.region(left, top, 2 * REACH, 2 * REACH)

    def game_window(self):
        """The game's window as (left, top, width, height) of its inside on
        the screen; None before it has one. The game's is the first window
        of a picture's size to have the keyboard focus (a window manager
        has windows of its own, and may take the focus for a while as the
        mode switches)."""
        if self.game:
            return self.geometry(self.game)
        focus, revert = ctypes.c_ulong(), ctypes.c_int()
        self.x.XGetInputFocus(self.display, ctypes.byref(focus), ctypes.byref(revert))
        found = self.geometry(focus.value) if focus.value > 1 else None
        if found and found[2] >= 320 and found[3] >= 240:
            self.game = focus.value
            return found
        return None

    def geometry(self, window_id):
        """(left, top, width, height) of a window's inside on the screen."""
        window = ctypes.c_ulong(window_id)
        root, child = ctypes.c_ulong(), ctypes.c_ulong()
        x, y, left, top = ctypes.c_int(), ctypes.c_int(), ctypes.c_int(), ctypes.c_int()
        width, height, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
        if not self.x.XGetGeometry(self.display, window, ctypes.byref(root), ctypes.byref(x), ctypes.byref(y),
                                   ctypes.byref(width), ctypes.byref(height), ctypes.byref(border),
                                   ctypes.byref(depth)):
            return None
        self.x.XTranslateCoordinates(self.display, window, self.root, 0, 0, ctypes.byref(left), ctypes.byref(top),
                                     ctypes.byref(child))
        return left.value, top.value, width.value, height.value

    def name_window_shown(self):
        """The first start's name window over the menu: the middle of its OK
        button, at (512, 392) of the game's 1024 x 768 space, is violet
        (the logos have none there)."""
        window = self.game_window()
        if not window:
            return False
        left, top, width, height = window
        y = top + (768 - 392) * height // 768
        colours = [self.region(left + x * width // 1024, y, 1, 1)(left + x * width // 1024, y) for x in (480, 544)]
        return all(b > 120 and b > r + 50 for r, g, b in colours)

    def corners_covered(self):
        """The picture covers the screen's corners, which a window leaves
        black."""
        corners = [self.region(x, y, 1, 1)(x, y) for x, y in ((3, 3), (1020, 764))]
        return all(sum(colour) > 6 for colour in corners)

    def full_screen(self):
        """The game's window covers the screen."""
        window = self.game_window()
        return bool(window) and window[2:] == (1024, 768)

    def pointer(self):
        values = [ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_int(), ctypes.c_int(), ctypes.c_int(),
                  ctypes.c_int(), ctypes.c_uint()]
        self.x.XQueryPointer(self.display, self.root, *[ctypes.byref(v) for v in values])
        return values[2].value, values[3].value

    def move(self, point):
        self.xtst.XTestFakeMotionEvent(self.display, -1, point[0], point[1], 0)
        self.x.XFlush(self.display)

    def warp(self, point):
        """The pointer put there as another program puts it (a remote
        desktop, a test driver): the device reports no move for it."""
        self.x.XWarpPointer(self.display, 0, self.root, 0, 0, 0, 0, point[0], point[1])
        self.x.XFlush(self.display)

    def keys(self, *changes):
        """Key changes sent together, (keycode, down) each. The server takes
        each a little after the one before, as a hand makes them: changes
        it took at once, on a busy machine, would carry the same time, and
        a key let go and pressed again at the same time is the keyboard's
        repeat to SDL, not a new press."""
        for code, down in changes:
            self.xtst.XTestFakeKeyEvent(self.display, code, 1 if down else 0, KEY_APART)
        self.x.XFlush(self.display)


def changed_box(before, after, left, top, size=(2 * REACH, 2 * REACH)):
    """The box of the pixels that differ between two reads of one part of
    the screen, or None."""
    xs, ys = [], []
    for y in range(top, top + size[1]):
        for x in range(left, left + size[0]):
            a, b = before(x, y), after(x, y)
            if sum(abs(a[i] - b[i]) for i in range(3)) >= CHANGED:
                xs.append(x)
                ys.append(y)
    return (min(xs), min(ys), max(xs), max(ys)) if xs else None


def settled(desk, point, until_changed_from=None):
    """Waits until the part of the screen around the point stays the same
    for a while (the game has drawn its new frames), after it has first
    changed from the read given; its last read."""
    left, top, last = desk.around(point)
    deadline = time.monotonic() + SETTLE
    if until_changed_from:
        while changed_box(until_changed_from, last, left, top) is None and time.monotonic() < deadline:
            time.sleep(0.2)
            _, _, last = desk.around(point)
    while time.monotonic() < deadline:
        time.sleep(1.0)
        _, _, now = desk.around(point)
        if changed_box(last, now, left, top) is None:
            return now
        last = now
    return last


def probe(desk):
    return desk.region(PROBE[0], PROBE[1], PROBE_SIZE[0], PROBE_SIZE[1])


def drawn_anew(desk, full, pictures):
    """Waits until the game has drawn its picture in the new mode. Until
    its first frame there the window shows what it showed before, moved
    with it: a full-screen window's corners stay black, and a part of the
    picture far from the corner differs from the one the mode showed the
    last time. Remembers that part the first time; False when the picture
    does not come."""
    if full not in pictures:
        if full and not wait_for(desk.corners_covered, SETTLE):
            return False
        settled(desk, PROBE)
        pictures[full] = probe(desk)
        return True
    return wait_for(lambda: changed_box(pictures[full], probe(desk), PROBE[0], PROBE[1], PROBE_SIZE) is None,
                    SETTLE)


def cursor_faults(desk, what):
    """Where the pointer is and where the game draws its cursor, the pointer
    resting at REST since before the switch; the pointer is back at REST
    after."""
    faults = []
    if desk.pointer() != REST:
        faults.append("%s: the pointer moved from %s to %s" % (what, REST, desk.pointer()))
    rest_before = settled(desk, REST)
    away_left, away_top, away_before = desk.around(AWAY)
    desk.move(AWAY)
    away_after = settled(desk, AWAY, away_before)
    rest_after = settled(desk, REST)
    drawn = changed_box(rest_before, rest_after, REST[0] - REACH, REST[1] - REACH)
    reference = changed_box(away_before, away_after, away_left, away_top)
    desk.move(REST)
    settled(desk, REST, rest_after)
    if reference is None:
        faults.append("%s: no cursor drawn where the pointer went" % what)
    elif drawn is None:
        faults.append("%s: no cursor drawn within %d pixels of the pointer" % (what, REACH))
    else:
        offset = (reference[0] - AWAY[0], reference[1] - AWAY[1])
        at = (drawn[0] - offset[0], drawn[1] - offset[1])
        if abs(at[0] - REST[0]) > SLACK or abs(at[1] - REST[1]) > SLACK:
            faults.append("%s: the cursor is drawn for %s, the pointer is at %s" % (what, at, REST))
    return faults


def warp_faults(desk):
    """The game's cursor follows a pointer that another program warps, as
    it follows one the player moves."""
    left, top, before = desk.around(AWAY)
    desk.warp(AWAY)
    after = settled(desk, AWAY, before)
    faults = [] if changed_box(before, after, left, top) else ["no cursor drawn where the pointer was warped"]
    desk.warp(REST)
    settled(desk, REST)
    return faults


def switches(desk, was_full, expected):
    """The modes the game's window takes, the first one left out: watched
    until it has switched as often as expected (or the deadline passes),
    then a while longer for any switch too many."""
    seen = [was_full]
    deadline = time.monotonic() + SETTLE
    quiet_until = None
    while time.monotonic() < (quiet_until or deadline):
        now = desk.full_screen()
        if now != seen[-1]:
            seen.append(now)
        if quiet_until is None and len(seen) > expected:
            quiet_until = time.monotonic() + QUIET
        time.sleep(0.02)
    return seen[1:]


def main():
    arguments = sys.argv[1:]
    wm = "--wm" in arguments
    program = [a for a in arguments if a != "--wm"][0]
    if not shutil.which("Xvfb") or (wm and not shutil.which("openbox")):
        print("no Xvfb%s on this machine: the run is skipped" % (" or Openbox" if wm else ""))
        return SKIPPED
    root = tempfile.mkdtemp(prefix="mode-switch-", dir=os.environ.get("KX_TEST_TMP"))
    server = manager = process = desk = None
    faults = []
    try:
        server, display = start_x_server(SCREEN)
        env = x_environment(display)
        env.pop("LSAN_OPTIONS", None)
        env.update(XDG_DATA_HOME=os.path.join(root, "data"), XDG_CONFIG_HOME=os.path.join(root, "config"))
        if wm:
            manager = start_window_manager(env)
            if not manager:
                print("the window manager did not start")
                return 1
        try:
            desk = Desk(display)
        except LookupError:
            print("no libX11 or libXtst on this machine: the run is skipped")
            return SKIPPED
        game = os.path.join(root, "data", "Tovrin", "Quorvane")
        os.makedirs(game)
        with open(os.path.join(game, "Quorvane.ini"), "w") as ini:
            ini.write("v_mode 1024x768x32\nv_fullscreen 0\n")
        started = os.path.join(game, "sample", "profiles.pmf")
        output = open(os.path.join(root, "output.txt"), "w+")
        process = subprocess.Popen([program], env=env, stdout=output, stderr=subprocess.STDOUT)
        desk.move(REST)
        if not wait_for(lambda: os.path.exists(started) or process.poll() is not None, START_LIMIT):
            faults.append("the game did not start")
        elif not wait_for(desk.name_window_shown, SETTLE):
            faults.append("no name window in a window over the menu")
        else:
            settled(desk, REST)
            faults += warp_faults(desk)
            full = False
            pictures = {}
            drawn_anew(desk, full, pictures)
            for press in range(4):
                if press % 2 == 0:
                    desk.keys((desk.alt, True), (desk.enter, True), (desk.enter, False), (desk.alt, False))
                else:
                    # Alt down a frame before Enter, and let go as Enter goes down.
                    desk.keys((desk.alt, True))
                    time.sleep(FRAME_WAIT)
                    desk.keys((desk.enter, True), (desk.alt, False))
                    time.sleep(0.2)
                    desk.keys((desk.enter, False))
                seen = switches(desk, full, 1)
                if seen != [not full]:
                    faults.append("Alt+Enter %d: modes seen %s" % (press + 1, seen))
                full = desk.full_screen()
                if not drawn_anew(desk, full, pictures):
                    faults.append("Alt+Enter %d: no picture drawn in the new mode" % (press + 1))
                faults += cursor_faults(desk, "after Alt+Enter %d" % (press + 1))
            # Twice in quick succession: the second comes while the first
            # switch is under way, or in the same frame.
            for _ in range(2):
                desk.keys((desk.alt, True), (desk.enter, True), (desk.enter, False), (desk.alt, False))
                time.sleep(0.05)
            seen = switches(desk, full, 2)
            if seen != [not full, full]:
                faults.append("Alt+Enter twice in quick succession: modes seen %s" % seen)
            full = desk.full_screen()
            if not drawn_anew(desk, full, pictures):
                faults.append("Alt+Enter twice: no picture drawn in the new mode")
            faults += cursor_faults(desk, "after Alt+Enter twice")
        desk.close()
        desk = None
        return finish(process, output, faults)
    finally:
        if desk:
            desk.close()
        if process and process.poll() is None:
            process.kill()
        if manager:
            stop(manager)
        if server:
            stop(server)
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
