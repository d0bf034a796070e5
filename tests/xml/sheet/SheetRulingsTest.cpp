// Edits that fail leave the sheet as it was, and edits that succeed keep what still means
// something: failed writes, copies onto themselves, rows kept by clear, outline levels, the order
// of col elements and inserts that would pass the grid.
#include <gtest/gtest.h>

#include "SheetFakes.h"

using namespace korvo;
using namespace korvo_test;

namespace {

// Tests of refused edits compare what saved() gives before and after, so a change anywhere in the
// written text is caught, even in a cell the test never names.
template <class Tag>
class SheetRulings : public OneSheetTest<char, Tag> {};
using Tags = testing::Types<excelNormal_tag, excelStrict_tag>;
TYPED_TEST_SUITE(SheetRulings, Tags);

// B1 holds the only formula text; B2 and B3 just name the group and read it shifted by their
// distance, so B3 gives "A3*2". Damage to B1 therefore shows in B3.
const char kSharedGroup[] =
    "<sheetData><row r=\"1\"><c r=\"B1\"><f t=\"shared\" ref=\"B1:B3\" si=\"0\">A1*2</f><v>2</v></c></row>"
    "<row r=\"2\"><c r=\"B2\"><f t=\"shared\" si=\"0\"/><v>4</v></c></row>"
    "<row r=\"3\"><c r=\"B3\"><f t=\"shared\" si=\"0\"/><v>6</v></c></row></sheetData>";

TYPED_TEST(SheetRulings, FailedWritesLeaveTheCell) {
  this->load(kSharedGroup);
  auto& s = *this->sheet;
  const std::string before = this->saved();
  testing::NiceMock<MockFormat<char>> foreign;  // a format of no book
  // These two bytes occur in no valid UTF-8 text, so the conversion has to fail.
  const char badUtf8[] = "\xff\xfe";
  // Each target already has a formula, except the one past the grid. A write that dropped the old
  // content before it had checked format, text and position would lose the master or a dependent
  // here.
  struct Attempt {
    const char* what;
    std::function<bool()> write;
  } attempts[] = {
      {"writeNum, foreign format", [&] { return s.writeNum(0, 1, 1, &foreign); }},
      {"writeStr, foreign format", [&] { return s.writeStr(0, 1, "x", &foreign); }},
      {"writeFormula, foreign format", [&] { return s.writeFormula(0, 1, "C1", &foreign); }},
      {"writeBlank, foreign format", [&] { return s.writeBlank(1, 1, &foreign); }},
      {"writeStr, bad text", [&] { return s.writeStr(0, 1, badUtf8); }},
      {"writeFormula, bad text", [&] { return s.writeFormula(0, 1, badUtf8); }},
      {"writeFormulaStr, bad value", [&] { return s.writeFormulaStr(1, 1, "A1", badUtf8); }},
      {"writeNum past the grid", [&] { return s.writeNum(1048576, 1, 1); }},
  };
  for (auto& a : attempts) {
    EXPECT_FALSE(a.write()) << a.what;
    EXPECT_NE(this->book.msg, "ok") << a.what;
    EXPECT_EQ(this->saved(), before) << a.what;
  }
  EXPECT_STREQ(s.readFormula(2, 1), "A3*2");
}

TYPED_TEST(SheetRulings, CopyOntoItselfChangesNothing) {
  this->load(kSharedGroup);
  auto& s = *this->sheet;
  const std::string before = this->saved();
  // A copy that first cleared its target would destroy its own source, and with the master the
  // formula of the whole group.
  ASSERT_TRUE(s.copyCell(0, 1, 0, 1));  // the master of the group
  ASSERT_TRUE(s.copyCell(1, 1, 1, 1));
  EXPECT_FALSE(s.copyCell(7, 7, 7, 7));  // no cell there: refused, none is made
  EXPECT_EQ(this->book.msg, "empty cell");
  EXPECT_EQ(this->saved(), before);
  EXPECT_STREQ(s.readFormula(2, 1), "A3*2");
  EXPECT_FALSE(s.copyCell(0, 1, 0, 16384));
}

TYPED_TEST(SheetRulings, ClearKeepsRowsThatStillMeanSomething) {
  // A row without cells stays only if its attributes say something: a height, a format, hidden or
  // an outline level. Attributes that are present but zero do not count.
  const struct {
    const char* row;  // attributes of row 2, which holds one cell
    bool kept;
  } cases[] = {
      {"ht=\"30\" customHeight=\"1\"", true},
      {"s=\"2\" customFormat=\"1\"", true},
      {"hidden=\"1\"", true},
      {"outlineLevel=\"2\"", true},
      {"hidden=\"0\" outlineLevel=\"0\"", false},
      {"", false},
  };
  for (const auto& c : cases) {
    for (bool whole : {false, true}) {
      this->load(std::string("<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"2\" ") + c.row +
                 "><c r=\"A2\"><v>2</v></c></row></sheetData>");
      auto& s = *this->sheet;
      ASSERT_TRUE(whole ? s.clear(0, 1048575, 0, 16383) : s.clear(1, 1, 0, 0)) << c.row;
      auto* row = s.findRow(1);
      EXPECT_EQ(row != nullptr, c.kept) << c.row << (whole ? " (whole sheet)" : "");
      if (row) {
        EXPECT_TRUE(row->cells.empty());
      }
      EXPECT_EQ(s.cellType(1, 0), CELLTYPE_EMPTY);
      EXPECT_EQ(s.findRow(0) != nullptr, !whole);
    }
  }
  // Rows without numbers keep their place when the rows before them go.
  this->load("<sheetData><row r=\"3\"><c r=\"A3\"><v>1</v></c></row><row hidden=\"1\"><c><v>2</v></c></row>"
             "</sheetData>");
  ASSERT_TRUE(this->sheet->clear(0, 1048575, 0, 16383));
  // The hidden row has no number and follows row 3, so it is row 4, index 3. It must stay there
  // when row 3 goes, not slide to the top.
  EXPECT_TRUE(this->sheet->rowHidden(3));
  EXPECT_FALSE(this->sheet->rowHidden(0));
}

TYPED_TEST(SheetRulings, OutlineLevelsStopAtSeven) {
  this->load("<sheetData/>");
  auto& s = *this->sheet;
  for (int i = 0; i < 7; ++i) {
    ASSERT_TRUE(s.groupRows(2, 3, false)) << i;
    ASSERT_TRUE(s.groupCols(2, 3, false)) << i;
  }
  EXPECT_EQ(s.findRow(2)->row.get_outlineLevel(), 7u);
  // Collapsing is asked for as well, so a hidden row or column would betray a call that changed
  // something before it met the limit.
  EXPECT_FALSE(s.groupRows(2, 3, true));
  EXPECT_EQ(this->book.msg, "exceeded outline level");
  EXPECT_FALSE(s.rowHidden(2));  // refused before any change
  EXPECT_FALSE(s.groupCols(2, 3, true));
  EXPECT_EQ(this->book.msg, "exceeded outline level");
  EXPECT_FALSE(s.colHidden(2));
  EXPECT_EQ(this->saved().find("outlineLevel=\"8\""), std::string::npos);
  // A file's level above 7 is not raised further either.
  this->load("<sheetData><row r=\"1\" outlineLevel=\"9\"/></sheetData>");
  EXPECT_FALSE(this->sheet->groupRows(0, 0, false));
  EXPECT_EQ(this->book.msg, "exceeded outline level");
}

TYPED_TEST(SheetRulings, ColElementsAreWrittenInOrder) {
  this->load("<cols><col min=\"8\" max=\"9\" width=\"3\" customWidth=\"1\"/>"
             "<col min=\"2\" max=\"4\" width=\"5\" customWidth=\"1\"/></cols><sheetData/>");
  auto& s = *this->sheet;
  ASSERT_TRUE(s.setCol(0, 0, 7));
  // Index 2 is column 3, the middle of 2-4: one part stays at 2, the other moves to 4-5, and 8-9
  // moves to 9-10.
  ASSERT_TRUE(s.insertCol(2, 2));  // splits 2-4 in two, the second part appended
  const std::string out = this->saved();
  std::vector<unsigned> mins;
  for (size_t at = 0; (at = out.find("<col min=\"", at)) != std::string::npos; ++at)
    mins.push_back(static_cast<unsigned>(std::stoul(out.substr(at + 10))));
  EXPECT_EQ(mins, std::vector<unsigned>({1, 2, 4, 9})) << out;
  // File widths include five pixels of padding, 5/7 or about 0.71 of a character, which colWidth
  // takes off; hence the tolerance of 0.8.
  EXPECT_NEAR(s.colWidth(3), 5, 0.8);
  EXPECT_NEAR(s.colWidth(8), 3, 0.8);
}

TYPED_TEST(SheetRulings, InsertsThatWouldPassTheGridMoveNothing) {
  // Each sheet has something at the last row or column: a cell, even one without a value, or the
  // end of a merged range. Ordinary cells come before it, so a check made only while moving would
  // leave them shifted.
  const struct {
    const char* body;
    bool rows;
    const char* message;
  } cases[] = {
      {"<sheetData><row r=\"2\"><c r=\"A2\"><v>1</v></c></row><row r=\"1048576\"><c r=\"B1048576\"/></row>"
       "</sheetData>",
       true, "row must be in range 0-1048575"},
      {"<sheetData><row r=\"2\"><c r=\"A2\"><v>1</v></c></row><row r=\"5\"/><row><c r=\"B6\"/></row></sheetData>"
       "<mergeCells count=\"1\"><mergeCell ref=\"C1048575:D1048576\"/></mergeCells>",
       true, "row must be in range 0-1048575"},
      {"<sheetData><row r=\"1\"><c r=\"B1\"><v>1</v></c></row><row r=\"2\"><c r=\"C2\"/><c r=\"XFD2\"/></row>"
       "</sheetData>",
       false, "col must be in range 0-16383"},
      {"<sheetData><row r=\"1\"><c r=\"B1\"><v>1</v></c></row></sheetData>"
       "<mergeCells count=\"1\"><mergeCell ref=\"XFC1:XFD2\"/></mergeCells>",
       false, "col must be in range 0-16383"},
  };
  for (const auto& c : cases) {
    this->load(c.body);
    const std::string before = this->saved();
    EXPECT_FALSE(c.rows ? this->sheet->insertRow(0, 0) : this->sheet->insertCol(0, 0)) << c.body;
    EXPECT_EQ(this->book.msg, c.message) << c.body;
    EXPECT_EQ(this->saved(), before) << c.body;
  }
  // Rows without numbers move with the rest.
  this->load("<sheetData><row r=\"2\"><c r=\"A2\"><v>1</v></c></row><row><c><v>2</v></c></row></sheetData>");
  // Two rows are inserted: row 2 goes to 4, and the row after it, counted as 3, goes to 5.
  ASSERT_TRUE(this->sheet->insertRow(0, 1));
  EXPECT_EQ(this->sheet->readNum(3, 0), 1);
  EXPECT_EQ(this->sheet->readNum(4, 0), 2);
}

TYPED_TEST(SheetRulings, RemovingTheMasterRowOrColumnHandsItsRoleOn) {
  // Group B1:C3 with its master in B1; the dependents keep reading their formulas.
  const char group[] =
      "<sheetData><row r=\"1\"><c r=\"B1\"><f t=\"shared\" ref=\"B1:C3\" si=\"0\">$A1+A$9</f></c>"
      "<c r=\"C1\"><f t=\"shared\" si=\"0\"/></c></row>"
      "<row r=\"2\"><c r=\"B2\"><f t=\"shared\" si=\"0\"/></c><c r=\"C2\"><f t=\"shared\" si=\"0\"/></c></row>"
      "<row r=\"3\"><c r=\"B3\"><f t=\"shared\" si=\"0\"/></c><c r=\"C3\"><f t=\"shared\" si=\"0\"/></c></row>"
      "</sheetData>";
  this->load(group);
  auto& s = *this->sheet;
  // What is left is the old row 3. B3 becomes the master with the text it had as a dependent, not
  // adjusted for the removed rows; its neighbour shifts only the relative column, A$9 to B$9.
  ASSERT_TRUE(s.removeRow(0, 1));  // the master and the row after it
  EXPECT_STREQ(s.readFormula(0, 1), "$A3+A$9");
  EXPECT_STREQ(s.readFormula(0, 2), "$A3+B$9");
  ASSERT_TRUE(s.findCell(0, 1)->formula());
  EXPECT_EQ(s.findCell(0, 1)->formula()->get_ref(), L"B1:C1");
  this->load(group);
  // Column C takes over: C1 read "$A1+B$9" and keeps that text as it moves to B1, and the range
  // shrinks to one column.
  ASSERT_TRUE(this->sheet->removeCol(1, 1));
  EXPECT_STREQ(this->sheet->readFormula(0, 1), "$A1+B$9");
  EXPECT_STREQ(this->sheet->readFormula(2, 1), "$A3+B$9");
  EXPECT_EQ(this->sheet->findCell(0, 1)->formula()->get_ref(), L"B1:B3");
  EXPECT_NE(this->saved().find("<f t=\"shared\" ref=\"B1:B3\" si=\"0\">$A1+B$9</f>"), std::string::npos);
}

TYPED_TEST(SheetRulings, FormulaTextsKeepNamesQuotesAndArrays) {
  this->load(
      "<sheetData><row r=\"1\"><c r=\"B1\"><f t=\"shared\" ref=\"B1:B3\" si=\"0\">"
      "SUM('Q1 Data'!A1,TAX_RATE,{1,2;3,4},$A:$A,\"A1;B1\")</f></c></row>"
      "<row r=\"3\"><c r=\"B3\"><f t=\"shared\" si=\"0\"/></c></row></sheetData>");
  auto& s = *this->sheet;
  // Two rows down, only the reference behind the quoted sheet name changes, A1 to A3. TAX_RATE,
  // the array, the whole column and the quoted string hold no relative row and stay.
  EXPECT_STREQ(s.readFormula(2, 1), "SUM('Q1 Data'!A3,TAX_RATE,{1,2;3,4},$A:$A,\"A1;B1\")");
  this->book.sep = ';';
  EXPECT_STREQ(s.readFormula(2, 1), "SUM('Q1 Data'!A3;TAX_RATE;{1,2;3,4};$A:$A;\"A1;B1\")");
  // Writing goes the other way: the leading equals sign is dropped and the argument separator
  // becomes a comma, while the semicolons in the array and in the sheet name stay.
  ASSERT_TRUE(s.writeFormula(4, 0, "=SUM({1,2;3,4};'a;b'!A1)"));
  EXPECT_EQ(s.findCell(4, 0)->formula()->get(), L"SUM({1,2;3,4},'a;b'!A1)");
}

TYPED_TEST(SheetRulings, RowsWithoutNumbersAreNumberedOnceAtLoad) {
  // Lookups then search the rows instead of counting them from the start on every read.
  this->load("<sheetData><row><c><v>1</v></c></row><row r=\"4\"><c><v>4</v></c></row><row><c><v>5</v></c></row>"
             "<row><c r=\"C6\"><v>6</v></c></row></sheetData>");
  // An unnumbered row takes the number after the row before it, or 1 at the start: after 4 come 5
  // and 6. A zero in the list would be a row left without a number.
  auto& rows = this->sheet->sheetData().rows;
  std::vector<uint32_t> numbers;
  for (auto& r : rows) numbers.push_back(r->row.isset_r() ? r->row.get_r() : 0);
  EXPECT_EQ(numbers, std::vector<uint32_t>({1, 4, 5, 6}));
  EXPECT_EQ(this->sheet->readNum(4, 0), 5);
  EXPECT_EQ(this->sheet->readNum(5, 2), 6);
  // A row counted past the grid has no number to take: the load fails.
  EXPECT_THROW(this->load("<sheetData><row r=\"1048576\"/><row/></sheetData>"), kverror);
}

TYPED_TEST(SheetRulings, TheIndexOfSharedMastersFollowsEdits) {
  this->load(
      "<sheetData><row r=\"1\"><c r=\"B1\"><f t=\"shared\" ref=\"B1:B3\" si=\"0\">A1*2</f></c>"
      "<c r=\"D1\"><f t=\"shared\" ref=\"D1:D2\" si=\"1\">C1+1</f></c></row>"
      "<row r=\"2\"><c r=\"B2\"><f t=\"shared\" si=\"0\"/></c><c r=\"D2\"><f t=\"shared\" si=\"1\"/></c></row>"
      "<row r=\"3\"><c r=\"B3\"><f t=\"shared\" si=\"0\"/></c><c r=\"E3\"><f t=\"shared\" si=\"7\"/></c></row>"
      "</sheetData>");
  auto& s = *this->sheet;
  EXPECT_STREQ(s.readFormula(2, 1), "A3*2");
  EXPECT_STREQ(s.readFormula(2, 4), "");  // no master
  ASSERT_TRUE(s.writeNum(0, 0, 1));       // not a master: the index stays
  ASSERT_TRUE(s.insertRow(0, 0));         // masters move with their cells (texts stay)
  EXPECT_STREQ(s.readFormula(3, 1), "A3*2");
  EXPECT_STREQ(s.readFormula(2, 3), "C2+1");
  // Row 1 is now row 2, so this overwrites the master of group 0. B4 reads the same text
  // afterwards, as the role passes down with the formula the next cell already had.
  ASSERT_TRUE(s.writeNum(1, 1, 5));  // the master goes: B3 takes the role
  EXPECT_STREQ(s.readFormula(3, 1), "A3*2");
  ASSERT_TRUE(s.clear(2, 2, 1, 1));  // and again: B4
  EXPECT_STREQ(s.readFormula(3, 1), "A3*2");
  // B4 is by now the only member and its own master; the copy in B6 takes its text unshifted.
  ASSERT_TRUE(s.copyCell(3, 1, 5, 1));
  EXPECT_STREQ(s.readFormula(5, 1), "A3*2");
  EXPECT_STREQ(s.readFormula(2, 3), "C2+1");
}

}  // namespace
