// The contract of the cell, row, column, merge and structure operations, run over both
// factories: a position off the grid, reversed ends, a size out of range or a bad number is
// refused with the same failure value and message on both books and changes nothing; an
// insertion never pushes content off the sheet; the valid calls answer alike, leave "ok" and
// read back the same after a save, in a file the independent readers open.
#include <climits>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "ContractTable.h"

using namespace korvo;
using namespace korvo_test;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The values the independent reader (xlrd for .xls, openpyxl for .xlsx) finds at the given
// zero-based cells, one per line, "-" for an empty one. It reads the cells named instead of
// walking the sheet: a sheet used up to its last row and column holds billions of cells.
std::string readerValues(const std::string& file, const std::vector<std::pair<int, int>>& cells) {
  std::string args = shellQuote(file);
  for (auto [r, c] : cells) args += " " + std::to_string(r) + " " + std::to_string(c);
  const char* script =
      "import sys\n"
      "f = sys.argv[1]\n"
      "at = [int(v) for v in sys.argv[2:]]\n"
      "if f.endswith('.xls'):\n"
      "    import xlrd\n"
      "    s = xlrd.open_workbook(f, formatting_info=True).sheet_by_index(0)\n"
      "    get = lambda r, c: s.cell_value(r, c) if r < s.nrows and c < s.row_len(r) and s.cell_type(r, c) != 0 else None\n"
      "else:\n"
      "    import openpyxl\n"
      "    s = openpyxl.load_workbook(f).worksheets[0]\n"
      "    get = lambda r, c: s.cell(row=r + 1, column=c + 1).value\n"
      "for i in range(0, len(at), 2):\n"
      "    v = get(at[i], at[i + 1])\n"
      "    num = isinstance(v, (int, float)) and not isinstance(v, bool)\n"
      "    print('-' if v is None or v == '' else float(v) if num else v)\n";
  CommandResult r = runPython(script, args);
  if (r.status != 0) return "the reader failed: " + r.output;
  return r.output;
}

template <class Format>
class RowsColsContract : public BothBooksContract<Format> {
protected:
  using Base = BothBooksContract<Format>;
  using Base::book_;
  using Base::sheet_;

  // A little of everything the operations touch: values of each kind, a blank with a format,
  // a merged range, a row height, a column width, a hidden row and column.
  void fill() {
    ISheetT<char>& s = *sheet_;
    format_ = book_->addFormat();
    ASSERT_NE(format_, nullptr);
    ASSERT_TRUE(s.writeNum(1, 1, 12.5));
    ASSERT_TRUE(s.writeStr(2, 1, "text"));
    ASSERT_TRUE(s.writeFormula(3, 1, "B2*2"));
    ASSERT_TRUE(s.writeBool(4, 1, true));
    ASSERT_TRUE(s.writeBlank(5, 1, format_));
    ASSERT_TRUE(s.setMerge(6, 7, 2, 3));
    ASSERT_TRUE(s.setRow(8, 30));
    ASSERT_TRUE(s.setCol(4, 4, 20));
    ASSERT_TRUE(s.setRowHidden(9, true));
    ASSERT_TRUE(s.setColHidden(5, true));
  }

  // What a refused call could change, read through the interface: the cells near the origin
  // and at the edges, merges, sizes and hidden marks, outline levels showing as hidden rows,
  // the used area.
  std::string snapshot() const {
    ISheetT<char>& s = *sheet_;
    std::ostringstream o;
    const int lastRow = this->gridRows() - 1, lastCol = this->gridCols() - 1;
    std::vector<std::pair<int, int>> cells;
    for (int r = 0; r < 11; ++r)
      for (int c = 0; c < 7; ++c) cells.emplace_back(r, c);
    for (auto rc : {std::make_pair(lastRow, 0), std::make_pair(lastRow - 1, 0), std::make_pair(0, lastCol),
                    std::make_pair(0, lastCol - 1), std::make_pair(lastRow, lastCol)})
      cells.push_back(rc);
    for (auto [r, c] : cells) {
      o << r << ',' << c << ':' << s.cellType(r, c) << ':' << static_cast<const void*>(s.cellFormat(r, c));
      switch (s.cellType(r, c)) {
        case CELLTYPE_NUMBER: o << '=' << s.readNum(r, c); break;
        case CELLTYPE_STRING: o << '=' << s.readStr(r, c); break;
        case CELLTYPE_BOOLEAN: o << '=' << s.readBool(r, c); break;
        default: break;
      }
      if (s.isFormula(r, c)) o << " f=" << s.readFormula(r, c);
      o << ';';
    }
    o << "\nmerges:";
    for (int i = 0; i < s.mergeSize(); ++i) {
      int r0 = -1, r1 = -1, c0 = -1, c1 = -1;
      s.merge(i, &r0, &r1, &c0, &c1);
      o << r0 << '-' << r1 << '/' << c0 << '-' << c1 << ' ';
    }
    o << "\nrows:";
    for (int r : {0, 1, 8, 9, 10, lastRow - 1, lastRow}) o << r << '=' << s.rowHeight(r) << (s.rowHidden(r) ? "h " : " ");
    o << "\ncols:";
    for (int c : {0, 1, 4, 5, 6, lastCol - 1, lastCol}) o << c << '=' << s.colWidth(c) << (s.colHidden(c) ? "h " : " ");
    o << "\nused:" << s.firstRow() << ',' << s.lastRow() << ',' << s.firstCol() << ',' << s.lastCol();
    o << "\nlinks:" << s.hyperlinkSize();
    // Only the .xls book has comments to read.
    if (this->isXls())
      for (auto [r, c] : cells)
        if (const char* comment = s.readComment(r, c)) o << "\ncomment " << r << ',' << c << ':' << comment;
    return o.str();
  }

  void expectRefusals(const std::vector<Refusal>& rows, const std::function<void()>& success) {
    Base::expectRefusals(rows, [this] { return snapshot(); }, success);
  }

  IFormatT<char>* format_ = nullptr;
};

TYPED_TEST_SUITE(RowsColsContract, ContractFormats, ContractFormatNames);

// Every operation that takes a row or a column, given one off the grid (negative, one past the
// last, INT_MIN, INT_MAX), on each of its row and column arguments.
TYPED_TEST(RowsColsContract, PositionsOffTheGridAreRefusedAlike) {
  this->fill();
  ISheetT<char>& s = *this->sheet_;
  IFormatT<char>* f = this->format_;
  IFormatT<char>* out = nullptr;
  // Each operation once per position: `row` and `col` are the bad or a good coordinate; the
  // call returns true when the operation gave its failure value.
  struct Op {
    const char* name;
    bool takesRow, takesCol;
    std::function<bool(int, int)> call;
  };
  const std::vector<Op> ops = {
      {"cellType", true, true, [&](int r, int c) { return s.cellType(r, c) == CELLTYPE_EMPTY; }},
      {"isFormula", true, true, [&](int r, int c) { return !s.isFormula(r, c); }},
      {"cellFormat", true, true, [&](int r, int c) { return s.cellFormat(r, c) == nullptr; }},
      {"setCellFormat", true, true, [&](int r, int c) { s.setCellFormat(r, c, f); return true; }},
      {"readStr", true, true, [&](int r, int c) { return s.readStr(r, c, &out) == nullptr; }},
      {"writeStr", true, true, [&](int r, int c) { return !s.writeStr(r, c, "x"); }},
      {"readNum", true, true, [&](int r, int c) { return s.readNum(r, c, &out) == 0.0; }},
      {"writeNum", true, true, [&](int r, int c) { return !s.writeNum(r, c, 1); }},
      {"readBool", true, true, [&](int r, int c) { return !s.readBool(r, c, &out); }},
      {"writeBool", true, true, [&](int r, int c) { return !s.writeBool(r, c, true); }},
      {"readBlank", true, true, [&](int r, int c) { return !s.readBlank(r, c, &out); }},
      {"writeBlank", true, true, [&](int r, int c) { return !s.writeBlank(r, c, f); }},
      {"readFormula", true, true, [&](int r, int c) { return s.readFormula(r, c, &out) == nullptr; }},
      {"writeFormula", true, true, [&](int r, int c) { return !s.writeFormula(r, c, "1+1"); }},
      {"isDate", true, true, [&](int r, int c) { return !s.isDate(r, c); }},
      {"readError", true, true, [&](int r, int c) { return s.readError(r, c) == ERRORTYPE_NOERROR; }},
      {"writeError", true, true, [&](int r, int c) { return !s.writeError(r, c, ERRORTYPE_DIV0); }},
      {"colWidth", false, true, [&](int, int c) { return s.colWidth(c) == -1.0; }},
      {"rowHeight", true, false, [&](int r, int) { return s.rowHeight(r) == -1.0; }},
      {"setCol first", false, true, [&](int, int c) { return !s.setCol(c, 3, 10); }},
      {"setCol last", false, true, [&](int, int c) { return !s.setCol(0, c, 10); }},
      {"setRow", true, false, [&](int r, int) { return !s.setRow(r, 20); }},
      {"rowHidden", true, false, [&](int r, int) { return !s.rowHidden(r); }},
      {"setRowHidden", true, false, [&](int r, int) { return !s.setRowHidden(r, true); }},
      {"colHidden", false, true, [&](int, int c) { return !s.colHidden(c); }},
      {"setColHidden", false, true, [&](int, int c) { return !s.setColHidden(c, true); }},
      {"getMerge", true, true, [&](int r, int c) { return !s.getMerge(r, c, nullptr, nullptr, nullptr, nullptr); }},
      {"setMerge first", true, true, [&](int r, int c) { return !s.setMerge(r, 20, c, 3); }},
      {"setMerge last", true, true, [&](int r, int c) { return !s.setMerge(0, r, 0, c); }},
      {"delMerge", true, true, [&](int r, int c) { return !s.delMerge(r, c); }},
      {"clear first", true, true, [&](int r, int c) { return !s.clear(r, 20, c, 3); }},
      {"clear last", true, true, [&](int r, int c) { return !s.clear(0, r, 0, c); }},
      {"insertRow first", true, false, [&](int r, int) { return !s.insertRow(r, 2); }},
      {"insertRow last", true, false, [&](int r, int) { return !s.insertRow(0, r); }},
      {"insertCol first", false, true, [&](int, int c) { return !s.insertCol(c, 2); }},
      {"insertCol last", false, true, [&](int, int c) { return !s.insertCol(0, c); }},
      {"removeRow first", true, false, [&](int r, int) { return !s.removeRow(r, 2); }},
      {"removeRow last", true, false, [&](int r, int) { return !s.removeRow(0, r); }},
      {"removeCol first", false, true, [&](int, int c) { return !s.removeCol(c, 2); }},
      {"removeCol last", false, true, [&](int, int c) { return !s.removeCol(0, c); }},
      {"copyCell source", true, true, [&](int r, int c) { return !s.copyCell(r, c, 0, 0); }},
      {"copyCell target", true, true, [&](int r, int c) { return !s.copyCell(1, 1, r, c); }},
      {"groupRows first", true, false, [&](int r, int) { return !s.groupRows(r, 0, false); }},
      {"groupRows last", true, false, [&](int r, int) { return !s.groupRows(0, r, false); }},
      {"groupCols first", false, true, [&](int, int c) { return !s.groupCols(c, 0, false); }},
      {"groupCols last", false, true, [&](int, int c) { return !s.groupCols(0, c, false); }},
      {"setAutoFitArea first", true, true, [&](int r, int c) { s.setAutoFitArea(r, c, -1, -1); return true; }},
      {"setAutoFitArea last", true, true, [&](int r, int c) { s.setAutoFitArea(0, 0, r, c); return true; }},
  };
  // The reversed-ends checks may come first for a too large first or a negative last: those
  // pairs are left to the reversed-ends test, so each bad value here is one the order cannot
  // hide (a negative first, a too large last; both for single positions).
  struct Bad {
    const char* what;
    int value;
    bool tooLarge;
  };
  const Bad rows[] = {{"row -1", -1, false}, {"row INT_MIN", INT_MIN, false},
                      {"row past the grid", this->gridRows(), true}, {"row INT_MAX", INT_MAX, true}};
  const Bad cols[] = {{"col -1", -1, false}, {"col INT_MIN", INT_MIN, false},
                      {"col past the grid", this->gridCols(), true}, {"col INT_MAX", INT_MAX, true}};
  std::vector<Refusal> table;
  for (const Op& op : ops) {
    const std::string name = op.name;
    const bool first = name.find(" first") != std::string::npos;
    const bool last = name.find(" last") != std::string::npos;
    auto fits = [&](const Bad& b) { return !(first && b.tooLarge) && !(last && !b.tooLarge); };
    if (op.takesRow)
      for (const Bad& b : rows)
        if (fits(b)) table.push_back({name + " " + b.what, [&op, b] { return op.call(b.value, 1); }, this->rowMessage()});
    if (op.takesCol)
      for (const Bad& b : cols)
        if (fits(b)) table.push_back({name + " " + b.what, [&op, b] { return op.call(1, b.value); }, this->colMessage()});
  }
  // A getter that succeeds is the success: it must leave "ok" as a setter does.
  this->expectRefusals(table, [&] { EXPECT_EQ(s.cellType(1, 1), CELLTYPE_NUMBER); });
}

// Reversed ends, sizes out of range, NaN and infinities, an empty source, a cell outside every
// merged range, groups over different levels.
TYPED_TEST(RowsColsContract, BadRangesSizesAndNumbersAreRefusedAlike) {
  this->fill();
  ISheetT<char>& s = *this->sheet_;
  ASSERT_TRUE(s.groupRows(12, 13, false));
  ASSERT_TRUE(s.groupCols(8, 9, false));
  const std::string rowsReversed = "rowLast must be greater than or equal to rowFirst";
  const std::string colsReversed = "colLast must be greater than or equal to colFirst";
  const std::vector<Refusal> table = {
      {"setCol reversed", [&] { return !s.setCol(5, 4, 10); }, colsReversed},
      {"setMerge rows reversed", [&] { return !s.setMerge(3, 2, 0, 0); }, rowsReversed},
      {"setMerge cols reversed", [&] { return !s.setMerge(2, 3, 1, 0); }, colsReversed},
      {"clear rows reversed", [&] { return !s.clear(5, 4, 0, 3); }, rowsReversed},
      {"clear cols reversed", [&] { return !s.clear(0, 5, 3, 2); }, colsReversed},
      {"insertRow reversed", [&] { return !s.insertRow(5, 4); }, rowsReversed},
      {"insertCol reversed", [&] { return !s.insertCol(5, 4); }, colsReversed},
      {"removeRow reversed", [&] { return !s.removeRow(5, 4); }, rowsReversed},
      {"removeCol reversed", [&] { return !s.removeCol(5, 4); }, colsReversed},
      {"groupRows reversed", [&] { return !s.groupRows(5, 4, false); }, "must be rowFirst <= rowLast"},
      {"groupCols reversed", [&] { return !s.groupCols(5, 4, false); }, "must be colFirst <= colLast"},
      {"setAutoFitArea rows reversed", [&] { s.setAutoFitArea(5, 0, 4, -1); return true; }, rowsReversed},
      {"setAutoFitArea cols reversed", [&] { s.setAutoFitArea(0, 5, -1, 4); return true; }, colsReversed},
      {"width NaN", [&] { return !s.setCol(0, 0, kNaN); }, "width is not a number"},
      {"width +inf", [&] { return !s.setCol(0, 0, kInf); }, "width is not a number"},
      {"width -inf", [&] { return !s.setCol(0, 0, -kInf); }, "width is not a number"},
      {"width 255.5", [&] { return !s.setCol(0, 0, 255.5); }, "width is too big"},
      {"width 1e300", [&] { return !s.setCol(0, 3, 1e300); }, "width is too big"},
      {"height NaN", [&] { return !s.setRow(0, kNaN); }, "height is not a number"},
      {"height +inf", [&] { return !s.setRow(0, kInf); }, "height is not a number"},
      {"height -inf", [&] { return !s.setRow(0, -kInf); }, "height is not a number"},
      {"height 409.5", [&] { return !s.setRow(0, 409.5); }, "height is too big"},
      {"height 1e9", [&] { return !s.setRow(8, 1e9); }, "height is too big"},
      {"copyCell from an empty cell", [&] { return !s.copyCell(0, 0, 1, 1); }, "empty cell"},
      {"copyCell from an empty cell onto itself", [&] { return !s.copyCell(0, 0, 0, 0); }, "empty cell"},
      {"delMerge outside every range", [&] { return !s.delMerge(0, 0); }, "this cell isn't in merging block"},
      {"getMerge outside every range", [&] { return !s.getMerge(0, 0, nullptr, nullptr, nullptr, nullptr); },
       "this cell isn't in merging block"},
      {"setMerge over a merged range", [&] { return !s.setMerge(7, 8, 3, 4); }, "specified area overlaps with existing area"},
      {"groupRows over two levels", [&] { return !s.groupRows(11, 12, false); }, "detect overlap"},
      {"groupCols over two levels", [&] { return !s.groupCols(7, 8, false); }, "detect overlap"},
  };
  this->expectRefusals(table, [&] { EXPECT_TRUE(s.setRow(10, 18)); });
}

// An insertion that would push content past the last row or column is refused whole; what only
// lays out empty columns is cut at the edge instead.
TYPED_TEST(RowsColsContract, InsertionsNeverPushContentOffTheSheet) {
  const int lastRow = this->gridRows() - 1, lastCol = this->gridCols() - 1;
  struct Case {
    const char* what;
    std::function<void(ISheetT<char>&)> place;
    bool rows;       // insertRow, else insertCol
    int ahead;       // rows or columns between the content and the edge
    bool xlsOnly;    // .xlsx comments and hyperlinks stay where they are: nothing to push
  };
  const Case cases[] = {
      {"a number in the last row", [&](ISheetT<char>& s) { ASSERT_TRUE(s.writeNum(lastRow, 3, 1)); }, true, 0, false},
      {"a blank in the last row", [&](ISheetT<char>& s) { ASSERT_TRUE(s.writeBlank(lastRow, 0, this->format_)); }, true, 0, false},
      {"a number one row before the last", [&](ISheetT<char>& s) { ASSERT_TRUE(s.writeNum(lastRow - 1, 3, 1)); }, true, 1, false},
      {"a number in the last column", [&](ISheetT<char>& s) { ASSERT_TRUE(s.writeNum(3, lastCol, 1)); }, false, 0, false},
      {"a merge over the last two rows", [&](ISheetT<char>& s) { ASSERT_TRUE(s.setMerge(lastRow - 1, lastRow, 2, 2)); }, true, 0, false},
      {"a merge ending one row before the last", [&](ISheetT<char>& s) { ASSERT_TRUE(s.setMerge(lastRow - 3, lastRow - 1, 2, 2)); }, true, 1, false},
      {"a merge over the last two columns", [&](ISheetT<char>& s) { ASSERT_TRUE(s.setMerge(1, 1, lastCol - 1, lastCol)); }, false, 0, false},
      {"a height in the last row", [&](ISheetT<char>& s) { ASSERT_TRUE(s.setRow(lastRow, 30)); }, true, 0, false},
      {"a comment in the last row", [&](ISheetT<char>& s) { s.writeComment(lastRow, 0, "c", "a", 50, 20); }, true, 0, true},
      {"a comment in the last column", [&](ISheetT<char>& s) { s.writeComment(0, lastCol, "c", "a", 50, 20); }, false, 0, true},
      {"a hyperlink in the last row", [&](ISheetT<char>& s) { s.addHyperlink("http://a.example/", lastRow, lastRow, 0, 0); }, true, 0, true},
  };
  for (const Case& c : cases) {
    if (c.xlsOnly && !this->isXls()) continue;
    this->book_.reset(TypeParam::create());
    this->sheet_ = this->book_->addSheet("S");
    this->format_ = this->book_->addFormat();
    ISheetT<char>& s = *this->sheet_;
    ASSERT_TRUE(s.writeNum(0, 0, 7));
    c.place(s);
    ASSERT_EQ(this->message(), "ok") << c.what;
    const std::string msg = c.rows ? this->rowMessage() : this->colMessage();
    // Just too many at the start, and some inside the content (a merge is then cut around them).
    const int edge = c.rows ? lastRow : lastCol;
    auto insert = [&](int first, int last) { return c.rows ? !s.insertRow(first, last) : !s.insertCol(first, last); };
    this->expectRefusals(
        {{std::string(c.what) + ", just too many inserted at the start", [&] { return insert(0, c.ahead); }, msg},
         {std::string(c.what) + ", some inserted next to the edge", [&] { return insert(edge - c.ahead - 1, edge - 1); }, msg}},
        [&] { EXPECT_EQ(s.readNum(0, 0), 7); });
    // One fewer fits.
    if (c.ahead > 0) {
      EXPECT_FALSE(insert(0, c.ahead - 1)) << c.what << ": " << this->message();
    }
    if (this->isXls() && c.xlsOnly) {
      const char* kept = c.rows ? s.readComment(lastRow, 0) : s.readComment(0, lastCol);
      if (std::string(c.what).find("comment") != std::string::npos) EXPECT_STREQ(kept, "c") << c.what;
      else EXPECT_EQ(s.hyperlinkSize(), 1) << c.what;
    }
  }
}

TYPED_TEST(RowsColsContract, InsertionsUpToTheEdgeMoveEverythingAndCutColumnWidths) {
  ISheetT<char>& s = *this->sheet_;
  const int lastRow = this->gridRows() - 1, lastCol = this->gridCols() - 1;
  ASSERT_TRUE(s.writeNum(lastRow - 1, 0, 1));
  ASSERT_TRUE(s.setMerge(lastRow - 3, lastRow - 2, 1, 1));
  ASSERT_TRUE(s.writeNum(0, lastCol - 1, 2));
  // Widths over every column, and a row element that says nothing, do not stop an insertion.
  ASSERT_TRUE(s.setCol(0, lastCol, 12));
  ASSERT_TRUE(s.setRowHidden(lastRow, false));
  ASSERT_TRUE(s.insertRow(0, 0)) << this->message();
  EXPECT_EQ(this->message(), "ok");
  ASSERT_TRUE(s.insertCol(0, 0)) << this->message();
  EXPECT_EQ(s.readNum(lastRow, 1), 1);
  EXPECT_EQ(s.readNum(1, lastCol), 2);
  int r0 = -1, r1 = -1, c0 = -1, c1 = -1;
  ASSERT_TRUE(s.merge(0, &r0, &r1, &c0, &c1));
  EXPECT_EQ(std::vector<int>({r0, r1, c0, c1}), std::vector<int>({lastRow - 2, lastRow - 1, 2, 2}));
  EXPECT_NEAR(s.colWidth(lastCol), 12, 0.01);
  EXPECT_NEAR(s.colWidth(1), 12, 0.01);
  const std::string file = this->saveAndReload("edge");
  EXPECT_EQ(this->sheet_->readNum(lastRow, 1), 1);
  EXPECT_EQ(this->sheet_->readNum(1, lastCol), 2);
  EXPECT_NEAR(this->sheet_->colWidth(lastCol), 12, 0.01);
  if (!readersAvailable()) GTEST_SKIP() << "openpyxl or xlrd is missing";
  EXPECT_EQ(readerValues(file, {{lastRow, 1}, {1, lastCol}, {lastRow - 1, 0}, {0, lastCol - 1}}), "1.0\n2.0\n-\n-\n");
}

// setRow with a height of 0 or less keeps the row's height (and its look), on both books.
TYPED_TEST(RowsColsContract, SetRowWithoutAHeightKeepsTheRowsHeight) {
  ISheetT<char>& s = *this->sheet_;
  const double plain = s.rowHeight(20);
  ASSERT_TRUE(s.setRow(3, 30));
  ASSERT_TRUE(s.setRow(3, 0));
  ASSERT_TRUE(s.setRow(4, 25, this->book_->addFormat()));
  ASSERT_TRUE(s.setRow(4, -5, nullptr, true));
  ASSERT_TRUE(s.setRow(5, 0));
  auto check = [&](ISheetT<char>& r, const char* when) {
    EXPECT_EQ(r.rowHeight(3), 30) << when;
    EXPECT_FALSE(r.rowHidden(3)) << when;
    EXPECT_EQ(r.rowHeight(4), 25) << when;
    EXPECT_TRUE(r.rowHidden(4)) << when;
    EXPECT_EQ(r.rowHeight(5), plain) << when;
    EXPECT_NE(r.cellFormat(4, 0), r.cellFormat(20, 0)) << when << ": no format keeps the row's";
  };
  check(s, "before the save");
  const std::string file = this->saveAndReload("heights");
  check(*this->sheet_, "after the reload");
  if (!readersAvailable()) GTEST_SKIP() << "openpyxl or xlrd is missing";
  EXPECT_EQ(filesReadersRefuse({file}), "");
}

// The valid calls at the edges of what they take answer alike, leave "ok" and read back the
// same after a save; the file opens in the independent reader.
TYPED_TEST(RowsColsContract, ValidCallsAtTheLimitsReadBackAlike) {
  ISheetT<char>& s = *this->sheet_;
  const int lastRow = this->gridRows() - 1, lastCol = this->gridCols() - 1;
  struct Step {
    const char* what;
    std::function<bool()> call;
  };
  const Step steps[] = {
      {"widest column", [&] { return s.setCol(0, 0, 255); }},
      {"column of width 0", [&] { return s.setCol(1, 1, 0); }},
      {"tallest row", [&] { return s.setRow(0, 409); }},
      {"a cell far out", [&] { return s.writeNum(40, 30, 3); }},
      {"a number to copy", [&] { return s.writeNum(2, 2, 4.5); }},
      {"copy it", [&] { return s.copyCell(2, 2, 3, 3); }},
      {"copy onto itself", [&] { return s.copyCell(2, 2, 2, 2); }},
      {"merge", [&] { return s.setMerge(5, 6, 5, 6); }},
      {"unmerge", [&] { return s.delMerge(6, 6); }},
      {"merge again", [&] { return s.setMerge(5, 6, 5, 6); }},
      {"group rows", [&] { return s.groupRows(10, 12, false); }},
      {"group them deeper", [&] { return s.groupRows(10, 11, false); }},
      {"group columns", [&] { return s.groupCols(8, 9, true); }},
      {"hide the last row", [&] { return s.setRowHidden(lastRow, true); }},
      {"hide the last column", [&] { return s.setColHidden(lastCol, true); }},
      {"fit by the content", [&] {
         s.setAutoFitArea(0, 2, -1, 3);
         return true;
       }},
      {"clear one cell", [&] { return s.clear(3, 3, 3, 3); }},
  };
  for (const Step& step : steps) {
    EXPECT_TRUE(step.call()) << step.what << ": " << this->message();
    EXPECT_EQ(this->message(), "ok") << step.what;
  }
  auto check = [&](ISheetT<char>& r, const char* when) {
    EXPECT_NEAR(r.colWidth(0), 255, 0.01) << when;
    EXPECT_EQ(r.colWidth(1), 0) << when;
    EXPECT_EQ(r.rowHeight(0), 409) << when;
    EXPECT_EQ(r.readNum(40, 30), 3) << when;
    EXPECT_EQ(r.cellType(3, 3), CELLTYPE_EMPTY) << when;
    EXPECT_EQ(r.readNum(2, 2), 4.5) << when;
    EXPECT_EQ(r.mergeSize(), 1) << when;
    EXPECT_TRUE(r.rowHidden(lastRow)) << when;
    EXPECT_TRUE(r.colHidden(lastCol)) << when;
    EXPECT_TRUE(r.colHidden(8)) << when << ": a collapsed group is hidden";
    EXPECT_FALSE(r.rowHidden(10)) << when;
    EXPECT_EQ(r.lastRow(), lastRow + 1) << when << ": a row with a record of its own is used";
    EXPECT_EQ(r.lastCol(), 31) << when;
    EXPECT_EQ(this->message(), "ok") << when;
  };
  check(s, "before the save");
  const double fitted = s.colWidth(2);
  const std::string file = this->saveAndReload("limits");
  check(*this->sheet_, "after the reload");
  EXPECT_NEAR(this->sheet_->colWidth(2), fitted, 0.01);
  // A row group two levels deep cannot take rows of two levels.
  EXPECT_FALSE(this->sheet_->groupRows(11, 12, false));
  EXPECT_EQ(this->message(), "detect overlap");
  if (!readersAvailable()) GTEST_SKIP() << "openpyxl or xlrd is missing";
  EXPECT_EQ(filesReadersRefuse({file}), "");
}

// A success leaves "ok", never the message of the call before it: each of these follows a
// refused call.
TYPED_TEST(RowsColsContract, SuccessesLeaveOkAfterARefusal) {
  this->fill();
  ISheetT<char>& s = *this->sheet_;
  int next = 20;  // each group a row or column of its own: repeated, one would get too deep
  struct Case {
    const char* what;
    std::function<void()> call;
  };
  const Case cases[] = {
      {"cellType of a number", [&] { s.cellType(1, 1); }},
      {"cellType of a formula", [&] { s.cellType(3, 1); }},
      {"cellType of an empty cell", [&] { s.cellType(0, 0); }},
      {"isFormula", [&] { s.isFormula(3, 1); }},
      {"cellFormat of a formatted row's cell", [&] { s.cellFormat(8, 0); }},
      {"rowHeight", [&] { s.rowHeight(8); }},
      {"rowHidden", [&] { s.rowHidden(9); }},
      {"colWidth", [&] { s.colWidth(4); }},
      {"colHidden", [&] { s.colHidden(5); }},
      {"setRowHidden", [&] { s.setRowHidden(9, true); }},
      {"groupRows", [&] { EXPECT_TRUE(s.groupRows(next, next, false)); ++next; }},
      {"groupCols", [&] { EXPECT_TRUE(s.groupCols(next, next, false)); ++next; }},
      {"mergeSize", [&] { s.mergeSize(); }},
      {"getMerge", [&] { s.getMerge(6, 2, nullptr, nullptr, nullptr, nullptr); }},
      {"firstRow", [&] { s.firstRow(); }},
      {"lastCol", [&] { s.lastCol(); }},
      {"copyCell", [&] { s.copyCell(1, 1, 30, 1); }},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(s.groupCols(7, 6, false));
    ASSERT_EQ(this->message(), "must be colFirst <= colLast");
    c.call();
    EXPECT_EQ(this->message(), "ok") << c.what;
    EXPECT_FALSE(s.delMerge(0, 0));
    ASSERT_EQ(this->message(), "this cell isn't in merging block");
    c.call();
    EXPECT_EQ(this->message(), "ok") << c.what;
  }
}

}  // namespace
