"""Scene, include-library and resource-list files as XML text. Elements keep
their attributes in the order given, so a file is the same from build to
build and reads like one written by hand."""

import xml.etree.ElementTree as ET


def node(tag, attributes=None, *children, text=None):
    element = ET.Element(tag, {k: str(v) for k, v in (attributes or {}).items()})
    element.extend(children)
    if text is not None:
        element.text = text
    return element


def xml_bytes(root):
    ET.indent(root)
    return b'<?xml version="1.0" encoding="utf-8"?>\n' + ET.tostring(root, encoding="utf-8") + b"\n"


def numbers(*values):
    """Numbers as attribute text: "64 560", without needless decimals."""
    return " ".join("%g" % v for v in values)
