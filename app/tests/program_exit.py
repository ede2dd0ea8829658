#!/usr/bin/env python3
"""The program as a player starts and closes it, under the sanitizers.

Started headless in a fresh user folder, the program runs until its game
has loaded the profiles (the list file appears) and a few seconds more into
its first screens, then is closed as its window is closed (SIGINT, which SDL
turns into the window's quit). It must end with status 0: any sanitizer
report, a leak included, ends it with status 1. The environment carries no
leak suppressions: the program brings its own.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

START_LIMIT = 240.0
# Frames drawn after the start, the logos' and the menu's scripts run.
RUN_SECONDS = 3.0
END_LIMIT = 120.0


def main():
    program = sys.argv[1]
    root = tempfile.mkdtemp(prefix="program-exit-", dir=os.environ.get("KX_TEST_TMP"))
    try:
        env = dict(os.environ)
        env.pop("LSAN_OPTIONS", None)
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
                time.sleep(RUN_SECONDS)
            reached = process.poll() is None and os.path.exists(started)
            if reached:
                process.send_signal(signal.SIGINT)
            try:
                status = process.wait(timeout=END_LIMIT)
            except subprocess.TimeoutExpired:
                process.kill()
                status = process.wait()
            output.seek(0)
            text = output.read()
        if not reached or status != 0:
            sys.stdout.write(text)
            print("started: %s, exit status: %s" % (reached, status))
            return 1
        return 0
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
