// A BIFF5 sheet may carry a link table of its own (ExternCount, ExternSheet) for its formulas'
// 3-D references. Saved as BIFF8, where ExternSheet lives in the globals alone and in another
// layout, the sheet writes neither record: other readers would take the BIFF5 bytes for a BIFF8
// ExternSheet and fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "SheetTestBook.h"

using namespace korvo;
using namespace korvo_test;

namespace {

TEST(SheetBiff5LinkTable, IsNotWrittenIntoTheBiff8Sheet) {
  SheetTestBook<char> book;
  book.version = 0x0500;
  // gnumeric's form: the count, then an encoded sheet name and two special references.
  const std::string stream = std::string(Rec().record(0x0809, Rec().u16(0x0500).u16(0x0010).u16(0).u16(0))) +
                             Rec().record(0x0016, Rec().u16(3)) + Rec().record(0x0017, Rec().u8(3).u8(3).raw("Old")) +
                             Rec().record(0x0017, Rec().u8(1).u8(0x3A)) + Rec().record(0x0017, Rec().u8(1).u8(0x04)) +
                             Rec().record(0x01B0, "kept") + eofRecord();
  SheetImplT<char>* s = nullptr;
  ASSERT_EQ(readSheet(book, stream, -1, -1, &s), "");
  const std::vector<unsigned> written = ids(sheetBytes(*s));
  EXPECT_EQ(std::count(written.begin(), written.end(), 0x0016u), 0);
  EXPECT_EQ(std::count(written.begin(), written.end(), 0x0017u), 0);
  EXPECT_EQ(std::count(written.begin(), written.end(), 0x01B0u), 1) << "other records are kept";

  // A BIFF8 sheet keeps whatever it holds as it was.
  SheetTestBook<char> biff8;
  SheetImplT<char>* t = nullptr;
  ASSERT_EQ(readSheet(biff8, worksheetBof() + Rec().record(0x0016, Rec().u16(3)) + eofRecord(), -1, -1, &t), "");
  const std::vector<unsigned> kept = ids(sheetBytes(*t));
  EXPECT_EQ(std::count(kept.begin(), kept.end(), 0x0016u), 1);
}

}  // namespace
