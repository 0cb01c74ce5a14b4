#!/usr/bin/env python3
"""Diary pages the program wrote, read by LibreOffice and printed to PDF.

1. The body of a formatted page (the bytes after ":END", saved as .rtf) is
   converted to text by LibreOffice: the Japanese text, a character outside
   code page 932 and the numbers of both lists (1., 2., then 3., 4.) are
   there. The header lines decode with Python's cp932 codec.
2. The page printed to PDF, read by pdftotext: the caption, title and
   weather lines come first, then the body with its numbers.

Usage: diary_office_interop.py DIARY_OFFICE_TOOL
Exits 77 (skipped) when soffice is not installed.
"""
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unicodedata

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "richtext"))
from office_interop import lines_of, text_of  # noqa: E402

SKIP = 77


def main():
    tool = sys.argv[1]
    soffice = shutil.which("soffice")
    if soffice is None:
        print("SKIP: soffice is not installed")
        return SKIP
    failures = []

    def expect(condition, what):
        if not condition:
            failures.append(what)

    with tempfile.TemporaryDirectory(prefix="diary_office_") as tmp:
        tmp = pathlib.Path(tmp)
        subprocess.run([tool, "write", str(tmp)], check=True, timeout=60)
        page = tmp / "20240501.JNL"
        data = page.read_bytes()
        head, sep, body = data.partition(b"\r\n:END\r\n")
        expect(sep != b"", "no :END line")
        header = head.decode("cp932").split("\r\n")
        expect(header[:3] == ["TITLE:旅 ～ 一日目", "WEATHER:晴 のち 雨",
                              "CODE:RTF"], f"header: {header}")
        rtf = tmp / "body.rtf"
        rtf.write_bytes(body)

        profile = tmp / "profile"
        out = tmp / "out"
        out.mkdir()
        lines = lines_of(text_of(soffice, profile, rtf, out))
        expect(lines == ["旅の日記 ～ 一日目", "café 😀", "1. 駅へ行く",
                         "2. 宿に着く", "夜", "3. 温泉", "4. 夕食"],
               f"body as text: {lines}")

        if shutil.which("pdftotext") is None:
            print("pdftotext is not installed: printing not checked")
        else:
            pdf = tmp / "page.pdf"
            env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
            subprocess.run([tool, "print", str(page), str(pdf)], check=True,
                           timeout=60, env=env)
            text = subprocess.run(
                ["pdftotext", "-enc", "UTF-8", str(pdf), "-"], check=True,
                timeout=60, capture_output=True).stdout.decode("utf-8")
            # pdftotext folds some glyphs to their compatibility forms, and
            # the tilde and wave dash share a glyph.
            def fold(line):
                return unicodedata.normalize("NFKC", line).replace(
                    "\u301c", "~")
            printed = lines_of(fold(text))
            want = [fold(line) for line in (
                "【2024/05/01 (水)の日記】", "【タイトル：旅 ～ 一日目】",
                "【天気：晴 のち 雨】", "旅の日記 ～ 一日目", "1. 駅へ行く",
                "2. 宿に着く", "夜", "3. 温泉", "4. 夕食")]
            found = [line for line in printed if line in want]
            expect(found == want, f"printed: {printed}")

    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
