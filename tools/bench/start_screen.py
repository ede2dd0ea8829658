#!/usr/bin/python3
"""When a start shows its first picture and its menu, as a player sees them.

The program is started in a window of a running X server (an Xvfb of
1024 x 768 with a black root, "-br") while ffmpeg films the screen (x11grab,
20 frames a second, without the pointer, scaled to 128 x 96 grey); each
frame's time is the server's clock at its capture, taken from the start of
the program. After SECONDS the program is closed as its window is (SIGINT).

Printed: the first frame with a pixel brighter than 16 (the first logo
fading in), the last dark frame (mean under 4) between the logos and the
menu, and the first frame from which the picture stays within 3 levels of
the frame 1.5 s before the end (the menu standing). Each frame's maximum,
mean and distance from that frame are written to timeline.txt in OUTDIR.

With "--strace" the program runs under strace (openat, write, execve,
clone; seccomp filtered, so only those calls stop it) into strace.txt: the
log's lines and the files opened, each with its time, show which step of
the start takes the time before the first picture.

    /usr/bin/python3 tools/bench/start_screen.py BUILD/app/kestrix_app OUTDIR HOME SECONDS [--strace]

HOME is the user folder the program is given: a new one for a first
start, the same one again for a later start. Prefix the command with
`taskset -c ...` to pin it; ffmpeg and the program inherit it.
"""

import os
import re
import signal
import subprocess
import sys
import time

import numpy as np

WIDTH, HEIGHT = 128, 96
LIT = 16
DARK_MEAN = 4.0
STANDING = 3.0


def stop(program, traced):
    """Closes the program as its window is closed; kills it if a modal
    window keeps it open."""
    # Under strace the signal goes to the program itself: strace would
    # detach and leave it running.
    targets = [program.pid]
    if traced:
        children = subprocess.run(["pgrep", "-P", str(program.pid)], capture_output=True, text=True).stdout
        targets = [int(pid) for pid in children.split()]
    for pid in targets:
        os.kill(pid, signal.SIGINT)
    try:
        program.wait(30)
    except subprocess.TimeoutExpired:
        # A modal window (the new player's name) keeps the program open
        # through a close.
        for pid in targets:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        program.kill()
        program.wait()


def run(app, out, env, seconds, traced):
    """Runs the program for `seconds`; returns the time it was started."""
    command = [app]
    if traced:
        command = ["strace", "-f", "--seccomp-bpf", "-ttt", "-e", "trace=openat,execve,write,clone,clone3", "-o",
                   os.path.join(out, "strace.txt")] + command
    with open(os.path.join(out, "app.txt"), "w") as app_log:
        start = time.time()
        program = subprocess.Popen(command, env=env, cwd=os.path.dirname(app), stdout=app_log,
                                   stderr=subprocess.STDOUT)
        time.sleep(seconds)
        stop(program, traced)
    return start


def filmed(app, out, env, seconds, traced):
    """Runs the program while ffmpeg films the screen into OUTDIR; returns
    the time the program was started."""
    display = os.environ.get("DISPLAY", ":0")
    with open(os.path.join(out, "ffmpeg.txt"), "w") as ffmpeg_log:
        ffmpeg = subprocess.Popen(
            ["ffmpeg", "-hide_banner", "-f", "x11grab", "-draw_mouse", "0", "-framerate", "20", "-video_size",
             "1024x768", "-i", display, "-vf", f"scale={WIDTH}:{HEIGHT},format=gray,showinfo", "-fps_mode",
             "passthrough", "-f", "rawvideo", "-y", os.path.join(out, "frames.raw")],
            stdout=subprocess.DEVNULL, stderr=ffmpeg_log)
        try:
            time.sleep(1.5)
            return run(app, out, env, seconds, traced)
        finally:
            ffmpeg.send_signal(signal.SIGINT)
            ffmpeg.wait(20)


def report(out, seconds, start):
    """Writes timeline.txt and prints the first picture, the last dark frame
    and the menu standing."""
    text = open(os.path.join(out, "ffmpeg.txt")).read()
    stream_start = float(re.search(r"start: ([0-9.]+)", text).group(1))
    stamps = [float(value) for value in re.findall(r"pts_time:([0-9.]+)", text)]
    data = np.fromfile(os.path.join(out, "frames.raw"), dtype=np.uint8)
    count = min(len(stamps), data.size // (WIDTH * HEIGHT))
    frames = data[:count * WIDTH * HEIGHT].reshape(count, HEIGHT, WIDTH).astype(np.int16)
    times = np.array(stamps[:count]) + stream_start - start
    reference = min(int(np.searchsorted(times, seconds - 1.5)), count - 1)
    brightest = frames.reshape(count, -1).max(axis=1)
    means = frames.reshape(count, -1).mean(axis=1)
    distances = np.abs(frames - frames[reference]).reshape(count, -1).mean(axis=1)
    with open(os.path.join(out, "timeline.txt"), "w") as timeline:
        for i in range(count):
            timeline.write(f"{times[i]:8.3f} max {brightest[i]:3d} mean {means[i]:6.2f} "
                           f"from_end {distances[i]:6.2f}\n")

    first = next((times[i] for i in range(count) if brightest[i] > LIT), None)
    standing = None
    for i in range(reference, -1, -1):
        if distances[i] > STANDING:
            break
        standing = times[i]
    dark = [times[i] for i in range(count)
            if first is not None and times[i] > first + 1.0 and means[i] < DARK_MEAN and
            (standing is None or times[i] < standing)]

    def shown(value):
        return "none" if value is None else f"{value:.2f} s"
    print(f"first picture {shown(first)}; last dark frame {shown(max(dark) if dark else None)}; "
          f"menu standing {shown(standing)}")


def main():
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    app, out, home = (os.path.abspath(path) for path in sys.argv[1:4])
    seconds = float(sys.argv[4])
    traced = "--strace" in sys.argv[5:]
    os.makedirs(out, exist_ok=True)
    os.makedirs(home, exist_ok=True)
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", HOME=home)
    for name in ("XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"):
        env.pop(name, None)
    start = filmed(app, out, env, seconds, traced)
    report(out, seconds, start)


if __name__ == "__main__":
    main()
