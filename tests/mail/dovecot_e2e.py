#!/usr/bin/env python3
"""The POP3 client against a throwaway dovecot on loopback: every security
mode, a mailbox of 20,000 messages, a wrong password.

usage: dovecot_e2e.py MAIL_PROBE CERT_SCRIPT
"""
import os
import subprocess
import sys
import tempfile

from mail_servers import dovecot_binary, start_dovecot


def main():
    probe, cert_script = sys.argv[1], sys.argv[2]
    if not dovecot_binary():
        print("SKIP: dovecot-pop3d is not installed")
        return 0
    with tempfile.TemporaryDirectory() as t:
        os.chmod(t, 0o755)
        subprocess.run(["sh", cert_script, t], check=True, stdout=subprocess.DEVNULL)
        server, pop3, pop3s, log = start_dovecot(
            t, {"empty": 0, "three": 3, "big": 20000})
        try:
            env = dict(os.environ, MIROKATA_EXTRA_CA=os.path.join(t, "ca.crt"))

            def check(port, security, user, password):
                out = subprocess.run(
                    [probe, "pop3", "localhost", str(port), str(security), user, password],
                    env=env, capture_output=True, text=True, timeout=90).stdout.split()
                return int(out[0]), int(out[1])

            ok = 1  # MailOutcome::kOk
            failures = []
            cases = [
                ("mode 0 (STLS offered)", pop3, 0, "three", 3),
                ("mode 1 (STLS required)", pop3, 1, "three", 3),
                ("mode 2 (POP3S)", pop3s, 2, "three", 3),
                ("mode 3 (plain)", pop3, 3, "three", 3),
                ("empty mailbox", pop3, 0, "empty", 0),
                ("20,000 messages", pop3, 0, "big", 20000),
            ]
            for name, port, security, user, count in cases:
                got = check(port, security, user, f"pw-{user}")
                if got != (ok, count):
                    failures.append(f"{name}: {got}, wanted {(ok, count)}")
            outcome, count = check(pop3, 0, "three", "wrong")
            if outcome == ok or count != -1:
                failures.append(f"wrong password: {(outcome, count)}")
            if failures:
                print("\n".join(failures))
                print(open(log).read()[-3000:])
                return 1
            print("dovecot: all modes counted")
            return 0
        finally:
            server.terminate()
            server.wait(10)


if __name__ == "__main__":
    sys.exit(main())
