// The auto-filter of an .xlsx sheet: the model (range, columns, value lists, top-N, custom
// conditions, sort state) as it lands in the worksheet part, and applyFilter on the sheet's
// cells: the sort order, the rows it hides and unhides, and what it leaves alone.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "SheetFakes.h"
#include "xml/objects/XMLAutoFilterT.h"

using namespace korvo;
using namespace korvo_test;

namespace {

template <class Tag>
class SheetFilter : public OneSheetTest<char, Tag> {
public:
  using OneSheetTest<char, Tag>::book;
  using OneSheetTest<char, Tag>::sheet;
  SheetFilter() { this->load("<sheetData/>"); }
  // The part between <autoFilter and </autoFilter> (or the empty element).
  std::string autoFilterXml() {
    const std::string s = this->saved();
    const size_t b = s.find("<autoFilter");
    if (b == std::string::npos) return "";
    size_t e = s.find("</autoFilter>", b);
    e = e == std::string::npos ? s.find("/>", b) + 2 : e + 13;
    return s.substr(b, e - b);
  }
  // Cells written from a compact text: "3" number, "s:x" text, "TRUE"/"FALSE", "#N/A" an error,
  // "_" blank, "" nothing.
  void put(int row, int col, const std::string& v) {
    auto& s = *sheet;
    if (v.empty()) return;
    if (v == "TRUE" || v == "FALSE") ASSERT_TRUE(s.writeBool(row, col, v == "TRUE"));
    else if (v == "_") ASSERT_TRUE(s.writeBlank(row, col, book.format(0)));
    else if (v[0] == '#') ASSERT_TRUE(s.writeError(row, col, ERRORTYPE_NA));
    else if (v.compare(0, 2, "s:") == 0) ASSERT_TRUE(s.writeStr(row, col, v.substr(2).c_str()));
    else ASSERT_TRUE(s.writeNum(row, col, std::stod(v)));
  }
  // The same text back.
  std::string get(int row, int col) {
    auto& s = *sheet;
    switch (s.cellType(row, col)) {
      case CELLTYPE_NUMBER: {
        std::ostringstream o;
        o << s.readNum(row, col);
        return o.str();
      }
      case CELLTYPE_STRING: return std::string("s:") + s.readStr(row, col);
      case CELLTYPE_BOOLEAN: return s.readBool(row, col) ? "TRUE" : "FALSE";
      case CELLTYPE_BLANK: return "_";
      case CELLTYPE_ERROR: return "#N/A";
      default: return "";
    }
  }
  // A header in row 0 and `values` below it in column A, filtered over A1:A(n+1).
  IAutoFilterT<char>* column(const std::vector<std::string>& values) {
    sheet->writeStr(0, 0, "head");
    for (size_t i = 0; i < values.size(); ++i) put(int(i) + 1, 0, values[i]);
    IAutoFilterT<char>* af = sheet->autoFilter();
    af->setRef(0, int(values.size()), 0, 0);
    return af;
  }
  // Which of the data rows 1..n are visible, as the values they hold.
  std::vector<std::string> visible(size_t n) {
    std::vector<std::string> out;
    for (int r = 1; r <= int(n); ++r)
      if (!sheet->rowHidden(r)) out.push_back(get(r, 0));
    return out;
  }
  std::vector<std::string> columnA(size_t n) {
    std::vector<std::string> out;
    for (int r = 1; r <= int(n); ++r) out.push_back(get(r, 0));
    return out;
  }
};
using Tags = testing::Types<excelNormal_tag, excelStrict_tag>;
TYPED_TEST_SUITE(SheetFilter, Tags);

using Strings = std::vector<std::string>;

TYPED_TEST(SheetFilter, AutoFilterMakesItsElementAndFilterModeOnce) {
  auto& s = *this->sheet;
  IAutoFilterT<char>* af = s.autoFilter();
  ASSERT_NE(af, nullptr);
  EXPECT_EQ(this->book.msg, "ok");
  EXPECT_EQ(s.autoFilter(), af);
  EXPECT_NE(this->saved().find("<sheetPr filterMode=\"true\"/>"), std::string::npos);
  EXPECT_FALSE(af->getRef(nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(this->book.msg, "ref is not found");

  // An existing sheetPr stays as it was.
  this->load("<sheetPr codeName=\"x\"/><sheetData/>");
  ASSERT_NE(this->sheet->autoFilter(), nullptr);
  EXPECT_NE(this->saved().find("<sheetPr codeName=\"x\"/>"), std::string::npos);
}

TYPED_TEST(SheetFilter, RangeAndColumns) {
  auto& s = *this->sheet;
  IAutoFilterT<char>* af = s.autoFilter();
  af->setRef(0, 9, 0, 3);
  EXPECT_EQ(this->autoFilterXml(), "<autoFilter ref=\"A1:D10\"/>");
  int rf = -1, rl = -1, cf = -1, cl = -1;
  ASSERT_TRUE(af->getRef(&rf, &rl, &cf, &cl));
  EXPECT_EQ((std::vector<int>{rf, rl, cf, cl}), (std::vector<int>{0, 9, 0, 3}));
  af->setRef(0, 1048576, 0, 3);
  EXPECT_EQ(this->book.msg, "row must be in range 0-1048575");
  EXPECT_EQ(this->autoFilterXml(), "<autoFilter ref=\"A1:D10\"/>");

  IFilterColumnT<char>* c3 = af->column(3);
  ASSERT_NE(c3, nullptr);
  EXPECT_EQ(c3->index(), 3);
  IFilterColumnT<char>* c1 = af->column(1);
  EXPECT_EQ(af->column(1), c1);
  EXPECT_EQ(af->columnSize(), 2);
  EXPECT_EQ(af->columnByIndex(0), c1);
  EXPECT_EQ(af->columnByIndex(2), nullptr);
  EXPECT_EQ(this->book.msg, "index is out of range");
  for (int bad : {4, -1}) {
    EXPECT_EQ(af->column(bad), nullptr);
    EXPECT_EQ(this->book.msg, "colId is out of range");
  }
  // Narrowing the range hides colId 3 from column() but not from columnByIndex().
  af->setRef(0, 9, 0, 1);
  EXPECT_EQ(af->column(3), nullptr);
  EXPECT_EQ(af->columnByIndex(1), c3);

  this->load("<sheetData/><autoFilter ref=\"B2\"/>");
  af = this->sheet->autoFilter();
  EXPECT_EQ(af->column(0), nullptr);
  EXPECT_EQ(this->book.msg, "ref has unrecognized format");
  EXPECT_FALSE(af->setSort(0, false));
  EXPECT_EQ(this->book.msg, "AutoFilter ref is not specified");
  this->load("<sheetData/><autoFilter ref=\"D1:A10\"/>");
  EXPECT_EQ(this->sheet->autoFilter()->column(0), nullptr);
  EXPECT_EQ(this->book.msg, "ref.colLast < ref.colFirst");
}

TYPED_TEST(SheetFilter, FilterKindsReplaceEachOther) {
  IAutoFilterT<char>* af = this->sheet->autoFilter();
  af->setRef(0, 9, 0, 0);
  IFilterColumnT<char>* c = af->column(0);
  EXPECT_EQ(c->filterType(), FILTERTYPE_NOTSET);
  EXPECT_EQ(this->book.msg, "filter if not found");
  EXPECT_EQ(c->filterSize(), 0);
  EXPECT_EQ(this->book.msg, "value filter is not found");

  c->setTop10(10, false, true);
  EXPECT_EQ(c->filterType(), FILTERTYPE_TOP10);
  double v = 0;
  bool top = true, percent = false;
  ASSERT_TRUE(c->getTop10(&v, &top, &percent));
  EXPECT_EQ(v, 10);
  EXPECT_FALSE(top);
  EXPECT_TRUE(percent);
  for (double bad : {0.99, 500.5, std::nan("")}) {
    c->setTop10(bad, true, false);
    EXPECT_EQ(this->book.msg, "setTop10: value is out of range") << bad;
  }
  ASSERT_TRUE(c->getTop10(&v, nullptr, nullptr));
  EXPECT_EQ(v, 10);

  c->addFilter("a");
  c->addFilter(nullptr);
  EXPECT_EQ(c->filterType(), FILTERTYPE_VALUE);
  EXPECT_EQ(c->filterSize(), 2);
  EXPECT_STREQ(c->filter(0), "a");
  EXPECT_STREQ(c->filter(1), "");
  EXPECT_EQ(c->filter(2), nullptr);
  EXPECT_EQ(this->book.msg, "index is out of range");
  EXPECT_FALSE(c->getTop10(&v, nullptr, nullptr));
  EXPECT_EQ(this->book.msg, "top10 filter is not found");
  EXPECT_EQ(this->autoFilterXml(),
            "<autoFilter ref=\"A1:A10\"><filterColumn colId=\"0\"><filters><filter val=\"a\"/>"
            "<filter val=\"\"/></filters></filterColumn></autoFilter>");
  // A text that is not UTF-8 changes nothing.
  const std::string before = this->saved();
  c->addFilter("\xff");
  EXPECT_EQ(this->book.msg, "Invalid UTF-8");
  EXPECT_EQ(this->saved(), before);

  c->clear();
  EXPECT_EQ(c->filterType(), FILTERTYPE_NOTSET);
  EXPECT_EQ(this->book.msg, "ok");
  EXPECT_EQ(this->autoFilterXml(), "<autoFilter ref=\"A1:A10\"><filterColumn colId=\"0\"/></autoFilter>");
}

TYPED_TEST(SheetFilter, CustomConditions) {
  IAutoFilterT<char>* af = this->sheet->autoFilter();
  af->setRef(0, 9, 0, 1);
  IFilterColumnT<char>* c = af->column(0);
  c->setCustomFilter(OPERATOR_GREATERTHAN, "5", OPERATOR_LESSTHAN, "10", true);
  Operator op1 = OPERATOR_EQUAL, op2 = OPERATOR_EQUAL;
  const char* v1 = nullptr;
  const char* v2 = nullptr;
  bool andOp = false;
  ASSERT_TRUE(c->getCustomFilter(&op1, &v1, &op2, &v2, &andOp));
  EXPECT_EQ(op1, OPERATOR_GREATERTHAN);
  EXPECT_STREQ(v1, "5");
  EXPECT_EQ(op2, OPERATOR_LESSTHAN);
  EXPECT_STREQ(v2, "10");
  EXPECT_TRUE(andOp);

  // Refusals change nothing: a third condition, an operator out of range, no condition at all,
  // a text that is not UTF-8.
  const std::string before = this->saved();
  struct {
    const char* what;
    std::function<void()> call;
    const char* message;
  } refusals[] = {
      {"third", [&] { c->setCustomFilter(OPERATOR_EQUAL, "1", OPERATOR_EQUAL, nullptr, false); },
       "custom filter holds at most two conditions"},
      {"operator", [&] { c->setCustomFilter(Operator(6), "1", OPERATOR_EQUAL, nullptr, false); }, "operator is out of range"},
      {"utf8", [&] { c->setCustomFilter(OPERATOR_EQUAL, "\xff", OPERATOR_EQUAL, nullptr, false); }, "Invalid UTF-8"},
  };
  for (auto& r : refusals) {
    r.call();
    EXPECT_EQ(this->book.msg, r.message) << r.what;
    EXPECT_EQ(this->saved(), before) << r.what;
  }
  IFilterColumnT<char>* d = af->column(1);
  const std::string beforeD = this->saved();
  d->setCustomFilter(OPERATOR_EQUAL, nullptr, OPERATOR_EQUAL, nullptr, false);
  EXPECT_EQ(this->book.msg, "custom filter needs a value");
  EXPECT_EQ(this->saved(), beforeD);

  // The one-condition form twice: two conditions joined by or.
  d->setCustomFilter(OPERATOR_NOTEQUAL, "a", OPERATOR_EQUAL, nullptr, false);
  d->setCustomFilter(OPERATOR_EQUAL, "b", OPERATOR_EQUAL, nullptr, false);
  EXPECT_NE(this->saved().find("<filterColumn colId=\"1\"><customFilters and=\"false\">"
                               "<customFilter operator=\"notEqual\" val=\"a\"/><customFilter operator=\"equal\" "
                               "val=\"b\"/>"),
            std::string::npos)
      << this->autoFilterXml();
}

TYPED_TEST(SheetFilter, SortSettings) {
  IAutoFilterT<char>* af = this->sheet->autoFilter();
  af->setRef(0, 9, 0, 3);
  this->book.msg = "previous";
  int ci = -1;
  bool desc = false;
  EXPECT_FALSE(af->getSort(&ci, &desc));
  EXPECT_EQ(this->book.msg, "previous");
  ASSERT_TRUE(af->setSort(1, true));
  EXPECT_NE(this->autoFilterXml().find("<sortState ref=\"A2:D10\"><sortCondition descending=\"true\" ref=\"B2:B10\"/>"),
            std::string::npos)
      << this->autoFilterXml();
  this->book.msg = "previous";
  int rf = -1, rl = -1, cf = -1, cl = -1;
  ASSERT_TRUE(af->getSortRange(&rf, &rl, &cf, &cl));
  EXPECT_EQ((std::vector<int>{rf, rl, cf, cl}), (std::vector<int>{1, 9, 0, 3}));
  ASSERT_TRUE(af->getSort(&ci, &desc));
  EXPECT_EQ(ci, 1);
  EXPECT_TRUE(desc);
  EXPECT_EQ(this->book.msg, "previous");
  desc = false;
  EXPECT_FALSE(af->getSort(nullptr, &desc));
  EXPECT_TRUE(desc);
  EXPECT_FALSE(af->setSort(4, false));
  EXPECT_EQ(this->book.msg, "columnIndex is out of range");
  ASSERT_TRUE(af->setSort(0, false));
  EXPECT_NE(this->autoFilterXml().find("<sortCondition ref=\"A2:A10\"/>"), std::string::npos);
}

TYPED_TEST(SheetFilter, LoadedColumnsAreWrappedNotAdded) {
  this->load(
      "<sheetData/><autoFilter ref=\"A1:C5\"><filterColumn colId=\"2\"><filters><filter val=\"x\"/>"
      "<filter val=\"y\"/><dateGroupItem year=\"2020\" dateTimeGrouping=\"year\"/></filters></filterColumn>"
      "<filterColumn colId=\"1\"><customFilters><customFilter val=\"3\"/></customFilters>"
      "</filterColumn></autoFilter>");
  IAutoFilterT<char>* af = this->sheet->autoFilter();
  EXPECT_EQ(af->columnSize(), 0);
  IFilterColumnT<char>* c = af->column(2);
  EXPECT_EQ(c->filterSize(), 2);
  EXPECT_EQ(c->filter(2), nullptr);
  // An absent operator leaves the caller's as it was (the schema's default is equal).
  Operator op = OPERATOR_NOTEQUAL;
  ASSERT_TRUE(af->column(1)->getCustomFilter(&op, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(op, OPERATOR_NOTEQUAL);
  EXPECT_EQ(af->columnSize(), 2);
  const std::string xml = this->autoFilterXml();
  EXPECT_EQ(xml.find("colId=\"2\""), xml.rfind("colId=\"2\""));

  this->sheet->removeFilter();
  EXPECT_EQ(this->book.msg, "ok");
  EXPECT_EQ(this->autoFilterXml(), "");
  af = this->sheet->autoFilter();
  EXPECT_EQ(this->autoFilterXml(), "<autoFilter/>");
}

// ---- applyFilter ----

TYPED_TEST(SheetFilter, SortOrders) {
  const struct {
    Strings keys;
    bool descending;
    Strings expected;
  } cases[] = {
      {{"3", "s:b", "s:a", "TRUE", "1", "FALSE"}, false, {"1", "3", "s:a", "s:b", "FALSE", "TRUE"}},
      {{"3", "s:b", "s:a", "TRUE", "1", "FALSE"}, true, {"TRUE", "FALSE", "s:b", "s:a", "3", "1"}},
      // Errors after booleans, mirrored when descending; empty and blank keys last either way,
      // in their order.
      {{"#N/A", "", "2", "TRUE", "_", "1"}, false, {"1", "2", "TRUE", "#N/A", "", "_"}},
      {{"#N/A", "", "2", "TRUE", "_", "1"}, true, {"#N/A", "TRUE", "2", "1", "", "_"}},
      // Case does not count; equal keys keep their order.
      {{"s:b", "s:Apple", "s:apple", "s:B"}, false, {"s:Apple", "s:apple", "s:b", "s:B"}},
  };
  for (const auto& c : cases) {
    this->load("<sheetData/>");
    IAutoFilterT<char>* af = this->column(c.keys);
    // A second column shows that whole rows move.
    for (size_t i = 0; i < c.keys.size(); ++i) this->sheet->writeNum(int(i) + 1, 1, double(i));
    af->setRef(0, int(c.keys.size()), 0, 1);
    ASSERT_TRUE(af->setSort(0, c.descending));
    this->sheet->applyFilter();
    EXPECT_EQ(this->book.msg, "ok");
    EXPECT_EQ(this->columnA(c.keys.size()), c.expected);
    for (size_t r = 1; r <= c.keys.size(); ++r) {
      const int from = int(this->sheet->readNum(int(r), 1));
      EXPECT_EQ(this->get(int(r), 0), c.keys.at(size_t(from))) << "row " << r;
    }
    // A second call keeps the order, empty keys included.
    this->sheet->applyFilter();
    EXPECT_EQ(this->columnA(c.keys.size()), c.expected);
  }
}


TYPED_TEST(SheetFilter, SortMovesFormulasAndMakesNoCells) {
  this->load(
      "<sheetData><row r=\"1\"><c r=\"A1\" t=\"str\"><v>h</v></c></row>"
      "<row r=\"2\"><c r=\"A2\"><v>3</v></c><c r=\"B2\"><f t=\"shared\" ref=\"B2:B4\" si=\"0\">A2*2</f><v>6</v></c></row>"
      "<row r=\"3\"><c r=\"A3\"><v>1</v></c><c r=\"B3\"><f t=\"shared\" si=\"0\"/><v>2</v></c></row>"
      "<row r=\"4\"><c r=\"A4\"><v>2</v></c><c r=\"B4\"><f t=\"shared\" si=\"0\"/><v>4</v></c>"
      "<c r=\"E4\"><v>9</v></c></row>"
      "<row r=\"6\"><c r=\"A6\"><v>0</v></c></row></sheetData>"
      "<autoFilter ref=\"A1:C4\"><sortState ref=\"A2:C4\"><sortCondition ref=\"A2:A4\"/></sortState></autoFilter>");
  auto& s = *this->sheet;
  s.applyFilter();
  EXPECT_EQ(this->book.msg, "ok");
  EXPECT_EQ(this->columnA(3), (Strings{"1", "2", "3"}));
  EXPECT_STREQ(s.readFormula(1, 1), "A2*2");
  EXPECT_STREQ(s.readFormula(2, 1), "A3*2");
  EXPECT_STREQ(s.readFormula(3, 1), "A4*2");
  EXPECT_EQ(s.readNum(1, 1), 2);
  EXPECT_EQ(s.readNum(3, 1), 6);
  // Outside the sort range nothing moved, and no cell was made for column C.
  EXPECT_EQ(s.readNum(3, 4), 9);
  EXPECT_EQ(s.readNum(5, 0), 0);
  EXPECT_EQ(this->saved().find("r=\"C"), std::string::npos);
  EXPECT_EQ(this->saved().find("shared"), std::string::npos);
}

TYPED_TEST(SheetFilter, ValueLists) {
  const struct {
    Strings list;
    bool blank;
    Strings cells;
    Strings kept;
  } cases[] = {
      {{"a*"}, false, {"s:apple", "s:a", "0", "s:Apple", "s:banana"}, {"s:apple", "s:a"}},
      {{"5"}, false, {"5", "s:5", "6", "s:x"}, {"5", "s:5"}},
      {{"x", "TRUE"}, false, {"0", "s:x", "TRUE", "FALSE"}, {"s:x", "TRUE"}},
      {{"?b~*"}, false, {"s:ab*", "s:abc", "s:b*", "s:xb*"}, {"s:ab*", "s:xb*"}},
      {{"#N/A", "1"}, false, {"#N/A", "1", "", "_"}, {"#N/A", "1"}},
      {{"1"}, true, {"#N/A", "1", "", "_", "2"}, {"1", "", "_"}},
  };
  for (const auto& c : cases) {
    this->load("<sheetData/>");
    IFilterColumnT<char>* col = this->column(c.cells)->column(0);
    for (const auto& v : c.list) col->addFilter(v.c_str());
    if (c.blank) this->sheet->xml().get_autoFilter().get_filterColumn(0).get_filters().set_blank(true);
    this->sheet->applyFilter();
    EXPECT_EQ(this->book.msg, "ok");
    EXPECT_EQ(this->visible(c.cells.size()), c.kept) << c.list[0];
  }
}

TYPED_TEST(SheetFilter, TopAndCustom) {
  using Setup = std::function<void(IFilterColumnT<char>*)>;
  const struct {
    const char* what;
    Setup setup;
    Strings cells;
    Strings kept;
  } cases[] = {
      {"top 1", [](IFilterColumnT<char>* c) { c->setTop10(1, true, false); }, {"5", "5", "7"}, {"7"}},
      {"top 2 ties", [](IFilterColumnT<char>* c) { c->setTop10(2, true, false); }, {"5", "5", "5", "7"},
       {"5", "5", "5", "7"}},
      {"top 2", [](IFilterColumnT<char>* c) { c->setTop10(2, true, false); }, {"1", "9", "3", "9", "2", "8"},
       {"9", "9"}},
      {"bottom 2", [](IFilterColumnT<char>* c) { c->setTop10(2, false, false); }, {"1", "9", "3", "9", "2", "8"},
       {"1", "2"}},
      {"top kinds", [](IFilterColumnT<char>* c) { c->setTop10(5, true, false); }, {"1", "s:a", "TRUE", "#N/A", ""},
       {"1", "#N/A"}},
      {"10 percent of 7", [](IFilterColumnT<char>* c) { c->setTop10(10, true, true); },
       {"1", "2", "3", "4", "5", "6", "7"}, {"7"}},
      {"greaterThan", [](IFilterColumnT<char>* c) { c->setCustomFilter(OPERATOR_GREATERTHAN, "10", OPERATOR_EQUAL, nullptr, false); },
       {"5", "15", "s:abc", "TRUE", ""}, {"15"}},
      {"notEqual", [](IFilterColumnT<char>* c) { c->setCustomFilter(OPERATOR_NOTEQUAL, "10", OPERATOR_EQUAL, nullptr, false); },
       {"5", "10", "s:abc", "TRUE", ""}, {"5", "s:abc", "TRUE"}},
      {"text 123", [](IFilterColumnT<char>* c) { c->setCustomFilter(OPERATOR_EQUAL, "123", OPERATOR_EQUAL, nullptr, false); },
       {"s:123", "123"}, {"123"}},
      {"and", [](IFilterColumnT<char>* c) { c->setCustomFilter(OPERATOR_GREATERTHAN, "1", OPERATOR_LESSTHAN, "5", true); },
       {"1", "2", "3", "4", "5", "6"}, {"2", "3", "4"}},
      {"or", [](IFilterColumnT<char>* c) { c->setCustomFilter(OPERATOR_GREATERTHAN, "1", OPERATOR_LESSTHAN, "5", false); },
       {"1", "2", "3", "4", "5", "6"}, {"1", "2", "3", "4", "5", "6"}},
      {"wildcards", [](IFilterColumnT<char>* c) { c->setCustomFilter(OPERATOR_NOTEQUAL, "a*", OPERATOR_EQUAL, nullptr, false); },
       {"s:a*", "s:apple", "s:b", "s:A"}, {"s:b", "s:A"}},
      {"booleans", [](IFilterColumnT<char>* c) { c->setCustomFilter(OPERATOR_GREATERTHAN, "false", OPERATOR_EQUAL, nullptr, false); },
       {"TRUE", "FALSE", "1"}, {"TRUE"}},
  };
  for (const auto& c : cases) {
    this->load("<sheetData/>");
    c.setup(this->column(c.cells)->column(0));
    this->sheet->applyFilter();
    EXPECT_EQ(this->book.msg, "ok") << c.what;
    EXPECT_EQ(this->visible(c.cells.size()), c.kept) << c.what;
  }
}

TYPED_TEST(SheetFilter, PercentTopKeepsTheFloorOfItsShare) {
  Strings cells;
  for (int i = 1; i <= 100; ++i) cells.push_back(std::to_string(i));
  this->column(cells)->column(0)->setTop10(29, true, true);
  this->sheet->applyFilter();
  EXPECT_EQ(this->visible(cells.size()).size(), 29u);
}

TYPED_TEST(SheetFilter, RowsFollowTheFilterBothWays) {
  auto& s = *this->sheet;
  IAutoFilterT<char>* af = this->column({"1", "2", "3", "4"});
  ASSERT_TRUE(s.setRowHidden(1, true));  // hidden by hand
  ASSERT_TRUE(s.setRow(2, 30));
  // No filter column: rows stay as they are, the sort state alone acts.
  s.applyFilter();
  EXPECT_EQ(this->visible(4), (Strings{"2", "3", "4"}));
  IFilterColumnT<char>* c = af->column(0);
  c->setCustomFilter(OPERATOR_GREATERTHAN, "2", OPERATOR_EQUAL, nullptr, false);
  s.applyFilter();
  EXPECT_EQ(this->visible(4), (Strings{"3", "4"}));
  EXPECT_EQ(s.rowHeight(2), 30);  // the row kept its height
  c->clear();
  c->setCustomFilter(OPERATOR_LESSTHAN, "2", OPERATOR_EQUAL, nullptr, false);
  s.applyFilter();
  EXPECT_EQ(this->visible(4), (Strings{"1"}));
  s.removeFilter();
  s.applyFilter();
  EXPECT_EQ(this->visible(4), (Strings{"1"}));
}

TYPED_TEST(SheetFilter, LoadedFilterColumnsApply) {
  this->load(
      "<sheetData><row r=\"1\"><c r=\"A1\"><v>0</v></c></row><row r=\"2\"><c r=\"A2\"><v>1</v></c></row>"
      "<row r=\"3\" hidden=\"1\"><c r=\"A3\"><v>2</v></c></row><row r=\"4\"><c r=\"A4\"><v>3</v></c></row></sheetData>"
      "<autoFilter ref=\"A1:A4\"><filterColumn colId=\"0\"><filters><filter val=\"2\"/></filters></filterColumn>"
      "</autoFilter>");
  this->sheet->applyFilter();
  EXPECT_EQ(this->book.msg, "ok");
  EXPECT_EQ(this->visible(3), (Strings{"2"}));
  // The filter applied through a private object: the sheet's own object made nothing.
  EXPECT_EQ(this->sheet->autoFilter()->columnSize(), 0);

  this->load("<sheetData/><autoFilter><sortState ref=\"A2:A3\"/></autoFilter>");
  this->sheet->applyFilter();
  EXPECT_EQ(this->book.msg, "ref is not found");
}

// Hostile filters that a file can hold: each would take minutes if its cost grew with the product
// of its sizes; the suite's timeout catches a return of that.
TYPED_TEST(SheetFilter, LongValueListsCostALookupPerCell) {
  const int n = 100000;
  std::string rows = "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>h</t></is></c></row>";
  std::string list;
  for (int i = 0; i < n; ++i) {
    const std::string r = std::to_string(i + 2);
    // Texts in odd rows, numbers in even ones; the list holds every third of each kind.
    if (i % 2) rows += "<row r=\"" + r + "\"><c r=\"A" + r + "\" t=\"inlineStr\"><is><t>v" + std::to_string(i) + "</t></is></c></row>";
    else rows += "<row r=\"" + r + "\"><c r=\"A" + r + "\"><v>" + std::to_string(i) + "</v></c></row>";
    if (i % 3 == 0) list += "<filter val=\"" + std::string(i % 2 ? "v" : "") + std::to_string(i) + "\"/>";
  }
  // A wildcard value keeps one more text, tried once per distinct text.
  list += "<filter val=\"v1?\"/>";
  this->load(rows + "</sheetData><autoFilter ref=\"A1:A" + std::to_string(n + 1) +
             "\"><filterColumn colId=\"0\"><filters>" + list + "</filters></filterColumn></autoFilter>");
  this->sheet->applyFilter();
  EXPECT_EQ(this->book.msg, "ok");
  for (int i = 0; i < n; ++i) {
    const bool kept = i % 3 == 0 || (i >= 10 && i <= 19 && i % 2);
    ASSERT_EQ(this->sheet->rowHidden(i + 1), !kept) << i;
  }
}

TYPED_TEST(SheetFilter, LongPatternsMatchWithoutBacktracking) {
  // Texts of 200,000 characters, longer than a program may write but not than a file may hold,
  // against a custom filter whose piece between stars is 100,000 long: placing the piece afresh
  // at each position would compare 10^10 characters per cell.
  const std::string text(200000, 'a');
  auto sheetWith = [&](const std::string& pattern) {
    std::string rows = "<sheetData><row r=\"1\"><c r=\"A1\"><v>0</v></c></row>";
    for (int i = 2; i <= 5; ++i)
      rows += "<row r=\"" + std::to_string(i) + "\"><c r=\"A" + std::to_string(i) + "\" t=\"inlineStr\"><is><t>" +
              text + (i == 4 ? "b" : "") + "</t></is></c></row>";
    return rows + "</sheetData><autoFilter ref=\"A1:A5\"><filterColumn colId=\"0\"><customFilters>"
                  "<customFilter val=\"" + pattern + "\"/></customFilters></filterColumn></autoFilter>";
  };
  auto hidden = [&] {
    std::vector<bool> out;
    for (int r = 1; r <= 4; ++r) out.push_back(this->sheet->rowHidden(r));
    return out;
  };
  this->load(sheetWith("*" + std::string(100000, 'a') + "b*"));
  this->sheet->applyFilter();
  EXPECT_EQ(this->book.msg, "ok");
  EXPECT_EQ(hidden(), (std::vector<bool>{true, true, false, true}));
  const std::wstring run(100000, L'a');
  EXPECT_TRUE(filterTextMatches(run + L"b" + run, L"*" + run + L"b*"));
  EXPECT_FALSE(filterTextMatches(run + run, L"*" + run + L"b*"));
  EXPECT_TRUE(filterTextMatches(run + L"xb" + run, L"*a?b*a"));

  // A piece with '?' is placed position by position; past about a billion comparisons the filter
  // gives up, hiding nothing and naming the problem.
  this->load(sheetWith("*" + std::string(50000, '?') + "b*"));
  this->sheet->applyFilter();
  EXPECT_EQ(this->book.msg, "filter is too complex to apply");
  EXPECT_EQ(hidden(), (std::vector<bool>{false, false, false, false}));
}

TYPED_TEST(SheetFilter, RangesPastTheRowsCostTheRows) {
  // 16,384 filter columns over every row of the sheet and three data rows: read row by row, that
  // is 1.7 * 10^10 cells. The rows without elements are judged once per column.
  std::string columns;
  for (int c = 0; c < 16384; ++c)
    columns += "<filterColumn colId=\"" + std::to_string(c) + "\"><filters blank=\"1\"><filter val=\"" +
               std::to_string(c % 3) + "\"/></filters></filterColumn>";
  this->load("<sheetData><row r=\"1\"><c r=\"A1\"><v>0</v></c></row><row r=\"2\"><c r=\"A2\"><v>0</v></c></row>"
             "<row r=\"3\"><c r=\"A3\"><v>5</v></c></row><row r=\"5\"><c r=\"B5\"><v>1</v></c></row></sheetData>"
             "<autoFilter ref=\"A1:XFD1048576\">" + columns + "</autoFilter>");
  const std::string before = this->saved();
  this->sheet->applyFilter();
  EXPECT_EQ(this->book.msg, "ok");
  EXPECT_FALSE(this->sheet->rowHidden(1));
  EXPECT_TRUE(this->sheet->rowHidden(2));
  EXPECT_FALSE(this->sheet->rowHidden(3));
  EXPECT_FALSE(this->sheet->rowHidden(4));
  EXPECT_FALSE(this->sheet->rowHidden(1048575));
  // No row was made for the empty rows that pass.
  auto rowCount = [](const std::string& text) {
    size_t count = 0;
    for (size_t p = 0; (p = text.find("<row ", p)) != std::string::npos; ++p) ++count;
    return count;
  };
  EXPECT_EQ(rowCount(this->saved()), rowCount(before));

  // Empty rows that fail are hidden all the same, in and after the data, and only the cells of
  // the filtered column were read: the sort of the rows with elements moves the data up.
  this->load("<sheetData><row r=\"1\"><c r=\"A1\"><v>0</v></c></row><row r=\"3\"><c r=\"A3\"><v>4</v></c></row>"
             "<row r=\"1048576\"><c r=\"A1048576\"><v>2</v></c></row></sheetData>"
             "<autoFilter ref=\"A1:A1048576\"><filterColumn colId=\"0\"><filters><filter val=\"4\"/>"
             "<filter val=\"2\"/></filters></filterColumn>"
             "<sortState ref=\"A2:A1048576\"><sortCondition ref=\"A2:A1048576\"/></sortState></autoFilter>");
  this->sheet->applyFilter();
  EXPECT_EQ(this->book.msg, "ok");
  EXPECT_EQ(this->sheet->readNum(1, 0), 2);
  EXPECT_EQ(this->sheet->readNum(2, 0), 4);
  EXPECT_EQ(this->sheet->cellType(1048575, 0), CELLTYPE_EMPTY);
  EXPECT_FALSE(this->sheet->rowHidden(1));
  EXPECT_FALSE(this->sheet->rowHidden(2));
  for (int r : {3, 4, 500000, 1048574, 1048575}) EXPECT_TRUE(this->sheet->rowHidden(r)) << r;
  EXPECT_FALSE(this->sheet->rowHidden(0));
}

// Rows with elements and rows without take turns: the sort makes and drops rows in one pass each
// and puts the empty keys, with elements or not, after the others in their order.
TYPED_TEST(SheetFilter, SparseRowsSortInOnePass) {
  std::string rows = "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>h</t></is></c></row>";
  const int n = 60000;
  for (int i = 0; i < n; ++i) {
    const std::string r = std::to_string(2 * i + 2);
    rows += "<row r=\"" + r + "\"><c r=\"A" + r + "\"><v>" + std::to_string(n - i) + "</v></c>" +
            (i == 0 ? "<c r=\"B" + r + "\" s=\"0\"/>" : "") + "</row>";
  }
  rows += "<row r=\"" + std::to_string(2 * n + 5) + "\" ht=\"30\" customHeight=\"1\"><c r=\"B" + std::to_string(2 * n + 5) +
          "\"><v>7</v></c></row>";
  this->load(rows + "</sheetData><autoFilter ref=\"A1:B" + std::to_string(2 * n + 5) +
             "\"><sortState ref=\"A2:B" + std::to_string(2 * n + 5) + "\"><sortCondition ref=\"A2:A" +
             std::to_string(2 * n + 5) + "\"/></sortState></autoFilter>");
  this->sheet->applyFilter();
  EXPECT_EQ(this->book.msg, "ok");
  for (int i = 0; i < n; ++i) ASSERT_EQ(this->sheet->readNum(i + 1, 0), double(i + 1)) << i;
  // The blank B cell went with its row (key n, now last of the keyed rows); the row whose key is
  // empty stays last, after the rows without elements, which count as empty keys before it.
  EXPECT_EQ(this->sheet->cellType(n, 1), CELLTYPE_BLANK);
  EXPECT_EQ(this->sheet->readNum(2 * n + 4, 1), 7);
  EXPECT_EQ(this->sheet->rowHeight(2 * n + 4), 30);
  EXPECT_EQ(this->sheet->lastRow(), 2 * n + 5);
  // The rows that lost their cells went; none was made past the keyed rows.
  const std::string saved = this->saved();
  EXPECT_EQ(saved.find("<row r=\"" + std::to_string(n + 2) + "\""), std::string::npos);
  EXPECT_NE(saved.find("<row r=\"" + std::to_string(n + 1) + "\""), std::string::npos);
}

// An array formula is one formula over all its cells: a sort that would move only part of it, or
// a formula whose reference would leave the sheet, is refused before anything changes.
TYPED_TEST(SheetFilter, SortRefusesWhatItCannotMoveWhole) {
  const std::string head = "<sheetData><row r=\"1\"><c r=\"A1\"><v>0</v></c>";
  const std::string keys =
      "<row r=\"2\"><c r=\"A2\"><v>3</v></c>%B2%</row><row r=\"3\"><c r=\"A3\"><v>1</v></c>%B3%</row>"
      "<row r=\"4\"><c r=\"A4\"><v>2</v></c>%B4%</row></sheetData>";
  const struct {
    const char* what;
    const char* first;  // in row 1, after A1
    const char* b2;
    const char* b3;
    const char* b4;
    const char* sortRef;
    const char* message;
  } cases[] = {
      {"over rows", "", "<c r=\"B2\"><f t=\"array\" ref=\"B2:B4\">A2:A4*2</f><v>6</v></c>", "<c r=\"B3\"><v>2</v></c>",
       "<c r=\"B4\"><v>4</v></c>", "A2:B4", "the sort range cuts through an array formula"},
      {"past the columns", "", "", "<c r=\"B3\"><f t=\"array\" ref=\"B3:C3\">A3:A3*{1,2}</f><v>2</v></c>", "",
       "A2:B4", "the sort range cuts through an array formula"},
      {"master outside", "<c r=\"B1\"><f t=\"array\" ref=\"B1:B2\">A1:A2</f><v>0</v></c>", "<c r=\"B2\"><v>3</v></c>",
       "", "", "A2:B4", "the sort range cuts through an array formula"},
      {"off the sheet", "", "", "<c r=\"B3\"><f>A1+1</f><v>1</v></c>", "", "A2:B4",
       "the sort would move a formula's reference off the sheet"},
  };
  for (const auto& c : cases) {
    std::string body = head + c.first + "</row>" + keys;
    auto fill = [&](const std::string& mark, const char* cell) { body.replace(body.find(mark), mark.size(), cell); };
    fill("%B2%", c.b2);
    fill("%B3%", c.b3);
    fill("%B4%", c.b4);
    this->load(body + "<autoFilter ref=\"A1:B4\"><sortState ref=\"" + c.sortRef + "\"><sortCondition ref=\"A2:A4\"/>"
               "</sortState></autoFilter>");
    const std::string before = this->saved();
    this->sheet->applyFilter();
    EXPECT_EQ(this->book.msg, c.message) << c.what;
    EXPECT_EQ(this->saved(), before) << c.what;
    EXPECT_EQ(this->book.workbook().isset_definedNames(), false) << c.what;
  }

  // An array inside one row of the sorted columns moves with its row, its range too.
  this->load(head + "</row>" +
             "<row r=\"2\"><c r=\"A2\"><v>3</v></c><c r=\"B2\"><f t=\"array\" ref=\"B2:C2\">A2*{1,2}</f><v>3</v></c>"
             "<c r=\"C2\"><v>6</v></c></row><row r=\"3\"><c r=\"A3\"><v>1</v></c></row>"
             "<row r=\"4\"><c r=\"A4\"><v>2</v></c></row></sheetData>"
             "<autoFilter ref=\"A1:C4\"><sortState ref=\"A2:C4\"><sortCondition ref=\"A2:A4\"/></sortState></autoFilter>");
  this->sheet->applyFilter();
  EXPECT_EQ(this->book.msg, "ok");
  EXPECT_EQ(this->columnA(3), (Strings{"1", "2", "3"}));
  EXPECT_STREQ(this->sheet->readFormula(3, 1), "A4*{1,2}");
  EXPECT_NE(this->saved().find("ref=\"B4:C4\""), std::string::npos);
  EXPECT_EQ(this->sheet->readNum(3, 2), 6);
}

}  // namespace
