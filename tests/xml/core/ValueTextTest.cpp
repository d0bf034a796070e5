// Number and boolean texts of XML parts: the shortest text that reads back exactly, in the "C" conventions, exact read-back, strict
// parsing, and no dependence on the process locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>

#include "xml/core/ValueText.h"

using namespace korvo::xml;

// Each row is checked in both directions: the value must format to exactly this text, and the text
// must parse back to an equal value.
TEST(XmlValueText, DoublesUseTheShortestTextThatReadsBackExactly) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {{0.0, "0"},
               {1.0, "1"},
               {-2.5, "-2.5"},
               {15.0, "15"},
               {0.1, "0.1"},
               {8.43, "8.43"},
               {1e-7, "1e-07"},
               {123456789012345678.0, "123456789012345680"},
               {1e300, "1e+300"},
               {std::numeric_limits<double>::infinity(), "INF"},
               {-std::numeric_limits<double>::infinity(), "-INF"}};
  for (const Case& c : cases) {
    EXPECT_EQ(formatDouble(c.value), c.text);
    double back = 0;
    ASSERT_TRUE(parseDouble(c.text, back)) << c.text;
    EXPECT_EQ(back, c.value) << c.text;
  }
  // NaN stays out of the table because it compares unequal to itself, so the check of the value
  // read back would fail.
  EXPECT_EQ(formatDouble(std::nan("")), "NaN");
  // No text is fixed for these values; they must come back bit for bit. A plain comparison would
  // not do, since -0.0 equals 0.0 and a lost sign would go unnoticed.
  for (double v : {1.0 / 3, 2.0 / 3, 1e308, 4.9e-324, -0.0, 0.30000000000000004, 1234.5678e-300}) {
    double back = 1;
    ASSERT_TRUE(parseDouble(formatDouble(v), back));
    EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0) << formatDouble(v);
  }
}

TEST(XmlValueText, ParsersRefuseAnythingButAWholeValue) {
  double d;
  for (const char* ok : {"1", " 2.5 ", "+3", "-4e2", ".5", "5.", "1E3"}) EXPECT_TRUE(parseDouble(ok, d)) << ok;
  // The C function strtod takes "0x10", "inf" and "nan", so a parser resting on it alone would
  // fail here. Infinity is read in the spelling "INF" of the table above.
  for (const char* bad : {"", " ", "1,5", "0x10", "inf", "nan", "1e", "1.5x", "--1", "+-1", "1 2"})
    EXPECT_FALSE(parseDouble(bad, d)) << bad;
  int64_t i;
  uint64_t u;
  EXPECT_TRUE(parseInt64("-12", i));
  EXPECT_EQ(i, -12);
  EXPECT_TRUE(parseInt64("+7", i));
  EXPECT_FALSE(parseInt64("1.0", i));
  // This is 2^63, one more than an int64_t holds; overflow must be refused, not clamped.
  EXPECT_FALSE(parseInt64("9223372036854775808", i));
  EXPECT_FALSE(parseInt64("+-1", i));
  // This is 2^64-1, the largest value that fits; the refused text two lines below is one more.
  EXPECT_TRUE(parseUInt64("18446744073709551615", u));
  EXPECT_FALSE(parseUInt64("-1", u));
  EXPECT_FALSE(parseUInt64("18446744073709551616", u));
  struct BoolCase {
    const char* text;
    bool ok, value;
  } bools[] = {{"true", true, true}, {"1", true, true}, {"false", true, false}, {"0", true, false},
               {" true\n", true, true}, {"TRUE", false, false}, {"yes", false, false}, {"", false, false},
               {"2", false, false}};
  for (const BoolCase& c : bools) {
    // Starting from the opposite value exposes a parser that returns true without writing its
    // result.
    bool b = !c.value;
    EXPECT_EQ(parseBool(c.text, b), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(b, c.value) << c.text;
    }
  }
  EXPECT_STREQ(formatBool(true), "true");
  EXPECT_STREQ(formatBool(false), "false");
}

// A locale with a decimal comma changes neither the text written nor what is read, and the
// conversions leave the process locale as it was.
TEST(XmlValueText, IndependentOfTheProcessLocale) {
  // The text is copied because a later setlocale call may overwrite the storage behind the
  // returned pointer.
  std::string before = std::setlocale(LC_NUMERIC, nullptr);
  const char* comma = nullptr;
  // Installed locales differ between machines. setlocale returns null and changes nothing for a
  // missing one, so the first that succeeds is used.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"})
    if (std::setlocale(LC_NUMERIC, name)) {
      comma = name;
      break;
    }
  if (!comma) {
    std::setlocale(LC_NUMERIC, before.c_str());
    GTEST_SKIP() << "no locale with a decimal comma installed";
  }
  EXPECT_EQ(formatDouble(1.5), "1.5");
  double d = 0;
  EXPECT_TRUE(parseDouble("2.25", d));
  EXPECT_EQ(d, 2.25);
  EXPECT_FALSE(parseDouble("2,25", d));
  // With a null name setlocale just reports the current locale, so this has to run before the old
  // one is restored.
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), comma);
  std::setlocale(LC_NUMERIC, before.c_str());
}
