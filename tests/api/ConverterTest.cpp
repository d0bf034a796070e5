// Number, boolean and UTF text conversions: exact texts, failures, and independence from the
// process locale.
#include <clocale>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "core/Converter.h"
#include "core/TextConv.h"
#include "core/kverror.h"

using namespace korvo;

namespace {

// These three wrappers pin the tests to the wide-string converters, so the byte forms below can be
// compared against them.
std::wstring toText(double v) { return Converter::doubleToString(v); }
double toNumber(const std::wstring& t) { return Converter::stringToDouble(t); }
bool isNumber(const std::wstring& t) { return Converter::isDouble(t); }

// Passes only if the chosen parser throws kverror with this exact text. ADD_FAILURE records a
// failure without throwing, so the catch below does not swallow it, and an exception of another
// type leaves the function and fails the test.
void expectIntThrows(const std::wstring& text, bool hex) {
  try {
    hex ? Converter::hexStringToInt(text) : Converter::stringToInt(text);
    ADD_FAILURE() << "no exception for " << toUtf8(text);
  } catch (const kverror& e) {
    EXPECT_STREQ(e.what(), "can't convert string to int");
  }
}

// Runs the body with LC_ALL set to a locale whose decimal mark is ',', restoring the old one.
class CommaLocale {
public:
  // A null second argument only queries the locale. The result is copied into a string because a
  // later setlocale call may overwrite the buffer it points to.
  CommaLocale() {
    const char* old = std::setlocale(LC_ALL, nullptr);
    old_ = old ? old : "C";
    // A null result means the locale is not installed, and the current one then stays in force.
    active_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  }
  // Runs on the early return of GTEST_SKIP too, so later tests do not inherit the comma locale.
  ~CommaLocale() { std::setlocale(LC_ALL, old_.c_str()); }
  // Checks the decimal mark as well as the setlocale result, because without a comma in force the
  // locale test would prove nothing.
  bool active() const { return active_ && std::localeconv()->decimal_point[0] == ','; }

private:
  std::string old_;
  bool active_ = false;
};

}  // namespace

// The byte forms of the readers give what the wide forms give, on every kind of text.
TEST(ConverterTest, AsciiFormsAgreeWithWideForms) {
  // The explicit length 3 keeps the embedded NUL and the 'x' after it; built from the bare
  // literal, the string would end at "4".
  const std::string texts[] = {"", "0", "42", "-7", "12abc", "  +5", "2147483647", "-2147483648",
                               "2147483648", "abc", "-", "1e5", "0x1p3", " 3.5", "3.5 ", "inf",
                               "nan", "1.2.3", std::string("4\0x", 3), std::string(80, '9'),
                               "0.1", "-0", "1e400", "-1e400", "4.9e-324", "1e-400", ".5", "-.5", "1.",
                               "1.E5", "9007199254740993", "0.30000000000000004", "-inf", "-nan", "1e",
                               "1e+", "--1", "-infinity", "12345678901234567890.5e-3"};
  for (const std::string& t : texts) {
    // Widening char by char is enough because these texts are pure ASCII.
    const std::wstring w(t.begin(), t.end());
    double stored = 0;
    EXPECT_EQ(Converter::asciiIsDouble(t.data(), t.size(), &stored), isNumber(w)) << t;
    const double a = Converter::asciiToDouble(t.data(), t.size()), b = toNumber(w);
    // NaN compares unequal to itself, so two NaN results need their own branch.
    EXPECT_TRUE(a == b || (std::isnan(a) && std::isnan(b))) << t;
    if (isNumber(w)) {
      EXPECT_TRUE(stored == b || (std::isnan(stored) && std::isnan(b))) << t;
      // -0.0 == 0.0 holds, so for "-0" only the sign bit shows a lost minus.
      EXPECT_EQ(std::signbit(stored), std::signbit(b)) << t;
    }
    // The wide form runs first and sets the expectation: the byte form must throw where it threw,
    // and otherwise return the same int.
    bool threw = false;
    int wide = 0;
    try {
      wide = Converter::stringToInt(w);
    } catch (const kverror&) {
      threw = true;
    }
    if (threw) EXPECT_THROW(Converter::asciiToInt(t.data(), t.size()), kverror) << t;
    else EXPECT_EQ(Converter::asciiToInt(t.data(), t.size()), wide) << t;
  }
}

TEST(ConverterTest, Integers) {
  struct Case { const wchar_t* text; int value; };
  // Leading white space is skipped, parsing stops at the first non-digit, and empty text gives 0.
  // The minimum is written as -2147483647 - 1 because 2147483648 does not fit an int.
  for (Case c : {Case{L"", 0}, {L"42", 42}, {L"-7", -7}, {L"12abc", 12}, {L"  +5", 5},
                 {L"2147483647", 2147483647}, {L"-2147483648", -2147483647 - 1},
                 {L"999999999", 999999999}, {L"-1000000000", -1000000000}, {L"-0", 0},
                 {L"007x", 7}, {L"\t12", 12}})
    EXPECT_EQ(Converter::stringToInt(c.text), c.value) << toUtf8(c.text);
  // Non-empty text needs a digit directly after the optional sign, so "- 5" throws, as does
  // 2147483648, one past the maximum.
  for (const wchar_t* bad : {L"abc", L"99999999999", L"-", L"+", L"- 5", L"2147483648"})
    expectIntThrows(bad, false);

  // Leading zeros and either letter case are accepted: e9 is 14 * 16 + 9 = 233.
  EXPECT_EQ(Converter::hexStringToInt(L"00e9"), 233);
  EXPECT_EQ(Converter::hexStringToInt(L"FF"), 255);
  EXPECT_EQ(Converter::hexStringToInt(L""), 0);
  expectIntThrows(L"xyz", true);

  EXPECT_EQ(Converter::intToString(-12345), L"-12345");
  EXPECT_EQ(Converter::intToHexString(255), L"ff");
  // Negative values print as their 32-bit two's complement pattern, without a minus sign.
  EXPECT_EQ(Converter::intToHexString(-1), L"ffffffff");
  EXPECT_EQ(Converter::intToHexString(0), L"0");
  EXPECT_EQ(Converter::intToAnsiString(2147483647), "2147483647");

  EXPECT_EQ(Converter::ansiStringToInt("17 rows"), 17);
  // Unlike stringToInt, this form gives 0 for text without digits instead of throwing.
  EXPECT_EQ(Converter::ansiStringToInt("rows"), 0);
  // Beyond the int range atoi is undefined; the value is clamped instead.
  EXPECT_EQ(Converter::ansiStringToInt("99999999999"), std::numeric_limits<int>::max());
  EXPECT_EQ(Converter::ansiStringToInt("-99999999999"), std::numeric_limits<int>::min());
}

TEST(ConverterTest, DoublesToText) {
  struct Case { double value; const wchar_t* text; };
  // Seventeen significant digits are written and trailing zeros dropped, so 0.1 shows its binary
  // error while 3 stays "3". 123456789012345678 has 18 digits, one more than the precision, and
  // therefore switches to exponent form.
  for (Case c : {Case{0.1, L"0.10000000000000001"}, {1e21, L"1e+21"}, {3, L"3"}, {-2.5, L"-2.5"},
                 {0, L"0"}, {1.0 / 3, L"0.33333333333333331"}, {123456789012345678.0, L"1.2345678901234568e+17"},
                 {5e-324, L"4.9406564584124654e-324"}})
    EXPECT_EQ(toText(c.value), c.text);
}

TEST(ConverterTest, TextToDoubles) {
  EXPECT_DOUBLE_EQ(toNumber(L"1.5"), 1.5);
  // The longest numeric prefix counts: "-2e3" is read and "xyz" ignored. Without such a prefix the
  // result is 0, with no exception.
  EXPECT_DOUBLE_EQ(toNumber(L"  -2e3xyz"), -2000);
  EXPECT_DOUBLE_EQ(toNumber(L"0x10"), 16);
  EXPECT_EQ(toNumber(L"abc"), 0);
  EXPECT_TRUE(std::isinf(toNumber(L"inf")));

  struct Case { const wchar_t* text; bool number; };
  // isDouble is stricter than stringToDouble: the number must reach the end of the text, so a
  // trailing space fails while a leading one passes. Empty text counts as a number.
  for (Case c : {Case{L"", true}, {L"1.5", true}, {L" 1.5", true}, {L"1.5x", false}, {L"1.5 ", false},
                 {L"0x1p4", true}, {L"nan", true}, {L"-Infinity", true}, {L"1,5", false}, {L"abc", false}})
    EXPECT_EQ(isNumber(c.text), c.number) << toUtf8(c.text);
}

// Every value that "%.17g" writes reads back to the same double.
TEST(ConverterTest, DoubleRoundTrip) {
  // Compared exactly, since EXPECT_DOUBLE_EQ would forgive an error in the last bits.
  // 4503599627370497 is 2^52 + 1, where neighbouring doubles lie 1 apart, so one lost bit shows.
  for (double v : {0.1, 1.0 / 3, 1e-300, 1.7976931348623157e308, -123.456, 4503599627370497.0, 2.5e-8})
    EXPECT_EQ(toNumber(toText(v)), v) << toUtf8(toText(v));
}

TEST(ConverterTest, NumbersIgnoreCommaLocale) {
  CommaLocale locale;
  if (!locale.active()) GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
  EXPECT_EQ(toText(1234.5), L"1234.5");
  EXPECT_EQ(toText(0.1), L"0.10000000000000001");
  EXPECT_DOUBLE_EQ(toNumber(L"1.25"), 1.25);
  EXPECT_TRUE(isNumber(L"1.25"));
  // The comma stays invalid even while it is the decimal mark of the process locale.
  EXPECT_FALSE(isNumber(L"1,25"));
  EXPECT_EQ(Converter::stringToInt(L"1234"), 1234);
  EXPECT_EQ(Converter::intToString(1234567), L"1234567");
  EXPECT_EQ(formatFixed(1234.5, 2), "1234.50");
  EXPECT_EQ(formatGeneral(0.25, 10), "0.25");
  EXPECT_EQ(formatScientific(12345.678, 2), "1.23E+04");
}

TEST(ConverterTest, Booleans) {
  // Letter case is ignored but the whole word must match, so "truex" is refused.
  for (const wchar_t* t : {L"TRUE", L"False", L"true"}) EXPECT_TRUE(Converter::isBool(t)) << toUtf8(t);
  for (const wchar_t* t : {L"1", L"yes", L"", L"truex"}) EXPECT_FALSE(Converter::isBool(t)) << toUtf8(t);
  EXPECT_TRUE(Converter::stringToBool(L"True"));
  EXPECT_FALSE(Converter::stringToBool(L"false"));
  // Text that isBool refuses reads as false here and does not throw.
  EXPECT_FALSE(Converter::stringToBool(L"1"));
}

// UTF-8 <-> UTF-32: valid texts at each encoding length, and the sequences that must be refused.
TEST(Utf8Test, ValidAndInvalidSequences) {
  struct Valid { const char* utf8; std::wstring wide; };
  // U+10FFFF is the highest code point, and U+FFFF, though a noncharacter, must still convert both
  // ways.
  for (const Valid& c : {Valid{"", L""}, {"A", L"A"}, {"\xC3\xA9", L"\u00e9"}, {"\xE2\x82\xAC", L"\u20ac"},
                         {"\xF0\x9F\x98\x80", L"\U0001F600"}, {"\xF4\x8F\xBF\xBF", L"\U0010FFFF"},
                         {"\xEF\xBF\xBF", std::wstring(1, 0xFFFF)}}) {
    EXPECT_EQ(toWide(c.utf8), c.wide) << c.utf8;
    EXPECT_EQ(toUtf8(c.wide), c.utf8);
  }
  // Covers a wrong or missing continuation byte, a stray one, overlong forms of '/' (C0 AF, E0 80
  // AF), the surrogate U+D800 (ED A0 80), U+110000 (F4 90 80 80), bytes that UTF-8 never uses, and
  // a sequence cut off after valid text.
  for (const char* bad : {"\xC3\x28", "\xC3", "\x80", "\xE2\x82", "\xC0\xAF", "\xE0\x80\xAF",
                          "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFE", "\xFF", "ab\xF0\x9F\x98"})
    EXPECT_THROW(toWide(bad), std::exception) << "bytes: " << bad;
  // Both ends of the surrogate range and values above U+10FFFF must be refused. The latter need a
  // 32-bit wchar_t; in 16 bits 0x110000 would become 0.
  for (wchar_t bad : {wchar_t(0xD800), wchar_t(0xDFFF), wchar_t(0x110000), wchar_t(-1)})
    EXPECT_THROW(toUtf8(std::wstring(1, bad)), std::exception) << static_cast<long>(bad);
}
