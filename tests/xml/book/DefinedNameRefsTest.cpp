// Sheet references in defined-name formulas are rewritten token by token.
#include <gtest/gtest.h>

#include <string>

#include "xml/book/DefinedNameRefs.h"

using namespace korvo;

// Runs a table of formulas through renameSheetRefs and compares each whole result. A name is
// replaced, ignoring letter case, only where it stands as a sheet before '!', so cell addresses,
// string literals, table columns and references into other workbooks stay. A new name that could
// be read as something else gets quotes: Data renamed to A1 gives 'A1'!A1, while Sheet_2 stays
// bare. Quotes already there are kept, and an unclosed quote leaves the text unchanged.
TEST(DefinedNameRefs, OnlySheetNamesBeforeTheExclamationMarkChange) {
  struct Case {
    const wchar_t* formula;
    const wchar_t* from;
    const wchar_t* to;
    const wchar_t* expected;
  } cases[] = {
      {L"A!$A$1", L"A", L"B", L"B!$A$1"},
      {L"A!$A$1:$A$9", L"A", L"B", L"B!$A$1:$A$9"},
      {L"SUM(A!A1,$A$1,A1,\"A!\",A)", L"A", L"B", L"SUM(B!A1,$A$1,A1,\"A!\",A)"},
      {L"'A'!$A$1", L"A", L"B", L"'B'!$A$1"},
      {L"'My Sheet'!A1+My!A1", L"My", L"X", L"'My Sheet'!A1+X!A1"},
      {L"'My Sheet'!A1", L"My Sheet", L"It's", L"'It''s'!A1"},
      {L"Data!A1", L"data", L"New Data", L"'New Data'!A1"},
      {L"Data!A1", L"Data", L"A1", L"'A1'!A1"},
      {L"Data!A1", L"Data", L"R1C1", L"'R1C1'!A1"},
      {L"Data!A1", L"Data", L"C", L"'C'!A1"},
      {L"Data!A1", L"Data", L"2024", L"'2024'!A1"},
      {L"Data!A1", L"Data", L"Sheet_2", L"Sheet_2!A1"},
      {L"First:Data!A1", L"Data", L"Last", L"First:Last!A1"},
      {L"'First:Data'!A1", L"Data", L"Last", L"'First:Last'!A1"},
      {L"Table1[[#All],[A]]+A!B2", L"A", L"D", L"Table1[[#All],[A]]+D!B2"},
      {L"[1]A!A1+A!A1", L"A", L"D", L"[1]A!A1+D!A1"},
      {L"DataSet!A1+Data!A1", L"Data", L"D", L"DataSet!A1+D!A1"},
      {L"'a!b'!$A$1", L"a!b", L"c!d", L"'c!d'!$A$1"},
      {L"'a!b'!$A$1", L"a", L"x", L"'a!b'!$A$1"},
      {L"'Bob''s'!A1+'Bob''s'!B2", L"Bob's", L"Ann", L"'Ann'!A1+'Ann'!B2"},
      {L"Data!A1:Data!B2", L"Data", L"D", L"D!A1:D!B2"},
      {L"'a!Data'&Data!A1", L"Data", L"D", L"'a!Data'&D!A1"},
      {L"'unclosed", L"unclosed", L"x", L"'unclosed"},
      {L"\"open", L"open", L"x", L"\"open"},
      {L"", L"A", L"B", L""},
  };
  // The formula is printed because all rows share one assertion, and EXPECT lets the remaining
  // rows run after a failure.
  for (const auto& c : cases)
    EXPECT_EQ(renameSheetRefs(c.formula, c.from, c.to), c.expected) << std::wstring(c.formula);
}
