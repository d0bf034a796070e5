// Sheet names before "!" are quoted by one rule for both books: only where a reader would not
// take the bare name for one sheet name.
#include <gtest/gtest.h>

#include "FakeBook.h"
#include "formula/MakeFormula.h"
#include "formula/ReversePolish.h"
#include "formula/SheetNameQuote.h"

using namespace korvo;
using korvo_test::narrow;

TEST(SheetNameQuoting, QuotesWhatIsNoPlainName) {
  struct Case {
    const wchar_t* name;
    const wchar_t* quoted;
  } cases[] = {
      // plain identifiers stay bare
      {L"Data", L"Data"},
      {L"Sheet_2", L"Sheet_2"},
      {L"_x", L"_x"},
      {L"ABCD1", L"ABCD1"},   // four letters: no column of any grid
      {L"RCX", L"RCX"},
      {L"R1C1X", L"R1C1X"},
      {L"TRUEX", L"TRUEX"},
      // anything beyond ASCII letters, digits and '_': readers differ on the bare form
      {L"Jan.2024", L"'Jan.2024'"},
      {L"Données", L"'Données'"},
      {L"\u8868\u0031", L"'\u8868\u0031'"},
      {L"\u20acuro", L"'\u20acuro'"},
      {L"x\U0001F600", L"'x\U0001F600'"},
      {L"back\\slash", L"'back\\slash'"},
      // a space, punctuation or a leading digit
      {L"My Sheet", L"'My Sheet'"},
      {L"Q1-Q2", L"'Q1-Q2'"},
      {L"a+b", L"'a+b'"},
      {L"(x)", L"'(x)'"},
      {L"2024", L"'2024'"},
      {L"1st", L"'1st'"},
      {L".x", L"'.x'"},
      {L"no\u00A0break", L"'no\u00A0break'"},
      {L"", L"''"},
      // an apostrophe is doubled
      {L"Bob's", L"'Bob''s'"},
      {L"'", L"''''"},
      // cells in A1 notation, in any grid and any case
      {L"A1", L"'A1'"},
      {L"iv65536", L"'iv65536'"},
      {L"XFD1048576", L"'XFD1048576'"},
      {L"AB12345678", L"'AB12345678'"},
      // rows, columns and cells in R1C1 notation
      {L"R", L"'R'"},
      {L"c", L"'c'"},
      {L"R1", L"'R1'"},
      {L"C12", L"'C12'"},
      {L"RC", L"'RC'"},
      {L"rc3", L"'rc3'"},
      {L"R2C", L"'R2C'"},
      {L"R1C1", L"'R1C1'"},
      // booleans
      {L"TRUE", L"'TRUE'"},
      {L"false", L"'false'"},
      // a range of sheets is quoted as a whole when either end needs it
      {L"First:Last", L"First:Last"},
      {L"First:My Last", L"'First:My Last'"},
      {L"A1:Last", L"'A1:Last'"},
  };
  for (const auto& c : cases) {
    const std::wstring name = c.name;
    EXPECT_EQ(narrow(SheetNameQuote::quoteSheet(name)), narrow(c.quoted)) << narrow(name);
    if (name.find(L':') == std::wstring::npos) {
      EXPECT_EQ(SheetNameQuote::needsQuotes(name), name != c.quoted) << narrow(name);
    }
  }
}

// A defined name may hold letters of any script and '.', which a sheet name in a reference may
// not hold bare; the two rules part only there.
TEST(SheetNameQuoting, DefinedNamesTakeLettersOfAnyScript) {
  for (const wchar_t* name : {L"Données", L"Jan.2024", L"\u8868\u0031", L"_x", L"Total"})
    EXPECT_TRUE(ReversePolish::isNameWord(name)) << narrow(name);
  for (const wchar_t* name : {L"", L"A1", L"R1C1", L"rc", L"TRUE", L"1st", L"My Sheet", L"a+b", L".x"})
    EXPECT_FALSE(ReversePolish::isNameWord(name)) << narrow(name);
}

TEST(SheetNameQuoting, AlwaysKeepsApostrophes) {
  EXPECT_EQ(narrow(SheetNameQuote::quoteSheet(L"Data", true)), "'Data'");
  EXPECT_EQ(narrow(SheetNameQuote::quoteSheet(L"It's", true)), "'It''s'");
}

// What the quoting gives reads back through the formula parser as the one name it came from.
TEST(SheetNameQuoting, QuotedNamesReadBack) {
  FuncMap fm;
  for (const wchar_t* name : {L"My Sheet", L"Bob's", L"A1", L"R1C1", L"TRUE", L"2024", L"Data",
                              L"\u20acuro", L"x\U0001F600", L"Données"}) {
    const std::wstring text = SheetNameQuote::quoteSheet(name) + L"!B2";
    const Rpn rpn = toReversePolish(text, fm);
    ASSERT_EQ(rpn.size(), 1u) << narrow(text);
    EXPECT_EQ(narrow(rpn[0].sheet), narrow(name)) << narrow(text);
    EXPECT_EQ(narrow(ReversePolish::toText(rpn)), narrow(text));
  }
}
