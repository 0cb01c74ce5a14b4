#!/usr/bin/python3
"""Faults against a local Radicale server, through a proxy that sees every
request.

usage: radicale_faults.py MIROKATA_CAL

- The server killed between PUTs of A's first sync, and between GETs of
  B's: after a restart the next sync converges, with every entry once on
  the server and in both homes.
- Another client changing a resource between the sync's listing and its
  PUT (the proxy does it just before passing the PUT on, so Radicale
  answers 412): the server's version is kept in a conflict file, A's is
  uploaded, and no text is lost.
- A lost sync state: a fresh comparison by content sends and receives
  nothing.
Prints SKIP when radicale is missing.
"""
import glob
import os
import re
import shutil
import sys
import tempfile
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from radicale_server import Homes, Proxy, Radicale, rtf  # noqa: E402

CAL = sys.argv[1]
if shutil.which("radicale") is None:
    print("SKIP: radicale is not installed")
    sys.exit(0)

COUNT = 120


class KillAfter:
    """Kills the server when the `n`th request of `method` comes."""

    def __init__(self, server, method, n):
        self.server, self.method, self.n = server, method, n
        self.seen = 0
        self.killed = False
        self.lock = threading.Lock()

    def __call__(self, method, path, headers, body):
        with self.lock:
            if method == self.method:
                self.seen += 1
                if self.seen == self.n and not self.killed:
                    self.killed = True
                    self.server.kill()
        return None


tmp = tempfile.mkdtemp(prefix="mirokata-radicale-faults-")
server = None
proxy = None
t = None
try:
    server = Radicale(tmp)
    hook = {"now": None}
    proxy = Proxy(server.port, lambda *a: hook["now"] and hook["now"](*a))
    url = proxy.url_for(server.url)
    t = Homes(CAL, tmp, url)
    check, sync, entries, write = t.check, t.sync, t.entries, t.write

    names = [f"____{m:02d}{d:02d}.30" for m in range(1, 13)
             for d in range(1, 11)][:COUNT]
    for n in names:
        write("A", n, "予定 " + n)
    written = entries("A")

    # The server dies in the middle of A's first sync.
    kill = KillAfter(server, "PUT", COUNT // 3)
    hook["now"] = kill
    r = sync("A", 2)
    check(kill.killed, "the server was killed during the sync")
    check(entries("A") == written, "a broken sync changes no entry")
    stored = len(server.resources())
    check(0 < stored < COUNT, f"part of the entries reached the server: "
          f"{stored} of {COUNT}")
    server.start()
    hook["now"] = None
    r = sync("A")
    check(entries("A") == written, "the next sync changes no entry")
    check(sorted(server.resources()) == sorted(set(server.resources())) and
          len(server.resources()) == COUNT,
          f"every entry once on the server: {len(server.resources())}")

    # The server dies in the middle of B's first sync.
    kill = KillAfter(server, "GET", COUNT // 2)
    hook["now"] = kill
    sync("B", 2)
    check(kill.killed, "the server was killed during B's sync")
    server.start()
    hook["now"] = None
    sync("B")
    check(entries("B") == written, "B converges after the restart")
    for h in ("A", "B"):
        out = sync(h).stdout
        check("送信 0件 受信 0件 競合 0件" in out, f"{h} is in step: {out}")
    check(len(server.resources()) == COUNT, "still every entry once")

    # Another client writes between the listing and the PUT.
    target = names[0]
    theirs = "電話で直した"

    def change_first(method, path, headers, body):
        if method != "PUT" or "If-Match" not in headers:
            return None
        real = server.url + path.rsplit("/", 1)[1]
        _, current = server.request("GET", real)
        unfolded = current.decode().replace("\r\n ", "")
        uid = re.search(r"^UID:(.*?)\r?$", unfolded, re.M).group(1)
        server.request(
            "PUT", real,
            ("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//other//EN\r\n"
             f"BEGIN:VEVENT\r\nUID:{uid}\r\nDTSTAMP:20300101T000000Z\r\n"
             "DTSTART;VALUE=DATE:20300101\r\n"
             f"SUMMARY:{theirs}\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n").encode(),
            {"Content-Type": "text/calendar"})
        hook["now"] = None
        return None

    write("A", target, "Aで直した")
    hook["now"] = change_first
    r = sync("A", 1)
    check("競合 1件" in r.stdout, f"one conflict counted: {r.stdout}")
    files = glob.glob(os.path.join(t.data("A"), ".sync", "conflicts",
                                   target + ".*.ics"))
    check(len(files) == 1, f"one conflict file: {files}")
    saved = open(files[0], "rb").read().decode() if files else ""
    check(theirs in saved.replace("\r\n ", ""),
          "the conflict file holds the other client's text")
    check(entries("A").get(target) == rtf("Aで直した"), "A's text stays")
    sync("B")
    check(entries("B").get(target) == rtf("Aで直した"),
          "A's text wins on the server and reaches B")
    check(len(server.resources()) == COUNT, "no duplicate after the 412")

    # A lost state: compared by content, nothing goes either way.
    os.remove(os.path.join(t.data("A"), ".sync", "state.ini"))
    out = sync("A").stdout
    check("送信 0件 受信 0件 競合 0件" in out, f"a lost state: {out}")
    check(entries("A") == entries("B"), "both homes agree at the end")
    check(len(server.resources()) == COUNT, "and the server holds each once")
finally:
    if proxy is not None:
        proxy.stop()
    if server is not None:
        server.stop()
    shutil.rmtree(tmp, ignore_errors=True)

sys.exit(t.finish() if t is not None else 1)
