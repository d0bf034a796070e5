// Splitting, quoting, escaping and path helpers of wide texts.
#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/CaseInsensitiveLess.h"
#include "core/ColOrder.h"
#include "core/FileUtil.h"
#include "core/IOCtrl.h"
#include "core/StrUtil.h"
#include "core/TextConv.h"
#include "core/kverror.h"

using namespace korvo;

TEST(StrUtilTest, SplitQuoteReplace) {
  // Both outputs start with a known text, so the split without a separator can show that it leaves
  // them alone.
  std::wstring a = L"old", b = L"old";
  EXPECT_TRUE(StrUtil::split(L"Sheet1!A1", L"!", a, b));
  EXPECT_EQ(a, L"Sheet1");
  EXPECT_EQ(b, L"A1");
  a = b = L"old";
  EXPECT_FALSE(StrUtil::split(L"A1", L"!", a, b));
  EXPECT_EQ(a, L"old");
  EXPECT_EQ(b, L"old");
  // A separator at the very end still counts as found: the answer is true and the second part is
  // empty.
  EXPECT_TRUE(StrUtil::split(L"x#", L"#", a, b));
  EXPECT_EQ(a, L"x");
  EXPECT_EQ(b, L"");

  // The outer pair of quotes goes and each doubled quote inside becomes one, so the four in
  // 'a''''b c' leave two.
  EXPECT_EQ(StrUtil::unquote(L"'My Sheet'"), L"My Sheet");
  EXPECT_EQ(StrUtil::unquote(L"''"), L"'");
  EXPECT_EQ(StrUtil::unquote(L"'Bob''s-list'"), L"Bob's-list");
  EXPECT_EQ(StrUtil::unquote(L"'a''''b c'"), L"a''b c");
  EXPECT_EQ(StrUtil::unquote(L"Plain"), L"Plain");

  std::wstring text = L"aXbXc";
  EXPECT_TRUE(StrUtil::replace(text, L"X", L"XX"));  // replacements are not searched again
  EXPECT_EQ(text, L"aXXbXXc");
  EXPECT_FALSE(StrUtil::replace(text, L"", L"y"));
  std::wstring empty;
  EXPECT_FALSE(StrUtil::replace(empty, L"a", L"b"));
  EXPECT_FALSE(StrUtil::replace(text, L"Q", L"b"));
}

TEST(StrUtilTest, XmlEscapeForms) {
  struct Case { std::wstring text, escaped; };
  // A literal form is kept apart by escaping its leading underscore (U+005F) as _x005F_. That is
  // also needed when the form is completed only by the next escape: _x0041 followed by character 2
  // would give _x0041_x0002_, which reads back as A and then x0002_.
  std::vector<Case> cases = {
      {std::wstring(L"a") + wchar_t(1) + L"b", L"a_x0001_b"},
      {std::wstring(1, 0xFFFE), L"_xfffe_"},
      {std::wstring(1, 0xFFFF), L"_xffff_"},
      {L"\U0001F600", L"\U0001F600"},  // beyond U+FFFF written as it is
      {L"tab\tcr\rlf\n", L"tab\tcr\rlf\n"},
      {L"_x0041_", L"_x005F_x0041_"},  // literal escape form survives the round trip
      {L"_x41_ and _x00G1_", L"_x41_ and _x00G1_"},
      {std::wstring(L"_x0041") + wchar_t(2), L"_x005F_x0041_x0002_"},
      {L"snake_case_x", L"snake_case_x"},
  };
  for (const Case& c : cases) {
    std::wstring text = c.text;
    StrUtil::xmlEsc(text);
    EXPECT_EQ(text, c.escaped) << toUtf8(c.escaped);
  }
  // Reading back takes hex digits of either case but only a lowercase x. Forms with too few
  // digits, a digit that is not hex or no closing underscore stay as they are.
  EXPECT_EQ(StrUtil::xmlUnEsc(L"_x0041_"), L"A");
  EXPECT_EQ(StrUtil::xmlUnEsc(L"_X0041_"), L"_X0041_");
  EXPECT_EQ(StrUtil::xmlUnEsc(L"_x004a__x004A_"), L"JJ");
  for (const wchar_t* same : {L"_x41_", L"_x00G1_", L"ends _x004", L"_x0041"})
    EXPECT_EQ(StrUtil::xmlUnEsc(same), same) << toUtf8(same);
}

// Whatever the text, escaping and unescaping gives it back.
TEST(StrUtilTest, XmlEscapeRoundTrip) {
  std::vector<std::wstring> texts = {
      L"_x0041_", L"__x0041_", L"_x005F_", L"_x0041__x0042_", L"a_x12ab_b", L"_xFFFF_", L"plain",
      std::wstring(L"_x0041") + wchar_t(1), std::wstring(1, 0) + L"_x0000_",
      std::wstring(L"\u00e9\U0001F600") + wchar_t(0x1F) + L"_x001F_" + wchar_t(0xFFFE)};
  // Every short text over an alphabet that can form escapes.
  const std::wstring alphabet = {L'_', L'x', L'0', L'a', wchar_t(3)};
  // Seven characters are the length of one whole form, such as _x00a0_, and also let _x00a0 be
  // followed by the control character, whose own escape supplies the closing underscore.
  for (size_t len = 1; len <= 7; ++len) {
    // The indexes into the alphabet count like an odometer with the first position turning
    // fastest.
    std::vector<size_t> digits(len, 0);
    for (;;) {
      std::wstring t;
      for (size_t d : digits) t += alphabet[d];
      if (t.find(L"_x") != std::wstring::npos) texts.push_back(t);
      // A position that reaches the alphabet's size returns to 0 and carries on to the next: 4,0
      // becomes 0,1. After 4,4 both wrap, i equals len and this length is done.
      size_t i = 0;
      while (i < len && ++digits[i] == alphabet.size()) digits[i++] = 0;
      if (i == len) break;
    }
  }
  for (const std::wstring& t : texts) {
    std::wstring e = t;
    StrUtil::xmlEsc(e);
    ASSERT_EQ(StrUtil::xmlUnEsc(e), t) << "escaped as " << toUtf8(e.c_str());
  }
}

TEST(StrUtilTest, PackagePaths) {
  // Only a leading ../ is resolved, against /xl/; a bare .. and other relative paths come back
  // unchanged.
  EXPECT_EQ(StrUtil::makeFullPath(L"../media/image1.png"), L"/xl/media/image1.png");
  EXPECT_EQ(StrUtil::makeFullPath(L".."), L"..");
  EXPECT_EQ(StrUtil::makeFullPath(L"media/x.png"), L"media/x.png");
  EXPECT_EQ(StrUtil::makeRelativePath(L"/xl/media/image1.png"), L"../media/image1.png");
  EXPECT_EQ(StrUtil::makeRelativePath(L"/xl"), L"/xl");
  // Trailing ASCII digits are cut, but the first character always stays, so 123 gives 1 and not an
  // empty prefix.
  EXPECT_EQ(StrUtil::makePrefix(L"worksheets/sheet12.xml"), L"worksheets/sheet");
  EXPECT_EQ(StrUtil::makePrefix(L"123"), L"1");
  EXPECT_EQ(StrUtil::makePrefix(L"sheet\u0663"), L"sheet\u0663");  // not an ASCII digit
  EXPECT_EQ(StrUtil::makePrefix(L""), L"");
  // The cut is after the last separator of either kind, and the separator stays in the result.
  EXPECT_EQ(StrUtil::getPath(L"a/b\\c/d.xml"), L"a/b\\");
  EXPECT_EQ(StrUtil::getPath(L"/xl/worksheets/sheet1.xml"), L"/xl/worksheets/");
  EXPECT_EQ(StrUtil::getPath(L"file.xml"), L"");

  for (const wchar_t* e : {L"#DIV/0!", L"#NAME?", L"#VALUE!", L"#NULL!", L"#NUM!", L"#REF!", L"#N/A",
                           L"#GETTING_DATA"})
    EXPECT_TRUE(StrUtil::isError(e)) << toUtf8(e);
  for (const wchar_t* e : {L"#n/a", L"#REF", L"", L"DIV/0!"}) EXPECT_FALSE(StrUtil::isError(e)) << toUtf8(e);
}

TEST(FileUtilTest, Paths) {
  EXPECT_EQ(FileUtil::getExtension(L"book.xlsx"), L"xlsx");
  // The extension is whatever follows the last dot, even when that dot belongs to a folder name.
  EXPECT_EQ(FileUtil::getExtension(L"a/b.c/d"), L"c/d");
  EXPECT_EQ(FileUtil::getExtension(L"noext"), L"");
  EXPECT_EQ(FileUtil::getExtension(L"dot."), L"");

  // Unlike getPath, the folder comes back without its closing slash. With no slash in the path
  // neither output is written, which the preset texts show.
  std::wstring dir = L"d", file = L"f";
  FileUtil::pathSplit(L"/xl/worksheets/sheet1.xml", dir, file);
  EXPECT_EQ(dir, L"/xl/worksheets");
  EXPECT_EQ(file, L"sheet1.xml");
  dir = L"d";
  file = L"f";
  FileUtil::pathSplit(L"plain.xml", dir, file);
  EXPECT_EQ(dir, L"d");
  EXPECT_EQ(file, L"f");
  EXPECT_EQ(FileUtil::getDir(L"/xl/workbook.xml"), L"/xl");
  EXPECT_EQ(FileUtil::getDir(L"workbook.xml"), L"");

  // Backslashes turn into slashes and a missing leading slash is added, but an empty path stays
  // empty.
  std::wstring path = L"xl\\media\\a.png";
  FileUtil::normalize(path);
  EXPECT_EQ(path, L"/xl/media/a.png");
  path = L"/already";
  FileUtil::normalize(path);
  EXPECT_EQ(path, L"/already");
  path.clear();
  FileUtil::normalize(path);
  EXPECT_EQ(path, L"");
}

TEST(CaseInsensitiveLessTest, MapIgnoresCase) {
  std::map<std::wstring, int, CaseInsensitiveLess> parts;
  parts[L"/xl/Workbook.xml"] = 1;
  // This key equals the first one under the comparator, so the assignment replaces the value 1 and
  // adds no entry.
  parts[L"/XL/workbook.XML"] = 2;
  parts[L"/xl/styles.xml"] = 3;
  EXPECT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[L"/XL/WORKBOOK.XML"], 2);
  EXPECT_TRUE(CaseInsensitiveLess()(L"abc", L"ABD"));
  EXPECT_FALSE(CaseInsensitiveLess()(L"ABC", L"abc"));
  EXPECT_TRUE(CaseInsensitiveLess()(L"AB", L"abc"));
}

TEST(IOCtrlTest, LittleEndianAndFailure) {
  std::stringstream out;
  EXPECT_EQ(IOCtrl::write(out, 0x01020304u), 4);
  EXPECT_EQ(IOCtrl::write(out, static_cast<unsigned short>(0xABCD)), 2);
  EXPECT_EQ(IOCtrl::write(out, 0x0102030405060708ull), 8);
  EXPECT_EQ(out.str(), std::string("\x04\x03\x02\x01\xCD\xAB\x08\x07\x06\x05\x04\x03\x02\x01", 14));

  // A stream already failed, and a fixed buffer too small for the value.
  struct FixedBuffer : std::streambuf {
    // The base class's overflow refuses further characters, so the stream fails once this area is
    // full.
    FixedBuffer(char* data, size_t size) { setp(data, data + size); }
  };
  char room[3];
  FixedBuffer fixed(room, sizeof room);
  std::ostream small(&fixed);
  // Two of the three bytes are used here, so the four-byte value written in the loop cannot fit.
  EXPECT_EQ(IOCtrl::write(small, static_cast<unsigned short>(1)), 2);  // fits; 1 byte is left
  std::stringstream bad;
  bad.setstate(std::ios::badbit);
  for (std::ostream* stream : {static_cast<std::ostream*>(&bad), &small}) {
    try {
      IOCtrl::write(*stream, 1u);
      ADD_FAILURE() << "no exception";
    } catch (const kverror& e) {
      EXPECT_STREQ(e.what(), "stream error, perhaps it's too small writing buffer");
    }
  }
}

namespace {
struct FakeCol {
  unsigned min;
  unsigned get_min() const { return min; }
};
}  // namespace

// The largest unsigned value must sort last; compared as signed it would be -1 and come first.
TEST(ColOrderTest, SortsByFirstColumnUnsigned) {
  FakeCol a{5}, b{0}, c{0xFFFFFFFFu}, d{2};
  std::vector<const FakeCol*> cols = {&a, &b, &c, &d};
  std::sort(cols.begin(), cols.end(), ctColMinLesser<FakeCol>);
  std::vector<unsigned> mins;
  for (const FakeCol* col : cols) mins.push_back(col->min);
  EXPECT_EQ(mins, (std::vector<unsigned>{0, 2, 5, 0xFFFFFFFFu}));
  // std::sort needs a strict order, in which no element is less than itself.
  EXPECT_FALSE(ctColMinLesser(&a, &a));
}
