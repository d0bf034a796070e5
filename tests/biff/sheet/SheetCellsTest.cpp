// The value operations of the .xls sheet: every cell kind written and read back (also through a
// save and a fresh read), the overwrite rules, formats, dates and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "SheetTestBook.h"

using namespace korvo;
using namespace korvo_test;

namespace {

// googletest builds a new fixture for each test, so each one starts with a fresh book and one
// empty sheet. The book must stay declared above the sheet, because the sheet's initializer calls
// into it and members are initialized in order of declaration.
class SheetCells : public ::testing::Test {
protected:
  SheetTestBook<char> book;
  SheetImplT<char>* sheet = book.addSheet(L"Sheet1");

  // The sheet saved and read again into a second sheet of the same book.
  SheetImplT<char>* reloaded() {
    // Reading back into the same book keeps its formats and shared strings in reach: tests can
    // compare format pointers with book.formats, and string cells find their text although only
    // the sheet's bytes are passed on.
    SheetImplT<char>* copy = nullptr;
    EXPECT_EQ(readSheet(book, sheetBytes(*sheet), -1, -1, &copy), "");
    return copy;
  }
  // The kind of record the directory names for a cell.
  CellKind kindAt(SheetImplT<char>* s, int r, int c) { return SheetIndex::kindOf(s->cellIndex()(r, c)); }
};

TEST_F(SheetCells, EveryKindAndFormatSurvivesSaveAndRead) {
  IFormatT<char>* f7 = book.formats[7];
  IFormatT<char>* f20 = book.formats[20];
  ASSERT_TRUE(sheet->writeNum(0, 0, 1.0, f7));          // RK
  ASSERT_TRUE(sheet->writeNum(0, 1, 0.1, f20));         // Number
  ASSERT_TRUE(sheet->writeNum(0, 2, -2.5));             // RK, default XF 15
  ASSERT_TRUE(sheet->writeStr(1, 0, "h\xC3\xA9llo", f7));
  ASSERT_TRUE(sheet->writeBool(2, 0, true, f20));
  ASSERT_TRUE(sheet->writeBool(2, 1, false));
  ASSERT_TRUE(sheet->writeError(2, 2, ERRORTYPE_NA, f7));
  ASSERT_TRUE(sheet->writeBlank(3, 255, f20));
  ASSERT_TRUE(sheet->writeNum(65535, 3, 100000.01));

  // The same checks run on the live sheet and on the reloaded one, so a failure in the second pass
  // alone points at writing or reading the records rather than at the value operations.
  SheetImplT<char>* back = reloaded();
  for (SheetImplT<char>* s : {sheet, back}) {
    IFormatT<char>* f = nullptr;
    EXPECT_EQ(s->readNum(0, 0, &f), 1.0);
    EXPECT_EQ(f, f7);
    EXPECT_EQ(kindAt(s, 0, 0), CellKind::RK);
    EXPECT_EQ(s->readNum(0, 1, &f), 0.1);
    EXPECT_EQ(f, f20);
    EXPECT_EQ(kindAt(s, 0, 1), CellKind::Number);
    EXPECT_EQ(s->readNum(0, 2, &f), -2.5);
    EXPECT_EQ(f, book.formats[15]);
    EXPECT_EQ(kindAt(s, 0, 2), CellKind::RK);
    EXPECT_STREQ(s->readStr(1, 0, &f), "h\xC3\xA9llo");
    EXPECT_EQ(f, f7);
    EXPECT_TRUE(s->readBool(2, 0, &f));
    EXPECT_EQ(f, f20);
    EXPECT_FALSE(s->readBool(2, 1));
    // A false from readBool can be the stored value or a refusal; the message "ok" shows that it
    // is the value here.
    EXPECT_EQ(book.msg, "ok");
    EXPECT_EQ(s->readError(2, 2), ERRORTYPE_NA);
    EXPECT_TRUE(s->readBlank(3, 255, &f));
    EXPECT_EQ(f, f20);
    EXPECT_EQ(s->readNum(65535, 3), 100000.01);
    EXPECT_EQ(s->cellType(0, 0), CELLTYPE_NUMBER);
    EXPECT_EQ(s->cellType(1, 0), CELLTYPE_STRING);
    EXPECT_EQ(s->cellType(2, 0), CELLTYPE_BOOLEAN);
    EXPECT_EQ(s->cellType(2, 2), CELLTYPE_ERROR);
    EXPECT_EQ(s->cellType(3, 255), CELLTYPE_BLANK);
    EXPECT_EQ(s->cellType(9, 9), CELLTYPE_EMPTY);
    EXPECT_EQ(s->firstRow(), 0);
    // The last row and column are one past the end: the cell in row 65535 gives 65536, and the
    // blank in column 255 gives 256. The first ones are the index itself.
    EXPECT_EQ(s->lastRow(), 65536);
    EXPECT_EQ(s->firstCol(), 0);
    EXPECT_EQ(s->lastCol(), 256);
  }
}

TEST_F(SheetCells, WideInterfaceReadsAndWritesTheSameCells) {
  // A separate book is needed because the fixture's book and sheet are typed for char, while here
  // strings go in and out as wchar_t.
  SheetTestBook<wchar_t> wbook;
  SheetImplT<wchar_t>* ws = wbook.addSheet(L"W");
  ASSERT_TRUE(ws->writeStr(0, 0, L"\x65E5\x672C"));
  ASSERT_TRUE(ws->writeNum(0, 1, 3.0));
  SheetImplT<wchar_t>* back = nullptr;
  ASSERT_EQ(readSheet(wbook, sheetBytes(*ws), -1, -1, &back), "");
  EXPECT_STREQ(back->readStr(0, 0), L"\x65E5\x672C");
  EXPECT_EQ(back->readNum(0, 1), 3.0);
}

TEST_F(SheetCells, SameKindChangesInPlaceOtherKindAppendsARecord) {
  ASSERT_TRUE(sheet->writeNum(4, 4, 1.0, book.formats[9]));
  // The directory entry stands for the cell's record, so an equal entry after a later write proves
  // that the record was changed in place, and a different one that a new record took over.
  const u32 first = sheet->cellIndex()(4, 4);
  ASSERT_TRUE(sheet->writeNum(4, 4, 3.0));  // RK again, no format: in place, XF kept
  EXPECT_EQ(sheet->cellIndex()(4, 4), first);
  IFormatT<char>* f = nullptr;
  EXPECT_EQ(sheet->readNum(4, 4, &f), 3.0);
  EXPECT_EQ(f, book.formats[9]);
  ASSERT_TRUE(sheet->writeNum(4, 4, 5.0, book.formats[10]));  // with a format: takes it
  EXPECT_EQ(sheet->cellIndex()(4, 4), first);
  sheet->readNum(4, 4, &f);
  EXPECT_EQ(f, book.formats[10]);

  ASSERT_TRUE(sheet->writeNum(4, 4, 0.1));  // needs a Number: a new record, XF kept
  EXPECT_NE(sheet->cellIndex()(4, 4), first);
  EXPECT_EQ(kindAt(sheet, 4, 4), CellKind::Number);
  EXPECT_EQ(sheet->readNum(4, 4, &f), 0.1);
  EXPECT_EQ(f, book.formats[10]);
  ASSERT_TRUE(sheet->writeStr(4, 4, "x"));
  EXPECT_EQ(kindAt(sheet, 4, 4), CellKind::LabelSst);

  // Only the record the directory names is saved.
  std::string bytes = sheetBytes(*sheet);
  // The cell has been an RK, a Number and a LabelSst in turn, ids 0x027E, 0x0203 and 0x00FD. A
  // count of 1 shows that the two records it left behind are dropped on saving.
  int cells = 0;
  for (unsigned id : ids(bytes))
    if (id == 0x027E || id == 0x0203 || id == 0x00FD) ++cells;
  EXPECT_EQ(cells, 1);
  // A failed number read returns 0.0, which is also a valid value, so the message is what tells
  // the two apart.
  EXPECT_EQ(sheet->readNum(4, 4), 0.0);
  EXPECT_EQ(book.msg, "this cell doesn't contain a number");
}

TEST_F(SheetCells, RkOnlyWhenTheLow34BitsAreZero) {
  struct Case { double value; CellKind kind; };
  // An RK keeps the upper 30 bits of the double. 3.0 is 0x4008000000000000 and loses nothing,
  // while 1.1 is 0x3FF199999999999A and would be rounded. The RK format can also hold hundredths
  // as an integer, 0.1 as 10, but this writer uses a Number for such values.
  const Case cases[] = {{1.0, CellKind::RK}, {0.5, CellKind::RK}, {3.0, CellKind::RK},
                        {-2.5, CellKind::RK}, {0.1, CellKind::Number}, {1.1, CellKind::Number},
                        {100000.01, CellKind::Number}, {1e300, CellKind::Number}};
  int col = 0;
  for (const Case& c : cases) {
    ASSERT_TRUE(sheet->writeNum(0, col, c.value));
    EXPECT_EQ(kindAt(sheet, 0, col), c.kind) << c.value;
    EXPECT_EQ(sheet->readNum(0, col), c.value);
    ++col;
  }
}

TEST_F(SheetCells, NewCellsTakeTheColumnDefaultElseXf15) {
  // A ColInfo for columns 0 to 255 with XF 20, read from a substream.
  std::string stream = worksheetBof() +
                       std::string(Rec().record(0x007D, Rec().u16(0).u16(255).u16(2560).u16(20).u16(0).u16(0))) +
                       eofRecord();
  SheetImplT<char>* s = nullptr;
  ASSERT_EQ(readSheet(book, stream, -1, -1, &s), "");
  // The cell is empty, so the 20 comes from the column's record. The number written next without a
  // format takes the same XF, while the fixture's sheet, which has no ColInfo, falls back to 15.
  EXPECT_EQ(s->getFormatID(0, 0), 20);
  ASSERT_TRUE(s->writeNum(3, 7, 2.0));
  IFormatT<char>* f = nullptr;
  s->readNum(3, 7, &f);
  EXPECT_EQ(f, book.formats[20]);
  EXPECT_EQ(sheet->getFormatID(0, 0), 15);
}

TEST_F(SheetCells, SharedStringReplacedOnlyWhenNoOtherCellUsesIt) {
  SheetImplT<char>* other = book.addSheet(L"Sheet2");
  ASSERT_TRUE(sheet->writeStr(0, 0, "same"));
  ASSERT_TRUE(other->writeStr(0, 0, "same"));
  // Sheet2 still uses the entry of "same", so replacing its text in place would change that sheet
  // too; the new text has to get an entry of its own.
  ASSERT_TRUE(sheet->writeStr(0, 0, "changed"));
  EXPECT_STREQ(other->readStr(0, 0), "same");
  EXPECT_STREQ(sheet->readStr(0, 0), "changed");

  ASSERT_TRUE(sheet->writeStr(1, 0, "alone"));
  // "alone" has a single user, so overwriting it may reuse the entry. An unchanged count tells
  // replacement apart from adding an entry and leaving the old one behind.
  const u32 count = book.sst().count();
  ASSERT_TRUE(sheet->writeStr(1, 0, "replaced"));
  EXPECT_EQ(book.sst().count(), count) << "the entry itself is replaced";
  EXPECT_STREQ(sheet->readStr(1, 0), "replaced");
}

// Overwriting many string cells: an entry no other cell uses is replaced (its old text is gone
// from the saved table), a shared entry is kept for the cells still using it, across sheets and
// sheet copies. 102,000 overwrites over 102,000 strings: a search of every cell per overwrite
// would not finish in any reasonable time.
TEST_F(SheetCells, OverwritingManyStringCellsKeepsExactlyTheUsedStrings) {
  const int n = 34000;
  auto t = [](const char* prefix, int i) { return std::string(prefix) + std::to_string(i); };
  SheetImplT<char>* other = book.addSheet(L"Sheet2");
  for (int i = 0; i < n; ++i) {
    ASSERT_TRUE(sheet->writeStr(i, 0, t("a", i).c_str()));
    ASSERT_TRUE(sheet->writeStr(i, 1, t("s", i).c_str()));
    ASSERT_TRUE(other->writeStr(i, 0, t("s", i).c_str()));
  }
  // Three cells are written per row but two strings: the "s" text is in both sheets and counts
  // once, which gives 68,000 entries for 102,000 cells.
  ASSERT_EQ(book.sst().count(), u32(2 * n));
  for (int i = 0; i < n; ++i) {
    ASSERT_TRUE(sheet->writeStr(i, 0, t("b", i).c_str()));  // alone: replaced in place
    ASSERT_TRUE(sheet->writeStr(i, 1, t("t", i).c_str()));  // shared with Sheet2: a new entry
  }
  // The "b" texts take over the entries of the "a" texts and add nothing. Each "t" text adds one,
  // because Sheet2 still holds the "s" text: 68,000 + 34,000 = 102,000.
  EXPECT_EQ(book.sst().count(), u32(3 * n));
  // The shared texts have now one user each: replaced in place.
  for (int i = 0; i < n; ++i) ASSERT_TRUE(other->writeStr(i, 0, t("u", i).c_str()));
  EXPECT_EQ(book.sst().count(), u32(3 * n));

  // A copy of a sheet shares all its strings: overwriting the original keeps the copy's.
  SheetImplT<char>* copy = new SheetImplT<char>(*other);
  book.sheets.push_back(copy);
  book.sheetNames.push_back(L"Copy");
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(other->writeStr(i, 0, t("v", i).c_str()));
  // Ten overwritten cells, ten new entries: the copy still needs "u0" to "u9".
  EXPECT_EQ(book.sst().count(), u32(3 * n + 10));
  // A cell that became a number still holds its record, which keeps naming its string.
  ASSERT_TRUE(sheet->writeNum(0, 0, 1.0));
  ASSERT_TRUE(sheet->writeStr(0, 5, "b0"));  // the entry of "b0", named by that record too
  // The number cell's former string record still names "b0", so the entry has a second user and
  // "w" is added beside it. Writing "b0" just before found the existing entry and added none, so
  // the total grows by one, to 102,011.
  ASSERT_TRUE(sheet->writeStr(0, 5, "w"));
  EXPECT_EQ(book.sst().count(), u32(3 * n + 11));

  SheetTestBook<char> back;
  loadWorkbook(back, saveWorkbook(book));
  ASSERT_EQ(back.sheets.size(), 3u);
  std::set<std::string> saved;
  for (u32 i = 0; i < back.sst().count(); ++i) saved.insert(toUtf8(back.sst().extract(i)));
  // A set drops duplicates, so this size means that many different texts came back: 34,000 each of
  // "b", "t" and "u", ten "v" and one "w".
  EXPECT_EQ(saved.size(), size_t(3 * n + 11));
  for (int i = 0; i < n; ++i) {
    // These texts lost their last user and were overwritten in the table, so they must not turn up
    // in the saved book.
    ASSERT_EQ(saved.count(t("a", i)), 0u) << i;
    ASSERT_EQ(saved.count(t("s", i)), 0u) << i;
    ASSERT_STREQ(back.sheets[0]->readStr(i, 1), t("t", i).c_str());
    ASSERT_STREQ(back.sheets[1]->readStr(i, 0), (i < 10 ? t("v", i) : t("u", i)).c_str());
    ASSERT_STREQ(back.sheets[2]->readStr(i, 0), t("u", i).c_str());
    // Row 0 is left out because its cell in column 0 was turned into a number above.
    if (i > 0) {
      ASSERT_STREQ(back.sheets[0]->readStr(i, 0), t("b", i).c_str());
    }
  }
  EXPECT_STREQ(back.sheets[0]->readStr(0, 5), "w");
  // No cell shows "b0" any more, yet its entry is still in the saved table, because the record
  // left behind by the number cell kept it in use.
  EXPECT_EQ(saved.count("b0"), 1u);
}

TEST_F(SheetCells, StringLengthIsMeasuredInInterfaceUnits) {
  // 32767 units is the longest text accepted. For the char interface a unit is a byte, so the
  // 16384 two-byte characters below make 32768 and are one too many.
  std::string ok(32767, 'a');
  EXPECT_TRUE(sheet->writeStr(0, 0, ok.c_str()));
  std::string tooLong;
  for (int i = 0; i < 16384; ++i) tooLong += "\xC3\xA9";  // 16384 characters, 32768 bytes
  const u32 count = book.sst().count();
  EXPECT_FALSE(sheet->writeStr(0, 1, tooLong.c_str()));
  EXPECT_EQ(book.msg, "string is too long");
  // The refusal comes before the string table is touched: no entry is added and the cell stays
  // empty.
  EXPECT_EQ(book.sst().count(), count);
  EXPECT_EQ(sheet->cellType(0, 1), CELLTYPE_EMPTY);

  SheetTestBook<wchar_t> wbook;
  SheetImplT<wchar_t>* ws = wbook.addSheet(L"W");
  // The same 16384 characters that were too long as UTF-8 are 16384 wchar_t units and pass; 32768
  // units are again one over the limit.
  std::wstring wide(16384, L'\xE9');
  EXPECT_TRUE(ws->writeStr(0, 0, wide.c_str()));
  std::wstring wideTooLong(32768, L'a');
  EXPECT_FALSE(ws->writeStr(0, 1, wideTooLong.c_str()));
  EXPECT_EQ(wbook.msg, "string is too long");
}

TEST_F(SheetCells, RefusalsAndTheirMessages) {
  SheetTestBook<char> otherBook;
  IFormatT<char>* foreign = otherBook.formats[0];
  ASSERT_TRUE(sheet->writeNum(0, 0, 1.0));
  // With 7 as the last argument the cell holds an error instead of a bool: readBool refuses it in
  // the table below, and readError later gives ERRORTYPE_DIV0.
  ASSERT_TRUE(sheet->writeBool(0, 1, true, nullptr, 7));
  IFormatT<char>* f = nullptr;
  // Each call is reduced to a bool that is false on refusal, so reads compare their result with 0
  // or null. A null message means that the wording is left open and just has to differ from "ok".
  struct Case { const char* what; std::function<bool()> call; const char* message; };
  const Case cases[] = {
      {"row 65536", [&] { return sheet->writeNum(65536, 0, 1.0); }, "row must be in range 0-65535"},
      {"row -1", [&] { return sheet->writeStr(-1, 0, "x"); }, "row must be in range 0-65535"},
      {"col 256", [&] { return sheet->writeBlank(0, 256, nullptr); }, "col must be in range 0-255"},
      {"col -1", [&] { return sheet->readNum(0, -1) != 0; }, "col must be in range 0-255"},
      {"foreign format", [&] { return sheet->writeNum(1, 1, 1.0, foreign); }, "specified format not found"},
      {"foreign format str", [&] { return sheet->writeStr(1, 1, "x", foreign); }, "specified format not found"},
      {"bad UTF-8", [&] { return sheet->writeStr(1, 1, "\xFF\xFE"); }, nullptr},
      {"string of a number", [&] { return sheet->readStr(0, 0) != nullptr; }, "this cell doesn't contain a string"},
      {"bool of an error", [&] { return sheet->readBool(0, 1); }, "this cell doesn't contain a bool"},
      {"blank without format", [&] { return sheet->readBlank(0, 0, nullptr); }, "format mustn't be NULL"},
      {"blank of a number", [&] { return sheet->readBlank(0, 0, &f); }, "this cell doesn't contain a blank"},
      {"number of empty", [&] { return sheet->readNum(5, 5) != 0; }, "this cell doesn't contain a number"},
  };
  for (const Case& c : cases) {
    // Reset before each call, so that a message left by the case before can't pass for this one's.
    book.msg = "ok";
    EXPECT_FALSE(c.call()) << c.what;
    if (c.message) EXPECT_EQ(book.msg, c.message) << c.what;
    else EXPECT_NE(book.msg, "ok") << c.what;
  }
  EXPECT_EQ(sheet->cellType(1, 1), CELLTYPE_EMPTY) << "no refused write changed the sheet";
  // The refused readBlank must leave the caller's format pointer as it was.
  EXPECT_EQ(f, nullptr);

  // readError says "ok" whatever the cell holds, never the message of the call before; off the
  // sheet isFormula says why it answers false.
  book.msg = "previous";
  EXPECT_EQ(sheet->readError(0, 1), ERRORTYPE_DIV0);
  EXPECT_EQ(book.msg, "ok");
  // A number cell is no failure for readError: it answers ERRORTYPE_NOERROR and still says "ok".
  EXPECT_EQ(sheet->readError(0, 0), ERRORTYPE_NOERROR);
  EXPECT_EQ(book.msg, "ok");
  EXPECT_FALSE(sheet->isFormula(0, 300));
  EXPECT_EQ(book.msg, "col must be in range 0-255");
  EXPECT_FALSE(sheet->isFormula(-5, 0));
  EXPECT_EQ(book.msg, "row must be in range 0-65535");
}

TEST_F(SheetCells, CellFormatAndSetCellFormat) {
  book.msg = "previous";
  // An empty cell answers formats[0] here, although getFormatID gives 15 for an empty cell. Once a
  // blank is written without a format, the cell has a record and answers formats[15].
  EXPECT_EQ(sheet->cellFormat(3, 3), book.formats[0]);
  EXPECT_EQ(book.msg, "ok");
  ASSERT_TRUE(sheet->writeBlank(3, 3, nullptr));
  EXPECT_EQ(sheet->cellFormat(3, 3), book.formats[15]);
  EXPECT_EQ(book.msg, "ok");

  sheet->setCellFormat(5, 5, book.formats[12]);  // empty: becomes a blank
  EXPECT_EQ(book.msg, "ok");
  EXPECT_EQ(sheet->cellType(5, 5), CELLTYPE_BLANK);
  EXPECT_EQ(sheet->cellFormat(5, 5), book.formats[12]);
  ASSERT_TRUE(sheet->writeStr(6, 6, "s"));
  sheet->setCellFormat(6, 6, book.formats[11]);
  EXPECT_STREQ(sheet->readStr(6, 6), "s");
  EXPECT_EQ(sheet->cellFormat(6, 6), book.formats[11]);
  // A null format is refused and the cell keeps the one it had. The wording differs from that of
  // the write operations by the word "is".
  sheet->setCellFormat(6, 6, nullptr);
  EXPECT_EQ(book.msg, "specified format is not found");
  EXPECT_EQ(sheet->cellFormat(6, 6), book.formats[11]);
}

TEST_F(SheetCells, DatesByNumberFormat) {
  struct Case { int numFormat; const char* custom; bool date; };
  // Letters count as date parts only outside quotes and brackets: "[h]" and the quoted "d" are no
  // dates, while "[Red]d" is one for the d after the bracket.
  const Case cases[] = {{14, nullptr, true},  {22, nullptr, true},   {45, nullptr, true},
                        {49, nullptr, false}, {0, nullptr, false},   {164, "yyyy", true},
                        {165, "[h]", false},  {166, "\"d\"0", false}, {167, "[Red]d", true},
                        {168, "0.00", false}};
  int row = 0;
  for (const Case& c : cases) {
    // The custom text has to be in the book before addFormat is called, since an id the book lacks
    // is refused, as 170 shows below.
    if (c.custom) book.numFormats[c.numFormat] = c.custom;
    IFormatT<char>* f = book.addFormat(c.numFormat);
    ASSERT_TRUE(sheet->writeNum(row, 0, 40000.0, f));
    EXPECT_EQ(sheet->isDate(row, 0), c.date) << c.numFormat;
    ++row;
  }
  // A custom id the book lacks is refused: the format keeps General.
  IFormatT<char>* unknown = book.addFormat(170);
  EXPECT_EQ(book.msg, "custom number format not found");
  EXPECT_EQ(unknown->numFormat(), 0);
  ASSERT_TRUE(sheet->writeNum(row, 0, 1.0, unknown));
  EXPECT_FALSE(sheet->isDate(row, 0));
  ASSERT_TRUE(sheet->writeStr(row + 1, 0, "yyyy", book.formats[14]));
  EXPECT_FALSE(sheet->isDate(row + 1, 0));
}

TEST_F(SheetCells, Addresses) {
  EXPECT_STREQ(sheet->rowColToAddr(0, 0, true, true), "A1");
  // The two flags mean relative, so false puts the $ in front of the row or column.
  EXPECT_STREQ(sheet->rowColToAddr(0, 0, false, false), "$A$1");
  // The start values differ from the expected results, so each output must really be set. "$C$7"
  // gives the zero-based row 6 and column 2.
  int r = -9, c = -9;
  bool rr = true, cr = true;
  sheet->addrToRowCol("$C$7", &r, &c, &rr, &cr);
  EXPECT_EQ(r, 6);
  EXPECT_EQ(c, 2);
  EXPECT_FALSE(rr);
  EXPECT_FALSE(cr);
  EXPECT_EQ(book.msg, "ok");
}

TEST_F(SheetCells, NewSheetWithOneNumberWritesTheFixedRecordOrder) {
  EXPECT_EQ(sheet->firstRow(), 0);
  EXPECT_EQ(sheet->lastRow(), 0);
  EXPECT_EQ(sheet->getFormatID(100, 100), 15);
  ASSERT_TRUE(sheet->writeNum(0, 0, 1.0));
  std::string bytes = sheetBytes(*sheet);
  // The whole sequence is compared, so a record added, dropped or moved fails here. The positions
  // used below follow from it: index 20 is 0x0200 and index 21 is 0x0208.
  const std::vector<unsigned> expected = {0x0809, 0x020B, 0x000D, 0x000C, 0x000F, 0x0011, 0x0010,
                                          0x005F, 0x002A, 0x002B, 0x0082, 0x0080, 0x0225, 0x0081,
                                          0x0014, 0x0015, 0x0083, 0x0084, 0x00A1,  // page setup
                                          0x0055, 0x0200, 0x0208, 0x027E, 0x023E, 0x00EF, 0x000A};
  EXPECT_EQ(ids(bytes), expected);
  auto recs = records(bytes);
  // The ends are exclusive: one cell at row 0, column 0 gives rows 0 to 1 and columns 0 to 1.
  EXPECT_EQ(toHex(recs[20].second), toHex(Rec().u32(0).u32(1).u16(0).u16(1).u16(0)));  // Dimensions
  // The Row record comes from writeNum alone, with no setRow: row 0, columns 0 to 1 with the end
  // exclusive, height 255 in twentieths of a point, which is 12.75, and XF 15.
  EXPECT_EQ(toHex(recs[21].second), toHex(Rec().u16(0).u16(0).u16(1).u16(255).u16(0).u16(0).u16(0x0100).u16(15)));
}

}  // namespace
