// Listing an .xls sheet's names (namedRangeSize, namedRange, getNamedRange) and pictures
// (pictureSize, getPicture) answers from what the sheet found once: which of the book's names
// reach it, which shapes of its drawing are pictures, which picture each store entry holds.
// Every edit of those must show in the next listing. The oracle is the same book saved and
// loaded into a fresh one, whose sheets have found nothing yet.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "PictureListing.h"
#include "korvo.h"

using namespace korvo;
using korvo_test::pngHeader;

namespace {

struct BookDeleter {
  void operator()(IBookT<char>* b) const { b->release(); }
};
using Book = std::unique_ptr<IBookT<char>, BookDeleter>;
using List = std::vector<std::string>;

std::string saved(IBookT<char>* book) {
  const char* data = nullptr;
  unsigned size = 0;
  EXPECT_TRUE(book->saveRaw(&data, &size)) << book->errorMessage();
  return std::string(data, size);
}

// Each name the sheet lists as "name r0-r1,c0-c1 scope hidden", each checked against
// getNamedRange of its name and scope, and the index past the end refused.
List listNames(IBookT<char>* book, ISheetT<char>* sheet) {
  List out;
  const int n = sheet->namedRangeSize();
  for (int i = 0; i < n; ++i) {
    int r0 = -9, r1 = -9, c0 = -9, c1 = -9, scope = -9;
    bool hidden = false;
    const char* name = sheet->namedRange(i, &r0, &r1, &c0, &c1, &scope, &hidden);
    if (!name) {
      ADD_FAILURE() << "name " << i << ": " << book->errorMessage();
      continue;
    }
    out.push_back(std::string(name) + " " + std::to_string(r0) + "-" + std::to_string(r1) + "," + std::to_string(c0) +
                  "-" + std::to_string(c1) + " " + std::to_string(scope) + (hidden ? " hidden" : ""));
    int g0 = -9, g1 = -9, h0 = -9, h1 = -9;
    if (std::string(name).rfind("Print_", 0) != 0) {
      EXPECT_TRUE(sheet->getNamedRange(name, &g0, &g1, &h0, &h1, scope)) << name << ": " << book->errorMessage();
      EXPECT_EQ(std::to_string(g0) + std::to_string(g1) + std::to_string(h0) + std::to_string(h1),
                std::to_string(r0) + std::to_string(r1) + std::to_string(c0) + std::to_string(c1))
          << name;
    }
  }
  EXPECT_EQ(sheet->namedRange(n, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_STREQ(book->errorMessage(), "index is out of range");
  return out;
}

// Each picture of the sheet as "id@row,col", and the message of an index past either end.
List listPictures(IBookT<char>* book, ISheetT<char>* sheet) {
  const List out = korvo_test::picturesOf(sheet);
  EXPECT_STREQ(book->errorMessage(), "picture not found");
  EXPECT_EQ(sheet->getPicture(-1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), -1);
  EXPECT_STREQ(book->errorMessage(), "picture not found");
  return out;
}

// Every sheet's listing in the book as it is and in a fresh load of its saved bytes.
template <class ListFn>
void expectSameAsFresh(IBookT<char>* book, ListFn list, const char* step) {
  Book fresh(kvCreateBookA());
  const std::string bytes = saved(book);
  ASSERT_TRUE(fresh->loadRaw(bytes.data(), unsigned(bytes.size()))) << fresh->errorMessage();
  ASSERT_EQ(fresh->sheetCount(), book->sheetCount());
  for (int i = 0; i < book->sheetCount(); ++i)
    EXPECT_EQ(list(book, book->getSheet(i)), list(fresh.get(), fresh->getSheet(i))) << step << ", sheet " << i;
}

}  // namespace

TEST(XlsListing, NamesFollowEveryEdit) {
  Book book(kvCreateBookA());
  auto names = [&](ISheetT<char>* sheet) { return listNames(book.get(), sheet); };
  ISheetT<char>* a = book->addSheet("A");
  ISheetT<char>* b = book->addSheet("B");
  EXPECT_EQ(names(a), List{});

  ASSERT_TRUE(a->setNamedRange("one", 0, 1, 0, 1));
  ASSERT_TRUE(a->setNamedRange("two", 4, 4, 2, 2, -1));
  EXPECT_EQ(names(a), (List{"one 0-1,0-1 0", "two 4-4,2-2 -1"}));
  // Listed, then a name added (hidden), and one changed in place (its spelling stays): each shows.
  ASSERT_TRUE(a->setNamedRange("three", 7, 9, 3, 5, 1, true));
  EXPECT_EQ(names(a), (List{"one 0-1,0-1 0", "two 4-4,2-2 -1", "three 7-9,3-5 1 hidden"}));
  ASSERT_TRUE(a->setNamedRange("ONE", 2, 3, 0, 1));
  EXPECT_EQ(names(a), (List{"one 2-3,0-1 0", "two 4-4,2-2 -1", "three 7-9,3-5 1 hidden"}));
  // A name of the same scope set from another sheet moves there, and the count stays.
  EXPECT_EQ(names(b), List{});
  ASSERT_TRUE(b->setNamedRange("two", 5, 5, 5, 5, -1));
  EXPECT_EQ(names(a), (List{"one 2-3,0-1 0", "three 7-9,3-5 1 hidden"}));
  ASSERT_TRUE(a->setNamedRange("four", 1, 1, 1, 1, -1));
  EXPECT_EQ(names(a), (List{"one 2-3,0-1 0", "three 7-9,3-5 1 hidden", "four 1-1,1-1 -1"}));
  EXPECT_EQ(names(b), (List{"two 5-5,5-5 -1"}));
  expectSameAsFresh(book.get(), listNames, "names set");

  ASSERT_TRUE(a->delNamedRange("ONE"));
  EXPECT_EQ(names(a), (List{"three 7-9,3-5 1 hidden", "four 1-1,1-1 -1"}));
  int r0 = 0;
  EXPECT_FALSE(a->getNamedRange("one", &r0, nullptr, nullptr, nullptr));
  EXPECT_STREQ(book->errorMessage(), "named range is not found");

  // The print area is a name of the sheet; titles of both rows and columns are a union,
  // which is not one range.
  a->setPrintArea(0, 9, 0, 4);
  EXPECT_EQ(names(a), (List{"three 7-9,3-5 1 hidden", "four 1-1,1-1 -1", "Print_Area 0-9,0-4 0"}));
  a->setPrintRepeatRows(0, 1);
  EXPECT_EQ(names(a).size(), 4u);
  a->setPrintRepeatCols(0, 0);
  EXPECT_EQ(names(a).size(), 3u);
  expectSameAsFresh(book.get(), listNames, "print names");
  a->clearPrintArea();
  a->clearPrintRepeats();
  EXPECT_EQ(names(a), (List{"three 7-9,3-5 1 hidden", "four 1-1,1-1 -1"}));

  // A sheet put before moves the sheet's tab and the names' scopes with it.
  ISheetT<char>* z = book->insertSheet(0, "Z");
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(names(z), List{});
  EXPECT_EQ(names(a), (List{"three 7-9,3-5 2 hidden", "four 1-1,1-1 -1"}));
  EXPECT_EQ(names(b), (List{"two 5-5,5-5 -1"}));
  ASSERT_TRUE(z->setNamedRange("zed", 3, 3, 3, 3));
  EXPECT_EQ(names(z), (List{"zed 3-3,3-3 0"}));

  // A copy takes the sheet's own names.
  ISheetT<char>* copy = book->addSheet("A2", a);
  ASSERT_NE(copy, nullptr);
  expectSameAsFresh(book.get(), listNames, "sheet copied");
  EXPECT_EQ(names(a), (List{"three 7-9,3-5 2 hidden", "four 1-1,1-1 -1"}));

  a->setName("Renamed");
  EXPECT_EQ(names(a), (List{"three 7-9,3-5 2 hidden", "four 1-1,1-1 -1"}));

  ASSERT_TRUE(book->delSheet(0));
  EXPECT_EQ(names(a), (List{"three 7-9,3-5 1 hidden", "four 1-1,1-1 -1"}));
  expectSameAsFresh(book.get(), listNames, "sheet removed");

  // A book loaded in place: its sheets list what the file holds.
  Book other(kvCreateBookA());
  ISheetT<char>* o = other->addSheet("O");
  ASSERT_TRUE(o->setNamedRange("only", 1, 2, 3, 4, -1));
  const std::string bytes = saved(other.get());
  ASSERT_TRUE(book->loadRaw(bytes.data(), unsigned(bytes.size()))) << book->errorMessage();
  EXPECT_EQ(names(book->getSheet(0)), (List{"only 1-2,3-4 -1"}));
  ASSERT_TRUE(book->getSheet(0)->setNamedRange("next", 0, 0, 0, 0));
  EXPECT_EQ(names(book->getSheet(0)), (List{"only 1-2,3-4 -1", "next 0-0,0-0 0"}));
}

TEST(XlsListing, PicturesFollowEveryEdit) {
  Book book(kvCreateBookA());
  auto pictures = [&](ISheetT<char>* sheet) { return listPictures(book.get(), sheet); };
  ISheetT<char>* a = book->addSheet("A");
  ISheetT<char>* b = book->addSheet("B");
  // A picture added to the book after the sheets were listed is found in the store.
  ASSERT_NO_FATAL_FAILURE(korvo_test::placeFirstPictures(book.get(), a, b, pictures));
  const std::string p0 = pngHeader(10, 5);

  // Comments are shapes of the same drawing, not pictures.
  a->writeComment(3, 3, "note", "me", 100, 50);
  ASSERT_STREQ(book->errorMessage(), "ok");
  a->setPicture2(14, 0, 1, 20, 10);
  EXPECT_EQ(pictures(a), (List{"0@1,1", "1@5,2", "0@9,3", "2@12,4", "1@14,0"}));
  a->removeComment(3, 3);
  EXPECT_EQ(pictures(a), (List{"0@1,1", "1@5,2", "0@9,3", "2@12,4", "1@14,0"}));
  expectSameAsFresh(book.get(), listPictures, "pictures placed");

  ISheetT<char>* copy = book->addSheet("C", a);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(pictures(copy), pictures(a));
  copy->setPicture2(20, 0, 2, 20, 10);
  EXPECT_EQ(pictures(copy), (List{"0@1,1", "1@5,2", "0@9,3", "2@12,4", "1@14,0", "2@20,0"}));
  EXPECT_EQ(pictures(a).size(), 5u);

  ASSERT_TRUE(book->delSheet(0));
  EXPECT_EQ(pictures(book->getSheet(0)), (List{"1@2,2"}));
  EXPECT_EQ(pictures(book->getSheet(1)).size(), 6u);
  expectSameAsFresh(book.get(), listPictures, "sheet removed");

  // Loaded in place over a book whose sheets were listed.
  const std::string bytes = saved(book.get());
  book->getSheet(0)->setPicture2(30, 0, 0, 20, 10);
  EXPECT_EQ(pictures(book->getSheet(0)), (List{"1@2,2", "0@30,0"}));
  ASSERT_TRUE(book->loadRaw(bytes.data(), unsigned(bytes.size()))) << book->errorMessage();
  ASSERT_EQ(book->pictureSize(), 3);
  EXPECT_EQ(pictures(book->getSheet(0)), (List{"1@2,2"}));
  ISheetT<char>* loaded = book->getSheet(1);
  const List afterLoad = pictures(loaded);
  ASSERT_EQ(afterLoad.size(), 6u);
  ASSERT_EQ(book->addPicture2(p0.data(), unsigned(p0.size())), 3);
  loaded->setPicture2(40, 1, 3, 20, 10);
  List more = afterLoad;
  more.push_back("3@40,1");
  EXPECT_EQ(pictures(loaded), more);
  expectSameAsFresh(book.get(), listPictures, "loaded and placed");
}
