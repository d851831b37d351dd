"""The plain-HTTP asset server: the version text file, the CDN version file and the signed sample
package, found by the tail of the path whatever head the shell's asset URL has:
  .../ver/<app code>/<channel>/<app code><channel><version code>.txt   the 16-line version text file
  .../cdn/<index>.txt                                                 the CDN version file
  .../hotfix/hotfix_<version>.zip and .zip.sig                        the package and its signature
and the development endpoints of the backend itself:
  GET  /_dev/records?since=N   the records from number N on, as a JSON array
  POST /_dev/behaviour         changes what the backend answers (see behaviour.py)
  POST /_dev/reset             the default behaviour, and no records
"""
import http.server
import json
import os
import re
import urllib.parse

_VERSION_TEXT = re.compile(r".*/ver/([^/]+)/([^/]+)/([^/]+)\.txt")
_CDN = re.compile(r".*/cdn/([0-9]+)\.txt")
_PACKAGE = re.compile(r".*/hotfix/(hotfix_[A-Za-z0-9_][A-Za-z0-9._-]*\.zip)(\.sig)?")


class AssetServer(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, port, records, behaviour, content, package_folder, verbose):
        super().__init__(("127.0.0.1", port), AssetHandler)
        self.records, self.behaviour, self.content = records, behaviour, content
        self.package_folder, self.verbose = package_folder, verbose


class AssetHandler(http.server.BaseHTTPRequestHandler):
    server_version = "QuorvellaAssets/1"

    def log_message(self, fmt, *args):
        if self.server.verbose:
            super().log_message(fmt, *args)

    def _send(self, status, body, content_type="application/octet-stream", declared=None):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body) if declared is None else declared))
        self.end_headers()
        self.wfile.write(body)

    def _json(self, status, value):
        self._send(status, json.dumps(value, ensure_ascii=False).encode("utf-8"), "application/json")

    def _text(self, status, text):
        self._send(status, text.encode("utf-8"), "text/plain; charset=utf-8")

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        if url.path == "/_dev/records":
            since = urllib.parse.parse_qs(url.query).get("since", ["0"])[0]
            return self._json(200, self.server.records.since(int(since) if since.isdigit() else 0))
        status = self._asset(url.path)
        self.server.records.add("asset", path=url.path, status=status)

    def do_POST(self):
        path = urllib.parse.urlsplit(self.path).path
        length = int(self.headers.get("Content-Length", "0") or 0)
        raw = self.rfile.read(length) if 0 < length <= 1 << 20 else b""
        if path == "/_dev/reset":
            self.server.behaviour.reset()
            self.server.records.clear()
            return self._json(200, {"code": 0})
        if path != "/_dev/behaviour":
            return self._json(404, {"code": -404, "msg": "not found"})
        try:
            self._json(200, self.server.behaviour.update(json.loads(raw.decode("utf-8") or "{}")))
        except (ValueError, UnicodeDecodeError) as e:
            self._json(400, {"code": -400, "msg": str(e)})

    # Each route answers and returns the status it sent, for the record.
    def _asset(self, path):
        m = _PACKAGE.fullmatch(path)
        if m:
            return self._package(m.group(1), bool(m.group(2)))
        m = _VERSION_TEXT.fullmatch(path)
        if m:
            return self._version_text(*m.groups())
        m = _CDN.fullmatch(path)
        if m:
            return self._cdn()
        self._text(404, "not found\n")
        return 404

    def _version_text(self, app_code, channel, name):
        version_code = name[len(app_code + channel):]
        if not name.startswith(app_code + channel) or not version_code.isdigit():
            self._text(404, "no version file of that name\n")
            return 404
        fault = self.server.behaviour.take_fault("version_text_faults")
        if fault == "status":
            self._text(503, "unavailable\n")
            return 503
        lines = self.server.content.version_text(int(version_code)).split("\n")
        if fault == "bad_line3":
            lines[2] = "newest"
        self._text(200, "\n".join(lines))
        return 200

    def _cdn(self):
        fault = self.server.behaviour.take_fault("cdn_faults")
        if fault == "status":
            self._text(404, "not found\n")
            return 404
        text = self.server.content.cdn_text()
        self._text(200, text.split("\n")[0] if fault == "one_line" else text)
        return 200

    def _package(self, name, signature):
        mode = self.server.behaviour.get("package")
        path = os.path.join(self.server.package_folder, "hotfix", name + (".sig" if signature else ""))
        if mode == "status" or (signature and mode == "unsigned") or not os.path.isfile(path):
            self._text(404, "not found\n")
            return 404
        with open(path, "rb") as f:
            data = f.read()
        if signature and mode == "wrong_signature":
            # Another well-formed signature (hexadecimal digits): one digit changed.
            data = (b"1" if data[:1] == b"0" else b"0") + data[1:]
        elif not signature and mode == "corrupt":
            middle = len(data) // 2
            data = data[:middle] + bytes([data[middle] ^ 0xFF]) + data[middle + 1:]
        elif not signature and mode == "truncated":
            # The reply promises every byte and the connection ends half-way.
            self._send(200, data[:len(data) // 2], declared=len(data))
            self.close_connection = True
            return 200
        self._send(200, data)
        return 200
