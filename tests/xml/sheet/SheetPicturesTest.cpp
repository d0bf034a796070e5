// Pictures on .xlsx sheets, both flavours and both character types: where a placed picture is
// anchored (offsets, sizes of -1, merged ranges, columns without width, the grid's edge), what
// is refused, the package parts it makes, and reading it back, also after a save and a load.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "SheetFakes.h"
#include "xml/book/BinaryFile.h"
#include "xml/book/Relationships.h"
#include "xml/book/XMLBookImplT.h"
#include "xml/objects/Drawing.h"
#include "xml/sheet/XMLSheetImplT.h"

using namespace korvo;
using namespace korvo_test;

namespace {

// The header of a PNG of width x height pixels: all the book reads of it.
std::string pngHeader(uint32_t width, uint32_t height) {
  std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  for (uint32_t v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) png += char((v >> shift) & 0xFF);
  return png + std::string("\x08\x02\0\0\0\0\0\0\0", 9);
}

// What getPicture reports: picture id, then top row, left column, bottom row, right column,
// width, height, offset_x, offset_y.
using Report = std::vector<int>;

template <class C>
Report report(ISheetT<C>* sheet, int index) {
  Report r(9, -7);
  r[0] = sheet->getPicture(index, &r[1], &r[2], &r[3], &r[4], &r[5], &r[6], &r[7], &r[8]);
  return r;
}

template <class F>
class SheetPictures : public testing::Test {
protected:
  using C = typename F::C;
  using Tag = typename F::Tag;
  XMLBookImplT<C, Tag> book;
  ISheetT<C>* sheet = nullptr;
  int png = -1;  // 100 x 50
  int small = -1;  // 101 x 51

  void SetUp() override {
    sheet = book.addSheet(T<C>("Pictures").c_str());
    ASSERT_NE(sheet, nullptr) << book.errorMessage();
    const std::string a = pngHeader(100, 50), b = pngHeader(101, 51);
    png = book.addPicture2(a.data(), unsigned(a.size()));
    small = book.addPicture2(b.data(), unsigned(b.size()));
    ASSERT_EQ(small, 1) << book.errorMessage();
  }
  Drawing<Tag>* drawing(int n = 1) {
    return book.template getXml<Drawing<Tag>>(L"/xl/drawings/drawing" + std::to_wstring(n) + L".xml");
  }
  Relationships* rels(const std::wstring& path) { return book.template getXml<Relationships>(path); }
  // The to-marker of picture `index` of the first drawing: column, column offset, row, row offset (px).
  std::vector<int64_t> end(int index) {
    const auto& a = drawing()->root.get_twoCellAnchor(size_t(index));
    const auto& to = a.get_to();
    return {to.get_col(), coordinateEmu(to.get_colOff()) / 9525, to.get_row(), coordinateEmu(to.get_rowOff()) / 9525};
  }
};

using Flavours = testing::Types<Flavour<char, excelNormal_tag>, Flavour<wchar_t, excelNormal_tag>,
                                Flavour<char, excelStrict_tag>, Flavour<wchar_t, excelStrict_tag>>;
TYPED_TEST_SUITE(SheetPictures, Flavours);

TYPED_TEST(SheetPictures, PlacesAndReadsBack) {
  auto* sheet = this->sheet;
  auto& book = this->book;
  EXPECT_EQ(sheet->pictureSize(), 0);
  EXPECT_STREQ(book.errorMessage(), "ok");
  sheet->setPicture2(-1, 0, 0, 1, 1, 0, 0, POSITION_TWOCELL);  // leaves a message behind
  EXPECT_EQ(report(sheet, 0), (Report{-1, -7, -7, -7, -7, -7, -7, -7, -7}));
  EXPECT_STREQ(book.errorMessage(), "row must be in range 0-1048575");

  // Columns of 64 px and rows of 20 px: 100 x 50 at A1 ends 36 px into column 1, 10 px into row 2.
  sheet->setPicture(0, 0, this->png, 1.0, 0, 0, POSITION_TWOCELL);
  EXPECT_STREQ(book.errorMessage(), "ok");
  EXPECT_EQ(this->end(0), (std::vector<int64_t>{1, 36, 2, 10}));
  EXPECT_EQ(report(sheet, 0), (Report{this->png, 0, 0, 2, 1, 100, 50, 0, 0}));

  const struct {
    int row, col, width, height, offsetX, offsetY;
    Report expected;
    std::vector<int64_t> end;
    const char* message;
  } cases[] = {
      // An offset equal to the cell's size is no warning; one more is cut to it.
      {3, 1, 100, 50, 64, 20, {1, 3, 1, 6, 3, 100, 50, 64, 20}, {3, 36, 6, 10}, "ok"},
      {3, 1, 100, 50, 65, 0, {1, 3, 1, 5, 3, 100, 50, 64, 0}, {3, 36, 5, 10}, "warning: offset_x exceed cell's width"},
      {3, 1, 100, 50, 0, 21, {1, 3, 1, 6, 2, 100, 50, 0, 20}, {2, 36, 6, 10}, "warning: offset_y exceed cell's height"},
      {3, 1, 10, 10, 99, 99, {1, 3, 1, 4, 2, 10, 10, 64, 20}, {2, 10, 4, 10},
       "warning: offset_x and offset_y exceed cell's size"},
      // Negative offsets count as 0.
      {3, 1, 10, 10, -5, -7, {1, 3, 1, 3, 1, 10, 10, 0, 0}, {1, 10, 3, 10}, "ok"},
      // -1 fills the cell from the offset on.
      {8, 2, -1, -1, 10, 5, {1, 8, 2, 9, 3, 54, 15, 10, 5}, {3, 0, 9, 0}, "ok"},
      {8, 2, -1, 30, 0, 0, {1, 8, 2, 9, 3, 64, 30, 0, 0}, {3, 0, 9, 10}, "ok"},
  };
  int index = 1;
  for (const auto& c : cases) {
    sheet->setPicture2(c.row, c.col, this->small, c.width, c.height, c.offsetX, c.offsetY, POSITION_TWOCELL);
    EXPECT_STREQ(book.errorMessage(), c.message) << index;
    EXPECT_EQ(report(sheet, index), c.expected) << index;
    EXPECT_EQ(this->end(index), c.end) << index;
    ++index;
  }
  EXPECT_EQ(sheet->pictureSize(), index);
  // One drawing, one sheet relationship to it, one image relationship per placement.
  EXPECT_EQ(this->rels(L"/xl/worksheets/_rels/sheet1.xml.rels")->size(), 1u);
  EXPECT_EQ(this->rels(L"/xl/worksheets/_rels/sheet1.xml.rels")->target(0), L"../drawings/drawing1.xml");
  Relationships* images = this->rels(L"/xl/drawings/_rels/drawing1.xml.rels");
  ASSERT_NE(images, nullptr);
  EXPECT_EQ(images->size(), size_t(index));
  EXPECT_EQ(images->target(0), L"/xl/media/image1.png");
  EXPECT_EQ(images->target(1), L"/xl/media/image2.png");
  EXPECT_EQ(images->target(2), L"/xl/media/image2.png");
  EXPECT_EQ(book.contentTypes()->contentType(L"/xl/drawings/drawing1.xml"),
            L"application/vnd.openxmlformats-officedocument.drawing+xml");
  EXPECT_EQ(this->drawing(2), nullptr);
  // Each anchor takes the next shape id, and its extent is the placed size.
  const auto& anchors = this->drawing()->root;
  for (size_t i = 0; i < anchors.size_twoCellAnchor(); ++i) {
    const auto& p = anchors.get_twoCellAnchor(i).get_pic();
    EXPECT_EQ(p.get_nvPicPr().get_cNvPr().get_id(), uint32_t(i + 2));
    const Report r = report(sheet, int(i));
    EXPECT_EQ(p.get_spPr().get_xfrm().get_ext().get_cx(), int64_t(r[5]) * 9525) << i;
    EXPECT_EQ(p.get_spPr().get_xfrm().get_ext().get_cy(), int64_t(r[6]) * 9525) << i;
  }

  // A picture of a second sheet has a drawing of its own.
  auto* second = book.addSheet(T<typename TestFixture::C>("Second").c_str());
  second->setPicture(1, 1, this->png, 0.5, 0, 0, POSITION_ONECELL);
  EXPECT_STREQ(book.errorMessage(), "ok");
  // 101 x 51 at scale 0.5 is 50 x 25.
  second->setPicture(4, 1, this->small, 0.5, 0, 0, POSITION_ABSOLUTE);
  EXPECT_EQ(report(second, 1), (Report{this->small, 4, 1, 5, 1, 50, 25, 0, 0}));
  ASSERT_NE(this->drawing(2), nullptr);
  EXPECT_EQ(this->drawing(2)->root.get_twoCellAnchor(0).get_editAs(), L"oneCell");
  EXPECT_EQ(this->drawing(2)->root.get_twoCellAnchor(1).get_editAs(), L"absolute");
  EXPECT_EQ(this->rels(L"/xl/worksheets/_rels/sheet2.xml.rels")->target(0), L"../drawings/drawing2.xml");

  // Saved and loaded: the same pictures in the same places.
  std::vector<Report> before;
  for (int i = 0; i < sheet->pictureSize(); ++i) before.push_back(report(sheet, i));
  const char* data = nullptr;
  unsigned size = 0;
  ASSERT_TRUE(book.saveRaw(&data, &size)) << book.errorMessage();
  XMLBookImplT<typename TestFixture::C, typename TestFixture::Tag> again;
  ASSERT_TRUE(again.loadRaw(data, size)) << again.errorMessage();
  ISheetT<typename TestFixture::C>* loaded = again.getSheet(0);
  ASSERT_EQ(loaded->pictureSize(), int(before.size()));
  for (int i = 0; i < loaded->pictureSize(); ++i) {
    const Report r = report(loaded, i);
    EXPECT_EQ(again.getPicture(r[0], nullptr, nullptr), PICTURETYPE_PNG);
    EXPECT_EQ(again.pictures()[size_t(r[0])].width(), book.pictures()[size_t(before[i][0])].width());
    EXPECT_EQ(Report(r.begin() + 1, r.end()), Report(before[i].begin() + 1, before[i].end())) << i;
  }
  // Placing on the loaded sheet extends its drawing.
  loaded->setPicture(30, 0, report(loaded, 0)[0], 1.0, 0, 0, POSITION_TWOCELL);
  EXPECT_STREQ(again.errorMessage(), "ok");
  EXPECT_EQ(loaded->pictureSize(), int(before.size()) + 1);
}

TYPED_TEST(SheetPictures, MergedRangesZeroWidthsAndTheGridEdge) {
  auto* sheet = this->sheet;
  auto& book = this->book;
  // -1 fills the merged range holding the cell, from its first row and column.
  ASSERT_TRUE(sheet->setMerge(5, 7, 4, 6));
  sheet->setPicture2(6, 5, this->png, -1, -1, 0, 0, POSITION_TWOCELL);
  EXPECT_EQ(report(sheet, 0), (Report{this->png, 5, 4, 8, 7, 192, 60, 0, 0}));
  sheet->setPicture2(6, 5, this->png, -1, 10, 0, 0, POSITION_TWOCELL);
  EXPECT_EQ(report(sheet, 1), (Report{this->png, 6, 4, 6, 7, 192, 10, 0, 0}));

  // Columns without width are stepped over.
  ASSERT_TRUE(sheet->setCol(11, 12, 0));
  sheet->setPicture2(0, 10, this->png, 100, 50, 0, 0, POSITION_TWOCELL);
  EXPECT_EQ(this->end(2), (std::vector<int64_t>{13, 36, 2, 10}));
  EXPECT_EQ(report(sheet, 2), (Report{this->png, 0, 10, 2, 13, 100, 50, 0, 0}));

  // A picture larger than the rest of the grid ends at its edge, at once.
  sheet->setPicture2(1048570, 16380, this->png, 2000000000, 2000000000, 0, 0, POSITION_TWOCELL);
  EXPECT_STREQ(book.errorMessage(), "ok");
  EXPECT_EQ(this->end(3), (std::vector<int64_t>{16383, 64, 1048575, 20}));
  EXPECT_EQ(report(sheet, 3), (Report{this->png, 1048570, 16380, 1048575, 16383, 256, 120, 0, 0}));
  EXPECT_EQ(this->drawing()->root.get_twoCellAnchor(3).get_pic().get_spPr().get_xfrm().get_ext().get_cx(),
            int64_t(2000000000) * 9525);
}

TYPED_TEST(SheetPictures, RefusalsChangeNothing) {
  auto* sheet = this->sheet;
  auto& book = this->book;
  const struct {
    int row, col, id, width, height;
    Position position;
    const char* message;
  } cases[] = {
      {0, 0, -1, 10, 10, POSITION_TWOCELL, "pictureId is out of range"},
      {0, 0, 2, 10, 10, POSITION_TWOCELL, "pictureId is out of range"},
      {1048576, 0, 0, 10, 10, POSITION_TWOCELL, "row must be in range 0-1048575"},
      {0, -1, 0, 10, 10, POSITION_TWOCELL, "col must be in range 0-16383"},
      {0, 0, 0, -2, 10, POSITION_TWOCELL, "width and height must be -1 or more"},
      {0, 0, 0, 10, INT32_MIN, POSITION_TWOCELL, "width and height must be -1 or more"},
      {0, 0, 0, 10, 10, Position(3), "position must be in range 0-2"},
  };
  for (const auto& c : cases) {
    sheet->setPicture2(c.row, c.col, c.id, c.width, c.height, 0, 0, c.position);
    EXPECT_STREQ(book.errorMessage(), c.message);
  }
  for (double scale : {0.0, -1.0, std::nan(""), 1e10, std::numeric_limits<double>::infinity()}) {
    sheet->setPicture(0, 0, this->png, scale, 0, 0, POSITION_TWOCELL);
    EXPECT_STREQ(book.errorMessage(), scale > 1 ? "picture size is too large" : "scale must be greater than 0") << scale;
  }
  sheet->setPicture(0, 0, 5, 1.0, 0, 0, POSITION_TWOCELL);
  EXPECT_STREQ(book.errorMessage(), "pictureId is out of range");
  EXPECT_EQ(sheet->pictureSize(), 0);
  EXPECT_EQ(this->drawing(), nullptr);
  EXPECT_EQ(this->rels(L"/xl/worksheets/_rels/sheet1.xml.rels"), nullptr);
}

TYPED_TEST(SheetPictures, BrokenLinksAreReported) {
  auto* sheet = this->sheet;
  auto& book = this->book;
  sheet->setPicture(0, 0, this->png, 1.0, 0, 0, POSITION_TWOCELL);
  // Targets written as absolute paths are found as well.
  Relationships* sheetRels = this->rels(L"/xl/worksheets/_rels/sheet1.xml.rels");
  ASSERT_TRUE(sheetRels->setTarget(0, L"/xl/drawings/drawing1.xml"));
  Relationships* images = this->rels(L"/xl/drawings/_rels/drawing1.xml.rels");
  ASSERT_TRUE(images->setTarget(0, L"../media/image1.png"));
  EXPECT_EQ(report(sheet, 0), (Report{this->png, 0, 0, 2, 1, 100, 50, 0, 0}));

  EXPECT_EQ(report(sheet, 1)[0], -1);
  EXPECT_STREQ(book.errorMessage(), "picture index is out of range");
  ASSERT_TRUE(images->setTarget(0, L"../media/nothing.png"));
  // The place is handed out before the image is looked for.
  EXPECT_EQ(report(sheet, 0), (Report{-1, 0, 0, 2, 1, 100, 50, 0, 0}));
  EXPECT_STREQ(book.errorMessage(), "picture not found");
  book.addFile(new BinaryFile("x", 1), L"/xl/drawings/_rels/drawing1.xml.rels");
  EXPECT_EQ(report(sheet, 0)[0], -1);
  EXPECT_STREQ(book.errorMessage(), "can't find drawing relationships");
  ASSERT_TRUE(sheetRels->setTarget(0, L"../drawings/missing.xml"));
  EXPECT_EQ(sheet->pictureSize(), -1);
  EXPECT_STREQ(book.errorMessage(), "can't find drawing object");
  EXPECT_EQ(report(sheet, 0)[0], -1);
  EXPECT_STREQ(book.errorMessage(), "can't find drawing object");
  sheet->setPicture(0, 0, this->png, 1.0, 0, 0, POSITION_TWOCELL);
  EXPECT_STREQ(book.errorMessage(), "can't get access to existing drawing object");
}

// A book double with one picture, whose sheets the package does not hold.
struct BookWithoutPaths : FakeBook<char> {
  std::vector<PicInfo> list{PicInfo(std::vector<char>(), L"wmf", L"/xl/media/image1.wmf")};
  const std::vector<PicInfo>& pictures() const override { return list; }
};

TEST(SheetPicturesWithoutPackage, FailWithoutTouchingAnyPart) {
  BookWithoutPaths book;
  TestSheet<char, excelNormal_tag> sheet;
  sheet.setBook(&book);
  sheet.setPicture(0, 0, 0, 1.0, 0, 0, POSITION_TWOCELL);
  EXPECT_EQ(book.msg, "sheet has no part in the package");
  EXPECT_TRUE(book.partMap.empty());
  EXPECT_FALSE(sheet.xml().isset_drawing());
}

}  // namespace
