#!/usr/bin/env python3
"""Runs a program in an X server of its own, as a player's desktop runs it.

    in_x_server.py [--wm] PROGRAM [ARGUMENT...]

The server is an Xvfb with one 1024 x 768 screen; with "--wm" a window
manager (Openbox) runs on it first, which frames, places and raises the
windows itself and answers the full-screen request. The program gets the
display and SDL's X11 driver, and its exit status is the run's. Without
Xvfb, or Openbox where it is asked for, the run is skipped (status 77).
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from program_exit import SKIPPED, start_x_server, stop, wait_or_kill

SCREEN = "1024x768x24"
# A window manager that has not taken the screen by then never will.
WM_LIMIT = 30.0
END_LIMIT = 120.0


def start_window_manager(env):
    """Openbox on the display of `env`, once it has taken the screen (it runs
    its start-up command then); None where it does not."""
    folder = tempfile.mkdtemp(prefix="wm-", dir=os.environ.get("KX_TEST_TMP"))
    marker = os.path.join(folder, "started")
    manager = subprocess.Popen(["openbox", "--sm-disable", "--startup", "touch " + marker], env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + WM_LIMIT
    while time.monotonic() < deadline and manager.poll() is None and not os.path.exists(marker):
        time.sleep(0.2)
    started = os.path.exists(marker)
    shutil.rmtree(folder, ignore_errors=True)
    if started:
        return manager
    stop(manager)
    return None


def finish(process, output, faults):
    """Closes the program as its window is closed (SIGINT, which SDL turns
    into the window's quit), unless it has ended, and closes its output,
    printed when its exit status is not 0; prints the faults, that one
    among them, and returns the run's status."""
    if process.poll() is None:
        process.send_signal(signal.SIGINT)
    status = wait_or_kill(process, END_LIMIT)
    if status != 0:
        output.seek(0)
        sys.stdout.write(output.read())
        faults = faults + ["exit status %s" % status]
    output.close()
    for fault in faults:
        print(fault)
    return 1 if faults else 0


def x_environment(display):
    env = dict(os.environ)
    env["DISPLAY"] = display
    env["SDL_VIDEODRIVER"] = "x11"
    env.pop("XAUTHORITY", None)
    return env


def main():
    arguments = sys.argv[1:]
    wm = arguments[:1] == ["--wm"]
    if wm:
        arguments = arguments[1:]
    if not shutil.which("Xvfb") or (wm and not shutil.which("openbox")):
        print("no Xvfb%s on this machine: the run is skipped" % (" or Openbox" if wm else ""))
        return SKIPPED
    server, display = start_x_server(SCREEN)
    manager = None
    try:
        env = x_environment(display)
        if wm:
            manager = start_window_manager(env)
            if not manager:
                print("the window manager did not start")
                return 1
        return subprocess.run(arguments, env=env).returncode
    finally:
        if manager:
            stop(manager)
        stop(server)


if __name__ == "__main__":
    sys.exit(main())
