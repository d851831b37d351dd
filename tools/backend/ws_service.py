"""The WebSocket service at /ai_server_test/ws/connect: greets each client with the HELLO command
(the number 1 and the text "quorvella backend") and sends every binary message it receives back
unchanged, so that a client's own commands return to it in its own field lists. Runs its asyncio
loop on a thread of its own.
"""
import asyncio
import http
import threading

import websockets

import commands
from site_content import WS_PATH

GREETING = [1, "quorvella backend"]


class WebSocketService:
    def __init__(self, port, records):
        self.records = records
        self.port = None
        self._requested_port = port
        self._loop = asyncio.new_event_loop()
        self._stop = None
        self._ready = threading.Event()
        self._failure = None
        self._thread = threading.Thread(target=self._run, name="ws", daemon=True)

    def start(self):
        """Binds and starts serving; raises what binding raised."""
        self._thread.start()
        self._ready.wait()
        if self._failure:
            raise self._failure

    def stop(self):
        if self._stop:
            self._loop.call_soon_threadsafe(self._stop.set_result, None)
        self._thread.join(timeout=10)

    def _run(self):
        asyncio.set_event_loop(self._loop)
        self._loop.run_until_complete(self._serve())

    async def _serve(self):
        self._stop = self._loop.create_future()
        try:
            server = await websockets.serve(self._connection, "127.0.0.1", self._requested_port,
                                            process_request=self._check_path)
        except OSError as e:
            self._failure = e
            self._ready.set()
            return
        self.port = server.sockets[0].getsockname()[1]
        self._ready.set()
        await self._stop
        server.close()
        await server.wait_closed()

    @staticmethod
    async def _check_path(path, headers):
        if path.partition("?")[0] != WS_PATH:
            return http.HTTPStatus.NOT_FOUND, [], b"no WebSocket service here\n"
        return None

    async def _connection(self, ws, path=None):
        self.records.add("ws", event="open", path=ws.path)
        try:
            await ws.send(commands.encode(commands.HELLO, commands.HELLO_FORM, GREETING))
            async for message in ws:
                if isinstance(message, bytes):
                    self.records.add("ws", event="message", command=commands.command_of(message), hex=message.hex())
                    await ws.send(message)
        except websockets.ConnectionClosed:
            pass
        self.records.add("ws", event="close", code=ws.close_code)
