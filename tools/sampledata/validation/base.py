"""What every check of the sample data shares: the tree being checked with
its list of problems, the binary reader, and the resource lists and names
the data files point at."""

import os
import re
import struct
import xml.etree.ElementTree as ET

import paths
from validation.rules import RULES


CONSOLE_FONT = "console"
# Fonts the game's code asks for by name (the front end's are SHELL_FONTS):
# the level's labels and the inventory bar's counts and names. A name the
# font list lacks leaves its labels without text.
GAME_FONTS = ("items_list_title", "ho_item_title", "comment_box", "mini_game_description",
              "mini_game_description_title", "map_location_title", "items_count_label", "inventory_item_name")
# Texts are shown in these fonts, so they must have a glyph for every letter.
TEXT_FONTS = ["sans16", "sans24"]


class Problem(str):
    """A problem's words, with the rule of the data it breaks."""

    def __new__(cls, rule, text):
        if rule not in RULES:
            raise KeyError("no rule %r in the validator's list" % rule)
        problem = super().__new__(cls, text)
        problem.rule = rule
        return problem


class FormatError(Exception):
    """A file that cannot be read on, with the rule its reader holds it to."""

    def __init__(self, rule, text):
        super().__init__(text)
        self.problem = Problem(rule, text)


def problem_of(error):
    """The problem a failed read reports: its reader's, or a file not there
    to read."""
    if isinstance(error, FormatError):
        return error.problem
    return Problem("file-present", str(error))


class Reader:
    """A binary file's fields in order; a fault raises FormatError under the
    file's rule."""

    def __init__(self, data, path, rule):
        self.data, self.path, self.at, self.rule = data, path, 0, rule

    def fail(self, text):
        raise FormatError(self.rule, text)

    def take(self, size):
        if size < 0 or self.at + size > len(self.data):
            self.fail("%s: %d bytes wanted at offset %d, file has %d" % (self.path, size, self.at, len(self.data)))
        chunk = self.data[self.at:self.at + size]
        self.at += size
        return chunk

    def unpack(self, fmt):
        return struct.unpack("<" + fmt, self.take(struct.calcsize("<" + fmt)))

    def short(self):
        (n,) = self.unpack("B")
        raw = self.take(n)
        if n == 0 or raw[-1] != 0:
            self.fail("%s: short string at %d lacks its terminating zero" % (self.path, self.at - n))
        return raw.split(b"\0", 1)[0].decode("ascii")

    def head(self, tag, versions):
        length, found, version = struct.unpack("<I5sI", self.take(13))
        if found != tag.encode() or length != len(self.data):
            self.fail("%s: tag %r, length %d for a file of %d bytes" % (self.path, found, length, len(self.data)))
        if version not in versions:
            self.fail("%s: version %d" % (self.path, version))
        return version

    def end(self):
        if self.at != len(self.data):
            self.fail("%s: %d bytes after the last field" % (self.path, len(self.data) - self.at))


class Tree:
    def __init__(self, root):
        self.root = root
        self.problems = []

    def problem(self, rule, text):
        self.problems.append(Problem(rule, text))

    def report(self, error):
        """A FormatError or OSError caught while checking, as its problem."""
        self.problems.append(problem_of(error))

    def disk(self, data_path):
        return os.path.join(self.root, paths.disk_path(data_path))

    def exists(self, data_path):
        return os.path.isfile(self.disk(data_path))

    def read(self, data_path):
        with open(self.disk(data_path), "rb") as f:
            return f.read()

    def xml(self, data_path):
        if not self.exists(data_path):
            raise FormatError("xml-file", "%s is missing" % data_path)
        try:
            return ET.fromstring(self.read(data_path))
        except ET.ParseError as error:
            raise FormatError("xml-file", "%s: %s" % (data_path, error))


SUB_ANIMATION_TAGS = ("fade", "model", "shader", "movement", "video", "follow_mouse", "window", "button",
                      "check_box", "slider", "scroll_area", "text_label", "edit_box")


def resolve_data_path(base_file, path):
    """A script path a scene names, as the scene player resolves it: a
    leading "\\" starts from the data root, anything else from the scene's
    folder; ".." climbs."""
    parts = [] if path.startswith("\\") else paths.folder_of(base_file).split("\\")
    for part in path.lstrip("\\").split("\\"):
        if part == "..":
            if not parts:
                raise FormatError("path-inside-root", "%s: %s climbs above the install root" % (base_file, path))
            parts.pop()
        elif part:
            parts.append(part)
    return "\\".join(parts)


def resource_entries(tree, data_path):
    """Each named entry of a resource list with its full name: the names of
    the unnamed groups around it, each followed by "/", then its own."""
    def visit(element, prefix):
        name = element.get("name")
        if name:
            yield prefix + name, element
            return
        inner = prefix + element.tag + "/" if element.tag != "resources" else prefix
        for child in element:
            yield from visit(child, inner)
    return visit(tree.xml(data_path), "")


def read_resource_list(tree, data_path, packs=None, files=None):
    """Material names of a resource list, each with its texture name; the
    texture packs' names with their files go into `packs`, the models' and
    particle systems' names with their kind and file into `files`."""
    shaders = {}
    for name, element in resource_entries(tree, data_path):
        if element.tag == "shader":
            shaders[name] = element.get("texture_name", "")
        elif element.tag == "texture_pack" and packs is not None:
            packs[name] = resolve_data_path(data_path, element.get("file_name", ""))
        elif element.tag in ("model", "particles") and files is not None:
            files[name] = (element.tag, resolve_data_path(data_path, element.get("file_name", "")))
    return shaders


# A name that becomes a file or a folder: lower-case letters, digits and "_",
# with dots only between them (no separator, no "..", no leading dot).
PLAIN_NAME = re.compile(r"[a-z0-9_]+(\.[a-z0-9_]+)*\Z")


def is_plain(name):
    return bool(name) and bool(PLAIN_NAME.match(name))
