// The cell directory: slots made on demand, their encoding, the column span of a row, and
// positions outside the sheet.
#include <gtest/gtest.h>

#include "core/kverror.h"
#include "biff/sheet/SheetIndex.h"

using namespace korvo;

TEST(SheetIndex, SlotsAreMadeOnDemand) {
  SheetIndex index;
  EXPECT_FALSE(index(0));
  // Rows 0 and 65535 are the two ends of the sheet. The one-argument call tells whether a row has
  // a block, and a new directory has none.
  EXPECT_FALSE(index(65535));
  const SheetIndex& ro = index;
  EXPECT_EQ(ro(7, 3), 0u);  // reading never makes a block
  EXPECT_FALSE(index(7));

  index(7, 3) = SheetIndex::makeSlot(CellKind::Number, 12);
  EXPECT_TRUE(index(7));
  // Bit 0 marks a cell, the kind sits above it and the position starts at bit 4: position 12 and
  // kind 2 give 192 + 4 + 1 = 197.
  EXPECT_EQ(ro(7, 3), (12u << 4) | (2u << 1) | 1u);
  EXPECT_EQ(ro(7, 4), 0u);
  EXPECT_FALSE(index(8));
}

TEST(SheetIndex, SlotEncoding) {
  struct Case {
    CellKind kind;
    uint32_t position;
  } cases[] = {{CellKind::RK, 0},      {CellKind::Number, 1},   {CellKind::LabelSst, 70000},
               {CellKind::Blank, 5},   {CellKind::BoolErr, 9},  {CellKind::Formula, 11000},
               {CellKind::Label, SheetIndex::kMaxPosition}};
  for (const Case& c : cases) {
    uint32_t slot = SheetIndex::makeSlot(c.kind, c.position);
    EXPECT_TRUE(SheetIndex::isCell(slot));
    EXPECT_EQ(SheetIndex::kindOf(slot), c.kind);
    EXPECT_EQ(SheetIndex::positionOf(slot), c.position);
  }
  // A cell needs both bit 0 and a nonzero kind. The two values below carry position 1, which alone
  // does not make a cell.
  EXPECT_FALSE(SheetIndex::isCell(0));
  EXPECT_FALSE(SheetIndex::isCell(0x10));  // bit 0 clear
  EXPECT_FALSE(SheetIndex::isCell(0x11));  // kind 0
  // A position that would spill out of its 28 bits is refused, not wrapped onto another record.
  EXPECT_THROW(SheetIndex::makeSlot(CellKind::RK, SheetIndex::kMaxPosition + 1), kverror);
}

TEST(SheetIndex, ColumnSpanOfARow) {
  SheetIndex index;
  // The span is half open, from the first cell's column to one past the last, so 0 and 0 mean a
  // row without cells.
  EXPECT_EQ(index.firstCol(4), 0u);
  EXPECT_EQ(index.lastCol(4), 0u);
  index(4, 17) = SheetIndex::makeSlot(CellKind::Blank, 0);
  index(4, 3) = SheetIndex::makeSlot(CellKind::Blank, 1);
  EXPECT_EQ(index.firstCol(4), 3u);
  EXPECT_EQ(index.lastCol(4), 18u);
  index(5, 255) = SheetIndex::makeSlot(CellKind::RK, 0);
  EXPECT_EQ(index.firstCol(5), 255u);
  EXPECT_EQ(index.lastCol(5), 256u);
  // Writing 0 empties the slot but keeps the block, so the span has to come from the slots and not
  // from the block being there.
  index(5, 255) = 0;  // a row whose block holds no cell
  EXPECT_TRUE(index(5));
  EXPECT_EQ(index.firstCol(5), 0u);
  EXPECT_EQ(index.lastCol(5), 0u);
}

TEST(SheetIndex, OptimizeFreesOnlyEmptyRows) {
  SheetIndex index;
  index(1, 0) = SheetIndex::makeSlot(CellKind::RK, 0);
  index(2, 9) = SheetIndex::makeSlot(CellKind::RK, 1);
  index(2, 9) = 0;
  index.optimize();
  EXPECT_TRUE(index(1));
  EXPECT_FALSE(index(2));
  index.clear();
  EXPECT_FALSE(index(1));
  EXPECT_EQ(index(1, 0), 0u);
}

TEST(SheetIndex, CopiesAreDeepAndIndependent) {
  SheetIndex source;
  source(10, 20) = SheetIndex::makeSlot(CellKind::LabelSst, 3);
  SheetIndex copy(source);
  EXPECT_EQ(copy(10, 20), source(10, 20));
  copy(10, 20) = 0;
  copy(11, 0) = SheetIndex::makeSlot(CellKind::RK, 0);
  EXPECT_EQ(SheetIndex::positionOf(source(10, 20)), 3u);
  EXPECT_FALSE(source(11));

  SheetIndex assigned;
  // Row 0 is filled first to show that assignment drops the target's old rows instead of merging
  // them with the source's.
  assigned(0, 0) = SheetIndex::makeSlot(CellKind::RK, 0);
  assigned = source;
  EXPECT_FALSE(assigned(0));
  EXPECT_TRUE(assigned(10));
  assigned = assigned;  // self-assignment keeps the blocks
  EXPECT_TRUE(assigned(10));
}

TEST(SheetIndex, PositionsOutsideTheSheetHaveNoSlot) {
  SheetIndex index;
  const SheetIndex& ro = index;
  // Reads outside the sheet answer 0, while the writes further down throw.
  EXPECT_EQ(ro(65536, 0), 0u);
  EXPECT_EQ(ro(0, 256), 0u);
  EXPECT_EQ(index.firstCol(70000), 0u);
  EXPECT_EQ(index.lastCol(70000), 0u);
  // unsigned(-1) becomes 4294967295, so a negative row is caught by the same upper bound as 65536.
  struct Case {
    unsigned row, col;
    const char* message;
  } cases[] = {{65536, 0, "row must be in range 0-65535"},
               {unsigned(-1), 0, "row must be in range 0-65535"},
               {0, 256, "col must be in range 0-255"},
               {0, 65535, "col must be in range 0-255"}};
  for (const Case& c : cases) {
    try {
      index(c.row, c.col) = 1;
      ADD_FAILURE() << c.row << "," << c.col;
    } catch (const kverror& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  for (unsigned row = 0; row < SheetIndex::kRows; row += 4096) EXPECT_FALSE(index(row));
}

TEST(SheetIndex, ReadingThroughAMutableDirectoryMakesNothing) {
  SheetIndex index;
  // The cast reads the slot through the non-const call, which must not make a block until
  // something is assigned.
  EXPECT_EQ(uint32_t(index(9, 200)), 0u);
  EXPECT_FALSE(index(9));
  index(9, 1) = SheetIndex::makeSlot(CellKind::RK, 1);
  EXPECT_EQ(uint32_t(index(9, 200)), 0u);
  EXPECT_EQ(index.lastCol(9), 2u);
}

TEST(SheetIndex, WideningARowKeepsItsSlots) {
  SheetIndex index;
  // The columns rise, so later writes reach past what earlier ones needed. Each position equals
  // its column, which exposes a slot that lands in the wrong place.
  for (unsigned col : {0u, 7u, 8u, 31u, 100u, 255u})
    index(3, col) = SheetIndex::makeSlot(CellKind::Number, col);
  for (unsigned col = 0; col < SheetIndex::kCols; ++col) {
    const bool written = col == 0 || col == 7 || col == 8 || col == 31 || col == 100 || col == 255;
    EXPECT_EQ(uint32_t(index(3, col)), written ? SheetIndex::makeSlot(CellKind::Number, col) : 0u)
        << col;
  }
  EXPECT_EQ(index.firstCol(3), 0u);
  EXPECT_EQ(index.lastCol(3), 256u);
  SheetIndex copy(index);
  EXPECT_EQ(uint32_t(copy(3, 255)), SheetIndex::makeSlot(CellKind::Number, 255));
}

// Every row of a full sheet, over many chunks of blocks (a large sheet's from the first), keeps
// its own slots and width through moves, drops and copies.
TEST(SheetIndex, AFullSheetOfRowsAcrossChunks) {
  for (bool large : {false, true}) {
    SCOPED_TRACE(large);
    SheetIndex index;
    if (large) index.expect(size_t(SheetIndex::kRows) * 257);
    // Widths run from 1 to 256 and start again: row 0 gets 1, row 255 gets 256, row 256 gets 1.
    auto width = [](unsigned row) { return 1 + row % SheetIndex::kCols; };
    for (unsigned row = 0; row < SheetIndex::kRows; ++row) {
      index.reserveRow(row, width(row));
      // Only the last slot of the row is written, with the row number as its position, so a slot
      // tells which row it came from.
      index(row, width(row) - 1) = SheetIndex::makeSlot(CellKind::RK, row);
    }
    index.reserveRow(5, 300);  // a row with a block keeps it
    index.moveRow(255, 70000);  // outside the sheet: nothing moves
    // Row 1 was 2 slots wide and takes over all 256 of row 255, which is left without a block.
    index.moveRow(255, 1);      // the widest block over a narrow one
    index.dropRow(2);
    auto check = [&](const SheetIndex& d) {
      for (unsigned row = 0; row < SheetIndex::kRows; ++row) {
        // After the move, row 1 must show the width and the position of row 255.
        const unsigned from = row == 1 ? 255 : row;
        unsigned count = 0;
        const uint32_t* slots = d.rowSlots(row, count);
        if (row == 2 || row == 255) {
          ASSERT_EQ(slots, nullptr) << row;
          continue;
        }
        ASSERT_EQ(count, width(from)) << row;
        ASSERT_EQ(slots[count - 1], SheetIndex::makeSlot(CellKind::RK, from)) << row;
        ASSERT_EQ(d.lastCol(row), count) << row;
        // One column past the block reads as 0. For a width of 256 that column is already outside
        // the sheet.
        ASSERT_EQ(d(row, count), 0u) << row;
      }
    };
    check(index);
    SheetIndex copy(index);
    // The source is emptied before the copy is checked, so a copy that shared its blocks would
    // fail.
    index.clear();
    check(copy);
    copy.optimize();  // no empty row: nothing goes
    check(copy);
  }
}
