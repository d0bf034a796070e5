// Rows without a Row record on a sheet whose DefaultRowHeight marks empty rows hidden: they read
// as hidden, showing one gives it a record of its own, and the records that cell writes and row
// operations make take the default height and flags, so that no row changes its look when it
// gets its first cell.
#include <gtest/gtest.h>

#include <string>

#include "SheetTestBook.h"

using namespace korvo;
using namespace korvo_test;

namespace {

// DefaultRowHeight flags: bit 0 the height differs from the font's, bit 1 empty rows hidden.
constexpr unsigned kCustomHeight = 0x0001, kHiddenByDefault = 0x0002;

// A Row record of row `row`: no cells, `twips` high, flags 0x0100 | `flags`, XF 15.
std::string rowRecord(unsigned row, unsigned twips, unsigned flags) {
  return Rec().record(0x0208, Rec().u16(row).u16(0).u16(0).u16(twips).u16(0).u16(0).u16(0x0100 | flags).u16(15));
}

std::string sheetWithDefault(unsigned flags, unsigned twips, const std::string& rows = "") {
  return worksheetBof() + Rec().record(0x0225, Rec().u16(flags).u16(twips)) + rows + eofRecord();
}

const Row* rowOf(SheetImplT<char>* s, unsigned r) {
  for (const Row& x : s->rowRecords())
    if (x.row() == r) return &x;
  return nullptr;
}

TEST(XlsDefaultRow, RowsWithoutARecordTakeTheDefaultHiddenState) {
  SheetTestBook<char> book;
  SheetImplT<char>* sheet = nullptr;
  ASSERT_EQ(readSheet(book, sheetWithDefault(kHiddenByDefault, 300, rowRecord(3, 300, 0)), -1, -1, &sheet), "");
  EXPECT_TRUE(sheet->rowHidden(0));
  EXPECT_TRUE(sheet->rowHidden(65535));
  EXPECT_FALSE(sheet->rowHidden(3));  // its own record shows it
  EXPECT_FALSE(sheet->rowHidden(-1));
  EXPECT_FALSE(sheet->rowHidden(65536));
  EXPECT_EQ(sheet->rowHeight(0), 15.0);

  // The same default without the hidden mark: every row is shown.
  SheetImplT<char>* plain = nullptr;
  ASSERT_EQ(readSheet(book, sheetWithDefault(kCustomHeight, 300), -1, -1, &plain), "");
  EXPECT_FALSE(plain->rowHidden(0));
}

TEST(XlsDefaultRow, CellWritesAndRowOperationsKeepTheDefaultLook) {
  SheetTestBook<char> book;
  SheetImplT<char>* sheet = nullptr;
  ASSERT_EQ(readSheet(book, sheetWithDefault(kHiddenByDefault | kCustomHeight, 300), -1, -1, &sheet), "");
  ASSERT_TRUE(sheet->writeNum(5, 0, 1.0));
  ASSERT_TRUE(sheet->setRowHidden(7, false));  // shown: the row needs a record of its own
  ASSERT_TRUE(sheet->setRowHidden(9, true));   // hidden already: no record
  EXPECT_EQ(rowOf(sheet, 9), nullptr);
  ASSERT_TRUE(sheet->groupRows(11, 11, false));

  SheetImplT<char>* back = reloadedSheet(book, *sheet);
  ASSERT_NE(back, nullptr);
  struct Case {
    unsigned row;
    bool hidden;
  };
  for (const Case& c : {Case{5, true}, Case{7, false}, Case{8, true}, Case{9, true}, Case{11, false}}) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(sheet->rowHidden(int(c.row)), c.hidden);
    EXPECT_EQ(back->rowHidden(int(c.row)), c.hidden);
    EXPECT_EQ(back->rowHeight(int(c.row)), 15.0);
  }
  // The record the cell write made carries the default's height, hidden and custom-height marks.
  const Row* written = rowOf(back, 5);
  ASSERT_NE(written, nullptr);
  EXPECT_EQ(written->height(), 300);
  EXPECT_EQ(written->flags() & 0x0060, 0x0060);
}

}  // namespace
