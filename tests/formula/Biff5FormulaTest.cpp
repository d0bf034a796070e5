// BIFF5 parsed expressions rewritten in their BIFF8 form: byte-exact against what LibreOffice
// writes for the same formula, and printed back through the decoder.
#include <gtest/gtest.h>

#include "FakeBook.h"
#include "formula/Biff5Formula.h"
#include "formula/GetFormula.h"

using namespace korvo;
using namespace korvo_test;

TEST(Biff5FormulaTest, IfWithItsJumpsMatchesTheBiff8Bytes) {
  FakeBook book;
  // IF(B2>1,"big","small") as BIFF5 writes it: 8-bit strings, flags in the row word.
  const Bytes biff5 = unhex("44 01 C0 01 1E 01 00 0D 19 02 09 00 17 03 62 69 67 19 08 0E 00 17 05 73 6D 61 6C 6C "
                            "19 08 03 00 42 03 01 00");
  const ParsedBytes out = biff5ToBiff8(biff5, {}, book);
  EXPECT_EQ(hex(out.rgce), "44 01 00 01 C0 1E 01 00 0D 19 02 0A 00 17 03 00 62 69 67 19 08 0F 00 17 05 00 73 6D "
                           "61 6C 6C 19 08 03 00 42 03 01 00");
  EXPECT_EQ(getFormula(out.rgce, out.rgcb, DecodeContext(), book), L"IF(B2>1,\"big\",\"small\")");
  EXPECT_FALSE(book.haveXti);
}

TEST(Biff5FormulaTest, ThreeDReferencesNamesAndArrays) {
  FakeBook book;
  // Sheet2:Sheet3!$B$2:$B$5 + Rate + SUM({1,"ab"})
  const Bytes biff5 = unhex("3B FF FF 00 00 00 00 00 00 00 00 01 00 02 00 01 00 04 00 01 01 "
                            "23 02 00 00 00 00 00 00 00 00 00 00 00 00 00 03 "
                            "60 00 00 00 00 00 00 00 42 01 04 00 03");
  const Bytes arrays = unhex("01 00 00 01 00 00 00 00 00 00 F0 3F 02 02 61 62");
  const ParsedBytes out = biff5ToBiff8(biff5, arrays, book);
  EXPECT_EQ(hex(out.rgce), "3B 00 00 01 00 04 00 01 00 01 00 23 02 00 00 00 03 60 00 00 00 00 00 00 00 42 01 04 00 03");
  EXPECT_EQ(hex(out.rgcb), "01 00 00 01 00 00 00 00 00 00 F0 3F 02 02 00 00 61 62");
  ASSERT_EQ(book.xtis.size(), 1u);
  EXPECT_EQ(book.xtis[0].itabFirst, 1);
  EXPECT_EQ(book.xtis[0].itabLast, 2);
  EXPECT_EQ(getFormula(out.rgce, out.rgcb, DecodeContext(), book), L"Sheet2:Sheet3!$B$2:$B$5+Rate+SUM({1,\"ab\"})");
}

TEST(Biff5FormulaTest, RefusesWhatItCannotCarryAndAddsNothing) {
  FakeBook book;
  struct Case {
    const char* bytes;
    const char* message;
  } cases[] = {
      // a 3-D reference into another workbook (ixals >= 0), after one into this one
      {"3A FF FF 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 3A 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
       "BIFF5 formula token is not supported"},
      {"39 00 00", "BIFF5 formula token is not supported"},  // ptgNameX
      {"44 01", "GetFormula move1 error"},                   // cut short
      {"19 02 50 00 1E 01 00", "BIFF5 formula jump is out of range"},
  };
  for (const Case& c : cases) {
    try {
      biff5ToBiff8(unhex(c.bytes), {}, book);
      ADD_FAILURE() << c.bytes;
    } catch (const kverror& e) {
      EXPECT_STREQ(e.what(), c.message) << c.bytes;
    }
  }
  EXPECT_TRUE(book.xtis.empty());
}
