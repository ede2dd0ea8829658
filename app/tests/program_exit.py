#!/usr/bin/env python3
"""The program as a player starts and closes it, under the sanitizers.

Started in a fresh user folder, the program runs until its game has loaded
the profiles (the list file appears) and a few seconds more into its first
screens, then is closed as its window is closed (SIGINT, which SDL turns
into the window's quit). It must end with status 0: any sanitizer report, a
leak included, ends it with status 1. The environment carries no leak
suppressions: the program brings its own.

Headless by default (the environment's video driver). With "--x11" it runs
in a window of an X server of its own (Xvfb), where the OpenGL driver is
the system's X one and is unloaded when the display closes; without Xvfb on
the machine that run is skipped (status 77).
"""

import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

START_LIMIT = 240.0
# Frames drawn after the start, the logos' and the menu's scripts run.
RUN_SECONDS = 3.0
# In the X window: past the video logo into the main menu. Mesa's X driver
# keeps blocks from there on that the leak checker must find suppressed
# though the driver is unloaded when the display closes.
X11_RUN_SECONDS = 12.0
END_LIMIT = 120.0
SKIPPED = 77
SERVER_LIMIT = 30.0


def start_x_server(screen="1024x768x24"):
    """An Xvfb with one screen of that size on a display number it picks
    itself; (process, display)."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen,
                               "-nolisten", "tcp"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + SERVER_LIMIT
    while not number.endswith(b"\n") and time.monotonic() < deadline and server.poll() is None:
        ready, _, _ = select.select([read_end], [], [], 0.5)
        if ready:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
    os.close(read_end)
    if not number.strip():
        stop(server)
        raise RuntimeError("Xvfb did not start")
    return server, ":" + number.decode().strip()


def stop(process):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def wait_or_kill(process, limit):
    """The program's exit status, once it has ended by itself within the
    limit or been killed after it."""
    try:
        return process.wait(timeout=limit)
    except subprocess.TimeoutExpired:
        process.kill()
        return process.wait()


def main():
    program = sys.argv[1]
    x11 = "--x11" in sys.argv[2:]
    if x11 and not shutil.which("Xvfb"):
        print("no Xvfb on this machine: the run in an X window is skipped")
        return SKIPPED
    root = tempfile.mkdtemp(prefix="program-exit-", dir=os.environ.get("KX_TEST_TMP"))
    server = None
    try:
        env = dict(os.environ)
        env.pop("LSAN_OPTIONS", None)
        if x11:
            server, display = start_x_server()
            env["DISPLAY"] = display
            env["SDL_VIDEODRIVER"] = "x11"
            env.pop("XAUTHORITY", None)
        env["XDG_DATA_HOME"] = os.path.join(root, "data")
        env["XDG_CONFIG_HOME"] = os.path.join(root, "config")
        game = os.path.join(root, "data", "Tovrin", "Quorvane")
        os.makedirs(game)
        # A small window rather than the desktop.
        with open(os.path.join(game, "Quorvane.ini"), "w") as ini:
            ini.write("v_mode 320x240x32\nv_fullscreen 0\n")
        # Written once the game object has loaded the profiles.
        started = os.path.join(game, "sample", "profiles.pmf")
        with open(os.path.join(root, "output.txt"), "w+") as output:
            process = subprocess.Popen([program], env=env, stdout=output, stderr=subprocess.STDOUT)
            deadline = time.monotonic() + START_LIMIT
            while time.monotonic() < deadline and process.poll() is None:
                if os.path.exists(started):
                    break
                time.sleep(0.5)
            if process.poll() is None:
                time.sleep(X11_RUN_SECONDS if x11 else RUN_SECONDS)
            reached = process.poll() is None and os.path.exists(started)
            if reached:
                process.send_signal(signal.SIGINT)
            status = wait_or_kill(process, END_LIMIT)
            output.seek(0)
            text = output.read()
        if not reached or status != 0:
            sys.stdout.write(text)
            print("started: %s, exit status: %s" % (reached, status))
            return 1
        return 0
    finally:
        if server:
            stop(server)
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
