// The setters of formats and fonts answer alike on both books: a refused argument leaves its
// message and changes nothing, an accepted one leaves "ok".
#include <gtest/gtest.h>

#include <string>

#include "BookPtr.h"
#include "korvo.hpp"

using namespace korvo;
using korvo_test::BookPtr;

namespace {

struct XlsBook {
  static IBookT<char>* make() { return kvCreateBookA(); }
};
struct XlsxBook {
  static IBookT<char>* make() { return kvCreateXMLBookA(); }
};

template <class Factory>
class BothBooksFormat : public ::testing::Test {
protected:
  BookPtr<> book{Factory::make()};
  BookPtr<> other{Factory::make()};
  std::string message() const { return book->errorMessage(); }
};

using Books = ::testing::Types<XlsBook, XlsxBook>;
TYPED_TEST_SUITE(BothBooksFormat, Books);

}  // namespace

TYPED_TEST(BothBooksFormat, RotationOutsideTheRangeIsRefused) {
  IFormatT<char>* format = this->book->addFormat();
  ASSERT_NE(format, nullptr);
  ASSERT_TRUE(format->setRotation(45));
  for (int bad : {-1, 181, 200, 254, 256}) {
    EXPECT_FALSE(format->setRotation(bad)) << bad;
    EXPECT_EQ(this->message(), "rotation must be in range 0-180 or 255") << bad;
    EXPECT_EQ(format->rotation(), 45) << bad;
  }
  for (int good : {0, 90, 180, 255}) {
    EXPECT_TRUE(format->setRotation(good)) << good;
    EXPECT_EQ(this->message(), "ok") << good;
    EXPECT_EQ(format->rotation(), good) << good;
  }
}

TYPED_TEST(BothBooksFormat, FontOfAnotherBookIsRefused) {
  IFormatT<char>* format = this->book->addFormat();
  IFontT<char>* own = this->book->addFont();
  IFontT<char>* foreign = this->other->addFont();
  ASSERT_TRUE(format && own && foreign);
  ASSERT_TRUE(format->setFont(own));
  for (IFontT<char>* bad : {foreign, static_cast<IFontT<char>*>(nullptr)}) {
    EXPECT_FALSE(format->setFont(bad));
    EXPECT_EQ(this->message(), "specified font not found");
    EXPECT_EQ(format->font(), own);
  }
  IFontT<char>* second = this->book->addFont();
  EXPECT_TRUE(format->setFont(second));
  EXPECT_EQ(this->message(), "ok");
  EXPECT_EQ(format->font(), second);
}

TYPED_TEST(BothBooksFormat, OverlongFontNameIsRefused) {
  IFontT<char>* font = this->book->addFont();
  ASSERT_NE(font, nullptr);
  ASSERT_TRUE(font->setName("Courier New"));
  EXPECT_EQ(this->message(), "ok");
  EXPECT_FALSE(font->setName(std::string(256, 'x').c_str()));
  EXPECT_EQ(this->message(), "string is too long");
  EXPECT_STREQ(font->name(), "Courier New");
  EXPECT_TRUE(font->setName(std::string(255, 'x').c_str()));
  EXPECT_EQ(this->message(), "ok");
  EXPECT_EQ(std::string(font->name()), std::string(255, 'x'));
}

// A refusal is not left behind by the next call that succeeds.
TYPED_TEST(BothBooksFormat, SuccessAfterFailureLeavesOk) {
  IFormatT<char>* format = this->book->addFormat();
  IFontT<char>* font = this->book->addFont();
  ASSERT_TRUE(format && font);
  EXPECT_FALSE(format->setRotation(-5));
  EXPECT_TRUE(font->setName("Arial"));
  EXPECT_EQ(this->message(), "ok");
  EXPECT_FALSE(font->setName(std::string(300, 'y').c_str()));
  EXPECT_TRUE(format->setFont(font));
  EXPECT_EQ(this->message(), "ok");
}
