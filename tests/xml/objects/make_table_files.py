"""Writes books whose first sheet holds one table over A10:C14 (one header row, no totals row).

Usage: make_table_files.py OUTDIR   -> openpyxl.xlsx, xlsxwriter.xlsx and, when LibreOffice is
installed, libreoffice.xlsm (LibreOffice's own save of the openpyxl book). Prints the names made.
"""
import os
import subprocess
import sys

import openpyxl
from openpyxl.worksheet.table import Table

out = sys.argv[1]
made = []

wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Data"
for c, h in enumerate(["Name", "Qty", "Price"]):
    ws.cell(row=10, column=c + 1, value=h)
for r in range(11, 15):
    ws.cell(row=r, column=1, value="item%d" % r)
    ws.cell(row=r, column=2, value=r)
    ws.cell(row=r, column=3, value=r * 1.5)
ws.add_table(Table(displayName="Stock", ref="A10:C14"))
wb.save(os.path.join(out, "openpyxl.xlsx"))
made.append("openpyxl.xlsx")

try:
    import xlsxwriter
    book = xlsxwriter.Workbook(os.path.join(out, "xlsxwriter.xlsx"))
    sheet = book.add_worksheet("Data")
    rows = [["item%d" % r, r, r * 1.5] for r in range(11, 15)]
    sheet.add_table("A10:C14", {"name": "Stock", "data": rows,
                                "columns": [{"header": "Name"}, {"header": "Qty"}, {"header": "Price"}]})
    book.close()
    made.append("xlsxwriter.xlsx")
except ImportError:
    pass

try:
    subprocess.run(["soffice", "--headless", "--convert-to", "xlsm", "--outdir", out,
                    os.path.join(out, "openpyxl.xlsx")], check=True, capture_output=True, timeout=120)
    os.replace(os.path.join(out, "openpyxl.xlsm"), os.path.join(out, "libreoffice.xlsm"))
    made.append("libreoffice.xlsm")
except (OSError, subprocess.SubprocessError):
    pass

print(" ".join(made))
