// Rows, columns, outline groups and merged ranges of .xls books seen by independent readers:
// xlrd 1.2 (formatting_info=True) and LibreOffice read what the operations wrote; files made by xlwt and by
// LibreOffice keep their Row, ColInfo, Guts, DefaultRowHeight, WsBool, DefColWidth and
// MergeCells records byte for byte through load -> save, and one edit shows only that edit.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "korvo.h"

using namespace korvo;
using namespace korvo_test;

namespace {

namespace fs = std::filesystem;

struct Releaser {
  void operator()(IBookT<char>* b) const {
    if (b) b->release();
  }
};
using Book = std::unique_ptr<IBookT<char>, Releaser>;

bool haveReaders() { return pythonHas("xlrd") && pythonHas("olefile") && pythonHas("xlwt") && pythonHas("openpyxl"); }

std::vector<std::string> read(const std::string& mode, const std::string& file) {
  CommandResult r = runCommand(std::string(KORVO_PYTHON) + " " +
                               shellQuote(sourcePath("biff/sheet/rowscols_read.py").string()) + " " + mode +
                               " " + shellQuote(file));
  EXPECT_EQ(r.status, 0) << mode << " " << file;
  std::vector<std::string> out;
  std::istringstream in(r.output);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The lines of `after` that are not in `before`, and those of `before` not in `after`.
std::pair<std::vector<std::string>, std::vector<std::string>> diff(const std::vector<std::string>& before,
                                                                   const std::vector<std::string>& after) {
  std::pair<std::vector<std::string>, std::vector<std::string>> d;
  for (const auto& l : after)
    if (std::find(before.begin(), before.end(), l) == before.end()) d.first.push_back(l);
  for (const auto& l : before)
    if (std::find(after.begin(), after.end(), l) == after.end()) d.second.push_back(l);
  return d;
}

// The fixtures of rowscols_fixtures.py, made once per test in a folder of its own; the
// LibreOffice one is "" where soffice is missing (a failure where soffice made no file).
struct Fixtures {
  fs::path dir;
  std::string xlwt, libreoffice;
  explicit Fixtures(const std::string& name) : dir(scratchDir(name)) {
    if (runCommand(std::string(KORVO_PYTHON) + " " + shellQuote(sourcePath("biff/sheet/rowscols_fixtures.py").string()) +
                   " " + shellQuote(dir.string())).status != 0)
      return;
    xlwt = (dir / "xlwt.xls").string();
    if (!haveProgram("soffice")) return;
    runCommand("soffice --headless -env:UserInstallation=file://" + (dir / "lo-profile").string() +
               " --convert-to 'xls:MS Excel 97' --outdir " + shellQuote(dir.string()) + " " +
               shellQuote((dir / "source.xlsx").string()) + " >/dev/null 2>&1");
    if (fs::exists(dir / "source.xls")) libreoffice = (dir / "source.xls").string();
    else ADD_FAILURE() << "LibreOffice made no source.xls";
  }
};

// A returned text, "(null)" for none.
std::string text_(const char* text) { return text ? text : "(null)"; }

// gnumeric's ssconvert opens the file (true, the test marked skipped, where it is not installed).
bool gnumericOpens(const std::string& file) {
  if (!haveOrSkip(haveProgram("ssconvert"), "gnumeric's ssconvert is missing")) return true;
  return runCommand("ssconvert " + shellQuote(file) + " " + shellQuote(file + ".csv") + " >/dev/null 2>&1").status == 0 &&
         fs::exists(file + ".csv");
}

std::string roundTrip(const std::string& in, const std::string& out) {
  Book b(kvCreateBookA());
  EXPECT_TRUE(b->load(in.c_str())) << b->errorMessage();
  EXPECT_TRUE(b->save(out.c_str())) << b->errorMessage();
  return out;
}

}  // namespace

TEST(XlsRowsColsInterop, XlrdReadsWhatTheOperationsWrote) {
  if (!haveReaders()) GTEST_SKIP() << "Debian's python3 with xlrd, olefile, xlwt and openpyxl is missing";
  const fs::path dir = scratchDir("XlsRowsColsInterop_ops");
  Book b(kvCreateBookA());
  ISheetT<char>* s = b->addSheet("Ops");
  for (int r = 0; r < 8; ++r) ASSERT_TRUE(s->writeNum(r, 0, r));
  ASSERT_TRUE(s->setRow(1, 30));
  ASSERT_TRUE(s->setRowHidden(2, true));
  ASSERT_TRUE(s->groupRows(4, 6, true));
  ASSERT_TRUE(s->setCol(1, 1, 20));
  ASSERT_TRUE(s->setColHidden(2, true));
  ASSERT_TRUE(s->groupCols(3, 4, false));
  ASSERT_TRUE(s->setMerge(10, 11, 0, 2));
  ASSERT_TRUE(s->setMerge(13, 13, 3, 5));
  const std::string file = (dir / "ops.xls").string();
  ASSERT_TRUE(b->save(file.c_str())) << b->errorMessage();
  EXPECT_TRUE(gnumericOpens(file));
  const int w20 = (int((7 * 20 + 5) * 256.0 / 7 + 0.5));
  EXPECT_EQ(read("xlrd", file), (std::vector<std::string>{
                                    "sheet Ops",
                                    "col 1 " + std::to_string(w20) + " 0 0 0",
                                    "col 2 2341 1 0 0",
                                    "col 3 2340 0 1 0",
                                    "col 4 2340 0 1 0",
                                    "row 0 255 0 0 0",
                                    "row 1 600 0 0 0",
                                    "row 2 255 1 0 0",
                                    "row 3 255 0 0 0",
                                    "row 4 255 1 1 0",
                                    "row 5 255 1 1 0",
                                    "row 6 255 1 1 0",
                                    "row 7 255 0 0 0",
                                    "row 10 255 0 0 0",
                                    "row 11 255 0 0 0",
                                    "row 13 255 0 0 0",
                                    "merged 10 12 0 3",
                                    "merged 13 14 3 6",
                                }));
  // LibreOffice reads the same: converted to .xlsx, openpyxl finds the merges, heights, hidden
  // rows and columns and outline levels.
  if (haveOrSkip(haveProgram("soffice"), "LibreOffice is missing")) {
    runCommand("soffice --headless -env:UserInstallation=file://" + (dir / "lo-profile").string() +
               " --convert-to xlsx --outdir " + shellQuote(dir.string()) + " " + shellQuote(file) +
               " >/dev/null 2>&1");
    EXPECT_EQ(read("openpyxl", (dir / "ops.xlsx").string()),
              (std::vector<std::string>{"sheet Ops", "merged A11:C12", "merged D14:F14", "row 1 12.75 0 0",
                                        "row 2 30.0 0 0", "row 3 12.75 1 0", "row 4 12.75 0 0", "row 5 12.75 1 1",
                                        "row 6 12.75 1 1", "row 7 12.75 1 1", "row 8 12.75 0 0", "row 11 12.75 0 0",
                                        "row 12 12.75 0 0", "row 14 12.75 0 0", "col 2 2 20.7 0 0", "col 3 3 9.14 1 0",
                                        "col 4 5 9.14 0 1"}));
  }
  Book again(kvCreateBookA());
  ASSERT_TRUE(again->load(file.c_str()));
  ISheetT<char>* t = again->getSheet(0);
  EXPECT_EQ(t->rowHeight(1), 30.0);
  EXPECT_TRUE(t->rowHidden(5));
  EXPECT_EQ(t->colWidth(1), 20.0);
  EXPECT_TRUE(t->colHidden(2));
  EXPECT_EQ(t->mergeSize(), 2);
}

TEST(XlsRowsColsInterop, FilesOfOtherWritersKeepTheirRecords) {
  if (!haveReaders()) GTEST_SKIP() << "Debian's python3 with xlrd, olefile, xlwt and openpyxl is missing";
  Fixtures fx("XlsRowsColsInterop_keep");
  ASSERT_FALSE(fx.xlwt.empty());
  std::vector<std::string> files = {fx.xlwt};
  if (haveOrSkip(!fx.libreoffice.empty(), "LibreOffice is missing")) files.push_back(fx.libreoffice);
  for (const std::string& file : files) {
    const std::string back = roundTrip(file, (fx.dir / ("back-" + fs::path(file).filename().string())).string());
    std::vector<std::string> original = read("records", file), ours = read("records", back);
    // A sheet without a DefColWidth record is written with the default one.
    const std::string defColWidth = "1 DefColWidth 0800";
    if (std::find(original.begin(), original.end(), defColWidth) == original.end())
      ours.erase(std::remove(ours.begin(), ours.end(), defColWidth), ours.end());
    EXPECT_EQ(ours, original) << file;
    EXPECT_EQ(read("xlrd", back), read("xlrd", file)) << file;
    EXPECT_EQ(read("formulas", back), read("formulas", file)) << file;
  }
}

TEST(XlsRowsColsInterop, OneEditShowsOnlyThatEdit) {
  if (!haveReaders()) GTEST_SKIP() << "Debian's python3 with xlrd, olefile, xlwt and openpyxl is missing";
  Fixtures fx("XlsRowsColsInterop_edit");
  ASSERT_FALSE(fx.xlwt.empty());
  const std::string out = (fx.dir / "edited.xls").string();
  {
    Book b(kvCreateBookA());
    ASSERT_TRUE(b->load(fx.xlwt.c_str()));
    ASSERT_TRUE(b->getSheet(0)->setRow(7, 20));
    ASSERT_TRUE(b->save(out.c_str()));
  }
  auto d = diff(read("xlrd", fx.xlwt), read("xlrd", out));
  EXPECT_EQ(d.first, std::vector<std::string>{"row 7 400 0 0 0"});
  EXPECT_EQ(d.second, std::vector<std::string>{"row 7 600 0 0 0"});
  {
    Book b(kvCreateBookA());
    ASSERT_TRUE(b->load(fx.xlwt.c_str()));
    ASSERT_TRUE(b->getSheet(0)->setMerge(20, 21, 0, 0));
    ASSERT_TRUE(b->save(out.c_str()));
  }
  d = diff(read("xlrd", fx.xlwt), read("xlrd", out));
  EXPECT_EQ(d.first, (std::vector<std::string>{"row 20 255 0 0 0", "row 21 255 0 0 0", "merged 20 22 0 1"}));
  EXPECT_TRUE(d.second.empty());
}

// Rows inserted above a shared formula move the whole group, and a removal that parts the
// group gives the cells below tokens of their own: every cell still shows the group's formula
// at its place (the shared tokens are relative), in our reader, after a fresh load and in xlrd.
TEST(XlsRowsColsInterop, SharedFormulasMoveWithTheirCells) {
  if (!haveReaders()) GTEST_SKIP() << "Debian's python3 with xlrd, olefile, xlwt and openpyxl is missing";
  Fixtures fx("XlsRowsColsInterop_shared");
  if (fx.libreoffice.empty()) GTEST_SKIP() << "LibreOffice is missing";
  Book b(kvCreateBookA());
  ASSERT_TRUE(b->load(fx.libreoffice.c_str()));
  ISheetT<char>* s = b->getSheet(0);
  ASSERT_STREQ(s->readFormula(4, 1), "A5*2");
  ASSERT_TRUE(s->insertRow(0, 1));
  ASSERT_TRUE(s->removeRow(5, 5));
  const std::string out = (fx.dir / "shared.xls").string();
  ASSERT_TRUE(b->save(out.c_str()));
  EXPECT_TRUE(gnumericOpens(out));
  Book again(kvCreateBookA());
  ASSERT_TRUE(again->load(out.c_str()));
  std::vector<std::string> cells = read("formulas", out);
  for (int r = 2; r < 21; ++r) {
    const std::string expected = "A" + std::to_string(r + 1) + "*2";
    EXPECT_EQ(text_(s->readFormula(r, 1)), expected) << r;
    EXPECT_EQ(text_(again->getSheet(0)->readFormula(r, 1)), expected) << r;
    // xlrd finds the cell with its cached value, twice the number beside it.
    const double a = again->getSheet(0)->readNum(r, 0);
    std::ostringstream line;
    line << "Merges " << r << " 1 " << a * 2 << ".0";
    EXPECT_NE(std::find(cells.begin(), cells.end(), line.str()), cells.end()) << line.str();
  }
}

// An array formula computes its cells together: an edit that would part them is refused and
// changes nothing; one that moves the whole group moves its range with it.
TEST(XlsRowsColsInterop, ArrayFormulasMoveWholeOrNotAtAll) {
  if (!haveReaders()) GTEST_SKIP() << "Debian's python3 with xlrd, olefile, xlwt and openpyxl is missing";
  Fixtures fx("XlsRowsColsInterop_array");
  if (fx.libreoffice.empty()) GTEST_SKIP() << "LibreOffice is missing";
  Book b(kvCreateBookA());
  ASSERT_TRUE(b->load(fx.libreoffice.c_str()));
  ISheetT<char>* s = b->getSheet(0);
  const std::string text = text_(s->readFormula(1, 12));
  ASSERT_NE(text, "?");
  EXPECT_FALSE(s->insertRow(1, 1));
  EXPECT_STREQ(b->errorMessage(), "can't change part of an array");
  EXPECT_FALSE(s->removeRow(2, 2));
  EXPECT_FALSE(s->clear(1, 1, 12, 12));
  EXPECT_STREQ(b->errorMessage(), "can't change part of an array");
  EXPECT_EQ(s->readNum(2, 0), 3.0);  // nothing moved
  ASSERT_TRUE(s->insertRow(0, 0));
  ASSERT_TRUE(s->insertCol(0, 0));
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(text_(s->readFormula(r, 13)), text) << r;
  const std::string out = (fx.dir / "array.xls").string();
  ASSERT_TRUE(b->save(out.c_str()));
  EXPECT_TRUE(gnumericOpens(out));
  Book again(kvCreateBookA());
  ASSERT_TRUE(again->load(out.c_str()));
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(text_(again->getSheet(0)->readFormula(r, 13)), text) << r;
  std::vector<std::string> cells = read("formulas", out);
  for (const char* line : {"Merges 1 13 2.0", "Merges 2 13 4.0", "Merges 3 13 6.0"})
    EXPECT_NE(std::find(cells.begin(), cells.end(), line), cells.end()) << line;
  ASSERT_TRUE(again->getSheet(0)->clear(0, 5, 13, 13));
}
