// Merged ranges, inserting, removing and clearing, and the used range.
#include <gtest/gtest.h>

#include "SheetFakes.h"

using namespace korvo;
using namespace korvo_test;

namespace {

// Runs edits on a single sheet over the fake book, in the normal and the strict flavour, and
// compares the outcome as short strings or cell values. A test first gives the sheet its merges or
// columns with load() or merges(), then writes cells with fill(): both loaders replace the sheet,
// so cells written before them are gone. The edits take zero-based, inclusive row and column
// bounds, while refs(), cols() and dimension() show the one-based form of the file, so row 2 in a
// call is row 3 in a reference.
template <class Tag>
class SheetEdits : public testing::Test {
public:
  using Sheet = TestSheet<char, Tag>;
  // Declared before the sheet, so that it is destroyed after the sheet that points to it.
  FakeBook<char, Tag> book;
  std::unique_ptr<Sheet> sheet{new Sheet};
  SheetEdits() { sheet->setBook(&book); }

  void load(const std::string& body) {
    std::string text = sheetXml<Tag>(body);
    sheet.reset(new Sheet(text.data(), text.size(), -1, -1));
    // A freshly loaded sheet has no book yet, so each replacement needs this call before it is
    // edited.
    sheet->setBook(&book);
  }
  // The list is written without a count attribute, so the comparison in refs() shows that the
  // library fills the count in.
  void merges(std::initializer_list<const char*> refs) {
    std::string body = "<sheetData/><mergeCells>";
    for (const char* r : refs) body += std::string("<mergeCell ref=\"") + r + "\"/>";
    load(body + "</mergeCells>");
  }
  std::string refs() {
    // "-" means that the mergeCells element itself is gone; an element left without ranges would
    // give an empty string instead.
    if (!sheet->xml().isset_mergeCells()) return "-";
    std::string out;
    auto& mc = sheet->xml().get_mergeCells();
    for (size_t i = 0; i < mc.size_mergeCell(); ++i) out += toUtf8(mc.get_mergeCell(i).get_ref()) + " ";
    EXPECT_EQ(mc.get_count(), mc.size_mergeCell());
    return out;
  }
  // Each range is followed by a space and each cols element ends with "| ", so "2-3 | " is one
  // element with one range.
  std::string cols() {
    std::string out;
    auto& ws = sheet->xml();
    for (size_t i = 0; i < ws.size_cols(); ++i) {
      for (size_t j = 0; j < ws.get_cols(i).size_col(); ++j)
        out += std::to_string(ws.get_cols(i).get_col(j).get_min()) + "-" +
               std::to_string(ws.get_cols(i).get_col(j).get_max()) + " ";
      out += "| ";
    }
    return out;
  }
  std::string dimension() {
    std::string out;
    sheet->save(out);
    size_t a = out.find("<dimension ref=\"");
    // 16 is the length of the searched text up to and including the opening quote, so the result
    // runs from there to the closing quote.
    return a == std::string::npos ? "" : out.substr(a + 16, out.find('"', a + 16) - a - 16);
  }
  // Row of numbers in column c at rows of `rows`, value = 100 * row + col.
  void fill(std::initializer_list<int> rows, std::initializer_list<int> columns) {
    // The value tells where a moved cell came from: 200 found at row 4 was written at row 2. A
    // failed assertion leaves only this helper, not the calling test.
    for (int r : rows)
      for (int c : columns) ASSERT_TRUE(sheet->writeNum(r, c, 100 * r + c));
  }
  // -1 stands for a cell that is absent or holds no number; fill() writes no negative values, so
  // the two can't be confused.
  double num(int r, int c) { return sheet->cellType(r, c) == CELLTYPE_NUMBER ? sheet->readNum(r, c) : -1; }
};
using Tags = testing::Types<excelNormal_tag, excelStrict_tag>;
TYPED_TEST_SUITE(SheetEdits, Tags);

TYPED_TEST(SheetEdits, MergedRanges) {
  auto& s = *this->sheet;
  ASSERT_TRUE(s.writeNum(1, 1, 1, this->book.format(4)));
  ASSERT_TRUE(s.writeNum(2, 2, 7));
  ASSERT_TRUE(s.setMerge(1, 2, 1, 3));
  EXPECT_EQ(this->refs(), "B2:D3 ");
  // D3 was never written: the merge creates it with format 4 of the top left cell, B2.
  EXPECT_EQ(s.findCell(2, 3)->s, 4u);
  EXPECT_EQ(s.readNum(2, 2), 7);  // values stay
  int rf = -1, rl = -1, cf = -1, cl = -1;
  EXPECT_TRUE(s.merge(0, &rf, &rl, &cf, &cl));
  EXPECT_EQ(std::vector<int>({rf, rl, cf, cl}), std::vector<int>({1, 2, 1, 3}));
  // D3:F5 shares the single cell D3 with the first range, which is enough to be refused.
  EXPECT_FALSE(s.setMerge(2, 4, 3, 5));
  EXPECT_EQ(this->book.msg, "specified area overlaps with existing area");
  EXPECT_TRUE(s.setMerge(3, 4, 4, 5));  // touches only
  EXPECT_TRUE(s.setMerge(0, 0, 0, 0));
  EXPECT_EQ(this->refs(), "B2:D3 E4:F5 A1:A1 ");
  EXPECT_TRUE(s.getMerge(2, 3, &rf, &rl, &cf, &cl));
  EXPECT_EQ(rl, 2);
  EXPECT_FALSE(s.getMerge(3, 3, &rf, &rl, &cf, &cl));
  EXPECT_EQ(this->book.msg, "this cell isn't in merging block");
  EXPECT_EQ(s.mergeSize(), 3);
  // Any cell of a range selects it: F4 is not the top left cell of E4:F5. Two ranges are left, so
  // index 1 is then A1:A1, and removing the last one drops the whole element.
  EXPECT_TRUE(s.delMerge(3, 5));
  EXPECT_TRUE(s.delMergeByIndex(1));
  EXPECT_TRUE(s.delMergeByIndex(0));
  EXPECT_EQ(this->refs(), "-");
  EXPECT_FALSE(s.merge(0, &rf, &rl, &cf, &cl));
  EXPECT_EQ(this->book.msg, "index is out of range");
  EXPECT_FALSE(s.xml().isset_mergeCells());

  const struct {
    int rf, rl, cf, cl;
    const char* message;
  } bad[] = {{0, 0, 0, 16384, "col must be in range 0-16383"},
             {2, 1, 0, 0, "rowLast must be greater than or equal to rowFirst"},
             {0, 0, 2, 1, "colLast must be greater than or equal to colFirst"},
             {0, 1048576, 0, 0, "row must be in range 0-1048575"},
             {-1, 0, 0, 0, "row must be in range 0-1048575"},
             {0, 0, -1, 0, "col must be in range 0-16383"}};
  for (const auto& b : bad) {
    EXPECT_FALSE(s.setMerge(b.rf, b.rl, b.cf, b.cl));
    EXPECT_EQ(this->book.msg, b.message);
  }
  // The refused calls must not leave an empty mergeCells element behind.
  EXPECT_FALSE(s.xml().isset_mergeCells());
  EXPECT_TRUE(s.setMerge(0, 1048575, 0, 0));  // a whole column is still one range
  EXPECT_EQ(s.mergeSize(), 1);
  // Larger areas, up to the whole sheet, format only the cells that exist.
  ASSERT_TRUE(s.delMergeByIndex(0));
  ASSERT_TRUE(s.writeNum(0, 0, 1, this->book.format(5)));
  ASSERT_TRUE(s.writeNum(70000, 9000, 2));
  // Taken before the merge, because the number of rows must not change: filling the area would
  // mean 1048576 x 16384 cells.
  const size_t rows = s.sheetData().rows.size();
  EXPECT_TRUE(s.setMerge(0, 1048575, 0, 16383));
  EXPECT_EQ(s.sheetData().rows.size(), rows);
  EXPECT_EQ(s.findCell(70000, 9000)->s, 5u);
  EXPECT_EQ(s.readNum(70000, 9000), 2);
  EXPECT_EQ(this->refs(), "A1:XFD1048576 ");
}

TYPED_TEST(SheetEdits, FileRangeOfOneCellAndMergesWidenTheUsedRange) {
  // "C5" has no colon, yet it is read as the range from C5 to C5.
  this->merges({"C5", "A1:B2"});
  int rf, rl, cf, cl;
  EXPECT_TRUE(this->sheet->getMerge(4, 2, &rf, &rl, &cf, &cl));
  EXPECT_EQ(std::vector<int>({rf, rl, cf, cl}), std::vector<int>({4, 4, 2, 2}));
  // lastRow() is one past the last used index: row index 4 gives 5. The sheet has no cells, so the
  // merges alone make up the used range.
  EXPECT_EQ(this->sheet->lastRow(), 5);
  EXPECT_EQ(this->dimension(), "A1:C5");
}

TYPED_TEST(SheetEdits, UsedRangeAndDimension) {
  EXPECT_EQ(this->dimension(), "A1");
  std::string out;
  this->sheet->save(out);
  EXPECT_NE(out.find("<sheetFormatPr defaultRowHeight=\"15\"/>"), std::string::npos) << out;
  ASSERT_TRUE(this->sheet->writeNum(2, 1, 1));
  // A used range of one cell is written as a single reference, not as "B3:B3".
  EXPECT_EQ(this->dimension(), "B3");
  EXPECT_EQ(this->sheet->firstRow(), 2);
  EXPECT_EQ(this->sheet->lastCol(), 2);
  ASSERT_TRUE(this->sheet->writeNum(0, 0, 1));
  ASSERT_TRUE(this->sheet->writeNum(4, 2, 1));
  EXPECT_EQ(this->dimension(), "A1:C5");
  // With A1 cleared the range shrinks to what is left, B3 and C5, so its start moves to row 2,
  // column 1.
  ASSERT_TRUE(this->sheet->clear(0, 0, 0, 0));
  EXPECT_EQ(this->sheet->firstRow(), 2);
  EXPECT_EQ(this->sheet->firstCol(), 1);
}

TYPED_TEST(SheetEdits, InsertRowMovesRowsCellsAndMerges) {
  this->merges({"A2:C5", "A4:C5", "A1:C2"});
  this->fill({0, 1, 2, 3, 4, 5}, {0});
  auto& s = *this->sheet;
  ASSERT_TRUE(s.setRow(3, 33));
  // Both bounds are included, so two rows are inserted and all from index 2 down moves by two: row
  // 3 with its height goes to 5, the cell at 5 goes to 7.
  ASSERT_TRUE(s.insertRow(2, 3));
  EXPECT_EQ(this->num(1, 0), 100);
  EXPECT_EQ(this->num(2, 0), -1);
  EXPECT_EQ(s.findRow(2), nullptr);
  EXPECT_EQ(this->num(4, 0), 200);
  EXPECT_EQ(this->num(7, 0), 500);
  EXPECT_EQ(s.rowHeight(5), 33);
  EXPECT_EQ(s.lastRow(), 8);
  // A2:C5 split at row 3 with 2 rows inserted (1-based 3 and 4 are new).
  EXPECT_EQ(this->refs(), "A2:C2 A6:C7 A1:C2 A5:C7 ");
}

TYPED_TEST(SheetEdits, InsertExamplesOfTheRanges) {
  this->merges({"A2:C5", "A4:C5", "A1:C2"});
  ASSERT_TRUE(this->sheet->insertRow(3, 3));
  // One row is inserted at index 3. A2:C5 is cut there: the upper part keeps its place in the list
  // and the lower part, A5:C6, is added at the end. A4:C5 starts at the cut, so it moves whole and
  // ends up equal to that lower part.
  EXPECT_EQ(this->refs(), "A2:C3 A5:C6 A1:C2 A5:C6 ");
  this->merges({"B1:D2"});
  ASSERT_TRUE(this->sheet->insertCol(2, 3));
  EXPECT_EQ(this->refs(), "B1:B2 E1:F2 ");
}

TYPED_TEST(SheetEdits, InsertColMovesCellsAndColumnRanges) {
  this->load("<cols><col min=\"1\" max=\"5\" style=\"3\"/><col min=\"16380\" max=\"16384\"/></cols><sheetData/>");
  this->fill({0}, {0, 1, 4});
  auto& s = *this->sheet;
  ASSERT_TRUE(s.insertCol(1, 1));
  // The range 1-5 is cut before column 2: 1-1 stays and the rest, 2-5, is added at the end as 3-6.
  // The range 16380-16384 moves by one, but its end is held at 16384, the last column.
  EXPECT_EQ(this->cols(), "1-1 16381-16384 3-6 | ");
  EXPECT_EQ(this->num(0, 0), 0);
  EXPECT_EQ(this->num(0, 2), 1);
  EXPECT_EQ(this->num(0, 5), 4);
  ASSERT_TRUE(s.writeNum(3, 1, 1));
  EXPECT_FALSE(s.findCell(3, 1)->isset_s());  // column B is now an inserted column
  ASSERT_TRUE(s.writeNum(3, 2, 1));
  // Column C lies in the moved range 3-6, so a new cell there takes that range's style.
  EXPECT_EQ(s.findCell(3, 2)->s, 3u);
  EXPECT_FALSE(s.insertCol(2, 1));
  EXPECT_EQ(this->book.msg, "colLast must be greater than or equal to colFirst");
}

TYPED_TEST(SheetEdits, RemoveRowAndColumn) {
  this->merges({"A2:A6", "A3:A4", "A5:A9"});
  this->fill({0, 2, 4, 6}, {0});
  auto& s = *this->sheet;
  ASSERT_TRUE(s.removeRow(2, 3));
  // One-based rows 3 and 4 go: A2:A6 loses two of its five rows, A3:A4 lies wholly inside and
  // disappears, A5:A9 moves up by two.
  EXPECT_EQ(this->refs(), "A2:A4 A3:A7 ");
  EXPECT_EQ(this->num(0, 0), 0);
  EXPECT_EQ(this->num(2, 0), 400);
  EXPECT_EQ(this->num(4, 0), 600);
  EXPECT_EQ(s.lastRow(), 7);  // A3:A7 reaches row 7

  this->load("<cols><col min=\"1\" max=\"1\"/></cols><cols><col min=\"3\" max=\"4\"/></cols><sheetData/>"
             "<mergeCells><mergeCell ref=\"B1:C1\"/><mergeCell ref=\"B2:C2\"/><mergeCell ref=\"E1:F1\"/></mergeCells>");
  this->fill({0}, {0, 1, 2, 3});
  ASSERT_TRUE(this->sheet->removeCol(0, 0));
  // The first cols element held just the removed column, so it goes as a whole, and 3-4 in the
  // other moves to 2-3.
  EXPECT_EQ(this->cols(), "2-3 | ");
  EXPECT_EQ(this->num(0, 0), 1);
  EXPECT_EQ(this->num(0, 2), 3);
  EXPECT_EQ(this->refs(), "A1:B1 A2:B2 D1:E1 ");
  ASSERT_TRUE(this->sheet->removeCol(0, 1));
  EXPECT_EQ(this->refs(), "B1:C1 ");
  EXPECT_NE(this->sheet->findRow(0), nullptr);  // rows stay even when they lose their cells
}

TYPED_TEST(SheetEdits, Clear) {
  this->merges({"A1:C3", "E5:F6"});
  this->fill({0, 1, 2}, {0, 1, 2});
  auto& s = *this->sheet;
  ASSERT_TRUE(s.setRow(7, 40));
  ASSERT_TRUE(s.clear(0, 0, 0, 0));
  // Clearing one cell of A1:C3 removes that whole merge, though the other cells keep their values.
  EXPECT_EQ(this->refs(), "E5:F6 ");
  EXPECT_EQ(this->num(0, 1), 1);
  EXPECT_EQ(this->num(0, 0), -1);
  ASSERT_TRUE(s.clear(7, 7, 0, 0));
  ASSERT_NE(s.findRow(7), nullptr);  // the row keeps its height
  EXPECT_EQ(s.rowHeight(7), 40);
  ASSERT_TRUE(s.clear(0, 1048575, 0, 16382));
  EXPECT_EQ(this->refs(), "-");
  // 16383 is the last column, just outside the next clear, which must therefore leave this cell
  // alone.
  ASSERT_TRUE(s.writeNum(3, 16383, 1));
  ASSERT_TRUE(s.clear(0, 1048575, 0, 16382));
  EXPECT_EQ(this->num(3, 16383), 1);
  ASSERT_TRUE(s.clear(0, 1048575, 0, 16383));
  ASSERT_EQ(s.sheetData().rows.size(), 1u);  // only the row with a height is left, without cells
  EXPECT_TRUE(s.findRow(7) && s.findRow(7)->cells.empty());
  EXPECT_FALSE(s.clear(1, 0, 0, 0));
  EXPECT_EQ(this->book.msg, "rowLast must be greater than or equal to rowFirst");
}

TYPED_TEST(SheetEdits, CopiedSheetsAreIndependent) {
  this->load("<cols><col min=\"2\" max=\"2\" style=\"3\"/></cols><sheetData><row r=\"1\">"
             "<c r=\"A1\"><f t=\"shared\" ref=\"A1:A2\" si=\"0\">B1</f><v>1</v></c></row>"
             "<row r=\"2\"><c r=\"A2\"><f t=\"shared\" si=\"0\"/><v>1</v></c></row></sheetData>");
  EXPECT_STREQ(this->sheet->readFormula(1, 0), "B2");  // fills the source's cache
  typename TestFixture::Sheet copy(*this->sheet);
  copy.setBook(&this->book);
  EXPECT_EQ(copy.lastRow(), 2);
  ASSERT_TRUE(copy.writeNum(0, 0, 5));  // hands the master role on in the copy only
  EXPECT_STREQ(copy.readFormula(1, 0), "B2");
  EXPECT_STREQ(this->sheet->readFormula(0, 0), "B1");
  ASSERT_TRUE(copy.writeNum(5, 1, 1));
  // Column B's style came along with the copy, so a new cell there takes it.
  EXPECT_EQ(copy.findCell(5, 1)->s, 3u);
  EXPECT_EQ(this->sheet->findCell(5, 1), nullptr);
}

TYPED_TEST(SheetEdits, SubtractRange) {
  using S = typename TestFixture::Sheet;
  // Removes df..dl from f..l, all bounds included, and closes the gap. For 3..6 less 2..3, the
  // rows 4, 5 and 6 remain and move up by two to 2..4. The result is false when nothing remains,
  // and then the outputs are not checked.
  const struct {
    int64_t f, l, df, dl;
    bool kept;
    int64_t of, ol;
  } cases[] = {{1, 5, 2, 3, true, 1, 3},  {2, 3, 2, 3, false, 0, 0}, {5, 9, 2, 3, true, 3, 7},
               {0, 2, 2, 3, true, 0, 1},  {3, 6, 2, 3, true, 2, 4},  {1, 1, 0, 0, true, 0, 0}};
  for (const auto& c : cases) {
    int64_t of = 0, ol = 0;
    EXPECT_EQ(S::subtractRange(c.f, c.l, c.df, c.dl, of, ol), c.kept);
    if (c.kept) {
      EXPECT_EQ(std::make_pair(of, ol), std::make_pair(c.of, c.ol)) << c.f << ".." << c.l;
    }
  }
}

}  // namespace
