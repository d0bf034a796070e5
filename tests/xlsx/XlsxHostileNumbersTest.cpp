// Small packages whose numbers (a column span, a range, a row number, a count, an index) name far
// more than the file holds. Each must load or be refused with a message, read back what the file
// says, and save without growing beyond what the file says: one <col> span over every column stays
// one span, a range over the whole sheet stays one range. The edits that walk every range of a
// sheet (clearing, removing rows) must cost what the ranges are, not their square.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "../common/BookPtr.h"
#include "../common/SavesAgain.h"
#include "../common/TestUtil.h"
#include "../xml/book/ZipFixture.h"
#include "OneSheetPackage.h"
#include "core/BookFactory.h"
#include "core/TextConv.h"
#include "xml/book/ZipReader.h"
#include "xml/book/ZipWriter.h"

using namespace korvo;
using korvo_test::BookPtr;
using korvo_test::kMain;
using korvo_test::Package;

namespace {


std::string repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// The entry `name` of a package.
std::string entryOf(const std::string& package, const std::wstring& name) {
  ZipReader zip(package.data(), unsigned(package.size()));
  for (size_t i = 0; i < zip.size(); ++i)
    if (zip.name(i) == name) return korvo_test::entryBytes(zip, i);
  return std::string();
}

std::string saveRaw(IBookT<char>& book) {
  const char* data = nullptr;
  unsigned size = 0;
  EXPECT_TRUE(book.saveRaw(&data, &size)) << book.errorMessage();
  return std::string(data ? data : "", size);
}

struct LoadCase {
  const char* what;
  Package package;
  const char* refusal;   // the message of a package that must be refused; null: it loads
  const char* savedSheet;  // a text the saved sheet part must hold
  size_t savedSheetMax;    // the saved sheet part's size stays below this
};

std::vector<LoadCase> loadCases() {
  std::vector<LoadCase> cases;
  auto add = [&](const char* what, Package p, const char* refusal, const char* saved, size_t max = 4096) {
    cases.push_back({what, std::move(p), refusal, saved, max});
  };
  Package p;
  p.before = "<cols><col min=\"1\" max=\"16384\" width=\"20\" customWidth=\"1\"/></cols>";
  add("a col over every column stays one span", p, nullptr, "<col min=\"1\" max=\"16384\" width=\"20\"");
  p.before = "<cols><col min=\"1\" max=\"4294967295\" width=\"20\" customWidth=\"1\" style=\"0\"/></cols>";
  add("a col past the last column", p, nullptr, "max=\"4294967295\"");
  p.before = "<cols><col min=\"4294967295\" max=\"1\" width=\"20\" customWidth=\"1\"/></cols>";
  add("a col whose min is past its max", p, nullptr, "<col min=\"4294967295\" max=\"1\"");
  p.before = "<cols>" + repeat("<col min=\"1\" max=\"16384\" width=\"9\" hidden=\"1\"/>", 3000) + "</cols>";
  add("3,000 cols over every column", p, nullptr, "<col min=\"1\" max=\"16384\"", 200000);
  p = Package();
  p.after = "<mergeCells count=\"1\"><mergeCell ref=\"A1:XFD1048576\"/></mergeCells>";
  add("a merged range over the whole sheet", p, nullptr, "<mergeCell ref=\"A1:XFD1048576\"/>");
  p.after = "<mergeCells>" + repeat("<mergeCell ref=\"A1:XFD1048576\"/>", 5000) + "</mergeCells>";
  add("5,000 merged ranges over the whole sheet", p, nullptr, "<mergeCell ref=\"A1:XFD1048576\"/>", 200000);
  p.after = "<conditionalFormatting sqref=\"" + repeat("A1:XFD1048576 ", 2000) +
            "A1\"><cfRule type=\"cellIs\" dxfId=\"0\" priority=\"1\" operator=\"equal\"><formula>1</formula>"
            "</cfRule></conditionalFormatting><dataValidations count=\"1\"><dataValidation type=\"whole\" sqref=\"" +
            repeat("A1:XFD1048576 ", 2000) + "A1\"><formula1>1</formula1></dataValidation></dataValidations>"
            "<hyperlinks><hyperlink ref=\"A1:XFD1048576\" location=\"S!A1\"/></hyperlinks>";
  add("rule, validation and link ranges over the whole sheet", p, nullptr, "<hyperlink ref=\"A1:XFD1048576\"", 100000);
  p = Package();
  p.before = "<dimension ref=\"A1:XFD1048576\"/><sheetViews><sheetView workbookViewId=\"0\"><selection "
             "activeCell=\"XFD1048576\" sqref=\"" + repeat("A1:XFD1048576 ", 2000) + "A1\"/></sheetView></sheetViews>";
  p.data = "<row r=\"1\" spans=\"1:4294967295\"><c r=\"A1\"><f t=\"shared\" ref=\"A1:XFD1048576\" si=\"0\">B1+1</f>"
           "<v>1</v></c><c r=\"B1\"><f t=\"array\" ref=\"B1:XFD1048576\">C1:C2*2</f><v>1</v></c></row>"
           "<row r=\"1048576\" outlineLevel=\"7\"><c r=\"XFD1048576\"><f t=\"shared\" si=\"0\"/><v>2</v></c></row>";
  p.after = "<autoFilter ref=\"A1:XFD1048576\"/>";
  add("formula, filter, view and dimension ranges over the whole sheet", p, nullptr,
      "<f t=\"shared\" ref=\"A1:XFD1048576\" si=\"0\">B1+1</f>", 100000);
  p = Package();
  p.data = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>4294967295</v></c><c r=\"B1\" s=\"4294967295\"><v>1</v></c></row>";
  p.sst = "<sst xmlns=\"" + kMain + "\" count=\"4294967295\" uniqueCount=\"4294967295\"><si><t>x</t></si></sst>";
  add("a string index, a style index and string counts far out", p, nullptr, "<c r=\"B1\" s=\"4294967295\"");
  p = Package();
  p.data = "<row r=\"99999999999999999999\"><c><v>1</v></c></row>";
  add("a row number of 20 digits", p, "invalid attribute value: r=\"99999999999999999999\"", nullptr);
  p.data = "<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>";
  add("a cell past the last column", p, "incorrect cell reference: XFE1", nullptr);
  // Counted rows and cells: a 45 KB package of 5,000,000 empty rows held 300 MB, then failed to
  // save.
  p.data = repeat("<row/>", 1048577);
  add("more rows than the sheet has", p, "incorrect row number: 1048577", nullptr);
  p.data = "<row>" + repeat("<c/>", 16385) + "</row>";
  add("more cells in a row than the sheet has columns", p, "incorrect cell reference: XFE1", nullptr);
  p.data = "<row/>";
  p.after = "<extLst><ext uri=\"x\">" + repeat("<a:x xmlns:a=\"u\">", 100000) + repeat("</a:x>", 100000) +
            "</ext></extLst>";
  add("elements nested 100,000 deep", p, "elements are nested too deeply", nullptr);
  p = Package();
  p.names = "<definedName name=\"_xlnm.Print_Area\" localSheetId=\"0\">" + repeat("S!$A$1:$XFD$1048576,", 2000) +
            "S!$A$1</definedName><definedName name=\"_xlnm.Print_Titles\" localSheetId=\"0\">S!$A:$XFD,S!$1:$1048576"
            "</definedName>";
  add("print area and titles over the whole sheet", p, nullptr, "<sheetData>");
  return cases;
}

}  // namespace

TEST(XlsxHostileNumbers, LoadReadAndSaveWithoutExpanding) {
  for (const LoadCase& c : loadCases()) {
    SCOPED_TRACE(c.what);
    BookPtr<> book(newXmlBook<char>());
    const std::string in = c.package.bytes();
    const bool loaded = book->loadRaw(in.data(), unsigned(in.size()));
    if (c.refusal) {
      EXPECT_FALSE(loaded);
      EXPECT_NE(std::string(book->errorMessage()).find(c.refusal), std::string::npos) << book->errorMessage();
      continue;
    }
    ASSERT_TRUE(loaded) << book->errorMessage();
    ISheetT<char>* sheet = book->getSheet(0);
    ASSERT_NE(sheet, nullptr);
    // Reads over the whole grid answer from what the file holds.
    for (int row : {0, 1, 1048575})
      for (int col : {0, 1, 16383}) {
        sheet->cellType(row, col);
        sheet->readStr(row, col);
        sheet->readNum(row, col);
        sheet->readFormula(row, col);
        sheet->cellFormat(row, col);
        sheet->colWidth(col);
        sheet->rowHeight(row);
        int rf, rl, cf, cl;
        sheet->getMerge(row, col, &rf, &rl, &cf, &cl);
      }
    int rf = 0, rl = 0, cf = 0, cl = 0;
    sheet->printArea(&rf, &rl, &cf, &cl);
    for (int i = 0; i < sheet->hyperlinkSize(); ++i) sheet->hyperlink(i, &rf, &rl, &cf, &cl);
    const std::string package = saveRaw(*book);
    EXPECT_EQ(korvo_test::loadsAgain(package.data(), unsigned(package.size()), false), "");
    const std::string saved = entryOf(package, L"/xl/worksheets/sheet1.xml");
    EXPECT_NE(saved.find(c.savedSheet), std::string::npos) << saved.substr(0, 2000);
    EXPECT_LT(saved.size(), c.savedSheetMax);
  }
}

// Edits that visit every merged range of a sheet of 200,000 ranges (a 1 MB package). Dropping
// the ranges one at a time made each edit quadratic: 10 to 20 seconds each, some 25 times the
// load of the package, where one pass takes a tenth of it. Loading is the yardstick, so a busy
// machine slows both sides alike.
TEST(XlsxHostileNumbers, EditsOverManyMergedRangesCostTheirRanges) {
  const int kRanges = 200000;
  Package p;
  p.data.clear();
  for (int i = 1; i <= kRanges; ++i) p.after += "<mergeCell ref=\"A" + std::to_string(i) + ":B" + std::to_string(i) + "\"/>";
  p.after = "<mergeCells>" + p.after + "</mergeCells>";
  const std::string in = p.bytes();
  struct Edit {
    const char* what;
    bool (*run)(ISheetT<char>&);
    int mergesLeft;
    int rowLeft;  // the row of the range left, when one is
  };
  const Edit edits[] = {
      {"clear the whole sheet", [](ISheetT<char>& s) { return s.clear(0, 1048575, 0, 16383); }, 0, 0},
      {"clear all but the last row", [](ISheetT<char>& s) { return s.clear(0, kRanges - 2, 0, 1); }, 1, kRanges - 1},
      {"remove all but the first row", [](ISheetT<char>& s) { return s.removeRow(1, kRanges - 1); }, 1, 0},
      {"remove the columns", [](ISheetT<char>& s) { return s.removeCol(0, 1); }, 0, 0},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.what);
    BookPtr<> book(newXmlBook<char>());
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(book->loadRaw(in.data(), unsigned(in.size()))) << book->errorMessage();
    const auto loaded = std::chrono::steady_clock::now();
    ISheetT<char>* sheet = book->getSheet(0);
    ASSERT_EQ(sheet->mergeSize(), kRanges);
    EXPECT_TRUE(e.run(*sheet)) << book->errorMessage();
    const auto edited = std::chrono::steady_clock::now();
    EXPECT_LT(edited - loaded, loaded - start);
    EXPECT_EQ(sheet->mergeSize(), e.mergesLeft);
    if (e.mergesLeft == 1) {
      int rf = 0, rl = 0, cf = 0, cl = 0;
      EXPECT_TRUE(sheet->merge(0, &rf, &rl, &cf, &cl));
      EXPECT_EQ(rf, e.rowLeft);
      EXPECT_EQ(rl, rf);
      EXPECT_EQ(cl, 1);
    }
  }
}
