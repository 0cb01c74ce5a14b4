#!/usr/bin/env python3
"""Memo files against other programs.

1. unrtf reads a memo file the program wrote: the Japanese text is there.
2. An RTF file LibreOffice wrote loads into a memo with its text.
3. ImageMagick's identify reads the pictures a memo wrote: pasted as JPG
   and as BMP, and saved as JPG and as BMP.

Each part is skipped (with a note) when its program is missing; the test
exits 77 (skipped) only when all of them are.

Usage: memo_interop.py MEMO_INTEROP_TOOL
"""
import html
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

SKIP = 77


def run_tool(tool, *args):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    done = subprocess.run([tool, *args], check=True, timeout=120, env=env,
                          capture_output=True, text=True)
    return [line for line in done.stdout.splitlines() if line.strip()]


def main():
    tool = sys.argv[1]
    failures = []
    ran = 0

    def expect(condition, what):
        if not condition:
            failures.append(what)

    with tempfile.TemporaryDirectory(prefix="memo_interop_") as tmp:
        tmp = pathlib.Path(tmp)

        unrtf = shutil.which("unrtf")
        if unrtf:
            ran += 1
            work = tmp / "write"
            work.mkdir()
            memo = run_tool(tool, "write", str(work))[0]
            # Its HTML output carries the characters it decoded as
            # references; its text output is not Unicode.
            page = subprocess.run([unrtf, "--html", memo], check=True,
                                  timeout=60, capture_output=True).stdout
            text = html.unescape(page.decode("utf-8", errors="replace"))
            expect("付箋メモの日本語テキスト" in text and "二行目" in text,
                   f"unrtf text: {text!r}")
        else:
            print("note: unrtf is not installed")

        soffice = shutil.which("soffice")
        if soffice:
            ran += 1
            source = tmp / "office.txt"
            source.write_text("オフィスから来た文\nsecond line\n",
                              encoding="utf-8")
            profile = tmp / "profile"
            subprocess.run(
                [soffice, f"-env:UserInstallation={profile.as_uri()}",
                 "--headless", "--norestore", "--infilter=Text (encoded):UTF8",
                 "--convert-to", "rtf", "--outdir", str(tmp), str(source)],
                check=True, timeout=180, stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL)
            rtf = tmp / "office.rtf"
            expect(rtf.read_bytes().startswith(b"{\\rtf"), "not an RTF file")
            work = tmp / "load"
            work.mkdir()
            lines = run_tool(tool, "load", str(work), str(rtf))
            expect([l.strip() for l in lines] ==
                   ["オフィスから来た文", "second line"],
                   f"loaded text: {lines}")
        else:
            print("note: soffice is not installed")

        identify = shutil.which("identify")
        if identify:
            ran += 1
            work = tmp / "pictures"
            work.mkdir()
            paths = run_tool(tool, "pictures", str(work))
            expect([pathlib.Path(p).suffix for p in paths] ==
                   [".JPG", ".JPG", ".BMP", ".BMP"], f"files: {paths}")
            for path in paths:
                kinds = (["JPEG"] if path.endswith(".JPG")
                         else ["BMP", "BMP2", "BMP3"])
                seen = subprocess.run(
                    [identify, "-format", "%m %w %h\n", path], check=True,
                    timeout=60, capture_output=True, text=True).stdout.split()
                expect(len(seen) >= 3 and seen[0] in kinds and
                       seen[1:3] == ["64", "48"],
                       f"identify {path}: {seen}")
        else:
            print("note: identify is not installed")

    if ran == 0:
        print("SKIP: none of unrtf, soffice and identify is installed")
        return SKIP
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
