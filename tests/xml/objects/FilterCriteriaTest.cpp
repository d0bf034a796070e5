// The pieces of filter evaluation that need no sheet: wildcard patterns, how a filter value reads
// as a number or a boolean, and the sort order of keys of mixed kinds.
#include <gtest/gtest.h>

#include <string>

#include "xml/objects/FilterCriteria.h"
#include "xml/objects/XMLAutoFilterT.h"

using namespace korvo;

namespace {

// A star stands for any run of characters including none, a question mark for exactly one, and a
// tilde makes the next character literal. A tilde at the end of the pattern stands for itself.
// Matching is case-sensitive, as "Apple" against "a*" shows, so a caller that wants to ignore case
// has to fold both texts first.
TEST(FilterCriteria, WildcardPatterns) {
  const struct {
    const wchar_t* text;
    const wchar_t* pattern;
    bool match;
  } cases[] = {
      {L"apple", L"a*", true},   {L"a", L"a*", true},      {L"Apple", L"a*", false},  {L"", L"*", true},
      {L"", L"?", false},        {L"ab", L"a?", true},     {L"abc", L"a?", false},    {L"a*", L"a~*", true},
      {L"ab", L"a~*", false},    {L"a?", L"a~?", true},    {L"a~", L"a~~", true},     {L"a~", L"a~", true},
      {L"xaby", L"*ab*", true},  {L"xay", L"*ab*", false}, {L"aaa", L"*a*a*a*", true}, {L"aa", L"*a*a*a*", false},
      {L"abcabd", L"*abd", true}, {L"mississippi", L"m*iss*ppi", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(filterTextMatches(c.text, c.pattern), c.match) << std::string(c.text, c.text + wcslen(c.text)) << " ~ "
                                                            << std::string(c.pattern, c.pattern + wcslen(c.pattern));
  // Many stars against a long text that fails late: no exponential search.
  EXPECT_FALSE(filterTextMatches(std::wstring(20000, L'a'), L"*a*a*a*a*a*a*a*b"));
}

// A value counts as a number only when its whole text is a plain decimal. "12abc" is refused, and
// so are "0x10", "nan" and "inf", which strtod would accept. Booleans are recognised in any of the
// letter cases tried here.
TEST(FilterCriteria, ValuesReadWhole) {
  const struct {
    const wchar_t* text;
    bool isNumber;
    double number;
    bool isBool;
    bool value;
  } cases[] = {
      {L"12", true, 12, false, false},    {L"2.5", true, 2.5, false, false}, {L"1e3", true, 1000, false, false},
      {L"12abc", false, 0, false, false}, {L"x", false, 0, false, false},    {L"a*", false, 0, false, false},
      {L"", false, 0, false, false},      {L"TRUE", false, 0, true, true},   {L"False", false, 0, true, false},
      {L"0x10", false, 0, false, false},  {L"nan", false, 0, false, false},  {L"inf", false, 0, false, false},
  };
  for (const auto& c : cases) {
    FilterValueType v(c.text);
    EXPECT_EQ(v.isNumber(), c.isNumber) << std::string(c.text, c.text + wcslen(c.text));
    if (c.isNumber) {
      EXPECT_EQ(v.getDouble(), c.number);
    }
    EXPECT_EQ(v.isBool(), c.isBool);
    // getBool is checked for every row, so it must give false for text that is no boolean.
    EXPECT_EQ(v.getBool(), c.value);
  }
}

FilterCell cell(CellType kind, double number = 0, const wchar_t* text = L"", bool b = false) {
  FilterCell c;
  c.kind = kind;
  c.number = number;
  c.text = text;
  c.boolean = b;
  return c;
}

// Ascending order puts numbers first, then strings, booleans, errors and last the empty and blank
// cells. Equal keys stay in input order, as the two 3s at indexes 1 and 8 do.
TEST(FilterCriteria, SortOrderIsStableAndKindsKeepTheirPlace) {
  const std::vector<FilterCell> keys = {
      cell(CELLTYPE_EMPTY),          cell(CELLTYPE_NUMBER, 3),          cell(CELLTYPE_ERROR, 0, L"#N/A"),
      cell(CELLTYPE_STRING, 0, L"b"), cell(CELLTYPE_BLANK),             cell(CELLTYPE_NUMBER, 1),
      cell(CELLTYPE_STRING, 0, L"B"), cell(CELLTYPE_BOOLEAN, 0, L"", true), cell(CELLTYPE_NUMBER, 3),
  };
  // The second argument asks for descending order, the third for case-sensitive comparison. Here
  // "b" and "B" tie, so index 3 stays before 6.
  EXPECT_EQ(sortOrder(keys, false, false), (std::vector<size_t>{5, 1, 8, 3, 6, 7, 2, 0, 4}));
  // With case counted, "B" sorts before "b", so 6 now precedes 3.
  EXPECT_EQ(sortOrder(keys, false, true), (std::vector<size_t>{5, 1, 8, 6, 3, 7, 2, 0, 4}));
  // Descending order reverses the kinds and the values, but not ties: 3 still precedes 6, and 1
  // precedes 8. The empty cells 0 and 4 stay at the end.
  EXPECT_EQ(sortOrder(keys, true, false), (std::vector<size_t>{2, 7, 3, 6, 1, 8, 5, 0, 4}));
}

}  // namespace
