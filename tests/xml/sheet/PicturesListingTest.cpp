// Listing a sheet's pictures (pictureSize, getPicture) answers from what the drawing and the
// book found once (the picture anchors, the parts' paths, the images by path); a picture
// placed, a sheet copied or removed, or a book loaded in place must show in the next listing.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "korvo.h"

using namespace korvo;

namespace {

struct BookDeleter {
  void operator()(IBookT<char>* b) const { b->release(); }
};
using Book = std::unique_ptr<IBookT<char>, BookDeleter>;

std::string pngHeader(uint32_t width, uint32_t height) {
  std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  for (uint32_t v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) png += char((v >> shift) & 0xFF);
  return png + std::string("\x08\x02\0\0\0\0\0\0\0", 9);
}

// Each picture of the sheet as "id@row,col".
std::vector<std::string> listing(ISheetT<char>* sheet) {
  std::vector<std::string> out;
  const int n = sheet->pictureSize();
  for (int i = 0; i < n; ++i) {
    int row = -1, col = -1;
    const int id = sheet->getPicture(i, &row, &col, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    out.push_back(std::to_string(id) + "@" + std::to_string(row) + "," + std::to_string(col));
  }
  EXPECT_EQ(sheet->getPicture(n, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), -1);
  return out;
}

using List = std::vector<std::string>;

}  // namespace

TEST(PicturesListing, EveryEditShowsInTheNextListing) {
  Book book(kvCreateXMLBookA());
  ISheetT<char>* a = book->addSheet("A");
  ISheetT<char>* b = book->addSheet("B");
  const std::string p0 = pngHeader(10, 5), p1 = pngHeader(11, 6), p2 = pngHeader(12, 7);
  ASSERT_EQ(book->addPicture2(p0.data(), unsigned(p0.size())), 0);
  ASSERT_EQ(book->addPicture2(p1.data(), unsigned(p1.size())), 1);
  EXPECT_EQ(listing(a), List{});

  a->setPicture2(1, 1, 0, 20, 10);
  a->setPicture2(5, 2, 1, 20, 10);
  EXPECT_EQ(listing(a), (List{"0@1,1", "1@5,2"}));
  a->setPicture2(9, 3, 0, 20, 10);
  EXPECT_EQ(listing(a), (List{"0@1,1", "1@5,2", "0@9,3"}));
  b->setPicture2(2, 2, 1, 20, 10);
  EXPECT_EQ(listing(b), (List{"1@2,2"}));

  // A picture added to the book after the sheets were listed is found by its image.
  ASSERT_EQ(book->addPicture2(p2.data(), unsigned(p2.size())), 2);
  a->setPicture2(12, 4, 2, 20, 10);
  EXPECT_EQ(listing(a), (List{"0@1,1", "1@5,2", "0@9,3", "2@12,4"}));

  ISheetT<char>* copy = book->addSheet("C", a);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(listing(copy), listing(a));
  copy->setPicture2(20, 0, 1, 20, 10);
  EXPECT_EQ(listing(copy), (List{"0@1,1", "1@5,2", "0@9,3", "2@12,4", "1@20,0"}));
  EXPECT_EQ(listing(a), (List{"0@1,1", "1@5,2", "0@9,3", "2@12,4"}));

  // Removing a sheet before the others moves their parts' places in the book.
  ASSERT_TRUE(book->delSheet(0));
  EXPECT_EQ(listing(book->getSheet(0)), (List{"1@2,2"}));
  EXPECT_EQ(listing(book->getSheet(1)), (List{"0@1,1", "1@5,2", "0@9,3", "2@12,4", "1@20,0"}));

  const char* data = nullptr;
  unsigned size = 0;
  ASSERT_TRUE(book->saveRaw(&data, &size));
  const std::string saved(data, size);
  book->getSheet(0)->setPicture2(30, 0, 0, 20, 10);
  ASSERT_TRUE(book->loadRaw(saved.data(), unsigned(saved.size())));
  ASSERT_EQ(book->pictureSize(), 3);
  ISheetT<char>* loaded = book->getSheet(1);
  const List afterLoad = listing(loaded);
  ASSERT_EQ(afterLoad.size(), 5u);
  EXPECT_EQ(listing(book->getSheet(0)).size(), 1u);
  loaded->setPicture2(40, 1, 2, 20, 10);
  List more = afterLoad;
  more.push_back(listing(loaded).back());
  EXPECT_EQ(listing(loaded), more);
  EXPECT_EQ(more.back().substr(1), "@40,1");
}
