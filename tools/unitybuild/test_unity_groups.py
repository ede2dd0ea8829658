#!/usr/bin/env python3
"""The unity grouping on small trees: sources whose names would clash in one
translation unit are kept apart, sources that only look alike share one."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "unity_groups.py")

HEADERS = {
    "lib/Lib.h": "namespace Lib {\n\nstruct Bytes {};\nint Count();\n\n}  // namespace Lib\n",
    "lib/Other.h": "namespace Other {\n\nusing Bytes = int;\n\n}  // namespace Other\n",
    "lib/Global.h": "#include \"lib/Lib.h\"\n\ninline int Total() { return 1; }\n",
    "lib/Opens.h": "namespace Lib {\nstruct Bytes;\n}\nusing namespace Lib;\n",
}

HELPER_W = "namespace {\n\nstd::wstring W(const std::string& path) { return {}; }\n\n}  // namespace\n"
REFUSE = ("namespace Kestrix {\nnamespace {\n\n[[noreturn]] void Refuse(const char* what)\n{\n    throw 1;\n}\n\n"
          "}  // namespace\n}  // namespace Kestrix\n")

# (name, first source, second source, whether they may share a unit)
CASES = [
    ("one helper defined twice", HELPER_W, HELPER_W, False),
    ("a helper behind an attribute", REFUSE, REFUSE, False),
    ("a constant defined twice", "namespace {\nconstexpr int kLimit = 3;\n}\n",
     "namespace {\nconst int kLimit = 4;\n}\n", False),
    ("an alias against an opened namespace", "#include \"lib/Lib.h\"\nusing namespace Lib;\n",
     "namespace {\nusing Bytes = int;\n}\n", False),
    ("two namespaces with the same name opened", "#include \"lib/Lib.h\"\nusing namespace Lib;\n",
     "#include \"lib/Other.h\"\nusing namespace Other;\n", False),
    ("a namespace opened by an included header", "#include \"lib/Opens.h\"\n",
     "namespace {\nstruct Bytes {};\n}\n", False),
    ("a global name of an included header", "#include \"lib/Global.h\"\n",
     "namespace {\nint Total() { return 2; }\n}\n", False),
    ("one name from two namespaces", "using First::Gameplay;\n", "using Second::Gameplay;\n", False),
    ("one namespace opened twice", "#include \"lib/Lib.h\"\nusing namespace Lib;\n",
     "#include \"lib/Lib.h\"\nusing namespace Lib;\nnamespace {\nint Local() { return 0; }\n}\n", True),
    ("one name from one namespace", "using First::Gameplay;\n", "using First::Gameplay;\n", True),
    ("names only in comments and strings", "// std::wstring W(const std::string&)\n"
     "const char* text = \"int W(\";\n/* int W(int);\n*/\n", HELPER_W, True),
    ("a raw string over lines", "const char* xml = R\"(<a>\nint W(int x) {\n</a>)\";\n", HELPER_W, True),
    ("test macros and member definitions", "TEST(Suite, W) {\n}\nvoid Kestrix::Thing::W() {}\n", HELPER_W,
     True),
]


def groups(root, batch, sources):
    """Group number by file name for one target made of `sources`."""
    listing = os.path.join(root, "list.txt")
    output = os.path.join(root, "out.txt")
    with open(listing, "w", encoding="utf-8") as f:
        for name in sources:
            f.write(f"target\t{os.path.join(root, name)}\n")
    subprocess.run([sys.executable, "-B", SCRIPT, root, str(batch), listing, output], check=True)
    found = {}
    with open(output, encoding="utf-8") as f:
        for line in f:
            _, source, group = line.rstrip("\n").split("\t")
            found[os.path.basename(source)] = int(group)
    return found


class UnityGroupsTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = self.dir.name
        for name, text in HEADERS.items():
            self.write(name, text)

    def tearDown(self):
        self.dir.cleanup()

    def write(self, name, text):
        path = os.path.join(self.root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)

    def test_pairs(self):
        for name, first, second, together in CASES:
            with self.subTest(name):
                self.write("a.cpp", first)
                self.write("b.cpp", second)
                found = groups(self.root, 8, ["a.cpp", "b.cpp"])
                self.assertEqual(found["a.cpp"] == found["b.cpp"], together)

    def test_a_group_holds_at_most_the_batch(self):
        names = [f"s{n}.cpp" for n in range(5)]
        for n, name in enumerate(names):
            self.write(name, f"namespace {{\nint Helper{n}() {{ return {n}; }}\n}}\n")
        found = groups(self.root, 2, names)
        self.assertEqual(sorted(found.values()), [0, 0, 1, 1, 2])


if __name__ == "__main__":
    unittest.main()
