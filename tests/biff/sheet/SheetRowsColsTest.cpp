// Rows, columns and outline groups of the .xls sheet: heights and widths with their units and
// limits, hidden rows and columns, ColInfo splitting, fitting, groups with their Guts counts,
// the default row height of new Row records, and the pixel sizes and cell anchors that pictures
// and comments are placed with.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "SheetTestBook.h"

using namespace korvo;
using namespace korvo_test;

namespace {

class XlsRowsCols : public ::testing::Test {
protected:
  SheetTestBook<char> book;
  SheetImplT<char>* sheet = book.addSheet(L"Sheet1");

  SheetImplT<char>* reloaded() {
    SheetImplT<char>* copy = reloadedSheet(book, *sheet);
    EXPECT_NE(copy, nullptr);
    return copy;
  }
  // The ColInfo records as (first, last, width, flags), in vector order.
  std::vector<std::tuple<int, int, int, int>> cols(SheetImplT<char>* s) {
    std::vector<std::tuple<int, int, int, int>> out;
    for (const ColInfo& ci : s->colInfoRecords()) out.emplace_back(ci.colFirst(), ci.colLast(), ci.width(), ci.flags());
    return out;
  }
  const Row* row(SheetImplT<char>* s, int r) {
    for (const Row& x : s->rowRecords())
      if (x.row() == r) return &x;
    return nullptr;
  }
};

TEST_F(XlsRowsCols, NewSheetSizes) {
  EXPECT_EQ(sheet->rowHeight(7), 12.75);
  EXPECT_EQ(sheet->rowHeightInt(7), 17u);
  EXPECT_EQ(sheet->colWidth(3), 8.43);
  EXPECT_EQ(sheet->colWidthPx(3), 64);
  EXPECT_FALSE(sheet->rowHidden(7));
  EXPECT_FALSE(sheet->colHidden(3));
}

TEST_F(XlsRowsCols, SetRowHeightLimitsAndKeepsOutline) {
  ASSERT_TRUE(sheet->setRow(5, 409));
  EXPECT_EQ(row(sheet, 5)->height(), 8180);
  EXPECT_EQ(book.msg, "ok");
  ASSERT_TRUE(sheet->groupRows(5, 6, false));
  EXPECT_FALSE(sheet->setRow(5, 409.05));
  EXPECT_EQ(book.msg, "height is too big");
  EXPECT_EQ(row(sheet, 5)->height(), 8180);
  EXPECT_FALSE(sheet->setRow(5, std::nan("")));
  EXPECT_FALSE(sheet->setRow(65536, 10));
  EXPECT_EQ(book.msg, "row must be in range 0-65535");
  SheetTestBook<char> other;
  EXPECT_FALSE(sheet->setRow(5, 10, other.formats[3]));
  EXPECT_EQ(book.msg, "specified format not found");

  // A new height keeps the row in its group.
  ASSERT_TRUE(sheet->setRow(5, 30, book.formats[20], true));
  const Row* r = row(sheet, 5);
  EXPECT_EQ(r->height(), 600);
  EXPECT_EQ(r->outlevel(), 1);
  EXPECT_TRUE(r->hidden());
  EXPECT_TRUE(r->isFormatted());
  EXPECT_EQ(r->xfe(), 20);
  EXPECT_EQ(sheet->rowHeight(5), 30.0);
  EXPECT_EQ(sheet->rowHeightInt(5), 40u);
}

TEST_F(XlsRowsCols, RowHiddenFlipsOnlyTheBitAndSaysOk) {
  ASSERT_TRUE(sheet->setRow(2, 20));
  book.msg = "before";
  EXPECT_TRUE(sheet->setRowHidden(2, true));
  EXPECT_EQ(book.msg, "ok");
  EXPECT_TRUE(sheet->rowHidden(2));
  EXPECT_EQ(sheet->rowHeight(2), 20.0);
  EXPECT_TRUE(sheet->setRowHidden(9, false));
  EXPECT_EQ(row(sheet, 9), nullptr);  // showing a row without a record makes none
  EXPECT_TRUE(sheet->setRowHidden(9, true));
  ASSERT_NE(row(sheet, 9), nullptr);
  EXPECT_EQ(row(sheet, 9)->height(), 255);
  EXPECT_FALSE(sheet->setRowHidden(-1, true));
  EXPECT_EQ(book.msg, "row must be in range 0-65535");
}

// A Row record made for a row with cells, or by a row operation, looks like the rows without
// one: the sheet's DefaultRowHeight, not a fixed 255 twips.
TEST_F(XlsRowsCols, NewRowRecordsTakeTheDefaultRowHeight) {
  std::string stream = worksheetBof() + Rec().record(0x0225, Rec().u16(0x0001).u16(300)) + eofRecord();
  SheetImplT<char>* loaded = nullptr;
  ASSERT_EQ(readSheet(book, stream, -1, -1, &loaded), "");
  ASSERT_TRUE(loaded->writeNum(4, 0, 1.0));
  ASSERT_TRUE(loaded->setRowHidden(8, true));
  SheetImplT<char>* back = nullptr;
  ASSERT_EQ(readSheet(book, sheetBytes(*loaded), -1, -1, &back), "");
  EXPECT_EQ(back->rowHeight(4), 15.0);
  EXPECT_EQ(row(back, 4)->flags() & 0x0040, 0x0040);  // the default's custom-height mark
  EXPECT_EQ(back->rowHeight(8), 15.0);
  EXPECT_EQ(back->rowHeight(20), 15.0);
}

// A Row record raises the used range's last row and never lowers its first, which comes from
// the cells: the range reads the same before a save, after it and from the file, whichever call
// made the record.
TEST_F(XlsRowsCols, RowRecordsCountInTheUsedRangeAsTheFileHasThem) {
  auto used = [](SheetImplT<char>* s) {
    return std::vector<int>{s->firstRow(), s->lastRow(), s->firstCol(), s->lastCol()};
  };
  ASSERT_TRUE(sheet->setRow(3, 20));  // before any cell
  EXPECT_EQ(used(sheet), (std::vector<int>{0, 4, 0, 0}));
  ASSERT_TRUE(sheet->writeNum(5, 2, 1));
  ASSERT_TRUE(sheet->setRow(1, 20));
  ASSERT_TRUE(sheet->setRowHidden(9, true));
  ASSERT_TRUE(sheet->groupRows(11, 12, false));
  const std::vector<int> made{5, 13, 2, 3};
  EXPECT_EQ(used(sheet), made);
  EXPECT_EQ(used(reloaded()), made);
  EXPECT_EQ(used(sheet), made);  // saving changed nothing
}

TEST_F(XlsRowsCols, ColInfoWidthUnits) {
  ASSERT_TRUE(sheet->setCol(0, 0, 8.43));
  EXPECT_EQ(sheet->colInfoRecords().at(0).width(), 2341);
  EXPECT_EQ(sheet->colWidthPx(0), 64);
  EXPECT_EQ(sheet->colWidth(0), 8.43);
  ASSERT_TRUE(sheet->setCol(1, 1, 255));
  EXPECT_EQ(sheet->colWidth(1), 255.0);
  EXPECT_FALSE(sheet->setCol(1, 1, 255.5));
  EXPECT_EQ(book.msg, "width is too big");
  EXPECT_EQ(sheet->colWidth(1), 255.0);
  EXPECT_FALSE(sheet->setCol(1, 1, std::numeric_limits<double>::quiet_NaN()));
  EXPECT_FALSE(sheet->setCol(300, 300, 10));
  EXPECT_EQ(book.msg, "col must be in range 0-255");
  EXPECT_FALSE(sheet->setCol(5, 4, 10));
  EXPECT_EQ(book.msg, "colLast must be greater than or equal to colFirst");
}

TEST_F(XlsRowsCols, SetColSplitsRecordsAcrossItsBounds) {
  ASSERT_TRUE(sheet->setCol(0, 9, 12));
  ASSERT_TRUE(sheet->setCol(2, 4, 10));
  const u16 w12 = u16(int((7 * 12 + 5) * 256.0 / 7 + 0.5)), w10 = u16(int((7 * 10 + 5) * 256.0 / 7 + 0.5));
  EXPECT_EQ(cols(sheet), (std::vector<std::tuple<int, int, int, int>>{
                             {0, 1, w12, 2}, {2, 4, w10, 2}, {5, 9, w12, 2}}));
  // A range over records and gaps: the gaps get records of their own.
  ASSERT_TRUE(sheet->setCol(8, 12, 3, nullptr, true));
  EXPECT_EQ(cols(sheet).size(), 5u);
  for (int c : {8, 9, 10, 11, 12}) EXPECT_TRUE(sheet->colHidden(c)) << c;
  EXPECT_FALSE(sheet->colHidden(7));
}

TEST_F(XlsRowsCols, SetColWithoutFormatKeepsColumnDefaults) {
  ASSERT_TRUE(sheet->setCol(3, 3, 10, book.formats[20]));
  ASSERT_TRUE(sheet->setCol(2, 4, 12));
  ASSERT_TRUE(sheet->writeNum(0, 3, 1.0));
  ASSERT_TRUE(sheet->writeNum(0, 2, 1.0));
  IFormatT<char>* f = nullptr;
  sheet->readNum(0, 3, &f);
  EXPECT_EQ(f, book.formats[20]);
  sheet->readNum(0, 2, &f);
  EXPECT_EQ(f, book.formats[15]);
  // After a save and a fresh read the columns still give the same formats.
  SheetImplT<char>* back = reloaded();
  ASSERT_TRUE(back->writeNum(1, 3, 1.0));
  ASSERT_TRUE(back->writeNum(1, 2, 1.0));
  back->readNum(1, 3, &f);
  EXPECT_EQ(f, book.formats[20]);
  back->readNum(1, 2, &f);
  EXPECT_EQ(f, book.formats[15]);
}

TEST_F(XlsRowsCols, HidingAColumnKeepsItsWidth) {
  ASSERT_TRUE(sheet->setCol(2, 5, 20));
  ASSERT_TRUE(sheet->setColHidden(3, true));
  EXPECT_EQ(sheet->colWidth(3), 0.0);
  EXPECT_EQ(sheet->colWidthPx(3), 0);
  EXPECT_EQ(sheet->colWidth(4), 20.0);
  ASSERT_TRUE(sheet->setColHidden(3, false));
  EXPECT_EQ(sheet->colWidth(3), 20.0);
  ASSERT_TRUE(sheet->setColHidden(9, true));  // a column without a record
  EXPECT_TRUE(sheet->colHidden(9));
  ASSERT_TRUE(sheet->setColHidden(9, false));
  EXPECT_EQ(sheet->colWidth(9), 8.43);
  EXPECT_FALSE(sheet->setColHidden(256, true));
  EXPECT_EQ(book.msg, "col must be in range 0-255");
}

TEST_F(XlsRowsCols, FittingMeasuresTheCellsAndStopsAtTheLastUsedColumn) {
  ASSERT_TRUE(sheet->writeStr(0, 0, "a rather long text for one column"));
  ASSERT_TRUE(sheet->writeStr(1, 1, "x"));
  ASSERT_TRUE(sheet->setCol(9, 9, -1));  // nothing measured: the default width
  EXPECT_EQ(sheet->colInfoRecords().back().width(), u16(int((7 * 8 + 5) * 256.0 / 7 + 0.5)));
  ASSERT_TRUE(sheet->clear(0, 0, 9, 9));
  sheet->setAutoFitArea(0, 0, -1, -1);
  EXPECT_EQ(book.msg, "ok");
  EXPECT_GT(sheet->colWidth(0), 20.0);
  EXPECT_LT(sheet->colWidth(1), 5.0);
  // Columns 0 and 1 fitted; -1 stops at the last used column, so column 2 gets no record.
  for (const ColInfo& ci : sheet->colInfoRecords()) EXPECT_TRUE(ci.colLast() <= 1 || ci.colFirst() == 9);
  EXPECT_EQ(sheet->colInfoRecords().size(), 3u);
}

TEST_F(XlsRowsCols, GroupRowsLevelsGutsAndOverlap) {
  ASSERT_TRUE(sheet->setRow(6, 20));
  ASSERT_TRUE(sheet->groupRows(2, 5, false));
  ASSERT_TRUE(sheet->groupRows(2, 5, true));
  for (int r = 2; r <= 5; ++r) {
    EXPECT_EQ(row(sheet, r)->outlevel(), 2);
    EXPECT_TRUE(sheet->rowHidden(r));
  }
  EXPECT_TRUE(row(sheet, 6)->collapsed());
  EXPECT_EQ(sheet->guts().rowLevels(), 3);
  EXPECT_FALSE(sheet->groupRows(4, 8, false));
  EXPECT_EQ(book.msg, "detect overlap");
  EXPECT_FALSE(sheet->groupRows(5, 2, false));
  EXPECT_EQ(book.msg, "must be rowFirst <= rowLast");
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(sheet->groupRows(2, 5, false)) << i;
  EXPECT_EQ(row(sheet, 2)->outlevel(), 7);
  EXPECT_FALSE(sheet->groupRows(2, 5, false));
  EXPECT_EQ(book.msg, "exceeded outline level");
  EXPECT_EQ(sheet->guts().rowLevels(), 8);

  // The levels, the collapsed mark and the gutter counts reach the file.
  SheetImplT<char>* back = reloaded();
  EXPECT_EQ(back->guts().rowLevels(), 8);
  EXPECT_EQ(row(back, 3)->outlevel(), 7);
  EXPECT_FALSE(row(back, 6)->collapsed());  // the last grouping was not collapsed
  EXPECT_FALSE(back->rowHidden(3));
}

TEST_F(XlsRowsCols, GroupColsOnANewSheet) {
  book.msg = "before";
  ASSERT_TRUE(sheet->groupCols(0, 3, false));
  EXPECT_EQ(book.msg, "ok");
  EXPECT_EQ(cols(sheet), (std::vector<std::tuple<int, int, int, int>>{{0, 3, 2340, 0x0100}}));
  EXPECT_EQ(sheet->guts().colLevels(), 2);
  ASSERT_TRUE(sheet->groupCols(1, 2, true));
  EXPECT_EQ(cols(sheet), (std::vector<std::tuple<int, int, int, int>>{
                             {0, 0, 2340, 0x0100}, {1, 2, 2340, 0x0201}, {3, 3, 2340, 0x0100}}));
  EXPECT_EQ(sheet->guts().colLevels(), 3);
  EXPECT_FALSE(sheet->groupCols(3, 1, false));
  EXPECT_EQ(book.msg, "must be colFirst <= colLast");
}

TEST_F(XlsRowsCols, SummarySides) {
  EXPECT_TRUE(sheet->groupSummaryBelow());
  EXPECT_TRUE(sheet->groupSummaryRight());
  sheet->setGroupSummaryBelow(false);
  sheet->setGroupSummaryRight(false);
  SheetImplT<char>* back = reloaded();
  EXPECT_FALSE(back->groupSummaryBelow());
  EXPECT_FALSE(back->groupSummaryRight());
}

// ---- anchors ----

TEST_F(XlsRowsCols, CalcCoordWalksColumnsAndRows) {
  ASSERT_TRUE(sheet->setRow(0, 15));  // 20 pixels
  EXPECT_EQ(sheet->calcCoord(0, 0, 64, 20, 0, 0), (OfficeArtCoord{0, 0, 0, 0, 1, 0, 1, 0}));
  // Half a column in, 100 pixels wide: ends 36 pixels into column C.
  const OfficeArtCoord a = sheet->calcCoord(0, 0, 100, 10, 32, 0);
  EXPECT_EQ(a.dxL, 512);
  EXPECT_EQ(a.colR, 2);
  EXPECT_EQ(a.dxR, u16(4.0 / 64 * 1024));
  int rowTop, colLeft, rowBottom, colRight, w, h, ox, oy;
  sheet->extractPictureCoordAndSize(a, &rowTop, &colLeft, &rowBottom, &colRight, &w, &h, &ox, &oy);
  EXPECT_EQ(std::make_tuple(rowTop, colLeft, rowBottom, colRight, w, h, ox, oy),
            std::make_tuple(0, 0, 0, 2, 100, 10, 32, 0));
  sheet->extractPictureCoordAndSize(a, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

TEST_F(XlsRowsCols, CalcCoordReachesTheEndOfAMergedRange) {
  ASSERT_TRUE(sheet->setMerge(2, 4, 1, 3));
  book.msg = "before";
  const OfficeArtCoord a = sheet->calcCoord(3, 2, -1, -1, 0, 0);
  EXPECT_EQ(book.msg, "before");
  EXPECT_EQ(a, (OfficeArtCoord{1, 0, 2, 0, 3, 0x7FFF, 4, 0x7FFF}));
  const OfficeArtCoord own = sheet->calcCoord(7, 7, -1, 40, 0, 0);
  EXPECT_EQ(own.colL, 7);
  EXPECT_EQ(own.colR, 7);
  EXPECT_EQ(own.dxR, 0x7FFF);
  EXPECT_EQ(own.rwB, 9);
}

TEST_F(XlsRowsCols, CalcCoordStopsAtTheEdgeAndRefusesBadSizes) {
  // Every column hidden: the walk passes zero-width columns and stops at the last one.
  ASSERT_TRUE(sheet->setCol(0, 255, 10, nullptr, true));
  const OfficeArtCoord a = sheet->calcCoord(0, 0, 500, 10, 5, 0);
  EXPECT_EQ(a.colR, 255);
  EXPECT_EQ(a.dxR, 0);
  EXPECT_EQ(a.dxL, 0);  // a start column of 0 pixels
  const OfficeArtCoord b = sheet->calcCoord(65530, 0, 10, 100000, 0, 0);
  EXPECT_EQ(b.rwB, 65535);
  EXPECT_EQ(b.dyB, 256);
  EXPECT_THROW(sheet->calcCoord(0, 0, -2, 10, 0, 0), kverror);
  EXPECT_THROW(sheet->calcCoord(0, 0, 10, 10, -1, 0), kverror);
}

// Every row of the sheet 0 pixels high (a Row record each): the row walk passes them all and
// stops at the last row, in one pass over the records.
TEST_F(XlsRowsCols, CalcCoordOverRowsOfNoHeight) {
  std::string stream = worksheetBof();
  for (unsigned r = 0; r < 65536; ++r)
    stream += Rec().record(0x0208, Rec().u16(r).u16(0).u16(1).u16(0).u16(0).u16(0).u16(0x0120).u16(15));
  stream += eofRecord();
  SheetImplT<char>* s = nullptr;
  ASSERT_EQ(readSheet(book, stream, -1, -1, &s), "");
  const OfficeArtCoord a = s->calcCoord(0, 0, 10, 100, 0, 5);
  EXPECT_EQ(a.rwB, 65535);
  EXPECT_EQ(a.dyB, 0);
  EXPECT_EQ(a.dyT, 0);
  int h = -1;
  s->extractPictureCoordAndSize(a, nullptr, nullptr, nullptr, nullptr, nullptr, &h, nullptr, nullptr);
  EXPECT_EQ(h, 0);
}

TEST_F(XlsRowsCols, PictureAnchorClampsOffsetsAndWarns) {
  struct Case {
    int ox, oy;
    std::string warning;
    u16 dxL, dyT;
  };
  for (const Case& c : std::vector<Case>{{64, 17, "ok", 1024, 256},
                                         {65, 0, "warning: offset_x exceed cell's width", 1024, 0},
                                         {0, 18, "warning: offset_y exceed cell's height", 0, 256},
                                         {99, 99, "warning: offset_x and offset_y exceed cell's size", 1024, 256}}) {
    std::string warning;
    const OfficeArtCoord a = sheet->pictureAnchor(2, 1, 100, 50, c.ox, c.oy, warning);
    EXPECT_EQ(warning, c.warning) << c.ox << "," << c.oy;
    EXPECT_EQ(a.dxL, c.dxL);
    EXPECT_EQ(a.dyT, c.dyT);
  }
  std::string warning;
  // Negative offsets count as 0; sizes below -1 are refused.
  const OfficeArtCoord a = sheet->pictureAnchor(2, 1, 10, 10, -1, -5, warning);
  EXPECT_EQ(warning, "ok");
  EXPECT_EQ(a.dxL, 0);
  EXPECT_EQ(a.dyT, 0);
  EXPECT_THROW(sheet->pictureAnchor(2, 1, -2, 10, 0, 0, warning), kverror);
  EXPECT_THROW(sheet->pictureAnchor(70000, 1, 10, 10, 0, 0, warning), kverror);
  EXPECT_EQ(SheetImplT<char>::anchorFlags(POSITION_TWOCELL), 0);
  EXPECT_EQ(SheetImplT<char>::anchorFlags(POSITION_ONECELL), 2);
  EXPECT_EQ(SheetImplT<char>::anchorFlags(POSITION_ABSOLUTE), 3);
  EXPECT_EQ(SheetImplT<char>::scaledSize(101, 0.5), 50u);
  EXPECT_THROW(SheetImplT<char>::scaledSize(101, 0), kverror);
  EXPECT_THROW(SheetImplT<char>::scaledSize(101, std::nan("")), kverror);
}

}  // namespace
