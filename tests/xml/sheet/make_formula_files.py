"""Worksheets with formulas filled down and across, as other programs write them.

Usage: make_formula_files.py OUTDIR [--no-libreoffice]

Writes for each producer NAME the files NAME.sheet.xml (the first worksheet part) and
NAME.expected: one line per formula cell, "ROW COL FORMULA" (zero-based), the formula as openpyxl
reads it. Producers: xlsxwriter; openpyxl (the same workbook saved again); shared (the xlsxwriter
package with its worksheet replaced by the same formulas as shared-formula groups, the way
spreadsheet applications fill formulas down and across; openpyxl resolves shared formulas itself,
so it is an independent reader of every cell of a group); libreoffice (the shared package opened
and saved again by LibreOffice, which writes every cell's formula out; its expected texts must
agree with the shared ones).
"""
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

import openpyxl
import xlsxwriter


def write_source(path):
    wb = xlsxwriter.Workbook(path)
    ws = wb.add_worksheet()
    for r in range(12):
        ws.write_number(r, 0, r + 1)
        ws.write_formula(r, 1, "=A%d*2+$A$1" % (r + 1))
        ws.write_formula(r, 2, "=SUM(A$1:A%d)" % (r + 1))
        ws.write_formula(r, 3, '=IF(B%d>4,"big","A1")' % (r + 1))
    for c in range(4, 10):
        col = xlsxwriter.utility.xl_col_to_name(c - 1)
        ws.write_formula(0, c, "=%s1+1" % col)
    wb.close()


SHARED_SHEET = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
    '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
    '<dimension ref="A1:J12"/><sheetData>%s</sheetData></worksheet>')


def shared_sheet():
    rows = []
    for r in range(1, 13):
        cells = '<c r="A%d"><v>%d</v></c>' % (r, r)
        if r == 1:
            cells += '<c r="B1"><f t="shared" ref="B1:B12" si="0">A1*2+$A$1</f><v>3</v></c>'
            cells += '<c r="C1"><f t="shared" ref="C1:C12" si="1">SUM(A$1:A1)</f><v>1</v></c>'
            cells += '<c r="D1" t="str"><f t="shared" ref="D1:D12" si="2">IF(B1&gt;4,"big","A1")</f><v>A1</v></c>'
            cells += '<c r="E1"><f t="shared" ref="E1:J1" si="3">D1+1</f><v>0</v></c>'
            for c in "FGHIJ":
                cells += '<c r="%s1"><f t="shared" si="3"/><v>0</v></c>' % c
        else:
            cells += '<c r="B%d"><f t="shared" si="0"/><v>0</v></c>' % r
            cells += '<c r="C%d"><f t="shared" si="1"/><v>0</v></c>' % r
            cells += '<c r="D%d" t="str"><f t="shared" si="2"/><v>x</v></c>' % r
        rows.append('<row r="%d">%s</row>' % (r, cells))
    return SHARED_SHEET % "".join(rows)


def replace_sheet(src, dst, sheet_xml):
    with zipfile.ZipFile(src) as zin, zipfile.ZipFile(dst, "w", zipfile.ZIP_DEFLATED) as zout:
        for item in zin.infolist():
            data = zin.read(item.filename)
            if item.filename == "xl/worksheets/sheet1.xml":
                data = sheet_xml.encode("utf-8")
            zout.writestr(item, data)


def dump(xlsx, name, out):
    with zipfile.ZipFile(xlsx) as z:
        sheet = [n for n in z.namelist() if n.startswith("xl/worksheets/sheet")][0]
        data = z.read(sheet)
    with open(os.path.join(out, name + ".sheet.xml"), "wb") as f:
        f.write(data)
    wb = openpyxl.load_workbook(xlsx)
    ws = wb.worksheets[0]
    with open(os.path.join(out, name + ".expected"), "w") as f:
        for row in ws.iter_rows():
            for cell in row:
                v = cell.value
                if isinstance(v, str) and v.startswith("="):
                    f.write("%d %d %s\n" % (cell.row - 1, cell.column - 1, v))
    return data


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    src = os.path.join(out, "source.xlsx")
    write_source(src)
    dump(src, "xlsxwriter", out)
    wb = openpyxl.load_workbook(src)
    wb.save(os.path.join(out, "openpyxl.xlsx"))
    dump(os.path.join(out, "openpyxl.xlsx"), "openpyxl", out)
    shared = os.path.join(out, "shared.xlsx")
    replace_sheet(src, shared, shared_sheet())
    dump(shared, "shared", out)
    src = shared
    if "--no-libreoffice" not in sys.argv and shutil.which("soffice"):
        profile = tempfile.mkdtemp(prefix="korvo-lo-")
        try:
            conv = os.path.join(out, "lo")
            os.makedirs(conv, exist_ok=True)
            subprocess.run(["soffice", "-env:UserInstallation=file://" + profile, "--headless",
                            "--convert-to", "xlsx:Calc MS Excel 2007 XML", "--outdir", conv, src],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=180, check=False)
            made = os.path.join(conv, "shared.xlsx")
            if os.path.exists(made):
                dump(made, "libreoffice", out)
        finally:
            shutil.rmtree(profile, ignore_errors=True)


if __name__ == "__main__":
    main()
