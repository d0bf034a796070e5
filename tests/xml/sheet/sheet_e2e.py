"""End-to-end helpers for the worksheet tests.

  sheet_e2e.py dump FILE.xlsx
      prints what openpyxl reads of the first worksheet: one line per non-empty cell
      "cell A1 <type> <value>", then "merge B10:D11", "row 2 height 30.0 hidden 0 level 0",
      "col E width 20.7109375 hidden 0 level 0" for the rows and columns it has dimensions for.
  sheet_e2e.py make FILE.xlsx
      writes with openpyxl a workbook holding the same kinds of content for the library to read.
"""
import sys

import openpyxl


def dump(path):
    wb = openpyxl.load_workbook(path)
    ws = wb.worksheets[0]
    for row in ws.iter_rows():
        for c in row:
            if c.value is None:
                continue
            v = c.value
            kind = type(v).__name__
            if isinstance(v, float):
                v = repr(v)
            print("cell %s %s %s" % (c.coordinate, kind, v))
    for m in sorted(str(r) for r in ws.merged_cells.ranges):
        print("merge %s" % m)
    for i in sorted(ws.row_dimensions):
        d = ws.row_dimensions[i]
        if d.height is not None or d.hidden or d.outlineLevel:
            print("row %d height %s hidden %d level %d" % (i, d.height, int(bool(d.hidden)), d.outlineLevel or 0))
    for k in sorted(ws.column_dimensions):
        d = ws.column_dimensions[k]
        if d.customWidth or d.hidden or d.outlineLevel:
            print("col %s-%s width %s hidden %d level %d" % (
                openpyxl.utils.get_column_letter(d.min or 0) if d.min else k,
                openpyxl.utils.get_column_letter(d.max) if d.max else k,
                d.width, int(bool(d.hidden)), d.outlineLevel or 0))


def make(path):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws["A1"] = 0.1
    ws["B1"] = "h\u00e9llo"
    ws["C1"] = True
    ws["D1"] = "=SUM(A1:A3)"
    ws["A2"] = -3
    ws["A3"] = 1e20
    ws.merge_cells("B10:D11")
    ws.row_dimensions[2].height = 30
    ws.row_dimensions[3].hidden = True
    ws.column_dimensions["E"].width = 20
    wb.save(path)


if __name__ == "__main__":
    {"dump": dump, "make": make}[sys.argv[1]](sys.argv[2])
