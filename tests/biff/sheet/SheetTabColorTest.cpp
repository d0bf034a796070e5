// The tab colour of an .xls sheet in palette form: the SheetExt record holds the colour in 7
// bits, so a value outside the palette would name another colour; it is refused with the
// message the contract gives, and the colour set before stays.
#include <gtest/gtest.h>

#include <string>

#include "SheetTestBook.h"
#include "XlsBytes.h"

using namespace korvo;
using namespace korvo_test;

namespace {

// The SheetExt body the sheet writes, "" without one.
std::string sheetExt(SheetImplT<char>& sheet) {
  for (const auto& r : records(sheetBytes(sheet)))
    if (r.first == 0x0862) return r.second;
  return "";
}

std::string paletteExt(unsigned icv) { return Rec().u16(0x0862).u16(0).u32(0).u32(0).u32(20).u32(icv); }

TEST(SheetTabColor, PaletteIndexesOutsideThePaletteAreRefused) {
  SheetTestBook<char> book;
  SheetImplT<char>* sheet = book.addSheet(L"A");
  sheet->setTabColor(Color(10));
  EXPECT_EQ(book.msg, "ok");
  for (int bad : {66, 128, 200, -1, 0x7FFE, 0x10000}) {
    SCOPED_TRACE(bad);
    sheet->setTabColor(Color(bad));
    EXPECT_EQ(book.msg, "color is out of range");
    EXPECT_EQ(toHex(sheetExt(*sheet)), toHex(paletteExt(10)));
  }
  struct Case {
    Color color;
    unsigned icv;
  };
  for (const Case& c : {Case{Color(0), 0}, Case{COLOR_SYSTEMBACKGROUND, 65}, Case{COLOR_AUTO, 0x7F}}) {
    sheet->setTabColor(c.color);
    EXPECT_EQ(book.msg, "ok");
    EXPECT_EQ(toHex(sheetExt(*sheet)), toHex(paletteExt(c.icv)));
  }
}

}  // namespace
