#!/usr/bin/python3
"""Sync times against a local Radicale server.

usage: radicale_sync_bench.py MIROKATA_CAL [COUNT] [--bench SYNC_BENCH]
                              [--fsync] [--no-uid-check] [--no-cli]

Times `mirokata-cal sync` for the first sync of COUNT (10,000) one-day
schedules into an empty calendar, a sync with nothing changed, and the
first sync of a second home that receives them all. With --bench, runs the
sync_bench program against the same server as well (COUNT entries of
every kind; requests by method, the client's CPU time, the longest stall
of the event loop); --no-cli skips the command-line timings. Radicale's
storage skips fsync unless --fsync is given; --no-uid-check turns off its
search of the whole collection for a clashing UID at each new item's PUT,
which makes filling a calendar quadratic.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "..", "tests", "sync"))
from radicale_server import (PASSWORD, USER, Radicale,  # noqa: E402
                             make_home, sync_env)

parser = argparse.ArgumentParser()
parser.add_argument("cal")
parser.add_argument("count", type=int, nargs="?", default=10000)
parser.add_argument("--bench")
parser.add_argument("--fsync", action="store_true")
parser.add_argument("--no-uid-check", action="store_true")
parser.add_argument("--no-cli", action="store_true")
args = parser.parse_args()
if shutil.which("radicale") is None:
    print("SKIP: radicale is not installed")
    sys.exit(0)

tmp = tempfile.mkdtemp(prefix="mirokata-sync-bench-")
server = None
try:
    server = Radicale(tmp, fsync=args.fsync,
                      uid_check=not args.no_uid_check)
    print(f"radicale storage fsync: {args.fsync}, "
          f"UID clash check: {not args.no_uid_check}")
    a_home, a_data = make_home(tmp, "A", server.url)
    b_home, _ = make_home(tmp, "B", server.url)
    n = 0
    for year in range(100):
        for month in range(1, 13):
            for day in range(1, 29):
                if n == args.count:
                    break
                name = f"____{month:02d}{day:02d}.{year:02d}"
                with open(os.path.join(a_data, name), "wb") as f:
                    f.write(b"{\\rtf1\\ansi entry " + name.encode() +
                            b"\\par\n}")
                n += 1

    def timed(home, what):
        start = time.monotonic()
        r = subprocess.run([args.cal, "--home", home, "sync"],
                           env=sync_env(), capture_output=True, text=True)
        took = time.monotonic() - start
        print(f"{what}: {took:.2f} s (exit {r.returncode}) "
              f"{r.stdout.strip()} {r.stderr.strip()[:200]}", flush=True)
        return took

    if not args.no_cli:
        timed(a_home, f"first sync, {args.count} entries sent")
        timed(a_home, "no change")
        timed(b_home, f"first sync, {args.count} entries received")
        timed(b_home, "no change, second home")
        print(f"resources on the server: {len(server.resources())}",
              flush=True)

    if args.bench:
        env = dict(os.environ,
                   MIROKATA_BENCH_CALDAV_URL=server.url.rsplit("/", 2)[0],
                   MIROKATA_BENCH_CALDAV_USER=USER,
                   MIROKATA_BENCH_CALDAV_PASSWORD=PASSWORD,
                   MIROKATA_BENCH_SYNC_COUNT=str(args.count))
        subprocess.run([args.bench], env=env, check=False)
finally:
    if server is not None:
        server.stop()
    shutil.rmtree(tmp, ignore_errors=True)
