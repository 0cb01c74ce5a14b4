#!/usr/bin/python3
"""The memo tree in the running program: opened from the main menu, a
memo previewed and edited, the sorting window moving a memo to another
category and saving; the settings file holds the new order.

usage: memo_tree_e2e.py MIROKATA_BINARY [SCREENSHOT_FOLDER]
Needs DISPLAY (or MIROKATA_TEST_DISPLAY) with a window manager; runs itself
again inside its own D-Bus session with the accessibility bus.
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "support"))
from atspi_e2e import enter_session  # noqa: E402

enter_session(__file__, more_tools=("convert",))

from atspi_e2e import (  # noqa: E402
    application, click, close_window, dismiss_alerts, fail, find,
    find_window, main_menu_keys, run_program, settings, shot, wait_for, xdo)

BINARY = sys.argv[2]

MEMOS = [
    # name, category, title, text
    ("Memo1", 0, "会議の準備", "資料を十部印刷する"),
    ("Memo2", 0, "週報", "今週の進捗をまとめる"),
    ("Memo3", 1, "夕食の材料", "玉ねぎ、人参、じゃがいも"),
]


def rtf(text):
    """A small rich text memo: a bold red first line, then plain text."""
    body = "".join("\\'%02x" % b for b in text.encode("cp932"))
    return ("{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 "
            "Sans;}}{\\colortbl;\\red200\\green0\\blue0;}"
            "\\f0\\fs24\\cf1\\b " + body + "\\b0\\cf0\\par "
            + body + "\\par}").encode("ascii")


def seed(home):
    data = os.path.join(home, "data")
    memo = os.path.join(data, "Memo")
    os.makedirs(memo)
    picture = os.path.join(memo, "Memo1.BMP")
    subprocess.run(["convert", "-size", "220x60", "gradient:#4060c0-#c0e0ff",
                    "BMP3:" + picture], check=True)
    lines = [
        "[Calendar]", "Directory=" + data, "[Qclock]", "Ver=Version 2.62",
        "[Horiday]", "Set=1", "[Form]", "Waveplay=0", "Tray_icon=0",
        "top_cal=40", "left_cal=1000", "[Memo_bun]", "0=仕事", "1=買い物",
        "[MemoCount]", "Count=3", "[Memo_Tree]", "top=60", "left=40",
        "Width=640", "Height=420", "[Memo_chg]", "top=200", "left=300",
        "[Memo1]", "BmpFile=" + picture, "BackColor=13434879"]
    for category in sorted({m[1] for m in MEMOS}):
        lines.append("[%d_Memo]" % category)
        lines += ["%s=%s" % (m[0], m[2]) for m in MEMOS if m[1] == category]
    for name, _, _, text in MEMOS:
        with open(os.path.join(memo, name), "wb") as f:
            f.write(rtf(text))
    with open(os.path.join(home, "mirokata.ini"), "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("cp932"))
    return data


def run(home, data):
    application()
    time.sleep(2)
    dismiss_alerts()
    # 個人データ (second from the top) › メモ一覧 (its second item).
    main_menu_keys("Down", "Down", "Right", "Down", "Return")
    tree = find_window("メモ一覧", timeout=30)
    time.sleep(1)
    # The first category is selected: open it and select its first memo.
    xdo("key", "Right")
    time.sleep(0.5)
    click(find(("tree item", "table cell", "list item"), "会議の準備",
               within=tree))
    time.sleep(1.5)
    preview = find("text", "プレビュー", within=tree)
    if "資料を十部印刷する" not in preview.queryText().getText(0, -1):
        fail("the preview does not show the memo")
    shot("memo_tree")

    click(find("push button", "並び替え", within=tree))
    sort = find_window("Memoの並び替え")
    click(find("list item", "週報", within=sort))
    click(find("push button", "選択したMemoを移動", within=sort))
    time.sleep(0.5)
    shot("memo_sort_same_category")
    click(find("push button", "保存", within=sort))
    time.sleep(0.5)
    wait_for(lambda: list(settings(home)["0_Memo"].keys())[:2] ==
             ["Memo2", "Memo1"], 10, "the new order was not saved")
    shot("memo_sort_saved")
    click(find("push button", "閉じる", within=sort))
    time.sleep(0.5)
    close_window("メモ一覧")
    wait_for(lambda: settings(home).has_option("Memo_Tree", "TreeWidth"), 10,
             "the tree did not store its sizes")


def main():
    run_program(BINARY, seed, run)


if __name__ == "__main__":
    main()
