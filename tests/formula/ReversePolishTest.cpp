/*
 * Checks the parser that turns formula text into tokens in reverse Polish order, without compiling
 * them to bytes. Tables pair each text with the expected token list or the expected error message,
 * and the list is compared in its printed form. Further tests cover operator precedence pair by
 * pair, nesting depth and the removal of blanks outside quotes.
 */
#include <gtest/gtest.h>

#include "FakeBook.h"
#include "core/kverror.h"
#include "formula/MakeFormula.h"
#include "formula/ReversePolish.h"

using namespace korvo;
using korvo_test::narrow;

namespace {

// Prints the tokens separated by blanks. A function shows as its name, its argument count and F,
// so LOG10 with one argument reads LOG101F. An R after a reference marks one that is passed as a
// reference and not as a value, MISS is an omitted argument, and a lone ( records a pair of
// parentheses after the expression it enclosed.
std::wstring rpn(const std::wstring& text) {
  FuncMap fm;
  return ReversePolish::toText(toReversePolish(text, fm));
}

struct RpnCase {
  const wchar_t* text;
  const wchar_t* rpn;
};

}  // namespace

TEST(ReversePolish, TextBecomesTokensInEvaluationOrder) {
  // Signs bind tighter than the power operator, so -2^2 is (-2)^2, and powers group from the left,
  // so 2^3^2 is (2^3)^2. Comma and semicolon both separate arguments, while a comma inside extra
  // parentheses is a union.
  const RpnCase cases[] = {
      {L"SUM(A1, B1)", L"A1 B1 SUM2F"},
      {L"=SUM(A1,B1)", L"A1 B1 SUM2F"},
      {L"1-2-3", L"1 2 - 3 -"},
      {L"2^3^2", L"2 3 ^ 2 ^"},
      {L"1+2*3", L"1 2 3 * +"},
      {L"A1&B1=C1", L"A1 B1 & C1 ="},  // & binds tighter than every comparison
      {L"A1=B1<C1", L"A1 B1 = C1 <"},  // comparisons are one level, from the left
      {L"A1<B1=C1", L"A1 B1 < C1 ="},
      {L"-2^2", L"2 uMinus 2 ^"},
      {L"2^-2", L"2 2 uMinus ^"},
      {L"+A1", L"A1 uPlus"},
      {L"50%", L"50 uPercent"},
      {L"2^3%", L"2 3 uPercent ^"},
      {L"(1+2)*3", L"1 2 + ( 3 *"},
      {L"TRUE", L"TRUE"},
      {L"=A1=FALSE", L"A1 FALSE ="},
      {L"TRUE()", L"TRUE0F"},
      {L"PI()", L"PI0F"},
      {L"IF(A1>0,\"yes\",\"no\")", L"A1 0 > \"yes\" \"no\" IF3F"},
      {L"ROW(A1)", L"A1R ROW1F"},
      {L"ROW(A1:A3)", L"A1:A3 ROW1F"},
      {L"SUM(A1)", L"A1 SUM1F"},
      {L"SUMIF(A1:A9,\">0\",B1)", L"A1:A9 \">0\" B1R SUMIF3F"},
      {L"LOG10(A1)", L"A1 LOG101F"},
      {L"ATAN2(1,2)", L"1 2 ATAN22F"},
      {L"SUMXMY2(A1:A2,B1:B2)", L"A1:A2 B1:B2 SUMXMY22F"},
      {L"DAYS360(A1,B1)", L"A1 B1 DAYS3602F"},
      {L"'My Sheet'!A1+1", L"'My Sheet'!A1 1 +"},
      {L"sum(a1)", L"a1 SUM1F"},
      {L"#N/A", L"#N/A"},
      {L"=#DIV/0!", L"#DIV/0!"},
      {L"1E+5", L"1E+5"},
      {L"=", L""},
      {L"", L""},
      {L"=-A1^2+SUM(B1:B3;ROW(C1))*3%", L"A1 uMinus 2 ^ B1:B3 C1R ROW1F SUM2F 3 uPercent * +"},
      {L"IF(,A1)", L"MISS A1 IF2F"},
      {L"SUM(,)", L"MISS MISS SUM2F"},
      {L"SUM((A1,B1))", L"A1R B1R ptgUnion ( SUM1F"},
      {L"A1:B2 B1:C3", L"A1:B2 B1:C3 ptgIsect"},
      {L"Tax:A1", L"Tax A1R ptgRange"},
      {L"SUM(\"a,b\";'My Sheet'!A1)", L"\"a,b\" 'My Sheet'!A1 SUM2F"},
      {L"uMinus+1", L"uMinus 1 +"},  // a defined name that reads like an operator stays a name
      // a sheet range whose names are quoted, plain or one of each
      {L"Sheet1:Sheet3!A1", L"Sheet1:Sheet3!A1"},
      {L"'My Sheet':Other!A1+1", L"'My Sheet:Other'!A1 1 +"},
      {L"Sheet1:'B c'!B2:C3", L"'Sheet1:B c'!B2:C3"},
  };
  for (const RpnCase& c : cases) {
    // The exception is caught inside the loop, so one refused text is reported with its message
    // and the remaining cases still run.
    try {
      EXPECT_EQ(narrow(rpn(c.text)), narrow(c.rpn)) << narrow(c.text);
    } catch (const kverror& e) {
      ADD_FAILURE() << narrow(c.text) << ": " << e.what();
    }
  }
}

// Every pair of binary operators groups by the precedence of spreadsheets: the tighter one
// first, and equal levels from the left.
TEST(ReversePolish, EveryPrecedencePair) {
  const std::pair<const wchar_t*, int> ops[] = {
      {L"^", 5}, {L"*", 4}, {L"/", 4}, {L"+", 3}, {L"-", 3}, {L"&", 2},
      {L"=", 1}, {L"<>", 1}, {L"<", 1}, {L">", 1}, {L"<=", 1}, {L">=", 1}};
  for (const auto& a : ops)
    for (const auto& b : ops) {
      // Cells stand between the operators, so two neighbouring signs can never merge into one, as
      // < and = would.
      std::wstring text = std::wstring(L"A1") + a.first + L"B1" + b.first + L"C1";
      // For A1+B1*C1 the levels are 3 and 4, so the second operator comes out first: A1 B1 C1 * +.
      // For A1-B1-C1 they are equal and the first one wins: A1 B1 - C1 -.
      std::wstring expected = a.second >= b.second
                                  ? std::wstring(L"A1 B1 ") + a.first + L" C1 " + b.first
                                  : std::wstring(L"A1 B1 C1 ") + b.first + L" " + a.first;
      EXPECT_EQ(narrow(rpn(text)), narrow(expected)) << narrow(text);
    }
}

TEST(ReversePolish, BadTextIsRefusedWithAMessage) {
  // The messages are part of the contract: an unclosed call and a wrong argument count have their
  // own, and the other failures are split between a token that cannot be recognised and a formula
  // that does not fit together.
  const std::pair<const wchar_t*, const char*> cases[] = {
      {L"SUM(A1", "error: function parentheses not found"},
      {L"SUM(A1,", "error: function parentheses not found"},
      {L"A1)", "error in formula"},
      {L"(A1", "error in formula"},
      {L"1+", "error in formula"},
      {L"*1", "error in formula"},
      {L"1 2", "error in formula"},
      {L"\"abc", "error in formula"},
      {L"#FOO", "incorrect token in formula"},
      {L"A1:", "error in formula"},
      {L"{1,2;3}", "error in formula"},
      {L"{A1}", "error in formula"},
      {L"{1,2", "error in formula"},
      {L"'My Sheet'", "error in formula"},
      {L"'My Sheet!A1", "error in formula"},
      {L"Sheet1!", "incorrect token in formula"},
      {L"Sheet1!Tax", "incorrect token in formula"},
      {L"Sheet1:!A1", "incorrect token in formula"},
      {L"Sheet1:'B c!A1", "error in formula"},
      {L"foo(1)", "incorrect token in formula"},
      {L"A1B(1)", "incorrect token in formula"},
      {L"1E", "error in formula"},
      {L"1E+", "error in formula"},
      {L"12abc", "error in formula"},
      {L"1.2.3", "error in formula"},
      {L"ABS(1,2)", "incorrect number of function parameters"},
      {L"ROUND(1)", "incorrect number of function parameters"},
      {L"@A1", "incorrect token in formula"},
      {L"A1 +", "error in formula"},
      {L"()", "error in formula"},
  };
  FuncMap fm;
  for (const auto& c : cases) {
    try {
      Rpn r = toReversePolish(c.first, fm);
      // Reached only when the text was accepted; printing the tokens shows how it was understood.
      ADD_FAILURE() << narrow(c.first) << " was accepted as " << narrow(ReversePolish::toText(r));
    } catch (const kverror& e) {
      EXPECT_STREQ(e.what(), c.second) << narrow(c.first);
    }
  }
}

TEST(ReversePolish, DeepNestingIsRefusedNotOverflowed) {
  FuncMap fm;
  // The parentheses are never closed, so these texts are wrong at any depth. What matters is that
  // 100000 levels end in an exception and do not exhaust the call stack. The three openers nest
  // through plain parentheses, calls, and a sign before a parenthesis.
  for (const wchar_t* open : {L"(", L"SUM(", L"-("}) {
    std::wstring text;
    for (int i = 0; i < 100000; ++i) text += open;
    text += L"1";
    EXPECT_THROW(toReversePolish(text, fm), kverror);
  }
  // Moderate nesting has to keep working: 150 levels give one token for the number and one for
  // each pair of parentheses, 151 in all.
  std::wstring ok;
  for (int i = 0; i < 150; ++i) ok += L"(";
  ok += L"1";
  for (int i = 0; i < 150; ++i) ok += L")";
  EXPECT_EQ(toReversePolish(ok, fm).size(), 151u);
  // Each sign yields one token and the number one more, hence 100001.
  std::wstring minus(100000, L'-');
  EXPECT_EQ(toReversePolish(minus + L"1", fm).size(), 100001u);  // a run of signs is no nesting
}

TEST(ReversePolish, RemoveSpacesKeepsQuotedText) {
  // Blanks next to the parentheses, the comma and the & go, while those inside the quoted sheet
  // name and the string literal stay. The text is changed in place.
  std::wstring text = L"SUM( A1 , 'My Sheet'!B2 ) & \" a b \"";
  ReversePolish::removeSpaces(text);
  EXPECT_EQ(narrow(text), "SUM(A1,'My Sheet'!B2)&\" a b \"");
}
