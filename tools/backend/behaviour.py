"""What the backend answers, adjustable while it runs (through the asset server's /_dev/behaviour),
so that tests and a developer can show the shell each road and each failure.

Keys (a POST replaces the keys it names; /_dev/reset brings back the defaults):
  "platform"             object merged over the platform-information reply; null removes a key
  "platform_faults"      list, one taken per platform-information request:
                         "code" (a reply with code -2), "status" (HTTP 503), "not_json",
                         "no_channel" (the reply without "channelName")
  "version_text"         object from line number ("3") to the text of that line of the version
                         text file
  "version_text_faults"  list, one per version-text request: "status", "bad_line3" (not a number)
  "cdn_text"             the whole CDN version file (default: "hotfix_<version>", "assets-<n>")
  "cdn_faults"           list, one per CDN request: "status", "one_line"
  "package"              how the package and its signature are served until changed:
                         "ok", "truncated" (the transfer is cut half-way), "corrupt" (bytes changed,
                         the signature of the original), "unsigned" (no .sig), "wrong_signature"
                         (a signature that does not verify), "status" (HTTP 404 for both)
"""
import copy
import threading

PACKAGE_MODES = ("ok", "truncated", "corrupt", "unsigned", "wrong_signature", "status")
_FAULTS = {
    "platform_faults": ("code", "status", "not_json", "no_channel"),
    "version_text_faults": ("status", "bad_line3"),
    "cdn_faults": ("status", "one_line"),
}
_DEFAULTS = {
    "platform": {},
    "platform_faults": [],
    "version_text": {},
    "version_text_faults": [],
    "cdn_text": None,
    "cdn_faults": [],
    "package": "ok",
}


class Behaviour:
    def __init__(self):
        self._lock = threading.Lock()
        self._values = copy.deepcopy(_DEFAULTS)

    def update(self, changes):
        """Checks every change first, then applies them all; raises ValueError for a bad one."""
        if not isinstance(changes, dict):
            raise ValueError("the behaviour is a JSON object")
        for key, value in changes.items():
            self._check(key, value)
        with self._lock:
            self._values.update(copy.deepcopy(changes))
            return copy.deepcopy(self._values)

    def reset(self):
        with self._lock:
            self._values = copy.deepcopy(_DEFAULTS)

    def get(self, key):
        with self._lock:
            return copy.deepcopy(self._values[key])

    def take_fault(self, key):
        """The next fault of a list, removed from it; None when the list is empty."""
        with self._lock:
            faults = self._values[key]
            return faults.pop(0) if faults else None

    @staticmethod
    def _check(key, value):
        if key not in _DEFAULTS:
            raise ValueError("unknown behaviour key " + key)
        if key in _FAULTS:
            if not isinstance(value, list) or any(v not in _FAULTS[key] for v in value):
                raise ValueError(key + " is a list of " + ", ".join(_FAULTS[key]))
        elif key in ("platform", "version_text"):
            if not isinstance(value, dict):
                raise ValueError(key + " is a JSON object")
            if key == "version_text" and any(not k.isdigit() or not 1 <= int(k) <= 16 for k in value):
                raise ValueError("version_text keys are line numbers 1 to 16")
        elif key == "cdn_text":
            if value is not None and not isinstance(value, str):
                raise ValueError("cdn_text is a text or null")
        elif key == "package" and value not in PACKAGE_MODES:
            raise ValueError("package is one of " + ", ".join(PACKAGE_MODES))
