#!/usr/bin/python3
"""The mail in the running program against real servers, driven as a user
drives it: dovecot with two mailboxes checked every minute, the result
window's second row, the window closing once that mailbox is emptied; a
popup with its mail switch reaching an aiosmtpd sink; the lock's prompt in
front of the phone book; every page of the mail settings and of the
preferences (a picture of each when a folder is given).

usage: mail_e2e.py MIROKATA_BINARY CERT_SCRIPT [SCREENSHOT_FOLDER]
Needs DISPLAY (or MIROKATA_TEST_DISPLAY) with a window manager; runs itself
again inside its own D-Bus session with the accessibility bus.
"""
import base64
import datetime
import os
import ssl
import struct
import subprocess
import sys
import tempfile
import time
import warnings

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
from atspi_e2e import enter_session  # noqa: E402

enter_session(__file__)

from atspi_e2e import (  # noqa: E402
    application, click, dismiss_alerts, fail, find, find_window,
    main_menu_keys, run_program, settings, showing, wait_for, xdo)
from mail_servers import (  # noqa: E402
    Sink, body_lines, dovecot_binary, empty_mailbox, free_port, start_dovecot,
    start_smtp)

BINARY, CERT_SCRIPT = sys.argv[2], sys.argv[3]
SHOTS = sys.argv[4] if len(sys.argv) > 4 else None

RESULT = "pop3"
MAIL_SETTINGS = "メールサーバーの設定"
MAIL_PAGES = ("全般", "受信１", "受信２", "受信３", "送信")
PREFERENCES = "Mirokata 環境設定"
PREFERENCE_PAGES = ("基本設定", "拡張設定", "補助設定", "ｶﾚﾝﾀﾞｰ", "ｽｹｼﾞｭｰﾙ",
                    "メモ", "日記", "ﾎﾟｯﾌﾟｱｯﾌﾟ", "簡易電話帳", "ﾊﾞｰｼﾞｮﾝ情報")
# From the main menu: スケジュール, 個人データ, メール; from its end 設定.
MAIL_MENU = ("Down", "Down", "Down", "Right")
PHONE_BOOK_KEYS = ("Down", "Down", "Right", "Return")
PREFERENCE_KEYS = ("Up", "Up", "Right", "Return")
LOCK_PASSWORD = "kagi-2026"
POPUP_TEXT = "会議の資料～持参"


def masked(password):
    """A password as the settings file keeps it without a keyring."""
    return base64.b64encode(bytes(b ^ 0x5A for b in password.encode())).decode()


class World:
    """The servers and the popup's minute, shared by seed and scenario."""
    folder = None
    pop3 = None
    smtp = None
    sink = None
    popup_at = None


def popup_minute():
    """A minute far enough ahead to start, check and empty the mailbox
    before it."""
    now = datetime.datetime.now()
    at = (now + datetime.timedelta(minutes=2)).replace(second=0, microsecond=0)
    return at


def write_bitmap(path, side=137):
    """A 24-bit BMP: green at the top turning blue at the bottom."""
    row = (side * 3 + 3) & ~3
    pixels = bytearray()
    for y in range(side):  # bottom row first
        line = bytearray()
        for _ in range(side):
            line += bytes((255 - 255 * y // side, 255 * y // side, 0))
        pixels += line + bytes(row - len(line))
    header = b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, side, side, 1, 24, 0, len(pixels),
                       2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


def seed(home):
    data = os.path.join(home, "data")
    os.makedirs(os.path.join(data, "tel"))
    bitmap = os.path.join(home, "popup.bmp")
    write_bitmap(bitmap)
    at = World.popup_at = popup_minute()
    entry = at.strftime("%H%M") + "____.__"
    with open(os.path.join(data, entry), "wb") as f:
        f.write(POPUP_TEXT.encode("cp932"))
    lines = [
        "[Calendar]", "Directory=" + data, "bitmap=" + bitmap, "[Qclock]", "Ver=Version 2.62",
        "[Horiday]", "Set=1", "[Form]", "Waveplay=0", "Tray_icon=0",
        "top_cal=40", "left_cal=900",
        "[pop]", "check=1", "min=1", "left=1200", "top=600",
        "pop1_check=1", "pop1_name=私用", "pop1_server=localhost",
        "pop1_port=%d" % World.pop3, "pop1_security=0", "pop1_user=empty",
        "pop1_password=" + masked("pw-empty"),
        "pop2_check=1", "pop2_name=仕事", "pop2_server=localhost",
        "pop2_port=%d" % World.pop3, "pop2_security=1", "pop2_user=three",
        "pop2_password=" + masked("pw-three"),
        "[smtp]", "smtp_check=1", "smtp_server=localhost",
        "smtp_port=%d" % World.smtp, "smtp_security=0", "smtp_user=taro",
        "smtp_password=" + masked("pw"), "smtp_mailaddr=me@example.com",
        "smtp_fromaddr=desk@example.com",
        "[Password]", "Use=1", "tel=1", "Password=" + LOCK_PASSWORD,
        "[" + os.path.join(data, entry) + "]", "closetime=5", "Smtp=1",
    ]
    with open(os.path.join(home, "mirokata.ini"), "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("cp932"))
    return data


def picture(name):
    if SHOTS:
        subprocess.run(["import", "-window", "root",
                        os.path.join(SHOTS, name + ".png")], check=True)


def label_text(node):
    """A result line: the row's name stays, its text is the description."""
    return node.description


def poll(seconds, every=0.3):
    end = time.time() + seconds
    while time.time() < end:
        yield
        time.sleep(every)


def result_window():
    for node in application():
        try:
            if node.name == RESULT and showing(node):
                return node
        except Exception:
            continue
    return None


def mail_check_shows_the_second_row():
    main_menu_keys(*MAIL_MENU, "Return")  # メールチェック
    window = find_window(RESULT, timeout=60)
    row = find("label", "アカウント2", within=window)
    if not any(label_text(row) == "仕事：3通" for _ in poll(30)):
        picture("mail_result_wrong")
        fail("row 2 shows %r" % label_text(row))
    first = find("label", "アカウント1", within=window)
    if label_text(first):
        fail("the empty mailbox shows %r" % label_text(first))
    picture("mail_result")


def emptied_mailbox_closes_the_window():
    empty_mailbox(World.folder, "three")
    # `min` 1: the next check comes at the next minute.
    wait_for(lambda: result_window() is None, 150,
             "the result window stayed after the mailbox was emptied")


def popup_mail_reaches_the_sink():
    wait = (World.popup_at - datetime.datetime.now()).total_seconds() + 60
    wait_for(lambda: World.sink.messages, max(wait, 30),
             "no mail from the popup reached the server")
    message, lines = body_lines(World.sink.messages[-1])
    wanted = [POPUP_TEXT]
    if message.get_content_charset() == "iso-2022-jp":
        wanted = [w.replace("\uff5e", "\u301c") for w in wanted]
    if lines[1:] != wanted:
        fail("the popup mail says %r" % lines)
    if message["Subject"] != "Mirokata Reminder" or \
            message["To"] != "me@example.com":
        fail("the popup mail has %r" % message.items())
    if not all(secure for _, _, secure in World.sink.logins):
        fail("the login went over a plain link")
    # The popup closes itself after its five seconds.
    wait_for(lambda: not any(
        n.name.startswith("Popup Window") and showing(n)
        for n in application()), 30, "the popup window stayed")


def phone_book_open():
    for node in application():
        try:
            if node.name == "簡易電話帳" and showing(node):
                return True
        except Exception:
            continue
    return False


def type_password(text):
    prompt = find_window("Password?")
    field = find("password text", "Password:", within=prompt)
    click(field)
    xdo("type", text)
    xdo("key", "Return")
    time.sleep(1)


def lock_guards_the_phone_book(home):
    main_menu_keys(*PHONE_BOOK_KEYS)
    find_window("Password?")
    time.sleep(2)
    if phone_book_open():
        fail("the phone book opened before the password")
    picture("password_prompt")
    type_password("wrong")
    find("label", "パスワードが違います。", timeout=10, contains=True)
    dismiss_alerts()
    time.sleep(1)
    if phone_book_open():
        fail("the phone book opened after a wrong password")
    main_menu_keys(*PHONE_BOOK_KEYS)
    type_password(LOCK_PASSWORD)
    find_window("簡易電話帳", timeout=15)
    stored = settings(home)["Password"]["Password"]
    if not stored.startswith("$pbkdf2-sha256$"):
        fail("the lock password stays as %r" % stored)
    subprocess.run(["wmctrl", "-c", "簡易電話帳"], check=False)
    time.sleep(1)


def every_page(title, pages, prefix, on_page=None):
    window = find_window(title)
    for number, page in enumerate(pages):
        click(find("page tab", page, within=window))
        shown = find(("filler", "scroll pane", "panel"), page, timeout=5,
                     within=window)
        if on_page:
            on_page(page, shown)
        picture("%s_%02d" % (prefix, number))
    click(find("push button", "キャンセル", within=window))
    wait_for(lambda: not any(
        n.name == title and showing(n) for n in application()), 10,
        "%s stayed open after Cancel" % title)


def popup_picture_previewed(page, shown):
    if page == "ﾎﾟｯﾌﾟｱｯﾌﾟ":
        preview = find(("label", "image", "icon"), "画像のプレビュー", timeout=5,
                       within=shown)
        e = preview.queryComponent().getExtents(0)
        if e.width < 60 or e.height < 60:
            fail("the picture preview is %dx%d" % (e.width, e.height))


def run(home, data):
    application()
    time.sleep(2)
    dismiss_alerts()
    mail_check_shows_the_second_row()
    emptied_mailbox_closes_the_window()
    popup_mail_reaches_the_sink()
    lock_guards_the_phone_book(home)
    main_menu_keys(*MAIL_MENU, "Down", "Down", "Return")  # メールの設定
    every_page(MAIL_SETTINGS, MAIL_PAGES, "mail_settings")
    main_menu_keys(*PREFERENCE_KEYS)
    every_page(PREFERENCES, PREFERENCE_PAGES, "preferences",
               popup_picture_previewed)


def main():
    warnings.simplefilter("ignore", DeprecationWarning)
    if not dovecot_binary():
        print("SKIP: dovecot-pop3d is not installed")
        return
    try:
        import aiosmtpd.controller  # noqa: F401
    except ImportError:
        print("SKIP: python3-aiosmtpd is not installed")
        return
    with tempfile.TemporaryDirectory() as t:
        World.folder = t
        subprocess.run(["sh", CERT_SCRIPT, t], check=True,
                       stdout=subprocess.DEVNULL)
        dovecot, World.pop3, _, log = start_dovecot(t, {"empty": 0, "three": 3})
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(os.path.join(t, "good.crt"),
                                os.path.join(t, "good.key"))
        World.sink = Sink()
        World.smtp = free_port()
        smtp = start_smtp(World.sink, World.smtp, context)
        os.environ["MIROKATA_EXTRA_CA"] = os.path.join(t, "ca.crt")
        try:
            run_program(BINARY, seed, run)
        finally:
            smtp.stop()
            dovecot.terminate()
            dovecot.wait(10)


if __name__ == "__main__":
    main()
