"""The HTTPS side of the backend: the signed API under /ai_api ("platform/info") and the usage-log
and access-log endpoints, which keep what they receive.

One connection is served at a time, each closed after its reply, so that the records keep the order
in which the shell's requests reached the server.
"""
import http.server
import json
import socket

from site_content import SiteContent
import signing

API_ROOT = "/ai_api/"
USAGE_LOG_PREFIX = "/logServer/log/ai/"
ACCESS_LOG_PATH = "/logServer/log/point"
MAX_BODY_BYTES = 1 << 20
HANDSHAKE_SECONDS = 10


class SequentialTlsServer(http.server.HTTPServer):
    """Accepts plain TCP and completes each TLS handshake under a time-out, so that a client that
    never finishes one cannot hold the server."""

    def __init__(self, port, context, records, content, sign_key, verbose):
        super().__init__(("127.0.0.1", port), ApiHandler)
        self.context, self.records, self.content = context, records, content
        self.sign_key, self.verbose = sign_key, verbose

    def get_request(self):
        conn, address = self.socket.accept()
        conn.settimeout(HANDSHAKE_SECONDS)
        try:
            return self.context.wrap_socket(conn, server_side=True), address
        except (OSError, socket.timeout):
            conn.close()
            raise

    def handle_error(self, request, client_address):
        if self.verbose:
            super().handle_error(request, client_address)


class ApiHandler(http.server.BaseHTTPRequestHandler):
    server_version = "QuorvellaBackend/1"
    protocol_version = "HTTP/1.0"

    def log_message(self, fmt, *args):
        if self.server.verbose:
            super().log_message(fmt, *args)

    def _reply(self, status, payload):
        body = payload if isinstance(payload, bytes) else json.dumps(payload, ensure_ascii=False).encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", "application/json; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        path, _, query = self.path.partition("?")
        if not path.startswith(API_ROOT):
            return self._reply(404, {"code": -404, "msg": "not found"})
        accepted, arguments = signing.check_query(query, self.server.sign_key)
        self.server.records.add("api", path=path, query=query, accepted=accepted)
        if not accepted:
            return self._reply(200, {"code": -1, "msg": "sign error"})
        if path[len(API_ROOT):] != "platform/info":
            return self._reply(404, {"code": -404, "msg": "unknown api"})
        self._platform_info(arguments)

    def _platform_info(self, arguments):
        content: SiteContent = self.server.content
        fault = content.behaviour.take_fault("platform_faults")
        if fault == "status":
            return self._reply(503, {"code": -503, "msg": "unavailable"})
        if fault == "not_json":
            return self._reply(200, b"<html>busy</html>")
        if fault == "code":
            return self._reply(200, {"code": -2, "msg": "platform busy"})
        reply = content.platform_info()
        if fault == "no_channel":
            reply.pop("channelName", None)
        if "appCode" not in arguments or "platformId" not in arguments:
            reply = {"code": -3, "msg": "appCode and platformId are required"}
        self._reply(200, reply)

    def do_POST(self):
        path = self.path.partition("?")[0]
        if path.startswith(USAGE_LOG_PREFIX) and len(path) > len(USAGE_LOG_PREFIX):
            kind = "usage"
        elif path == ACCESS_LOG_PATH:
            kind = "access"
        else:
            return self._reply(404, {"code": -404, "msg": "not found"})
        try:
            length = int(self.headers.get("Content-Length", ""))
        except ValueError:
            return self._reply(411, {"code": -411, "msg": "length required"})
        if not 0 <= length <= MAX_BODY_BYTES:
            return self._reply(413, {"code": -413, "msg": "too large"})
        raw = self.rfile.read(length)
        try:
            self.server.records.add(kind, path=path, body=json.loads(raw.decode("utf-8")))
        except (UnicodeDecodeError, json.JSONDecodeError):
            self.server.records.add(kind, path=path, text=raw.decode("utf-8", "replace"))
            return self._reply(400, {"code": -400, "msg": "not JSON"})
        self._reply(200, {"code": 0, "msg": "ok"})
