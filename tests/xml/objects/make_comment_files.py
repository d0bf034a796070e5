"""Writes books with cell comments from other writers and extracts their comments parts.

Usage: make_comment_files.py OUTDIR   -> openpyxl.xlsx, xlsxwriter.xlsx and, when LibreOffice is
installed, libreoffice.xlsx (LibreOffice's own save of the openpyxl book); next to each book its
first comments part as NAME.comments.xml. Every book's first sheet has the comments
A1 "First note" by Ann and C5 "Second" + newline + "line" by Bob. Prints the book names made.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

import openpyxl
from openpyxl.comments import Comment

out = sys.argv[1]
made = []
NOTES = [("A1", "First note", "Ann"), ("C5", "Second\nline", "Bob")]

wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Data"
ws["A1"] = 1
ws["C5"] = "x"
for ref, text, author in NOTES:
    ws[ref].comment = Comment(text, author)
wb.save(os.path.join(out, "openpyxl.xlsx"))
made.append("openpyxl.xlsx")

try:
    import xlsxwriter
    book = xlsxwriter.Workbook(os.path.join(out, "xlsxwriter.xlsx"))
    sheet = book.add_worksheet("Data")
    sheet.write("A1", 1)
    sheet.write("C5", "x")
    for ref, text, author in NOTES:
        sheet.write_comment(ref, text, {"author": author})
    book.close()
    made.append("xlsxwriter.xlsx")
except ImportError:
    pass

if shutil.which("soffice"):
    profile = tempfile.mkdtemp(prefix="korvo-lo-")
    lo = os.path.join(out, "lo")
    os.makedirs(lo, exist_ok=True)
    try:
        subprocess.run(["soffice", "-env:UserInstallation=file://" + profile, "--headless",
                        "--convert-to", "xlsx:Calc MS Excel 2007 XML", "--outdir", lo,
                        os.path.join(out, "openpyxl.xlsx")], check=True, capture_output=True, timeout=180)
        os.replace(os.path.join(lo, "openpyxl.xlsx"), os.path.join(out, "libreoffice.xlsx"))
        made.append("libreoffice.xlsx")
    except (OSError, subprocess.SubprocessError):
        pass
    finally:
        shutil.rmtree(profile, ignore_errors=True)

for name in made:
    with zipfile.ZipFile(os.path.join(out, name)) as z:
        parts = sorted(n for n in z.namelist() if n.startswith("xl/comments") and n.endswith(".xml"))
        with open(os.path.join(out, name + ".comments.xml"), "wb") as f:
            f.write(z.read(parts[0]))

print(" ".join(made))
