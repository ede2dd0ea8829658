#!/usr/bin/env python3
"""Puts the sources of each target into unity groups whose files can share
one translation unit.

A unity file includes several sources one after another, so what a source
declares at namespace scope (its helpers in an anonymous namespace, its
aliases and constants), the namespaces it opens with `using namespace` and
the global names of the headers it includes are all seen by the sources
after it. Two sources go into one group only when no name either of them
sees unqualified would mean something else in the other: no helper of the
same name defined twice, none that a `using namespace` of the other makes
ambiguous.

The scan reads the sources as the project formats them (declarations of a
namespace's scope start in the first column) and errs on the side of
keeping files apart; a source it cannot place safely is left out of unity
builds by the SKIP_UNITY_BUILD_INCLUSION property in CMake.

Usage: unity_groups.py ROOT BATCH LIST OUT
  LIST holds "target<TAB>source" lines; OUT gets "target<TAB>source<TAB>group".
"""

import os
import re
import sys

KEYWORDS = {
    "return", "namespace", "template", "public", "private", "protected", "case", "default", "if", "for",
    "while", "switch", "do", "else", "static_assert", "typedef", "using", "friend", "extern", "operator",
    "sizeof", "alignof", "decltype", "new", "delete", "throw", "try", "catch", "goto", "break", "continue",
}

RAW_STRING = re.compile(r'R"([^(\s]*)\(')
STRING = re.compile(r'"(?:\\.|[^"\\])*"|\'(?:\\.|[^\'\\])*\'')
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
DEFINE = re.compile(r"^\s*#\s*define\s+(\w+)")
NAMESPACE = re.compile(r"^(?:inline\s+)?namespace\s*([\w:]*)\s*\{")
DIRECTIVE = re.compile(r"^using\s+namespace\s+([\w:]+)\s*;")
USING_DECL = re.compile(r"^using\s+(?:typename\s+)?((?:::)?[\w:]+)::(\w+)\s*;")
ALIAS = re.compile(r"^using\s+(\w+)\s*=")
TYPEDEF = re.compile(r"^typedef\b.*?\b(\w+)\s*(?:\[[^\]]*\])?\s*;")
TYPE = re.compile(r"^(?:template\s*<.*>\s*)?(?:class|struct|union|enum(?:\s+class|\s+struct)?)\s+(?:\[\[[^\]]*\]\]\s*)?(\w+)")
TEMPLATE_ARGS = re.compile(r"<[^<>]*>")
ATTRIBUTE = re.compile(r"\[\[.*?\]\]|\balignas\s*\([^)]*\)")
NAMED = re.compile(r"^([\w:\s\*&]*?[\w\*&>])\s*\b(\w+)\s*(\(|=|\[|\{|;)")


def code_lines(path):
    """The file's lines without comments, string contents or raw strings
    (but for the names of included files)."""
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
    except OSError:
        return []
    out = []
    in_comment = False
    raw_end = None
    for line in text.split("\n"):
        if raw_end is not None:
            at = line.find(raw_end)
            if at < 0:
                out.append("")
                continue
            line = '""' + line[at + len(raw_end):]
            raw_end = None
        if in_comment:
            at = line.find("*/")
            if at < 0:
                out.append("")
                continue
            line = line[at + 2:]
            in_comment = False
        if INCLUDE.match(line):
            out.append(line)
            continue
        while True:
            m = RAW_STRING.search(line)
            if not m:
                break
            end = ")" + m.group(1) + '"'
            close = line.find(end, m.end())
            if close < 0:
                line = line[:m.start()] + '""'
                raw_end = end
                break
            line = line[:m.start()] + '""' + line[close + len(end):]
        line = STRING.sub('""', line)
        cut = line.find("//")
        if cut >= 0:
            line = line[:cut]
        while True:
            start = line.find("/*")
            if start < 0:
                break
            end = line.find("*/", start + 2)
            if end < 0:
                line = line[:start]
                in_comment = True
                break
            line = line[:start] + " " + line[end + 2:]
        out.append(line)
    return out


class Scan:
    """What one file declares at namespace scope and what it brings in."""

    def __init__(self, path):
        self.includes = []
        self.directives = []
        # namespace path ("" global, "~" anonymous parts) -> names
        self.names = {}
        self.using = {}  # name -> qualified identity
        self.macros = set()
        stack = []  # per open brace: the namespace path it opened, or None
        for line in code_lines(path):
            m = INCLUDE.match(line)
            if m:
                self.includes.append(m.group(1))
                continue
            m = DEFINE.match(line)
            if m:
                self.macros.add(m.group(1))
                continue
            if line.lstrip().startswith("#"):
                continue
            at_scope = all(s is not None for s in stack)
            if at_scope and line[:1] not in ("", " ", "\t", "}"):
                self._declaration(line, "::".join(s for s in stack if s))
            for ch in line:
                if ch == "{":
                    stack.append(None)
                elif ch == "}" and stack:
                    stack.pop()
            if at_scope:
                m = NAMESPACE.match(line)
                if m and line.count("{") == 1 and stack:
                    stack[-1] = m.group(1) or "~"

    def _declaration(self, line, ns):
        m = DIRECTIVE.match(line)
        if m:
            self.directives.append(m.group(1).lstrip(":"))
            return
        m = USING_DECL.match(line)
        if m:
            self.using[m.group(2)] = m.group(1).lstrip(":") + "::" + m.group(2)
            return
        if line.startswith("namespace") or line.startswith("inline namespace"):
            return
        for pattern in (ALIAS, TYPEDEF, TYPE):
            m = pattern.match(line)
            if m:
                self.names.setdefault(ns, set()).add(m.group(1))
                return
        if "operator" in line:
            return
        plain = ATTRIBUTE.sub("", line).lstrip()
        while True:
            shorter = TEMPLATE_ARGS.sub("", plain)
            if shorter == plain:
                break
            plain = shorter
        m = NAMED.match(plain)
        if not m:
            return
        prefix, name = m.group(1).strip(), m.group(2)
        first = prefix.split()[0] if prefix.split() else ""
        if not prefix or prefix.endswith("::") or first in KEYWORDS or name in KEYWORDS:
            return
        if re.fullmatch(r"[A-Z0-9_]+", prefix):
            return
        self.names.setdefault(ns, set()).add(name)


def read_targets(listing):
    """target -> its sources, from the "target<TAB>source" lines."""
    targets = {}
    with open(listing, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line:
                target, source = line.split("\t")
                targets.setdefault(target, []).append(source)
    return targets


class Project:
    """The project's headers, each scanned once, and every header's
    namespace-scope names by namespace."""

    def __init__(self, root):
        self.root = root
        self.headers = {}
        self.by_namespace = {}
        for dirpath, dirnames, filenames in os.walk(root):
            dirnames[:] = [d for d in dirnames if not d.startswith(".") and d != "build"]
            for name in filenames:
                if name.endswith((".h", ".hpp")):
                    rel = os.path.relpath(os.path.join(dirpath, name), root)
                    scan = self.header(rel)
                    for ns, names in scan.names.items():
                        if "~" not in ns.split("::"):
                            self.by_namespace.setdefault(ns, set()).update(names)

    def header(self, rel):
        if rel not in self.headers:
            path = os.path.join(self.root, rel)
            self.headers[rel] = Scan(path) if os.path.isfile(path) else None
        return self.headers[rel]

    def _reach(self, rel, seen):
        if rel in seen:
            return
        seen.add(rel)
        scan = self.header(rel)
        if scan:
            for inc in scan.includes:
                self._reach(inc, seen)

    def included(self, scan):
        seen = set()
        for inc in scan.includes:
            self._reach(inc, seen)
        return [h for h in seen if self.headers.get(h)]

    def seen_names(self, source):
        """name -> identities the source sees unqualified at global scope."""
        scan = Scan(source)
        seen = {}

        def add(name, identity):
            seen.setdefault(name, set()).add(identity)

        for ns, names in scan.names.items():
            parts = ns.split("::") if ns else []
            if not parts or "~" in parts:
                for name in names:
                    add(name, "d:" + source + ":" + name)
        for name in scan.macros:
            add(name, "m:" + source + ":" + name)
        directives = list(scan.directives)
        for rel in self.included(scan):
            h = self.headers[rel]
            for name in h.names.get("", ()):
                add(name, "h::" + name)
            for name in h.macros:
                add(name, "m:" + rel + ":" + name)
            for name, qualified in h.using.items():
                add(name, "h:" + qualified)
            directives.extend(h.directives)
        for name, qualified in scan.using.items():
            add(name, "h:" + qualified)
        for ns in set(directives):
            for name in self.by_namespace.get(ns, ()):
                add(name, "h:" + ns + "::" + name)
        return seen


def clash(a, b):
    small, large = (a, b) if len(a) <= len(b) else (b, a)
    for name, ids in small.items():
        other = large.get(name)
        if other is not None and other != ids:
            return True
    return False


def groups_of(project, sources, batch):
    """The sources in groups of at most `batch`, each source in the first
    group none of whose sources it clashes with."""
    groups = []  # lists of (source, seen)
    for source in sorted(sources):
        seen = project.seen_names(source)
        for group in groups:
            if len(group) < batch and not any(clash(seen, s) for _, s in group):
                group.append((source, seen))
                break
        else:
            groups.append([(source, seen)])
    return groups


def main():
    root, batch, listing, output = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
    targets = read_targets(listing)
    project = Project(root)
    with open(output, "w", encoding="utf-8") as out:
        for target, sources in targets.items():
            for number, group in enumerate(groups_of(project, sources, batch)):
                for source, _ in group:
                    out.write(f"{target}\t{source}\t{number}\n")


if __name__ == "__main__":
    main()
