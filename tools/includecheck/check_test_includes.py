#!/usr/bin/env python3
"""Fails when a source reaches into another layer's tests: an include of a
header in a tests/ folder other than the one of its own layer, or an
include of a .cpp or .c file anywhere. Test worlds that several layers use
live in tools/testsupport/, one library a layer.

A file's layer is the folder that holds its tests/ folder, for a benchmark
in tools/bench/<layer>/ that layer, and for a source elsewhere its own
folder; an include names a path from the repository's root, or a file
beside the including one.

Usage: check_test_includes.py [REPO_ROOT]   (default: the repository holding this file)
"""

import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".c", ".inl", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SKIPPED = {"build", ".git"}


def owner(path):
    """The layer folder a repository path belongs to for this check."""
    parts = path.split("/")
    if parts[:2] == ["tools", "bench"] and len(parts) > 3:
        return "/".join(parts[2:-1])
    if "tests" in parts[:-1]:
        return "/".join(parts[:parts.index("tests")])
    return "/".join(parts[:-1])


def check(root):
    problems = []
    for here, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if d not in SKIPPED)
        for name in sorted(files):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.relpath(os.path.join(here, name), root).replace(os.sep, "/")
            folder = os.path.dirname(path)
            with open(os.path.join(here, name), encoding="utf-8", errors="replace") as source:
                for number, line in enumerate(source, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    target = match.group(1)
                    if target.endswith((".cpp", ".c")):
                        problems.append(f"{path}:{number}: includes the source file {target}")
                        continue
                    if "/" not in target or target.startswith("."):
                        target = os.path.normpath(os.path.join(folder, target)).replace(os.sep, "/")
                    if "tests" in target.split("/")[:-1] and owner(target) != owner(path):
                        problems.append(f"{path}:{number}: includes {match.group(1)} from another layer's tests")
    return problems


def main():
    root = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else \
        os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    problems = check(root)
    for problem in problems:
        print("check_test_includes: " + problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
