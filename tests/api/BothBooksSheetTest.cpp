// The sheet settings and structure edits both books share, run over both factories: the same
// call takes the same values, refuses the same ones with the same message, and reads back the
// same after a save.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "BookPtr.h"
#include "BothFormats.h"
#include "ContractTable.h"
#include "TestUtil.h"
#include "korvo.hpp"

using namespace korvo;
using namespace korvo_test;

namespace {

// The base class supplies the book, the sheet, message() and saveAndReload(); this fixture only
// adds a second sheet.
template <class Format>
class BothSheets : public BothBooksContract<Format> {
protected:
  // The base SetUp has to run first, because the next statement already uses book_.
  void SetUp() override {
    BothBooksContract<Format>::SetUp();
    // The added sheet is the one at index 1, which the save test hides while the sheet under test
    // stays visible.
    ASSERT_NE(this->book_->addSheet("T"), nullptr);
  }
};
TYPED_TEST_SUITE(BothSheets, BothFormatTypes, BothFormatNames);

TYPED_TEST(BothSheets, RefusedSettingsSayWhyAndChangeNothing) {
  ISheetT<char>& s = *this->sheet_;
  // These settings are the baseline: valid values that differ from those tried below, so a refused
  // call that wrote anyway is noticed at the end.
  s.setZoom(150);
  s.setPrintZoom(80);
  s.setMarginLeft(0.5);
  ASSERT_TRUE(s.setHeader("top", 0.3));
  const std::string longText(256, 'h');
  struct Case {
    const char* what;
    // Returns void because some setters have no result. Where there is one, the lambda checks it
    // itself, so both kinds fit in one table.
    std::function<void()> call;
    const char* message;
  };
  // Zoom 9 and 401 are one step outside 10-400. NaN needs a row of its own because comparisons
  // such as NaN < 0 are false, so a plain test for negatives would let it through. The casts build
  // enum values outside the accepted range, and the last row removes a page break that was never
  // set.
  const Case cases[] = {
      {"zoom 9", [&] { s.setZoom(9); }, "zoom must be in range 10-400"},
      {"zoom 401", [&] { s.setZoom(401); }, "zoom must be in range 10-400"},
      {"print zoom 5", [&] { s.setPrintZoom(5); }, "zoom must be in range 10-400"},
      {"margin NaN", [&] { s.setMarginLeft(std::nan("")); }, "margin must be a number of 0 or more"},
      {"margin -1", [&] { s.setMarginLeft(-1); }, "margin must be a number of 0 or more"},
      {"header of 256", [&] { EXPECT_FALSE(s.setHeader(longText.c_str(), 0.3)); }, "string is too long"},
      {"footer of 256", [&] { EXPECT_FALSE(s.setFooter(longText.c_str(), 0.3)); }, "string is too long"},
      {"fit -1", [&] { s.setPrintFit(-1, 1); }, "page count must not be negative"},
      {"hidden 3", [&] { EXPECT_FALSE(s.setHidden(SheetState(3))); }, "hidden is out of range"},
      {"ignored error 0", [&] { EXPECT_FALSE(s.addIgnoredError(0, 0, 1, 1, IgnoredError(0))); }, "ignored error must be in range 1-255"},
      {"merge reversed", [&] { EXPECT_FALSE(s.setMerge(3, 2, 0, 0)); }, "rowLast must be greater than or equal to rowFirst"},
      {"break missing", [&] { EXPECT_FALSE(s.setHorPageBreak(7, false)); }, "pagebreak not found"},
  };
  for (const Case& c : cases) {
    c.call();
    EXPECT_EQ(this->message(), c.message) << c.what;
  }
  // Checked once after all the cases, so a failure here names the damaged setting but not the call
  // that damaged it.
  EXPECT_EQ(s.zoom(), 150);
  EXPECT_EQ(s.printZoom(), 80);
  EXPECT_EQ(s.marginLeft(), 0.5);
  EXPECT_STREQ(s.header(), "top");
}

TYPED_TEST(BothSheets, SettingsReadBackAfterASave) {
  ISheetT<char>& s = *this->sheet_;
  s.setZoom(150);
  s.setLandscape(true);
  s.setPaper(Paper(9));  // A4
  s.setPrintFit(1, 0);
  s.setMarginTop(1.25);
  ASSERT_TRUE(s.setFooter("page &P", 0.4));
  s.split(2, 1);
  ASSERT_TRUE(s.setHorPageBreak(10));
  ASSERT_TRUE(s.setVerPageBreak(3));
  ASSERT_TRUE(s.setMerge(4, 5, 0, 1));
  s.addHyperlink("http://example.com/a", 0, 0, 2, 2);
  s.setProtect(true, "pw");
  ASSERT_TRUE(s.addIgnoredError(0, 0, 3, 3, IGNOREDERROR_NUMBERSTOREDASTEXT)) << this->message();
  // Index 1 is the sheet added in SetUp.
  ASSERT_TRUE(this->book_->getSheet(1)->setHidden(SHEETSTATE_HIDDEN)) << this->message();
  this->saveAndReload();
  // The reads go through a reference taken anew from sheet_, since s was bound before the reload
  // and must not be used after it.
  ISheetT<char>& r = *this->sheet_;
  EXPECT_EQ(r.zoom(), 150);
  EXPECT_TRUE(r.landscape());
  EXPECT_EQ(r.paper(), Paper(9));
  // Starting at -1 keeps an output that was never written from looking like a real answer.
  int w = -1, h = -1;
  EXPECT_TRUE(r.getPrintFit(&w, &h));
  // Packs two outputs into one number so that one check covers both: width 1 and height 0 give 10.
  // The split below gives 2 * 10 + 1 = 21 in the same way.
  EXPECT_EQ(w * 10 + h, 10);
  EXPECT_EQ(r.marginTop(), 1.25);
  EXPECT_STREQ(r.footer(), "page &P");
  EXPECT_EQ(r.footerMargin(), 0.4);
  int row = -1, col = -1;
  EXPECT_TRUE(r.splitInfo(&row, &col));
  EXPECT_EQ(row * 10 + col, 21);
  EXPECT_EQ(r.getHorPageBreakSize(), 1);
  EXPECT_EQ(r.getHorPageBreak(0), 10);
  EXPECT_EQ(r.getVerPageBreak(0), 3);
  int r0 = -1, r1 = -1, c0 = -1, c1 = -1;
  // Asks with the bottom right cell of the merge, so the lookup must work from inside the area and
  // not only from its first cell. Rows 4-5 and columns 0-1 pack to 4501.
  EXPECT_TRUE(r.getMerge(5, 1, &r0, &r1, &c0, &c1));
  EXPECT_EQ(r0 * 1000 + r1 * 100 + c0 * 10 + c1, 4501);
  ASSERT_EQ(r.hyperlinkSize(), 1);
  EXPECT_STREQ(r.hyperlink(0, &r0, &r1, &c0, &c1), "http://example.com/a");
  // The same four variables now hold the link's area: rows 0-0 and columns 2-2 give 22.
  EXPECT_EQ(r0 * 1000 + r1 * 100 + c0 * 10 + c1, 22);
  EXPECT_TRUE(r.protect());
  EXPECT_EQ(this->book_->getSheet(1)->hidden(), SHEETSTATE_HIDDEN);
}

// Hyperlinks are left out: .xls links move with their cells, .xlsx links stay where they are.
TYPED_TEST(BothSheets, StructureEditsMoveCellsAndMergesAlike) {
  ISheetT<char>& s = *this->sheet_;
  // Each row holds its own index, so after a move the value tells which original row a cell came
  // from.
  for (int r = 0; r < 12; ++r) ASSERT_TRUE(s.writeNum(r, 0, r));
  ASSERT_TRUE(s.setMerge(8, 9, 1, 2));
  // Inserts two rows, 2 and 3. The old row 2 lands on row 4, and the merge moves from rows 8-9 to
  // 10-11, which packs to 1011.
  ASSERT_TRUE(s.insertRow(2, 3)) << this->message();
  EXPECT_EQ(s.readNum(4, 0), 2);
  EXPECT_EQ(s.cellType(2, 0), CELLTYPE_EMPTY);
  int r0 = -1, r1 = -1, c0 = -1, c1 = -1;
  ASSERT_TRUE(s.merge(0, &r0, &r1, &c0, &c1));
  EXPECT_EQ(r0 * 100 + r1, 1011);
  // Rows 10-11 are exactly the merged ones. The original row 10 had been pushed to 12 and now
  // returns to 10, so the value read there is 10 again.
  ASSERT_TRUE(s.removeRow(10, 11)) << this->message();
  EXPECT_EQ(s.mergeSize(), 0) << "a merge wholly removed goes";
  EXPECT_EQ(s.readNum(10, 0), 10);
  // One new column at the front moves the numbers from column 0 to column 1.
  ASSERT_TRUE(s.insertCol(0, 0));
  EXPECT_EQ(s.readNum(10, 1), 10);
  EXPECT_FALSE(s.removeCol(2, 1));
  EXPECT_EQ(this->message(), "colLast must be greater than or equal to colFirst");
}

}  // namespace

namespace {

// A PNG as far as a picture header goes: signature, IHDR with its size, IEND.
std::string smallPng(unsigned width, unsigned height) {
  // PNG stores integers with the highest byte first, so 40 becomes 0, 0, 0, 40. The braces build
  // the string from a list of characters, which keeps the zero bytes.
  auto be32 = [](unsigned v) {
    return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
  };
  std::string png("\x89PNG\r\n\x1a\n", 8);
  // The header data is 4 bytes of width, 4 of height and 5 more, hence the length 13. The explicit
  // 5 is needed because a plain literal would end at its first zero byte.
  png += be32(13) + "IHDR" + be32(width) + be32(height) + std::string("\x08\x06\x00\x00\x00", 5) + be32(0);
  return png + be32(0) + "IEND" + be32(0xAE426082);
}

}  // namespace

TYPED_TEST(BothSheets, PicturesArePlacedReadBackAndRefusedAlike) {
  const std::string png = smallPng(40, 30);
  const int id = this->book_->addPicture2(png.data(), unsigned(png.size()));
  ASSERT_GE(id, 0) << this->message();
  ISheetT<char>& s = *this->sheet_;

  // Only one picture was added, so id + 5 names none. The next call uses the valid id with a width
  // of -2, one below the lowest accepted value.
  s.setPicture2(2, 1, id + 5, 100, 50);
  EXPECT_EQ(this->message(), "pictureId is out of range");
  s.setPicture2(2, 1, id, -2, 50);
  EXPECT_EQ(this->message(), "width and height must be -1 or more");
  // Neither refused call may leave a picture on the sheet.
  EXPECT_EQ(s.pictureSize(), 0);

  // 100 by 50 differs from the picture's own 40 by 30, so the read-back proves that the requested
  // size was stored.
  s.setPicture2(2, 1, id, 100, 50);
  EXPECT_EQ(this->message(), "ok");
  this->saveAndReload();
  ISheetT<char>& again = *this->sheet_;
  ASSERT_EQ(again.pictureSize(), 1) << this->message();
  int rowTop = -1, colLeft = -1, rowBottom = -1, colRight = -1, width = -1, height = -1, dx = -1, dy = -1;
  EXPECT_EQ(again.getPicture(0, &rowTop, &colLeft, &rowBottom, &colRight, &width, &height, &dx, &dy), id);
  // rowBottom and colRight are fetched but not compared; the corner, the size and the zero offsets
  // are.
  EXPECT_EQ(std::vector<int>({rowTop, colLeft, width, height, dx, dy}), std::vector<int>({2, 1, 100, 50, 0, 0}));
  const char* bytes = nullptr;
  unsigned size = 0;
  ASSERT_NE(this->book_->getPicture(id, &bytes, &size), PICTURETYPE_ERROR) << this->message();
  // Built with an explicit size because the PNG contains zero bytes; the picture must come back
  // byte for byte.
  EXPECT_EQ(std::string(bytes, size), png);
}
