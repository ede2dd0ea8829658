"""Little-endian, fixed-width byte building shared by the format writers."""

import struct


class Writer:
    def __init__(self):
        self._parts = bytearray()

    def _put(self, fmt, v):
        self._parts += struct.pack("<" + fmt, v)
        return self

    def u8(self, v):
        return self._put("B", v)

    def u16(self, v):
        return self._put("H", v)

    def u32(self, v):
        return self._put("I", v)

    def i32(self, v):
        return self._put("i", v)

    def f32(self, v):
        return self._put("f", v)

    def raw(self, data):
        self._parts += data
        return self

    def short_string(self, text):
        """One length byte counting the terminating zero, the bytes, the zero."""
        data = text.encode("ascii")
        if len(data) + 1 > 255:
            raise ValueError("string too long for a length byte: %r" % text)
        self.u8(len(data) + 1)
        self._parts += data + b"\0"
        return self

    def bytes(self):
        return bytes(self._parts)


def tagged_file(tag, version, body):
    """The common head of the engine's files: total length, five tag letters,
    version; the length counts the whole file, head included."""
    if len(tag) != 5:
        raise ValueError("tags are five letters: %r" % tag)
    head_size = 4 + 5 + 4
    return Writer().u32(head_size + len(body)).raw(tag.encode("ascii")).u32(version).raw(body).bytes()
