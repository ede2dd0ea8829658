"""The particle-effect files of the scenes' layer effects, written by the
project's effect writer (the program kx_pyrowrite, built from
tools/pyrowriter) into "data\\scenes\\common\\particles"."""

import os
import subprocess
import tempfile

import paths

EFFECTS = ["sparks", "dust", "embers", "spray", "twinkle"]


def build_particles(writer):
    """Each effect, and the pictures the writer puts beside an effect whose
    shape keeps its frames outside the file (the embers' dot)."""
    files = {}
    for name in EFFECTS:
        with tempfile.TemporaryDirectory() as folder:
            target = os.path.join(folder, name + ".pyro")
            subprocess.run([writer, name, target], check=True)
            for written in sorted(os.listdir(folder)):
                with open(os.path.join(folder, written), "rb") as f:
                    files[paths.data_path(paths.PARTICLES, written)] = f.read()
    return files, []
