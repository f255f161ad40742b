#!/usr/bin/env python3
"""Serves the game's web page from its build folder on this machine only.

    scripts/serve-web.py FOLDER PORT

Only the page's own files are served: regular files inside FOLDER with the page's kinds of name
(.html, .js, .wasm, .data, ...); no folder is ever listed, nothing outside FOLDER (by "..", or by a
link) and no hidden or build-system file is served. A request naming any host but this machine's
loopback names (127.0.0.1, localhost, [::1]) with this port is refused, so a page of another site
that points a name of its own at 127.0.0.1 cannot read the game's files. It listens on 127.0.0.1. Port 0 takes a free port;
the line on stderr says which.
"""
import argparse
import http.server
import os
import socketserver
import sys
import urllib.parse

# The kinds of file the page is made of, with the type the browser needs for each.
PAGE_TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript",
    ".mjs": "text/javascript",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".css": "text/css",
    ".png": "image/png",
    ".svg": "image/svg+xml",
    ".ico": "image/x-icon",
    ".woff2": "font/woff2",
}
PAGE = "longarm.html"


def page_file(root, request_path):
    """The file a request path names inside root, or None when it names nothing the page is made of."""
    path = urllib.parse.unquote(urllib.parse.urlsplit(request_path).path)
    if "\0" in path or "\\" in path:
        return None
    parts = [p for p in path.split("/") if p]
    if not parts or any(p.startswith(".") for p in parts):
        return None
    if os.path.splitext(parts[-1])[1].lower() not in PAGE_TYPES:
        return None
    candidate = os.path.realpath(os.path.join(root, *parts))
    if os.path.commonpath([root, candidate]) != root or not os.path.isfile(candidate):
        return None
    return candidate


def allowed_hosts(port):
    names = ["127.0.0.1", "localhost", "[::1]"]
    return {f"{n}:{port}" for n in names} | ({*names} if port == 80 else set())


class PageHandler(http.server.BaseHTTPRequestHandler):
    server_version = "longarm-page"
    sys_version = ""

    def refuse(self, code, text):
        body = (text + "\n").encode()
        self.send_response(code)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def do_GET(self):
        host = (self.headers.get("Host") or "").strip().lower()
        if host not in self.server.hosts:
            self.refuse(421, "this server answers only for this machine's loopback address")
            return
        if urllib.parse.urlsplit(self.path).path in ("", "/"):
            self.send_response(302)
            self.send_header("Location", "/" + PAGE)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        file = page_file(self.server.root, self.path)
        if file is None:
            self.refuse(404, "not found")
            return
        try:
            with open(file, "rb") as f:
                body = f.read()
        except OSError:
            self.refuse(404, "not found")
            return
        self.send_response(200)
        self.send_header("Content-Type", PAGE_TYPES[os.path.splitext(file)[1].lower()])
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-cache")
        self.send_header("X-Content-Type-Options", "nosniff")
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    do_HEAD = do_GET

    def log_message(self, format, *args):
        sys.stderr.write("serve-web: %s %s\n" % (self.address_string(), format % args))


class PageServer(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


def main():
    parser = argparse.ArgumentParser(description="Serves the game's web page on this machine only.")
    parser.add_argument("folder")
    parser.add_argument("port", type=int)
    args = parser.parse_args()
    if not 0 <= args.port <= 65535:
        parser.error(f"the port is 0 to 65535, not {args.port}")
    root = os.path.realpath(args.folder)
    if not os.path.isfile(os.path.join(root, PAGE)):
        parser.error(f"no {PAGE} in {args.folder} (build the page first: scripts/web.sh --build-only)")
    server = PageServer(("127.0.0.1", args.port), PageHandler)
    server.root = root
    port = server.server_address[1]
    server.hosts = allowed_hosts(port)
    sys.stderr.write(f"serve-web: the page's files of {root} at http://127.0.0.1:{port}/{PAGE}\n")
    sys.stderr.flush()
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
