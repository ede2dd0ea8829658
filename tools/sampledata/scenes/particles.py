"""The particle-effect files of the scenes' layer effects, written by the
project's effect writer (the program kx_pyrowrite, built from
tools/pyrowriter) into "data\\scenes\\common\\particles"."""

import os
import subprocess
import tempfile

import paths

EFFECTS = ["sparks", "smoke", "dust"]


def effect_path(name):
    return paths.data_path(paths.PARTICLES, name + ".pyro")


def build_particles(writer):
    files = {}
    with tempfile.TemporaryDirectory() as folder:
        for name in EFFECTS:
            target = os.path.join(folder, name + ".pyro")
            subprocess.run([writer, name, target], check=True)
            with open(target, "rb") as f:
                files[effect_path(name)] = f.read()
    return files, []
