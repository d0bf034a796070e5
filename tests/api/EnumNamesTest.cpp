// The SpreadsheetML words of the enumerations: every word maps back onto its value, unknown
// words give the fallback, and values without a word give none.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/EnumNames.h"

namespace {

using namespace korvo;

// Each word of the table reads back as its value, narrow and wide, and no word appears twice.
template <class E>
void expectRoundTrip() {
  const EnumWordTable& table = enumWords<E>();
  std::set<std::string> seen;
  for (size_t i = 0; i < table.size; ++i) {
    const E value = static_cast<E>(table.entries[i].value);
    const std::string word = table.entries[i].word;
    SCOPED_TRACE(word);
    // insert reports false in its second member when the word is already in the set, so a
    // duplicate fails at its second row, and the trace above names the word.
    EXPECT_TRUE(seen.insert(word).second);
    EXPECT_EQ(word, enumWord(value));
    EXPECT_EQ(value, enumValue<E>(word.c_str()));
    // Widening char by char is right only while the words are plain ASCII, because no decoding
    // takes place.
    const std::wstring wide(word.begin(), word.end());
    EXPECT_EQ(value, enumValue<E>(wide.c_str()));
  }
}

TEST(EnumNamesTest, WordsReadBackAsTheirValues) {
  // The checks inside are non-fatal, so a bad word in one table does not keep the later tables
  // from being tested.
  expectRoundTrip<AlignH>();
  expectRoundTrip<AlignV>();
  expectRoundTrip<BorderStyle>();
  expectRoundTrip<FillPattern>();
  expectRoundTrip<Script>();
  expectRoundTrip<Underline>();
  expectRoundTrip<ErrorType>();
  expectRoundTrip<Position>();
  expectRoundTrip<SheetState>();
  expectRoundTrip<EnhancedProtection>();
  expectRoundTrip<IgnoredError>();
  expectRoundTrip<Operator>();
  expectRoundTrip<FilterType>();
}

TEST(EnumNamesTest, TablesCoverTheirEnumerations) {
  // The round trip visits only rows that exist, so a dropped row would pass there; the fixed sizes
  // catch it. Adding a word to one of these tables means raising its number here.
  EXPECT_EQ(8u, enumWords<AlignH>().size);
  EXPECT_EQ(5u, enumWords<AlignV>().size);
  EXPECT_EQ(14u, enumWords<BorderStyle>().size);
  EXPECT_EQ(19u, enumWords<FillPattern>().size);
  EXPECT_EQ(7u, enumWords<ErrorType>().size);
  EXPECT_EQ(15u, enumWords<EnhancedProtection>().size);
  EXPECT_EQ(8u, enumWords<IgnoredError>().size);
  EXPECT_EQ(6u, enumWords<Operator>().size);
  // A misspelt word would still read back as its own value, so some spellings are compared with
  // literals.
  EXPECT_STREQ("mediumDashDotDot", enumWord(BORDERSTYLE_MEDIUMDASHDOTDOT));
  EXPECT_STREQ("gray0625", enumWord(FILLPATTERN_GRAY0625));
  EXPECT_STREQ("doubleAccounting", enumWord(UNDERLINE_DOUBLEACCOUNTING));
  EXPECT_STREQ("#DIV/0!", enumWord(ERRORTYPE_DIV0));
  EXPECT_STREQ("selectUnlockedCells", enumWord(ENHANCEDPROTECTION_SELECTUNLOCKEDCELLS));
  EXPECT_STREQ("veryHidden", enumWord(SHEETSTATE_VERYHIDDEN));
  EXPECT_STREQ("customFilters", enumWord(FILTERTYPE_CUSTOM));
}

TEST(EnumNamesTest, UnknownWordsGiveTheFallback) {
  EXPECT_EQ(ALIGNV_BOTTOM, enumValue<AlignV>("middle"));
  // The cast selects the narrow form, since a bare nullptr does not say which character type is
  // meant.
  EXPECT_EQ(ALIGNV_BOTTOM, enumValue<AlignV>(static_cast<const char*>(nullptr)));
  EXPECT_EQ(BORDERSTYLE_NONE, enumValue<BorderStyle>(L"wavy"));
  EXPECT_EQ(OPERATOR_EQUAL, enumValue<Operator>(""));
  EXPECT_EQ(ALIGNH_GENERAL, enumValue<AlignH>("Left"));  // words are compared with case
  EXPECT_EQ(FILLPATTERN_NONE, enumValue<FillPattern>("solidd"));
  // This word is in no table, as the null from enumWord below shows; the right value comes from
  // the fallback. The same holds for "none" on the next line.
  EXPECT_EQ(SCRIPT_BASELINE, enumValue<Script>("baseline"));
  EXPECT_EQ(UNDERLINE_NONE, enumValue<Underline>("none"));
  EXPECT_EQ(FILTERTYPE_NOTSET, enumValue<FilterType>("sortState"));
  // The start value differs from the fallback OPERATOR_EQUAL, so the last check can tell an
  // untouched output from one set to the fallback.
  Operator op = OPERATOR_NOTEQUAL;
  EXPECT_FALSE(findEnumValue(std::string_view("between"), op));
  EXPECT_EQ(OPERATOR_NOTEQUAL, op);
}

TEST(EnumNamesTest, ValuesWithoutAWord) {
  EXPECT_EQ(nullptr, enumWord(UNDERLINE_NONE));             // written as no u element
  EXPECT_EQ(nullptr, enumWord(static_cast<Underline>(3)));  // not an accounting underline
  EXPECT_EQ(nullptr, enumWord(SCRIPT_BASELINE));
  EXPECT_EQ(nullptr, enumWord(static_cast<ErrorType>(8)));  // error codes are not contiguous
  EXPECT_EQ(nullptr, enumWord(ERRORTYPE_NOERROR));
  EXPECT_EQ(nullptr, enumWord(FILTERTYPE_NOTSET));
  EXPECT_EQ(nullptr, enumWord(static_cast<AlignH>(-1)));
  // Two flags joined equal no single entry, so the lookup gives null instead of the word of either
  // flag.
  EXPECT_EQ(nullptr, enumWord(ENHANCEDPROTECTION_SORT | ENHANCEDPROTECTION_AUTOFILTER));
}

}  // namespace
