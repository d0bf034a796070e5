// Structure edits of the .xls sheet: rows and columns inserted and removed move the cells, the
// Row and ColInfo records whole, the merged ranges (split around an insertion), the notes, the
// hyperlinks and this sheet's 3-D references in defined names; copyCell and clear.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "BookPtr.h"
#include "SheetTestBook.h"
#include "TestUtil.h"
#include "biff/book/BookImplT.h"
#include "korvo.h"

using namespace korvo;
using namespace korvo_test;

namespace {

// Gives a test a fresh book with one sheet. The book member has to come first: members are
// initialised in declaration order, and the sheet's initialiser calls into the book.
class XlsEdits : public ::testing::Test {
protected:
  SheetTestBook<char> book;
  SheetImplT<char>* sheet = book.addSheet(L"Sheet1");

  // Returns {first row, last row, first column, last column} in the order the sheet stores the
  // ranges, so a comparison pins that order too, such as the second half of a split going to the
  // end of the list.
  std::vector<std::vector<int>> merges(SheetImplT<char>* s) {
    std::vector<std::vector<int>> out;
    for (int i = 0; i < s->mergeSize(); ++i) {
      int r0, r1, c0, c1;
      s->merge(i, &r0, &r1, &c0, &c1);
      out.push_back({r0, r1, c0, c1});
    }
    return out;
  }
  // A linear search that gives null when the row has no record, which is how a test tells a
  // dropped record from one with default values. Look the row up again after an edit instead of
  // keeping the pointer, since an edit may move the records.
  const Row* row(int r) {
    for (const Row& x : sheet->rowRecords())
      if (x.row() == r) return &x;
    return nullptr;
  }
  // A sheet read from records: the given ones between a BOF and an EOF.
  SheetImplT<char>* loaded(const std::string& recordsBetween) {
    SheetImplT<char>* s = nullptr;
    EXPECT_EQ(readSheet(book, worksheetBof() + recordsBetween + eofRecord(), -1, -1, &s), "");
    return s;
  }
  // (row, col) of every Note record the sheet writes, and the ranges of its HLink records.
  static std::vector<std::pair<int, int>> notes(SheetImplT<char>* s) {
    std::vector<std::pair<int, int>> out;
    // Works on the bytes the sheet would save, not on its state in memory. Row and column are the
    // first two 16-bit fields of the body, low byte first: 0x14 0x00 gives row 20.
    for (auto& r : records(sheetBytes(*s)))
      if (r.first == 0x001C)
        out.emplace_back(u8(r.second[0]) | (u8(r.second[1]) << 8), u8(r.second[2]) | (u8(r.second[3]) << 8));
    return out;
  }
  // The argument at is the offset in the body where the range's four 16-bit fields begin: 0 for
  // record 0x01B8, but 2 for the tooltip record 0x0800, whose body opens with a copy of its own
  // id.
  static std::vector<std::vector<int>> links(SheetImplT<char>* s, unsigned id, size_t at) {
    std::vector<std::vector<int>> out;
    for (auto& r : records(sheetBytes(*s))) {
      if (r.first != id) continue;
      auto v = [&](size_t i) { return int(u8(r.second[at + i]) | (u8(r.second[at + i + 1]) << 8)); };
      out.push_back({v(0), v(2), v(4), v(6)});
    }
    return out;
  }
};

// The body ends with a one-character author name: a 16-bit length of 1, a zero byte for 8-bit
// characters, the character and a padding byte.
std::string note(unsigned row, unsigned col, unsigned id) {
  return Rec().record(0x001C, Rec().u16(row).u16(col).u16(0).u16(id).u16(1).u8(0).u8('a').u8(0));
}
// A URL link's record, as the sheet writes it.
std::string hlink(unsigned r0, unsigned r1, unsigned c0, unsigned c1) {
  // A throwaway book writes the link and its record body is wrapped again unchanged, so the tests
  // need not spell out the layout of a URL link. The result is empty if the sheet wrote no such
  // record.
  SheetTestBook<char> book;
  SheetImplT<char>* s = book.addSheet(L"L");
  s->addHyperlink("http://a/", int(r0), int(r1), int(c0), int(c1));
  for (auto& r : records(sheetBytes(*s)))
    if (r.first == 0x01B8) return Rec().record(0x01B8, Rec().raw(r.second));
  return {};
}
// The range stands after a repeated record id, and the text is 16-bit characters ended by a zero:
// here the single letter t.
std::string tooltip(unsigned r0, unsigned r1, unsigned c0, unsigned c1) {
  return Rec().record(0x0800, Rec().u16(0x0800).u16(r0).u16(r1).u16(c0).u16(c1).u16('t').u16(0));
}

TEST_F(XlsEdits, InsertRowMovesCellsRowsAndFormulaPositions) {
  // A cell's value is its old row number, so after the move the value tells where the cell came
  // from.
  for (int r = 0; r <= 5; ++r) ASSERT_TRUE(sheet->writeNum(r, 1, r));
  ASSERT_TRUE(sheet->writeFormula(5, 0, "B1+1"));
  ASSERT_TRUE(sheet->setRow(5, 30, book.formats[20]));
  // Row 5 now carries a height, a format and an outline level at once, so its single move to row 7
  // checks the three together.
  ASSERT_TRUE(sheet->groupRows(4, 5, false));
  ASSERT_TRUE(sheet->setRow(2, 40));
  // Both bounds are inclusive: rows 2 and 3 are new, and what stood at row 2 or below moves down
  // by two.
  ASSERT_TRUE(sheet->insertRow(2, 3));
  EXPECT_EQ(book.msg, "ok");
  EXPECT_EQ(sheet->readNum(1, 1), 1.0);
  EXPECT_EQ(sheet->cellType(2, 1), CELLTYPE_EMPTY);
  EXPECT_EQ(sheet->cellType(3, 1), CELLTYPE_EMPTY);
  for (int r = 2; r <= 5; ++r) EXPECT_EQ(sheet->readNum(r + 2, 1), double(r)) << r;
  EXPECT_STREQ(sheet->readFormula(7, 0), "B1+1");  // references are not rewritten
  // The Row records moved whole: height, format and outline level with them.
  EXPECT_EQ(sheet->rowHeight(7), 30.0);
  EXPECT_EQ(row(7)->outlevel(), 1);
  EXPECT_TRUE(row(7)->isFormatted());
  EXPECT_EQ(sheet->rowHeight(4), 40.0);
  // The inserted rows have the default height. Row 2 in particular must not keep the 40 set on it
  // before the insertion, which now belongs to row 4.
  EXPECT_EQ(sheet->rowHeight(2), 12.75);
  EXPECT_EQ(sheet->rowHeight(3), 12.75);
  // lastRow is one past the last used row: the formula moved from row 5 to row 7, which gives 8.
  EXPECT_EQ(sheet->lastRow(), 8);
  // The formula's record has its new position: the written file says so.
  SheetImplT<char>* back = reloadedSheet(book, *sheet);
  ASSERT_NE(back, nullptr);
  EXPECT_STREQ(back->readFormula(7, 0), "B1+1");
  EXPECT_EQ(back->readNum(6, 1), 4.0);
}

// Nothing is pushed off the sheet: an insertion that would drop a cell or cut a merged range at
// the last row is refused whole, and one that fits moves everything to the edge.
TEST_F(XlsEdits, InsertedRowsNeverPushCellsOffTheSheet) {
  ASSERT_TRUE(sheet->writeNum(65533, 0, 1));
  ASSERT_TRUE(sheet->writeNum(65534, 0, 2));
  ASSERT_TRUE(sheet->setMerge(65530, 65534, 3, 4));
  ASSERT_TRUE(sheet->setMerge(65533, 65534, 6, 6));
  // One new row moves the cell at 65534 to 65535, the last row a sheet has, and both merged ranges
  // end there too. This is the furthest an insertion may go.
  ASSERT_TRUE(sheet->insertRow(10, 10));
  EXPECT_EQ(sheet->readNum(65535, 0), 2.0);
  EXPECT_EQ(merges(sheet), (std::vector<std::vector<int>>{{65531, 65535, 3, 4}, {65534, 65535, 6, 6}}));
  // The sheet is now full to its last row, so the check has to fail before anything moves. The
  // cells and ranges are compared again below to show that no half-done shift is left behind.
  EXPECT_FALSE(sheet->insertRow(0, 1));
  EXPECT_EQ(book.msg, "row must be in range 0-65535");
  EXPECT_EQ(sheet->readNum(65535, 0), 2.0);
  EXPECT_EQ(sheet->readNum(65534, 0), 1.0);
  EXPECT_EQ(merges(sheet), (std::vector<std::vector<int>>{{65531, 65535, 3, 4}, {65534, 65535, 6, 6}}));
}

TEST_F(XlsEdits, InsertSplitsAMergedRangeAroundTheNewRows) {
  ASSERT_TRUE(sheet->setMerge(1, 4, 0, 2));
  ASSERT_TRUE(sheet->setMerge(6, 7, 0, 0));
  // The range over rows 1-4 keeps 1-2 in its place in the list, while its old rows 3-4 become 5-6
  // in a new entry at the end. The range at 6-7 lies wholly below and just moves to 8-9.
  ASSERT_TRUE(sheet->insertRow(3, 4));
  EXPECT_EQ(merges(sheet), (std::vector<std::vector<int>>{{1, 2, 0, 2}, {8, 9, 0, 0}, {5, 6, 0, 2}}));
  // The same split across columns: 0-2 becomes 0-0 and 2-3. Two ranges are cut, so two new entries
  // are appended in the order of their first halves; the range in column 0 alone is untouched.
  ASSERT_TRUE(sheet->insertCol(1, 1));
  EXPECT_EQ(merges(sheet), (std::vector<std::vector<int>>{{1, 2, 0, 0}, {8, 9, 0, 0}, {5, 6, 0, 0}, {1, 2, 2, 3}, {5, 6, 2, 3}}));
}

TEST_F(XlsEdits, RemoveRowCutsMergesAndMovesNotes) {
  SheetImplT<char>* s = loaded(note(11, 0, 1) + note(20, 1, 2) + note(5, 2, 3));
  ASSERT_TRUE(s->setMerge(10, 11, 0, 0));
  ASSERT_TRUE(s->setMerge(8, 20, 2, 2));
  ASSERT_TRUE(s->setMerge(12, 14, 4, 4));
  ASSERT_TRUE(s->setMerge(30, 31, 4, 4));
  ASSERT_TRUE(s->writeNum(25, 5, 7));
  // Three rows go. Range 10-11 lies inside them and disappears, 8-20 shrinks to 8-17, 12-14 loses
  // its first row and lands on 10-11, and 30-31 moves up to 27-28.
  ASSERT_TRUE(s->removeRow(10, 12));
  EXPECT_EQ(merges(s), (std::vector<std::vector<int>>{{8, 17, 2, 2}, {10, 11, 4, 4}, {27, 28, 4, 4}}));
  // The note on row 11 went with its row and the one on row 20 moved to 17. The remaining notes
  // keep the order in which they were read, not row order.
  EXPECT_EQ(notes(s), (std::vector<std::pair<int, int>>{{17, 1}, {5, 2}}));
  EXPECT_EQ(s->readNum(22, 5), 7.0);
}

TEST_F(XlsEdits, RemoveRowCutsFromTheTop) {
  ASSERT_TRUE(sheet->setMerge(0, 5, 0, 0));
  // Removing the range's first rows leaves its start at 0: six rows less two gives 0-3. Removing
  // its single column afterwards leaves nothing of it, so the entry itself goes.
  ASSERT_TRUE(sheet->removeRow(0, 1));
  EXPECT_EQ(merges(sheet), (std::vector<std::vector<int>>{{0, 3, 0, 0}}));
  ASSERT_TRUE(sheet->removeCol(0, 0));
  EXPECT_EQ(sheet->mergeSize(), 0);
}

TEST_F(XlsEdits, ColumnsMoveCellsAndColInfoRecordsWhole) {
  ASSERT_TRUE(sheet->setCol(0, 4, 15, book.formats[20]));
  ASSERT_TRUE(sheet->setCol(6, 6, 30));
  ASSERT_TRUE(sheet->writeNum(0, 6, 6));
  // Column 253 is the furthest one that two inserted columns can still move, since it lands on
  // 255, the last column.
  ASSERT_TRUE(sheet->writeNum(0, 253, 253));
  ASSERT_TRUE(sheet->insertCol(2, 3));
  EXPECT_EQ(sheet->readNum(0, 8), 6.0);
  EXPECT_EQ(sheet->readNum(0, 255), 253.0);
  std::vector<std::tuple<int, int, int>> got;
  for (const ColInfo& ci : sheet->colInfoRecords()) got.emplace_back(ci.colFirst(), ci.colLast(), ci.xf());
  // The record over columns 0-4 is split around the new columns 2-3 into 0-1 and 4-6, both with
  // the format of the original. Column 6 had no format given and shows 15, the default, at its new
  // place 8.
  EXPECT_EQ(got, (std::vector<std::tuple<int, int, int>>{{0, 1, 20}, {4, 6, 20}, {8, 8, 15}}));
  EXPECT_EQ(sheet->colWidth(2), 8.43);
  EXPECT_EQ(sheet->colWidth(8), 30.0);
  // New cells in a moved column take its format.
  ASSERT_TRUE(sheet->writeNum(3, 5, 1));
  IFormatT<char>* f = nullptr;
  sheet->readNum(3, 5, &f);
  EXPECT_EQ(f, book.formats[20]);

  // Of the record over 4-6 only column 4 is removed, so 5-6 become 1-2. It then touches the record
  // for column 0 with the same format, yet the two stay separate records.
  ASSERT_TRUE(sheet->removeCol(1, 4));
  got.clear();
  for (const ColInfo& ci : sheet->colInfoRecords()) got.emplace_back(ci.colFirst(), ci.colLast(), ci.xf());
  EXPECT_EQ(got, (std::vector<std::tuple<int, int, int>>{{0, 0, 20}, {1, 2, 20}, {4, 4, 15}}));
  EXPECT_EQ(sheet->readNum(0, 4), 6.0);
  EXPECT_EQ(sheet->colWidth(4), 30.0);
}

TEST_F(XlsEdits, RowsEmptiedByRemovingColumnsSaveNoRowRecord) {
  ASSERT_TRUE(sheet->writeNum(2, 0, 1));
  ASSERT_TRUE(sheet->writeNum(7, 3, 1));
  ASSERT_TRUE(sheet->writeNum(9, 3, 1));
  ASSERT_TRUE(sheet->setRow(9, 30));  // a row of its own keeps its record
  // Rows 7 and 9 lose their only cell. Row 9 has a height of its own and keeps its record, so
  // lastRow stays at 10, while row 7 has nothing left worth saving.
  ASSERT_TRUE(sheet->removeCol(3, 3));
  EXPECT_EQ(sheet->lastRow(), 10);
  std::vector<int> written;
  for (auto& r : records(sheetBytes(*sheet)))
    if (r.first == Row::kId) written.push_back(u8(r.second[0]) | (u8(r.second[1]) << 8));
  // Sorted so that the test depends on which rows are written and not on the order of their
  // records.
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, (std::vector<int>{2, 9}));
}

TEST_F(XlsEdits, HyperlinksAndTheirTooltipsMoveWithTheirCells) {
  SheetImplT<char>* s = loaded(hlink(5, 6, 1, 1) + tooltip(5, 6, 1, 1) + hlink(11, 11, 0, 0) +
                               tooltip(11, 11, 0, 0) + hlink(2, 20, 3, 3));
  // The link on row 11 lies inside the removed rows and must take its tooltip along; a tooltip
  // left alone would refer to a range without a link. The link over rows 2-20 shrinks to 2-17.
  ASSERT_TRUE(s->removeRow(10, 12));
  EXPECT_EQ(links(s, 0x01B8, 0), (std::vector<std::vector<int>>{{5, 6, 1, 1}, {2, 17, 3, 3}}));
  EXPECT_EQ(links(s, 0x0800, 2), (std::vector<std::vector<int>>{{5, 6, 1, 1}}));
  ASSERT_TRUE(s->insertCol(0, 0));
  EXPECT_EQ(links(s, 0x01B8, 0), (std::vector<std::vector<int>>{{5, 6, 2, 2}, {2, 17, 4, 4}}));
  EXPECT_EQ(links(s, 0x0800, 2), (std::vector<std::vector<int>>{{5, 6, 2, 2}}));
}

TEST_F(XlsEdits, RefusalsChangeNothing) {
  ASSERT_TRUE(sheet->writeNum(3, 3, 1));
  // The four edits share one signature, two inclusive bounds and a bool result, so a pointer to
  // member lets one loop run them with the message expected from each.
  struct Case {
    bool (SheetImplT<char>::*op)(int, int);
    int first, last;
    std::string message;
  };
  for (const Case& c : std::vector<Case>{
           {&SheetImplT<char>::insertRow, 3, 2, "rowLast must be greater than or equal to rowFirst"},
           {&SheetImplT<char>::removeRow, 0, 65536, "row must be in range 0-65535"},
           {&SheetImplT<char>::insertCol, -1, 2, "col must be in range 0-255"},
           {&SheetImplT<char>::removeCol, 5, 4, "colLast must be greater than or equal to colFirst"}}) {
    EXPECT_FALSE((sheet->*c.op)(c.first, c.last));
    EXPECT_EQ(book.msg, c.message);
  }
  // Of the refused calls, the row removal from 0 would have deleted this cell if its range had
  // been cut to the grid, so finding it in place shows that nothing was applied.
  EXPECT_EQ(sheet->readNum(3, 3), 1.0);
  EXPECT_FALSE(sheet->clear(5, 4, 0, 0));
  EXPECT_EQ(book.msg, "rowLast must be greater than or equal to rowFirst");
}

TEST_F(XlsEdits, ClearKeepsRowsThatCarryPropertiesAndDropsMerges) {
  ASSERT_TRUE(sheet->setRow(50, 20));
  ASSERT_TRUE(sheet->setRowHidden(51, true));
  ASSERT_TRUE(sheet->setRowHidden(52, true));
  // Hiding and showing the row again leaves a record without any property. The assertion below
  // makes sure it exists; without that, finding it gone after the clear would prove nothing.
  ASSERT_TRUE(sheet->setRowHidden(52, false));
  ASSERT_NE(row(52), nullptr);
  ASSERT_TRUE(sheet->writeNum(52, 0, 1));
  ASSERT_TRUE(sheet->writeStr(0, 0, "top"));
  ASSERT_TRUE(sheet->setMerge(0, 2, 0, 2));
  ASSERT_TRUE(sheet->writeNum(2, 2, 9));
  // The area is column 0 alone and merely touches the merged range, yet the range goes as a whole
  // together with its blanks in columns 1 and 2. The number at (2, 2) is a real value outside the
  // area and stays.
  ASSERT_TRUE(sheet->clear(0, 52, 0, 0));
  EXPECT_EQ(sheet->rowHeight(50), 20.0);
  EXPECT_TRUE(sheet->rowHidden(51));
  EXPECT_EQ(row(52), nullptr);  // a plain record without cells goes
  EXPECT_EQ(sheet->mergeSize(), 0);
  EXPECT_EQ(sheet->cellType(0, 0), CELLTYPE_EMPTY);
  EXPECT_EQ(sheet->cellType(1, 1), CELLTYPE_EMPTY);  // the range's blanks go with it
  EXPECT_EQ(sheet->readNum(2, 2), 9.0);
  // An area past the grid is refused, not cut to it.
  EXPECT_FALSE(sheet->clear(0, 1000000, 0, 1000));
  EXPECT_EQ(book.msg, "row must be in range 0-65535");
  EXPECT_EQ(sheet->readNum(2, 2), 9.0);
  ASSERT_TRUE(sheet->clear(0, 65535, 0, 255));
  EXPECT_EQ(sheet->cellType(2, 2), CELLTYPE_EMPTY);
  // Even a clear of the whole grid keeps rows 50 and 51 for their height and hidden state, so one
  // past the last row is 52.
  EXPECT_EQ(sheet->lastRow(), 52);
}

TEST_F(XlsEdits, ClearRemovesNotesInTheArea) {
  SheetImplT<char>* s = loaded(note(1, 1, 1) + note(5, 5, 2));
  ASSERT_TRUE(s->clear(0, 2, 0, 2));
  EXPECT_EQ(notes(s), (std::vector<std::pair<int, int>>{{5, 5}}));
}

TEST_F(XlsEdits, CopyCell) {
  ASSERT_TRUE(sheet->writeNum(0, 0, 2.5, book.formats[20]));
  ASSERT_TRUE(sheet->writeStr(1, 1, "text"));
  // The target held a string; the copy replaces both its value and its format.
  ASSERT_TRUE(sheet->copyCell(0, 0, 1, 1));
  EXPECT_EQ(sheet->readNum(1, 1), 2.5);
  IFormatT<char>* f = nullptr;
  sheet->readNum(1, 1, &f);
  EXPECT_EQ(f, book.formats[20]);
  ASSERT_TRUE(sheet->writeFormula(3, 0, "SUM(A1:B2)*2"));
  ASSERT_TRUE(sheet->writeFormula(4, 4, "1"));
  // The formula text is taken over unchanged. A copy with shifted references, one row down and
  // four columns right, would read SUM(E2:F3)*2 instead.
  ASSERT_TRUE(sheet->copyCell(3, 0, 4, 4));
  EXPECT_STREQ(sheet->readFormula(4, 4), "SUM(A1:B2)*2");
  // The source is itself a copy by now, so 2.5 travels on to (9, 9) and not the text first written
  // at (1, 1).
  ASSERT_TRUE(sheet->copyCell(1, 1, 9, 9));
  EXPECT_EQ(sheet->lastRow(), 10);
  EXPECT_FALSE(sheet->copyCell(7, 7, 0, 0));
  EXPECT_EQ(book.msg, "empty cell");
  EXPECT_FALSE(sheet->copyCell(70000, 0, 0, 0));
  EXPECT_EQ(book.msg, "row must be in range 0-65535");
  // Written and read again: the copies are cells of their own.
  SheetImplT<char>* back = reloadedSheet(book, *sheet);
  ASSERT_NE(back, nullptr);
  EXPECT_STREQ(back->readFormula(4, 4), "SUM(A1:B2)*2");
  EXPECT_EQ(back->readNum(9, 9), 2.5);
}

// ---- defined names, through a whole book ----

struct Releaser {
  // Books are given back through release and not deleted, so the smart pointer needs a deleter of
  // its own.
  void operator()(IBookT<char>* b) const {
    if (b) b->release();
  }
};
using Book = std::unique_ptr<IBookT<char>, Releaser>;

// An unknown name gives an empty vector, which cannot equal an expected list of four bounds.
std::vector<int> area(ISheetT<char>* s, const char* name) {
  int r0 = -1, r1 = -1, c0 = -1, c1 = -1;
  if (!s->getNamedRange(name, &r0, &r1, &c0, &c1)) return {};
  return {r0, r1, c0, c1};
}

// Reaches past the interface to the stored name, because a formula that has become an error or a
// union has no single area to return. The cast is unchecked: the book must be an .xls one with
// narrow text, and it needs a first sheet, which serves as context for printing.
std::wstring nameFormula(IBookT<char>* b, const char* name) {
  BookImplT<char>& impl = *static_cast<BookImplT<char>*>(b);
  for (const Lbl<char>& lbl : impl.lblRef())
    if (lbl.isContains(toWide(name))) return lbl.formula.get(impl.formulaBook(impl.sheetsRef().at(0)));
  return L"";
}

TEST(XlsEditNames, NamesOnThisSheetShiftWithRowsAndColumns) {
  Book b(kvCreateBookA());
  ISheetT<char>* s1 = b->addSheet("S1");
  ISheetT<char>* s2 = b->addSheet("S2");
  ASSERT_TRUE(s1->setNamedRange("cell", 9, 9, 0, 0));      // A10
  ASSERT_TRUE(s1->setNamedRange("cols", 0, 65535, 0, 0));  // A:A
  ASSERT_TRUE(s1->setNamedRange("box", 3, 8, 2, 4));
  ASSERT_TRUE(s2->setNamedRange("other", 9, 9, 0, 0));
  // A name's area grows around an insertion where a merged range would be split: box goes from
  // rows 3-8 to 3-10. The name over the whole column already spans the full height and stays as it
  // is.
  ASSERT_TRUE(s1->insertRow(5, 6));
  EXPECT_EQ(area(s1, "cell"), (std::vector<int>{11, 11, 0, 0}));
  EXPECT_EQ(area(s1, "cols"), (std::vector<int>{0, 65535, 0, 0}));
  EXPECT_EQ(area(s1, "box"), (std::vector<int>{3, 10, 2, 4}));
  EXPECT_EQ(area(s2, "other"), (std::vector<int>{9, 9, 0, 0}));
  ASSERT_TRUE(s1->insertCol(0, 1));
  EXPECT_EQ(area(s1, "cell"), (std::vector<int>{11, 11, 2, 2}));
  EXPECT_EQ(area(s1, "cols"), (std::vector<int>{0, 65535, 2, 2}));
  // After the column insertion box covers 4-6. Column 4 is removed and 5-6 move left to 3-4.
  ASSERT_TRUE(s1->removeCol(3, 4));
  EXPECT_EQ(area(s1, "box"), (std::vector<int>{3, 10, 3, 4}));
  // Row 3, the first row of box, goes with the removed ones and rows 4-10 become 0-6. The name
  // cell moves from row 11 to row 7, which is why the next removal hits exactly that row.
  ASSERT_TRUE(s1->removeRow(0, 3));
  EXPECT_EQ(area(s1, "box"), (std::vector<int>{0, 6, 3, 4}));
  // A name whose cells are all removed refers to an error.
  ASSERT_TRUE(s1->removeRow(7, 7));
  // (the formula engine prints the error token as ERR)
  EXPECT_EQ(nameFormula(b.get(), "cell"), L"ERR");
  EXPECT_EQ(area(s2, "other"), (std::vector<int>{9, 9, 0, 0}));
}

TEST(XlsEditNames, UnionsShiftEveryPart) {
  Book b(kvCreateBookA());
  ISheetT<char>* s1 = b->addSheet("S1");
  b->addSheet("S2");
  BookImplT<char>& impl = *static_cast<BookImplT<char>*>(b.get());
  Lbl<char> lbl;
  lbl.setName("u", &impl);
  // The name is stored directly because setNamedRange takes a single rectangle. The parsed formula
  // prints with quoted sheet names, so the expected texts differ from this one in their quotes.
  lbl.formula.set(L"S1!$A$10,S1!$B$2:$C$3,S2!$A$10", impl.formulaBook(impl.sheetsRef().at(0)));
  impl.lblRef().push_back(lbl);
  ASSERT_TRUE(s1->insertRow(0, 0));
  EXPECT_EQ(nameFormula(b.get(), "u"), L"'S1'!$A$11,'S1'!$B$3:$C$4,'S2'!$A$10");
  // Rows count from 0 here and from 1 in the text: rows 1-3 are the text's 2-4. They swallow B3:C4
  // whole, which leaves an error in its place in the union, and A11 moves up to A8.
  ASSERT_TRUE(s1->removeRow(1, 3));
  EXPECT_EQ(nameFormula(b.get(), "u"), L"'S1'!$A$8,ERR,'S2'!$A$10");
}

}  // namespace

namespace {

// The wide-text sheet runs the same code: a short walk through rows, columns, merges and edits.
TEST(XlsEditsWide, WideSheetBehavesAsTheNarrowOne) {
  SheetTestBook<wchar_t> book;
  SheetImplT<wchar_t>* s = book.addSheet(L"Wide");
  ASSERT_TRUE(s->writeStr(1, 1, L"\u00e9t\u00e9"));
  ASSERT_TRUE(s->setMerge(1, 2, 1, 2));
  ASSERT_TRUE(s->setRow(1, 20));
  ASSERT_TRUE(s->setCol(1, 1, 12));
  // The group is collapsed, so rows 3 and 4 are hidden; the later insertion takes them to 4 and 5.
  ASSERT_TRUE(s->groupRows(3, 4, true));
  ASSERT_TRUE(s->insertRow(0, 0));
  ASSERT_TRUE(s->insertCol(0, 0));
  EXPECT_STREQ(s->readStr(2, 2), L"\u00e9t\u00e9");
  int r0, r1, c0, c1;
  // Asks with the bottom right cell, so the lookup has to work for a cell inside the range and not
  // just for its top left corner.
  ASSERT_TRUE(s->getMerge(3, 3, &r0, &r1, &c0, &c1));
  EXPECT_EQ(std::vector<int>({r0, r1, c0, c1}), std::vector<int>({2, 3, 2, 3}));
  EXPECT_EQ(s->rowHeight(2), 20.0);
  EXPECT_EQ(s->colWidth(2), 12.0);
  EXPECT_TRUE(s->rowHidden(5));
  ASSERT_TRUE(s->copyCell(2, 2, 9, 9));
  EXPECT_STREQ(s->readStr(9, 9), L"\u00e9t\u00e9");
  // The range over rows 2-3 keeps a single row but still spans two columns, so it remains a merge.
  // The copied text moves from row 9 to 6 and the hidden row from 5 to 2, as the reloaded sheet
  // shows.
  ASSERT_TRUE(s->removeRow(0, 2));
  EXPECT_EQ(s->mergeSize(), 1);
  SheetImplT<wchar_t>* back = reloadedSheet(book, *s);
  ASSERT_NE(back, nullptr);
  EXPECT_STREQ(back->readStr(6, 9), L"\u00e9t\u00e9");
  EXPECT_TRUE(back->rowHidden(2));
}

}  // namespace

// One clear over many merged ranges finishes the sheet once (empty rows freed, the index
// compacted): the saved book is the one that clearing each range first leaves.
TEST(XlsClearMerges, OneClearOverManyRangesSavesWhatRangeByRangeSaves) {
  auto build = [](IBookT<char>* book) {
    ISheetT<char>* s = book->addSheet("Merges");
    // Forty 2x2 ranges stand eight to a line with a gap of one row and one column. The last begins
    // at row 12, column 21, so they all end by row 13, inside the area cleared later.
    for (int i = 0; i < 40; ++i) {
      const int r = (i / 8) * 3, c = (i % 8) * 3;
      s->writeStr(r, c, "top");
      s->setMerge(r, r + 1, c, c + 1);
    }
    s->writeNum(4, 4, 7);        // a cell of its own inside the area: cleared
    s->writeNum(20, 1, 8);       // below the area: stays
    s->setMerge(14, 16, 0, 2);   // crosses the area's edge: goes whole, with its blanks
    return s;
  };
  auto saved = [](IBookT<char>* book) {
    const char* data = nullptr;
    unsigned size = 0;
    EXPECT_TRUE(book->saveRaw(&data, &size)) << book->errorMessage();
    // Built with its size, because the saved file is binary and may hold zero bytes.
    return std::string(data, size);
  };
  BookPtr<> once(kvCreateBookA()), each(kvCreateBookA());
  ISheetT<char>* a = build(once.get());
  ISheetT<char>* b = build(each.get());
  // Goes from the last index down, since a clear takes its range out of the list and moves the
  // later ones; the indexes still to be visited stay valid.
  for (int i = b->mergeSize() - 1; i >= 0; --i) {
    int r0, r1, c0, c1;
    ASSERT_TRUE(b->merge(i, &r0, &r1, &c0, &c1));
    if (r0 <= 14) {
      ASSERT_TRUE(b->clear(r0, r1, c0, c1));
    }
  }
  ASSERT_TRUE(a->clear(0, 14, 0, 255)) << once->errorMessage();
  ASSERT_TRUE(b->clear(0, 14, 0, 255));
  EXPECT_EQ(a->mergeSize(), 0);
  EXPECT_EQ(a->cellType(15, 1), CELLTYPE_EMPTY);
  EXPECT_EQ(a->readNum(20, 1), 8.0);
  // Compares the two files byte by byte, so even a leftover empty row or a different record order
  // would show.
  EXPECT_EQ(saved(once.get()), saved(each.get()));
}
