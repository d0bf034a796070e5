# Writes a one-sheet workbook with xlwt whose sheet holds every cell record kind xlwt writes
# (Number, RK, MulRk, LabelSst, Blank, MulBlank, BoolErr), a row height and a column width.
# Usage: xlwt_sheet.py OUT.xls
import sys
import xlwt

wb = xlwt.Workbook()
ws = wb.add_sheet("S")
styled = xlwt.easyxf("font: bold on")
ws.write(0, 0, 3.14159)
ws.write(0, 1, 25)
ws.write(1, 0, 1)
ws.write(1, 1, -7)
ws.write(1, 2, 0.5)
ws.write(2, 0, "hello")
ws.write(3, 1, None, styled)
ws.row(4).set_cell_mulblanks(3, 5, styled)
ws.write(5, 0, True)
ws.row(5).set_cell_error(1, "#DIV/0!")
ws.row(1).height = 400
ws.row(1).height_mismatch = True
ws.col(2).width = 3000
wb.save(sys.argv[1])
