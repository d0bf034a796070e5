# Prints the bytes xlwt writes for the worksheet records whose values the record tests use, one
# record per line as "<name> <hex>". Run with Debian's python3 (it has xlwt).
import sys
from xlwt import BIFFRecords as B, Cell


def out(name, data):
    print(name, data.hex())


# Row 5, cells in columns 1 to 3, height 300 twips, flags 0x0100 | hidden 0x20 | formatted 0x80,
# XF index 17 in the high word of xlwt's option word.
out("Row", B.RowRecord(5, 1, 3, 300, 0x01A0 | (17 << 16)).get())
out("Number", Cell.NumberCell(7, 2, 21, 3.14159).get_biff_data())
out("RK.int", Cell.NumberCell(1, 0, 15, 25).get_biff_data())
out("RK.cent", Cell.NumberCell(1, 1, 15, 0.25).get_biff_data())
out("RK.neg", Cell.NumberCell(1, 2, 15, -1).get_biff_data())
out("LabelSst", Cell.StrCell(3, 4, 16, 70000).get_biff_data())
out("Blank", Cell.BlankCell(9, 8, 18).get_biff_data())
out("MulBlank", Cell.MulBlankCell(2, 3, 5, 19).get_biff_data())
out("BoolErr.bool", B.BoolErrRecord(4, 1, 15, 1, 0).get())
out("BoolErr.err", B.BoolErrRecord(4, 2, 15, 0x07, 1).get())
# Cells 0..2 of row 6 as integers, which xlwt packs into one MulRk.
mulrk = Cell._get_cells_biff_data_mul(6, [(0, Cell.NumberCell(6, 0, 15, 1)),
                                          (1, Cell.NumberCell(6, 1, 20, -7)),
                                          (2, Cell.NumberCell(6, 2, 21, 0.5))])
out("MulRk", mulrk)
out("Dimensions", B.DimensionsRecord(2, 9, 1, 4).get())
out("ColInfo", B.ColInfoRecord(2, 5, 4000, 22, 0x0101, 0).get())
# DefColWidthRecord of this xlwt fails on a name error, so DefColWidth is compared elsewhere.
out("CalcMode", B.CalcModeRecord(1).get())
out("CalcCount", B.CalcCountRecord(100).get())
out("CalcRefMode", B.RefModeRecord(1).get())
out("CalcIter", B.IterationRecord(0).get())
out("CalcDelta", B.DeltaRecord(0.001).get())
out("CalcSaveRecalc", B.SaveRecalcRecord(1).get())
out("PrintRowCol", B.PrintHeadersRecord(0).get())
out("PrintGrid", B.PrintGridLinesRecord(0).get())
out("GridSet", B.GridSetRecord(1).get())
out("Guts", B.GutsRecord(0, 0, 0, 0).get())
out("DefaultRowHeight", B.DefaultRowHeightRecord(0, 255).get())
out("WsBool", B.WSBoolRecord(0x04C1).get())
