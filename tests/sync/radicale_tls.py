#!/usr/bin/python3
"""Two program homes syncing through a local Radicale server over https.

usage: radicale_tls.py MIROKATA_CAL

Makes a test CA and a server certificate for 127.0.0.1, starts radicale
with them, and checks that homes A and B trusting the CA through
MIROKATA_EXTRA_CA sync both ways, and that a home trusting another CA (or
none) fails with a message about the certificate and changes nothing: not
its entries, not its sync state, not the server. Prints SKIP when radicale
or openssl is missing.
"""
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from radicale_server import Homes, Radicale, make_certs, rtf  # noqa: E402
from radicale_server import sync_env  # noqa: E402

CAL = sys.argv[1]
for tool in ("radicale", "openssl"):
    if shutil.which(tool) is None:
        print(f"SKIP: {tool} is not installed")
        sys.exit(0)

tmp = tempfile.mkdtemp(prefix="mirokata-radicale-tls-")
server = None
t = None
try:
    certs = make_certs(os.path.join(tmp, "certs"))
    server = Radicale(tmp, certs=certs)
    t = Homes(CAL, tmp, server.url)
    check, sync, entries, write = t.check, t.sync, t.entries, t.write
    trusted = sync_env(MIROKATA_EXTRA_CA=os.path.join(certs, "ca.crt"))

    for n in ("____0214.30", "_~__0505.__", "10300301.30", "BORN0229.1980"):
        write("A", n, "予定 " + n)
    sync("A", env=trusted)
    sync("B", env=trusted)
    check(len(entries("A")) == 4 and entries("B") == entries("A"),
          "A's entries arrive in B over https")
    write("B", "____0214.30", "Bで直した")
    sync("B", env=trusted)
    sync("A", env=trusted)
    check(entries("A").get("____0214.30") == rtf("Bで直した"),
          "B's edit arrives in A over https")

    # A change waiting in A, then a sync that must not trust the server.
    write("A", "____0214.30", "Aで直した")
    write("A", "____0301.30", "新しい予定")
    wrong = {
        "another CA": sync_env(
            MIROKATA_EXTRA_CA=os.path.join(certs, "self_signed.crt")),
        "no extra CA": sync_env(MIROKATA_EXTRA_CA=""),
    }
    for what, env in wrong.items():
        before = (entries("A"), t.state("A"), server.resource_bytes())
        r = sync("A", 2, env=env)
        check("証明書" in r.stderr,
              f"{what}: the error names the certificate: {r.stderr}")
        check("送信" not in r.stdout, f"{what}: no counts printed: {r.stdout}")
        after = (entries("A"), t.state("A"), server.resource_bytes())
        check(after[0] == before[0], f"{what}: A's entries stay")
        check(after[1] == before[1], f"{what}: A's sync state stays")
        check(after[2] == before[2], f"{what}: the server stays")

    sync("A", env=trusted)
    sync("B", env=trusted)
    check(entries("B") == entries("A") and
          entries("B").get("____0214.30") == rtf("Aで直した"),
          "trusted again, the waiting change goes through")
finally:
    if server is not None:
        server.stop()
    shutil.rmtree(tmp, ignore_errors=True)

sys.exit(t.finish() if t is not None else 1)
