#!/usr/bin/python3
"""Two program homes syncing through a local Radicale server, driven as a
user drives them: an entry written in home A goes to the server by the
preferences' "今すぐ同期"; home B, started afterwards, fetches it by its
start-up sync and its month grid colours that day (blue, the main window's
colour of days with entries). B started once before the push shows no
such day, so the colour is the sync's doing.

usage: sync_e2e.py MIROKATA_BINARY [SCREENSHOT_FOLDER]
Needs DISPLAY (or MIROKATA_TEST_DISPLAY) with a window manager and
radicale; runs itself again inside its own D-Bus session.
"""
import base64
import datetime
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
sys.path.insert(0, HERE)
from atspi_e2e import enter_session  # noqa: E402

if shutil.which("radicale") is None:
    print("SKIP: radicale is not installed")
    sys.exit(0)
if shutil.which("convert") is None:
    print("SKIP: convert is missing")
    sys.exit(0)
enter_session(__file__)

from atspi_e2e import (  # noqa: E402
    click, dismiss_alerts, fail, find, find_window, main_menu_keys, settings,
    shot, wait_for)
from radicale_server import PASSWORD, USER, Radicale  # noqa: E402

BINARY = sys.argv[2]
TITLE = "Mirokata 環境設定"
PREFERENCES = ("Up", "Up", "Right", "Return")  # "設定", "環境設定"
BLUE = "#0000FF"


def masked(password):
    """The settings file's form of a password without a keyring."""
    return base64.b64encode(bytes(b ^ 0x5A for b in password.encode())).decode()


def make_home(root, name, url, use):
    home = os.path.join(root, name)
    data = os.path.join(home, "data")
    os.makedirs(data)
    lines = [
        "[Calendar]", "Directory=" + data, "[Qclock]", "Ver=Version 2.62",
        # Not a first start: the data folder above stays.
        "[Horiday]", "Set=1",
        "[Form]", "Waveplay=0", "Tray_icon=0", "top_cal=40", "left_cal=600",
        "Height=190",
        "[CalDAV]", "Use=%d" % use, "Url=" + url, "User=" + USER,
        "Password=" + masked(PASSWORD)]
    with open(os.path.join(home, "mirokata.ini"), "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("cp932"))
    return home, data


def entry_name():
    """A one-day schedule on a day of this month other than today."""
    today = datetime.date.today()
    day = 20 if today.day != 20 else 21
    return "____%02d%02d.%02d" % (today.month, day, today.year % 100)


RUNNING = []


class Program:
    def __init__(self, home):
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=home,
                   LANG="ja_JP.UTF-8")
        env["ASAN_OPTIONS"] = "detect_leaks=0:abort_on_error=1"
        env.pop("MIROKATA_CALDAV_PASSWORD", None)
        self.process = subprocess.Popen([BINARY, "--home", home], env=env)
        RUNNING.append(self.process)
        # The main window on the bus and painted.
        find("push button", "メイン", timeout=30)
        time.sleep(1)
        dismiss_alerts()

    def stop(self):
        self.process.send_signal(signal.SIGTERM)
        try:
            code = self.process.wait(30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            fail("the program did not end on SIGTERM")
        if code != 0:
            fail("the program ended with %d" % code)
        # Gone from the bus before the next one starts.
        time.sleep(1)


def plain_root():
    """Clears the root window to black: another program on the shared
    display may have left a wallpaper of the very colour counted here."""
    from Xlib import display as xdisplay
    d = xdisplay.Display()
    screen = d.screen()
    screen.root.change_attributes(background_pixel=screen.black_pixel)
    screen.root.clear_area()
    d.sync()
    d.close()


def blue_pixels(name):
    """Pixels of the grid's entry colour on the screen."""
    plain_root()
    path = os.path.join(tempfile.gettempdir(), "mirokata_sync_%d.png"
                        % os.getpid())
    subprocess.run(["import", "-window", "root", path], check=True)
    shot(name)
    out = subprocess.run(
        ["convert", path, "-fill", "black", "+opaque", BLUE, "-fill",
         "white", "-opaque", BLUE, "-format", "%[fx:round(mean*w*h)]",
         "info:"], capture_output=True, text=True, check=True).stdout
    os.remove(path)
    return int(float(out.strip() or "0"))


def main():
    subprocess.Popen(["/usr/libexec/at-spi-bus-launcher",
                      "--launch-immediately"])
    time.sleep(1)
    root = tempfile.mkdtemp(prefix="mirokata_sync_e2e_")
    server = None
    try:
        server = Radicale(root)
        # A syncs only when asked; B at each start.
        home_a, data_a = make_home(root, "A", server.url, 0)
        home_b, data_b = make_home(root, "B", server.url, 1)
        name = entry_name()
        with open(os.path.join(data_a, name), "wb") as f:
            f.write(b"{\\rtf1\\ansi e2e sync\\par\n}")

        # B before the push: nothing to fetch, no coloured day.
        b = Program(home_b)
        wait_for(lambda: settings(home_b).has_option("CalDAV", "LastResult"),
                 60, "B's start-up sync left no result")
        time.sleep(1)
        before = blue_pixels("sync_b_before")
        b.stop()
        if before != 0:
            fail("B shows %d blue pixels before the sync" % before)

        a = Program(home_a)
        main_menu_keys(*PREFERENCES)
        window = find_window(TITLE)
        click(find("page tab", "同期", within=window))
        find("filler", "同期", timeout=5, within=window)
        find("label", "最後の同期の結果", within=window)
        click(find("push button", "今すぐ同期", within=window))
        # The label has no text interface on the bus: the line the page
        # shows is the one kept in the settings.
        wait_for(lambda: settings(home_a).get(
            "CalDAV", "LastResult", fallback="").startswith("最終同期:"), 60,
            "no result of A's sync")
        line = settings(home_a).get("CalDAV", "LastResult")
        time.sleep(1)
        shot("sync_page")
        if len(server.resources()) != 1:
            fail("the server holds %r" % server.resources())
        if "競合 0件" not in line:
            fail("A's result line: %r" % line)
        click(find("push button", "キャンセル", within=window))
        a.stop()

        # B again: its start-up sync fetches the entry and the grid
        # colours its day.
        b = Program(home_b)
        path_b = os.path.join(data_b, name)
        wait_for(lambda: os.path.exists(path_b), 60,
                 "the entry never arrived in B")
        with open(path_b, "rb") as f, open(os.path.join(data_a, name),
                                           "rb") as g:
            if f.read() != g.read():
                fail("B's copy differs from A's")
        wait_for(lambda: blue_pixels("sync_b_after") > 0, 20,
                 "B's month grid does not colour the entry's day")
        b.stop()
    finally:
        for process in RUNNING:
            if process.poll() is None:
                process.kill()
        if server:
            server.stop()
        shutil.rmtree(root, ignore_errors=True)
    print("PASS")


if __name__ == "__main__":
    main()
