#!/usr/bin/env python3
"""Fails when a shipped Lua script reads or writes a variable of the script
protocol that questengine/ScriptProtocol.inc does not list, gives a name a
value its fixed values do not list, or when the C++ code spells out a
protocol name instead of taking its constant from ScriptProtocol.h.

A string literal that starts with "_" and a letter is a protocol name: it
must be a listed name or fill a listed pattern ("_collected-<place>-<layer
path>"); one followed by ".." is the start of a name built in the script and
must be a pattern's start; one that follows ".." is the end of a name the
script builds from its own parts and is not checked. A script that sets or
compares a name with fixed values (KX_SCRIPT_VALUE rows) uses one of them,
or the empty value.

In the C++ code (outside tests and benchmarks), a literal that is a listed
name, fills a pattern, or is handed straight to a variable or event call
(SetVar, GetVar, GetVarRef, HasVar, FireEvent) and starts with "_" and a
letter is a fault: such names live in the table only.

Usage: check_script_names.py [REPO_ROOT [DATA_ROOT...]]
  The scripts are REPO_ROOT/tools/sampledata/lua/*.lua and every .lua below
  each DATA_ROOT (a generated data tree, with the places' scripts); the C++
  code is every .cpp and .h below REPO_ROOT's layer folders.
"""

import os
import re
import sys

TABLE = "questengine/ScriptProtocol.inc"
NAME_ROW = re.compile(r'KX_SCRIPT_NAME\(\s*\w+\s*,\s*"([^"]+)"')
PATTERN_ROW = re.compile(r'KX_SCRIPT_PATTERN\(\s*\w+\s*,\s*"([^"]+)"\s*,\s*"([^"]*)"')
VALUE_ROW = re.compile(r'KX_SCRIPT_VALUE\(\s*\w+\s*,\s*"([^"]+)"\s*,\s*"([^"]*)"')
LITERAL = re.compile(r'''(\.\.\s*)?("([^"\\\n]*)"|'([^'\\\n]*)')(\s*\.\.)?''')
PROTOCOL = re.compile(r"_[A-Za-z]")
LUA_CONSTANT = re.compile(r'^\s*local\s+(\w+)\s*=\s*"(_[^"\\]*)"\s*$')
LUA_SET = re.compile(r'set_var\(\s*(?:"([^"\\]+)"|(\w+))\s*,\s*"([^"\\]*)"\s*\)')
LUA_COMPARE = re.compile(r'get_var\(\s*(?:"([^"\\]+)"|(\w+))\s*\)\s*[~=]=\s*"([^"\\]*)"')
CPP_FOLDERS = ("platform", "engine", "guitools", "gametools", "scenetools", "questengine", "gameframework", "game",
               "app")
CPP_SKIPPED = ("tests", "bench")
CPP_LITERAL = re.compile(r'"(_[A-Za-z][^"\\\n]*)"')
CPP_CALL = re.compile(r"\b(?:SetVar|GetVar|GetVarRef|HasVar|FireEvent)\(\s*$")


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
    values = {}
    for name, value in VALUE_ROW.findall(text):
        values.setdefault(name, set()).add(value)
    return names, patterns, values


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


def check_values(code, number, shown, constants, values):
    problems = []
    for regex in (LUA_SET, LUA_COMPARE):
        for match in regex.finditer(code):
            name = match.group(1) or constants.get(match.group(2))
            value = match.group(3)
            if name in values and value and value not in values[name]:
                problems.append(f"{shown}:{number}: '{value}' is not a value of '{name}' in the script protocol ({TABLE})")
    return problems


def check_script(path, shown, names, patterns, values):
    problems = []
    constants = {}
    with open(path, encoding="utf-8", errors="replace") as script:
        for number, line in enumerate(script, 1):
            code = code_of(line)
            constant = LUA_CONSTANT.match(code)
            if constant:
                constants[constant.group(1)] = constant.group(2)
            problems += check_values(code, number, shown, constants, values)
            for match in LITERAL.finditer(code):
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


def without_comments(text):
    """C++ text with its comments blanked (line breaks kept)."""
    out = []
    i = 0
    quote = None
    while i < len(text):
        c = text[i]
        if quote:
            out.append(c)
            if c == "\\" and i + 1 < len(text):
                out.append(text[i + 1])
                i += 2
                continue
            if c == quote or c == "\n":
                quote = None
            i += 1
        elif c in "\"'":
            quote = c
            out.append(c)
            i += 1
        elif text.startswith("//", i):
            end = text.find("\n", i)
            i = len(text) if end < 0 else end
        elif text.startswith("/*", i):
            end = text.find("*/", i)
            end = len(text) if end < 0 else end + 2
            out.append("\n" * text.count("\n", i, end))
            i = end
        else:
            out.append(c)
            i += 1
    return "".join(out)


def check_cpp(root, names, patterns):
    problems = []
    for folder in CPP_FOLDERS:
        for here, dirs, files in os.walk(os.path.join(root, folder)):
            dirs[:] = sorted(d for d in dirs if d not in CPP_SKIPPED)
            for name in sorted(files):
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(here, name)
                with open(path, encoding="utf-8", errors="replace") as source:
                    code = without_comments(source.read())
                for match in CPP_LITERAL.finditer(code):
                    text = match.group(1)
                    listed = text in names or any(regex.match(text) for _, regex in patterns)
                    if listed or CPP_CALL.search(code, max(0, match.start() - 80), match.start()):
                        number = code.count("\n", 0, match.start()) + 1
                        shown = os.path.relpath(path, root)
                        problems.append(f"{shown}:{number}: '{text}' spells out a name of the script protocol: "
                                        f"list it in {TABLE} and take its constant from ScriptProtocol.h")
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
    names, patterns, values = read_table(root)
    problems = []
    for path, shown in scripts(root, argv[2:]):
        problems += check_script(path, shown, names, patterns, values)
    problems += check_cpp(root, names, patterns)
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print(f"script name check: {len(problems)} problem(s)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
