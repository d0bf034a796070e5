// A book of each format made, saved to memory, loaded into a second book and released. Under
// AddressSanitizer (the clang build of the fuzz tests) a read of freed memory or a leak on the
// way fails the test; in the normal build it is a plain round trip.
#include <gtest/gtest.h>

#include <string>

#include "BookPtr.h"
#include "korvo.h"

using korvo_test::BookPtr;

namespace {

using Factory = korvo::IBookT<char>* (*)();

class SanitizedBook : public ::testing::TestWithParam<Factory> {};

TEST_P(SanitizedBook, SavedCellsComeBackAfterTheFirstBookIsReleased) {
  std::string saved;
  {
    BookPtr<char> book(GetParam()());
    ASSERT_TRUE(book);
    korvo::ISheetT<char>* sheet = book->addSheet("Data");
    ASSERT_TRUE(sheet) << book->errorMessage();
    ASSERT_TRUE(sheet->writeStr(0, 0, "kept")) << book->errorMessage();
    ASSERT_TRUE(sheet->writeNum(1, 0, 2.5)) << book->errorMessage();
    const char* data = nullptr;
    unsigned size = 0;
    ASSERT_TRUE(book->saveRaw(&data, &size)) << book->errorMessage();
    saved.assign(data, size);
  }
  BookPtr<char> book(GetParam()());
  ASSERT_TRUE(book->loadRaw(saved.data(), unsigned(saved.size()))) << book->errorMessage();
  korvo::ISheetT<char>* sheet = book->getSheet(0);
  ASSERT_TRUE(sheet);
  const char* text = sheet->readStr(0, 0);
  ASSERT_TRUE(text) << book->errorMessage();
  EXPECT_STREQ(text, "kept");
  EXPECT_EQ(sheet->readNum(1, 0), 2.5);
  EXPECT_STREQ(sheet->name(), "Data");
}

INSTANTIATE_TEST_SUITE_P(BothFormats, SanitizedBook,
                         ::testing::Values(Factory(kvCreateBookA), Factory(kvCreateXMLBookA)),
                         [](const ::testing::TestParamInfo<Factory>& info) {
                           return info.index == 0 ? std::string("xls") : std::string("xlsx");
                         });

}  // namespace
