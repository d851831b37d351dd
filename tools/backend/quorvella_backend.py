#!/usr/bin/python3
"""The local development backend of the Quorvella shell, on loopback:

  HTTPS   the signed API under /ai_api ("platform/info"), the usage log under
          /logServer/log/ai/<project> and the access log at /logServer/log/point
  HTTP    the asset server: version files, the CDN version file, the signed sample package, and the
          development endpoints /_dev/records, /_dev/behaviour, /_dev/reset
  WS      the WebSocket service at /ai_server_test/ws/connect

At first start it makes its own certificate authority in the state folder (ca/ca.pem: the file the
shell's "extra_ca_file" setting names). A port of 0 takes a free one; once serving, it writes the
ports it bound to --ports-file (JSON: https, assets, ws, ca) and prints them in one line. The
request-signing key comes from the settings file ("request_sign_key") and is never printed.

  quorvella_backend.py --state DIR --settings FILE --package DIR [--https-port N] [--asset-port N]
                       [--ws-port N] [--ports-file FILE] [--until-stdin-closes] [--verbose]
"""
import sys

# The modules beside this one stay as they are in the checkout: no compiled copies next to them.
sys.dont_write_bytecode = True

import argparse  # noqa: E402
import json  # noqa: E402
import os  # noqa: E402
import signal  # noqa: E402
import threading  # noqa: E402

from api_server import SequentialTlsServer
from asset_server import AssetServer
from behaviour import Behaviour
from certificates import CertificateAuthority
from records import Records
from site_content import SiteContent, find_package_version
from ws_service import WebSocketService


def read_setting(path, key):
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0]
            name, sep, value = line.partition("=")
            if sep and name.strip() == key:
                return value.strip()
    return None


def write_atomically(path, text):
    with open(path + ".tmp", "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(path + ".tmp", path)


def parse_arguments():
    p = argparse.ArgumentParser(description="The Quorvella shell's local development backend.")
    p.add_argument("--state", required=True, help="folder of the certificate authority and the records")
    p.add_argument("--settings", default=os.environ.get("QUORVELLA_SETTINGS"),
                   help="settings file holding request_sign_key (default: $QUORVELLA_SETTINGS)")
    p.add_argument("--package", required=True, help="folder holding hotfix/hotfix_<version>.zip and its .sig")
    p.add_argument("--https-port", type=int, default=0)
    p.add_argument("--asset-port", type=int, default=0)
    p.add_argument("--ws-port", type=int, default=0)
    p.add_argument("--ports-file")
    p.add_argument("--until-stdin-closes", action="store_true", help="stop when standard input ends")
    p.add_argument("--verbose", action="store_true", help="log each request to stderr")
    return p.parse_args()


def fail(message):
    print("quorvella_backend: " + message, file=sys.stderr)
    sys.exit(2)


def main():
    args = parse_arguments()
    if not args.settings or not os.path.isfile(args.settings):
        fail("no settings file (--settings or QUORVELLA_SETTINGS)")
    sign_key = read_setting(args.settings, "request_sign_key")
    if not sign_key:
        fail(args.settings + " has no request_sign_key")
    version = find_package_version(args.package)
    if version is None:
        print("quorvella_backend: no package hotfix/hotfix_<version>.zip in " + args.package, file=sys.stderr)

    os.makedirs(args.state, exist_ok=True)
    authority = CertificateAuthority(args.state)
    authority.ensure()
    records, behaviour = Records(args.state), Behaviour()
    ports = {}
    content = SiteContent(ports, version, behaviour)
    try:
        api = SequentialTlsServer(args.https_port, authority.server_context(), records, content, sign_key, args.verbose)
        assets = AssetServer(args.asset_port, records, behaviour, content, args.package, args.verbose)
        ws = WebSocketService(args.ws_port, records)
        ws.start()
    except OSError as e:
        fail("cannot bind: " + str(e))
    ports.update(https=api.server_address[1], assets=assets.server_address[1], ws=ws.port)

    threads = [threading.Thread(target=s.serve_forever, daemon=True) for s in (api, assets)]
    for t in threads:
        t.start()
    if args.ports_file:
        write_atomically(args.ports_file, json.dumps({**ports, "ca": authority.ca_cert}) + "\n")
    print("quorvella_backend: https %d, assets %d, ws %d, ca %s" % (ports["https"], ports["assets"], ports["ws"],
                                                                  authority.ca_cert), flush=True)

    done = threading.Event()
    for s in (signal.SIGTERM, signal.SIGINT):
        signal.signal(s, lambda *_: done.set())
    if args.until_stdin_closes:
        threading.Thread(target=lambda: (sys.stdin.buffer.read(), done.set()), daemon=True).start()
    done.wait()
    for s in (api, assets):
        s.shutdown()
    ws.stop()


if __name__ == "__main__":
    main()
