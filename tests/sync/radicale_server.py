"""A Radicale server on a loopback port for tests and benchmarks, the
program homes that sync with it, and a proxy that stands between them."""
import base64
import http.client
import os
import shutil
import socket
import ssl
import subprocess
import threading
import time
import urllib.request
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

USER = "user"
PASSWORD = "secret"
LAUNCH = """
import sys
from radicale import config, server
c = config.load([(sys.argv[1], False)])
c.update({"storage": {"_filesystem_fsync": sys.argv[2]}}, "test server",
         privileged=True)
if sys.argv[3] == "True":
    # Radicale looks for a UID clash by loading every item of the
    # collection at each new item's PUT: its first fill is quadratic.
    from radicale import storage
    storage.BaseCollection.has_uid = lambda self, uid: False
server.serve(c)
"""
DAV_METHODS = ("GET", "PUT", "DELETE", "PROPFIND", "REPORT", "MKCALENDAR",
               "OPTIONS", "HEAD", "POST", "PROPPATCH", "MOVE")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for_port(port, up=True):
    for _ in range(200):
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            if up:
                return
        except OSError:
            if not up:
                return
        time.sleep(0.05)
    raise RuntimeError(f"port {port} never went {'up' if up else 'down'}")


def make_certs(folder):
    """A test CA and a server certificate for 127.0.0.1 in `folder`
    (ca.crt, good.crt, good.key; self_signed.crt is another CA)."""
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                          "mail", "make_test_certs.sh")
    os.makedirs(folder, exist_ok=True)
    subprocess.run(["sh", script, folder], check=True,
                   stdout=subprocess.DEVNULL)
    return folder


class Radicale:
    """Radicale with its storage under `folder`, one htpasswd user and one
    empty calendar at `url`. `certs`: a folder from make_certs, for https.
    Storage writes skip fsync: a test server needs no crash safety."""

    def __init__(self, folder, certs=None, fsync=False, uid_check=True):
        self.executable = shutil.which("radicale")
        self.storage = os.path.join(folder, "storage")
        self.port = free_port()
        self.certs = certs
        users = os.path.join(folder, "users")
        with open(users, "w") as f:
            f.write(f"{USER}:{PASSWORD}\n")
        tls = ""
        if certs:
            tls = (f"ssl = True\ncertificate = {certs}/good.crt\n"
                   f"key = {certs}/good.key\n")
        self.config = os.path.join(folder, "config")
        with open(self.config, "w") as f:
            f.write(f"""[server]
hosts = 127.0.0.1:{self.port}
{tls}[auth]
type = htpasswd
htpasswd_filename = {users}
htpasswd_encryption = plain
[storage]
filesystem_folder = {self.storage}
[logging]
level = warning
""")
        scheme = "https" if certs else "http"
        self.url = f"{scheme}://127.0.0.1:{self.port}/{USER}/cal/"
        self.fsync = fsync
        self.skip_uid_check = not uid_check
        self.process = None
        self.start()
        self.request("MKCALENDAR", self.url)

    def start(self):
        # Radicale takes its fsync switch from no config file, only from
        # code: the server is started through its module.
        self.process = subprocess.Popen(
            ["/usr/bin/python3", "-c", LAUNCH, self.config, str(self.fsync),
             str(self.skip_uid_check)],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for_port(self.port)

    def request(self, method, url, body=None, headers=None):
        req = urllib.request.Request(url, data=body, method=method)
        token = base64.b64encode(f"{USER}:{PASSWORD}".encode()).decode()
        req.add_header("Authorization", "Basic " + token)
        for k, v in (headers or {}).items():
            req.add_header(k, v)
        context = None
        if self.certs:
            context = ssl.create_default_context(
                cafile=os.path.join(self.certs, "ca.crt"))
        with urllib.request.urlopen(req, timeout=30, context=context) as r:
            return r.status, r.read()

    def resources(self):
        folder = os.path.join(self.storage, "collection-root", USER, "cal")
        return [n for n in os.listdir(folder) if n.endswith(".ics")]

    def resource_bytes(self):
        """Every resource's stored bytes, by file name."""
        folder = os.path.join(self.storage, "collection-root", USER, "cal")
        out = {}
        for n in self.resources():
            with open(os.path.join(folder, n), "rb") as f:
                out[n] = f.read()
        return out

    def kill(self):
        """Stops the server at once, as a crash or a pulled cable would."""
        self.process.kill()
        self.process.wait(timeout=10)
        wait_for_port(self.port, up=False)

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(timeout=10)


class Proxy:
    """Passes HTTP requests on to `target_port`, asking `hook(method, path,
    headers, body)` first: None passes the request on, an int answers with
    that status instead, "drop" closes the connection without an answer.
    Runs in its own threads; `url_for` turns a server URL into its own."""

    def __init__(self, target_port, hook=None):
        self.target_port = target_port
        self.hook = hook or (lambda *a: None)
        self.lock = threading.Lock()
        proxy = self

        class Handler(BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def forward(self):
                length = int(self.headers.get("Content-Length") or 0)
                body = self.rfile.read(length) if length else b""
                headers = {k: v for k, v in self.headers.items()}
                verdict = proxy.hook(self.command, self.path, headers, body)
                if verdict == "drop":
                    self.close_connection = True
                    self.connection.shutdown(socket.SHUT_RDWR)
                    return
                if isinstance(verdict, int):
                    return self.answer(verdict, [], b"")
                try:
                    c = http.client.HTTPConnection("127.0.0.1",
                                                   proxy.target_port,
                                                   timeout=60)
                    c.request(self.command, self.path, body=body,
                              headers=headers)
                    r = c.getresponse()
                    data = r.read()
                    c.close()
                except OSError:
                    return self.answer(502, [], b"")
                self.answer(r.status, r.getheaders(), data)

            def answer(self, status, headers, data):
                self.send_response(status)
                for k, v in headers:
                    if k.lower() not in ("content-length", "connection",
                                         "transfer-encoding", "server",
                                         "date"):
                        self.send_header(k, v)
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                self.wfile.write(data)

        for m in DAV_METHODS:
            setattr(Handler, "do_" + m, Handler.forward)
        class Server(ThreadingHTTPServer):
            def handle_error(self, request, client_address):
                pass  # a client gone before its answer: nothing to say

        self.server = Server(("127.0.0.1", 0), Handler)
        self.server.daemon_threads = True
        self.port = self.server.server_address[1]
        self.thread = threading.Thread(target=self.server.serve_forever,
                                       daemon=True)
        self.thread.start()

    def url_for(self, url):
        return url.replace(f":{self.target_port}/", f":{self.port}/")

    def stop(self):
        self.server.shutdown()
        self.server.server_close()


def make_home(folder, name, url):
    """A program home with its settings and data folder."""
    home = os.path.join(folder, name)
    data = os.path.join(home, "data")
    os.makedirs(data)
    with open(os.path.join(home, "mirokata.ini"), "w") as f:
        f.write(f"[Calendar]\nDirectory={data}\n"
                f"[CalDAV]\nUse=1\nUrl={url}\nUser={USER}\n")
    return home, data


def sync_env(**extra):
    return dict(os.environ, MIROKATA_CALDAV_PASSWORD=PASSWORD, **extra)


def rtf(text):
    """An entry text as the editors write it."""
    body = "".join(f"\\u{ord(c)}?" if ord(c) > 127 else c for c in text)
    return ("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 MS UI Gothic;}}\\f0 "
            + body + "\\par\n}").encode("ascii")


class Homes:
    """Program homes syncing with one server through `mirokata-cal sync`;
    failed checks are collected in `failures`."""

    def __init__(self, cal, folder, url, names=("A", "B")):
        self.cal = cal
        self.failures = []
        self.homes = {h: make_home(folder, h, url) for h in names}

    def check(self, cond, what):
        if not cond:
            self.failures.append(what)
            print("FAIL:", what)

    def sync(self, h, expect=0, env=None, url=None):
        if url is not None:
            self.set_url(h, url)
        r = subprocess.run([self.cal, "--home", self.homes[h][0], "sync"],
                           env=env or sync_env(), capture_output=True,
                           text=True, timeout=600)
        self.check(expect is None or r.returncode == expect,
                   f"sync {h}: exit {r.returncode}, wanted {expect}: "
                   f"{r.stdout} {r.stderr}")
        return r

    def set_url(self, h, url):
        ini = os.path.join(self.homes[h][0], "mirokata.ini")
        with open(ini, "rb") as f:
            lines = f.read().split(b"\n")
        lines = [b"Url=" + url.encode() if line.startswith(b"Url=") else line
                 for line in lines]
        with open(ini, "wb") as f:
            f.write(b"\n".join(lines))

    def data(self, h):
        return self.homes[h][1]

    def entries(self, h):
        out = {}
        for name in os.listdir(self.data(h)):
            path = os.path.join(self.data(h), name)
            if os.path.isfile(path) and not name.startswith("."):
                with open(path, "rb") as f:
                    out[name] = f.read()
        return out

    def write(self, h, name, text):
        with open(os.path.join(self.data(h), name), "wb") as f:
            f.write(rtf(text) if isinstance(text, str) else text)

    def state(self, h):
        path = os.path.join(self.data(h), ".sync", "state.ini")
        if not os.path.exists(path):
            return None
        with open(path, "rb") as f:
            return f.read()

    def finish(self):
        if self.failures:
            print(f"{len(self.failures)} failure(s)")
            return 1
        print("ok")
        return 0
