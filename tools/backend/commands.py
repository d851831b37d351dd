"""The WebSocket channel's command format, as far as the backend speaks it: one binary message per
command, the command id first, then the fields of the command's field list. Integers, counts and
lengths are big-endian, floats little-endian, texts a byte count and their UTF-8 bytes, a group a
record count and its records. A field list is given as a form text: items separated by "-", a group
in brackets (I-U-[I-F]-B).

    encode(1001, "I-U", [1, "hello"])  ->  b"\x00\x00\x03\xe9\x00\x00\x00\x01\x00\x00\x00\x05hello"
"""
import struct

# What the service sends on its own: a greeting when a client connects.
HELLO = 1001
HELLO_FORM = "I-U"

_LETTERS = {"B": ">?", "S": ">h", "I": ">i", "F": "<f", "L": ">q"}


def parse_form(text):
    """The field list of a form text: a list of letters and nested lists."""
    items, token, i = [], "", 0
    while i < len(text):
        c = text[i]
        if c == "[":
            depth, j = 1, i + 1
            while depth:
                if j >= len(text):
                    raise ValueError("unclosed group in form " + text)
                depth += {"[": 1, "]": -1}.get(text[j], 0)
                j += 1
            items.append(parse_form(text[i + 1:j - 1]))
            i = j
        elif c == "-":
            if token:
                items.append(token)
            token, i = "", i + 1
        else:
            token, i = token + c, i + 1
    if token:
        items.append(token)
    return items


def _encode_fields(form, values):
    out = b""
    for entry, value in zip(form, values):
        if isinstance(entry, list):
            out += struct.pack(">i", len(value)) + b"".join(_encode_fields(entry, r) for r in value)
        elif entry == "U":
            data = value.encode("utf-8")
            out += struct.pack(">i", len(data)) + data
        elif entry in _LETTERS:
            out += struct.pack(_LETTERS[entry], value)
    return out


def encode(command, form_text, values):
    form = parse_form(form_text)
    if len(values) < len(form):
        raise ValueError("command %d needs %d values" % (command, len(form)))
    return struct.pack(">i", command) + _encode_fields(form, values)


def command_of(message):
    """The command id of a received message; None when it is shorter than an id."""
    return struct.unpack(">i", message[:4])[0] if len(message) >= 4 else None
