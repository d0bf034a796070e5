// Details of real files that every other reader tolerates: fixed-layout records longer than
// their layout (a 16-byte CalcDelta, an 18-byte Number, a 22-byte XF, ...). The book loads with
// the cells the other readers show, saves, and the saved book opens in them again.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include "FixtureScripts.h"

namespace korvo_test {
namespace {

// Writes the fixture book into `dir`/in; returns its path, "" (with a failure) when the script
// made none.
std::string longRecordsBook(const std::filesystem::path& dir) {
  const std::vector<std::string> names = makeFixtures("long_records.py", dir / "in");
  if (names.size() != 1) {
    ADD_FAILURE() << "long_records.py made " << names.size() << " books";
    return "";
  }
  return (dir / "in" / names[0]).string();
}

TEST(LenientLoad, RecordsLongerThanTheirLayoutLoadAndSave) {
  if (!pythonHas("xlwt") || !pythonHas("xlrd")) GTEST_SKIP() << "python3-xlwt or xlrd is not installed";
  const std::filesystem::path dir = scratchDir("lenient-long-records");
  const std::string in = longRecordsBook(dir);
  ASSERT_FALSE(in.empty());
  const std::string out = (dir / "long-records.xls").string();
  // The fixture is one the other readers open.
  CommandResult before = readersAgree(in, in + ".json", (dir / "work-in").string());
  ASSERT_EQ(before.status, 0) << before.output;

  auto book = newBook();
  ASSERT_TRUE(book->load(in.c_str())) << book->errorMessage();
  ASSERT_EQ(book->sheetCount(), 2);
  korvo::ISheetT<char>* sheet = book->getSheet(0);
  EXPECT_STREQ(sheet->readStr(1, 0), "first");
  EXPECT_EQ(sheet->readNum(1, 1), 1.5);
  EXPECT_EQ(sheet->readNum(2, 1), 42);
  EXPECT_EQ(sheet->readNum(3, 1), -0.25);
  EXPECT_STREQ(book->getSheet(1)->readStr(0, 0), "after");
  EXPECT_TRUE(book->getSheet(1)->readBool(1, 0));
  ASSERT_TRUE(book->save(out.c_str())) << book->errorMessage();

  CommandResult after = readersAgree(out, in + ".json", (dir / "work-out").string());
  EXPECT_EQ(after.status, 0) << after.output;
  auto again = newBook();
  ASSERT_TRUE(again->load(out.c_str())) << again->errorMessage();
  EXPECT_EQ(again->getSheet(0)->readNum(3, 1), -0.25);
}

// The bodies of the records of one identifier in a workbook stream, in stream order.
std::vector<std::string> bodiesOf(const std::vector<Record>& records, uint16_t id) {
  std::vector<std::string> out;
  for (const Record& r : records)
    if (r.id == id) out.push_back(r.data);
  return out;
}

std::vector<Record> fileRecords(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return workbookRecords(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

// What the records longer than their layout had after it comes back after a load and a save,
// in the globals (Window1, XF, Mms, InterfaceHdr, CodePage, Style) and in both sheets (Row
// records too, whose bytes the sheet keeps beside them); a cell written through the interface
// is a new record and loses them, the others (its row's Row record among them) keep theirs.
TEST(LenientLoad, RecordsLongerThanTheirLayoutKeepTheRestOnSave) {
  if (!pythonHas("xlwt") || !pythonHas("xlrd")) GTEST_SKIP() << "python3-xlwt or xlrd is not installed";
  const std::filesystem::path dir = scratchDir("lenient-long-tails");
  const std::string in = longRecordsBook(dir);
  ASSERT_FALSE(in.empty());
  const std::vector<Record> read = fileRecords(in);

  struct Case {
    uint16_t id;
    const char* name;
    size_t layout;  // the body a record of the kind has without bytes after its fields
  };
  const Case cases[] = {
      {0x0010, "CalcDelta", 8},   {0x0203, "Number", 14},       {0x027E, "RK", 10},
      {0x0205, "BoolErr", 8},     {0x003D, "Window1", 18},      {0x00E0, "XF", 20},
      {0x0200, "Dimensions", 14}, {0x00C1, "Mms", 2},
      {0x00E1, "InterfaceHdr", 2}, {0x000D, "CalcMode", 2},
      {0x0081, "WsBool", 2},      {0x0225, "DefaultRowHeight", 4}, {0x023E, "Window2", 18},
      {0x007D, "ColInfo", 12},    {0x0080, "Guts", 8},          {0x0042, "CodePage", 2},
      {0x0208, "Row", 16},        {0x0293, "Style", 4},
  };
  // Every kind is there and longer than its layout, so the comparisons below see the tails.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> bodies = bodiesOf(read, c.id);
    ASSERT_FALSE(bodies.empty());
    for (const std::string& body : bodies) EXPECT_GT(body.size(), c.layout);
  }

  // Load and save: every record of those kinds comes back byte for byte.
  const std::string same = (dir / "same.xls").string();
  ASSERT_TRUE(loadAndSave(in, same));
  const std::vector<Record> saved = fileRecords(same);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(bodiesOf(saved, c.id), bodiesOf(read, c.id));
  }
  CommandResult readers = readersAgree(same, in + ".json", (dir / "work-same").string());
  EXPECT_EQ(readers.status, 0) << readers.output;

  // Load, write one Number cell anew and save: that cell's record is new and has the 14 bytes of
  // its layout; the other Number and the other records keep what they had.
  auto book = newBook();
  ASSERT_TRUE(book->load(in.c_str())) << book->errorMessage();
  ASSERT_TRUE(book->getSheet(0)->writeNum(4, 1, 0.987654321)) << book->errorMessage();
  const std::string edited = (dir / "edited.xls").string();
  ASSERT_TRUE(book->save(edited.c_str())) << book->errorMessage();
  const std::vector<Record> after = fileRecords(edited);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.id == 0x0203) continue;
    EXPECT_EQ(bodiesOf(after, c.id), bodiesOf(read, c.id));
  }
  const std::vector<std::string> numbers = bodiesOf(read, 0x0203), written = bodiesOf(after, 0x0203);
  ASSERT_EQ(numbers.size(), 2u);
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[0].size(), 14u);
  EXPECT_EQ(written[0].substr(0, 6), numbers[0].substr(0, 6));  // same cell and format
  EXPECT_EQ(written[1], numbers[1]);
  {
    std::ofstream expected(dir / "edited.json");
    expected << R"([["name", "value"], ["first", "1.5"], ["second", "42"], ["third", "-0.25"],)"
             << R"( ["fourth", "0.987654321"], ["fifth", "9.87654321"]])";
  }
  readers = readersAgree(edited, (dir / "edited.json").string(), (dir / "work-edited").string());
  EXPECT_EQ(readers.status, 0) << readers.output;
}

// Row number -> the bytes after the 16 of the layout, for the Row records of the first sheet.
std::map<unsigned, std::string> firstSheetRowTails(const std::vector<Record>& records) {
  std::map<unsigned, std::string> out;
  int bofs = 0;
  for (const Record& r : records) {
    if (r.id == 0x0809) ++bofs;
    if (bofs == 2 && r.id == 0x000A) break;
    if (bofs == 2 && r.id == 0x0208)
      out[uint8_t(r.data[0]) | (uint8_t(r.data[1]) << 8)] = r.data.substr(16);
  }
  return out;
}

// The Row records of the fixture carry bytes that name their row. Rows inserted above a row move
// its record with those bytes; a removed row's record goes with them; a row that takes its place
// gets a record of its own. The other readers read each saved book as the cells say.
TEST(LenientLoad, RowBytesAfterTheLayoutFollowTheirRow) {
  if (!pythonHas("xlwt") || !pythonHas("xlrd")) GTEST_SKIP() << "python3-xlwt or xlrd is not installed";
  const std::filesystem::path dir = scratchDir("lenient-row-tails");
  const std::string in = longRecordsBook(dir);
  ASSERT_FALSE(in.empty());
  auto tail = [](unsigned row) { return std::string{'\x08', char(0x80 | row)}; };
  const std::map<unsigned, std::string> asRead = firstSheetRowTails(fileRecords(in));
  ASSERT_EQ(asRead.size(), 6u);
  for (const auto& r : asRead) EXPECT_EQ(r.second, tail(r.first));

  using Sheet = korvo::ISheetT<char>;
  struct Case {
    const char* name;
    std::function<bool(Sheet*)> edit;
    std::map<unsigned, std::string> tails;
    const char* json;  // the cells every reader must show
  };
  const Case cases[] = {
      {"two rows inserted above the second", [](Sheet* s) { return s->insertRow(1, 2); },
       {{0, tail(0)}, {3, tail(1)}, {4, tail(2)}, {5, tail(3)}, {6, tail(4)}, {7, tail(5)}},
       R"([["name", "value"], [], [], ["first", "1.5"], ["second", "42"], ["third", "-0.25"],)"
       R"( ["fourth", "0.123456789"], ["fifth", "9.87654321"]])"},
      {"inserted, then removed again", [](Sheet* s) { return s->insertRow(1, 2) && s->removeRow(1, 2); }, asRead,
       R"([["name", "value"], ["first", "1.5"], ["second", "42"], ["third", "-0.25"],)"
       R"( ["fourth", "0.123456789"], ["fifth", "9.87654321"]])"},
      {"the third row removed", [](Sheet* s) { return s->removeRow(3, 3); },
       {{0, tail(0)}, {1, tail(1)}, {2, tail(2)}, {3, tail(4)}, {4, tail(5)}},
       R"([["name", "value"], ["first", "1.5"], ["second", "42"], ["fourth", "0.123456789"],)"
       R"( ["fifth", "9.87654321"]])"},
      {"removed, and a new row written in its place",
       [](Sheet* s) { return s->removeRow(3, 3) && s->insertRow(3, 3) && s->writeStr(3, 0, "new"); },
       {{0, tail(0)}, {1, tail(1)}, {2, tail(2)}, {3, ""}, {4, tail(4)}, {5, tail(5)}},
       R"([["name", "value"], ["first", "1.5"], ["second", "42"], ["new"], ["fourth", "0.123456789"],)"
       R"( ["fifth", "9.87654321"]])"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string base = (dir / ("edit" + std::to_string(++n))).string();
    auto book = newBook();
    ASSERT_TRUE(book->load(in.c_str())) << book->errorMessage();
    ASSERT_TRUE(c.edit(book->getSheet(0))) << book->errorMessage();
    ASSERT_TRUE(book->save((base + ".xls").c_str())) << book->errorMessage();
    EXPECT_EQ(firstSheetRowTails(fileRecords(base + ".xls")), c.tails);
    {
      std::ofstream expected(base + ".json");
      expected << c.json;
    }
    CommandResult readers = readersAgree(base + ".xls", base + ".json", base + "-work");
    EXPECT_EQ(readers.status, 0) << readers.output;
  }
}

}  // namespace
}  // namespace korvo_test
