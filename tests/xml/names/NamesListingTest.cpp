// Listing a sheet's names (namedRangeSize, namedRange) answers from what the sheet found among
// the workbook's names once; every kind of edit of the names must show in the next listing.
#include <gtest/gtest.h>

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

// The names the sheet lists, each with its first row, in listing order.
std::vector<std::string> listing(ISheetT<char>* sheet) {
  std::vector<std::string> out;
  const int n = sheet->namedRangeSize();
  for (int i = 0; i < n; ++i) {
    int rf = -1, rl = -1, cf = -1, cl = -1;
    const char* name = sheet->namedRange(i, &rf, &rl, &cf, &cl);
    out.push_back(name ? std::string(name) + "@" + std::to_string(rf) : "<null>");
  }
  // One past the end stays refused whatever the sheet kept.
  EXPECT_EQ(sheet->namedRange(n, nullptr, nullptr, nullptr, nullptr), nullptr);
  return out;
}

using List = std::vector<std::string>;

}  // namespace

TEST(NamesListing, EveryEditShowsInTheNextListing) {
  Book book(kvCreateXMLBookA());
  ISheetT<char>* a = book->addSheet("A");
  ISheetT<char>* b = book->addSheet("B");
  ASSERT_TRUE(a->setNamedRange("one", 0, 0, 0, 0, -1));
  ASSERT_TRUE(b->setNamedRange("two", 1, 1, 0, 0, -1));
  ASSERT_TRUE(a->setNamedRange("three", 2, 2, 0, 0, -1));
  EXPECT_EQ(listing(a), (List{"one@0", "three@2"}));
  EXPECT_EQ(listing(b), (List{"two@1"}));

  // The same number of names, one of them moved to the other sheet.
  ASSERT_TRUE(a->setNamedRange("two", 4, 4, 0, 0, -1));
  EXPECT_EQ(listing(a), (List{"one@0", "two@4", "three@2"}));
  EXPECT_EQ(listing(b), List{});

  // Only the bounds change.
  ASSERT_TRUE(a->setNamedRange("one", 7, 7, 0, 0, -1));
  EXPECT_EQ(listing(a), (List{"one@7", "two@4", "three@2"}));

  // Removed, then as many added on the other sheet.
  ASSERT_TRUE(a->delNamedRange("one", -1));
  ASSERT_TRUE(b->setNamedRange("four", 3, 3, 0, 0, -1));
  EXPECT_EQ(listing(a), (List{"two@4", "three@2"}));
  EXPECT_EQ(listing(b), (List{"four@3"}));

  a->setPrintArea(5, 6, 0, 1);
  EXPECT_EQ(listing(a), (List{"two@4", "three@2", "_xlnm.Print_Area@5"}));
  a->clearPrintArea();
  EXPECT_EQ(listing(a), (List{"two@4", "three@2"}));

  // A renamed sheet keeps its names; a name that named the new name before now refers here.
  ASSERT_TRUE(b->setNamedRange("five", 8, 8, 0, 0, -1));
  b->setName("B2");
  EXPECT_EQ(listing(b), (List{"four@3", "five@8"}));
  a->setName("C");
  EXPECT_EQ(listing(a), (List{"two@4", "three@2"}));

  // A copy of a sheet takes its local names; removing a sheet takes its names away.
  ASSERT_TRUE(a->setNamedRange("local", 9, 9, 0, 0, -2));
  ISheetT<char>* copy = book->addSheet("D", a);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(listing(copy), (List{"local@9"}));
  EXPECT_EQ(listing(a), (List{"two@4", "three@2", "local@9"}));
  ASSERT_TRUE(book->delSheet(0));
  EXPECT_EQ(listing(b), (List{"four@3", "five@8"}));

  // A book loaded in place of the old one lists its own names.
  const char* data = nullptr;
  unsigned size = 0;
  ASSERT_TRUE(book->saveRaw(&data, &size));
  const std::string saved(data, size);
  ASSERT_TRUE(b->delNamedRange("four", -1));
  EXPECT_EQ(listing(b), (List{"five@8"}));
  ASSERT_TRUE(book->loadRaw(saved.data(), unsigned(saved.size())));
  EXPECT_EQ(listing(book->getSheet(0)), (List{"four@3", "five@8"}));
}
