// Formula cells of the .xls sheet: formulas written with cached results, failed writes, shared
// and array formulas read from files that LibreOffice, gnumeric and xlwt made, the hand-over of
// a shared formula's master, and R1C1 text.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "SheetTestBook.h"
#include "TestUtil.h"
#include "core/BookFactory.h"

using namespace korvo;
using namespace korvo_test;

namespace {

// Builds a Formula record: row, column, format index 15, the eight result bytes, flags, four zero
// bytes, then the length of the tokens and the tokens themselves. The result is passed in raw so
// that a test can give a number or one of the special forms.
std::string formulaRecord(unsigned row, unsigned col, const std::string& value8, const std::string& rgce) {
  Rec body;
  body.u16(row).u16(col).u16(15).raw(value8).u16(0).u32(0).u16(unsigned(rgce.size())).raw(rgce);
  return Rec().record(0x0006, body);
}
// A result ending in 0xFFFF is not a number, and a first byte of 0 says it is a string. The text
// is not in these eight bytes; it follows in a String record.
std::string stringResult() { return Rec().u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u16(0xFFFF); }
// The token that stands in for a formula kept elsewhere: it names the cell, row then column, whose
// shared or array formula applies.
std::string ptgExp(unsigned row, unsigned col) { return Rec().u8(0x01).u16(row).u16(col); }
// The zero byte after the 16-bit length means one byte per character, so the text must be plain
// 8-bit.
std::string stringRecord(const std::string& text) {
  return Rec().record(0x0207, Rec().u16(unsigned(text.size())).u8(0).raw(text));
}

class SheetFormula : public ::testing::Test {
protected:
  SheetTestBook<char> book;
  SheetImplT<char>* sheet = book.addSheet(L"Sheet1");
};

TEST_F(SheetFormula, CachedResultsOfEveryKindSurviveSaveAndRead) {
  ASSERT_TRUE(sheet->writeFormula(0, 0, "SUM(A2:A4)"));
  ASSERT_TRUE(sheet->writeFormulaNum(1, 0, "1+1.5", 2.5));
  ASSERT_TRUE(sheet->writeFormulaStr(2, 0, "\"a\"&\"bc\"", "abc"));
  ASSERT_TRUE(sheet->writeFormulaBool(3, 0, "1<2", true));
  ASSERT_TRUE(sheet->writeFormula(4, 0, "#N/A"));
  // An empty text is a case of its own: it has to come back as an empty string and not as a cell
  // without a result.
  ASSERT_TRUE(sheet->writeFormulaStr(5, 0, "\"\"", ""));

  std::string bytes = sheetBytes(*sheet);
  std::vector<unsigned> list = ids(bytes);
  const auto recs = records(bytes);
  // Stops one short of the end because the body looks at the record after the current one.
  for (size_t i = 0; i + 1 < list.size(); ++i) {
    const std::string& body = recs[i].second;
    // Bytes 0-5 are row, column and format, so the result fills bytes 6-13: byte 6 tells its kind
    // and the 0xFFFF mark sits in bytes 12 and 13.
    if (list[i] == 0x0006 && body[12] == char(0xFF) && body[13] == char(0xFF) && body[6] == 0) {
      EXPECT_EQ(list[i + 1], 0x0207u) << "a string result is followed by its String record";
    }
  }
  // Two of the six formulas have a string result, and the empty one gets its String record as
  // well.
  EXPECT_EQ(std::count(list.begin(), list.end(), 0x0207u), 2);
  for (auto& r : records(bytes)) {
    if (r.first == 0x0006) {
      // The flags follow the result at byte 14, and their lowest bit asks the program that opens
      // the file to recalculate the cell.
      EXPECT_EQ(static_cast<unsigned char>(r.second[14]) & 1, 1) << "always calculate";
    }
  }

  SheetImplT<char>* back = nullptr;
  ASSERT_EQ(readSheet(book, bytes, -1, -1, &back), "");
  // The same checks run on the sheet that was written and on the one read back, so a difference
  // between memory and file shows up as a failure of one of them.
  for (SheetImplT<char>* s : {sheet, back}) {
    EXPECT_TRUE(s->isFormula(0, 0));
    EXPECT_EQ(s->cellType(0, 0), CELLTYPE_NUMBER);
    // A formula written without a result counts as a number and reads as 0 until something
    // calculates it.
    EXPECT_EQ(s->readNum(0, 0), 0.0);
    EXPECT_EQ(book.msg, "ok");
    EXPECT_EQ(s->readNum(1, 0), 2.5);
    EXPECT_EQ(s->cellType(2, 0), CELLTYPE_STRING);
    EXPECT_STREQ(s->readStr(2, 0), "abc");
    EXPECT_TRUE(s->readBool(3, 0));
    EXPECT_EQ(s->readError(4, 0), ERRORTYPE_NA);
    EXPECT_STREQ(s->readStr(5, 0), "");
    EXPECT_STREQ(s->readFormula(0, 0), "SUM(A2:A4)");
    EXPECT_STREQ(s->readFormula(2, 0), "\"a\"&\"bc\"");
  }
  EXPECT_EQ(sheet->readFormula(0, 1), nullptr);
  EXPECT_EQ(book.msg, "cell doesn't contain a formula");
}

TEST(SheetFormulaWide, WideTextsInAndOut) {
  SheetTestBook<wchar_t> book;
  SheetImplT<wchar_t>* s = book.addSheet(L"W");
  // The character lies outside 8-bit text, so both the formula and its result need 16-bit strings.
  // A hex escape in C++ takes in as many hex digits as follow; the quote and the letter x end it
  // here, while a letter such as a would be swallowed.
  ASSERT_TRUE(s->writeFormulaStr(0, 0, L"\"\x65E5\"&\"x\"", L"\x65E5x"));
  EXPECT_STREQ(s->readFormula(0, 0), L"\"\x65E5\"&\"x\"");
  EXPECT_STREQ(s->readStr(0, 0), L"\x65E5x");
  SheetImplT<wchar_t>* back = nullptr;
  ASSERT_EQ(readSheet(book, sheetBytes(*s), -1, -1, &back), "");
  EXPECT_STREQ(back->readStr(0, 0), L"\x65E5x");
}

TEST_F(SheetFormula, AFailedWriteLeavesTheCellAsItWas) {
  ASSERT_TRUE(sheet->writeNum(0, 0, 5.0, book.formats[9]));
  // The failing call passes a different format on purpose: neither the value nor the format may
  // change when the formula text cannot be parsed.
  EXPECT_FALSE(sheet->writeFormula(0, 0, "SUM(", book.formats[3]));
  EXPECT_NE(book.msg, "ok");
  IFormatT<char>* f = nullptr;
  EXPECT_EQ(sheet->readNum(0, 0, &f), 5.0);
  EXPECT_EQ(f, book.formats[9]);
  EXPECT_FALSE(sheet->isFormula(0, 0));

  ASSERT_TRUE(sheet->writeFormulaNum(1, 0, "A1*2", 10.0, book.formats[9]));
  // Now the cell already holds a formula, so its text, its cached 10 and its format must all
  // survive the failed write.
  EXPECT_FALSE(sheet->writeFormulaNum(1, 0, "A1*", 99.0, book.formats[3]));
  EXPECT_EQ(sheet->readNum(1, 0, &f), 10.0);
  EXPECT_EQ(f, book.formats[9]);
  EXPECT_STREQ(sheet->readFormula(1, 0), "A1*2");

  // A result text too long for its String record fails before the formula is stored.
  std::string longText(70000, 'x');
  EXPECT_FALSE(sheet->writeFormulaStr(1, 0, "A1", longText.c_str()));
  EXPECT_EQ(book.msg, "string is too long");
  EXPECT_STREQ(sheet->readFormula(1, 0), "A1*2");
  EXPECT_EQ(sheet->readNum(1, 0), 10.0);

  EXPECT_FALSE(sheet->writeFormula(0, 256, "1"));
  EXPECT_EQ(book.msg, "col must be in range 0-255");
}

TEST_F(SheetFormula, LongCachedTextGoesOnInContinueRecords) {
  // A BIFF8 record body holds at most 8224 bytes. With the three bytes of length and flag in
  // front, this text needs 9003, so the rest has to go into a Continue record directly after the
  // String record.
  std::string text(9000, 'q');
  ASSERT_TRUE(sheet->writeFormulaStr(0, 0, "\"q\"", text.c_str()));
  std::string bytes = sheetBytes(*sheet);
  std::vector<unsigned> list = ids(bytes);
  auto at = std::find(list.begin(), list.end(), 0x0207u);
  ASSERT_NE(at, list.end());
  EXPECT_EQ(*(at + 1), 0x003Cu);
  SheetImplT<char>* back = nullptr;
  ASSERT_EQ(readSheet(book, bytes, -1, -1, &back), "");
  // The pieces must be joined without a gap or a doubled character at the record boundary, hence
  // the comparison of the full text.
  EXPECT_EQ(std::string(back->readStr(0, 0)), text);
}

// The sheet's EOF, an empty record, may follow the String record of an array formula's result
// directly (writers that leave out the window records do so); an empty Continue record there is
// still damage.
TEST(SheetFormulaRead, StringRecordBeforeAnEmptyRecord) {
  // A1 = {"a"}: a string result, the PtgExp to A1, then the Array record over A1 with PtgStr "a".
  const std::string formula =
      std::string(Rec().record(0x0006, Rec().u16(0).u16(0).u16(15).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u16(0xFFFF)
                               .u16(0).u32(0).u16(5).u8(0x01).u16(0).u16(0))) +
      Rec().record(0x0221, Rec().u16(0).u16(0).u8(0).u8(0).u16(0).u32(0).u16(4).u8(0x17).u8(1).u8(0).u8('a'));
  // This String record belongs to the formula cell although the Array record stands between them,
  // so the reader has to look past the array's definition to find it.
  const std::string string = Rec().record(0x0207, Rec().u16(1).u8(0).u8('a'));
  {
    SheetTestBook<char> book;
    SheetImplT<char>* s = nullptr;
    ASSERT_EQ(readSheet(book, worksheetBof() + formula + string + eofRecord(), -1, -1, &s), "");
    EXPECT_STREQ(s->readStr(0, 0), "a");
  }
  SheetTestBook<char> book;
  // The stream differs from the accepted one just by the empty 0x003C record. The reader may stop
  // at an empty record of another kind but must report this one as damage.
  EXPECT_EQ(readSheet(book, worksheetBof() + formula + string + Rec().record(0x003C, "") + eofRecord()),
            "FormulaBlock: file is corrupt");
}

TEST_F(SheetFormula, R1C1TextIsConvertedBothWays) {
  book.r1c1 = true;
  // The cell is C3, and R[-1]C means one row up in the same column. The text is made anew at each
  // read in the style the book is set to, so switching the flag turns the same stored formula into
  // C2.
  ASSERT_TRUE(sheet->writeFormula(2, 2, "R[-1]C"));
  EXPECT_STREQ(sheet->readFormula(2, 2), "R[-1]C");
  book.r1c1 = false;
  EXPECT_STREQ(sheet->readFormula(2, 2), "C2");
}

TEST_F(SheetFormula, MasterStringAndMissingMaster) {
  // B1 is the master of a shared formula over B1:B2 with a string result whose String record
  // follows the ShrFmla; B3 points at a master cell that holds no formula.
  const std::string shared = Rec().u8(0x2C).u16(0).u16(0xC000);  // PtgRefN: the cell itself
  // The last formula has a string result but no String record behind it, and its token points at
  // J10, which is empty. Reading must cope with both and not reject the sheet.
  std::string stream = worksheetBof() + formulaRecord(0, 1, stringResult(), ptgExp(0, 1)) +
                       std::string(Rec().record(0x04BC, Rec().u16(0).u16(1).u8(1).u8(1).u8(0).u8(2).u16(unsigned(shared.size())).raw(shared))) +
                       stringRecord("first") + formulaRecord(1, 1, stringResult(), ptgExp(0, 1)) +
                       stringRecord("second") + formulaRecord(2, 1, stringResult(), ptgExp(9, 9)) +
                       eofRecord();
  SheetImplT<char>* s = nullptr;
  ASSERT_EQ(readSheet(book, stream, -1, -1, &s), "");
  EXPECT_STREQ(s->readStr(0, 1), "first");
  EXPECT_STREQ(s->readStr(1, 1), "second");
  EXPECT_STREQ(s->readFormula(0, 1), "B1");
  EXPECT_STREQ(s->readFormula(1, 1), "B2");
  // A cell whose master is missing still counts as a formula and prints a question mark. Its
  // result text is unknown, so readStr gives null, yet this is not reported as an error.
  EXPECT_STREQ(s->readFormula(2, 1), "?");
  EXPECT_EQ(s->readStr(2, 1), nullptr);
  EXPECT_EQ(book.msg, "ok");

  // The block keeps its records in their order when saved.
  std::vector<unsigned> list = ids(sheetBytes(*s));
  std::vector<unsigned> formulaRecords;
  for (unsigned id : list)
    if (id == 0x0006 || id == 0x04BC || id == 0x0207) formulaRecords.push_back(id);
  // The shared formula stands between its master and the master's String record, as it was read.
  // Writing the String record straight after the Formula record would change the order in the
  // block.
  EXPECT_EQ(formulaRecords, (std::vector<unsigned>{0x0006, 0x04BC, 0x0207, 0x0006, 0x0207, 0x0006}));
}

// ---- files made by other programs ----

// The LibreOffice file of fixtures/formulas.fods, made once per test program.
const std::string& libreOfficeFile() {
  // A local static runs its initialiser once per process, on the first call. That call must come
  // from inside a running test, because the folder is named after the current one. An empty result
  // means the converter is missing, and callers skip on it.
  static std::string bytes = [] {
    if (!haveProgram("soffice")) return std::string();
    // ctest runs the tests of this program in parallel processes: one folder per test.
    auto dir = scratchDir(std::string("sheet_formulas_lo_") +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The profile folder lies inside the test's own folder, since two LibreOffice processes cannot
    // work on one user profile at the same time. The time limit keeps a hanging conversion from
    // blocking the whole run.
    std::string cmd = "cd " + shellQuote(dir.string()) + " && timeout 300 soffice -env:UserInstallation=file://" +
                      (dir / "profile").string() + " --headless --convert-to 'xls:MS Excel 97' --outdir . " +
                      shellQuote(sourcePath("biff/sheet/fixtures/formulas.fods").string()) + " >/dev/null 2>&1";
    runCommand(cmd);
    return readFile(dir / "formulas.xls");
  }();
  return bytes;
}

TEST(SheetFormulaFiles, SharedAndArrayFormulasFromLibreOffice) {
  const std::string& file = libreOfficeFile();
  if (file.empty()) GTEST_SKIP() << "LibreOffice (soffice) is not available";
  SheetTestBook<char> book;
  loadWorkbook(book, file);
  SheetImplT<char>* s = book.sheets.at(0);
  ASSERT_TRUE(s->isFormula(1, 1));
  for (int r = 0; r < 5; ++r) {
    // Column B holds one shared formula whose relative reference is worked out per cell: row 0
    // reads A1*2 and row 4 reads A5*2. Comparing with a std::string compares the text and not the
    // pointers.
    EXPECT_EQ(s->readFormula(r, 1), "A" + std::to_string(r + 1) + "*2") << r;
    if (r < 4) {
      EXPECT_EQ(s->readFormula(r, 4), "\"x\"&A" + std::to_string(r + 1)) << r;
    }
    if (r < 3) {
      // An array formula has one text for its whole range, so the three cells read alike, unlike
      // the shared formula in column B.
      EXPECT_STREQ(s->readFormula(r, 3), "A1:A3*10") << r;
    }
  }
  EXPECT_STREQ(s->readFormula(4, 2), "SUM(A1:A5)");
  EXPECT_EQ(s->readError(2, 2), ERRORTYPE_DIV0);
  EXPECT_TRUE(s->readBool(1, 2));

  // Overwriting the master B1 with a number hands the shared formula on to B2.
  ASSERT_TRUE(s->writeNum(0, 1, 7.0));
  for (int r = 1; r < 5; ++r) EXPECT_EQ(s->readFormula(r, 1), "A" + std::to_string(r + 1) + "*2") << r;
  // Overwriting the new master with another formula hands it on again, to B3.
  ASSERT_TRUE(s->writeFormula(1, 1, "A2+100"));
  EXPECT_STREQ(s->readFormula(1, 1), "A2+100");
  for (int r = 2; r < 5; ++r) EXPECT_EQ(s->readFormula(r, 1), "A" + std::to_string(r + 1) + "*2") << r;

  std::string bytes = sheetBytes(*s);
  std::vector<unsigned> list = ids(bytes);
  // Counts the definitions in the written file: the one handed on twice must neither be lost nor
  // be left behind as a copy at its former masters.
  EXPECT_EQ(std::count(list.begin(), list.end(), 0x04BCu), 2) << "B3's and E1's shared formulas, once each";
  SheetImplT<char>* back = nullptr;
  // Reads the written bytes again to show that the handed-on formula is also correct as a file,
  // with the remaining cells pointing at the new master.
  ASSERT_EQ(readSheet(book, bytes, -1, -1, &back), "");
  EXPECT_EQ(back->readNum(0, 1), 7.0);
  EXPECT_STREQ(back->readFormula(1, 1), "A2+100");
  for (int r = 2; r < 5; ++r) EXPECT_EQ(back->readFormula(r, 1), "A" + std::to_string(r + 1) + "*2") << r;
  for (int r = 0; r < 4; ++r) EXPECT_EQ(back->readFormula(r, 4), "\"x\"&A" + std::to_string(r + 1)) << r;
}

// The LibreOffice file rewritten by gnumeric with every result calculated, as BIFF8
// ("excel_biff8") or BIFF5 ("excel_biff7"); empty when a program is missing.
std::string gnumericFile(const std::string& exportType) {
  const std::string& lo = libreOfficeFile();
  if (lo.empty() || !haveProgram("ssconvert")) return std::string();
  // Both the export type and the test's name go into the folder name, so that tests running in
  // parallel do not overwrite each other's in.xls and out.xls.
  auto dir = scratchDir("sheet_formulas_gnumeric_" + exportType + "_" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
  writeFile(dir / "in.xls", lo);
  runCommand("cd " + shellQuote(dir.string()) + " && ssconvert --recalc --export-type=Gnumeric_Excel:" +
             exportType + " in.xls out.xls >/dev/null 2>&1");
  return readFile(dir / "out.xls");
}

TEST(SheetFormulaFiles, CachedResultsFromGnumeric) {
  const std::string file = gnumericFile("excel_biff8");
  if (file.empty()) GTEST_SKIP() << "LibreOffice or gnumeric's ssconvert is not available";
  SheetTestBook<char> book;
  loadWorkbook(book, file);
  SheetImplT<char>* s = book.sheets.at(0);
  // These are cached numbers stored in the file, not values worked out by the sheet: column A
  // holds 1 to 5, so column B holds 2 to 10.
  for (int r = 0; r < 5; ++r) EXPECT_EQ(s->readNum(r, 1), 2.0 * (r + 1)) << r;
  EXPECT_STREQ(s->readStr(0, 2), "abcd");
  EXPECT_TRUE(s->readBool(1, 2));
  EXPECT_EQ(s->cellType(2, 2), CELLTYPE_ERROR);
  EXPECT_EQ(s->readError(2, 2), ERRORTYPE_DIV0);
  EXPECT_EQ(s->readNum(4, 2), 15.0);
  for (int r = 0; r < 3; ++r) {
    // The cells of an array formula share their text but have a result each: 10, 20 and 30.
    EXPECT_EQ(s->readNum(r, 3), 10.0 * (r + 1)) << r;
    EXPECT_STREQ(s->readFormula(r, 3), "A1:A3*10") << r;
  }
  for (int r = 0; r < 4; ++r) EXPECT_EQ(s->readStr(r, 4), "x" + std::to_string(r + 1)) << r;
}

TEST(SheetFormulaFiles, FormulasFromXlwt) {
  if (!pythonHas("xlwt")) GTEST_SKIP() << "Debian's python3 with xlwt is missing";
  auto dir = scratchDir("sheet_formulas_xlwt");
  // The script writes the workbook and prints a line for a formula with its row, its column and
  // the expected text, so the expectations live next to the code that makes the file.
  CommandResult made = runCommand(std::string(KORVO_PYTHON) + " " +
                                  shellQuote(sourcePath("biff/sheet/xlwt_formulas.py").string()) + " " +
                                  shellQuote((dir / "f.xls").string()));
  ASSERT_EQ(made.status, 0);
  SheetTestBook<char> book;
  loadWorkbook(book, readFile(dir / "f.xls"));
  ASSERT_EQ(book.sheets.size(), 2u);
  SheetImplT<char>* s = book.sheets[0];
  std::istringstream lines(made.output);
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    std::istringstream in(line);
    int row = 0, col = 0;
    std::string text;
    in >> row >> col;
    // Takes the rest of the line after skipping white space, because a formula text may contain
    // spaces that reading with the stream operator would cut at.
    std::getline(in >> std::ws, text);
    const char* got = s->readFormula(row, col);
    ASSERT_NE(got, nullptr) << book.msg;
    EXPECT_EQ(std::string(got), text) << line;
    ++count;
  }
  // Without this count the test would pass on empty output, since the loop would then check
  // nothing.
  EXPECT_EQ(count, 10);
}

TEST(SheetFormulaFiles, XlrdReadsTheCachedResultsWeWrite) {
  if (!pythonHas("xlrd")) GTEST_SKIP() << "Debian's python3 with xlrd is missing";
  SheetTestBook<char> book;
  SheetImplT<char>* s = book.addSheet(L"Main");
  ASSERT_TRUE(s->writeNum(0, 0, 4.0));
  ASSERT_TRUE(s->writeFormulaNum(0, 1, "A1*2", 8.0));
  ASSERT_TRUE(s->writeFormulaStr(1, 1, "\"x\"&A1", "x4"));
  ASSERT_TRUE(s->writeFormulaBool(2, 1, "A1>0", true));
  // An error literal as the whole formula is enough to get an error result; no result is passed
  // for it.
  ASSERT_TRUE(s->writeFormula(3, 1, "#DIV/0!"));
  ASSERT_TRUE(s->writeStr(4, 1, "text"));
  auto dir = scratchDir("sheet_formulas_xlrd");
  writeFile(dir / "w.xls", saveWorkbook(book));
  CommandResult read = runCommand(std::string(KORVO_PYTHON) + " " +
                                  shellQuote(sourcePath("biff/sheet/xlrd_values.py").string()) + " " +
                                  shellQuote((dir / "w.xls").string()));
  ASSERT_EQ(read.status, 0) << read.output;
  // A printed line gives row, column, xlrd's cell type and the value. The types are 1 for text, 2
  // for a number, 4 for a boolean and 5 for an error, whose value 7 is the code of #DIV/0!.
  EXPECT_NE(read.output.find("cell 0 1 2 8.0"), std::string::npos) << read.output;
  EXPECT_NE(read.output.find("cell 1 1 1 'x4'"), std::string::npos) << read.output;
  EXPECT_NE(read.output.find("cell 2 1 4 1"), std::string::npos) << read.output;
  EXPECT_NE(read.output.find("cell 3 1 5 7"), std::string::npos) << read.output;
  EXPECT_NE(read.output.find("cell 4 1 1 'text'"), std::string::npos) << read.output;
}

}  // namespace

namespace {

// The same LibreOffice file through the real .xls book: load, read, change, save, load again.
TEST(SheetFormulaFiles, ThroughTheBook) {
  const std::string& file = libreOfficeFile();
  if (file.empty()) GTEST_SKIP() << "LibreOffice (soffice) is not available";
  // The deleter is a plain function pointer made from a lambda and calls release, which is how a
  // book is given back.
  std::unique_ptr<IBookT<char>, void (*)(IBookT<char>*)> book(newXlsBook<char>(),
                                                              [](IBookT<char>* b) { b->release(); });
  ASSERT_TRUE(book->loadRaw(file.data(), unsigned(file.size()))) << book->errorMessage();
  ISheetT<char>* s = book->getSheet(0);
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->readFormula(3, 1), "A4*2");
  EXPECT_STREQ(s->readFormula(2, 3), "A1:A3*10");
  // Overwrites the master of the shared formula in column B, this time through the public
  // interface and a complete save, so the hand-over is checked in a whole file.
  ASSERT_TRUE(s->writeNum(0, 1, 7.0));
  ASSERT_TRUE(s->writeStr(6, 0, "added"));
  const char* saved = nullptr;
  unsigned size = 0;
  ASSERT_TRUE(book->saveRaw(&saved, &size)) << book->errorMessage();
  std::string copy(saved, size);

  std::unique_ptr<IBookT<char>, void (*)(IBookT<char>*)> again(newXlsBook<char>(),
                                                               [](IBookT<char>* b) { b->release(); });
  ASSERT_TRUE(again->loadRaw(copy.data(), unsigned(copy.size()))) << again->errorMessage();
  ISheetT<char>* t = again->getSheet(0);
  EXPECT_EQ(t->readNum(0, 1), 7.0);
  // The loop starts at row 1 because B1 is now a plain number; B2 to B5 must still read as before.
  for (int r = 1; r < 5; ++r) EXPECT_EQ(t->readFormula(r, 1), "A" + std::to_string(r + 1) + "*2") << r;
  EXPECT_STREQ(t->readStr(6, 0), "added");

  // The skip comes after the library's own checks, so those run even where xlrd is missing.
  if (!pythonHas("xlrd")) GTEST_SKIP() << "python3-xlrd is missing";
  auto dir = scratchDir("sheet_formulas_book");
  writeFile(dir / "b.xls", copy);
  CommandResult read = runCommand(std::string(KORVO_PYTHON) + " " +
                                  shellQuote(sourcePath("biff/sheet/xlrd_values.py").string()) + " " +
                                  shellQuote((dir / "b.xls").string()));
  ASSERT_EQ(read.status, 0) << read.output;
  EXPECT_NE(read.output.find("cell 0 1 2 7.0"), std::string::npos) << read.output;
  EXPECT_NE(read.output.find("cell 6 0 1 'added'"), std::string::npos) << read.output;
  // D3 belongs to the array formula A1:A3*10, and its result 30 was neither changed nor
  // recalculated here; it has to pass through load and save intact.
  EXPECT_NE(read.output.find("cell 2 3 2 30.0"), std::string::npos) << read.output;
}

}  // namespace

namespace {

// A BIFF5 workbook's formulas take BIFF8 tokens: they read the same before and after the book
// is saved, and the saved BIFF8 file holds their results for xlrd.
TEST(SheetFormulaFiles, Biff5FormulasBecomeBiff8) {
  const std::string file = gnumericFile("excel_biff7");
  if (file.empty()) GTEST_SKIP() << "LibreOffice or gnumeric's ssconvert is not available";
  using BookPtr = std::unique_ptr<IBookT<char>, void (*)(IBookT<char>*)>;
  BookPtr book(newXlsBook<char>(), [](IBookT<char>* b) { b->release(); });
  ASSERT_TRUE(book->loadRaw(file.data(), unsigned(file.size()))) << book->errorMessage();
  // Guards the premise: if the export had produced BIFF8, the conversion of the tokens would not
  // be tested at all.
  ASSERT_LT(book->biffVersion(), 0x0600);
  const char* saved = nullptr;
  unsigned size = 0;
  ASSERT_TRUE(book->saveRaw(&saved, &size)) << book->errorMessage();
  const std::string copy(saved, size);
  BookPtr again(newXlsBook<char>(), [](IBookT<char>* b) { b->release(); });
  ASSERT_TRUE(again->loadRaw(copy.data(), unsigned(copy.size()))) << again->errorMessage();
  // Runs the same checks on the book as loaded and on its saved copy, so a formula that reads well
  // at first but is saved with the wrong tokens is caught.
  for (IBookT<char>* b : {book.get(), again.get()}) {
    ISheetT<char>* s = b->getSheet(0);
    for (int r = 0; r < 5; ++r) EXPECT_EQ(s->readFormula(r, 1), "A" + std::to_string(r + 1) + "*2") << r;
    for (int r = 0; r < 3; ++r) EXPECT_STREQ(s->readFormula(r, 3), "A1:A3*10") << r;
    EXPECT_STREQ(s->readFormula(0, 2), "\"ab\"&\"cd\"");
    EXPECT_STREQ(s->readFormula(4, 2), "SUM(A1:A5)");
    EXPECT_STREQ(s->readStr(0, 2), "abcd");
    EXPECT_STREQ(s->readStr(3, 4), "x4");
    EXPECT_EQ(s->readNum(2, 3), 30.0);
  }
  // A formula written into the loaded BIFF5 book reads back as written.
  ISheetT<char>* s = book->getSheet(0);
  // The bytes were copied out before this write, so the new formula is in neither the second book
  // nor the file given to xlrd.
  ASSERT_TRUE(s->writeFormula(7, 0, "A1+B2"));
  EXPECT_STREQ(s->readFormula(7, 0), "A1+B2");

  if (!pythonHas("xlrd")) GTEST_SKIP() << "python3-xlrd is missing";
  auto dir = scratchDir("sheet_formulas_biff5");
  writeFile(dir / "b.xls", copy);
  CommandResult read = runCommand(std::string(KORVO_PYTHON) + " " +
                                  shellQuote(sourcePath("biff/sheet/xlrd_values.py").string()) + " " +
                                  shellQuote((dir / "b.xls").string()));
  ASSERT_EQ(read.status, 0) << read.output;
  EXPECT_NE(read.output.find("cell 0 2 1 'abcd'"), std::string::npos) << read.output;
  // B5 is the last cell of the shared formula, and its result 5*2 must reach the saved file as a
  // number.
  EXPECT_NE(read.output.find("cell 4 1 2 10.0"), std::string::npos) << read.output;
}

}  // namespace

namespace {

// Formula tokens of a BIFF5 sheet, crafted: a shared formula whose PtgRefN points one row up
// and one column left (14-bit signed row offset in BIFF5), and a PtgExp (16-bit row and
// column in both forms).
TEST(SheetFormulaBiff5, SharedFormulaOffsetsAndPtgExp) {
  SheetTestBook<char> book;
  // The token layout differs between the versions, so the book must be set to BIFF5 before the
  // sheet's records are read.
  book.version = 0x0500;
  // Here the relative marks are the two top bits of the row field, and the lower 14 bits hold the
  // offset: 0x3FFF is -1. The column is a single byte, 0xFF, again -1. In BIFF8 the marks sit in a
  // 16-bit column field instead.
  const std::string shared = Rec().u8(0x2C).u16(0xC000 | 0x3FFF).u8(0xFF);
  Rec master;
  // The master is B2, row 1 and column 1. Its five token bytes are a PtgExp that names the cell
  // itself; the second cell, B3, carries the same token and so points back to B2.
  master.u16(1).u16(1).u16(15).f64(0).u16(0).u32(0).u16(5).u8(0x01).u16(1).u16(1);
  Rec user;
  user.u16(2).u16(1).u16(15).f64(0).u16(0).u32(0).u16(5).u8(0x01).u16(1).u16(1);
  const std::string bof = Rec().record(0x0809, Rec().u16(0x0500).u16(0x10).u16(0).u16(0));
  const std::string stream = bof + Rec().record(0x0006, master) +
                             Rec().record(0x04BC, Rec().u16(1).u16(2).u8(1).u8(1).u8(0).u8(2).u16(unsigned(shared.size())).raw(shared)) +
                             Rec().record(0x0006, user) + eofRecord();
  SheetImplT<char>* s = nullptr;
  ASSERT_EQ(readSheet(book, stream, -1, -1, &s), "");
  // One row up and one column left of B2 is A1, and of B3 it is A2. An offset taken as unsigned
  // would land far down the sheet instead.
  EXPECT_STREQ(s->readFormula(1, 1), "A1");
  EXPECT_STREQ(s->readFormula(2, 1), "A2");
}

}  // namespace
