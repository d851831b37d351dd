#!/usr/bin/python3
"""WebSocket peer for the channel tests, on Debian's python3-websockets.

Listens on 127.0.0.1 at an ephemeral port and prints "PORT <n>" once it is ready. It ends when its
standard input reaches end of file (the test closes it, or the test process has ended) or after
--lifetime seconds, whichever comes first.

What a connection gets depends on its path:
  /echo                   every binary message is sent back
  /push/<hex>,<hex>...    these binary messages are sent first (empty hex: an empty message),
                          and a text message, then every binary message is echoed
  /close/<code>/<reason>  the server closes at once with that code and reason (percent-encoded);
                          code "none": a close frame without code and reason
  /drop                   the TCP connection is cut without a closing handshake
  /silent                 the server stops reading after the handshake: no data, no pong, no close
  /reject                 the handshake is refused with HTTP 403
"""
import argparse
import asyncio
import http
import os
import ssl
import sys
import urllib.parse

import websockets


# Connections of /silent, cut when the peer ends (they would never finish a closing handshake).
silent = set()


async def handler(ws, path=None):
    try:
        await serve_path(ws, ws.path)
    except websockets.ConnectionClosed:
        pass  # the client went away first


async def serve_path(ws, path):
    if path.startswith("/push/"):
        for item in path[len("/push/"):].split(","):
            await ws.send(bytes.fromhex(item))
        await ws.send("text messages are not for the channel")
        path = "/echo"
    if path == "/echo":
        async for message in ws:
            if isinstance(message, bytes):
                await ws.send(message)
    elif path.startswith("/close/"):
        _, _, code, reason = path.split("/", 3)
        if code == "none":
            ws.transport.write(b"\x88\x00")  # a close frame without a code
            await ws.wait_closed()
        else:
            await ws.close(int(code), urllib.parse.unquote(reason))
    elif path == "/drop":
        ws.transport.abort()
    elif path == "/silent":
        silent.add(ws)
        ws.transport.pause_reading()
        await ws.wait_closed()
    else:
        await ws.close(1008, "unknown path")


async def process_request(path, headers):
    if path == "/reject":
        return http.HTTPStatus.FORBIDDEN, [], b"not here\n"
    return None


async def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--lifetime", type=float, default=120.0)
    args = parser.parse_args()

    context = None
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)

    loop = asyncio.get_running_loop()
    stdin_closed = loop.create_future()

    def on_stdin():
        if not os.read(sys.stdin.fileno(), 4096) and not stdin_closed.done():
            stdin_closed.set_result(None)

    loop.add_reader(sys.stdin.fileno(), on_stdin)
    # No pings of the server's own: the client's keep-alive is what keeps an idle connection going.
    async with websockets.serve(handler, "127.0.0.1", 0, ssl=context, process_request=process_request,
                                max_size=None, ping_interval=None) as server:
        port = server.sockets[0].getsockname()[1]
        print(f"PORT {port}", flush=True)
        try:
            await asyncio.wait_for(stdin_closed, timeout=args.lifetime)
        except asyncio.TimeoutError:
            pass
        for ws in silent:
            ws.transport.abort()


if __name__ == "__main__":
    asyncio.run(main())
