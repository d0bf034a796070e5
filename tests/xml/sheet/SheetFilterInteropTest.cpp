// applyFilter against a small Python model of the same rules (filter_model.py), over seeded random
// columns of every cell kind, and the written auto-filter as openpyxl and the schema read it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "BookPtr.h"
#include "TestUtil.h"
#include "core/BookFactory.h"
#include "korvo/IBookT.h"

using namespace korvo;
using namespace korvo_test;
namespace fs = std::filesystem;

namespace {

// Fills a sheet with random cells and logs each one written to a tab-separated description, then
// applies two rounds of random filter settings, logging those too. The workbook is saved after
// each round, and a Python script receives the description with both files and must answer ok. One
// seeded generator supplies cells and settings alike, so adding or moving a draw changes
// everything drawn after it. The last saved sheet is also checked against the SpreadsheetML schema
// when the tools are present.
const int kRows = 300;
const int kCols = 4;

// Random cells of every kind, written to the sheet and described for the model.
class RandomColumns {
public:
  // Keeps references only, so the book, the sheet and the stream must outlive this object.
  RandomColumns(unsigned seed, IBookT<char>& book, ISheetT<char>& sheet, std::ostream& out)
      : rng_(seed), book_(book), sheet_(sheet), out_(out) {}

  void fill() {
    for (int c = 0; c < kCols; ++c) ASSERT_TRUE(sheet_.writeStr(0, c, ("h" + std::to_string(c)).c_str()));
    for (int r = 1; r <= kRows; ++r)
      for (int c = 0; c < kCols; ++c) cell(r, c);
  }
  // Uniform over 0 to n-1; n must be at least 1.
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  // One to three characters. Both letter cases and the wildcard characters occur, so a cell can
  // hold a literal star that a pattern has to tell from a wildcard.
  std::string text() {
    static const char alphabet[] = "aAbB*?~";
    std::string s;
    for (int i = 0, n = 1 + pick(3); i < n; ++i) s += alphabet[pick(7)];
    return s;
  }
  // From 0 to 15.5, with few enough values that ties are common over 300 rows. Halves are exact in
  // binary, so the text and the stored double agree.
  std::string number() { return std::to_string(pick(16)) + (pick(4) == 0 ? ".5" : ""); }

private:
  void cell(int r, int c) {
    // The thresholds are cumulative percentages: below 30 is a number, 30 to 54 a text, and so on,
    // which leaves 5 percent for each kind of formula.
    const int roll = pick(100);
    std::ostringstream line;
    line << "cell\t" << r << "\t" << c << "\t";
    if (roll < 30) {
      const std::string v = number();
      ASSERT_TRUE(sheet_.writeNum(r, c, std::stod(v)));
      line << "n\t" << v;
    } else if (roll < 55) {
      const std::string v = text();
      ASSERT_TRUE(sheet_.writeStr(r, c, v.c_str()));
      line << "s\t" << v;
    } else if (roll < 65) {
      const bool v = pick(2) == 1;
      ASSERT_TRUE(sheet_.writeBool(r, c, v));
      line << "b\t" << v;
    } else if (roll < 70) {
      const bool na = pick(2) == 1;
      ASSERT_TRUE(sheet_.writeError(r, c, na ? ERRORTYPE_NA : ERRORTYPE_DIV0));
      line << "e\t" << (na ? "#N/A" : "#DIV/0!");
    } else if (roll < 80) {
      // Drops the line begun above, so the model hears nothing of this cell, while a blank cell
      // gets a line of its own.
      return;  // no cell
    } else if (roll < 85) {
      ASSERT_TRUE(sheet_.writeBlank(r, c, book_.format(0)));
      line << "blank";
    } else if (roll < 90) {
      const std::string v = number();
      // The reference is relative and names the cell's own row (r = 1 gives E2+0), so a sort that
      // moves the row has a formula to adjust. The result passed in is v, not what the formula
      // would compute.
      ASSERT_TRUE(sheet_.writeFormulaNum(r, c, ("E" + std::to_string(r + 1) + "+0").c_str(), std::stod(v)));
      line << "fn\t" << v;
    } else if (roll < 95) {
      const std::string v = text();
      ASSERT_TRUE(sheet_.writeFormulaStr(r, c, "\"x\"", v.c_str()));
      line << "fs\t" << v;
    } else {
      const bool v = pick(2) == 1;
      ASSERT_TRUE(sheet_.writeFormulaBool(r, c, "TRUE()", v));
      line << "fb\t" << v;
    }
    out_ << line.str() << "\n";
  }

  std::mt19937 rng_;
  IBookT<char>& book_;
  ISheetT<char>& sheet_;
  std::ostream& out_;
};

// Sets one pass of filters on a fresh set of columns and describes it.
void setPass(RandomColumns& rnd, IAutoFilterT<char>& af, std::ostream& out) {
  // The description has the one-based A1:D301 where setRef takes the zero-based last row 300. The
  // letter D is fixed and must change with kCols.
  out << "pass\nref\tA1:D" << kRows + 1 << "\t" << kRows << "\t" << kCols << "\n";
  af.setRef(0, kRows, 0, kCols - 1);
  // The sizes of both pools, 12 and 8, are repeated in the pick calls below.
  static const char* const listPool[] = {"3", "7", "2.5", "a*", "?", "A", "b~*", "TRUE", "false", "#N/A", "x", "~?*"};
  static const char* const customPool[] = {"5", "7.5", "a*", "b", "B?", "TRUE", "x", ""};
  // On the second pass the columns still hold the first pass's filters, and addFilter and
  // setCustomFilter would add to them. The last column never gets a filter.
  for (int c = 0; c < kCols - 1; ++c) af.column(c)->clear();
  IFilterColumnT<char>* list = af.column(0);
  out << "list\t0";
  for (int i = 0, n = 1 + rnd.pick(4); i < n; ++i) {
    const char* v = listPool[rnd.pick(12)];
    list->addFilter(v);
    out << "\t" << v;
  }
  out << "\n";
  const bool percent = rnd.pick(2) == 1;
  // Gives 1 to 60 percent or 1 to 20 items, inside the range that setTop10 accepts.
  const double val = 1 + rnd.pick(percent ? 60 : 20);
  const bool top = rnd.pick(2) == 1;
  af.column(1)->setTop10(val, top, percent);
  out << "top\t1\t" << val << "\t" << top << "\t" << percent << "\n";
  const int op1 = rnd.pick(6), op2 = rnd.pick(6);
  const char* v1 = customPool[rnd.pick(8)];
  // A null second value means one condition; the description then leaves out op2 and v2, and the
  // shorter line tells the model so.
  const char* v2 = rnd.pick(2) ? customPool[rnd.pick(8)] : nullptr;
  const bool both = rnd.pick(2) == 1;
  af.column(2)->setCustomFilter(Operator(op1), v1, Operator(op2), v2, both);
  out << "custom\t2\t" << both << "\t" << op1 << "\t" << v1;
  if (v2) out << "\t" << op2 << "\t" << v2;
  out << "\n";
  // The key may be the unfiltered last column as well.
  const int key = rnd.pick(kCols);
  const bool descending = rnd.pick(2) == 1;
  ASSERT_TRUE(af.setSort(key, descending));
  out << "sort\t" << key << "\t" << descending << "\n";
}

TEST(SheetFilterModel, AppliedFiltersMatchTheModel) {
  if (!pythonHas("openpyxl")) GTEST_SKIP() << "openpyxl is missing";
  const fs::path dir = scratchDir("xml_sheet_filter_model");
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    BookPtr<> book(newXmlBook<char>());
    ISheetT<char>* sheet = book->addSheet("Data");
    ASSERT_NE(sheet, nullptr);
    std::ostringstream description;
    RandomColumns rnd(seed, *book, *sheet, description);
    rnd.fill();
    IAutoFilterT<char>* af = sheet->autoFilter();
    std::string books;
    // Two passes: the second sorts and filters what the first left, with other settings.
    for (int pass = 1; pass <= 2; ++pass) {
      // The cells are described once, before the first pass, so the model has to carry its own row
      // order into the second.
      setPass(rnd, *af, description);
      sheet->applyFilter();
      ASSERT_STREQ(book->errorMessage(), "ok");
      int rf = -1, rl = -1, cf = -1, cl = -1;
      bool hidden = false;
      // Applying the filter must leave the hidden built-in name that Excel keeps for a filtered
      // range, covering the header too.
      ASSERT_TRUE(sheet->getNamedRange("_xlnm._FilterDatabase", &rf, &rl, &cf, &cl, 0, &hidden));
      EXPECT_EQ((std::vector<int>{rf, rl, cf, cl}), (std::vector<int>{0, kRows, 0, kCols - 1}));
      EXPECT_TRUE(hidden);
      const fs::path file = dir / ("seed" + std::to_string(seed) + "_" + std::to_string(pass) + ".xlsx");
      ASSERT_TRUE(book->save(file.string().c_str())) << book->errorMessage();
      books += " " + shellQuote(file.string());
    }
    const fs::path descFile = dir / ("seed" + std::to_string(seed) + ".txt");
    writeFile(descFile, description.str());
    // Standard error is joined to the output, so a Python traceback fails the comparison below and
    // shows in its message.
    CommandResult r = runCommand(std::string(KORVO_PYTHON) + " " + shellQuote(sourcePath("xml/sheet/filter_model.py").string()) +
                                 " " + shellQuote(descFile.string()) + books + " 2>&1");
    EXPECT_EQ(r.output, "ok\n") << "seed " << seed;
    // The worksheet with its autoFilter, filter columns and sortState is valid SpreadsheetML.
    if (!haveOrSkip(haveProgram("xmllint") && haveProgram("unzip"), "xmllint or unzip is missing: not validated"))
      continue;
    const fs::path part = dir / ("seed" + std::to_string(seed) + "_sheet1.xml");
    const fs::path last = dir / ("seed" + std::to_string(seed) + "_2.xlsx");
    // Only the second pass's book is validated. Standard error stays out of the redirect, so no
    // unzip message can end up in the XML.
    ASSERT_EQ(runCommand("unzip -p " + shellQuote(last.string()) + " xl/worksheets/sheet1.xml > " +
                         shellQuote(part.string()))
                  .status,
              0);
    r = runCommand("xmllint --noout --nonet --schema " +
                   shellQuote((schemasDir() / "transitional" / "sml.xsd").string()) + " " + shellQuote(part.string()) +
                   " 2>&1");
    EXPECT_EQ(r.status, 0) << r.output;
  }
}

}  // namespace
