# Writes a two-sheet workbook with xlwt whose first sheet holds formulas of many token kinds,
# and prints one line "ROW COL TEXT" per formula cell with the text xlwt was given.
# Usage: xlwt_formulas.py OUT.xls
import sys
import xlwt

formulas = [
    (0, 1, "A1*2+3"),
    (1, 1, "SUM(A1:A3)"),
    (2, 1, "IF(A1>0,\"pos\",\"neg\")"),
    (3, 1, "Other!B2+1"),
    (4, 1, "\"ab\"&\"cd\""),
    (5, 1, "ROUND(A2/7,2)"),
    (6, 1, "$A$1-A$2+$A3"),
    (7, 1, "-A1%"),
    (8, 1, "AVERAGE(A1:A3,10)"),
    (9, 1, "TRUE"),
]

wb = xlwt.Workbook()
ws = wb.add_sheet("Main")
other = wb.add_sheet("Other")
other.write(1, 1, 41)
for r in range(3):
    ws.write(r, 0, r + 1)
for row, col, text in formulas:
    ws.write(row, col, xlwt.Formula(text))
    print(row, col, text)
wb.save(sys.argv[1])
