"""Writes the small source workbooks of the end-to-end tests into the folder given:
source.xlsx (openpyxl; LibreOffice and gnumeric turn it into .xls files) and xlwt.xls (xlwt).
Both hold two sheets with numbers, texts (one beyond Latin-1), booleans, an error, a date, a
custom number format, a bold font, formulas and a defined name."""
import datetime
import os
import sys

out = sys.argv[1]

import openpyxl
from openpyxl.styles import Font
from openpyxl.workbook.defined_name import DefinedName

wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Data"
ws["A1"] = "Name"
ws["A1"].font = Font(bold=True)
ws["B1"] = "Value"
rows = [("alpha", 1.5), ("beta", -2), ("gamma \u00e9\u4e2d", 1e10), ("delta", 0.125)]
for i, (name, value) in enumerate(rows, start=2):
    ws.cell(row=i, column=1, value=name)
    ws.cell(row=i, column=2, value=value)
ws["B3"].number_format = "0.000"
ws["C1"] = True
ws["C2"] = False
ws["C3"] = datetime.date(2024, 2, 29)
ws["C3"].number_format = "yyyy-mm-dd"
ws["D1"] = "=SUM(B2:B5)"
ws["D2"] = "=B2*2"
ws["D3"] = '=IF(B2>1,"big","small")'
ws["D4"] = "=1/0"
other = wb.create_sheet("Other")
other["A1"] = 7
other["A2"] = "=Data!B2+A1"
other["B1"] = "text"
wb.defined_names.append(DefinedName("Total", attr_text="Data!$B$2:$B$5"))
wb.save(os.path.join(out, "source.xlsx"))

import xlwt

book = xlwt.Workbook()
sheet = book.add_sheet("Data")
bold = xlwt.easyxf("font: bold on")
custom = xlwt.easyxf(num_format_str="0.000")
date = xlwt.easyxf(num_format_str="yyyy-mm-dd")
sheet.write(0, 0, "Name", bold)
sheet.write(0, 1, "Value", bold)
for i, (name, value) in enumerate(rows, start=1):
    sheet.write(i, 0, name)
    sheet.write(i, 1, value, custom if i == 2 else xlwt.Style.default_style)
sheet.write(0, 2, True)
sheet.write(1, 2, False)
sheet.write(2, 2, datetime.date(2024, 2, 29), date)
sheet.write(0, 3, xlwt.Formula("SUM(B2:B5)"))
sheet.write(1, 3, xlwt.Formula("B2*2"))
sheet.write(3, 3, xlwt.Formula("1/0"))
second = book.add_sheet("Other")
second.write(0, 0, 7)
second.write(1, 0, xlwt.Formula("Data!B2+A1"))
second.write(0, 1, "text")
book.save(os.path.join(out, "xlwt.xls"))

# objects.xlsx: a picture, a comment and a chart, which LibreOffice writes into .xls drawing
# records, a drawing group and a chart substream.
import struct
import zlib

import xlsxwriter


def png(width, height):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    rows = b"".join(b"\x00" + bytes([200, 30, 30]) * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


picture = os.path.join(out, "red.png")
with open(picture, "wb") as f:
    f.write(png(16, 12))
objects = xlsxwriter.Workbook(os.path.join(out, "objects.xlsx"))
data = objects.add_worksheet("Data")
data.write_row(0, 0, ["Name", "Value"])
for i, (name, value) in enumerate([("a", 3), ("b", 5), ("c", 2)], start=1):
    data.write(i, 0, name)
    data.write(i, 1, value)
data.write_comment("B2", "checked by hand")
data.insert_image("D2", picture)
chart = objects.add_chart({"type": "column"})
chart.add_series({"categories": "=Data!$A$2:$A$4", "values": "=Data!$B$2:$B$4"})
data.insert_chart("D10", chart)
objects.add_worksheet("Other").write(0, 0, "second sheet")
objects.close()
