// Pictures on .xls sheets through the public interface: placing a picture of the book's store at
// a size or a scale, the offsets clamped to the cell with their warnings, the position flags,
// the refusals that leave the sheet as it was, and reading the pictures back, before and after a
// save and a load.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "../book/BookTestUtil.h"
#include "PictureTestUtil.h"
#include "TestUtil.h"

using namespace korvo;
using namespace korvo_test;

namespace {

struct Placed {
  int id = -2, rowTop = -1, colLeft = -1, rowBottom = -1, colRight = -1, width = -1, height = -1, offsetX = -1,
      offsetY = -1;
};

Placed picture(ISheetT<char>* sheet, int index) {
  Placed p;
  p.id = sheet->getPicture(index, &p.rowTop, &p.colLeft, &p.rowBottom, &p.colRight, &p.width, &p.height, &p.offsetX,
                           &p.offsetY);
  return p;
}

std::string saved(IBookT<char>* book) {
  const char* data = nullptr;
  unsigned size = 0;
  EXPECT_TRUE(book->saveRaw(&data, &size)) << book->errorMessage();
  return data ? std::string(data, size) : std::string();
}

// Pixel sizes of a new book's columns and rows.
constexpr int kColPx = 64, kRowPx = 17;

}  // namespace

// A picture placed on a new sheet reads back with its cells and pixel size, a second one after
// it, before and after a save and a load.
TEST(SheetPicturesTest, PlacedPicturesReadBack) {
  auto book = newBook();
  const std::string a = png(101, 51), b = png(30, 20);
  ASSERT_EQ(book->addPicture2(a.data(), unsigned(a.size())), 0);
  ASSERT_EQ(book->addPicture2(b.data(), unsigned(b.size())), 1);
  ISheetT<char>* sheet = book->addSheet("Pictures");
  EXPECT_EQ(sheet->pictureSize(), 0);
  sheet->setPicture2(2, 1, 0, 100, 50, 0, 0, POSITION_TWOCELL);
  EXPECT_STREQ(book->errorMessage(), "ok");
  sheet->setPicture2(10, 3, 1, kColPx, kRowPx, 8, 4, POSITION_ABSOLUTE);
  EXPECT_STREQ(book->errorMessage(), "ok");
  // The same picture twice.
  sheet->setPicture(20, 0, 0, 0.5, 0, 0, POSITION_ONECELL);
  EXPECT_STREQ(book->errorMessage(), "ok");

  auto check = [](IBookT<char>* owner, ISheetT<char>* s) {
    ASSERT_EQ(s->pictureSize(), 3);
    Placed p = picture(s, 0);
    EXPECT_EQ(p.id, 0);
    EXPECT_EQ(std::vector<int>({p.rowTop, p.colLeft, p.rowBottom, p.colRight}), std::vector<int>({2, 1, 4, 2}));
    EXPECT_EQ(std::vector<int>({p.width, p.height, p.offsetX, p.offsetY}), std::vector<int>({100, 50, 0, 0}));
    p = picture(s, 1);
    EXPECT_EQ(p.id, 1);
    // A box of one cell's size from an offset ends the same offset into the next cell.
    EXPECT_EQ(std::vector<int>({p.rowTop, p.colLeft, p.rowBottom, p.colRight}), std::vector<int>({10, 3, 11, 4}));
    EXPECT_EQ(std::vector<int>({p.width, p.height, p.offsetX, p.offsetY}), std::vector<int>({kColPx, kRowPx, 8, 4}));
    p = picture(s, 2);
    EXPECT_EQ(p.id, 0);
    EXPECT_EQ(std::vector<int>({p.width, p.height}), std::vector<int>({50, 25}));
    // Only the out-pointers given are filled.
    EXPECT_EQ(s->getPicture(2, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(s->getPicture(3, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), -1);
    EXPECT_STREQ(owner->errorMessage(), "picture not found");
  };
  check(book.get(), sheet);
  const std::string image = saved(book.get());
  auto again = newBook();
  ASSERT_TRUE(again->loadRaw(image.data(), unsigned(image.size()))) << again->errorMessage();
  check(again.get(), again->getSheet(0));
  ASSERT_EQ(again->pictureSize(), 2);
  const char* data = nullptr;
  unsigned size = 0;
  EXPECT_EQ(again->getPicture(1, &data, &size), PICTURETYPE_PNG);
  EXPECT_EQ(std::string(data, size), b);
  // Saved again unchanged, the file is the same.
  EXPECT_EQ(saved(again.get()), image);
}

// Offsets larger than the cell are clamped to it with a warning, negative ones count as 0;
// sizes, scales, positions, picture ids and cells outside their ranges are refused and change
// nothing.
TEST(SheetPicturesTest, OffsetsAndRefusals) {
  struct Case {
    const char* what;
    std::function<void(ISheetT<char>*)> place;
    const char* message;
    int offsetX, offsetY;  // of the placed picture; -1 when nothing is placed
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {"offsets inside the cell", [](ISheetT<char>* s) { s->setPicture2(1, 1, 0, 10, 10, 5, 3, POSITION_TWOCELL); },
       "ok", 5, 3},
      {"offsets equal to the cell", [](ISheetT<char>* s) { s->setPicture2(1, 1, 0, 10, 10, kColPx, kRowPx, POSITION_TWOCELL); },
       "ok", kColPx, kRowPx},
      {"offset_x past the cell", [](ISheetT<char>* s) { s->setPicture2(1, 1, 0, 10, 10, kColPx + 1, 0, POSITION_TWOCELL); },
       "warning: offset_x exceed cell's width", kColPx, 0},
      {"offset_y past the cell", [](ISheetT<char>* s) { s->setPicture2(1, 1, 0, 10, 10, 0, 500, POSITION_TWOCELL); },
       "warning: offset_y exceed cell's height", 0, kRowPx},
      {"both past the cell", [](ISheetT<char>* s) { s->setPicture2(1, 1, 0, 10, 10, 99, 99, POSITION_TWOCELL); },
       "warning: offset_x and offset_y exceed cell's size", kColPx, kRowPx},
      {"negative offsets", [](ISheetT<char>* s) { s->setPicture2(1, 1, 0, 10, 10, -5, -7, POSITION_TWOCELL); },
       "ok", 0, 0},
      {"a picture id past the store", [](ISheetT<char>* s) { s->setPicture2(1, 1, 1, 10, 10, 0, 0, POSITION_TWOCELL); },
       "pictureId is out of range", -1, -1},
      {"a negative picture id", [](ISheetT<char>* s) { s->setPicture(1, 1, -1, 1.0, 0, 0, POSITION_TWOCELL); },
       "pictureId is out of range", -1, -1},
      {"a row past the sheet", [](ISheetT<char>* s) { s->setPicture2(65536, 1, 0, 10, 10, 0, 0, POSITION_TWOCELL); },
       "row must be in range 0-65535", -1, -1},
      {"a width below -1", [](ISheetT<char>* s) { s->setPicture2(1, 1, 0, -2, 10, 0, 0, POSITION_TWOCELL); },
       "width and height must be -1 or more", -1, -1},
      {"a scale of 0", [](ISheetT<char>* s) { s->setPicture(1, 1, 0, 0.0, 0, 0, POSITION_TWOCELL); },
       "scale must be greater than 0", -1, -1},
      {"a scale that is not a number", [=](ISheetT<char>* s) { s->setPicture(1, 1, 0, nan, 0, 0, POSITION_TWOCELL); },
       "scale must be greater than 0", -1, -1},
      {"an unknown position", [](ISheetT<char>* s) { s->setPicture2(1, 1, 0, 10, 10, 0, 0, Position(7)); },
       "unknown position", -1, -1},
  };
  const std::string a = png(101, 51);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto book = newBook();
    ASSERT_EQ(book->addPicture2(a.data(), unsigned(a.size())), 0);
    ISheetT<char>* sheet = book->addSheet("Pictures");
    c.place(sheet);
    EXPECT_STREQ(book->errorMessage(), c.message);
    if (c.offsetX < 0) {
      EXPECT_EQ(sheet->pictureSize(), 0);
      EXPECT_EQ(sheet->getPicture(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), -1);
      EXPECT_STREQ(book->errorMessage(), "picture not found");
      continue;
    }
    ASSERT_EQ(sheet->pictureSize(), 1);
    const Placed p = picture(sheet, 0);
    EXPECT_EQ(p.offsetX, c.offsetX);
    EXPECT_EQ(p.offsetY, c.offsetY);
  }
}
