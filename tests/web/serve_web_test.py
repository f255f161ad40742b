#!/usr/bin/env python3
"""The page's server (scripts/serve-web.py) on a build-like folder: the page's files are served; a
folder, a build-system file, a hidden file, a path or link out of the folder and a request for
another host are not, and nothing is ever listed."""
import http.client
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "serve-web.py")


class ServeWebTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory(prefix="longarm-serve-web-")
        top = cls.tmp.name
        cls.secret = os.path.join(top, "secret.js")
        with open(cls.secret, "w") as f:
            f.write("outside the page")
        page = os.path.join(top, "app", "web")
        os.makedirs(os.path.join(page, "CMakeFiles", "longarm-web.dir"))
        files = {"longarm.html": "<html>page</html>", "longarm.js": "var Module;", "longarm.wasm": "\0asm",
                 "longarm.data": "data", "Makefile": "all:", "cmake_install.cmake": "# cmake",
                 ".hidden.js": "hidden", "CMakeFiles/longarm-web.dir/flags.js": "flags"}
        for name, text in files.items():
            with open(os.path.join(page, name), "w") as f:
                f.write(text)
        os.symlink(cls.secret, os.path.join(page, "link.js"))
        cls.server = subprocess.Popen([sys.executable, SCRIPT, page, "0"], stderr=subprocess.PIPE, text=True)
        line = cls.server.stderr.readline()
        cls.port = int(line.split("http://127.0.0.1:")[1].split("/")[0])

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait(timeout=10)
        cls.server.stderr.close()
        cls.tmp.cleanup()

    def get(self, path, host=None):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        try:
            connection.putrequest("GET", path, skip_host=True)
            connection.putheader("Host", host if host is not None else f"127.0.0.1:{self.port}")
            connection.endheaders()
            response = connection.getresponse()
            return response.status, response.read().decode("latin-1"), response.getheader("Content-Type")
        finally:
            connection.close()

    def test_the_pages_files_are_served_with_their_types(self):
        for path, kind in [("/longarm.html", "text/html"), ("/longarm.js", "text/javascript"),
                           ("/longarm.wasm", "application/wasm"), ("/longarm.html?offscreen&frames=3", "text/html")]:
            with self.subTest(path=path):
                status, _, content_type = self.get(path)
                self.assertEqual(status, 200)
                self.assertTrue(content_type.startswith(kind), content_type)
        for host in ("localhost", "[::1]"):
            with self.subTest(host=host):
                self.assertEqual(self.get("/longarm.html", f"{host}:{self.port}")[0], 200)

    def test_nothing_else_is_served_and_nothing_is_listed(self):
        for path in ["/CMakeFiles/", "/CMakeFiles", "/CMakeFiles/longarm-web.dir/", "/Makefile",
                     "/cmake_install.cmake", "/.hidden.js", "/link.js", "/../../secret.js", "/%2e%2e/%2e%2e/secret.js",
                     "/..%2f..%2fsecret.js", "/longarm.html%00.js", "/nothing.js", "/app/"]:
            with self.subTest(path=path):
                status, body, _ = self.get(path)
                self.assertEqual(status, 404)
                self.assertNotIn("outside the page", body)
                self.assertNotIn("longarm.js", body, "a listing")
                self.assertNotIn(self.tmp.name, body, "an absolute path")
        status, body, _ = self.get("/")
        self.assertEqual(status, 302, "the bare address leads to the page, not a listing")
        self.assertNotIn("longarm.js", body)

    def test_requests_for_other_hosts_are_refused(self):
        for host in ["evil.example", f"evil.example:{self.port}", "127.0.0.1", f"127.0.0.1:{self.port + 1}",
                     f"localhost.evil.example:{self.port}", ""]:
            with self.subTest(host=host):
                status, body, _ = self.get("/longarm.html", host)
                self.assertEqual(status, 421)
                self.assertNotIn("<html>", body)


if __name__ == "__main__":
    unittest.main()
