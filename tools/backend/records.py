"""What the backend received, in the order it received it: kept in memory for the query endpoint and
appended to records.jsonl in the state folder (one JSON object a line, flushed at once).

Every record has "seq" (0, 1, 2, ... in arrival order) and "kind":
  "usage"   a usage-log POST: "path", "body" (the JSON it carried, or "text" when it was not JSON)
  "access"  an access-log POST: the same fields
  "api"     a backend API request: "path", "query", "accepted" (whether its signature held)
  "asset"   an asset-server GET: "path", "status"
  "ws"      a WebSocket event: "event" (open, message, close), and "command" and "hex" of a message
"""
import json
import os
import threading


class Records:
    def __init__(self, state_folder):
        self._lock = threading.Lock()
        self._items = []
        self._file = open(os.path.join(state_folder, "records.jsonl"), "a", encoding="utf-8")

    def add(self, kind, **fields):
        with self._lock:
            record = {"seq": len(self._items), "kind": kind, **fields}
            self._items.append(record)
            self._file.write(json.dumps(record, ensure_ascii=False) + "\n")
            self._file.flush()

    def since(self, first):
        with self._lock:
            return self._items[first:]

    def clear(self):
        with self._lock:
            self._items.clear()
