"""Scene scripts: Lua texts kept in tools/sampledata/lua, copied into the
data, and precompiled companions (".luc") made by luac5.1."""

import os
import subprocess
import tempfile

LUA_SOURCES = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "lua")


def source(name):
    with open(os.path.join(LUA_SOURCES, name), "rb") as f:
        return f.read()


def precompiled(text, chunk_name):
    """luac5.1's bytes for a script; the chunk is named after the file, run
    in an empty folder, so the bytes are the same from build to build."""
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, chunk_name), "wb") as f:
            f.write(text)
        subprocess.run(["luac5.1", "-o", "out.luc", chunk_name], cwd=folder, check=True)
        with open(os.path.join(folder, "out.luc"), "rb") as f:
            return f.read()


def companion(data_path):
    return data_path.rsplit(".", 1)[0] + ".luc"
