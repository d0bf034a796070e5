// Sheet objects that need a place in the package: a sheet that no book has placed refuses them
// and leaves its part and the package alone.
#include <gtest/gtest.h>

#include "SheetFakes.h"

using namespace korvo;
using namespace korvo_test;

namespace {

TEST(SheetObjects, HyperlinksNeedAPackagePath) {
  FakeBook<char> book;
  TestSheet<char, excelNormal_tag> sheet;
  sheet.setBook(&book);
  std::string before, after;
  sheet.save(before);
  for (const char* text : {"https://example.com/", "Sheet2!A1", ""}) {
    sheet.addHyperlink(text, 0, 0, 0, 0);
    EXPECT_EQ(book.msg, "sheet has no part in the package") << text;
  }
  sheet.save(after);
  EXPECT_EQ(after, before);
  EXPECT_EQ(sheet.hyperlinkSize(), 0);
  EXPECT_EQ(sheet.tableSize(), 0);
}

}  // namespace

namespace {

TEST(SheetObjects, CommentsAreNotSupportedAndChangeNothing) {
  FakeBook<wchar_t> book;
  TestSheet<wchar_t, excelNormal_tag> sheet;
  sheet.setBook(&book);
  std::string before, after;
  sheet.save(before);
  EXPECT_EQ(sheet.readComment(0, 0), nullptr);
  EXPECT_EQ(book.msg, "not supported");
  book.msg = "ok";
  sheet.writeComment(0, 0, L"note", L"me", 100, 50);
  EXPECT_EQ(book.msg, "not supported");
  book.msg = "ok";
  sheet.removeComment(0, 0);
  EXPECT_EQ(book.msg, "not supported");
  sheet.save(after);
  EXPECT_EQ(after, before);
}

}  // namespace
