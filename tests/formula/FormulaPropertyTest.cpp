// Random formula text: the compiler either refuses it with kverror or accepts it, and every
// accepted formula prints as text that compiles again and prints the same (a fixed point).
// Nothing crashes, loops or reads past the text. The seeds are fixed, so failures repeat.
#include <gtest/gtest.h>

#include <random>

#include "FakeBook.h"
#include "core/kverror.h"
#include "formula/GetFormula.h"
#include "formula/MakeFormula.h"

using namespace korvo;
using korvo_test::FakeBook;
using korvo_test::hex;
using korvo_test::narrow;

namespace {

// Compiles text; when accepted, checks the fixed point. Returns whether it was accepted.
bool check(const std::wstring& text, FakeBook& book) {
  ParsedBytes first;
  try {
    first = compileFormula(text, book);
  } catch (const kverror&) {
    return false;
  }
  try {
    std::wstring printed = getFormula(first.rgce, first.rgcb, DecodeContext(), book);
    ParsedBytes second = compileFormula(printed, book);
    std::wstring again = getFormula(second.rgce, second.rgcb, DecodeContext(), book);
    EXPECT_EQ(narrow(again), narrow(printed)) << narrow(text);
  } catch (const kverror& e) {
    // An empty formula ("=", "  ") compiles to no bytes, which print as no formula at all.
    if (!first.rgce.empty()) ADD_FAILURE() << narrow(text) << " -> " << hex(first.rgce) << ": " << e.what();
  }
  return true;
}

}  // namespace

TEST(FormulaProperty, RandomTokenSequences) {
  const wchar_t* vocabulary[] = {
      L"A1", L"$B$2", L"C3:D4", L"A:A", L"2:3", L"Sheet2!A1", L"'My Sheet'!B2", L"Sheet1:Sheet3!C1:C9",
      L"Tax", L"Rate", L"1", L"2.5", L"1E+3", L"0.1", L"\"s\"", L"\"a\"\"b\"", L"\"\"", L"TRUE", L"FALSE",
      L"#N/A", L"#DIV/0!", L"SUM(", L"IF(", L"ROUND(", L"PI(", L"ROW(", L"SUMIF(", L"TODAY(", L"CHOOSE(",
      L")", L")", L"(", L",", L";", L"+", L"-", L"*", L"/", L"^", L"&", L"=", L"<>", L"<=", L">", L"%",
      L" ", L":", L"{1,2}", L"{\"x\";TRUE}", L"{", L"}", L"="};
  std::mt19937 rng(2024);
  FakeBook book;
  size_t accepted = 0;
  for (int i = 0; i < 30000; ++i) {
    std::wstring text;
    size_t n = 1 + rng() % 10;
    for (size_t k = 0; k < n; ++k) text += vocabulary[rng() % (sizeof vocabulary / sizeof *vocabulary)];
    if (check(text, book)) ++accepted;
  }
  EXPECT_GT(accepted, 1000u);
}

TEST(FormulaProperty, RandomCharacters) {
  const std::wstring alphabet = L"AB1$:!,;()+-*/^&=<>% \"'{}#.E0_xTRUEFALSEN/\x00E9\U0001F600";
  std::mt19937 rng(7);
  FakeBook book;
  for (int i = 0; i < 30000; ++i) {
    std::wstring text;
    size_t n = rng() % 16;
    for (size_t k = 0; k < n; ++k) text += alphabet[rng() % alphabet.size()];
    check(text, book);
  }
}
