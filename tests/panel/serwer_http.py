#!/usr/bin/python3
"""Web server for the panel's tests, on one loopback address.

Serves the files of a folder over HTTP or HTTPS (GET, HEAD with
Last-Modified and Content-Length, PUT into the folder), plus a few paths that
misbehave on purpose (stall, drip, endless, a throttled file, redirects). Every request is appended to a log file as
"METHOD PATH auth=<Authorization or ->". The chosen port is printed first.
"""
import argparse
import http.server
import os
import socketserver
import ssl
import sys
import threading
import time

ap = argparse.ArgumentParser()
ap.add_argument("--root", required=True)
ap.add_argument("--log", required=True)
ap.add_argument("--bind", default="127.0.0.1")
ap.add_argument("--cert")
ap.add_argument("--key")
ap.add_argument("--plain-port", type=int, default=0)
args = ap.parse_args()

log_lock = threading.Lock()


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def __init__(self, *a, **kw):
        super().__init__(*a, directory=args.root, **kw)

    def log_message(self, fmt, *a):
        pass

    def record(self):
        with log_lock, open(args.log, "a") as f:
            f.write("%s %s auth=%s\n" % (self.command, self.path, self.headers.get("Authorization", "-")))

    def redirect(self, where):
        self.send_response(302)
        self.send_header("Location", where)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def special(self):
        port = self.server.server_address[1]
        if self.path == "/stall":
            # Announces a large body, sends a little and then nothing more.
            self.send_response(200)
            self.send_header("Content-Length", "1000000")
            self.end_headers()
            self.wfile.write(b"s" * 1000)
            self.wfile.flush()
            time.sleep(30)
            return True
        if self.path == "/drip":
            # Never quite silent: a byte every quarter second, 40 in all.
            self.send_response(200)
            self.send_header("Content-Length", "40")
            self.end_headers()
            for _ in range(40):
                self.wfile.write(b"d")
                self.wfile.flush()
                time.sleep(0.25)
            return True
        if self.path == "/endless":
            # No length: 64 KiB chunks until the client goes (64 MiB at most).
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            chunk = b"e" * 65536
            for _ in range(1024):
                self.wfile.write(b"%x\r\n" % len(chunk) + chunk + b"\r\n")
            self.wfile.write(b"0\r\n\r\n")
            return True
        if self.path.startswith("/throttled/"):
            # A file of the folder at about 200 KB/s: 8 KiB every 40 ms.
            name = os.path.join(args.root, self.path[len("/throttled/"):].split("?")[0])
            try:
                with open(name, "rb") as f:
                    data = f.read()
            except OSError:
                self.send_error(404)
                return True
            self.send_response(200)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            for i in range(0, len(data), 8192):
                self.wfile.write(data[i:i + 8192])
                self.wfile.flush()
                time.sleep(0.04)
            return True
        if self.path == "/redirect-http":
            self.redirect("http://127.0.0.1:%d/a.txt" % args.plain_port)
            return True
        if self.path.startswith("/redirect-localhost/"):
            self.redirect("https://localhost:%d/%s" % (port, self.path[len("/redirect-localhost/"):]))
            return True
        if self.path.startswith("/redirect-same/"):
            self.redirect("https://127.0.0.1:%d/%s" % (port, self.path[len("/redirect-same/"):]))
            return True
        return False

    def do_GET(self):
        self.record()
        if not self.special():
            super().do_GET()

    def do_HEAD(self):
        self.record()
        if not self.special():
            super().do_HEAD()

    def do_PUT(self):
        self.record()
        length = int(self.headers.get("Content-Length", "0"))
        data = self.rfile.read(length)
        with open(os.path.join(args.root, os.path.basename(self.path)), "wb") as f:
            f.write(data)
        self.send_response(201)
        self.send_header("Content-Length", "0")
        self.end_headers()


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        pass  # clients the tests turn away on purpose


server = Server((args.bind, 0), Handler)
if args.cert:
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(args.cert, args.key)
    # The handshake runs on the request's thread, so that one silent client
    # cannot hold the others.
    server.socket = ctx.wrap_socket(server.socket, server_side=True, do_handshake_on_connect=False)


def end_with_parent():
    # The test holds our standard input open; its end means the test is gone.
    sys.stdin.buffer.read()
    os._exit(0)


threading.Thread(target=end_with_parent, daemon=True).start()
print(server.server_address[1], flush=True)
server.serve_forever()
