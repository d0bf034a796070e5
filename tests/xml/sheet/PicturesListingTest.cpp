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
using korvo_test::picturesOf;

namespace {

struct BookDeleter {
  void operator()(IBookT<char>* b) const { b->release(); }
};
using Book = std::unique_ptr<IBookT<char>, BookDeleter>;

using List = std::vector<std::string>;

}  // namespace

TEST(PicturesListing, EveryEditShowsInTheNextListing) {
  Book book(kvCreateXMLBookA());
  ISheetT<char>* a = book->addSheet("A");
  ISheetT<char>* b = book->addSheet("B");
  // A picture added to the book after the sheets were listed is found by its image.
  ASSERT_NO_FATAL_FAILURE(korvo_test::placeFirstPictures(book.get(), a, b, picturesOf));

  ISheetT<char>* copy = book->addSheet("C", a);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(picturesOf(copy), picturesOf(a));
  copy->setPicture2(20, 0, 1, 20, 10);
  EXPECT_EQ(picturesOf(copy), (List{"0@1,1", "1@5,2", "0@9,3", "2@12,4", "1@20,0"}));
  EXPECT_EQ(picturesOf(a), (List{"0@1,1", "1@5,2", "0@9,3", "2@12,4"}));

  // Removing a sheet before the others moves their parts' places in the book.
  ASSERT_TRUE(book->delSheet(0));
  EXPECT_EQ(picturesOf(book->getSheet(0)), (List{"1@2,2"}));
  EXPECT_EQ(picturesOf(book->getSheet(1)), (List{"0@1,1", "1@5,2", "0@9,3", "2@12,4", "1@20,0"}));

  const char* data = nullptr;
  unsigned size = 0;
  ASSERT_TRUE(book->saveRaw(&data, &size));
  const std::string saved(data, size);
  book->getSheet(0)->setPicture2(30, 0, 0, 20, 10);
  ASSERT_TRUE(book->loadRaw(saved.data(), unsigned(saved.size())));
  ASSERT_EQ(book->pictureSize(), 3);
  ISheetT<char>* loaded = book->getSheet(1);
  const List afterLoad = picturesOf(loaded);
  ASSERT_EQ(afterLoad.size(), 5u);
  EXPECT_EQ(picturesOf(book->getSheet(0)).size(), 1u);
  loaded->setPicture2(40, 1, 2, 20, 10);
  List more = afterLoad;
  more.push_back(picturesOf(loaded).back());
  EXPECT_EQ(picturesOf(loaded), more);
  EXPECT_EQ(more.back().substr(1), "@40,1");
}
