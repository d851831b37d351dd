"""The signature of a backend API request, checked as the shell's client makes it: the arguments
sorted by key in the culture-aware order (letters alphabetically whatever their case, lower case
first only between keys otherwise equal, digits before letters, punctuation before digits), joined
as key=value with "&", then the lower-case hexadecimal MD5 of that text + "&key=" + the shared key.
Keys and values travel unescaped; the query text is taken as the bytes that arrived (read as
Latin-1, one character a byte), so that bytes outside ASCII sort and hash as the client's do.
"""
import functools
import hashlib
import hmac

_ORDER = "\t\n\v\f\r _-,;:!?.'\"()[]{}@*/\\&#%`^+<=>|~$0123456789abcdefghijklmnopqrstuvwxyz"


def _weight(ch):
    pos = _ORDER.find(ch.lower()) if ch.isascii() else -1
    return pos if pos >= 0 else 256 + ord(ch)


def _compare_keys(a, b):
    for x, y in zip(a, b):
        wx, wy = _weight(x), _weight(y)
        if wx != wy:
            return -1 if wx < wy else 1
    if len(a) != len(b):
        return -1 if len(a) < len(b) else 1
    for x, y in zip(a, b):
        if x != y:
            return -1 if "a" <= x <= "z" else 1
    return 0


def sign(pairs, key):
    ordered = sorted(pairs, key=functools.cmp_to_key(lambda p, q: _compare_keys(p[0], q[0])))
    content = "&".join(k + "=" + v for k, v in ordered)
    return hashlib.md5(content.encode("latin-1") + b"&key=" + key.encode("utf-8")).hexdigest()


def check_query(query, key):
    """(accepted, arguments) for a raw query text; the "sign" argument must appear exactly once."""
    pairs, signs = [], []
    for piece in query.split("&"):
        if not piece:
            continue
        name, _, value = piece.partition("=")
        (signs if name == "sign" else pairs).append((name, value))
    arguments = dict(pairs)
    if len(signs) != 1:
        return False, arguments
    # Compared as bytes: a text comparison refuses characters outside ASCII by raising.
    given = signs[0][1].encode("latin-1", "replace")
    return hmac.compare_digest(given, sign(pairs, key).encode("ascii")), arguments
