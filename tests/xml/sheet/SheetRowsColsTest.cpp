// Rows and columns of the .xlsx sheet: heights, widths, formats, hidden state, outline levels,
// and the carving of `col` elements.
#include <gtest/gtest.h>

#include "SheetFakes.h"
#include "core/ExcelUnitsConverter.h"

using namespace korvo;
using namespace korvo_test;

namespace {

// Sheets start without any text and are replaced by load() and reload(), which destroy the old
// one. References taken before such a call are dead afterwards, and each new sheet has to be given
// the book again, which supplies the formats and takes the messages.
template <class Tag>
class SheetRowsCols : public testing::Test {
public:
  using Sheet = TestSheet<char, Tag>;
  FakeBook<char, Tag> book;
  std::unique_ptr<Sheet> sheet{new Sheet};
  SheetRowsCols() { sheet->setBook(&book); }

  void load(const std::string& body) {
    std::string text = sheetXml<Tag>(body);
    sheet.reset(new Sheet(text.data(), text.size(), -1, -1));
    sheet->setBook(&book);
  }
  // Only what the saved text holds survives this, so checks after it see the state of the file and
  // not the edits in memory.
  void reload() {
    std::string out;
    sheet->save(out);
    sheet.reset(new Sheet(out.data(), out.size(), -1, -1));
    sheet->setBook(&book);
  }
  // "min-max:width" of every col element in document order.
  std::string cols() {
    std::string out;
    auto& ws = sheet->xml();
    for (size_t i = 0; i < ws.size_cols(); ++i)
      for (size_t j = 0; j < ws.get_cols(i).size_col(); ++j) {
        auto& c = ws.get_cols(i).get_col(j);
        char buf[80];
        // A missing width prints as -1, h follows only if hidden is set and true, and the outline
        // level comes last: "2-4:9.14062h1" is columns 2 to 4, hidden, level 1. Six significant
        // digits turn 10.7109375 into 10.7109.
        snprintf(buf, sizeof buf, "%u-%u:%g%s%s ", c.get_min(), c.get_max(), c.isset_width() ? c.get_width() : -1.0,
                 c.isset_hidden() && c.get_hidden() ? "h" : "", c.isset_outlineLevel() ? std::to_string(c.get_outlineLevel()).c_str() : "");
        out += buf;
      }
    return out;
  }
};
using Tags = testing::Types<excelNormal_tag, excelStrict_tag>;
TYPED_TEST_SUITE(SheetRowsCols, Tags);

TYPED_TEST(SheetRowsCols, DefaultsWithoutSheetFormatPr) {
  auto& s = *this->sheet;
  // 15 points are 20 pixels at 96 per inch, and 8.43 characters are 64 pixels: seven for each and
  // five of padding.
  EXPECT_EQ(s.rowHeight(3), 15.0);
  EXPECT_EQ(s.rowHeightPx(3), 20);
  EXPECT_DOUBLE_EQ(s.colWidth(2), 8.43);
  EXPECT_EQ(s.colWidthPx(2), 64);
  EXPECT_FALSE(s.rowHidden(3));
  EXPECT_FALSE(s.colHidden(3));
}

TYPED_TEST(SheetRowsCols, RowsKeepHeightFormatAndHiddenThroughSave) {
  auto& s = *this->sheet;
  ASSERT_TRUE(s.setRow(4, 30.5, this->book.format(2), true));
  ASSERT_TRUE(s.setRow(6, 0, nullptr, false));
  ASSERT_TRUE(s.setRowHidden(7, true));
  this->reload();
  auto& r = *this->sheet;
  EXPECT_EQ(r.rowHeight(4), 30.5);
  // 30.5 points make 40.67 pixels, and the fraction is dropped.
  EXPECT_EQ(r.rowHeightPx(4), 40);
  EXPECT_TRUE(r.rowHidden(4));
  EXPECT_EQ(r.cellFormat(4, 9), this->book.format(2));
  EXPECT_EQ(r.rowHeight(6), 15.0);
  EXPECT_TRUE(r.rowHidden(7));
  ASSERT_TRUE(r.setRowHidden(7, false));
  EXPECT_FALSE(r.findRow(7)->row.isset_hidden());
  EXPECT_EQ(r.lastRow(), 8);  // the row elements count once loaded
}

TYPED_TEST(SheetRowsCols, SetColCarvesExistingElements) {
  this->load("<cols><col min=\"1\" max=\"10\" width=\"5\"/></cols><sheetData/>");
  auto& s = *this->sheet;
  ASSERT_TRUE(s.setCol(2, 3, 10, nullptr, false));
  // Indexes count from 0 and the elements from 1, so columns 2 to 3 cut 3-4 out of 1-10. Ten
  // characters are 75 pixels; 75/7 cut down to 256ths is 10.7109.
  EXPECT_EQ(this->cols(), "1-2:5 3-4:10.7109 5-10:5 ");
  EXPECT_DOUBLE_EQ(s.colWidth(2), 10.0);
  EXPECT_DOUBLE_EQ(s.colWidth(0), ExcelUnitsConverter::pxToNumChars(ExcelUnitsConverter::xmlWidthToPx(5, 7), 7));

  this->load("<cols><col min=\"4\" max=\"5\" width=\"5\"/></cols><sheetData/>");
  ASSERT_TRUE(this->sheet->setCol(0, 9, 12, nullptr, true));
  // The existing element is changed in place and the gaps around it are appended, so the order in
  // memory is not by column.
  EXPECT_EQ(this->cols(), "4-5:12.7109h 1-3:12.7109h 6-10:12.7109h ");
  EXPECT_TRUE(this->sheet->colHidden(0));
  EXPECT_TRUE(this->sheet->colHidden(9));
  EXPECT_FALSE(this->sheet->colHidden(10));
}

TYPED_TEST(SheetRowsCols, ColumnFormatGivesNewCellsTheirStyle) {
  auto& s = *this->sheet;
  ASSERT_TRUE(s.setCol(1, 1, 9, this->book.format(5)));
  ASSERT_TRUE(s.writeNum(0, 1, 1));
  EXPECT_EQ(s.findCell(0, 1)->s, 5u);
  ASSERT_TRUE(s.writeNum(0, 0, 1, this->book.format(3)));
  this->reload();
  // Row 7 has no element yet, so the style can only come from the col element read back from the
  // file.
  ASSERT_TRUE(this->sheet->writeNum(7, 1, 2));
  EXPECT_EQ(this->sheet->findCell(7, 1)->s, 5u);
  EXPECT_EQ(this->sheet->cellFormat(9, 1), this->book.format(5));
  EXPECT_EQ(this->sheet->cellFormat(9, 3), this->book.format(0));
}

TYPED_TEST(SheetRowsCols, SetColRefusesBadColumnsAndNegativeWidthAutoFits) {
  auto& s = *this->sheet;
  EXPECT_FALSE(s.setCol(0, 16384, 1));
  EXPECT_EQ(this->book.msg, "col must be in range 0-16383");
  EXPECT_FALSE(s.setCol(3, 2, 1));
  EXPECT_EQ(this->book.msg, "colLast must be greater than or equal to colFirst");
  this->book.fit.width = 20;
  // A negative width asks the book to fit each column by itself, which gives three elements
  // instead of one for 1-3. A fit of -1 falls back to the default width.
  ASSERT_TRUE(s.setCol(0, 2, -1));
  EXPECT_EQ(this->book.fit.columns, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(this->cols(), "1-1:20.7109 2-2:20.7109 3-3:20.7109 ");
  this->book.fit.width = -1;
  ASSERT_TRUE(s.setCol(5, 5, -1));
  EXPECT_EQ(this->cols(), "1-1:20.7109 2-2:20.7109 3-3:20.7109 6-6:9.14062 ");
}

TYPED_TEST(SheetRowsCols, SetColHiddenGivesTheColumnAnExplicitWidth) {
  ASSERT_TRUE(this->sheet->setColHidden(4, true));
  EXPECT_EQ(this->cols(), "5-5:9.14062h ");
  EXPECT_TRUE(this->sheet->xml().get_cols(0).get_col(0).get_customWidth());
}

TYPED_TEST(SheetRowsCols, OutlineGroups) {
  auto& s = *this->sheet;
  ASSERT_TRUE(s.groupRows(0, 4, false));
  ASSERT_TRUE(s.groupRows(2, 3, false));
  EXPECT_EQ(s.findRow(2)->row.get_outlineLevel(), 2u);
  EXPECT_EQ(s.findRow(4)->row.get_outlineLevel(), 1u);
  // Rows 0 to 4 now hold levels 1 and 2, and a range of mixed levels is refused; nested groups
  // therefore have to be made from the outside in.
  EXPECT_FALSE(s.groupRows(0, 4, false));
  EXPECT_EQ(this->book.msg, "detect overlap");
  EXPECT_EQ(s.findRow(1)->row.get_outlineLevel(), 1u);  // the failed call changed nothing
  EXPECT_FALSE(s.groupRows(3, 2, false));
  EXPECT_EQ(this->book.msg, "must be rowFirst <= rowLast");

  ASSERT_TRUE(s.groupRows(10, 13, true));
  EXPECT_TRUE(s.rowHidden(13));
  EXPECT_TRUE(s.findRow(14)->row.get_collapsed());

  ASSERT_TRUE(s.groupCols(1, 3, true));
  EXPECT_TRUE(s.colHidden(2));
  EXPECT_EQ(this->cols(), "2-4:9.14062h1 5-5:9.14062 ");
  EXPECT_FALSE(s.groupCols(0, 3, false));
  EXPECT_EQ(this->book.msg, "detect overlap");
  EXPECT_FALSE(s.groupRows(0, 1048576, false));
  EXPECT_EQ(this->book.msg, "row must be in range 0-1048575");
}

// A row element is part of the used range whichever call made it, as the file read back has it.
TYPED_TEST(SheetRowsCols, RowsMadeWithoutCellsAreInTheUsedRange) {
  auto& s = *this->sheet;
  ASSERT_TRUE(s.writeNum(5, 2, 1));
  ASSERT_TRUE(s.setRowHidden(1, true));
  ASSERT_TRUE(s.groupRows(8, 9, true));  // also marks row 10 collapsed
  // The first bounds are inclusive and the last ones lie one past the end: row 10 gives 11. The
  // columns come from the cell in C6 alone.
  const std::vector<int> made{s.firstRow(), s.lastRow(), s.firstCol(), s.lastCol()};
  EXPECT_EQ(made, (std::vector<int>{1, 11, 2, 3}));
  this->reload();
  auto& back = *this->sheet;
  EXPECT_EQ((std::vector<int>{back.firstRow(), back.lastRow(), back.firstCol(), back.lastCol()}), made);
}

}  // namespace
