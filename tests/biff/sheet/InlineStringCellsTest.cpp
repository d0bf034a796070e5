// String cells that hold their text in the cell record: Label records too long for one record
// (continued in Continue records, which xlrd and gnumeric do not follow) go out as shared
// strings, and RString cells (text with formatting runs) read as string cells, save back as
// read, and follow the edits of the sheet. The books are made by
// tests/biff/book/fixtures/biff8_inline_strings.py; damaged records are made here.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../book/FixtureScripts.h"
#include "SheetTestBook.h"

using namespace korvo_test;

namespace {

// The fixture script's texts: letters from `first` on, with a euro sign at the positions given
// (UTF-8).
std::string longText(size_t n, char first, std::vector<size_t> euroAt) {
  std::string s;
  size_t next = 0;
  std::sort(euroAt.begin(), euroAt.end());
  for (size_t i = 0; i < n; ++i) {
    if (next < euroAt.size() && euroAt[next] == i) {
      s += "\xE2\x82\xAC";
      ++next;
    } else {
      s += char(first + i % 26);
    }
  }
  return s;
}

std::string reversed(std::string s) { return std::string(s.rbegin(), s.rend()); }

// The fixture books in a folder of the test's own (the tests run in processes of their own,
// side by side).
std::filesystem::path inlineFixtures(const std::string& test) {
  const std::filesystem::path dir = scratchDir("inline-strings-" + test);
  makeFixtures("biff8_inline_strings.py", dir);
  return dir;
}

// The cell records of a saved book's first sheet by cell: id and body.
std::map<std::pair<int, int>, Record> cellRecords(const std::string& image) {
  std::map<std::pair<int, int>, Record> cells;
  int bofs = 0;
  for (const Record& r : workbookRecords(image)) {
    if (r.id == 0x0809) ++bofs;
    if (bofs != 2 || r.data.size() < 6) continue;
    if (r.id == 0x0204 || r.id == 0x00FD || r.id == 0x00D6 || r.id == 0x0203 || r.id == 0x027E)
      cells[{getU16(r.data, 0), getU16(r.data, 2)}] = r;
  }
  return cells;
}

// Whether a Continue record follows a record of the first sheet that is not a drawing's.
bool sheetHasContinue(const std::string& image) {
  int bofs = 0;
  for (const Record& r : workbookRecords(image)) {
    if (r.id == 0x0809) ++bofs;
    if (bofs == 2 && r.id == 0x003C) return true;
  }
  return false;
}

std::string readText(korvo::ISheetT<char>* sheet, int row, int col) {
  const char* text = sheet->readStr(row, col);
  return text ? text : "<none>";
}

void expectReadersAgree(const std::string& saved, const std::string& expected, const std::string& work) {
  CommandResult readers = readersAgree(saved, expected, work);
  EXPECT_EQ(readers.status, 0) << readers.output;
}

TEST(InlineStrings, LongLabelsGoOutAsSharedStringsEveryReaderReadsWhole) {
  if (!pythonHas("xlwt") || !pythonHas("olefile")) GTEST_SKIP() << "python3-xlwt makes the books";
  const std::filesystem::path dir = inlineFixtures("long-labels");
  const std::string in = (dir / "biff8-long-labels.xls").string(), out = (dir / "long-labels-saved.xls").string();
  const struct {
    int row, col;
    std::string text;
  } cells[] = {
      {3, 0, longText(10005, 'a', {4110, 4111, 4112, 8221, 8222, 10004})},
      {4, 1, longText(32767, 'A', {0, 4110, 4111, 8221, 12331, 32766})},
      {5, 0, reversed(longText(9000, 'a', {}))},
      {6, 0, "short"},
  };
  BookPtr<char> book, again;
  ASSERT_TRUE(loadSaveLoad(in, out, book, again));
  for (auto* b : {book.get(), again.get()}) {
    for (const auto& c : cells) {
      SCOPED_TRACE(c.row);
      EXPECT_EQ(b->getSheet(0)->cellType(c.row, c.col), korvo::CELLTYPE_STRING);
      EXPECT_TRUE(readText(b->getSheet(0), c.row, c.col) == c.text);
    }
  }
  // The long ones are LabelSst cells, with no Continue record left in the sheet; the short one
  // is the Label it was, byte for byte.
  const std::string original = readFile(in), saved = readFile(out);
  std::map<std::pair<int, int>, Record> before = cellRecords(original), after = cellRecords(saved);
  for (const auto& c : cells) {
    const int expected = c.text.size() < 100 ? 0x0204 : 0x00FD;
    EXPECT_EQ(after[std::make_pair(c.row, c.col)].id, expected) << c.row;
  }
  EXPECT_EQ(after[std::make_pair(6, 0)].data, before[std::make_pair(6, 0)].data);
  EXPECT_FALSE(sheetHasContinue(saved));
  expectReadersAgree(out, in + ".json", (dir / "work-long-labels").string());
}

// Shared strings of 32,767 characters, 8-bit and 16-bit, of a loaded table come back whole in
// every reader after a save.
TEST(InlineStrings, LongSharedStringsOfALoadedTable) {
  if (!pythonHas("xlwt") || !pythonHas("olefile")) GTEST_SKIP() << "python3-xlwt makes the books";
  const std::filesystem::path dir = inlineFixtures("long-shared");
  const std::string in = (dir / "biff8-long-shared.xls").string(), out = (dir / "long-shared-saved.xls").string();
  ASSERT_TRUE(loadAndSave(in, out));
  auto again = newBook();
  ASSERT_TRUE(again->load(out.c_str())) << again->errorMessage();
  EXPECT_TRUE(readText(again->getSheet(0), 0, 0) == longText(32767, 'a', {}));
  EXPECT_TRUE(readText(again->getSheet(0), 1, 1) == longText(32767, 'A', {1, 8223, 16000, 32766}));
  expectReadersAgree(out, in + ".json", (dir / "work-long-shared").string());
}

// The rich cells of the fixture: position, text (UTF-8) and whether the record fits one BIFF8
// record (the 5,000 16-bit characters with their runs do not).
struct RichCell {
  int row, col;
  std::string text;
  bool fits;
};

std::vector<RichCell> richCells() {
  return {{3, 0, "plain bold italic", true},
          {4, 1, "\xE2\x82\xAC na\xC3\xAFve \xE4\xB8\xAD\xE6\x96\x87 end", true},
          {5, 0, "no runs", true},
          {6, 0, longText(5000, 'a', {0, 4110, 4999}), false}};
}

TEST(InlineStrings, RichStringCellsReadAsStringsAndSaveAsRead) {
  if (!pythonHas("xlwt") || !pythonHas("olefile")) GTEST_SKIP() << "python3-xlwt makes the books";
  const std::filesystem::path dir = inlineFixtures("rich");
  const std::string in = (dir / "biff8-rich-strings.xls").string(), out = (dir / "rich-saved.xls").string();
  auto book = newBook();
  ASSERT_TRUE(book->load(in.c_str())) << book->errorMessage();
  EXPECT_STREQ(book->errorMessage(), "ok");
  ASSERT_TRUE(book->save(out.c_str())) << book->errorMessage();
  auto again = newBook();
  ASSERT_TRUE(again->load(out.c_str())) << again->errorMessage();
  for (auto* b : {book.get(), again.get()}) {
    korvo::ISheetT<char>* sheet = b->getSheet(0);
    for (const RichCell& c : richCells()) {
      SCOPED_TRACE(c.row);
      EXPECT_EQ(sheet->cellType(c.row, c.col), korvo::CELLTYPE_STRING);
      EXPECT_FALSE(sheet->isFormula(c.row, c.col));
      korvo::IFormatT<char>* format = nullptr;
      const char* text = sheet->readStr(c.row, c.col, &format);
      EXPECT_TRUE(text && text == c.text);
      EXPECT_EQ(format, b->format(15));
      EXPECT_EQ(sheet->cellFormat(c.row, c.col), b->format(15));
      EXPECT_EQ(sheet->readNum(c.row, c.col), 0.0);
      EXPECT_STREQ(b->errorMessage(), "this cell doesn't contain a number");
    }
    EXPECT_EQ(sheet->lastRow(), 7);
  }
  // The RString records that fit come back byte for byte; the long one is a shared string with
  // its runs, and no Continue record is left.
  std::map<std::pair<int, int>, Record> before = cellRecords(readFile(in)), after = cellRecords(readFile(out));
  for (const RichCell& c : richCells()) {
    const Record& saved = after[std::make_pair(c.row, c.col)];
    EXPECT_EQ(saved.id, c.fits ? 0x00D6 : 0x00FD) << c.row;
    if (c.fits) {
      EXPECT_EQ(saved.data, before[std::make_pair(c.row, c.col)].data) << c.row;
    }
  }
  EXPECT_FALSE(sheetHasContinue(readFile(out)));
  // A wide book reads the same texts and writes the same cell records.
  auto wide = newWideBook();
  ASSERT_TRUE(wide->load(std::filesystem::path(in).wstring().c_str())) << wide->errorMessage();
  for (const RichCell& c : richCells()) {
    const wchar_t* text = wide->getSheet(0)->readStr(c.row, c.col);
    EXPECT_TRUE(text && korvo::toUtf8(text) == c.text) << c.row;
  }
  const char* data = nullptr;
  unsigned size = 0;
  ASSERT_TRUE(wide->saveRaw(&data, &size)) << wide->errorMessage();
  std::map<std::pair<int, int>, Record> wideAfter = cellRecords(std::string(data, size));
  for (const RichCell& c : richCells()) {
    EXPECT_EQ(wideAfter[std::make_pair(c.row, c.col)].id, after[std::make_pair(c.row, c.col)].id) << c.row;
    EXPECT_EQ(wideAfter[std::make_pair(c.row, c.col)].data, after[std::make_pair(c.row, c.col)].data) << c.row;
  }
  // The text and runs as xlrd reads them (formatting info on), and the cells in every reader.
  CommandResult runs = runFixtureScript("biff8_inline_strings.py", {"--runs", out, in + ".runs.json"});
  EXPECT_EQ(runs.status, 0) << runs.output;
  expectReadersAgree(out, in + ".json", (dir / "work-rich").string());
}

// The runs stay with the cell through a row inserted above it, a format change and a copy of
// the sheet; a cell written through the interface is an ordinary string cell.
TEST(InlineStrings, RichStringCellsFollowEdits) {
  if (!pythonHas("xlwt") || !pythonHas("olefile")) GTEST_SKIP() << "python3-xlwt makes the books";
  const std::filesystem::path dir = inlineFixtures("rich-edits");
  const std::string in = (dir / "biff8-rich-strings.xls").string();
  auto book = newBook();
  ASSERT_TRUE(book->load(in.c_str())) << book->errorMessage();
  korvo::ISheetT<char>* sheet = book->getSheet(0);
  ASSERT_TRUE(sheet->insertRow(0, 0));
  EXPECT_EQ(readText(sheet, 4, 0), "plain bold italic");
  EXPECT_EQ(sheet->cellType(3, 0), korvo::CELLTYPE_EMPTY);
  korvo::IFormatT<char>* other = book->addFormat();
  ASSERT_NE(other, nullptr);
  sheet->setCellFormat(5, 1, other);
  ASSERT_TRUE(sheet->writeStr(6, 0, "rewritten"));
  ASSERT_NE(book->addSheet("Copy", sheet), nullptr) << book->errorMessage();

  const char* data = nullptr;
  unsigned size = 0;
  ASSERT_TRUE(book->saveRaw(&data, &size)) << book->errorMessage();
  const std::string saved(data, size);
  std::map<std::pair<int, int>, Record> before = cellRecords(readFile(in)), after = cellRecords(saved);
  // The body of an RString from the fixture with another row and format.
  auto moved = [&](int row, int col, int newRow, int xf) {
    std::string body = before[std::make_pair(row, col)].data;
    putU16(body, 0, u16(newRow));
    if (xf >= 0) putU16(body, 4, u16(xf));
    return body;
  };
  const int otherXf = book->formatSize() - 1;
  EXPECT_EQ(after[std::make_pair(4, 0)].id, 0x00D6);
  EXPECT_EQ(after[std::make_pair(4, 0)].data, moved(3, 0, 4, -1));
  EXPECT_EQ(after[std::make_pair(5, 1)].id, 0x00D6);
  EXPECT_EQ(after[std::make_pair(5, 1)].data, moved(4, 1, 5, otherXf));
  EXPECT_EQ(after[std::make_pair(6, 0)].id, 0x00FD);
  auto again = newBook();
  ASSERT_TRUE(again->loadRaw(saved.data(), unsigned(saved.size()))) << again->errorMessage();
  for (int s = 0; s < 2; ++s) {
    korvo::ISheetT<char>* reread = again->getSheet(s);
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(readText(reread, 4, 0), "plain bold italic") << s;
    EXPECT_EQ(reread->cellFormat(5, 1), again->format(otherXf)) << s;
    EXPECT_EQ(readText(reread, 6, 0), "rewritten") << s;
    EXPECT_EQ(readText(reread, 7, 0), richCells()[3].text) << s;
  }
  // The copied sheet writes the same records as its source: two RString cells each.
  int rstrings = 0;
  for (const Record& r : workbookRecords(saved)) rstrings += r.id == 0x00D6;
  EXPECT_EQ(rstrings, 4);
}

// A BIFF5 RString (code-page bytes, one-byte run positions and fonts) reads as a string cell and
// xlrd reads its text and runs from the saved BIFF8 book.
TEST(InlineStrings, Biff5RichStringReadsAsAStringCell) {
  if (!pythonHas("olefile") || !haveProgram("ssconvert")) GTEST_SKIP() << "gnumeric makes the BIFF5 books";
  const std::filesystem::path dir = scratchDir("inline-strings-biff5");
  makeFixtures("biff5_books.py", dir);
  const std::string in = (dir / "biff5-rich-string.xls").string(), out = (dir / "saved.xls").string();
  const std::string text = "plain bold \xE2\x80\xA6 caf\xC3\xA9";
  BookPtr<char> book, again;
  ASSERT_TRUE(loadSaveLoad(in, out, book, again));
  for (auto* b : {book.get(), again.get()}) {
    EXPECT_EQ(b->getSheet(0)->cellType(3, 0), korvo::CELLTYPE_STRING);
    EXPECT_EQ(readText(b->getSheet(0), 3, 0), text);
    EXPECT_EQ(b->getSheet(0)->cellFormat(3, 0), b->format(15));
  }
  writeFile(dir / "expected.runs.json", "[[3, 0, [[6, 1], [11, 0]]]]");
  if (!pythonHas("xlrd")) GTEST_SKIP() << "xlrd reads the runs";
  CommandResult runs = runFixtureScript("biff8_inline_strings.py", {"--runs", out, (dir / "expected.runs.json").string()});
  EXPECT_EQ(runs.status, 0) << runs.output;
}

// Damaged RString records never fail the load: one that parses is a string cell, one that does
// not is kept as the bytes it was (with the Continue records after it) and written back so.
TEST(InlineStrings, DamagedRichStringRecordsAreKeptAsBytes) {
  const auto rstring = [](unsigned row, unsigned col, const std::string& afterHead) {
    return Rec().record(0x00D6, Rec().u16(row).u16(col).u16(15).raw(afterHead)).s;
  };
  const std::string abc = Rec().u16(3).u8(0).raw("abc");
  const struct Case {
    const char* what;
    std::string records;
    const char* text;  // the cell's text, null when the record is kept as bytes
  } cases[] = {
      {"runs in the record", rstring(1, 2, abc + Rec().u16(1).u16(1).u16(5).s), "abc"},
      {"runs in a Continue record", rstring(1, 2, abc) + Rec().record(0x003C, Rec().u16(1).u16(1).u16(5)).s, "abc"},
      {"text running on into a Continue record",
       rstring(1, 2, Rec().u16(5).u8(0).raw("ab").s) + Rec().record(0x003C, Rec().u8(1).u16('c').u16('d').u16('e').u16(0)).s,
       "abcde"},
      {"a head cut short", Rec().record(0x00D6, Rec().u16(1).u16(2).u8(15)).s, nullptr},
      {"a count past the record", rstring(1, 2, Rec().u16(40).u8(0).raw("abc").u16(0).s), nullptr},
      {"runs past the record", rstring(1, 2, abc + Rec().u16(5).u16(1).u16(5).s), nullptr},
      // A cell's text ends at a NUL: the record keeps the rest of its text as bytes instead.
      {"a NUL inside the text", rstring(1, 2, Rec().u16(5).u8(0).raw(std::string("ab\0cd", 5)).u16(0).s), nullptr},
      {"a column past the sheet", rstring(1, 300, abc + Rec().u16(0).s), nullptr},
      {"a Continue record that is not the cell's",
       rstring(1, 2, abc + Rec().u16(0).s) + Rec().record(0x003C, std::string("\x01\x02", 2)).s, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SheetTestBook<char> book;
    korvo::SheetImplT<char>* sheet = nullptr;
    const std::string stream = worksheetBof() + c.records + eofRecord();
    ASSERT_EQ(readSheet(book, stream, -1, -1, &sheet), "");
    const int col = 2;
    if (c.text) {
      EXPECT_EQ(sheet->cellType(1, col), korvo::CELLTYPE_STRING);
      EXPECT_EQ(readText(sheet, 1, col), c.text);
    } else {
      EXPECT_EQ(sheet->cellType(1, col), korvo::CELLTYPE_EMPTY);
    }
    const std::string written = sheetBytes(*sheet);
    if (!c.text) {
      EXPECT_NE(written.find(c.records), std::string::npos);
    }
    // Written and read again, the cell is the same.
    korvo::SheetImplT<char>* reread = reloadedSheet(book, *sheet);
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->cellType(1, col), c.text ? korvo::CELLTYPE_STRING : korvo::CELLTYPE_EMPTY);
  }
}

// A stream that ends inside an RString (in its own record or in a Continue record after it)
// leaves the cell empty and the bytes it held kept, each record at the length it really has.
TEST(InlineStrings, RichStringsCutByTheStreamsEndKeepWhatItHeld) {
  const std::string head = Rec().u16(1).u16(2).u16(15).u16(3).u8(0).raw("abc").s;
  const struct Case {
    const char* what;
    std::string stream;
    std::string kept;
  } cases[] = {
      {"in its own record", Rec().u16(0x00D6).u16(20).raw(head).s, Rec().record(0x00D6, head).s},
      {"in a Continue record", Rec().record(0x00D6, head).u16(0x003C).u16(9).raw("xyz").s,
       Rec().record(0x00D6, head).record(0x003C, "xyz").s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SheetTestBook<char> book;
    // Read from the bytes alone: in a compound file a short stream is padded with zeros.
    korvo::Xls in;
    in.readFrom(worksheetBof() + c.stream, 1u << 20);
    korvo::SheetImplT<char>* sheet = book.addSheet(L"Cut");
    EXPECT_NO_THROW(sheet->read(in, -1, -1));
    EXPECT_EQ(sheet->cellType(1, 2), korvo::CELLTYPE_EMPTY);
    EXPECT_NE(sheetBytes(*sheet).find(c.kept), std::string::npos);
  }
}

}  // namespace
