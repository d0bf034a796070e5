# Writes the workbooks of the row, column and merge interop test into a folder:
#   xlwt.xls     an xlwt sheet with row heights, hidden rows and columns, row and column outline
#                groups (a collapsed one), column widths and merged ranges
#   source.xlsx  an openpyxl workbook with merged ranges, heights, widths, groups, a column
#                of formulas that a spreadsheet program saves as a shared formula, and an array
#                formula over M1:M3
# Usage: rowscols_fixtures.py DIR
import os
import sys

import openpyxl
import xlwt

out = sys.argv[1]

wb = xlwt.Workbook()
ws = wb.add_sheet("Outline")
for r in range(12):
    for c in range(6):
        ws.write(r, c, r * 10 + c)
for r in (2, 3, 4):
    ws.row(r).level = 1
for r in (3,):
    ws.row(r).level = 2
ws.row(5).collapse = True
ws.row(7).height = 600
ws.row(7).height_mismatch = True
ws.row(8).hidden = True
ws.col(1).width = 5000
ws.col(2).level = 1
ws.col(3).level = 1
ws.col(3).hidden = True
ws.col(4).collapse = True
ws.write_merge(14, 15, 0, 2, "merged")
ws.write_merge(17, 17, 3, 5, "wide")
wb.save(os.path.join(out, "xlwt.xls"))

wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Merges"
for r in range(1, 21):
    ws.cell(r, 1, r)
    ws.cell(r, 2, "=A%d*2" % r)
ws.merge_cells("D2:F3")
ws.merge_cells("D6:D9")
ws.merge_cells("H10:J10")
ws["D2"] = "top"
ws["M1"] = "=A1:A3*2"
ws.formula_attributes["M1"] = {"t": "array", "ref": "M1:M3"}
ws.row_dimensions[4].height = 30
ws.column_dimensions["C"].width = 20
ws.row_dimensions.group(12, 15, outline_level=1, hidden=False)
ws.column_dimensions.group("K", "L", outline_level=1, hidden=True)
wb.save(os.path.join(out, "source.xlsx"))
