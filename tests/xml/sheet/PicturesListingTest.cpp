// Listing a sheet's pictures (pictureSize, getPicture) answers from what the drawing and the
// book found once (the picture anchors, the parts' paths, the images by path); a picture
// placed, a sheet copied or removed, or a book loaded in place must show in the next listing.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "PictureListing.h"
#include "korvo.h"

using namespace korvo;

namespace {

struct BookDeleter {
  void operator()(IBookT<char>* b) const { b->release(); }
};
using Book = std::unique_ptr<IBookT<char>, BookDeleter>;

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
  // A picture added to the book after the sheets were listed is found by its image.
  ASSERT_NO_FATAL_FAILURE(korvo_test::placeFirstPictures(book.get(), a, b, listing));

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
