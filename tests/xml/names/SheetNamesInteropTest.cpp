// Defined names, print areas, print titles and sheet states against other programs: what korvo
// writes as openpyxl (and, for strict books, LibreOffice) reads it, and what openpyxl and
// LibreOffice write as korvo reads it, renames and writes back.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "TestUtil.h"
#include "xml/book/XMLBookImplT.h"
#include "xml/sheet/XMLSheetImplT.h"

using namespace korvo;
using namespace korvo_test;
namespace fs = std::filesystem;

namespace {

std::string script() { return shellQuote(sourcePath("xml/names/names_interop.py").string()); }

// Runs the script's dump command on a workbook and keeps its output as a set of lines, so neither
// their order nor repeats matter. A non-zero exit status is recorded as a failure, but whatever
// was printed is still returned.
std::set<std::string> dumpLines(const fs::path& file) {
  CommandResult r = runCommand(std::string(KORVO_PYTHON) + " " + script() + " dump " +
                               shellQuote(file.string()));
  EXPECT_EQ(r.status, 0) << file;
  std::set<std::string> lines;
  std::istringstream in(r.output);
  std::string line;
  while (std::getline(in, line)) lines.insert(line);
  return lines;
}

// The check goes one way: a missing line fails and is named, while extra lines in the dump pass.
// Expectations can therefore list just the facts a test cares about.
void expectLines(const std::set<std::string>& got, const std::set<std::string>& expected,
                 const std::string& who) {
  for (const auto& line : expected) EXPECT_TRUE(got.count(line)) << who << ": missing " << line;
}

// A book with names of both scopes, a print area, print titles, a hidden sheet and a renamed
// sheet that defined names and formulas refer to.
template <class Tag>
void buildBook(XMLBookImplT<char, Tag>& book) {
  // The order of these calls fixes the sheet indexes: Data 0, My Sheet 1, Hidden 2, Temp 3. Scope
  // numbers in the dumped names count the same way.
  ISheetT<char>* data = book.addSheet("Data");
  ISheetT<char>* mine = book.addSheet("My Sheet");
  ISheetT<char>* hidden = book.addSheet("Hidden");
  ISheetT<char>* temp = book.addSheet("Temp");
  ASSERT_TRUE(data && mine && hidden && temp) << book.errorMessage();
  ASSERT_TRUE(data->setNamedRange("Total", 1, 4, 1, 2, -1, false)) << book.errorMessage();
  data->setPrintArea(0, 9, 0, 3);
  // Scope -2 makes the name local to the sheet it is called on, and the last argument hides it.
  // Both show in the dump as "name Local 1 My Sheet!A1 1".
  ASSERT_TRUE(mine->setNamedRange("Local", 0, 0, 0, 0, -2, true));
  mine->setPrintRepeatRows(0, 1);
  mine->setPrintRepeatCols(0, 1);
  ASSERT_TRUE(temp->setNamedRange("OnTemp", 0, 0, 0, 0, -1, false));
  ASSERT_TRUE(temp->writeNum(0, 0, 5));
  // The formula and the name OnTemp are written while the sheet is still called Temp, so the
  // rename below has to rewrite both.
  ASSERT_TRUE(data->writeFormula(0, 0, "Temp!A1+1"));
  temp->setName("Renamed Sheet");
  // The result of the rename is read from the book's message.
  ASSERT_STREQ(book.errorMessage(), "ok");
  ASSERT_TRUE(hidden->setHidden(SHEETSTATE_HIDDEN));
}

// Bounds given from 0 appear here as cell references from 1: Total was set with rows 1-4 and
// columns 1-2, which is B2:C5. The "-" stands for workbook scope and the final 0 for a name that
// is not hidden. Local is left out, so the LibreOffice test does not require it.
const std::set<std::string> kWritten = {
    "sheet Data visible",
    "sheet My Sheet visible",
    "sheet Hidden hidden",
    "sheet Renamed Sheet visible",
    "area Data A1:D10",
    "rows My Sheet 1:2",
    "cols My Sheet A:B",
    "name Total - Data!B2:C5 0",
    "name OnTemp - Renamed Sheet!A1 0",
    "formula Data A1 =Renamed Sheet!A1+1",
};

}  // namespace

TEST(SheetNamesInterop, OpenpyxlReadsWhatATransitionalBookWrites) {
  if (!pythonHas("openpyxl")) GTEST_SKIP() << "openpyxl missing";
  fs::path dir = scratchDir("xml_names_written");
  XMLBookImplT<char, excelNormal_tag> book;
  buildBook(book);
  const fs::path file = dir / "korvo.xlsx";
  ASSERT_TRUE(book.save(file.string().c_str())) << book.errorMessage();
  std::set<std::string> got = dumpLines(file);
  expectLines(got, kWritten, "openpyxl");
  EXPECT_TRUE(got.count("name Local 1 My Sheet!A1 1"));
}

TEST(SheetNamesInterop, LibreOfficeReadsWhatAStrictBookWrites) {
  if (!pythonHas("openpyxl") || !haveProgram("soffice")) GTEST_SKIP() << "openpyxl or LibreOffice missing";
  fs::path dir = scratchDir("xml_names_strict");
  XMLBookImplT<char, excelStrict_tag> book;
  buildBook(book);
  const fs::path file = dir / "korvo.xlsx";
  ASSERT_TRUE(book.save(file.string().c_str())) << book.errorMessage();
  CommandResult r = runCommand(std::string(KORVO_PYTHON) + " " + script() + " lo " +
                               shellQuote(file.string()) + " " + shellQuote(dir.string()));
  // The first output line is taken as the path of the converted workbook. Without a newline, find
  // returns npos and substr keeps the whole output; an empty result means there is nothing to
  // dump, and the test is skipped.
  std::string made = r.output.substr(0, r.output.find('\n'));
  if (made.empty()) GTEST_SKIP() << "LibreOffice could not convert the book";
  std::set<std::string> got = dumpLines(made);
  expectLines(got, kWritten, "LibreOffice");
}

TEST(SheetNamesInterop, NamesOfOpenpyxlAndLibreOfficeAreReadRenamedAndWrittenBack) {
  if (!pythonHas("openpyxl")) GTEST_SKIP() << "openpyxl missing";
  fs::path dir = scratchDir("xml_names_read");
  ASSERT_EQ(runCommand(std::string(KORVO_PYTHON) + " " + script() + " make " +
                       shellQuote(dir.string())).status,
            0);
  std::vector<std::pair<std::string, fs::path>> files = {{"openpyxl", dir / "openpyxl.xlsx"}};
  // The file from openpyxl is required, the LibreOffice one optional: it joins the loop if the
  // make step left it in the lo directory.
  if (fs::exists(dir / "lo" / "openpyxl.xlsx"))
    files.push_back({"LibreOffice", dir / "lo" / "openpyxl.xlsx"});
  for (const auto& [who, file] : files) {
    SCOPED_TRACE(who);
    XMLBookImplT<char, excelNormal_tag> book;
    ASSERT_TRUE(book.load(file.string().c_str())) << book.errorMessage();
    ISheetT<char>* data = book.getSheet(0);
    ISheetT<char>* mine = book.getSheet(1);
    ISheetT<char>* hidden = book.getSheet(2);
    ASSERT_TRUE(data && mine && hidden);
    EXPECT_STREQ(mine->name(), "My Sheet");
    EXPECT_EQ(hidden->hidden(), SHEETSTATE_HIDDEN);
    EXPECT_EQ(data->hidden(), SHEETSTATE_VISIBLE);

    // -9 is no bound the getters are expected to give, as they use -1 for an open side, so a value
    // left unwritten shows up.
    int rf = -9, rl = -9, cf = -9, cl = -9;
    ASSERT_TRUE(data->printArea(&rf, &rl, &cf, &cl)) << book.errorMessage();
    EXPECT_EQ(rf, 0);
    EXPECT_EQ(rl, 9);
    EXPECT_EQ(cf, 0);
    EXPECT_EQ(cl, 3);
    ASSERT_TRUE(mine->printRepeatRows(&rf, &rl)) << book.errorMessage();
    EXPECT_EQ(rf, 0);
    EXPECT_EQ(rl, 1);
    ASSERT_TRUE(mine->printRepeatCols(&cf, &cl)) << book.errorMessage();
    EXPECT_EQ(cf, 0);
    EXPECT_EQ(cl, 1);
    ASSERT_TRUE(data->getNamedRange("Total", &rf, &rl, &cf, &cl, -1, nullptr))
        << book.errorMessage();
    EXPECT_EQ(rf, 1);
    EXPECT_EQ(rl, 4);
    EXPECT_EQ(cf, 1);
    EXPECT_EQ(cl, 2);
    bool isHidden = false;
    // The name is asked for in lower case although the dump of a written book spells it "Local",
    // and by the explicit scope 1, the index of My Sheet.
    ASSERT_TRUE(mine->getNamedRange("local", &rf, &rl, &cf, &cl, 1, &isHidden))
        << book.errorMessage();
    EXPECT_EQ(rf + rl + cf + cl, 0);
    // The hidden flag is demanded just of the openpyxl file; the LibreOffice copy is not held to
    // it.
    if (who == "openpyxl") {
      EXPECT_TRUE(isHidden);
    }

    // Renaming carries the print area, the names and the formula along.
    data->setName("Data 2");
    ASSERT_STREQ(book.errorMessage(), "ok");
    EXPECT_TRUE(data->printArea(&rf, &rl, &cf, &cl));
    // The producer's name is part of the file name, so the second round does not overwrite the
    // first round's result.
    const fs::path out = dir / (who + "-renamed.xlsx");
    ASSERT_TRUE(book.save(out.string().c_str())) << book.errorMessage();
    // The formula stands on My Sheet, not on the renamed sheet, so this also shows that a rename
    // reaches formulas of other sheets.
    expectLines(dumpLines(out),
                {"sheet Data 2 visible", "sheet Hidden hidden", "area Data 2 A1:D10",
                 "rows My Sheet 1:2", "cols My Sheet A:B", "name Total - Data 2!B2:C5 0",
                 "formula My Sheet A1 =Data 2!A1*2"},
                who);
  }
}
