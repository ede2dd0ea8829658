#!/usr/bin/env python3
"""The check that no source reaches into another layer's tests: it passes
the repository's tree, a layer's own test helpers and a layer's benchmark in
tools/bench/, and fails on another layer's test header or a .cpp."""

import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
import check_test_includes  # noqa: E402


def run_check(root):
    """The check's status and its complaints, run in this process rather
    than in a Python started for each case."""
    problems = check_test_includes.check(root)
    return (1 if problems else 0), "\n".join(problems)


class TestIncludeCheckTest(unittest.TestCase):
    def test_the_repository_tree_passes(self):
        code, errors = run_check(REPO)
        self.assertEqual(code, 0, errors)

    def test_planted_includes(self):
        cases = [
            ("own helpers", "engine/gui/tests/A.cpp",
             ['"engine/gui/tests/LabelFixture.h"', '"LabelFixture.h"', '"tools/testsupport/gui/FontFiles.h"'], None),
            ("a layer's benchmark", "tools/bench/engine/sound/B.cpp", ['"engine/sound/tests/OggEncoder.h"'], None),
            ("another layer's benchmark", "tools/bench/engine/gui/B.cpp", ['"engine/sound/tests/OggEncoder.h"'],
             "another layer's tests"),
            ("another layer's tests", "scenetools/tests/C.cpp", ['"gametools/tests/RecordingSoundManager.h"'],
             "another layer's tests"),
            ("a relative way there", "scenetools/tests/D.cpp", ['"../../engine/gui/tests/FontFiles.h"'],
             "another layer's tests"),
            ("a test world reaching into tests", "tools/testsupport/scene/W.h", ['"engine/gui/tests/GUITestWorld.h"'],
             "another layer's tests"),
            ("a source file", "scenetools/tests/E.cpp", ['"scenetools/tests/Helper.cpp"'], "source file"),
            ("an included piece", "scenetools/Rows.inc", ['"gametools/tests/RecordingSoundManager.h"'],
             "another layer's tests"),
        ]
        for name, path, includes, refused in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                os.makedirs(os.path.join(root, os.path.dirname(path)))
                with open(os.path.join(root, path), "w") as out:
                    out.writelines("#include %s\n" % include for include in includes)
                code, errors = run_check(root)
                if refused is None:
                    self.assertEqual(code, 0, errors)
                else:
                    self.assertEqual(code, 1)
                    self.assertIn(refused, errors)


if __name__ == "__main__":
    unittest.main()
