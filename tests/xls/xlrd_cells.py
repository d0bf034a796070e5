"""Prints what xlrd reads of an .xls file, one line per fact, for the end-to-end tests: the
date mode, the sheet names, the defined names, and every non-empty cell with its type, value,
XF index and number format text."""
import sys

import xlrd

book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
print("datemode", book.datemode)
print("sheets", "|".join(book.sheet_names()))
print("names", "|".join(sorted(n.name for n in book.name_obj_list)))
for sheet in book.sheets():
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_EMPTY:
                continue
            xf = book.xf_list[cell.xf_index]
            fmt = book.format_map[xf.format_key].format_str if xf.format_key in book.format_map else ""
            value = repr(cell.value) if isinstance(cell.value, float) else cell.value
            print(sheet.name, r, c, cell.ctype, value, cell.xf_index, fmt)
