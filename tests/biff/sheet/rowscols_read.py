# What independent readers see of the rows, columns and merged ranges of an .xls file.
#   rowscols_read.py xlrd FILE      xlrd (formatting_info=True), per sheet: colinfo_map,
#                                   rowinfo_map (height, hidden, outline level, collapsed) and
#                                   merged_cells, one line each
#   rowscols_read.py records FILE   per sheet, the bytes of its Row, ColInfo, Guts,
#                                   DefaultRowHeight, WsBool, DefColWidth and MergeCells records
#   rowscols_read.py formulas FILE  per sheet, every cell's value as xlrd reads it
#   rowscols_read.py openpyxl FILE  an .xlsx file (a spreadsheet program's conversion of
#                                   ours): merged ranges, and the rows and columns with a
#                                   height, width, hidden mark or outline level of their own
import struct
import sys

import olefile
import openpyxl
import xlrd

mode, path = sys.argv[1], sys.argv[2]

if mode == "xlrd":
    book = xlrd.open_workbook(path, formatting_info=True)
    for sheet in book.sheets():
        print("sheet", sheet.name)
        for c, info in sorted(sheet.colinfo_map.items()):
            print("col", c, info.width, info.hidden, info.outline_level, info.collapsed)
        for r, info in sorted(sheet.rowinfo_map.items()):
            print("row", r, info.height, info.hidden, info.outline_level, info.outline_group_starts_ends)
        for rng in sorted(sheet.merged_cells):
            print("merged", *rng)
elif mode == "records":
    KEEP = {0x0208: "Row", 0x007D: "ColInfo", 0x0080: "Guts", 0x0225: "DefaultRowHeight",
            0x0081: "WsBool", 0x0055: "DefColWidth", 0x00E5: "MergeCells"}
    ole = olefile.OleFileIO(path)
    data = ole.openstream("Workbook").read()
    pos, depth, sheet = 0, 0, -1
    while pos + 4 <= len(data):
        rid, size = struct.unpack_from("<HH", data, pos)
        body = data[pos + 4:pos + 4 + size]
        pos += 4 + size
        if rid == 0x0809:
            depth += 1
            if depth == 1:
                sheet += 1
        elif rid == 0x000A:
            depth -= 1
        elif depth == 1 and sheet > 0 and rid in KEEP:
            print(sheet, KEEP[rid], body.hex())
elif mode == "formulas":
    book = xlrd.open_workbook(path, formatting_info=True)
    for sheet in book.sheets():
        for r in range(sheet.nrows):
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                if cell.ctype != xlrd.XL_CELL_EMPTY:
                    print(sheet.name, r, c, ascii(cell.value))
elif mode == "openpyxl":
    book = openpyxl.load_workbook(path)
    for ws in book.worksheets:
        print("sheet", ws.title)
        for rng in sorted(str(r) for r in ws.merged_cells.ranges):
            print("merged", rng)
        for r, dim in sorted(ws.row_dimensions.items()):
            if dim.hidden or dim.outlineLevel or dim.customHeight:
                print("row", r, dim.height if dim.customHeight else "-", int(bool(dim.hidden)), dim.outlineLevel)
        for key, dim in sorted(ws.column_dimensions.items()):
            if dim.hidden or dim.outlineLevel or dim.customWidth:
                print("col", dim.min, dim.max, round(dim.width, 2), int(bool(dim.hidden)), dim.outlineLevel)
