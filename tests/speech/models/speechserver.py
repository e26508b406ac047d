#!/usr/bin/env python3
"""A local HTTP server for the speech-model download tests.

serve ROOT: serves the files of ROOT on 127.0.0.1 (a free port, printed on the first line).
File names choose how a file is sent: "nolength-*" without a length, "truncated-*" cut off
half-way after announcing its full length, "slow-*" in small pieces with pauses. A missing file
is a 404. "/hits/NAME" answers how many times NAME was asked for.
"""
import collections
import http.server
import os
import socketserver
import sys
import threading
import time

hits = collections.Counter()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        name = self.path.lstrip("/")
        if name.startswith("hits/"):
            body = str(hits[name[5:]]).encode()
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        hits[name] += 1
        path = os.path.join(self.server.root, name)
        if "/" in name or not os.path.isfile(path):
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        data = open(path, "rb").read()
        self.send_response(200)
        if name.startswith("nolength-"):
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(data)
            self.close_connection = True
            return
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        if name.startswith("truncated-"):
            self.wfile.write(data[: len(data) // 2])
            self.wfile.flush()
            self.close_connection = True
            return
        if name.startswith("slow-"):
            for i in range(0, len(data), 1024):
                self.wfile.write(data[i:i + 1024])
                self.wfile.flush()
                time.sleep(0.05)
            return
        self.wfile.write(data)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


def serve(root):
    server = Server(("127.0.0.1", 0), Handler)
    server.root = root
    print(server.server_address[1], flush=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    sys.stdin.read()  # ends when the test closes our input or kills us


if __name__ == "__main__":
    serve(sys.argv[2])
