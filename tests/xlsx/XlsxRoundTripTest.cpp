// Whole .xlsx packages through the public book: new books read by independent readers, and
// packages written by other producers loaded and saved again with every part kept.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <vector>
#include <string>

#include "../common/BookPtr.h"
#include "../common/TestUtil.h"
#include "core/BookFactory.h"
#include "xml/book/XMLBookProxy.h"

using namespace korvo;
using namespace korvo_test;

namespace {

// Hands the factory's raw pointer straight to a BookPtr, so the tests that use it write no
// release() of their own, unlike the wide-character test below, which has to.
BookPtr<> newBook() { return BookPtr<>(newXmlBook<char>()); }

// Asks for both modules at once, so a machine with openpyxl but without xlsxwriter skips the tests
// that begin with this check.
bool haveOpenpyxl() { return pythonHas("openpyxl") && pythonHas("xlsxwriter"); }

// A scratch folder of the running test's own: ctest runs the tests of this program in parallel
// processes, and a folder shared between them would be wiped by one while another reads it.
std::filesystem::path ownScratchDir(const std::string& name) {
  // current_test_info() is null while no test is running, so a call from outside a test body falls
  // back to the plain name.
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  // Called for "XlsxFixtures" from the first round trip test, this gives
  // "XlsxFixtures-XlsxRoundTrip.ForeignPackagesKeepEveryPart".
  return scratchDir(test ? name + "-" + test->test_suite_name() + "." + test->name() : name);
}

// The fixtures of make_packages.py, made once per test program run.
const std::filesystem::path& fixtures() {
  // The static is filled by the first call and reused afterwards, so the folder carries the name
  // of whichever test asked first, and later tests of the same process read from it too. Callers
  // check for the Python modules before they come here, because the script runs on that first
  // call.
  static const std::filesystem::path dir = [] {
    auto d = ownScratchDir("XlsxFixtures");
    runCommand(std::string(KORVO_PYTHON) + " " +
               shellQuote(sourcePath("xlsx/make_packages.py").string()) + " " +
               shellQuote(d.string()));
    return d;
  }();
  return dir;
}

// Converts input into dir and works out the name LibreOffice gives the result: the input's stem
// plus the part of format before the colon. "xlsx:Calc MS Excel 2007 XML" on xlsxwriter.xlsx gives
// dir/xlsxwriter.xlsx; "csv" has no colon, so find() returns npos and the whole word becomes the
// extension. The path is returned whether or not the conversion worked, so callers look at the
// file itself.
std::string soffice(const std::filesystem::path& dir, const std::string& format,
                    const std::filesystem::path& input) {
  // A profile inside the scratch folder keeps this run apart from a LibreOffice already open under
  // the user's own profile, and from tests running in other processes.
  const std::string profile = "file://" + (dir / "profile").string();
  runCommand("cd " + shellQuote(dir.string()) + " && soffice -env:UserInstallation=" + profile +
             " --headless --convert-to " + shellQuote(format) + " --outdir " + shellQuote(dir.string()) + " " +
             shellQuote(input.string()) + " >/dev/null 2>&1");
  return (dir / (input.stem().string() + "." + format.substr(0, format.find(':')))).string();
}

// Returns an empty string for a match, so that EXPECT_EQ(compare(...), "") prints the script's
// whole report when it fails. The status is appended because a script that fails without a word
// would otherwise look like a match.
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
  // Cells are addressed row first and from zero: (0, 0) is A1 and (1, 0) is A2, the two cells the
  // Python code reads back.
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
  // (0, 0) and (0, 1) are A1 and B1, so both values land on one CSV line. The number is written as
  // a double and still has to come out as 42, without decimals.
  sheet->writeStr(0, 0, "cell");
  sheet->writeNum(0, 1, 42);
  const auto path = dir / "new.xlsx";
  ASSERT_TRUE(book->save(path.string().c_str())) << book->errorMessage();
  const std::string csv = soffice(dir, "csv", path);
  EXPECT_EQ(readFile(csv), "cell,42\n");
}

// Loads each package and saves it untouched, so a difference found by compare() comes from loading
// and saving alone.
TEST(XlsxRoundTrip, ForeignPackagesKeepEveryPart) {
  if (!haveOpenpyxl()) GTEST_SKIP() << "python3-openpyxl or python3-xlsxwriter is missing";
  const auto dir = scratchDir("XlsxRoundTrip");
  std::vector<std::string> inputs = {(fixtures() / "openpyxl.xlsx").string(),
                                     (fixtures() / "xlsxwriter.xlsx").string()};
  // Without LibreOffice only its own package is left out; the two Python-made ones are still
  // tested.
  if (haveOrSkip(haveProgram("soffice"), "LibreOffice is missing")) {
    const std::string made = soffice(dir, "xlsx:Calc MS Excel 2007 XML",
                                     fixtures() / "xlsxwriter.xlsx");
    ASSERT_TRUE(std::filesystem::exists(made));
    // The converted file has the same name as its source, xlsxwriter.xlsx. Renaming it keeps the
    // saved names below apart: otherwise both would become saved-xlsxwriter.xlsx and the later
    // save would replace the earlier.
    std::filesystem::rename(made, dir / "libreoffice.xlsx");
    inputs.push_back((dir / "libreoffice.xlsx").string());
  }
  for (const auto& input : inputs) {
    auto book = newBook();
    ASSERT_TRUE(book->load(input.c_str())) << input << ": " << book->errorMessage();
    // The downcast relies on newXmlBook<char>() having made an XMLBookProxy<char>. A true result
    // means the package was taken as transitional, not strict.
    EXPECT_TRUE(static_cast<XMLBookProxy<char>*>(book.get())->isNormalMode());
    // The name is built from the input's file name, and the LibreOffice check after the loop
    // counts on it when it opens saved-xlsxwriter.xlsx.
    const std::string saved = (dir / ("saved-" + std::filesystem::path(input).filename().string())).string();
    ASSERT_TRUE(book->save(saved.c_str())) << book->errorMessage();
    EXPECT_EQ(compare(input, saved), "") << input;
  }
  // LibreOffice reads the saved package as it reads the original.
  if (haveOrSkip(haveProgram("soffice"), "LibreOffice is missing")) {
    // Both copies are called book.xlsx and both convert to book.csv, so each needs a folder of its
    // own or the second result would overwrite the first.
    const auto original = dir / "original";
    const auto resaved = dir / "resaved";
    std::filesystem::create_directories(original);
    std::filesystem::create_directories(resaved);
    std::filesystem::copy_file(fixtures() / "xlsxwriter.xlsx", original / "book.xlsx");
    std::filesystem::copy_file(dir / "saved-xlsxwriter.xlsx", resaved / "book.xlsx");
    const std::string a = readFile(soffice(original, "csv", original / "book.xlsx"));
    // Two empty outputs would compare equal, so the original has to yield some text before the
    // comparison means anything.
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(readFile(soffice(resaved, "csv", resaved / "book.xlsx")), a);
  }
}

TEST(XlsxRoundTrip, StrictPackageLoadsThroughTheSecondFlavour) {
  if (!haveOpenpyxl()) GTEST_SKIP() << "python3-openpyxl is missing";
  const auto dir = scratchDir("XlsxStrict");
  const std::string input = (fixtures() / "strict.xlsx").string();
  auto book = newBook();
  // The pointer is borrowed from book and used again after load(): the same proxy object changes
  // flavour while loading, from normal to strict.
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
  // This save and comparison have to come before addSheet(), since the grown book no longer
  // matches the input part for part.
  EXPECT_EQ(compare(input, saved), "");
  // Sheets added to a strict book get part names no part has, and transitional types; the
  // package still reads back in the strict flavour with every sheet.
  ASSERT_NE(book->addSheet("Added"), nullptr) << book->errorMessage();
  ASSERT_NE(book->addSheet("Added again"), nullptr) << book->errorMessage();
  const std::string grown = (dir / "grown.xlsx").string();
  ASSERT_TRUE(book->save(grown.c_str())) << book->errorMessage();
  // A fresh book is used so that the sheets counted come from the file and not from what the first
  // book holds in memory: the fixture's two plus the two added make four.
  auto reread = newBook();
  ASSERT_TRUE(reread->load(grown.c_str())) << reread->errorMessage();
  EXPECT_EQ(reread->sheetCount(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_NE(reread->getSheet(i), nullptr) << i;
  EXPECT_STREQ(reread->getSheet(0)->readStr(0, 0), "text");
  // Saved strict, read strict again; a transitional package then switches back.
  auto again = newBook();
  ASSERT_TRUE(again->load(saved.c_str())) << again->errorMessage();
  EXPECT_FALSE(static_cast<XMLBookProxy<char>*>(again.get())->isNormalMode());
  // The second load goes into the same book on purpose: it shows that the strict flavour left by
  // the first load does not stick.
  ASSERT_TRUE(again->load((fixtures() / "openpyxl.xlsx").string().c_str()));
  EXPECT_TRUE(static_cast<XMLBookProxy<char>*>(again.get())->isNormalMode());
}

TEST(XlsxNewBook, WideBookOpensInGnumericAndOpenpyxl) {
  const auto dir = scratchDir("XlsxNewBookWide");
  // This book is held by a raw pointer, so release() has to be called by hand once the last use of
  // the book and its sheet is over.
  IBookT<wchar_t>* book = newXmlBook<wchar_t>();
  // A hex escape swallows all the hex digits after it. The letter t is not one, so the first
  // escape ends where it should; an a or a d there would change the character.
  ISheetT<wchar_t>* sheet = book->addSheet(L"Wide \x00e9t\x00e9");
  ASSERT_NE(sheet, nullptr) << book->errorMessage();
  sheet->writeStr(0, 0, L"caf\x00e9");
  sheet->writeNum(0, 1, 2.5);
  const auto path = dir / "wide.xlsx";
  const bool saved = book->save(path.wstring().c_str());
  // The outcome and the message are copied before release(), and the assertion comes after it:
  // ASSERT_TRUE returns from the test on failure, which would skip the release, and the message
  // must not be read from a released book.
  const std::string message = book->errorMessage();
  book->release();
  ASSERT_TRUE(saved) << message;
  if (haveOrSkip(haveProgram("ssconvert"), "gnumeric's ssconvert is missing")) {
    runCommand("ssconvert " + shellQuote(path.string()) + " " +
               shellQuote((dir / "wide.csv").string()) + " >/dev/null 2>&1");
    // The wide character 0xE9 has to arrive as its two UTF-8 bytes, C3 A9.
    EXPECT_EQ(readFile(dir / "wide.csv"), "caf\xc3\xa9,2.5\n");
  }
  // Checked apart from gnumeric, so either reader can be missing without silencing the other.
  if (haveOrSkip(pythonHas("openpyxl"), "python3-openpyxl is missing")) {
    auto r = runPython("import sys, openpyxl\n"
                       "wb = openpyxl.load_workbook(sys.argv[1])\n"
                       "ws = wb.worksheets[0]\n"
                       "print(ws.title, ws['A1'].value, ws['B1'].value)\n",
                       shellQuote(path.string()));
    EXPECT_EQ(r.output, "Wide \xc3\xa9t\xc3\xa9 caf\xc3\xa9 2.5\n");
  }
}

namespace {

// The package of fixtures/make_lxw_package.c, made once per test program run; empty when the C
// writer library was not there at build time.
std::string lxwPackage() {
#ifdef KORVO_MAKE_LXW_PACKAGE
  // Made by the first call and shared by the tests of this process, like fixtures(). The returned
  // path says where the package should be, not that the program succeeded in writing it.
  static const std::string path = [] {
    const auto file = ownScratchDir("XlsxLxwFixture") / "lxw.xlsx";
    runCommand(shellQuote(KORVO_MAKE_LXW_PACKAGE) + " " + shellQuote(file.string()));
    return file.string();
  }();
  return path;
#else
  return std::string();
#endif
}

}  // namespace

TEST(XlsxRoundTrip, CWriterPackageKeepsEveryPart) {
  const std::string input = lxwPackage();
  if (input.empty()) GTEST_SKIP() << "the C writer library (libxlsxwriter) is missing";
  if (!haveOpenpyxl()) GTEST_SKIP() << "python3-openpyxl is missing";
  // lxwPackage() returns its path even when the program wrote nothing, so the file is checked
  // here, before a failed load could be blamed on the book.
  ASSERT_TRUE(std::filesystem::exists(input));
  const auto dir = scratchDir("XlsxLxwRoundTrip");
  auto book = newBook();
  ASSERT_TRUE(book->load(input.c_str())) << book->errorMessage();
  EXPECT_TRUE(static_cast<XMLBookProxy<char>*>(book.get())->isNormalMode());
  ASSERT_EQ(book->sheetCount(), 2);
  ISheetT<char>* sheet = book->getSheet(0);
  ASSERT_NE(sheet, nullptr) << book->errorMessage();
  // Zero-based indexes again: (1, 0) is A2, (2, 1) is B3 and (4, 1) is B5. The formula text comes
  // back without a leading equals sign.
  EXPECT_STREQ(sheet->readStr(1, 0), "apple");
  EXPECT_DOUBLE_EQ(sheet->readNum(2, 1), 3.0);
  EXPECT_STREQ(sheet->readFormula(4, 1), "SUM(B2:B4)");
  const std::string saved = (dir / "saved.xlsx").string();
  ASSERT_TRUE(book->save(saved.c_str())) << book->errorMessage();
  EXPECT_EQ(compare(input, saved), "");

  // One cell edited in place, keeping its format: every other part comes back as it was, and an
  // independent reader sees the same cells, styles, merges, widths and names but for that cell.
  IFormatT<char>* format = nullptr;
  // The third argument receives the cell's format. Passing that same pointer to writeNum() below
  // is what keeps the style while the value changes from 3 to 4.75.
  EXPECT_DOUBLE_EQ(sheet->readNum(2, 1, &format), 3.0);
  ASSERT_NE(format, nullptr);
  ASSERT_TRUE(sheet->writeNum(2, 1, 4.75, format)) << book->errorMessage();
  const std::string edited = (dir / "edited.xlsx").string();
  ASSERT_TRUE(book->save(edited.c_str())) << book->errorMessage();
  // compare() takes two paths only, so the script is run directly here, with the edited sheet's
  // part as an extra argument, the one place where a difference is expected.
  auto r = runCommand(std::string(KORVO_PYTHON) + " " +
                      shellQuote(sourcePath("xlsx/compare_packages.py").string()) + " " +
                      shellQuote(input) + " " + shellQuote(edited) + " xl/worksheets/sheet1.xml");
  EXPECT_EQ(r.status, 0) << r.output;
  // look() turns a workbook into plain values: styles go through repr(), so objects from two
  // separate workbooks compare by content, and the names are read from either a mapping or a
  // definedName list. The edited cell, B3 of Figures, is checked first and then deleted from both
  // sides, so the remaining cells must match exactly.
  r = runPython(
      "import sys, openpyxl\n"
      "def look(path):\n"
      "    wb = openpyxl.load_workbook(path)\n"
      "    cells = {}\n"
      "    for ws in wb.worksheets:\n"
      "        for row in ws.iter_rows():\n"
      "            for c in row:\n"
      "                cells[(ws.title, c.coordinate)] = (c.value, c.number_format, repr(c.font),\n"
      "                    repr(c.fill), repr(c.border), repr(c.alignment))\n"
      "    shape = [(ws.title, sorted(str(m) for m in ws.merged_cells.ranges),\n"
      "              sorted((k, d.width) for k, d in ws.column_dimensions.items()))\n"
      "             for ws in wb.worksheets]\n"
      "    dn = wb.defined_names\n"
      "    names = sorted((n, dn[n].attr_text) for n in dn) if hasattr(dn, 'keys') else \\\n"
      "            sorted((d.name, d.attr_text) for d in dn.definedName)\n"
      "    return cells, shape, names\n"
      "a, b = look(sys.argv[1]), look(sys.argv[2])\n"
      "key = ('Figures', 'B3')\n"
      "print(a[0][key][0], b[0][key][0], a[0][key][1:] == b[0][key][1:])\n"
      "del a[0][key], b[0][key]\n"
      "print(a[0] == b[0], a[1] == b[1], a[2] == b[2], len(a[0]))\n"
      "print(a[1], a[2])\n",
      shellQuote(input) + " " + shellQuote(edited));
  EXPECT_EQ(r.status, 0) << r.output;
  // The count of 24 is taken after B3 was deleted and stops two empty readings from passing as
  // equal. The last two lines pin the merge, the widths and the name in the original itself, so
  // matching but wrong readings would show.
  EXPECT_EQ(r.output, "3 4.75 True\nTrue True True 24\n"
                      "[('Figures', ['A7:C8'], [('A', 15.28515625), ('B', 10.0)]), ('Other', [], [])] "
                      "[('Prices', 'Figures!$B$2:$B$4')]\n");
}

TEST(XlsxNewBook, StrictBookKeepsItsNamespaceAndOpensInLibreOffice) {
  if (!haveOpenpyxl()) GTEST_SKIP() << "python3-openpyxl is missing";
  const auto dir = scratchDir("XlsxStrictSaved");
  auto book = newBook();
  ASSERT_TRUE(book->load((fixtures() / "strict.xlsx").string().c_str())) << book->errorMessage();
  // An ASSERT, because the namespace check below means little unless the book is strict before it
  // is edited.
  ASSERT_FALSE(static_cast<XMLBookProxy<char>*>(book.get())->isNormalMode());
  ISheetT<char>* sheet = book->getSheet(0);
  ASSERT_NE(sheet, nullptr) << book->errorMessage();
  // Columns 3 and 4 are D1 and E1, the first two cells after the three the fixture fills in row 1;
  // together they form the CSV line checked at the end.
  ASSERT_TRUE(sheet->writeStr(0, 3, "strict")) << book->errorMessage();
  ASSERT_TRUE(sheet->writeNum(0, 4, 12)) << book->errorMessage();
  ISheetT<char>* added = book->addSheet("Added");
  ASSERT_NE(added, nullptr) << book->errorMessage();
  ASSERT_TRUE(added->writeStr(0, 0, "new")) << book->errorMessage();
  const auto path = dir / "strict.xlsx";
  ASSERT_TRUE(book->save(path.string().c_str())) << book->errorMessage();
  // The workbook and every worksheet, the added one too, are in the strict namespace.
  auto r = runPython(
      "import sys, zipfile, xml.etree.ElementTree as ET\n"
      "z = zipfile.ZipFile(sys.argv[1])\n"
      "for n in sorted(z.namelist()):\n"
      "    if n == 'xl/workbook.xml' or n.startswith('xl/worksheets/sheet'):\n"
      "        print(n, ET.fromstring(z.read(n)).tag)\n",
      shellQuote(path.string()));
  EXPECT_EQ(r.status, 0) << r.output;
  const std::string strict = "{http://purl.oclc.org/ooxml/spreadsheetml/main}";
  EXPECT_EQ(r.output, "xl/workbook.xml " + strict + "workbook\n"
                      "xl/worksheets/sheet1.xml " + strict + "worksheet\n"
                      "xl/worksheets/sheet2.xml " + strict + "worksheet\n"
                      "xl/worksheets/sheet3.xml " + strict + "worksheet\n");
  // The skip comes this late so that the namespace check has already run on a machine without
  // LibreOffice.
  if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is missing";
  const std::string csv = readFile(soffice(dir, "csv", path));
  // Only the first line is compared: text, 1.5 and 3 come from the fixture, strict and 12 from the
  // two writes above.
  EXPECT_EQ(csv.substr(0, csv.find('\n')), "text,1.5,3,strict,12");
}

// Load, edit one cell keeping its format, save: every other part comes back as it was, and
// openpyxl reads every other cell of the sheet, and that cell's style, as before. Over the
// packages of each producer, the strict one included.
TEST(XlsxRoundTrip, EditedForeignPackagesKeepEverythingElse) {
  if (!haveOpenpyxl()) GTEST_SKIP() << "python3-openpyxl or python3-xlsxwriter is missing";
  const auto dir = ownScratchDir("XlsxEdited");
  // row and col count from zero and coordinate names the same cell the way openpyxl prints it, so
  // they have to agree: (2, 0) is A3. The cell must hold a number, since it is read with
  // readNum().
  struct Input {
    std::string path;
    int row, col;
    const char* coordinate;
  };
  std::vector<Input> inputs = {{(fixtures() / "openpyxl.xlsx").string(), 0, 1, "B1"},
                               {(fixtures() / "xlsxwriter.xlsx").string(), 2, 0, "A3"},
                               {(fixtures() / "strict.xlsx").string(), 0, 1, "B1"}};
  if (haveOrSkip(haveProgram("soffice"), "LibreOffice is missing")) {
    const std::string made = soffice(dir, "xlsx:Calc MS Excel 2007 XML", fixtures() / "xlsxwriter.xlsx");
    ASSERT_TRUE(std::filesystem::exists(made));
    std::filesystem::rename(made, dir / "libreoffice.xlsx");
    // This package is converted from xlsxwriter.xlsx, so the same cell, A3, is edited in it.
    inputs.push_back({(dir / "libreoffice.xlsx").string(), 2, 0, "A3"});
  }
  if (haveOrSkip(!lxwPackage().empty(), "the C writer library (libxlsxwriter) is missing"))
    inputs.push_back({lxwPackage(), 2, 1, "B3"});
  const std::string dump = std::string(KORVO_PYTHON) + " " + shellQuote(sourcePath("xlsx/read_cells.py").string()) + " dump ";
  for (const auto& input : inputs) {
    SCOPED_TRACE(input.path);
    auto book = newBook();
    ASSERT_TRUE(book->load(input.path.c_str())) << book->errorMessage();
    ISheetT<char>* sheet = book->getSheet(0);
    ASSERT_NE(sheet, nullptr) << book->errorMessage();
    IFormatT<char>* format = nullptr;
    const double before = sheet->readNum(input.row, input.col, &format);
    ASSERT_NE(format, nullptr) << book->errorMessage();
    // Adding to the old value makes a change certain whatever the cell held; the strict fixture's
    // B1 goes from 1.5 to 101.75.
    ASSERT_TRUE(sheet->writeNum(input.row, input.col, before + 100.25, format)) << book->errorMessage();
    const std::string edited = (dir / ("edited-" + std::filesystem::path(input.path).filename().string())).string();
    ASSERT_TRUE(book->save(edited.c_str())) << book->errorMessage();
    auto same = runCommand(std::string(KORVO_PYTHON) + " " +
                           shellQuote(sourcePath("xlsx/compare_packages.py").string()) + " " +
                           shellQuote(input.path) + " " + shellQuote(edited) + " xl/worksheets/sheet1.xml");
    EXPECT_EQ(same.status, 0) << same.output;

    auto a = runCommand(dump + shellQuote(input.path));
    auto b = runCommand(dump + shellQuote(edited));
    ASSERT_EQ(a.status, 0);
    ASSERT_EQ(b.status, 0);
    std::istringstream la(a.output), lb(b.output);
    std::string x, y;
    int lines = 0, changed = 0;
    // The trailing space keeps the key from matching longer coordinates: "B1 " does not match a
    // line that starts with "B10 ".
    const std::string key = std::string(input.coordinate) + " ";
    // Both dumps are read in step. A line missing from the edited one stops the test inside the
    // loop, and one too many is caught by the extra getline() after it.
    while (std::getline(la, x)) {
      ASSERT_TRUE(std::getline(lb, y)) << "lost after " << x;
      ++lines;
      if (x.rfind(key, 0) == 0) {
        // The value changes, nothing after it.
        ++changed;
        // From " numfmt=" to the end of the line is the style, which has to be identical. The
        // value stands before it, so the second check, on whole lines, proves that the edit
        // reached the file.
        EXPECT_EQ(x.substr(x.find(" numfmt=")), y.substr(y.find(" numfmt="))) << x << "\n" << y;
        EXPECT_NE(x, y);
      } else {
        EXPECT_EQ(x, y);
      }
    }
    EXPECT_FALSE(std::getline(lb, y)) << "added: " << y;
    // Exactly one match shows that the edited cell was found in the dump; with none, the loop
    // would only have compared unchanged lines.
    EXPECT_EQ(changed, 1);
    EXPECT_GT(lines, 2);
  }
}
