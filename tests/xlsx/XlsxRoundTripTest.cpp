// Whole .xlsx packages through the public book: new books read by independent readers, and
// packages written by other producers loaded and saved again with every part kept.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../common/TestUtil.h"
#include "api/BookFactory.h"
#include "xml/book/XMLBookProxy.h"

using namespace korvo;
using namespace korvo_test;

namespace {

struct Released {
  void operator()(IBookT<char>* book) const { book->release(); }
};
using BookPtr = std::unique_ptr<IBookT<char>, Released>;

BookPtr newBook() { return BookPtr(newXmlBook<char>()); }

bool haveOpenpyxl() { return pythonHas("openpyxl") && pythonHas("xlsxwriter"); }

// The fixtures of make_packages.py, made once per test program run.
const std::filesystem::path& fixtures() {
  static const std::filesystem::path dir = [] {
    auto d = scratchDir("XlsxFixtures");
    runCommand(std::string(KORVO_PYTHON) + " " +
               shellQuote(sourcePath("xlsx/make_packages.py").string()) + " " +
               shellQuote(d.string()));
    return d;
  }();
  return dir;
}

std::string soffice(const std::filesystem::path& dir, const std::string& format,
                    const std::filesystem::path& input) {
  const std::string profile = "file://" + (dir / "profile").string();
  runCommand("cd " + shellQuote(dir.string()) + " && soffice -env:UserInstallation=" + profile +
             " --headless --convert-to " + shellQuote(format) + " --outdir " + shellQuote(dir.string()) + " " +
             shellQuote(input.string()) + " >/dev/null 2>&1");
  return (dir / (input.stem().string() + "." + format.substr(0, format.find(':')))).string();
}

std::string compare(const std::string& original, const std::string& saved) {
  auto r = runCommand(std::string(KORVO_PYTHON) + " " +
                      shellQuote(sourcePath("xlsx/compare_packages.py").string()) + " " +
                      shellQuote(original) + " " + shellQuote(saved));
  return r.status == 0 ? std::string() : r.output + "(status " + std::to_string(r.status) + ")";
}

}  // namespace

TEST(XlsxNewBook, OpensInOpenpyxl) {
  if (!haveOpenpyxl()) GTEST_SKIP() << "python3-openpyxl is missing";
  const auto dir = scratchDir("XlsxNewBookOpenpyxl");
  auto book = newBook();
  ISheetT<char>* first = book->addSheet("First");
  ASSERT_NE(first, nullptr) << book->errorMessage();
  ISheetT<char>* second = book->addSheet("Second one");
  ASSERT_NE(second, nullptr) << book->errorMessage();
  first->writeStr(0, 0, "hello");
  first->writeNum(1, 0, 2.5);
  const std::string path = (dir / "new.xlsx").string();
  ASSERT_TRUE(book->save(path.c_str())) << book->errorMessage();
  auto r = runPython(
      "import sys, openpyxl\n"
      "wb = openpyxl.load_workbook(sys.argv[1])\n"
      "print(wb.sheetnames, wb['First']['A1'].value, wb['First']['A2'].value)\n",
      shellQuote(path));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "['First', 'Second one'] hello 2.5\n");
}

TEST(XlsxNewBook, OpensInLibreOffice) {
  if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is missing";
  const auto dir = scratchDir("XlsxNewBookLibreOffice");
  auto book = newBook();
  ISheetT<char>* sheet = book->addSheet("Only");
  ASSERT_NE(sheet, nullptr) << book->errorMessage();
  sheet->writeStr(0, 0, "cell");
  sheet->writeNum(0, 1, 42);
  const auto path = dir / "new.xlsx";
  ASSERT_TRUE(book->save(path.string().c_str())) << book->errorMessage();
  const std::string csv = soffice(dir, "csv", path);
  EXPECT_EQ(readFile(csv), "cell,42\n");
}

TEST(XlsxRoundTrip, ForeignPackagesKeepEveryPart) {
  if (!haveOpenpyxl()) GTEST_SKIP() << "python3-openpyxl or python3-xlsxwriter is missing";
  const auto dir = scratchDir("XlsxRoundTrip");
  std::vector<std::string> inputs = {(fixtures() / "openpyxl.xlsx").string(),
                                     (fixtures() / "xlsxwriter.xlsx").string()};
  if (haveProgram("soffice")) {
    const std::string made = soffice(dir, "xlsx:Calc MS Excel 2007 XML",
                                     fixtures() / "xlsxwriter.xlsx");
    ASSERT_TRUE(std::filesystem::exists(made));
    std::filesystem::rename(made, dir / "libreoffice.xlsx");
    inputs.push_back((dir / "libreoffice.xlsx").string());
  }
  for (const auto& input : inputs) {
    auto book = newBook();
    ASSERT_TRUE(book->load(input.c_str())) << input << ": " << book->errorMessage();
    EXPECT_TRUE(static_cast<XMLBookProxy<char>*>(book.get())->isNormalMode());
    const std::string saved = (dir / ("saved-" + std::filesystem::path(input).filename().string())).string();
    ASSERT_TRUE(book->save(saved.c_str())) << book->errorMessage();
    EXPECT_EQ(compare(input, saved), "") << input;
  }
  // LibreOffice reads the saved package as it reads the original.
  if (haveProgram("soffice")) {
    const auto original = dir / "original";
    const auto resaved = dir / "resaved";
    std::filesystem::create_directories(original);
    std::filesystem::create_directories(resaved);
    std::filesystem::copy_file(fixtures() / "xlsxwriter.xlsx", original / "book.xlsx");
    std::filesystem::copy_file(dir / "saved-xlsxwriter.xlsx", resaved / "book.xlsx");
    const std::string a = readFile(soffice(original, "csv", original / "book.xlsx"));
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(readFile(soffice(resaved, "csv", resaved / "book.xlsx")), a);
  }
}

TEST(XlsxRoundTrip, StrictPackageLoadsThroughTheSecondFlavour) {
  if (!haveOpenpyxl()) GTEST_SKIP() << "python3-openpyxl is missing";
  const auto dir = scratchDir("XlsxStrict");
  const std::string input = (fixtures() / "strict.xlsx").string();
  auto book = newBook();
  auto* proxy = static_cast<XMLBookProxy<char>*>(book.get());
  ASSERT_TRUE(proxy->isNormalMode());
  ASSERT_TRUE(book->load(input.c_str())) << book->errorMessage();
  EXPECT_FALSE(proxy->isNormalMode());
  EXPECT_EQ(book->sheetCount(), 2);
  ISheetT<char>* sheet = book->getSheet(0);
  ASSERT_NE(sheet, nullptr) << book->errorMessage();
  EXPECT_STREQ(sheet->readStr(0, 0), "text");
  const std::string saved = (dir / "saved.xlsx").string();
  ASSERT_TRUE(book->save(saved.c_str())) << book->errorMessage();
  EXPECT_EQ(compare(input, saved), "");
  // Sheets added to a strict book get part names no part has, and transitional types; the
  // package still reads back in the strict flavour with every sheet.
  ASSERT_NE(book->addSheet("Added"), nullptr) << book->errorMessage();
  ASSERT_NE(book->addSheet("Added again"), nullptr) << book->errorMessage();
  const std::string grown = (dir / "grown.xlsx").string();
  ASSERT_TRUE(book->save(grown.c_str())) << book->errorMessage();
  auto reread = newBook();
  ASSERT_TRUE(reread->load(grown.c_str())) << reread->errorMessage();
  EXPECT_EQ(reread->sheetCount(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_NE(reread->getSheet(i), nullptr) << i;
  EXPECT_STREQ(reread->getSheet(0)->readStr(0, 0), "text");
  // Saved strict, read strict again; a transitional package then switches back.
  auto again = newBook();
  ASSERT_TRUE(again->load(saved.c_str())) << again->errorMessage();
  EXPECT_FALSE(static_cast<XMLBookProxy<char>*>(again.get())->isNormalMode());
  ASSERT_TRUE(again->load((fixtures() / "openpyxl.xlsx").string().c_str()));
  EXPECT_TRUE(static_cast<XMLBookProxy<char>*>(again.get())->isNormalMode());
}

TEST(XlsxNewBook, WideBookOpensInGnumericAndOpenpyxl) {
  const auto dir = scratchDir("XlsxNewBookWide");
  IBookT<wchar_t>* book = newXmlBook<wchar_t>();
  ISheetT<wchar_t>* sheet = book->addSheet(L"Wide \x00e9t\x00e9");
  ASSERT_NE(sheet, nullptr) << book->errorMessage();
  sheet->writeStr(0, 0, L"caf\x00e9");
  sheet->writeNum(0, 1, 2.5);
  const auto path = dir / "wide.xlsx";
  const bool saved = book->save(path.wstring().c_str());
  const std::string message = book->errorMessage();
  book->release();
  ASSERT_TRUE(saved) << message;
  if (haveProgram("ssconvert")) {
    runCommand("ssconvert " + shellQuote(path.string()) + " " +
               shellQuote((dir / "wide.csv").string()) + " >/dev/null 2>&1");
    EXPECT_EQ(readFile(dir / "wide.csv"), "caf\xc3\xa9,2.5\n");
  }
  if (pythonHas("openpyxl")) {
    auto r = runPython("import sys, openpyxl\n"
                       "wb = openpyxl.load_workbook(sys.argv[1])\n"
                       "ws = wb.worksheets[0]\n"
                       "print(ws.title, ws['A1'].value, ws['B1'].value)\n",
                       shellQuote(path.string()));
    EXPECT_EQ(r.output, "Wide \xc3\xa9t\xc3\xa9 caf\xc3\xa9 2.5\n");
  }
}
