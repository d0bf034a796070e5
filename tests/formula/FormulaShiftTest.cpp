// Text-level edits of .xlsx formulas: moving relative references for a copy of a formula and
// swapping the list separator.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/kverror.h"
#include "formula/FormulaShift.h"

using namespace korvo;

namespace {

TEST(FormulaShift, MovesRelativeReferencesOnly) {
  const struct {
    const char* text;
    int dr, dc;
    const wchar_t* out;
  } cases[] = {
      {"$A$1+A$1+$A1+A1", 1, 1, L"$A$1+B$1+$A2+B2"},
      {"SUM(A1:A3)", 1, 0, L"SUM(A2:A4)"},
      {"LOG10(A1)", 1, 0, L"LOG10(A2)"},
      {"\"A1\"&a1&A1", 1, 0, L"\"A1\"&a1&A2"},
      {"Sheet2!A1", 1, 0, L"Sheet2!A2"},
      {"SHEET2!A1+Q1!B1", 1, 0, L"SHEET2!A2+Q1!B2"},
      {"'Q1 Data'!A1", 1, 0, L"'Q1 Data'!A2"},
      {"'It''s B2'!B2", 1, 1, L"'It''s B2'!C3"},
      {"TAXES2020+Rate_A1+my.B2+A1B2", 1, 0, L"TAXES2020+Rate_A1+my.B2+A1B2"},
      {"TAX2020", 1, 0, L"TAX2021"},  // a cell of the grid (column 13570), not a name
      {"A:A+1:1", 5, 5, L"F:F+6:6"},
      {"SUM($A:$A)+$B:C+$3:4", 2, 1, L"SUM($A:$A)+$B:D+$3:6"},
      {"{1,2;3,4}+A1", 1, 0, L"{1,2;3,4}+A2"},
      {"Table1[[#This Row],[B2]]+[1]Data!A1", 1, 0, L"Table1[[#This Row],[B2]]+[1]Data!A2"},
      {"#REF!+IF(TRUE,A1)", 1, 0, L"#REF!+IF(TRUE,A2)"},
      {"A2", -1, 0, L"A1"},
      {"1.5E+3*A1", 1, 0, L"1.5E+3*A2"},
  };
  for (const auto& c : cases) {
    std::wstring text(c.text, c.text + strlen(c.text));
    EXPECT_EQ(shiftFormula(text, c.dr, c.dc), c.out) << c.text;
  }
  const struct {
    const char* text;
    int dr, dc;
    const char* message;
  } failures[] = {
      {"A1", -2, 0, "row must be in range 0-1048575"},
      {"A1", -1, 0, "row must be in range 0-1048575"},
      {"A1048576", 1, 0, "row must be in range 0-1048575"},
      {"XFD1", 0, 1, "col must be in range 0-16383"},
      {"XFD:XFD", 0, 1, "col must be in range 0-16383"},
  };
  for (const auto& c : failures) {
    std::wstring text(c.text, c.text + strlen(c.text));
    try {
      shiftFormula(text, c.dr, c.dc);
      ADD_FAILURE() << c.text;
    } catch (const kverror& e) {
      EXPECT_STREQ(e.what(), c.message) << c.text;
    }
  }
}

// Only separators outside string constants, quoted sheet names and array constants change, in
// either direction; the text is otherwise left as it was, even when it is no formula.
TEST(FormulaShift, SwapsSeparatorsOutsideQuotesAndArrays) {
  const struct {
    const wchar_t* text;
    wchar_t from, to;
    const wchar_t* out;
  } cases[] = {
      {L"SUM(A1;B1;C1)", L';', L',', L"SUM(A1,B1,C1)"},
      {L"SUM(A1,B1)", L',', L';', L"SUM(A1;B1)"},
      {L"IF(A1;\"a;b\";'x;y'!A1)", L';', L',', L"IF(A1,\"a;b\",'x;y'!A1)"},
      {L"SUM({1;2};A1)", L';', L',', L"SUM({1;2},A1)"},
      {L"SUM({1,2;3,4},A1)", L',', L';', L"SUM({1,2;3,4};A1)"},
      {L"{\"}\";1};2", L';', L',', L"{\"}\";1},2"},
      {L"CONCAT(\"\"\"\";A1)", L';', L',', L"CONCAT(\"\"\"\",A1)"},
      {L"'It''s;x'!A1;B1", L';', L',', L"'It''s;x'!A1,B1"},
      {L"A1}};B1", L';', L',', L"A1}},B1"},
      {L"\"open;", L';', L',', L"\"open;"},
      {L"", L';', L',', L""},
  };
  for (const auto& c : cases) {
    std::wstring text = c.text;
    replaceOutsideQuotes(text, c.from, c.to);
    EXPECT_EQ(text, c.out) << std::wstring(c.text);
  }
}

// A shift and its reverse give the text back, whatever mix of absolute and relative parts.
TEST(FormulaShift, ShiftThereAndBackIsIdentity) {
  const wchar_t* texts[] = {L"$A$1+B$2*$C3-D4", L"SUM(B2:D9)/COUNT(B:B)", L"'S 1'!C3&\"C3\"",
                            L"INDEX($A:$A,ROW(E5))", L"5:7"};
  for (const wchar_t* text : texts)
    for (int dr : {0, 1, 7})
      for (int dc : {0, 2})
        EXPECT_EQ(shiftFormula(shiftFormula(text, dr, dc), -dr, -dc), text) << std::wstring(text);
}

}  // namespace
