#!/usr/bin/env python3
"""Fails when a shipped Lua script reads or writes a variable of the script
protocol that questengine/ScriptProtocol.inc does not list.

A string literal that starts with "_" and a letter is a protocol name: it
must be a listed name or fill a listed pattern ("_collected-<place>-<layer
path>"); one followed by ".." is the start of a name built in the script and
must be a pattern's start; one that follows ".." is the end of a name the
script builds from its own parts and is not checked.

Usage: check_script_names.py [REPO_ROOT [DATA_ROOT...]]
  The scripts are REPO_ROOT/tools/sampledata/lua/*.lua and every .lua below
  each DATA_ROOT (a generated data tree, with the places' scripts).
"""

import os
import re
import sys

TABLE = "questengine/ScriptProtocol.inc"
NAME_ROW = re.compile(r'KX_SCRIPT_NAME\(\s*\w+\s*,\s*"([^"]+)"')
PATTERN_ROW = re.compile(r'KX_SCRIPT_PATTERN\(\s*\w+\s*,\s*"([^"]+)"\s*,\s*"([^"]*)"')
LITERAL = re.compile(r'''(\.\.\s*)?("([^"\\\n]*)"|'([^'\\\n]*)')(\s*\.\.)?''')
PROTOCOL = re.compile(r"_[A-Za-z]")


def pattern_regex(start, rest):
    """<part> is one or more characters; [text] may be left out."""
    out = re.escape(start)
    for piece in re.split(r"(<[^>]+>|\[[^\]]*\])", rest):
        if piece.startswith("<"):
            out += ".+"
        elif piece.startswith("["):
            out += "(?:" + re.escape(piece[1:-1]) + ")?"
        else:
            out += re.escape(piece)
    return re.compile(out + r"\Z")


def read_table(root):
    with open(os.path.join(root, TABLE), encoding="utf-8") as table:
        text = re.sub(r"\n\s+", " ", "\n".join(line for line in table if not line.lstrip().startswith("//")))
    names = set(NAME_ROW.findall(text))
    patterns = [(start, pattern_regex(start, rest)) for start, rest in PATTERN_ROW.findall(text)]
    return names, patterns


def code_of(line):
    """The line without its comment ("--" outside a string)."""
    quote = None
    i = 0
    while i < len(line):
        c = line[i]
        if quote:
            if c == "\\":
                i += 1
            elif c == quote:
                quote = None
        elif c in "\"'":
            quote = c
        elif line.startswith("--", i):
            return line[:i]
        i += 1
    return line


def check_script(path, shown, names, patterns):
    problems = []
    with open(path, encoding="utf-8", errors="replace") as script:
        for number, line in enumerate(script, 1):
            for match in LITERAL.finditer(code_of(line)):
                text = match.group(3) if match.group(3) is not None else match.group(4)
                if match.group(1) or not PROTOCOL.match(text):
                    continue
                if match.group(5):
                    known = any(start == text for start, _ in patterns)
                else:
                    known = text in names or any(regex.match(text) for _, regex in patterns)
                if not known:
                    kind = "the start of a name" if match.group(5) else "a name"
                    problems.append(f"{shown}:{number}: '{text}' is not {kind} of the script protocol ({TABLE})")
    return problems


def scripts(root, data_roots):
    lua = os.path.join(root, "tools", "sampledata", "lua")
    for name in sorted(os.listdir(lua)):
        if name.endswith(".lua"):
            yield os.path.join(lua, name), os.path.join("tools", "sampledata", "lua", name)
    for data in data_roots:
        for here, dirs, files in os.walk(data):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(".lua"):
                    path = os.path.join(here, name)
                    yield path, path


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    names, patterns = read_table(root)
    problems = []
    for path, shown in scripts(root, argv[2:]):
        problems += check_script(path, shown, names, patterns)
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print(f"script name check: {len(problems)} problem(s)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
