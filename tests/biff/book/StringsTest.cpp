// The BIFF string structures: reading across Continue records in both forms, writing, sizes and
// the limits of setString.
#include <gtest/gtest.h>

#include "GlobalsTestUtil.h"
#include "biff/globals/XLUnicodeString.h"

using namespace korvo;
using namespace korvo_test;

namespace {

// One read of an XLUnicodeString that begins inside a record whose header has already been read,
// so the first bytes of the stream have no header of their own, while each Continue record after
// them brings its four.
struct XLStringCase {
  const char* name;
  std::string stream;  // the current record's bytes from the string on, then whole records
  // Smaller than the stream where Continue records follow: "ab" of a four-character text gives 2 +
  // 1 + 2 = 5, and the rest is found through the next header.
  uint16_t remaining;  // bytes of the current record from the string on
  // Set together for the BIFF5 form, a one-byte count followed directly by the characters; both
  // false mean a two-byte count and an option byte.
  bool noOptionByte, shortCount;
  std::wstring text;   // expected text, when no error
  std::string error;   // expected message
  // What read returns. A Continue header met among the characters is counted, as in 7 + 4 + 3, but
  // one crossed inside the character count is not: that case expects 2 + 1 + 3 = 6.
  long consumed;
};

// An option byte of 0 means one byte a character, 1 means two, and it holds only for its own
// piece, so a text may change width at a Continue record. An empty text has an option byte only if
// the record has room: with 2 bytes left the count uses them up and the next bytes stay unread,
// with 3 the option byte is taken too. Half of a 16-bit character at a record's end is an error.
std::vector<XLStringCase> xlStringCases() {
  return {
      {"8-bit", Bytes().u16(3).u8(0).text8("abc"), 6, false, false, L"abc", "", 6},
      {"16-bit", Bytes().u16(2).u8(1).text16(u"\u0416\u4E2D"), 7, false, false, L"\u0416\u4E2D", "", 7},
      {"empty at record end has no option byte", Bytes().u16(0).u16(0x1234), 2, false, false, L"", "", 2},
      {"empty with room reads the option byte", Bytes().u16(0).u8(1).u8(7), 3, false, false, L"", "", 3},
      {"16-bit start, 8-bit continuation",
       Bytes().u16(4).u8(1).text16(u"ab").record(0x3C, Bytes().u8(0).text8("cd")), 7, false, false,
       L"abcd", "", 7 + 4 + 3},
      {"8-bit start, 16-bit continuation",
       Bytes().u16(4).u8(0).text8("ab").record(0x3C, Bytes().u8(1).text16(u"c\u4E2D")), 5, false, false,
       L"abc\u4E2D", "", 5 + 4 + 5},
      {"an empty Continue record inside the characters is passed over",
       Bytes().u16(4).u8(0).text8("ab").record(0x3C, Bytes()).record(0x3C, Bytes().u8(1).text16(u"cd")), 5, false,
       false, L"abcd", "", 5 + 4 + 4 + 5},
      {"count split over the record end", Bytes().u8(3).record(0x3C, Bytes().u8(0).u8(0).text8("abc")), 1,
       false, false, L"abc", "", 6},
      {"BIFF5 short count, no option byte", Bytes().u8(3).text8("xyz"), 4, true, true, L"xyz", "", 4},
      {"BIFF5 continued without option byte", Bytes().u8(4).text8("xy").record(0x3C, Bytes().text8("zw")), 3,
       true, true, L"xyzw", "", 3 + 4 + 2},
      {"surrogate pair becomes one code point", Bytes().u16(2).u8(1).u16(0xD83D).u16(0xDE00), 7, false, false,
       L"\U0001F600", "", 7},
      {"characters run into another record",
       Bytes().u16(5).u8(0).text8("ab").record(0x00FC, Bytes().text8("cde")), 5, false, false, L"",
       "error in XLUnicodeString record #1", 0},
      {"characters run past the stream", Bytes().u16(100).u8(0).text8("ab"), 5, false, false, L"",
       "error in XLUnicodeString record #1", 0},
      {"odd 16-bit piece", Bytes().u16(2).u8(1).u8('a').record(0x3C, Bytes().u8(1).u16('b')), 4, false, false,
       L"", "error in XLUnicodeString record #2", 0},
  };
}

TEST(XLUnicodeStringTest, ReadsBothFormsAcrossContinueRecords) {
  for (const auto& c : xlStringCases()) {
    SCOPED_TRACE(c.name);
    RecordInput<> input(c.stream);
    MemPool pool;
    XLUnicodeString<char> s;
    // A known text goes in first, so that the error cases can show it is still there after the
    // read throws.
    s.setString("keep", &pool, true);
    // A copy, because read counts it down by reference and moves it on to the length of each
    // Continue record it enters.
    uint16_t remaining = c.remaining;
    long consumed = 0;
    std::string error = errorOf([&] { consumed = s.read(input.xls, c.noOptionByte, c.shortCount, &pool, remaining); });
    EXPECT_EQ(error, c.error);
    if (!c.error.empty()) {
      EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(s)), L"keep");  // a failed read changes nothing
      // Two count bytes, the option byte and four 16-bit characters.
      EXPECT_EQ(s.size(), 2 + 1 + 8);
      continue;
    }
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(s)), c.text);
    EXPECT_EQ(consumed, c.consumed);
    // The string ends exactly where its last record does in these cases, so a byte too few or too
    // many would show here.
    EXPECT_EQ(remaining, 0);

    // Written back in one piece, the text survives whatever widths its pieces had.
    RecordOutput<> out;
    EXPECT_EQ(s.write(out.xls), s.size());
    RecordInput<> again(out.bytes());
    XLUnicodeString<char> back;
    // The string was written without a record header, so its whole size is what remains of the
    // "record".
    uint16_t whole = static_cast<uint16_t>(s.size());
    // The flags of the case are used again because a string keeps the form it was read in when it
    // is written.
    back.read(again.xls, c.noOptionByte, c.shortCount, &pool, whole);
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(back)), c.text);
  }
}

// BIFF5 strings are bytes of the book's code page; the reader decodes them once all are read,
// so a double-byte character split by a Continue record stays one character. A byte the code
// page leaves undefined, and every byte of an unknown code page, reads as Latin-1.
TEST(XLUnicodeStringTest, Biff5BytesReadInTheCodePage) {
  // Here the count byte at the head of the stream is of bytes: "a\x82\xA0" has a count of 3 and
  // reads as two characters in code page 932.
  struct Case {
    const char* name;
    uint16_t codePage;
    std::string stream;
    uint16_t remaining;
    std::wstring text;
  };
  // In the split 932 case the record ends after the lead byte 0x82 (1 + 2 = 3 bytes remain) and
  // 0xA0 comes from the Continue record; decoding each piece alone would lose U+3042.
  const Case cases[] = {
      {"1252", 1252, Bytes().u8(4).text8("\x85\x80\xE9" "a"), 5, L"\u2026\u20AC\u00E9a"},
      {"1251", 1251, Bytes().u8(3).text8("\xC6\xE0\x80"), 4, L"\u0416\u0430\u0402"},
      {"1250", 1250, Bytes().u8(2).text8("\x8A\xE8"), 3, L"\u0160\u010D"},
      {"byte 1252 leaves undefined", 1252, Bytes().u8(2).text8("\x81" "a"), 3, L"\u0081a"},
      {"no CodePage record", 0, Bytes().u8(2).text8("\x85\x80"), 3, L"\u0085\u0080"},
      {"unknown code page", 1200, Bytes().u8(2).text8("\x85\x80"), 3, L"\u0085\u0080"},
      {"932", 932, Bytes().u8(3).text8("a\x82\xA0"), 4, L"a\u3042"},
      {"932 split by a Continue record", 932, Bytes().u8(3).text8("a\x82").record(0x3C, Bytes().text8("\xA0")), 3,
       L"a\u3042"},
      {"932 lead byte cut off", 932, Bytes().u8(2).text8("a\x82"), 3, L"a\u0082"},
      {"936", 936, Bytes().u8(2).text8("\xD6\xD0"), 3, L"\u4E2D"},
      {"949", 949, Bytes().u8(2).text8("\xC7\xD1"), 3, L"\uD55C"},
      {"950", 950, Bytes().u8(2).text8("\xA4\xA4"), 3, L"\u4E2D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordInput<> input(c.stream);
    // Must come before the read, which decodes the bytes by the code page the stream holds at that
    // time.
    input.xls.setCodePage(c.codePage);
    MemPool pool;
    XLUnicodeString<char> s;
    uint16_t remaining = c.remaining;
    s.read(input.xls, true, true, &pool, remaining);
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(s)), c.text);
    // In the BIFF8 form the count is of characters, not of the bytes read.
    s.toBiff8();
    // For "a\x82\xA0" this is 2, although the count byte read was 3; a count left in bytes would
    // make a reader run past the text.
    EXPECT_EQ(s.count(), c.text.size());
    RecordOutput<> out;
    EXPECT_EQ(s.write(out.xls), s.size());
    // No code page is set on this input: after toBiff8 the characters are 16-bit and no longer
    // depend on one.
    RecordInput<> again(out.bytes());
    XLUnicodeString<char> back;
    uint16_t whole = static_cast<uint16_t>(s.size());
    back.read(again.xls, false, false, &pool, whole);
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(back)), c.text);

    // Sheet and font names: the same bytes in a ShortXLUnicodeString (which never continues).
    if (c.stream.size() != c.remaining) continue;
    // A fresh input, since the first has been read to its end. Only cases held in a single record
    // get here.
    RecordInput<> shortInput(c.stream);
    shortInput.xls.setCodePage(c.codePage);
    ShortXLUnicodeString<char> name;
    name.read(shortInput.xls, true, &pool);
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(name)), c.text);
    name.toBiff8();
    EXPECT_EQ(name.count(), c.text.size());
  }
}

TEST(XLUnicodeStringTest, WritesWhatSizeReports) {
  MemPool pool;
  XLUnicodeString<char> s;
  s.setString("ab\xE4\xB8\xAD", &pool, true);  // "ab" and U+4E2D
  RecordOutput<> out;
  long n = s.write(out.xls);
  // Count 3, option byte 1, then 0061, 0062 and 4E2D, each with its low byte first.
  EXPECT_EQ(hex(out.bytes()), "030001610062002d4e");
  EXPECT_EQ(n, s.size());

  // A string read in the BIFF5 form is written back in it.
  RecordInput<> input(Bytes().u8(3).text8("xyz"));
  // The count byte and three characters.
  uint16_t remaining = 4;
  XLUnicodeString<char> biff5;
  biff5.read(input.xls, true, true, &pool, remaining);
  RecordOutput<> out5;
  EXPECT_EQ(biff5.write(out5.xls), 4);
  EXPECT_EQ(hex(out5.bytes()), "0378797a");
  EXPECT_EQ(biff5.size(), 4);

  // The short count cannot carry 300 characters.
  std::string long300(300, 'a');
  // Accepted here, because setString allows 65535 characters and the object stays in the BIFF5
  // form; the one-byte count, which ends at 255, is checked only by write.
  biff5.setString(long300.c_str(), &pool, true);
  RecordOutput<> out300;
  EXPECT_EQ(errorOf([&] { biff5.write(out300.xls); }), "string is too long");
}

TEST(XLUnicodeStringTest, SetStringLimits) {
  MemPool pool;
  XLUnicodeString<char> narrow;
  std::string fits(65535, 'x'), tooLong(65536, 'x');
  narrow.setString(fits.c_str(), &pool, true);
  EXPECT_EQ(narrow.count(), 65535);
  EXPECT_EQ(errorOf([&] { narrow.setString(tooLong.c_str(), &pool, true); }), "string is too long");
  EXPECT_EQ(narrow.count(), 65535);  // unchanged
  // A null pointer is no error and leaves the text as it was.
  narrow.setString(nullptr, &pool, true);
  EXPECT_EQ(narrow.count(), 65535);

  XLUnicodeString<wchar_t> wide;
  std::wstring wfits(65535, L'x'), wlong(65536, L'x');
  wide.setString(wfits.c_str(), &pool, false);
  // 131073 bytes, more than a 16-bit size could report.
  EXPECT_EQ(wide.size(), 3 + 2 * 65535);
  EXPECT_EQ(errorOf([&] { wide.setString(wlong.c_str(), &pool, false); }), "string is too long");
}

TEST(XLUnicodeStringNoCchTest, WriteSplitsIntoContinueRecordsWithOptionBytes) {
  TestBook<wchar_t> book;
  XLUnicodeStringNoCch<wchar_t> s;
  std::wstring text(10000, L'\u4E2D');
  s.setString(text.c_str(), &book);
  EXPECT_EQ(s.count(), 10000u);
  // The option byte and two bytes a character; this class stores no count of its own in the
  // record.
  EXPECT_EQ(s.size(), 1 + 20000);

  RecordOutput<wchar_t> out;
  ContinueWriter record(out.xls, 0x0018, 8223);
  s.write(record);
  record.close();
  // Drops the header of the 0x0018 record, leaving its data and the Continue records with their
  // headers.
  std::string bytes = out.bytes().substr(4);
  ASSERT_GE(bytes.size(), 8223u);
  EXPECT_EQ(bytes[0], 1);  // option byte, then 8222 character bytes fill the caller's record
  auto records = splitRecords(bytes.substr(8223));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].first, 0x3Cu);
  // A record of 8224 bytes has room for the option byte and 4111 characters, 1 + 8222; the last
  // byte would hold half a character, so it is not used.
  EXPECT_EQ(records[0].second.size(), 8223u);
  // 20000 - 2 * 8222 = 3556 character bytes are left, and the option byte makes 3557.
  EXPECT_EQ(records[1].second.size(), 3557u);
  EXPECT_EQ(records[0].second[0], 1);
  EXPECT_EQ(records[1].second[0], 1);
}

TEST(XLUnicodeStringNoCchTest, ReadsPiecesEachWithItsOptionByte) {
  RecordInput<> input(Bytes().u8(0).text8("ab").record(0x3C, Bytes().u8(1).text16(u"c\u4E2D")));
  MemPool pool;
  XLUnicodeStringNoCch<char> s;
  uint16_t remaining = 3;
  // The count of 4 comes from the caller, as the stream holds only option bytes and characters.
  s.read(input.xls, 4, &pool, false, remaining);
  EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(s)), L"abc\u4E2D");
  EXPECT_EQ(remaining, 0);
  // The 8-bit first piece does not make the whole text 8-bit when it is written back.
  RecordOutput<> out;
  ContinueWriter record(out.xls, 0x0018, 100);
  s.write(record);
  record.close();
  EXPECT_EQ(hex(out.bytes()), hex(Bytes().record(0x0018, Bytes().u8(1).text16(u"abc\u4E2D"))));

  // A count from the record that the input does not hold fails without allocating for it.
  RecordInput<> shortInput(Bytes().u8(0).text8("ab"));
  // The read above brought it down to 0, so it is set again for the new input.
  remaining = 3;
  EXPECT_EQ(errorOf([&] { s.read(shortInput.xls, 0xFFFFFFF0u, &pool, false, remaining); }),
            "error in XLUnicodeString record #1");
}

TEST(XLUnicodeStringNoCchTest, Biff5FormHasNoOptionBytes) {
  MemPool pool;
  RecordInput<> input(Bytes().text8("abc").record(0x3C, Bytes().text8("de")));
  XLUnicodeStringNoCch<char> s;
  uint16_t remaining = 3;
  // Three characters, the Continue header and two more characters.
  EXPECT_EQ(s.read(input.xls, 5, &pool, true, remaining), 3 + 4 + 2);
  EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(s)), L"abcde");
  EXPECT_EQ(s.size(), 5);

  // Written back as single bytes; a Continue record it opens carries no option byte.
  RecordOutput<> out;
  // The limit of 2 is for the first record only: the Continue record takes the other three
  // characters together.
  ContinueWriter record(out.xls, 0x0018, 2);
  s.write(record);
  record.close();
  EXPECT_EQ(hex(out.bytes()), hex(Bytes().record(0x0018, Bytes().text8("ab")).record(0x3C, Bytes().text8("cde"))));
}

TEST(XLUnicodeStringNoCchTest, NarrowCountIsCharactersNotBytes) {
  TestBook<char> book;
  XLUnicodeStringNoCch<char> s;
  // The literal is broken before "a", which would otherwise be taken as another hex digit of \xAC.
  s.setString("\xC3\xA9\xE2\x82\xAC" "a", &book);  // é € a: 3 characters in 6 bytes
  EXPECT_EQ(s.count(), 3u);
}

TEST(ShortXLUnicodeStringTest, LimitsAndSizes) {
  TestBook<wchar_t> book;
  ShortXLUnicodeString<wchar_t> s;
  std::wstring w255(255, L'n'), w256(256, L'n');
  EXPECT_EQ(errorOf([&] { s.setString(w256.c_str(), &book); }), "string is too long");
  s.setString(w255.c_str(), &book);
  // One count byte, the option byte and 255 characters of two bytes.
  EXPECT_EQ(s.size(), 2 + 510);

  // Unlike XLUnicodeString's setString, this constructor refuses a null pointer, and its messages
  // name the class.
  EXPECT_EQ(errorOf([&] { ShortXLUnicodeString<char>(nullptr, &book.pool_); }),
            "ShortXLUnicodeString: incorrect string");
  EXPECT_EQ(errorOf([&] { ShortXLUnicodeString<char>(w256.c_str(), &book.pool_); }),
            "ShortXLUnicodeString: string is too long");

  TestBook<char> narrowBook;
  ShortXLUnicodeString<char> n;
  std::string b256(256, 'a');
  EXPECT_EQ(errorOf([&] { n.setString(b256.c_str(), &narrowBook); }), "string is too long");
}

TEST(ShortXLUnicodeStringTest, ReadsBothFormsAndByteQueues) {
  MemPool pool;
  // Two strings back to back, the first in the BIFF5 form (1 + 5 bytes), the second with an option
  // byte (1 + 1 + 4); each read must stop exactly where the next string starts.
  RecordInput<> input(Bytes().u8(5).text8("Sheet").u8(2).u8(1).text16(u"\u0416x"));
  ShortXLUnicodeString<char> biff5, biff8;
  EXPECT_EQ(biff5.read(input.xls, true, &pool), 6);
  EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(biff5)), L"Sheet");
  EXPECT_EQ(biff5.size(), 6);
  EXPECT_EQ(biff8.read(input.xls, false, &pool), 6);
  EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(biff8)), L"\u0416x");

  std::deque<unsigned char> queue;
  EXPECT_EQ(biff8.write(queue), 6);
  queue.push_back(0xAA);  // the next token byte stays
  ShortXLUnicodeString<char> back;
  // Takes its bytes off the front of the queue, so the six written go and only 0xAA is left.
  EXPECT_EQ(back.read(queue, false, &pool), 6);
  EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(back)), L"\u0416x");
  ASSERT_EQ(queue.size(), 1u);

  // Announces ten characters but holds one.
  std::deque<unsigned char> cut = {10, 0, 'a'};
  EXPECT_EQ(errorOf([&] { back.read(cut, false, &pool); }), "ShortXLUnicodeString: file is corrupt");
}

TEST(ShortXLUnicodeStringTest, CharactersAboveBmpGoOutAsSurrogatePairs) {
  TestBook<char> book;
  ShortXLUnicodeString<char> s;
  s.setString("\xF0\x9F\x98\x80", &book);  // U+1F600
  // The count is of 16-bit units, so one character above U+FFFF takes two of the 255 allowed.
  EXPECT_EQ(s.count(), 2);
  RecordOutput<> out;
  s.write(out.xls);
  // Count 2, option byte 1, then D83D and DE00, low byte first; reading joins them into one
  // character again.
  EXPECT_EQ(hex(out.bytes()), "02013dd800de");
  RecordInput<> in(out.bytes());
  ShortXLUnicodeString<char> back;
  back.read(in.xls, false, &book.pool_);
  EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(back)), L"\U0001F600");
}

}  // namespace
