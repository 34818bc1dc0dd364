#!/usr/bin/python3
"""kalvex --serve --tls: the pages over HTTPS, the cookie marked Secure, the
WebSocket over TLS, and plain HTTP refused on the same port. The key and
certificate beside this file exist for this test only.

Usage: tls_test.py KALVEX"""
import os
import re
import shutil
import signal
import socket
import ssl
import subprocess
import sys
import tempfile
import time
import unittest

KALVEX = sys.argv.pop(1) if len(sys.argv) > 1 else "build-test/bin/kalvex"
HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "tls")


def request(port, raw, tls=True):
    s = socket.create_connection(("127.0.0.1", port), timeout=10)
    if tls:
        ctx = ssl.create_default_context(cafile=os.path.join(HERE, "test-cert.pem"))
        s = ctx.wrap_socket(s, server_hostname="127.0.0.1")
    s.sendall(raw)
    data = b""
    try:
        while b"\r\n\r\n" not in data:
            chunk = s.recv(65536)
            if not chunk:
                break
            data += chunk
    except (ConnectionError, ssl.SSLError, socket.timeout):
        pass
    s.close()
    return data.decode("latin-1")


class Tls(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="kx-tls-class-")
        cls.log = tempfile.TemporaryFile("w+")
        cls.proc = subprocess.Popen(
            [KALVEX, "--serve", "127.0.0.1:0", "--class", cls.dir, "--class-code", "ABC123", "--tls",
             os.path.join(HERE, "test-cert.pem"), os.path.join(HERE, "test-key.pem")], stderr=cls.log)
        cls.port = None
        deadline = time.monotonic() + 15
        while cls.port is None and time.monotonic() < deadline:
            cls.log.seek(0)
            m = re.search(r"Schüler: https://127\.0\.0\.1:(\d+)/", cls.log.read())
            if m:
                cls.port = int(m.group(1))
            else:
                time.sleep(0.05)
        assert cls.port, "the server gave no address"

    @classmethod
    def tearDownClass(cls):
        cls.proc.send_signal(signal.SIGTERM)
        assert cls.proc.wait(timeout=30) == 0
        shutil.rmtree(cls.dir, ignore_errors=True)

    def host(self):
        return "127.0.0.1:%d" % self.port

    def test_pages_cookie_and_websocket_over_tls(self):
        page = request(self.port, ("GET / HTTP/1.1\r\nHost: %s\r\nConnection: close\r\n\r\n" % self.host()).encode())
        self.assertTrue(page.startswith("HTTP/1.1 200"), page[:200])
        body = "name=anna&code=ABC123"
        login = request(self.port, ("POST /login HTTP/1.1\r\nHost: %s\r\nOrigin: https://%s\r\n"
                                    "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: %d\r\n"
                                    "Connection: close\r\n\r\n%s" % (self.host(), self.host(), len(body), body)).encode())
        self.assertTrue(login.startswith("HTTP/1.1 303"), login[:300])
        cookie = re.search(r"set-cookie: kx_pupil=([0-9a-f]+)([^\r\n]*)", login, re.I)
        self.assertIsNotNone(cookie, login)
        self.assertIn("Secure", cookie.group(2))
        self.assertIn("HttpOnly", cookie.group(2))
        upgrade = ("GET /pty HTTP/1.1\r\nHost: %s\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                   "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n"
                   "Origin: https://%s\r\nCookie: kx_pupil=%s\r\n\r\n")
        ws = request(self.port, (upgrade % (self.host(), self.host(), cookie.group(1))).encode())
        self.assertTrue(ws.startswith("HTTP/1.1 101"), ws[:200])
        # The page of a plain-HTTP origin is no page of this server.
        plain = request(self.port, (upgrade.replace("https://", "http://") %
                                    (self.host(), self.host(), cookie.group(1))).encode())
        self.assertFalse(plain.startswith("HTTP/1.1 101"), plain[:200])

    def test_plain_http_gets_no_page(self):
        answer = request(self.port, ("GET / HTTP/1.1\r\nHost: %s\r\n\r\n" % self.host()).encode(), tls=False)
        self.assertNotIn("Kalvex", answer)


if __name__ == "__main__":
    unittest.main(verbosity=2)
