/*
 * Compiles formula text and compares the resulting token bytes as hex. Operands come out before
 * the operator or function that uses them, array contents go to a separate byte string, and sheet
 * references are stored as indexes into a list that the compiler extends in the fake book. Because
 * of that side effect the tests also check that entries are reused and that refused text adds
 * none.
 */
#include <gtest/gtest.h>

#include "FakeBook.h"
#include "core/kverror.h"
#include "formula/MakeFormula.h"

using namespace korvo;
using korvo_test::FakeBook;
using korvo_test::hex;
using korvo_test::narrow;

namespace {

// The bytes are compared as text, so rgce must match the output of hex() exactly, in upper case
// with single spaces.
struct BytesCase {
  const wchar_t* text;
  const char* rgce;
};

}  // namespace

TEST(MakeFormula, TokensAndTheirBytes) {
  // Whole numbers up to 65535 fit the two-byte 1E token; 65536 needs the eight-byte 1F, and 000001
  // gets it too despite its value. The same reference changes its token with its place: A1 is 44
  // on its own but 24 inside ROW, and a range is 25 in SUMXMY2 but 65 in SUMPRODUCT. After 29
  // comes the byte length of the sub-expression, 0B for two cells and an operator.
  const BytesCase cases[] = {
      {L"1+2", "1E 01 00 1E 02 00 03"},
      {L"65535", "1E FF FF"},
      {L"65536", "1F 00 00 00 00 00 00 F0 40"},
      {L"0.5", "1F 00 00 00 00 00 00 E0 3F"},
      {L"000001", "1F 00 00 00 00 00 00 F0 3F"},
      {L"1E+5", "1F 00 00 00 00 00 6A F8 40"},
      {L"TRUE", "1D 01"},
      {L"FALSE", "1D 00"},
      {L"A1", "44 00 00 00 C0"},
      {L"$B$2", "44 01 00 01 00"},
      {L"ROW(A1)", "24 00 00 00 C0 42 01 08 00"},
      {L"IV65536", "44 FF FF FF C0"},
      {L"A1:B2", "25 00 00 01 00 00 C0 01 C0"},
      {L"A:B", "25 00 00 FF FF 00 C0 01 C0"},
      {L"$2:$3", "25 01 00 02 00 00 40 FF 40"},
      {L"\"ab\"", "17 02 01 61 00 62 00"},
      {L"\"\"", "17 00 01"},
      {L"\"\xFC\"", "17 01 01 FC 00"},
      {L"\"\U0001F600\"", "17 02 01 3D D8 00 DE"},
      {L"SUM(1,2)", "1E 01 00 1E 02 00 42 02 04 00"},
      {L"TODAY()", "19 01 00 00 41 DD 00"},
      {L"OFFSET(A1,1,1)", "24 00 00 00 C0 1E 01 00 1E 01 00 22 03 4E 00"},
      {L"SUMPRODUCT(A1:A3,B1:B3)", "65 00 00 02 00 00 C0 00 C0 65 00 00 02 00 01 C0 01 C0 42 02 E4 00"},
      {L"SUMPRODUCT(1,2)", "1E 01 00 1E 02 00 42 02 E4 00"},
      {L"SUMXMY2(A1:A2,B1:B2)", "25 00 00 01 00 00 C0 00 C0 25 00 00 01 00 01 C0 01 C0 42 02 2F 01"},
      {L"#N/A", "1C 2A"},
      {L"#DIV/0!", "1C 07"},
      {L"#NULL!", "1C 00"},
      {L"A1%", "44 00 00 00 C0 14"},
      {L"(A1)%", "44 00 00 00 C0 15 14"},
      {L"-A1", "44 00 00 00 C0 13"},
      {L"+A1", "44 00 00 00 C0 12"},
      {L"IF(A1,,1)", "44 00 00 00 C0 16 1E 01 00 42 03 01 00"},
      {L"A1&B1", "44 00 00 00 C0 44 00 00 01 C0 08"},
      {L"A1<>B1", "44 00 00 00 C0 44 00 00 01 C0 0E"},
      {L"Tax", "23 01 00 00 00"},
      {L"Tax2019", "23 04 00 00 00"},  // cell-shaped but beyond column IV: the defined name
      {L"Sheet2!B3", "5A 00 00 02 00 01 C0"},
      {L"Sheet2!A1:B2", "3B 00 00 00 00 01 00 00 C0 01 C0"},
      {L"(A1,B1)", "29 0B 00 24 00 00 00 C0 24 00 00 01 C0 10 15"},
      {L"A1 B1", "29 0B 00 24 00 00 00 C0 24 00 00 01 C0 0F"},
      {L"Sheet1!A1:Sheet2!B5", "29 0F 00 3A 00 00 00 00 00 C0 3A 01 00 04 00 01 C0 11"},
      {L"{1,2}", "60 00 00 00 00 00 00 00"},
  };
  for (const BytesCase& c : cases) {
    // Sheet indexes depend on what the book already holds. With one shared book, the earlier
    // Sheet2 cases would take index 0 and Sheet1!A1:Sheet2!B5 would no longer start with it.
    FakeBook book;
    try {
      ParsedBytes b = compileFormula(c.text, book);
      EXPECT_EQ(hex(b.rgce), c.rgce) << narrow(c.text);
    } catch (const kverror& e) {
      ADD_FAILURE() << narrow(c.text) << ": " << e.what();
    }
  }
}

// The token itself carries only zeros. Elements follow row by row, each with a type byte first;
// numbers, booleans and errors then take eight bytes, while the string has its length, an option
// byte and 16-bit characters.
TEST(MakeFormula, ConstantArrayDataFollowsTheTokens) {
  FakeBook book;
  ParsedBytes b = compileFormula(L"{1,\"a\";TRUE,#N/A}", book);
  EXPECT_EQ(hex(b.rgce), "60 00 00 00 00 00 00 00");
  EXPECT_EQ(hex(b.rgcb),
            "01 01 00 "
            "01 00 00 00 00 00 00 F0 3F "
            "02 01 00 01 61 00 "
            "04 01 00 00 00 00 00 00 00 "
            "10 2A 00 00 00 00 00 00 00");
}

TEST(MakeFormula, ExternSheetEntriesAreSharedAndAddedOnce) {
  FakeBook book;
  EXPECT_EQ(hex(compileFormula(L"Sheet2!B3", book).rgce), "5A 00 00 02 00 01 C0");
  EXPECT_EQ(hex(compileFormula(L"Sheet2!C3", book).rgce), "5A 00 00 02 00 02 C0");
  EXPECT_EQ(hex(compileFormula(L"Sheet1!A1", book).rgce), "5A 01 00 00 00 00 C0");
  EXPECT_EQ(hex(compileFormula(L"Sheet1:Sheet2!A1", book).rgce), "5A 02 00 00 00 00 C0");
  // The reversed range yields the same entry as Sheet1:Sheet2, since the lower sheet is stored
  // first.
  EXPECT_EQ(hex(compileFormula(L"Sheet2:Sheet1!A1", book).rgce), "5A 02 00 00 00 00 C0");
  // Must stop the test on a mismatch, because the lines below index up to entry 2.
  ASSERT_EQ(book.xtis.size(), 3u);
  EXPECT_EQ(book.xtis[0].itabFirst, 1);
  EXPECT_EQ(book.xtis[2].itabFirst, 0);
  EXPECT_EQ(book.xtis[2].itabLast, 1);
}

TEST(MakeFormula, RefusedTextChangesNothing) {
  // Several cases start with a valid sheet reference and fail later, as Sheet2!A1+foo does, so an
  // entry added while parsing must not survive the failure.
  const std::pair<const wchar_t*, const char*> cases[] = {
      {L"IW1", "Column is out of range"},
      {L"XFD1", "Column is out of range"},
      {L"A0", "Row is out of range"},
      {L"A65537", "Row is out of range"},
      {L"Nowhere!A1", "sheet is not found"},
      {L"Sheet2!A1+Nowhere!A1", "sheet is not found"},
      {L"Sheet2!A1+foo", "incorrect token in formula"},
      {L"SUM+1", "incorrect token in formula"},
      {L"MYREF", "incorrect token in formula"},
      {L"A1F", "incorrect token in formula"},
      {L"Sheet3!A1+SUM1", "Column is out of range"},
      {L"Sheet3!IW1", "Column is out of range"},
  };
  for (const auto& c : cases) {
    FakeBook book;
    try {
      compileFormula(c.first, book);
      ADD_FAILURE() << narrow(c.first) << " was accepted";
    } catch (const kverror& e) {
      EXPECT_STREQ(e.what(), c.second) << narrow(c.first);
    }
    EXPECT_TRUE(book.xtis.empty()) << narrow(c.first);
  }
  FakeBook book;
  // A string token keeps its length in one byte, so 255 characters are the most it can hold and
  // 256 must be refused.
  std::wstring longText = L"\"" + std::wstring(256, L'x') + L"\"";
  EXPECT_THROW(compileFormula(longText, book), kverror);
  EXPECT_NO_THROW(compileFormula(L"\"" + std::wstring(255, L'x') + L"\"", book));
}
