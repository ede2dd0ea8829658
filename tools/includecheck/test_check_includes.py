#!/usr/bin/env python3
"""The include check over the repository's own tree and over small planted
trees: it passes the tree as it is and fails on an upward include."""

import contextlib
import io
import os
import shutil
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
import check_includes  # noqa: E402


def run_check(root):
    """The check's status and its complaints, run in this process: a Python
    started for each of the cases took most of the test's time."""
    errors = io.StringIO()
    with contextlib.redirect_stderr(errors):
        code = check_includes.main(["check_includes.py", root])
    return code, errors.getvalue()


def write(root, path, *includes):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as out:
        out.writelines(f'#include "{name}"\n' for name in includes)


class IncludeCheckTest(unittest.TestCase):
    def test_the_repository_tree_passes(self):
        code, errors = run_check(REPO)
        self.assertEqual(code, 0, errors)

    # (copied layers, file, planted include, expected complaint)
    PLANTED = [
        (["scenetools"], "scenetools/managers/SceneTimerManager.cpp", "scenetools/layers/SceneLayer.h",
         "includes scenetools/layers/SceneLayer.h, from 'layers', above its own folder 'managers'"),
        (["questengine"], "questengine/hints/HiddenObjectsHintManager.cpp", "questengine/locations/SubscreenManager.h",
         "includes questengine/locations/SubscreenManager.h, from 'locations', above its own folder 'hints'"),
        (["gametools", "scenetools"], "gametools/CreditsRoller.cpp", "scenetools/ScenePlayer.h",
         "includes scenetools/ScenePlayer.h, from 'scenetools', above its own layer 'gametools'"),
    ]

    def test_a_planted_upward_include_in_a_copy_of_the_tree_fails(self):
        for layers, path, include, complaint in self.PLANTED:
            with self.subTest(path=path), tempfile.TemporaryDirectory() as root:
                for layer in layers:
                    shutil.copytree(os.path.join(REPO, layer), os.path.join(root, layer))
                code, errors = run_check(root)
                self.assertEqual(code, 0, errors)
                with open(os.path.join(root, path), "a") as out:
                    out.write(f'#include "{include}"\n')
                code, errors = run_check(root)
                self.assertEqual(code, 1)
                self.assertIn(path, errors)
                self.assertIn(complaint, errors)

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
        ("questengine/locations/A.cpp", "questengine/hints/B.h", True),
        ("questengine/progress/A.cpp", "questengine/objects/B.h", True),
        ("questengine/hints/A.cpp", "questengine/VariableCondition.h", True),     # the root is its lowest folder
        ("questengine/A.cpp", "questengine/minigames/B.h", False),
        ("questengine/inventory/A.cpp", "questengine/locations/B.h", True),       # same rank
        ("questengine/objects/A.cpp", "questengine/progress/B.h", False),
        ("gametools/A.cpp", "guitools/B.h", True),                                # the layers in their order
        ("guitools/A.cpp", "gametools/xml/B.h", True),                            # the XML reader stands below
        ("guitools/A.cpp", "gametools/B.h", False),
        ("engine/graphics/A.cpp", "engine/gui/B.h", False),
        ("engine/gui/A.cpp", "engine/sound/B.h", True),
        ("engine/core/A.cpp", "engine/Engine.h", False),                          # the engine's root is its top
        ("platform/window/A.cpp", "engine/core/B.h", False),
        ("questengine/hints/A.cpp", "gameframework/B.h", False),
        ("game/logic/A.cpp", "app/shell/B.h", False),
        ("gameframework/tests/A.cpp", "game/logic/B.h", True),                     # tests are exempt
        ("newlayer/A.cpp", "engine/core/B.h", False),                             # a layer without a rank
        ("questengine/Rows.inc", "questengine/objects/B.h", False),               # included pieces count too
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
