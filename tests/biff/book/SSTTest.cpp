// The shared string table: de-duplication and counts, writing across Continue records with the
// lengths patched, reading what other writers produce, ExtSST, and damaged tables.
#include <gtest/gtest.h>

#include "GlobalsTestUtil.h"
#include "TestUtil.h"
#include "core/TextConv.h"
#include "biff/globals/SST.h"

using namespace korvo;
using namespace korvo_test;

namespace {

std::wstring text(const std::wstring& t) { return t; }

// Reads the header of the record at the stream's position and returns the record's length.
template <class Stream>
u16 recordLength(Stream& xls) {
  u16 id = 0, length = 0;
  xls.readInt16(&id);
  xls.readInt16(&length);
  return length;
}

// Reads an SST record (header included) and its Continue records from the stream's start.
template <class C>
void readSST(RecordInput<C>& input, SST<C>& sst, TestBook<C>& book) {
  u16 id = 0, length = 0;
  input.xls.readInt16(&id);
  input.xls.readInt16(&length);
  ASSERT_EQ(id, 0x00FCu);
  sst.read(input.xls, length, &book.pool_);
}

// A table read from `stream` (its SST record first) into a book of its own; `input` goes on
// after the table's records.
template <class C = char>
struct LoadedTable {
  RecordInput<C> input;
  TestBook<C> book;
  SST<C> sst;
  explicit LoadedTable(const std::string& stream) : input(stream) {
    sst.setBook(&book);
    readSST(input, sst, book);
  }
  // The identifier of the record after the table.
  u16 nextId() {
    u16 next = 0;
    input.xls.readInt16(&next);
    return next;
  }
};

std::string sstBody(int32_t total, int32_t unique, const std::string& strings) {
  return Bytes().u32(total).u32(unique).raw(strings);
}

TEST(SSTTest, InsertSharesEqualTextsAndCounts) {
  TestBook<char> book;
  SST<char> sst;
  sst.setBook(&book);
  EXPECT_EQ(sst.insert("a", false), 0u);
  EXPECT_EQ(sst.insert("b", false), 1u);
  EXPECT_EQ(sst.insert("a", false), 0u);
  EXPECT_EQ(sst.cstTotal(), 3);
  EXPECT_EQ(sst.cstUnique(), 2);
  EXPECT_EQ(sst.insert("a", true), 2u);  // forced: a new entry, which the map now names
  EXPECT_EQ(sst.insert("a", false), 2u);
  EXPECT_EQ(sst.insert(nullptr, false), 3u);
  EXPECT_EQ(text(sst.extract(3)), L"");

  // Replacing the text at an index re-points the map and keeps the counts.
  sst.insert(1u, "c");
  EXPECT_EQ(text(sst.extract(1)), L"c");
  EXPECT_EQ(sst.insert("c", false), 1u);
  EXPECT_EQ(sst.insert("b", false), 4u);  // "b" is gone from index 1
  EXPECT_EQ(sst.cstUnique(), 5);

  EXPECT_EQ(errorOf([&] { sst.extract(5); }), "SST index is out of range");
  EXPECT_EQ(errorOf([&] { sst.insert(5u, "x"); }), "SST index is out of range");
  EXPECT_EQ(sst.count(), 5u);
}

TEST(SSTTest, EmptyTableAndNewExtSST) {
  TestBook<wchar_t> book;
  SST<wchar_t> sst;
  sst.setBook(&book);
  ExtSST ext;
  RecordOutput<wchar_t> out;
  sst.write(out.xls);
  ext.write(out.xls);
  EXPECT_EQ(hex(out.bytes()), "fc000800" "00000000" "00000000" "ff000200" "0800");
}

TEST(SSTTest, WritesLargeTableAcrossContinueRecordsAndReadsItBack) {
  TestBook<char> book;
  SST<char> sst;
  sst.setBook(&book);
  std::vector<std::string> texts;
  for (int i = 0; i < 3000; ++i) texts.push_back("s" + std::to_string(i));
  texts.push_back(std::string(20000, 'L'));              // spans three records
  for (int i = 0; i < 700; ++i) texts.push_back("\xE4\xB8\xAD" + std::to_string(i));  // 16-bit
  texts.push_back("");
  for (const auto& t : texts) sst.insert(t.c_str(), false);
  sst.insert("s0", false);

  RecordOutput<> out;
  sst.write(out.xls);
  auto records = splitRecords(out.bytes());
  ASSERT_GE(records.size(), 5u);
  EXPECT_EQ(records[0].first, 0x00FCu);
  size_t total = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    if (i > 0) {
      EXPECT_EQ(records[i].first, 0x003Cu);
    }
    EXPECT_LE(records[i].second.size(), 8224u);
    // A string header never starts in the last 9 bytes, so records end at most 9 bytes short.
    if (i + 1 < records.size()) {
      EXPECT_GE(records[i].second.size(), 8224u - 9);
    }
    total += 4 + records[i].second.size();
  }
  EXPECT_EQ(total, out.bytes().size());  // the patched lengths describe exactly what was written
  EXPECT_EQ(records[0].second.substr(0, 8), Bytes().u32(texts.size() + 1).u32(texts.size()).s);

  RecordInput<> input(out.bytes());
  TestBook<char> book2;
  SST<char> back;
  back.setBook(&book2);
  readSST(input, back, book2);
  ASSERT_EQ(back.count(), texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    ASSERT_EQ(text(back.extract(static_cast<u32>(i))), toWide(texts[i])) << i;
  }
  EXPECT_EQ(back.cstTotal(), static_cast<int32_t>(texts.size() + 1));

  // An independent reader sees the same strings.
  if (!pythonHas("xlrd")) GTEST_SKIP() << "xlrd is not available";
  std::string bodies;
  for (const auto& r : records) bodies += hex(r.second) + "\n";
  auto file = scratchDir("sst_unpack") / "bodies.txt";
  writeFile(file, bodies);
  auto result = runPython(readFile(sourcePath("biff/book/xlwt_records.py")),
                          "unpack " + std::to_string(texts.size()) + " " + file.string());
  ASSERT_EQ(result.status, 0);
  std::istringstream lines(result.output);
  std::string line;
  size_t i = 0;
  while (std::getline(lines, line)) {
    ASSERT_LT(i, texts.size());
    EXPECT_EQ(unhex(line.substr(4)), texts[i]) << i;
    ++i;
  }
  EXPECT_EQ(i, texts.size());
}

// Tables of megabytes keep their texts in blocks cut from large chunks: every text, including
// long ones with blocks of their own between them, reads back after writing and reading.
template <class C>
void checkLargeTable() {
  TestBook<C> book;
  SST<C> sst;
  sst.setBook(&book);
  std::vector<std::string> texts;
  for (int i = 0; i < 120000; ++i) {
    texts.push_back("text number " + std::to_string(i) + (i % 3 ? "" : " \xE4\xB8\xAD"));
    if (i % 30000 == 29999) texts.push_back(std::string(30000, char('a' + i % 26)));
  }
  for (const auto& t : texts) sst.insert(tc<C>(toWide(t).c_str(), book.pool()), true);
  RecordOutput<C> out;
  sst.write(out.xls);
  RecordInput<C> input(out.bytes());
  SST<C> back;
  back.setBook(&book);
  back.read(input.xls, recordLength(input.xls), book.pool());
  ASSERT_EQ(back.count(), texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    ASSERT_EQ(sst.extract(static_cast<u32>(i)), toWide(texts[i])) << i;
    ASSERT_EQ(back.extract(static_cast<u32>(i)), toWide(texts[i])) << i;
  }
  // The table still grows after the pages its last chunk did not use went back.
  const u32 added = back.insert(tc<C>(L"one more", book.pool()), false);
  EXPECT_EQ(added, texts.size());
  EXPECT_EQ(back.extract(added), L"one more");
  EXPECT_EQ(back.extract(0), toWide(texts[0]));
}

TEST(SSTTest, LargeTablesKeepEveryText) {
  checkLargeTable<char>();
  checkLargeTable<wchar_t>();
}

// Strings that run on into Continue records, each of which starts the characters it carries
// with their own option byte; an empty Continue record carries nothing and is passed over. The
// table ends where its records end.
TEST(SSTTest, ReadsStringsAcrossRecordEnds) {
  const struct Case {
    const char* what;
    std::string stream;
    std::vector<std::wstring> texts;
  } cases[] = {
      // "abc", then a header that ends the SST record: its characters start the Continue record.
      // Then an empty string that ends a record, followed by a string that starts the next one:
      // the empty string must not take that string's first byte.
      {"headers at record ends",
       Bytes()
           .record(0x00FC, sstBody(5, 5, Bytes().u16(3).u8(0).text8("abc").u16(2).u8(0)))
           .record(0x003C, Bytes().u8(1).text16(u"\u0416\u0443").u16(0).u8(1))
           .record(0x003C, Bytes().u16(2).u8(0).text8("xy").u16(4).u8(1).text16(u"\u4e2d"))
           .record(0x003C, Bytes().u8(0).text8("abc"))  // a 16-bit string continued in 8-bit form
           .record(0x00FF, Bytes().u16(8)),
       {L"abc", L"\u0416\u0443", L"", L"xy", L"\u4e2dabc"}},
      {"empty Continue records inside strings",
       Bytes()
           .record(0x00FC, sstBody(2, 2, Bytes().u16(4).u8(0).text8("ab")))
           .record(0x003C, Bytes())
           .record(0x003C, Bytes().u8(1).text16(u"c\u4e2d").u16(2).u8(0))  // a header that ends its record
           .record(0x003C, Bytes())
           .record(0x003C, Bytes().u8(0).text8("xy"))
           .record(0x00FF, Bytes().u16(8)),
       {L"abc\u4e2d", L"xy"}},
      {"empty Continue records before a string's header and before its runs",
       Bytes()
           .record(0x00FC, sstBody(2, 2, Bytes().u16(1).u8(0).text8("a")))
           .record(0x003C, Bytes())
           .record(0x003C, Bytes().u16(2).u8(0x08).u16(1).text8("bc"))
           .record(0x003C, Bytes())
           .record(0x003C, Bytes().u16(0).u16(5))
           .record(0x00FF, Bytes().u16(8)),
       {L"a", L"bc"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadedTable<> loaded(c.stream);
    std::vector<std::wstring> texts;
    for (u32 i = 0; i < loaded.sst.count(); ++i) texts.push_back(loaded.sst.extract(i));
    EXPECT_EQ(texts, c.texts);
    EXPECT_EQ(loaded.nextId(), 0x00FFu);
  }
}

TEST(SSTTest, KeepsDuplicatesFromFileAndTellsRichFromPlain) {
  std::string rich = Bytes().u16(3).u8(0x08).u16(2).text8("abc").u16(0).u16(5).u16(2).u16(6);
  std::string richOtherRuns = Bytes().u16(3).u8(0x08).u16(1).text8("abc").u16(0).u16(5);
  std::string phonetic = Bytes().u16(2).u8(0x05).u32(3).text16(u"\u65e5\u672c").text8("PHO");
  std::string strings = Bytes().u16(3).u8(0).text8("dup").u16(3).u8(1).text16(u"dup").raw(rich)
                            .raw(richOtherRuns).u16(3).u8(0).text8("abc").raw(phonetic);
  std::string stream = Bytes().record(0x00FC, sstBody(10, 6, strings));
  LoadedTable<> loaded(stream);
  SST<char>& sst = loaded.sst;
  ASSERT_EQ(sst.count(), 6u);
  EXPECT_EQ(sst.cstTotal(), 10);
  EXPECT_EQ(sst.insert("dup", false), 1u);  // the later of two equal strings; width takes no part
  EXPECT_EQ(sst.insert("abc", false), 4u);  // the plain one, not the rich ones
  ASSERT_NE(sst.entry(2).format(), nullptr);
  ASSERT_EQ(sst.entry(2).format()->runs.size(), 2u);
  EXPECT_EQ(sst.entry(2).format()->runs[1].ich, 2);
  EXPECT_EQ(sst.entry(2).format()->runs[1].ifnt, 6);
  const ExtStringPhonetic* ph = sst.entry(5).format()->phonetic;
  ASSERT_NE(ph, nullptr);
  EXPECT_EQ(std::string(ph->data, ph->cb), "PHO");

  // Written back, a table that fits one record keeps every byte of its strings.
  RecordOutput<> out;
  sst.write(out.xls);
  EXPECT_EQ(hex(out.bytes()), hex(Bytes().record(0x00FC, sstBody(12, 6, strings))));

  // A rich text shares the entry whose runs are its own, and only that one; a text equal to one
  // with a phonetic block does not share it.
  EXPECT_EQ(sst.insert("abc", std::vector<FormatRun>{{0, 5}, {2, 6}}), 2u);
  EXPECT_EQ(sst.insert("abc", std::vector<FormatRun>{{0, 5}}), 3u);
  EXPECT_EQ(sst.insert("abc", std::vector<FormatRun>{{0, 5}, {2, 7}}), 6u);
  EXPECT_EQ(sst.insert("\xe6\x97\xa5\xe6\x9c\xac", false), 7u);
  ASSERT_EQ(sst.count(), 8u);
}

// Each stored text is led by a header with its length and flags: one byte for a short plain
// text of a char book, a longer one for the rest. Texts on both sides of that limit, and the
// flags that force the longer header, read back, are found and write back byte for byte in both
// book forms (the reader guesses a text's header from its character count and moves the text
// when the guess was wrong).
template <class C>
void checkHeaderLimits() {
  const std::u16string wide21(21, u'\u4E2D'), wide22(22, u'\u4E2D');
  struct Case {
    std::string bytes;  // the string as the file holds it
    std::wstring text;
  };
  const std::vector<Case> cases = {
      {Bytes().u16(63).u8(0).text8(std::string(63, 'a')), std::wstring(63, L'a')},
      {Bytes().u16(64).u8(0).text8(std::string(64, 'b')), std::wstring(64, L'b')},
      {Bytes().u16(30).u8(1).text16(std::u16string(30, u'c')), std::wstring(30, L'c')},
      {Bytes().u16(21).u8(1).text16(wide21), std::wstring(21, L'\u4E2D')},
      {Bytes().u16(22).u8(1).text16(wide22), std::wstring(22, L'\u4E2D')},
      {Bytes().u16(3).u8(0x08).u16(1).text8("abc").u16(1).u16(5), L"abc"},
      {Bytes().u16(0).u8(0), L""},
      {Bytes().u16(20000).u8(0).text8(std::string(20000, 'd')), std::wstring(20000, L'd')},
      {Bytes().u16(2).u8(0x02).text8("ef"), L"ef"},  // a reserved bit, kept
  };
  std::string strings;
  for (const Case& c : cases) strings += c.bytes;
  const std::string body = sstBody(int32_t(cases.size()), int32_t(cases.size()), strings);
  // Over 8224 bytes: split where a writer of one record per 8224 bytes would, mid-string.
  const std::string stream = Bytes().record(0x00FC, body.substr(0, 8224)).record(0x003C,
      std::string(1, '\0') + body.substr(8224));
  TestBook<C> book;
  auto load = [&](const std::string& records, SST<C>& table) {
    RecordInput<C> input(records);
    table.setBook(&book);
    readSST(input, table, book);
    ASSERT_EQ(table.count(), cases.size());
  };
  SST<C> sst;
  load(stream, sst);
  // Written back: the same strings in records of our own split (the first record byte for
  // byte), and read again.
  RecordOutput<C> out;
  sst.write(out.xls);
  std::string written;
  for (const auto& record : splitRecords(out.bytes())) written += record.second;
  EXPECT_EQ(hex(written.substr(0, 8224)), hex(body.substr(0, 8224)));
  EXPECT_EQ(written.size(), body.size() + 2);  // the option bytes of the long string continued twice
  SST<C> reread;
  load(out.bytes(), reread);
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(reread.extract(u32(i)), cases[i].text);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(sst.extract(u32(i)), cases[i].text);
    EXPECT_EQ(sst.entry(u32(i)).flags(), u8(cases[i].bytes[2]));
  }
  EXPECT_EQ(sst.insert(std::basic_string<C>(64, C('b')).c_str(), false), 1u);
  EXPECT_EQ(sst.insert(std::basic_string<C>(20000, C('d')).c_str(), false), 7u);
  // Inserted texts take the same headers.
  for (size_t size : {0, 1, 63, 64, 20000}) {
    const std::basic_string<C> t(size, C('z'));
    const u32 at = sst.insert(t.c_str(), false);
    EXPECT_EQ(sst.extract(at), std::wstring(size, L'z'));
    EXPECT_EQ(sst.insert(t.c_str(), false), at);
  }
}

TEST(SSTTest, TextsOnBothSidesOfTheShortHeader) {
  checkHeaderLimits<char>();
  checkHeaderLimits<wchar_t>();
}

// A loaded table is looked up only once a text is written; what was replaced before that
// first lookup must be found at its new text and not at its old one.
TEST(SSTTest, ReplacingALoadedTextBeforeAnyLookup) {
  std::string strings = Bytes().u16(1).u8(0).text8("x").u16(1).u8(0).text8("y").u16(1).u8(0)
                            .text8("y");
  std::string stream = Bytes().record(0x00FC, sstBody(3, 3, strings));
  LoadedTable<> loaded(stream);
  SST<char>& sst = loaded.sst;
  sst.insert(0u, "z");
  sst.insert(2u, "w");
  EXPECT_EQ(sst.insert("z", false), 0u);
  EXPECT_EQ(sst.insert("w", false), 2u);
  EXPECT_EQ(sst.insert("y", false), 1u);
  EXPECT_EQ(sst.insert("x", false), 3u);  // gone from index 0
  EXPECT_EQ(sst.count(), 4u);
}

TEST(SSTTest, PhoneticBlockAtRecordEndStartsRecordWithoutOptionByte) {
  std::string phonetic = Bytes().u16(3).u8(0x04).u32(5).text8("abc").text8("12345");
  RecordInput<> input(phonetic);
  TestBook<char> book;
  ExtString<char> s;
  uint32_t remaining = static_cast<uint32_t>(phonetic.size());
  s.read(input.xls, remaining, &book.pool_);

  // Written into a record with `room` data bytes, closed after the string.
  auto written = [](const ExtString<char>& string, u16 room) {
    RecordOutput<> out;
    ContinueWriter record(out.xls, 0x00FC, room);
    string.write(record);
    record.close();
    return hex(out.bytes());
  };
  // Header (7) and characters (3) fill the record exactly.
  EXPECT_EQ(written(s, 10), hex(Bytes().record(0x00FC, Bytes().u16(3).u8(0x04).u32(5).text8("abc"))
                                    .record(0x3C, Bytes().text8("12345"))));
  // The block is made of 16-bit fields, cut only at even offsets: one byte of room left ends
  // the record early, two take the first field.
  EXPECT_EQ(written(s, 11), written(s, 10));
  EXPECT_EQ(written(s, 12), hex(Bytes().record(0x00FC, Bytes().u16(3).u8(0x04).u32(5).text8("abc").text8("12"))
                                    .record(0x3C, Bytes().text8("345"))));
  EXPECT_EQ(written(s, 13), written(s, 12));

  // A 16-bit string whose characters do not fit gives up an odd byte and continues in a record
  // that starts with an option byte.
  ExtString<char> wide("\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD", &book);
  // 9 bytes after the header: odd, so 8 bytes (4 characters) stay here.
  EXPECT_EQ(written(wide, 12), hex(Bytes().record(0x00FC, Bytes().u16(5).u8(1).text16(u"\u4e2d\u4e2d\u4e2d\u4e2d"))
                                       .record(0x3C, Bytes().u8(1).u16(0x4e2d))));

  // The count field holds at most 65,535 units: a longer text is refused, not cut.
  ExtString<char> huge(std::string(70000, 'h').c_str(), &book);
  EXPECT_EQ(errorOf([&] { written(huge, 100); }), "string is too long");

  // A header is never started in the last 9 bytes of a record.
  EXPECT_EQ(written(wide, 9), hex(Bytes().record(0x00FC, "").record(0x3C, Bytes().u16(5).u8(1).text16(
                                                                     u"\u4e2d\u4e2d\u4e2d\u4e2d\u4e2d"))));
}

struct HostileCase {
  const char* name;
  std::string stream;
  std::string error;
};

std::vector<HostileCase> damagedTables() {
  return {
      {"more strings claimed than held",
       Bytes().record(0x00FC, sstBody(1000000, 1000000, Bytes().u16(1).u8(0).text8("a"))).record(0x00FF, Bytes().u16(8)),
       "SST: file is corrupt"},
      {"more strings claimed at the end of the stream",
       Bytes().record(0x00FC, sstBody(3, 3, Bytes().u16(1).u8(0).text8("a"))), "SST: file is corrupt"},
      {"a string longer than its record",
       Bytes().record(0x00FC, sstBody(1, 1, Bytes().u16(60000).u8(0).text8("abcd"))).record(0x00FF, Bytes().u16(8)),
       "XLUnicodeRichExtendedString: unexpected record"},
      {"a run count the records do not hold",
       Bytes().record(0x00FC, sstBody(1, 1, Bytes().u16(1).u8(8).u16(65535).text8("a").u16(0).u16(0))),
       "XLUnicodeRichExtendedString: unexpected record"},
      {"a phonetic block the records do not hold",
       Bytes().record(0x00FC, sstBody(1, 1, Bytes().u16(1).u8(4).u32(0x7FFFFFFF).text8("a").text8("xyz"))),
       "XLUnicodeRichExtendedString: unexpected record"},
      {"a string header split over records",
       Bytes().record(0x00FC, sstBody(1, 1, Bytes().u16(1))).record(0x3C, Bytes().u8(0).text8("a")),
       "XLUnicodeRichExtendedString: file is corrupt"},
      {"a body too short for the counts", Bytes().record(0x00FC, Bytes().u32(0).u16(0)), "SST size is incorrect"},
  };
}

TEST(SSTTest, DamagedTablesFailWithMessages) {
  for (const auto& c : damagedTables()) {
    SCOPED_TRACE(c.name);
    RecordInput<> input(c.stream);
    TestBook<char> book;
    SST<char> sst;
    sst.setBook(&book);
    const u16 length = recordLength(input.xls);
    EXPECT_EQ(errorOf([&] { sst.read(input.xls, length, &book.pool_); }), c.error);
  }
}

// A table handed off to a stream of its own (to be decoded apart from the rest of the stream)
// decodes as it does in place, fails with the same message, and leaves the rest of the stream
// at the same record.
TEST(SSTTest, AHandedOffTableDecodesAsInPlace) {
  std::vector<HostileCase> cases = damagedTables();
  const std::string strings = Bytes().u16(3).u8(0).text8("abc").u16(2).u8(1).text16(u"\u0416\u0443");
  cases.push_back({"intact, Continue records with bytes past the last string",
                   Bytes()
                       .record(0x00FC, sstBody(3, 3, Bytes().raw(strings).u16(1).u8(0)))
                       .record(0x003C, Bytes().u8(0).text8("z").u16(7))
                       .record(0x003C, Bytes().u32(9))
                       .record(0x00FF, Bytes().u16(8)),
                   ""});
  cases.push_back({"intact, at the end of the stream", Bytes().record(0x00FC, sstBody(2, 2, strings)), ""});
  cases.push_back({"a last Continue record running into the stream's zero padding",
                   Bytes().record(0x00FC, sstBody(2, 2, strings)).u16(0x003C).u8(5), ""});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    struct Result {
      std::string error;
      std::vector<std::wstring> texts;
      u64 pos;
      u16 next;
      bool eof;
    } results[2];
    for (int handed = 0; handed < 2; ++handed) {
      RecordInput<> input(c.stream);
      TestBook<char> book;
      SST<char> sst;
      sst.setBook(&book);
      const u16 length = recordLength(input.xls);
      Xls side;
      Result& r = results[handed];
      if (handed) input.xls.handOff(length, side);
      r.error = errorOf([&] { sst.read(handed ? side : input.xls, length, &book.pool_); });
      for (u32 i = 0; i < sst.count(); ++i) r.texts.push_back(sst.extract(i));
      r.pos = input.xls.readPos();
      r.next = 0;
      input.xls.readInt16(&r.next);
      r.eof = input.xls.eof();
    }
    EXPECT_EQ(results[0].error, c.error);
    EXPECT_EQ(results[1].error, results[0].error);
    EXPECT_EQ(results[1].texts, results[0].texts);
    if (c.error.empty()) {
      EXPECT_EQ(results[1].pos, results[0].pos);
      EXPECT_EQ(results[1].next, results[0].next);
      EXPECT_EQ(results[1].eof, results[0].eof);
    }
  }
}

TEST(ExtSSTTest, ReadsEntriesToRecordEndAndWritesThemBack) {
  struct Case {
    std::string body;
    size_t entries;
    uint32_t ib;
    uint16_t cbOffset, reserved;
  };
  std::vector<Case> cases = {
      {Bytes().u16(8).u32(0x1234).u16(12), 1, 0x1234, 12, 0},
      {Bytes().u16(8).u32(0x1234).u16(12).u16(7), 1, 0x1234, 12, 7},
      {Bytes().u16(8).u32(1).u16(2).u16(0).u32(0x5678).u16(99).u16(0), 2, 0x5678, 99, 0},
      {Bytes().u16(16), 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    RecordInput<> input(Bytes().raw(c.body));
    ExtSST ext;
    ext.read(input.xls, static_cast<uint16_t>(c.body.size()));
    ASSERT_EQ(ext.entries().size(), c.entries);
    if (c.entries) {
      EXPECT_EQ(ext.entries().back().ib, c.ib);
      EXPECT_EQ(ext.entries().back().cbOffset, c.cbOffset);
      EXPECT_EQ(ext.entries().back().reserved, c.reserved);
    }
    if (c.body.size() % 8 == 2) {  // complete entries come back byte for byte
      RecordOutput<> out;
      ext.write(out.xls);
      EXPECT_EQ(hex(out.bytes()), hex(Bytes().record(0x00FF, c.body)));
    }
  }
}

TEST(SSTTest, ReadsTheTableOfAnIndependentWriter) {
  if (!pythonHas("xlwt") || !pythonHas("xlrd")) GTEST_SKIP() << "xlwt or xlrd is not available";
  auto result = runPython(readFile(sourcePath("biff/book/xlwt_records.py")));
  ASSERT_EQ(result.status, 0);
  std::istringstream lines(result.output);
  std::string line, sstRaw;
  std::vector<std::string> expected;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string tag, a, b;
    words >> tag >> a >> b;
    if (tag == "sst") sstRaw = unhex(b);
    if (tag == "str") expected.push_back(unhex(a));
  }
  ASSERT_FALSE(sstRaw.empty());
  ASSERT_GT(splitRecords(sstRaw).size(), 1u);  // the writer needed Continue records

  LoadedTable<wchar_t> loaded(sstRaw);
  SST<wchar_t>& sst = loaded.sst;
  ASSERT_EQ(sst.count(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(text(sst.extract(static_cast<u32>(i))), toWide(expected[i]));
}

}  // namespace

namespace {

// Our table of texts that an independent writer also stores as 16-bit characters (none fits
// in Latin-1) against that writer's bytes. Only tables of one record: where a table continues,
// that writer fills Continue records to 8224 bytes while ours keep the spare byte after a
// continued string (both are valid; the reader tests cover the split forms).
TEST(SSTTest, WritesTheBytesOfAnIndependentWriter) {
  if (!pythonHas("xlwt")) GTEST_SKIP() << "xlwt is not available";
  struct Case {
    const char* name;
    std::vector<std::string> texts;
  };
  std::vector<Case> cases = {
      {"three texts", {"\xE4\xB8\xAD\xE6\x96\x87", "\xD0\x96\xD1\x83\xD0\xBA", "\xE4\xB8\xAD\xE6\x96\x87"}},
      {"a full record", {}},
  };
  for (int i = 0; i < 600; ++i) cases[1].texts.push_back("\xE4\xB8\xAD" + std::to_string(i) + "\xE6\x96\x87");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestBook<char> book;
    SST<char> sst;
    sst.setBook(&book);
    std::string lines;
    for (const auto& t : c.texts) {
      sst.insert(t.c_str(), false);
      lines += hex(t) + "\n";
    }
    RecordOutput<> out;
    sst.write(out.xls);
    auto file = scratchDir("sst_xlwt") / "texts.txt";
    writeFile(file, lines);
    auto result = runPython(
        "import sys\n"
        "from xlwt.BIFFRecords import SharedStringTable\n"
        "t = SharedStringTable('utf-8')\n"
        "for h in open(sys.argv[1]).read().split():\n"
        "    t.add_str(bytes.fromhex(h).decode('utf-8'))\n"
        "print(t.get_biff_record().hex())\n",
        file.string());
    ASSERT_EQ(result.status, 0);
    EXPECT_EQ(hex(out.bytes()) + "\n", result.output);
  }
}

}  // namespace
