// Books with one record in a shape that real files hold or that damage leaves (made by
// fixtures/odd_records.py from a small book): a record of identifier 0 inside a sheet, a Format
// string with reserved option bits and bytes after it, a Format that does not parse, a Formula
// record over a record's data, chart-sheet records running past their substream's EOF. What
// loads reads every cell as xlrd does, saves, and its saved bytes load again and read the same
// in the library and in xlrd; what is refused says why.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "FixtureScripts.h"
#include "biff/book/BookImplT.h"
#include "biff/book/ChartSheetHook.h"

namespace korvo_test {
namespace {

// A cell as xlrd reads it: its sheet's name, position, xlrd's cell type and value as text.
struct XlrdCell {
  std::string sheet;
  int row = 0;
  int col = 0;
  int type = 0;
  std::string value;
};

// Every non-empty cell of every worksheet xlrd finds; `opened` false when xlrd refuses the file.
std::vector<XlrdCell> xlrdCells(const std::string& path, bool& opened) {
  const std::string script =
      "import sys, xlrd\n"
      "b = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
      "for s in b.sheets():\n"
      "    for r in range(s.nrows):\n"
      "        for c in range(s.ncols):\n"
      "            x = s.cell(r, c)\n"
      "            if x.ctype in (0, 6): continue\n"
      "            v = repr(x.value) if x.ctype in (2, 3) else str(x.value)\n"
      "            print('%s\\t%d\\t%d\\t%d\\t%s' % (s.name, r, c, x.ctype, v))\n";
  const CommandResult r = runPython(script, shellQuote(path));
  opened = r.status == 0;
  std::vector<XlrdCell> cells;
  std::istringstream lines(opened ? r.output : std::string());
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> f;
    std::istringstream fields(line);
    for (std::string v; std::getline(fields, v, '\t');) f.push_back(v);
    if (f.size() < 4) continue;
    cells.push_back({f[0], std::stoi(f[1]), std::stoi(f[2]), std::stoi(f[3]), f.size() > 4 ? f[4] : ""});
  }
  return cells;
}

// Every cell xlrd reads in `path` reads the same in `book` (worksheets matched by name).
void expectCellsAsXlrd(korvo::IBookT<char>* book, const std::vector<XlrdCell>& cells, const std::string& what) {
  std::map<std::string, korvo::ISheetT<char>*> sheets;
  for (int i = 0; i < book->sheetCount(); ++i)
    if (book->sheetType(i) == korvo::SHEETTYPE_SHEET) sheets[book->getSheet(i)->name()] = book->getSheet(i);
  for (const XlrdCell& x : cells) {
    SCOPED_TRACE(what + ": " + x.sheet + " row " + std::to_string(x.row) + " col " + std::to_string(x.col));
    ASSERT_TRUE(sheets.count(x.sheet));
    korvo::ISheetT<char>* s = sheets[x.sheet];
    switch (x.type) {
      case 1: {
        // xlrd reads a formula without a cached result as empty text.
        if (x.value.empty() && s->isFormula(x.row, x.col)) break;
        const char* text = s->readStr(x.row, x.col);
        EXPECT_STREQ(text ? text : "(null)", x.value.c_str());
        break;
      }
      case 2:
      case 3:
        EXPECT_EQ(s->readNum(x.row, x.col), std::stod(x.value));
        break;
      case 4:
        EXPECT_EQ(s->readBool(x.row, x.col), x.value == "1");
        break;
      default:
        EXPECT_EQ(s->cellType(x.row, x.col), korvo::CELLTYPE_ERROR);
    }
  }
}

// The books the script makes, by name, in `dir`; with `chartBook` the chart-sheet shapes.
std::map<std::string, std::string> oddBooks(const std::filesystem::path& dir, const std::string& chartBook = "") {
  std::vector<std::string> args{dir.string()};
  if (!chartBook.empty()) args.push_back(chartBook);
  const CommandResult made = runFixtureScript("odd_records.py", args);
  EXPECT_EQ(made.status, 0) << made.output;
  std::map<std::string, std::string> books;
  std::istringstream lines(made.status == 0 ? made.output : std::string());
  for (std::string name; lines >> name;) books[name] = (dir / name).string();
  return books;
}

// Loads `in`, reads it as xlrd does, saves it, loads the saved bytes and reads them as xlrd read
// the original, and xlrd reads the saved file the same. Returns the reloaded book.
BookPtr<char> loadsAndComesBack(const std::string& in, const std::filesystem::path& dir) {
  bool opened = false;
  const std::vector<XlrdCell> cells = xlrdCells(in, opened);
  EXPECT_TRUE(opened) << in;
  EXPECT_FALSE(cells.empty()) << in;
  const std::string out = (dir / ("saved-" + std::filesystem::path(in).filename().string())).string();
  BookPtr<char> book, again;
  if (!loadSaveLoad(in, out, book, again)) return again;
  expectCellsAsXlrd(book.get(), cells, in);
  expectCellsAsXlrd(again.get(), cells, out);
  bool savedOpened = false;
  const std::vector<XlrdCell> savedCells = xlrdCells(out, savedOpened);
  EXPECT_TRUE(savedOpened) << out;
  EXPECT_EQ(savedCells.size(), cells.size()) << out;
  expectCellsAsXlrd(again.get(), savedCells, out + " (xlrd)");
  return again;
}

// The bodies of the records of identifier `id` in a file's workbook stream, up to the zeros
// after its last substream (records of identifier 0 included).
std::vector<std::string> bodiesOf(const std::string& path, uint16_t id) {
  std::stringstream in(readFile(path), std::ios::in | std::ios::out | std::ios::binary);
  korvo::Xls xls;
  openImage(xls, in);
  std::vector<std::string> out;
  for (;;) {
    korvo::u16 rid = 0, length = 0;
    if (xls.readInt16(&rid) != 2 || xls.readInt16(&length) != 2 || xls.eof()) break;
    if (rid == 0 && length == 0 && xls.zerosAhead(4)) break;
    std::string data(length, '\0');
    if (length && xls.read(&data[0], length) != length) break;
    if (rid == id) out.push_back(data);
  }
  return out;
}

class OddRecords : public ::testing::Test {
protected:
  void SetUp() override {
    if (!pythonHas("xlwt") || !pythonHas("xlrd") || !pythonHas("olefile"))
      GTEST_SKIP() << "python3-xlwt, xlrd or olefile is not installed";
  }
};

// A record of identifier 0 between two sheet records (a BIFF8 book in a stream named "BOOK") and
// a 10-byte one in a BIFF5 sheet (a BIFF2-era Dimensions) is kept where it stood, not refused.
TEST_F(OddRecords, RecordOfIdZeroInASheetIsKept) {
  const std::filesystem::path dir = scratchDir("odd-records-zero");
  const auto books = oddBooks(dir);
  ASSERT_TRUE(books.count("zero-record-biff8.xls"));
  BookPtr<char> again = loadsAndComesBack(books.at("zero-record-biff8.xls"), dir);
  EXPECT_EQ(bodiesOf((dir / "saved-zero-record-biff8.xls").string(), 0), std::vector<std::string>{""});
  if (!books.count("zero-record-biff5.xls")) GTEST_SKIP() << "gnumeric's ssconvert is not installed";
  loadsAndComesBack(books.at("zero-record-biff5.xls"), dir);
}

// A stream that ends in zeros where the last sheet's EOF should be, and one whose zeros go on
// for a record's data before anything else: the end of the data, refused as before. A record of
// identifier 0 with a length, or followed by a record, is not.
TEST_F(OddRecords, ZerosWhereARecordShouldStartEndTheData) {
  const std::filesystem::path dir = scratchDir("odd-records-zeros");
  const auto books = oddBooks(dir);
  for (const char* name : {"zeros-for-eof.xls", "zeros-before-eof.xls"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(books.count(name));
    auto book = newBook();
    EXPECT_FALSE(book->load(books.at(name).c_str()));
    EXPECT_STREQ(book->errorMessage(), "read error: record id can't be 0");
  }
}

// A Format string whose option byte sets reserved bits (0x3A, no character) and 58 bytes after
// it: read by its defined bits, as xlrd reads it (empty), and written back with the option byte
// the format defines and the bytes after the string kept.
TEST_F(OddRecords, FormatStringReadByItsDefinedBits) {
  const std::filesystem::path dir = scratchDir("odd-records-format");
  const auto books = oddBooks(dir);
  ASSERT_TRUE(books.count("format-reserved-bits.xls"));
  BookPtr<char> again = loadsAndComesBack(books.at("format-reserved-bits.xls"), dir);
  const char* text = again->customNumFormat(44);
  EXPECT_STREQ(text ? text : "(null)", "");
  std::string tail;
  for (int i = 0; i < 58; ++i) tail += char(0x41 + i);
  const std::vector<std::string> formats = bodiesOf((dir / "saved-format-reserved-bits.xls").string(), 0x041E);
  EXPECT_NE(std::find(formats.begin(), formats.end(), std::string("\x2C\0\0\0\0", 5) + tail), formats.end());
}

// A Format whose string claims more than its record holds: kept as read, its id reads General.
TEST_F(OddRecords, FormatThatDoesNotParseIsKeptAndReadsGeneral) {
  const std::filesystem::path dir = scratchDir("odd-records-format-kept");
  const auto books = oddBooks(dir);
  ASSERT_TRUE(books.count("format-unparsed.xls"));
  const std::vector<std::string> before = bodiesOf(books.at("format-unparsed.xls"), 0x041E);
  BookPtr<char> again = loadsAndComesBack(books.at("format-unparsed.xls"), dir);
  const char* text = again->customNumFormat(200);
  EXPECT_STREQ(text ? text : "(null)", "General");
  const std::vector<std::string> after = bodiesOf((dir / "saved-format-unparsed.xls").string(), 0x041E);
  const std::string kept = std::string("\xC8\0\xC8\0\0", 5) + "0.0";
  EXPECT_NE(std::find(before.begin(), before.end(), kept), before.end());
  EXPECT_NE(std::find(after.begin(), after.end(), kept), after.end());
}

// A Format whose text ends in its record keeps it, and a Continue record after it that the text
// does not take comes back after it.
TEST_F(OddRecords, ContinueRecordAfterAWholeFormatComesBack) {
  const std::filesystem::path dir = scratchDir("odd-records-format-continue");
  const auto books = oddBooks(dir);
  ASSERT_TRUE(books.count("format-then-continue.xls"));
  BookPtr<char> again = loadsAndComesBack(books.at("format-then-continue.xls"), dir);
  const char* text = again->customNumFormat(200);
  EXPECT_STREQ(text ? text : "(null)", "0.0");
  EXPECT_EQ(bodiesOf((dir / "saved-format-then-continue.xls").string(), 0x003C).size(),
            bodiesOf(books.at("format-then-continue.xls"), 0x003C).size());
}

// A Formula record of a record's data (8,224 bytes) loads and comes back; one byte more could
// never be saved, and is refused at load naming its cell.
TEST_F(OddRecords, FormulaRecordOverARecordsDataIsRefusedAtLoad) {
  const std::filesystem::path dir = scratchDir("odd-records-formula");
  const auto books = oddBooks(dir);
  ASSERT_TRUE(books.count("formula-8224.xls"));
  ASSERT_TRUE(books.count("formula-8225.xls"));
  loadsAndComesBack(books.at("formula-8224.xls"), dir);
  auto book = newBook();
  EXPECT_FALSE(book->load(books.at("formula-8225.xls").c_str()));
  EXPECT_STREQ(book->errorMessage(), "read error: the formula of cell I292 is longer than one record holds");
  EXPECT_EQ(book->sheetCount(), 0);
}

// A book of a worksheet with data and a default chart sheet after it, saved at `path`.
void saveChartBook(const std::string& path) {
  auto book = newBook();
  auto* impl = dynamic_cast<korvo::BookImplT<char>*>(book.get());
  ASSERT_NE(impl, nullptr);
  korvo::ISheetT<char>* sheet = book->addSheet("Data");
  ASSERT_NE(sheet, nullptr);
  for (int i = 0; i < 5; ++i) {
    sheet->writeStr(4 + i, 1, ("n" + std::to_string(i)).c_str());
    sheet->writeNum(4 + i, 2, 10.0 * (i + 1));
  }
  korvo::chart::ChartSheetContent<char> content(impl);
  korvo::chart::addChartSheet(*impl, "Chart1", content);
  ASSERT_TRUE(book->save(path.c_str())) << book->errorMessage();
}

// Chart-sheet records whose length runs past the substream's EOF (a Series of 12 bytes claiming
// 140, a SeriesToChartGroup claiming 16,386, the last record claiming the EOF and what follows):
// a book that loads saves, and what it saves loads again with the same cells.
TEST_F(OddRecords, ChartRecordsRunningPastTheirEof) {
  const std::filesystem::path dir = scratchDir("odd-records-chart");
  const std::string base = (dir / "chart-base.xls").string();
  saveChartBook(base);
  const auto books = oddBooks(dir, base);
  ASSERT_EQ(books.size(), 3u);
  for (const auto& b : books) {
    SCOPED_TRACE(b.first);
    auto book = newBook();
    if (b.first == "chart-last-past-eof.xls") {
      // The record takes in the EOF and ends in the stream's zeros: the data end there.
      EXPECT_FALSE(book->load(b.second.c_str()));
      EXPECT_STREQ(book->errorMessage(), "read error: record id can't be 0");
      continue;
    }
    ASSERT_TRUE(book->load(b.second.c_str())) << book->errorMessage();
    const std::string out = (dir / ("saved-" + b.first)).string();
    ASSERT_TRUE(book->save(out.c_str())) << book->errorMessage();
    auto again = newBook();
    ASSERT_TRUE(again->load(out.c_str())) << again->errorMessage();
    ASSERT_EQ(again->sheetCount(), book->sheetCount());
    EXPECT_EQ(again->getSheet(0)->readNum(8, 2), 50.0);
  }
}

}  // namespace
}  // namespace korvo_test
