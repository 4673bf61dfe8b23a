#!/usr/bin/env python3
"""Serves the web folder as a static host would: files as they are, the compressible ones (the program, fonts,
the database, texts) gzip-compressed for browsers that accept it.

    serve.py DIST HOST PORT
"""
import functools
import gzip
import http.server
import os
import sys

COMPRESSED = {".wasm", ".js", ".json", ".html", ".css", ".ttf", ".sqlite", ".plist", ".txt"}


@functools.lru_cache(maxsize=64)
def gzipped(path, mtime):
    with open(path, "rb") as f:
        return gzip.compress(f.read(), 6, mtime=0)


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".js": "text/javascript"}

    def do_GET(self):
        path = self.translate_path(self.path)
        if (os.path.isfile(path) and os.path.splitext(path)[1] in COMPRESSED
                and "gzip" in self.headers.get("Accept-Encoding", "")):
            body = gzipped(path, os.stat(path).st_mtime)
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Cache-Control", "no-cache")
            self.end_headers()
            self.wfile.write(body)
            return
        super().do_GET()


def main(dist, host, port):
    handler = functools.partial(Handler, directory=dist)
    with http.server.ThreadingHTTPServer((host, port), handler) as server:
        print(f"serving {dist} on http://{host}:{port}/", flush=True)
        server.serve_forever()


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2], int(sys.argv[3]))
