#!/usr/bin/env python3
"""The include check over the repository's own tree and over small planted
trees: it passes the tree as it is and fails on an upward include."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "check_includes.py")
REPO = os.path.dirname(os.path.dirname(HERE))


def run_check(root):
    done = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
    return done.returncode, done.stderr


def write(root, path, *includes):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as out:
        out.writelines(f'#include "{name}"\n' for name in includes)


class IncludeCheckTest(unittest.TestCase):
    def test_the_repository_tree_passes(self):
        code, errors = run_check(REPO)
        self.assertEqual(code, 0, errors)

    def test_a_planted_upward_include_in_a_copy_of_the_tree_fails(self):
        with tempfile.TemporaryDirectory() as root:
            shutil.copytree(os.path.join(REPO, "scenetools"), os.path.join(root, "scenetools"))
            with open(os.path.join(root, "scenetools/managers/SceneTimerManager.cpp"), "a") as out:
                out.write('#include "scenetools/layers/SceneLayer.h"\n')
            code, errors = run_check(root)
            self.assertEqual(code, 1)
            self.assertIn("scenetools/managers/SceneTimerManager.cpp", errors)
            self.assertIn("includes scenetools/layers/SceneLayer.h, from 'layers', above its own folder 'managers'",
                          errors)

    # (file, its include, passes)
    CASES = [
        ("scenetools/managers/A.h", "scenetools/managers/B.h", True),    # own folder
        ("scenetools/layers/A.cpp", "scenetools/files/B.h", True),       # below
        ("scenetools/kinds/A.cpp", "scenetools/controls/B.h", True),     # same rank
        ("scenetools/script/A.cpp", "scenetools/ScenePlayer.h", True),   # same rank as the root
        ("scenetools/tests/A.cpp", "scenetools/ScenePlayer.h", True),    # tests are exempt
        ("scenetools/A.cpp", "scenetools/kinds/B.h", True),              # the root over every folder
        ("scenetools/files/A.cpp", "scenetools/managers/B.h", False),    # one rank up
        ("scenetools/animation/A.h", "scenetools/ScenePlayer.h", False),  # the root
        ("scenetools/effects/A.cpp", "scenetools/script/B.h", False),
        ("scenetools/layers/A.cpp", "scenetools/tests/World.h", False),  # a test folder
        ("scenetools/newfolder/A.cpp", "engine/core/Error.h", False),   # a folder without a rank
    ]

    def test_ranks(self):
        for path, include, passes in self.CASES:
            with self.subTest(path=path, include=include), tempfile.TemporaryDirectory() as root:
                write(root, path, "engine/core/Error.h", include)
                code, errors = run_check(root)
                self.assertEqual(code == 0, passes, errors)
                if not passes:
                    self.assertIn(path, errors)


if __name__ == "__main__":
    unittest.main()
