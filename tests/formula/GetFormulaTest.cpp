/*
 * Feeds token bytes written as hex to getFormula and compares the printed text, or the kverror
 * message when the bytes are refused. The tokens are in postfix order: operands come first,
 * operators and functions combine the ones before them, and exactly one result must remain at the
 * end. The fake book supplies the separator, sheet names and defined names, the context selects
 * shared-formula or BIFF5 reading, and array constants come from a second byte string. The last
 * test uses the compiler for its samples.
 */
#include <gtest/gtest.h>

#include <random>

#include "FakeBook.h"
#include "core/kverror.h"
#include "formula/GetFormula.h"
#include "formula/MakeFormula.h"

using namespace korvo;
using korvo_test::FakeBook;
using korvo_test::narrow;
using korvo_test::unhex;

namespace {

// A kverror passes through to the caller; the result is UTF-8, which is why non-ASCII text is
// expected as separate bytes.
std::string decode(const std::string& rgce, const FakeBook& book, DecodeContext ctx = DecodeContext(),
                   const std::string& rgcb = "") {
  return narrow(getFormula(unhex(rgce), unhex(rgcb), ctx, book));
}

// The "(accepted)" result makes a missing exception show up as an ordinary mismatch. The extra
// bytes are left empty here.
std::string failure(const std::string& rgce, const FakeBook& book, DecodeContext ctx = DecodeContext()) {
  try {
    getFormula(unhex(rgce), Bytes(), ctx, book);
  } catch (const kverror& e) {
    return e.what();
  }
  return "(accepted)";
}

}  // namespace

TEST(GetFormula, TokensPrintAsFormulaText) {
  FakeBook book;
  book.separator = L';';
  book.haveXti = true;
  // A 3-D token picks an entry by position. Entry 1 covers sheets 0 to 2 and prints Sheet1:Sheet3;
  // entry 3 holds -1 and prints #REF!, and so does index 9, which is past these five.
  book.xtis = {{0, 3, 3}, {0, 0, 2}, {0, 5, 5}, {0, -1, -1}, {0, 0, 3}};
  // In 44 04 00 02 C0 the row is 4 and the column 2, both zero-based, and the C0 bits make both
  // relative, giving C5; with 00 it is $C$5. In the CHOOSE case 19 04 has the count 2 followed by
  // three offsets, and these jump tokens print nothing.
  const std::pair<const char*, const char*> cases[] = {
      {"44 04 00 02 C0", "C5"},
      {"44 04 00 02 00", "$C$5"},
      {"1F 9A 99 99 99 99 99 B9 3F", "0.1"},
      {"1F 00 00 00 00 00 00 F0 C3", "-1.8446744073709552E+19"},
      {"1F 9B 2B A1 86 9B 84 06 BD", "-1E-14"},
      {"17 03 01 61 00 22 00 62 00", "\"a\"\"b\""},
      {"17 02 00 61 62", "\"ab\""},  // 8-bit characters
      {"44 00 00 00 C0 16 44 00 00 01 C0 42 03 01 00", "IF(A1;;B1)"},
      {"25 00 00 02 00 00 C0 00 C0 19 10 00 00", "SUM(A1:A3)"},
      {"44 00 00 00 C0 19 04 02 00 08 00 0C 00 10 00 1E 01 00 19 08 03 00 1E 02 00 19 08 00 00 42 03 64 00",
       "CHOOSE(A1;1;2)"},
      {"5A 00 00 00 00 00 C0", "'My Sheet'!A1"},
      {"5A 09 00 00 00 00 00", "#REF!$A$1"},
      {"3B 09 00 00 00 01 00 00 00 01 00", "#REF!$A:$B"},
      {"5A 03 00 00 00 00 C0", "#REF!A1"},
      {"5A 01 00 00 00 00 C0", "Sheet1:Sheet3!A1"},
      {"5A 04 00 00 00 00 C0", "'Sheet1:My Sheet'!A1"},
      {"5A 02 00 00 00 00 C0", "'O''Brien'!A1"},
      {"23 00 00 00 00", "?"},
      {"23 63 00 00 00", "?"},
      {"23 03 00 00 00", "MYDEF"},
      {"41 CA 00", "?()"},
      {"39 00 00 01 00 00 00 1E 01 00 42 02 FF 00", "?(1)"},  // user-defined, named by PtgNameX
      {"23 01 00 00 00 1E 01 00 42 02 FF 00", "Tax(1)"},
      {"16", ""},
  };
  for (const auto& c : cases) {
    try {
      EXPECT_EQ(decode(c.first, book), c.second) << c.first;
    } catch (const kverror& e) {
      ADD_FAILURE() << c.first << ": " << e.what();
    }
  }
}

TEST(GetFormula, SharedFormulasCountFromTheCellThatUsesThem) {
  FakeBook book;
  DecodeContext ctx;
  ctx.shared = true;
  ctx.row = 10;
  ctx.col = 1;
  // The stored values are offsets: row 10 + 4 = 14 and column 1 + 2 = 3, zero-based, which is D15.
  EXPECT_EQ(decode("4C 04 00 02 C0", book, ctx), "D15");
  ctx.row = 0;
  ctx.col = 0;
  // Offsets wrap within the 256-column, 65536-row grid: 0 - 1 becomes column 255, which is IV.
  EXPECT_EQ(decode("4C 00 00 FF C0", book, ctx), "IV1");     // column offset -1 from column A
  EXPECT_EQ(decode("4C FF FF 00 C0", book, ctx), "A65536");  // row offset -1 from row 1
  ctx.row = 5;
  // Rows are 5 - 1 = 4 and 5 + 1 = 6, printed as 5 and 7. The flag 80 marks only the row as
  // relative, so the last column is taken as it stands: $B.
  EXPECT_EQ(decode("2D FF FF 01 00 00 C0 01 80", book, ctx), "A5:$B7");
}

TEST(GetFormula, ThreeDReferencesWithoutExternSheetPrintPlain) {
  FakeBook book;
  // The same bytes print 'My Sheet'!A1 in the first test, where haveXti is set; here the prefix is
  // dropped instead of becoming #REF!.
  EXPECT_EQ(decode("5A 00 00 00 00 00 C0", book), "A1");
}

TEST(GetFormula, Biff5StringsHaveNoOptionByte) {
  FakeBook book;
  DecodeContext ctx;
  ctx.biff5 = true;
  EXPECT_EQ(decode("17 03 61 62 E9", book, ctx), "\"ab\xC3\xA9\"");
  // The empty string is just 17 00, so 1E already starts the next token; reading an option byte
  // would swallow it.
  EXPECT_EQ(decode("17 00 1E 01 00 08", book, ctx), "\"\"&1");
  EXPECT_EQ(failure("17 04 61 62", book, ctx), "GetFormula move1 error");
}

// The array data opens with columns less one in a byte and rows less one in two, so 01 01 00 is
// two by two, stored row by row. In the PtgMemArea case the count 01 00 and one 8-byte rectangle
// fill bytes 0 to 9, and the array header must be read from byte 10.
TEST(GetFormula, ConstantArraysComeFromTheExtraBytes) {
  FakeBook book;
  EXPECT_EQ(decode("60 00 00 00 00 00 00 00", book, DecodeContext(),
                   "01 01 00 01 00 00 00 00 00 00 F0 3F 02 01 00 00 61 04 01 00 00 00 00 00 00 00 "
                   "10 2A 00 00 00 00 00 00 00"),
            "{1,\"a\";TRUE,#N/A}");
  // Data cut short or missing: the array prints as "?" and decoding goes on.
  EXPECT_EQ(decode("60 00 00 00 00 00 00 00", book, DecodeContext(), "01 01 00 01 00"), "?");
  EXPECT_EQ(decode("60 00 00 00 00 00 00 00", book), "?");
  // PtgMemArea keeps its rectangles in the same extra bytes, before the array's.
  EXPECT_EQ(decode("26 00 00 00 00 0B 00 24 00 00 00 C0 24 00 00 01 C0 10 15 20 00 00 00 00 00 00 00 42 02 04 00",
                   book, DecodeContext(),
                   "01 00 00 00 00 00 00 00 01 00 00 00 00 04 01 00 00 00 00 00 00 00"),
            "SUM((A1,B1),{TRUE})");
}

TEST(GetFormula, DamagedBytesFailWithAMessage) {
  FakeBook book;
  // Covers tokens cut short, unknown tokens, operators lacking operands, and leftovers: two
  // numbers with nothing to join them fail with the same message as no bytes at all. The count FF
  // FF after 19 04 claims an offset table far longer than the data.
  const std::pair<const char*, const char*> cases[] = {
      {"", "can't build infix formula string"},
      {"1E 01", "GetFormula move1 error"},
      {"1F 00 00", "GetFormula move1 error"},
      {"17 05 01 61 00", "GetFormula move1 error"},
      {"17", "GetFormula move1 error"},
      {"44 00 00", "GetFormula move1 error"},
      {"19 04 FF FF 00 00", "GetFormula move1 error"},
      {"00", "can't recognize formula block: unknown ptg"},
      {"2E 00 00", "can't recognize formula block: unknown ptg"},
      {"80", "can't recognize formula block: unknown ptg"},
      {"18 99", "unknown Ptg 0x18"},
      {"19 80 00 00", "unknown Ptg 0x19"},
      {"03", "toInfix error: expected two operands for binary operator"},
      {"1E 01 00 03", "toInfix error: expected two operands for binary operator"},
      {"11", "toInfix error: incorrect ptgRange expression"},
      {"13", "toInfix error: incorrect unary minus expression"},
      {"12", "toInfix error: incorrect unary plus expression"},
      {"14", "toInfix error: incorrect percent expression"},
      {"15", "toInfix error: incorrect brackets"},
      {"42 02 04 00", "toInfix error: incorrect function expression"},
      {"1E 01 00 1E 02 00", "can't build infix formula string"},
      {"1E 01 00 42 82 04 00", "toInfix error: incorrect function expression"},
  };
  for (const auto& c : cases) EXPECT_EQ(failure(c.first, book), c.second) << c.first;
}

// No byte string makes the decoder read past its bytes, loop or crash: every prefix of valid
// formulas and a few thousand random strings either print or fail with kverror.
TEST(GetFormula, TruncatedAndRandomBytesNeverCrash) {
  FakeBook book;
  book.haveXti = true;
  book.xtis = {{0, 0, 0}, {0, 1, 2}};
  std::vector<Bytes> samples;
  for (const wchar_t* text : {L"SUM(A1:B2,Sheet2!C3,\"x\")*-2%", L"IF(A1>0,{1,2;3,4},#N/A)",
                              L"SUM((A1,B1) C1:D2)", L"CHOOSE(2,Tax,Rate,1.5E+20)"}) {
    ParsedBytes b = compileFormula(text, book);
    for (size_t n = 0; n <= b.rgce.size(); ++n) {
      Bytes cut(b.rgce.begin(), b.rgce.begin() + long(n));
      // The array sample has 3 + 4 * 9 = 39 extra bytes, so steps of 3 also reach the full length;
      // without extra bytes the body still runs once.
      for (size_t m = 0; m <= b.rgcb.size(); m += 3) {
        Bytes extra(b.rgcb.begin(), b.rgcb.begin() + long(m));
        try {
          getFormula(cut, extra, DecodeContext(), book);
        } catch (const kverror&) {
        }
      }
    }
  }
  std::mt19937 rng(12345);
  size_t printed = 0;
  for (int i = 0; i < 20000; ++i) {
    Bytes bytes(rng() % 24);
    // About a quarter of the bytes are forced below 0x20, where operators and simple constants
    // lie, so more strings get past their first token.
    for (uint8_t& b : bytes) b = uint8_t(rng() % 4 == 0 ? rng() % 0x20 : rng());
    Bytes extra(rng() % 16);
    for (uint8_t& b : extra) b = uint8_t(rng());
    for (bool biff5 : {false, true}) {
      DecodeContext ctx;
      ctx.biff5 = biff5;
      try {
        getFormula(bytes, extra, ctx, book);
        ++printed;
      } catch (const kverror&) {
      }
    }
  }
  // Guards against a run in which every random string is refused and the printing path is not
  // exercised.
  EXPECT_GT(printed, 0u);
}
