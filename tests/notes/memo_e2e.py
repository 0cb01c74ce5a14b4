#!/usr/bin/python3
"""Open memos across restarts of the running program on two monitors.

A private Xvfb (a free display number, found at start) holds one wide
screen split into two RandR monitors, as a desk with two displays side by
side; openbox manages it. Five open memos are seeded: a text memo, a petit
square, a picture, one on the right-hand monitor and one far off every
screen. The program starts, one memo is moved with xdotool, the program is
ended as a session end does (SIGTERM), and it is started again twice: every
memo comes back at the exact frame position and size it had, and the
off-screen one is in view from the first start on.

usage: memo_e2e.py MIROKATA_BINARY [SCREENSHOT_FOLDER]
MIROKATA_PRIVATE_DISPLAY (":115") pins the display number.
Skips when Xvfb, openbox, xdotool or python3-xlib are missing.
"""
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

BINARY = sys.argv[1] if len(sys.argv) > 1 else ""
SHOTS = sys.argv[2] if len(sys.argv) > 2 else ""
MONITOR_W, MONITOR_H = 1280, 1024

for tool in ("Xvfb", "openbox", "xdotool"):
    if not shutil.which(tool):
        print("SKIP: %s is missing" % tool)
        sys.exit(0)
try:
    from Xlib import X, Xatom, display as xdisplay
    from Xlib.ext import randr
    from Xlib.protocol import rq
except ImportError:
    print("SKIP: python3-xlib is missing")
    sys.exit(0)


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


class SetMonitor(rq.Request):
    # RRSetMonitor spelt out field by field: the library's own request
    # cannot pack its nested monitor record.
    _request = rq.Struct(
        rq.Card8("opcode"), rq.Opcode(43), rq.RequestLength(),
        rq.Window("window"), rq.Card32("name"), rq.Bool("primary"),
        rq.Bool("automatic"), rq.LengthOf("outputs", 2), rq.Int16("x"),
        rq.Int16("y"), rq.Card16("width_in_pixels"),
        rq.Card16("height_in_pixels"), rq.Card32("width_in_millimeters"),
        rq.Card32("height_in_millimeters"), rq.List("outputs", rq.Card32Obj))


# Text, petit square, picture, right-hand monitor, off every screen.
MEMOS = [
    ("Memo1", "テキストのメモ", ["Top=300", "Left=200", "Width=260",
                          "Height=180"]),
    ("Memo2", "プチのメモ", ["peti=1", "P_Top=520", "P_Left=760", "Top=100",
                       "Left=100", "Width=200", "Height=150"]),
    ("Memo3", "画像のメモ", ["Kind=1", "Top=320", "Left=620", "Width=240",
                       "Height=200"]),
    ("Memo4", "右の画面のメモ", ["Top=240", "Left=1700", "Width=300",
                          "Height=200"]),
    ("Memo5", "画面の外のメモ", ["Top=5000", "Left=9000", "Width=240",
                          "Height=150"]),
]
OFF_SCREEN = "Memo5"


def bmp(path, width, height):
    """A 24-bit BMP of colour bands."""
    row = b""
    for x in range(width):
        row += bytes((40, 120 + x % 100, 200 if x < width // 2 else 30))
    row += b"\0" * ((4 - len(row) % 4) % 4)
    pixels = row * height
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0,
                       len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


def seed(home):
    data = os.path.join(home, "data")
    memo_folder = os.path.join(data, "Memo")
    os.makedirs(memo_folder)
    picture = os.path.join(memo_folder, "band.bmp")
    bmp(picture, 96, 64)
    lines = ["[Calendar]", "Directory=" + data, "[Qclock]",
             "Ver=Version 2.62", "[Horiday]", "Set=1", "[Form]", "Waveplay=0",
             "Tray_icon=0", "top_cal=40", "left_cal=40", "[MemoCount]",
             "Count=%d" % len(MEMOS), "[0_Memo]"]
    lines += ["%s=%s" % (name, title) for name, title, _ in MEMOS]
    for name, _, keys in MEMOS:
        lines += ["[%s]" % name, "Show=1"] + keys
        if name == "Memo3":
            lines.append("BmpFile=" + picture)
    with open(os.path.join(home, "mirokata.ini"), "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("cp932"))
    text = "{\\rtf1\\ansi\\ansicpg932 {\\fonttbl{\\f0 MS UI Gothic;}}" \
        "\\f0 \\'8d\\'a1\\'93\\'fa\\'82\\'cc\\'97\\'70\\'8c\\'8f\\par }"
    for name, _, _ in MEMOS:
        with open(os.path.join(memo_folder, name), "wb") as f:
            f.write(text.encode("ascii"))


def start_server(work):
    """Xvfb on a display number it picks itself, two monitors, openbox."""
    read_fd, write_fd = os.pipe()
    # A fixed number when one is given, else the first free one.
    pinned = os.environ.get("MIROKATA_PRIVATE_DISPLAY", "")
    server = subprocess.Popen(
        ["Xvfb"] + ([pinned] if pinned else []) +
        ["-displayfd", str(write_fd), "-screen", "0",
         "%dx%dx24" % (2 * MONITOR_W, MONITOR_H), "-nolisten", "tcp",
         "-noreset"], pass_fds=(write_fd,), stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL)
    os.close(write_fd)
    number = b""
    with os.fdopen(read_fd, "rb") as pipe:
        number = pipe.readline().strip()
    if not number:
        server.kill()
        fail("Xvfb did not start")
    name = ":" + number.decode()
    conn = xdisplay.Display(name)
    root = conn.screen().root
    outputs = root.xrandr_get_screen_resources().outputs
    major = conn.display.get_extension_major(randr.extname)
    for label, x, primary in (("LEFT", 0, True), ("RIGHT", MONITOR_W, False)):
        SetMonitor(display=conn.display, opcode=major, window=root,
                   name=conn.intern_atom(label), primary=primary,
                   automatic=False, x=x, y=0, width_in_pixels=MONITOR_W,
                   height_in_pixels=MONITOR_H, width_in_millimeters=338,
                   height_in_millimeters=270,
                   outputs=outputs[:1] if primary else [])
    conn.sync()
    active = root.xrandr_get_monitors(is_active=True).monitors
    if len(active) != 2:
        fail("the server shows %d monitors, not 2" % len(active))
    env = dict(os.environ, DISPLAY=name, XDG_RUNTIME_DIR=work)
    for key in ("QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS",
                "WAYLAND_DISPLAY"):
        env.pop(key, None)
    wm = subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL)
    wm_check = conn.intern_atom("_NET_SUPPORTING_WM_CHECK")
    end = time.time() + 15
    while root.get_full_property(wm_check, X.AnyPropertyType) is None:
        if time.time() > end:
            fail("openbox did not start")
        time.sleep(0.1)
    return server, wm, conn, env


class Desktop:
    def __init__(self, conn):
        self.conn = conn
        self.root = conn.screen().root
        self.atom = conn.intern_atom

    def clients(self):
        prop = self.root.get_full_property(self.atom("_NET_CLIENT_LIST"),
                                           Xatom.WINDOW)
        return [] if prop is None else list(prop.value)

    def title(self, wid):
        window = self.conn.create_resource_object("window", wid)
        try:
            prop = window.get_full_property(
                self.atom("_NET_WM_NAME"), self.atom("UTF8_STRING"))
        except Exception:
            return None
        if prop is None:
            return None
        value = prop.value
        return value.decode() if isinstance(value, bytes) else value

    def window(self, title):
        for wid in self.clients():
            if self.title(wid) == title:
                return self.conn.create_resource_object("window", wid)
        return None

    def frame(self, window):
        """(left, top) of the frame, (width, height) of the client."""
        geometry = window.get_geometry()
        at = window.translate_coords(self.root, 0, 0)
        extents = window.get_full_property(
            self.atom("_NET_FRAME_EXTENTS"), Xatom.CARDINAL)
        left, _, top, _ = extents.value if extents is not None else (0, 0,
                                                                     0, 0)
        return (-at.x - left, -at.y - top, geometry.width, geometry.height)


def wait_for(check, timeout, what):
    end = time.time() + timeout
    while time.time() < end:
        value = check()
        if value:
            return value
        time.sleep(0.2)
    fail(what)


def settle(desktop, titles):
    """Waits until every memo is mapped and has stopped moving."""
    def mapped():
        windows = {t: desktop.window(t) for t in titles}
        return windows if all(windows.values()) else None
    windows = wait_for(mapped, 60, "not every memo window was mapped")
    last = None
    steady = 0
    # Unchanged over three looks 0.4 s apart: a petit memo is first mapped
    # and then moved to its place.
    for _ in range(80):
        now = {t: desktop.frame(w) for t, w in windows.items()}
        steady = steady + 1 if now == last else 0
        if steady == 3:
            return windows, now
        last = now
        time.sleep(0.4)
    fail("the memo windows kept moving: %r" % (last,))


def read_keys(home, section):
    keys = {}
    current = None
    with open(os.path.join(home, "mirokata.ini"), "rb") as f:
        for line in f.read().decode("cp932").splitlines():
            if line.startswith("["):
                current = line.strip()[1:-1]
            elif current == section and "=" in line:
                k, _, v = line.partition("=")
                keys[k] = v
    return keys


def shot(env, name):
    if SHOTS and shutil.which("import"):
        subprocess.run(["import", "-window", "root",
                        os.path.join(SHOTS, name + ".png")], env=env,
                       check=False)


def on_a_monitor(frame):
    left, top, width, height = frame
    for x in (0, MONITOR_W):
        if x <= left and left + width <= x + MONITOR_W and 0 <= top and \
                top + height <= MONITOR_H:
            return True
    return False


def run_once(home, env, desktop, titles, scenario):
    program = subprocess.Popen([BINARY, "--home", home], env=env)
    try:
        windows, frames = settle(desktop, titles)
        result = scenario(windows, frames)
    except SystemExit:
        program.kill()
        raise
    program.send_signal(signal.SIGTERM)
    try:
        code = program.wait(30)
    except subprocess.TimeoutExpired:
        program.kill()
        fail("the program did not end on SIGTERM")
    if code != 0:
        fail("the program ended with %d" % code)
    return result


def main():
    if not BINARY:
        fail("usage: memo_e2e.py MIROKATA_BINARY [SCREENSHOT_FOLDER]")
    work = tempfile.mkdtemp(prefix="mirokata_memo_e2e_")
    home = os.path.join(work, "home")
    os.mkdir(home)
    seed(home)
    server, wm, conn, env = start_server(work)
    env["ASAN_OPTIONS"] = "detect_leaks=0:abort_on_error=1"
    env["LANG"] = "ja_JP.UTF-8"
    desktop = Desktop(conn)
    titles = {title: name for name, title, _ in MEMOS}
    by_name = {name: title for name, title, _ in MEMOS}
    try:
        def first(windows, frames):
            shot(env, "memos_two_monitors")
            for name, title, keys in MEMOS:
                stored = dict(k.split("=", 1) for k in keys)
                got = frames[title]
                if name == "Memo2":
                    want = (int(stored["P_Left"]), int(stored["P_Top"]), 16,
                            16)
                elif name == OFF_SCREEN:
                    if not on_a_monitor(got):
                        fail("%s is out of view at %r" % (name, got))
                    continue
                else:
                    want = (int(stored["Left"]), int(stored["Top"]),
                            int(stored["Width"]), int(stored["Height"]))
                if got != want:
                    fail("%s opened at %r, stored %r" % (name, got, want))
            # A hand moves the text memo onto the right-hand monitor.
            moved = windows[by_name["Memo1"]]
            subprocess.run(["xdotool", "windowmove", str(moved.id), "1500",
                            "560"], env=env, check=True)
            _, after = settle(desktop, titles)
            if after[by_name["Memo1"]][:2] == frames[by_name["Memo1"]][:2]:
                fail("xdotool did not move the memo")
            if after[by_name["Memo1"]][0] < MONITOR_W:
                fail("the moved memo is not on the right-hand monitor: %r" %
                     (after[by_name["Memo1"]],))
            return after

        expected = run_once(home, env, desktop, titles, first)
        stored = read_keys(home, "Memo1")
        left, top, width, height = expected[by_name["Memo1"]]
        if (stored.get("Left"), stored.get("Top")) != (str(left), str(top)):
            fail("the moved memo was stored at %s,%s, shown at %d,%d" % (
                stored.get("Left"), stored.get("Top"), left, top))
        for name, _, _ in MEMOS:
            if read_keys(home, name).get("Show") != "1":
                fail("%s does not reopen: Show is not 1 after the exit" % name)

        for start in (2, 3):
            def again(windows, frames, start=start):
                shot(env, "memos_start_%d" % start)
                for title, frame in frames.items():
                    if frame != expected[title]:
                        fail("start %d: %s at %r, was %r" % (
                            start, titles[title], frame, expected[title]))
                if not on_a_monitor(frames[by_name[OFF_SCREEN]]):
                    fail("the off-screen memo is out of view")
                return frames
            run_once(home, env, desktop, titles, again)
        print("memos: %d windows back at %s over three starts" % (
            len(MEMOS), ", ".join("%s %r" % (titles[t], f)
                                  for t, f in sorted(expected.items()))))
    finally:
        conn.close()
        for process in (wm, server):
            process.terminate()
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                process.kill()
        shutil.rmtree(work, ignore_errors=True)
    print("PASS")


if __name__ == "__main__":
    main()
