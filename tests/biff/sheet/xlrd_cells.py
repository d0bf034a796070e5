# Prints what xlrd reads from the first sheet of an .xls file: every cell as
# "cell ROW COL TYPE VALUE", then the row heights and column widths xlrd records.
# Usage: xlrd_cells.py FILE.xls
import sys
import xlrd

book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
sheet = book.sheet_by_index(0)
for r in range(sheet.nrows):
    for c in range(sheet.ncols):
        cell = sheet.cell(r, c)
        if cell.ctype == xlrd.XL_CELL_EMPTY:
            continue
        print("cell", r, c, cell.ctype, ascii(cell.value))
for r, info in sorted(sheet.rowinfo_map.items()):
    print("row", r, info.height)
for c, info in sorted(sheet.colinfo_map.items()):
    print("col", c, info.width, info.hidden)
