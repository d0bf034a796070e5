# Prints every non-empty cell of the first sheet of an .xls file as xlrd reads it, without
# formatting information: "cell ROW COL TYPE VALUE".
# Usage: xlrd_values.py FILE.xls
import sys
import xlrd

sheet = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)
for r in range(sheet.nrows):
    for c in range(sheet.ncols):
        cell = sheet.cell(r, c)
        if cell.ctype != xlrd.XL_CELL_EMPTY:
            print("cell", r, c, cell.ctype, ascii(cell.value))
