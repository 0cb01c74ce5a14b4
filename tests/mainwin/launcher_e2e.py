#!/usr/bin/python3
"""The launcher box in the running program, used as a hand uses it: the
first letters of a menu entry in the shortcut folder and Enter start it
(its program writes a marker file); a word that names nothing brings up
the web search menu, whose first item hands the search address to the
desktop's opener.

usage: launcher_e2e.py MIROKATA_BINARY [SCREENSHOT_FOLDER]
Needs DISPLAY (or MIROKATA_TEST_DISPLAY) with a window manager; runs itself
again inside its own D-Bus session with the accessibility bus.
"""
import os
import stat
import sys
import time
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "support"))
from atspi_e2e import enter_session  # noqa: E402

enter_session(__file__)

from atspi_e2e import (  # noqa: E402
    application, click, dismiss_alerts, fail, find, run_program, shot,
    wait_for, xdo)

BINARY = sys.argv[2]
ENTRY = "Kakikomi Marker"
WORD = "zqxnothing"


def executable(path, text):
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)


def seed(home):
    data = os.path.join(home, "data")
    os.makedirs(data)
    lines = [
        "[Calendar]", "Directory=" + data, "[Qclock]", "Ver=Version 2.62",
        "[Horiday]", "Set=1", "[Form]", "Waveplay=0", "Tray_icon=0",
        "top_cal=40", "left_cal=40"]
    with open(os.path.join(home, "mirokata.ini"), "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("cp932"))
    shortcuts = os.path.join(home, "Shortcut")
    os.makedirs(shortcuts)
    tools = os.path.join(home, "tools")
    os.makedirs(tools)
    executable(os.path.join(tools, "marker.sh"),
               "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.ran\"\n")
    with open(os.path.join(shortcuts, ENTRY + ".desktop"), "w") as f:
        f.write("[Desktop Entry]\nType=Application\nName=%s\n"
                "Exec=%s first-arg\n" % (ENTRY,
                                         os.path.join(tools, "marker.sh")))
    # Neighbours that share no first letters with the entry.
    for other in ("Bunsho.desktop", "Calc Tool.desktop", "readme.txt"):
        with open(os.path.join(shortcuts, other), "w") as f:
            f.write("[Desktop Entry]\nType=Application\nName=x\n"
                    "Exec=/bin/false\n")
    # The desktop's opener: records the address instead of starting a
    # browser.
    executable(os.path.join(tools, "xdg-open"),
               "#!/bin/sh\nprintf '%s\\n' \"$1\" > \"$(dirname \"$0\")/opened\""
               "\n")
    os.environ["PATH"] = tools + os.pathsep + os.environ["PATH"]
    return data


def type_into_box(text):
    box = find(("text", "combo box", "editbar"), "ランチャー")
    click(box)
    xdo("key", "ctrl+a", "BackSpace")
    xdo("type", "--delay", 80, text)
    time.sleep(0.6)


def run(home, data):
    application()
    time.sleep(2)
    dismiss_alerts()
    marker = os.path.join(home, "tools", "marker.sh.ran")
    type_into_box(ENTRY[:3].lower())
    shot("launcher_box_typed")
    xdo("key", "Return")
    wait_for(lambda: os.path.exists(marker), 15,
             "Enter after %r did not start %r" % (ENTRY[:3].lower(), ENTRY))
    with open(marker) as f:
        if f.read() != "first-arg\n":
            fail("the entry's program got other arguments")
    print("launcher: %r + Enter started %r" % (ENTRY[:3].lower(), ENTRY))

    opened = os.path.join(home, "tools", "opened")
    type_into_box(WORD)
    xdo("key", "Return")
    time.sleep(1)
    shot("launcher_search_menu")
    if os.path.exists(opened):
        fail("a word that names nothing was opened directly")
    # The search menu is up under the box: its first item searches.
    xdo("key", "Down", "Return")
    wait_for(lambda: os.path.exists(opened), 15,
             "no search menu took the keys after Enter on %r" % WORD)
    with open(opened) as f:
        address = f.read().strip()
    query = urllib.parse.parse_qs(urllib.parse.urlsplit(address).query)
    if query.get("q") != [WORD]:
        fail("the search address %r does not carry %r" % (address, WORD))
    print("launcher: %r brought up the search menu, opened %s" % (
        WORD, address))


def main():
    run_program(BINARY, seed, run)


if __name__ == "__main__":
    main()
