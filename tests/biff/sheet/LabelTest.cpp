// Label: inline strings in both widths, the BIFF5 byte-string form, strings continued in
// Continue records, and records whose string and size disagree.
#include <gtest/gtest.h>

#include <string>

#include "RecordTestUtil.h"
#include "core/MemPool.h"
#include "biff/sheet/Label.h"

using namespace korvo;
using namespace korvo_test;

namespace {

// Reads a Label from `hex` (header included) and returns the failure text, "" for none.
std::string readLabel(Label<char>& label, const std::string& hex, bool biff5 = false) {
  return readRecord(hexBytes(hex), 0x0204,
                    [&](Xls& xls, u16 size) { return label.read(xls, size, biff5); });
}

}  // namespace

TEST(LabelRecord, ReadsBothWidthsAndWritesBack) {
  MemPool pool;
  struct Case {
    const char* record;
    const wchar_t* text;
    const char* written;  // "" when the record comes back unchanged
  } cases[] = {
      {"04 02 0c 00  01 00 02 00 0f 00  03 00 00 61 62 63", L"abc", ""},
      {"04 02 0d 00  01 00 02 00 0f 00  02 00 01 e9 00 ac 20", L"\u00e9\u20ac", ""},
      {"04 02 09 00  01 00 02 00 0f 00  00 00 00", L"", ""},
      // Two trailing bytes are dropped.
      {"04 02 0e 00  01 00 02 00 0f 00  03 00 00 61 62 63 ff ff", L"abc",
       "04 02 0c 00  01 00 02 00 0f 00  03 00 00 61 62 63"},
  };
  for (const Case& c : cases) {
    Label<char> label(false, &pool);
    EXPECT_EQ(readLabel(label, c.record), "") << c.record;
    EXPECT_STREQ(label.text(), c.text);
    EXPECT_EQ(label.row(), 1);
    EXPECT_EQ(label.col(), 2);
    EXPECT_EQ(label.xf(), 15);
    EXPECT_EQ(toHex(writeRecord(label)), toHex(hexBytes(*c.written ? c.written : c.record)));
  }
}

TEST(LabelRecord, Biff5ByteString) {
  MemPool pool;
  Label<char> label(true, &pool);
  const char* record = "04 02 0b 00  00 00 05 00 10 00  03 00 78 79 7a";
  EXPECT_EQ(readLabel(label, record, true), "");
  EXPECT_STREQ(label.text(), L"xyz");
  EXPECT_EQ(label.col(), 5);
  // The string keeps its form, so the record comes back as read.
  EXPECT_EQ(toHex(writeRecord(label)), toHex(hexBytes(record)));
}

TEST(LabelRecord, StringContinuedInAContinueRecord) {
  MemPool pool;
  // 16-bit "ab" in the record, then "cd" as 8-bit characters after the Continue's option byte.
  std::string bytes = hexBytes("04 02 0d 00  00 00 00 00 0f 00  04 00 01 61 00 62 00"
                               "3c 00 03 00  00 63 64") + kSentinel;
  StreamOver<char> in(bytes);
  Label<char> label(false, &pool);
  label.read(in.xls());
  EXPECT_STREQ(label.text(), L"abcd");
  u16 next = 0;
  in.xls().readInt16(&next);
  EXPECT_EQ(next, 0x000A);
  // Written back whole in one record, as 16-bit characters.
  EXPECT_EQ(toHex(writeRecord(label)),
            toHex(hexBytes("04 02 11 00  00 00 00 00 0f 00  04 00 01 61 00 62 00 63 00 64 00")));
}

TEST(LabelRecord, StringAndSizeThatDisagreeAreRefused) {
  MemPool pool;
  struct Case {
    const char* record;
    bool biff5;
    const char* message;
  } cases[] = {
      {"04 02 08 00  00 00 00 00 0f 00  00 00", false, "Label size is incorrect"},
      {"04 02 07 00  00 00 00 00 0f 00  00", true, "Label size is incorrect"},
      {"04 02 00 00", false, "Label size is incorrect"},
      // One byte left after the string, or three.
      {"04 02 0d 00  00 00 00 00 0f 00  03 00 00 61 62 63 00", false, "Label size is incorrect"},
      {"04 02 0f 00  00 00 00 00 0f 00  03 00 00 61 62 63 00 00 00", false, "Label size is incorrect"},
      // A count larger than the record: the characters would have to continue, and the next
      // record is no Continue record.
      {"04 02 0c 00  00 00 00 00 0f 00  ff ff 00 61 62 63", false, "error in XLUnicodeString record #1"},
      {"04 02 0c 00  00 00 00 00 0f 00  10 00 01 61 00 62", false, "error in XLUnicodeString record #2"},
  };
  for (const Case& c : cases) {
    Label<char> label(c.biff5, &pool);
    EXPECT_EQ(readLabel(label, c.record, c.biff5), c.message) << c.record;
  }

  StreamOver<char> other(hexBytes("fd 00 0a 00 00 00 00 00 0f 00 00 00 00 00"));
  Label<char> label(false, &pool);
  try {
    label.read(other.xls());
    FAIL();
  } catch (const kverror& e) {
    EXPECT_STREQ(e.what(), "Label: unexpected record");
  }
}

TEST(LabelRecord, SetStringAndTheRecordLimit) {
  MemPool pool;
  Label<char> label(false, &pool);
  label.setRowCol(1, 2);
  label.setFormat(15);
  label.setString("h\xC3\xA9", true);
  EXPECT_EQ(toHex(writeRecord(label)),
            toHex(hexBytes("04 02 0d 00  01 00 02 00 0f 00  02 00 01 68 00 e9 00")));

  Label<wchar_t> wide(false, &pool);
  wide.setString(L"x", false);
  EXPECT_EQ(wide.size(), 6 + 3 + 2);

  // 4108 16-bit characters make 6 + 3 + 8216 = 8225 bytes: one more than a record holds.
  std::string longText(4108, 'a');
  label.setString(longText.c_str(), true);
  try {
    writeRecord(label);
    FAIL() << "written";
  } catch (const kverror& e) {
    EXPECT_STREQ(e.what(), "Label size is incorrect");
  }
  longText.pop_back();
  label.setString(longText.c_str(), true);
  EXPECT_EQ(writeRecord(label).size(), 4u + 8223u);
}
