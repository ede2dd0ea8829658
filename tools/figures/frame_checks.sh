#!/bin/sh
# What the checks of developer settings cost a frame of the game: the game
# started headless under callgrind (valgrind) in a fresh user folder, run
# for SECONDS of wall time (default 240) from its logos into the menu, then
# closed as its window is; printed per frame (calls of
# GameBase::RunFrame, from whichever caller the build has), in instructions:
#   the video mode: each camera's screen (Camera::CurrentScreen) less the
#     window's aspect it also asks for, and the cameras a frame;
#   the statistics overlay: what GameBase::UpdateHandlers calls to read
#     d_show_statistics (the setting's text, its parse, the key's string);
#   the scenes' scripts-memory print: its setting read (Config::GetValueText
#     from ScenePlayer::PrintScriptsMemory).
# Usage: tools/figures/frame_checks.sh GAME_BINARY [SECONDS]
# The binary reads its data beside it (a build's app/kestrix_app, e.g.
# build/optimised/app/kestrix_app). For an
# older revision, build it apart and reuse this build's data:
#   git archive REV | tar -x -C DIR
#   cmake -S DIR -B DIR/build -G Ninja -DCMAKE_BUILD_TYPE=Release -DKX_TESTS=OFF \
#     -DKX_SAMPLE_DATA_FROM=$PWD/build/bench
#   cmake --build DIR/build --target kestrix_app
set -eu
command -v valgrind >/dev/null || { echo "valgrind is not installed (Debian's valgrind)" >&2; exit 1; }
game=$(readlink -f "$1")
seconds=${2:-240}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(
    export HOME="$work" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
    export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy GALLIUM_DRIVER=llvmpipe
    timeout -s INT "$seconds" valgrind --tool=callgrind --callgrind-out-file="$work/profile" "$game" \
        >"$work/log" 2>&1 || true
)
[ -s "$work/profile" ] || { cat "$work/log" >&2; exit 1; }
python3 - "$work/profile" <<'EOF'
import re, sys
from collections import defaultdict

names = {}
def name(spec):
    m = re.match(r'\((\d+)\)(?: (.*))?', spec)
    if not m:
        return spec
    if m.group(2):
        names[m.group(1)] = m.group(2)
    return names.get(m.group(1), spec)

# Calls and inclusive instructions of every call edge, by (caller, callee).
edges = defaultdict(lambda: [0, 0])
fn = cfn = None
pending = None
with open(sys.argv[1]) as profile:
    for line in profile:
        line = line.rstrip('\n')
        if line.startswith('fn='):
            fn = name(line[3:])
        elif line.startswith('cfn='):
            cfn = name(line[4:])
        elif line.startswith(('fl=', 'fi=', 'fe=', 'cfi=', 'cfl=', 'ob=', 'cob=')):
            if '(' in line:
                name(line.split('=', 1)[1])
        elif line.startswith('calls='):
            pending = int(line[6:].split()[0])
        elif pending is not None:
            parts = line.split()
            edge = edges[(fn, cfn)]
            edge[0] += pending
            edge[1] += int(parts[1]) if len(parts) > 1 else 0
            pending = None

def total(caller, callee):
    calls = cost = 0
    for (a, b), (n, ir) in edges.items():
        if re.search(caller, a or '') and re.search(callee, b or ''):
            calls += n
            cost += ir
    return calls, cost

# The loader's loop may be inlined into another of its functions: any caller counts.
frames = total(r'', r'GameBase::RunFrame\(')[0]
if not frames:
    sys.exit('no frame ran')
screens, screen_cost = total(r'CameraManager::Reset', r'Camera::CurrentScreen\(')
aspect = total(r'Camera::CurrentScreen\(', r'GetAspect')[1]
statistics = sum(total(r'GameBase::UpdateHandlers\(', callee)[1]
                 for callee in (r'Config::GetValueText', r'^strtol$', r'^atoi$', r'basic_string.*_M_create',
                                r'operator delete', r'Require<Kestrix::Config>'))
prints, print_cost = total(r'ScenePlayer::PrintScriptsMemory', r'Config::GetValueText')
print(f"frames: {frames}")
print(f"video mode, cameras a frame:          {screens / frames:.1f}")
print(f"video mode, instructions a frame:     {(screen_cost - aspect) / frames:,.0f}")
print(f"statistics flag, instructions a frame: {statistics / frames:,.0f}")
print(f"scripts-memory print, scenes a frame:  {prints / frames:.1f}")
print(f"scripts-memory print, instructions a frame: {print_cost / frames:,.0f}")
EOF
