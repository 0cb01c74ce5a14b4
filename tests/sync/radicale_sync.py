#!/usr/bin/python3
"""Two program homes syncing through a local Radicale server.

usage: radicale_sync.py MIROKATA_CAL

Starts radicale on a loopback port with a temporary storage folder and an
htpasswd user, makes one calendar, and checks with `mirokata-cal sync` in
homes A and B: every kind of entry written in A arrives in B byte-equal,
popups with their options; an edit in B arrives in A, a delete in A
disappears from B, an edit on both sides keeps both texts (one conflict
file), a corrupt state file converges without duplicates, and events
another client (Python's caldav) writes arrive when an entry holds them
and stay on the server untouched when none does. Prints SKIP when
radicale or the caldav module is missing.
"""
import base64
import configparser
import glob
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from radicale_server import (PASSWORD, USER, Homes, Radicale,  # noqa: E402
                             rtf)

CAL = sys.argv[1]
if shutil.which("radicale") is None:
    print("SKIP: radicale is not installed")
    sys.exit(0)
try:
    import caldav
except ImportError:
    print("SKIP: python3-caldav is not installed")
    sys.exit(0)

# Every kind: one-day; yearly and monthly with each holiday move; weekly
# with week flags and every week; popups one-day, yearly, monthly (each
# move), weekly (every week and masked) and daily; a birthday.
NAMES = [
    "____0214.30",
    "____0505.__", "~___0506.__", "~_~~0507.__", "_~__0508.__", "_~~~0509.__",
    "______25.__", "~_____24.__", "~_~~__23.__", "_~____22.__", "_~~~__21.__",
    "_~_~____.TUE", "~~~~~___.FRI", "~_______.MON",
    "10300301.30",
    "08150720.__", "08150721.-~",
    "0900__25.__", "0900__26.-_", "0900__27.-~", "0900__28.~_", "0900__24.~~",
    "0800____.WED", "1800__10.MON",
    "0730____.__", "2200____.__",
    "BORN0229.1980",
]

# Popup options, as the settings file holds them under the popup's path.
OPTIONS = {
    "10300301.30": {"closetime": "30", "file": "/home/u/音/鈴.wav",
                    "bitmap": "", "Smtp": "1", "Wallpaper": "0",
                    "Stretch": "1", "Execute": "/usr/bin/xdg-open?予定表.txt",
                    "Execlose": "予定表"},
    "0730____.__": {"closetime": "-1", "Smtp": "0", "Wallpaper": "1",
                    "Stretch": "0", "Execute": "", "Execlose": ""},
    "2200____.__": {"closetime": "0", "bitmap": "/home/u/絵/夜.jpg",
                    "Smtp": "0", "Wallpaper": "0", "Stretch": "0",
                    "Execute": "/usr/bin/true", "Execlose": ""},
    "0900__26.-_": {"closetime": "600", "file": "", "Smtp": "1",
                    "Wallpaper": "0", "Stretch": "0", "Execute": "",
                    "Execlose": ""},
}


def write_options(home, data):
    text = ""
    for name, keys in OPTIONS.items():
        text += f"[{data}/{name}]\n"
        text += "".join(f"{k}={v}\n" for k, v in keys.items())
    with open(os.path.join(home, "mirokata.ini"), "ab") as f:
        f.write(text.encode("cp932"))


def read_options(home, data):
    parser = configparser.RawConfigParser(strict=False)
    parser.optionxform = str.lower
    with open(os.path.join(home, "mirokata.ini"), encoding="cp932") as f:
        parser.read_file(f)
    out = {}
    for name in OPTIONS:
        section = f"{data}/{name}"
        if parser.has_section(section):
            out[name] = dict(parser.items(section))
    return out


tmp = tempfile.mkdtemp(prefix="mirokata-radicale-")
server = None
t = None
try:
    server = Radicale(tmp)
    url = server.url
    t = Homes(CAL, tmp, url)
    check, sync, entries, write = t.check, t.sync, t.entries, t.write

    for n in NAMES:
        write("A", n, "予定 " + n)
    write_options(t.homes["A"][0], t.data("A"))
    sync("A")
    sync("B")
    check(sorted(entries("A")) == sorted(NAMES),
          f"A keeps its entries: {sorted(entries('A'))}")
    check(entries("B") == entries("A"), "every kind arrives byte-equal: " +
          str(set(entries("A")) ^ set(entries("B"))))
    want = {n: {k.lower(): v for k, v in o.items()}
            for n, o in OPTIONS.items()}
    got_a = read_options(t.homes["A"][0], t.data("A"))
    got_b = read_options(t.homes["B"][0], t.data("B"))
    check(got_a == want, f"A's options as written: {got_a}")
    for n in OPTIONS:
        check(got_b.get(n) == want[n],
              f"{n}: popup options arrive: {got_b.get(n)} for {want[n]}")

    write("B", "____0214.30", "Bで直した")
    sync("B")
    sync("A")
    check(entries("A").get("____0214.30") == rtf("Bで直した"),
          "an edit in B arrives in A")

    os.remove(os.path.join(t.data("A"), "0730____.__"))
    sync("A")
    sync("B")
    check("0730____.__" not in entries("B"), "a delete in A leaves B")

    write("A", "____0505.__", "Aの文")
    write("B", "____0505.__", "Bの文")
    sync("A")
    sync("B", 1)
    conflicts = glob.glob(os.path.join(t.data("B"), ".sync", "conflicts",
                                       "____0505.__.*.ics"))
    check(len(conflicts) == 1, f"one conflict file, found {conflicts}")
    saved = open(conflicts[0], "rb").read() if conflicts else b""
    check(b"A\\u306e" in saved.replace(b"\r\n ", b"") or
          base64.b64encode(rtf("Aの文")) in saved.replace(b"\r\n ", b""),
          "the conflict file holds A's text")
    sync("A")
    check(entries("A").get("____0505.__") == rtf("Bの文"),
          "B's text reaches A after the conflict")

    with open(os.path.join(t.data("A"), ".sync", "state.ini"), "w") as f:
        f.write("[Sync]\nVersion=1\n[Item]\nHref=x")
    before = entries("A")
    sync("A")
    sync("B")
    check(entries("A") == before, "a corrupt state changes no entry")
    check(entries("B") == entries("A"), "both homes agree")
    count = len(server.resources())
    check(count == len(entries("A")),
          f"no duplicates on the server: {count} for {len(entries('A'))}")

    out = sync("A").stdout
    check("送信 0件 受信 0件 競合 0件" in out, "nothing to do: " + out)

    # Another client's events, written through Python's caldav: those an
    # entry holds arrive, the others stay on the server as they were.
    client = caldav.DAVClient(url=url, username=USER, password=PASSWORD)
    calendar = caldav.Calendar(client=client, url=url)

    def event(uid, lines, summary):
        return ("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//other//EN\r\n"
                f"BEGIN:VEVENT\r\nUID:{uid}\r\nDTSTAMP:20300101T000000Z\r\n"
                + "".join(line + "\r\n" for line in lines) +
                f"SUMMARY:{summary}\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")

    fitting = {
        "____0310.30": event("fits-day@other",
                             ["DTSTART;VALUE=DATE:20300310"], "歯医者"),
        "____0704.__": event("fits-year@other",
                             ["DTSTART;VALUE=DATE:20300704",
                              "RRULE:FREQ=YEARLY"], "記念日"),
        "________.THU": event("fits-week@other",
                              ["DTSTART;VALUE=DATE:20300307",
                               "RRULE:FREQ=WEEKLY;BYDAY=TH"], "ごみの日"),
    }
    odd = {
        "odd-hourly@other": event("odd-hourly@other",
                                  ["DTSTART:20300310T090000Z",
                                   "RRULE:FREQ=HOURLY;INTERVAL=2"], "水"),
        "odd-days@other": event("odd-days@other",
                                ["DTSTART;VALUE=DATE:20300401",
                                 "DTEND;VALUE=DATE:20300404"], "旅行"),
        "odd-rdate@other": event("odd-rdate@other",
                                 ["DTSTART;VALUE=DATE:20300501",
                                  "RDATE;VALUE=DATE:20300601,20300701"],
                                 "点検"),
    }
    for text in list(fitting.values()) + list(odd.values()):
        calendar.save_event(text)
    odd_urls = {str(calendar.event_by_uid(uid).url): uid for uid in odd}
    check(len(odd_urls) == len(odd), f"the other client's urls: {odd_urls}")
    odd_before = {u: server.request("GET", u)[1] for u in odd_urls}
    stored_before = server.resource_bytes()

    r = sync("B", 1)
    for name, text in fitting.items():
        check(name in entries("B"), f"the fitting event {name} arrives: "
              f"{sorted(set(entries('B')) - set(NAMES))} {r.stderr}")
    for summary in ("水", "旅行", "点検"):
        check(f"left on the server: {summary}" in r.stderr,
              f"{summary} is listed as left on the server: {r.stderr}")
    odd_after = {u: server.request("GET", u)[1] for u in odd_urls}
    check(odd_after == odd_before, "the other events are left untouched")
    stored_after = server.resource_bytes()
    for u, uid in odd_urls.items():
        name = u.rsplit("/", 1)[1]
        check(stored_after.get(name) == stored_before.get(name),
              f"{uid} stays byte-equal in the server's storage")
    still = {str(e.url) for e in calendar.events()}
    check(set(odd_urls) <= still, "the other client still lists its events")
    sync("A", 1)
    check(entries("A") == entries("B"), "both homes agree again")
    check(server.resource_bytes().keys() == stored_after.keys(),
          "no resource comes or goes on the second home's sync")
finally:
    if server is not None:
        server.stop()
    shutil.rmtree(tmp, ignore_errors=True)

sys.exit(t.finish() if t is not None else 1)
