"""The web suite's server for the engine's HTTP client in a page: it serves
the probe (web/tests/HttpClientProbe.cpp, built into build-web/probe/) at
/probe.html, and beside it the replies the probe asks for:

    /ok /empty /missing /broken   200 "hello", 200 "", 404 "not here", 500 "oops"
    /redirect  /hops/N  /to-file  to /ok; N redirects in a row; to a file:// address
    /stall-headers                no reply at all (until the server stops)
    /stall-body                   the headers and one byte of a hundred, then nothing
    /trickle                      ten bytes, one every 100 ms
    /endless                      a byte every 100 ms, never ending
    /bytes?n=N[&chunked=1]        N bytes, with their length said or not
    /held?gate=G                  "late", once /release?gate=G has opened G
"""

import http.server
import os
import threading
import time
import urllib.parse

TYPES = {".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm"}
PAGE = b"""<!doctype html><meta charset="utf-8"><title>HTTP probe</title>
<script src="http_probe.js"></script>
"""
# How long a stalled or held reply waits at most, should the probe never
# come back for it.
PATIENCE = 60


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, folder):
        super().__init__(("127.0.0.1", 0), Handler)
        self.folder = folder
        self.gates = {}
        self.lock = threading.Lock()
        self.stopping = threading.Event()

    def gate(self, name):
        with self.lock:
            return self.gates.setdefault(name, threading.Event())

    @property
    def base(self):
        return "http://127.0.0.1:%d" % self.server_address[1]

    def start(self):
        threading.Thread(target=self.serve_forever, daemon=True).start()
        return self

    def stop(self):
        self.stopping.set()
        self.shutdown()
        self.server_close()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def reply(self, status, body=b"", headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def head(self, length=None, chunked=False):
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        if chunked:
            self.send_header("Transfer-Encoding", "chunked")
        else:
            self.send_header("Content-Length", str(length))
        self.end_headers()
        self.wfile.flush()

    def chunk(self, data):
        self.wfile.write(b"%x\r\n%s\r\n" % (len(data), data))
        self.wfile.flush()

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        query = dict(urllib.parse.parse_qsl(url.query))
        path = url.path
        server = self.server
        try:
            if path == "/probe.html":
                self.reply(200, PAGE, [("Content-Type", "text/html")])
            elif path in ("/http_probe.js", "/http_probe.wasm"):
                with open(os.path.join(server.folder, path[1:]), "rb") as f:
                    self.reply(200, f.read(), [("Content-Type", TYPES[os.path.splitext(path)[1]])])
            elif path == "/ok":
                self.reply(200, b"hello")
            elif path == "/empty":
                self.reply(200)
            elif path == "/missing":
                self.reply(404, b"not here")
            elif path == "/broken":
                self.reply(500, b"oops")
            elif path == "/redirect":
                self.reply(302, headers=[("Location", "/ok")])
            elif path.startswith("/hops/"):
                n = int(path[len("/hops/"):])
                self.reply(302, headers=[("Location", "/hops/%d" % (n - 1) if n > 1 else "/ok")])
            elif path == "/to-file":
                self.reply(302, headers=[("Location", "file:///etc/passwd")])
            elif path == "/stall-headers":
                server.stopping.wait(PATIENCE)
            elif path == "/stall-body":
                self.head(100)
                self.wfile.write(b"s")
                self.wfile.flush()
                server.stopping.wait(PATIENCE)
            elif path == "/trickle":
                self.head(10)
                for _ in range(10):
                    time.sleep(0.1)
                    self.wfile.write(b"t")
                    self.wfile.flush()
            elif path == "/endless":
                self.head(chunked=True)
                end = time.monotonic() + PATIENCE
                while time.monotonic() < end and not server.stopping.is_set():
                    self.chunk(b"e")
                    time.sleep(0.1)
            elif path == "/bytes":
                n = int(query.get("n", "0"))
                if query.get("chunked") == "1":
                    self.head(chunked=True)
                    for at in range(0, n, 1000):
                        self.chunk(b"b" * min(1000, n - at))
                    self.wfile.write(b"0\r\n\r\n")
                else:
                    self.reply(200, b"b" * n)
            elif path == "/held":
                server.gate(query.get("gate", "")).wait(PATIENCE)
                self.reply(200, b"late")
            elif path == "/release":
                server.gate(query.get("gate", "")).set()
                self.reply(200, b"open")
            else:
                self.reply(404, b"no such reply")
        except (BrokenPipeError, ConnectionResetError):
            # The client gave up on it (a time-out, a cap, a shutdown): as meant.
            pass
