// Worksheets through the whole book: what the library writes reads the same in openpyxl and
// LibreOffice, and what openpyxl writes reads the same in the library.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "BookPtr.h"
#include "TestUtil.h"
#include "core/BookFactory.h"
#include "korvo/IBookT.h"

using namespace korvo;
using namespace korvo_test;
namespace fs = std::filesystem;

namespace {

// Compares what the library and other programs make of the same .xlsx file, with real files in
// scratch directories. One test fills a book, saves it, and has a Python script dump it for
// comparison with a fixed text, once as written and once after a load and save by the library;
// LibreOffice then converts the first file to csv. The other test has the script make a workbook,
// which the library loads. A script that fails returns its output behind "failed: ", so the
// comparison fails and shows the reason.
std::string e2e(const std::string& command, const fs::path& file) {
  CommandResult r = runCommand(std::string(KORVO_PYTHON) + " " + shellQuote(sourcePath("xml/sheet/sheet_e2e.py")) +
                               " " + command + " " + shellQuote(file.string()));
  return r.status == 0 ? r.output : "failed: " + r.output;
}

// Fills the first sheet of a new book with every kind of content the worksheet keeps.
void fill(IBookT<char>& book, ISheetT<char>& s) {
  ASSERT_TRUE(s.writeNum(0, 0, 0.1));
  ASSERT_TRUE(s.writeStr(0, 1, "h\xc3\xa9llo"));
  ASSERT_TRUE(s.writeBool(0, 2, true));
  ASSERT_TRUE(s.writeFormulaNum(0, 3, "SUM(A1:A3)", 1e20));
  ASSERT_TRUE(s.writeError(0, 4, ERRORTYPE_NA));
  ASSERT_TRUE(s.writeNum(1, 0, -3));
  ASSERT_TRUE(s.writeNum(2, 0, 1e20));
  ASSERT_TRUE(s.writeStr(3, 1, " lead"));
  ASSERT_TRUE(s.writeFormulaStr(3, 2, "B4&\"x\"", " leadx"));
  ASSERT_TRUE(s.setMerge(9, 10, 1, 3));
  ASSERT_TRUE(s.setRow(1, 30));
  ASSERT_TRUE(s.setRowHidden(2, true));
  ASSERT_TRUE(s.setCol(4, 4, 20));
  ASSERT_TRUE(s.setColHidden(5, true));
  ASSERT_TRUE(s.groupRows(5, 7, false));
  // The new rows lie below all content so far, and the cell written next is removed again with its
  // row, so none of these three calls may show in the dump.
  ASSERT_TRUE(s.insertRow(20, 21));  // edits on top
  ASSERT_TRUE(s.writeNum(30, 0, 7, book.format(0)));
  ASSERT_TRUE(s.removeRow(30, 30));
}

// Rows and columns are one-based here: setRow(1, 30) appears as row 2. Formulas appear as their
// text, not as the stored results. Column E was set to 20 and is stored with padding: (20 * 7 + 5)
// / 7, cut down to a multiple of 1/256, is 20.7109375.
const char expectedDump[] =
    "cell A1 float 0.1\n"
    "cell B1 str h\xc3\xa9llo\n"
    "cell C1 bool True\n"
    "cell D1 str =SUM(A1:A3)\n"
    "cell E1 str #N/A\n"
    "cell A2 int -3\n"
    "cell A3 float 1e+20\n"
    "cell B4 str  lead\n"
    "cell C4 str =B4&\"x\"\n"
    "merge B10:D11\n"
    "row 2 height 30.0 hidden 0 level 0\n"
    "row 3 height None hidden 1 level 0\n"
    "row 6 height None hidden 0 level 1\n"
    "row 7 height None hidden 0 level 1\n"
    "row 8 height None hidden 0 level 1\n"
    "col E-E width 20.7109375 hidden 0 level 0\n"
    "col F-F width 9.140625 hidden 1 level 0\n";

TEST(SheetEndToEnd, WrittenSheetsReadTheSameInOpenpyxlAndLibreOffice) {
  if (!pythonHas("openpyxl")) GTEST_SKIP() << "python3-openpyxl is missing";
  fs::path dir = scratchDir("xml_sheet_end_to_end_write");
  BookPtr<> book(newXmlBook<char>());
  ASSERT_TRUE(book);
  ISheetT<char>* s = book->addSheet("Data");
  ASSERT_NE(s, nullptr) << book->errorMessage();
  fill(*book, *s);
  fs::path file = dir / "written.xlsx";
  ASSERT_TRUE(book->save(file.string().c_str())) << book->errorMessage();
  EXPECT_EQ(e2e("dump", file), expectedDump);

  // Loaded again by the library, saved again: openpyxl still reads the same.
  BookPtr<> again(newXmlBook<char>());
  ASSERT_TRUE(again->load(file.string().c_str())) << again->errorMessage();
  fs::path file2 = dir / "again.xlsx";
  ASSERT_TRUE(again->save(file2.string().c_str())) << again->errorMessage();
  EXPECT_EQ(e2e("dump", file2), expectedDump);

  // Skips just the LibreOffice part; the comparisons above have already run.
  if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is missing";
  // A profile of its own keeps the run apart from the user's settings and from an instance that is
  // already open.
  std::string profile = "file://" + (dir / "profile").string();
  // The exit status is not looked at: if the conversion fails there is no csv file, the text stays
  // empty and the checks below fail.
  runCommand("cd " + shellQuote(dir.string()) + " && soffice -env:UserInstallation=" + profile +
             " --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76' --outdir " + shellQuote(dir.string()) + " " + shellQuote(file.string()) +
             " >/dev/null 2>&1");
  std::ifstream csv(dir / "written.csv");
  std::stringstream text;
  text << csv.rdbuf();
  std::string lines = text.str();
  std::string first = lines.substr(0, lines.find('\n'));
  // 19 counts bytes, with two for the accented letter, and ends after "1E+", so the digits of the
  // exponent are left open.
  EXPECT_EQ(first.substr(0, 19), "0.1,h\xc3\xa9llo,TRUE,1E+") << lines;
  EXPECT_NE(first.find(",#N/A"), std::string::npos) << lines;
  EXPECT_NE(lines.find("\n-3,"), std::string::npos) << lines;
  // Row 4 has an empty first field, and the leading space must survive both in the text and in the
  // formula's result.
  EXPECT_NE(lines.find("\n, lead, leadx"), std::string::npos) << lines;
}

TEST(SheetEndToEnd, OpenpyxlWorkbooksReadTheSame) {
  if (!pythonHas("openpyxl")) GTEST_SKIP() << "python3-openpyxl is missing";
  fs::path dir = scratchDir("xml_sheet_end_to_end_read");
  fs::path file = dir / "openpyxl.xlsx";
  // The script prints nothing when it succeeds, so empty output means the file was made.
  ASSERT_EQ(e2e("make", file), "");
  BookPtr<> book(newXmlBook<char>());
  ASSERT_TRUE(book->load(file.string().c_str())) << book->errorMessage();
  ISheetT<char>* s = book->getSheet(0);
  ASSERT_NE(s, nullptr) << book->errorMessage();
  EXPECT_EQ(s->readNum(0, 0), 0.1);
  EXPECT_STREQ(s->readStr(0, 1), "h\xc3\xa9llo");
  EXPECT_TRUE(s->readBool(0, 2));
  EXPECT_STREQ(s->readFormula(0, 3), "SUM(A1:A3)");
  EXPECT_EQ(s->readNum(1, 0), -3);
  EXPECT_EQ(s->readNum(2, 0), 1e20);
  int rf, rl, cf, cl;
  // Asks with D11, the bottom right cell of the merge, since any cell in it will do.
  EXPECT_TRUE(s->getMerge(10, 3, &rf, &rl, &cf, &cl));
  // Puts the four bounds into one number, here 10013.
  EXPECT_EQ(rf * 1000 + rl * 100 + cf * 10 + cl, 9 * 1000 + 10 * 100 + 1 * 10 + 3);
  EXPECT_EQ(s->rowHeight(1), 30);
  EXPECT_TRUE(s->rowHidden(2));
  // The library takes the padding of 5/7, about 0.714, off the stored width, which is just within
  // the tolerance.
  EXPECT_NEAR(s->colWidth(4), 20, 0.72);  // openpyxl stores 20 as the raw width
  EXPECT_EQ(s->firstRow(), 0);
  // The merge ends at row index 10, so it sets this end. Column E has a width but no content, so
  // it does not count in lastCol().
  EXPECT_EQ(s->lastRow(), 11);
  EXPECT_EQ(s->lastCol(), 4);
}

}  // namespace
