// The sheet reaches its book through the narrow interface only: over a double that holds a
// workbook part, the operations that live there (the sheet's name, visibility and defined names)
// work as over the real book, and they fail cleanly while no entry of the book leads to the sheet.
#include <gtest/gtest.h>

#include "SheetFakes.h"

using namespace korvo;
using namespace korvo_test;

namespace {

template <class P>
class SheetBook : public testing::Test {
public:
  using C = typename P::C;
  using Tag = typename P::Tag;
  FakeBook<C, Tag> book;
  TestSheet<C, Tag> sheet;

  SheetBook() { sheet.setBook(&book); }
  // Lists the sheet in the workbook part under `name`, as the book does when it adds one.
  void list(const wchar_t* name) {
    book.wb.get_sheets().append_sheet().set_name(name);
    book.sheetPaths.push_back(L"/xl/worksheets/sheet1.xml");
    book.partMap[L"/xl/worksheets/sheet1.xml"] = &sheet;
  }
};

using Flavours = testing::Types<Flavour<char, excelNormal_tag>, Flavour<wchar_t, excelStrict_tag>>;
TYPED_TEST_SUITE(SheetBook, Flavours);

TYPED_TEST(SheetBook, WithoutAnEntryTheWorkbookOperationsFail) {
  using C = typename TestFixture::C;
  auto& s = this->sheet;
  EXPECT_EQ(s.name(), nullptr);
  EXPECT_EQ(this->book.msg, "sheet doen't have relationship with book");
  EXPECT_FALSE(s.setNamedRange(T<C>("Area").c_str(), 0, 1, 0, 1, -2, false));
  EXPECT_EQ(this->book.msg, "sheet doen't have relationship with book");
  EXPECT_EQ(s.hidden(), SHEETSTATE_VISIBLE);
  EXPECT_EQ(this->book.msg, "index is out of range");
  EXPECT_FALSE(this->book.wb.isset_definedNames());
}

TYPED_TEST(SheetBook, TheEntryCarriesNameVisibilityAndNames) {
  using C = typename TestFixture::C;
  auto& s = this->sheet;
  this->list(L"Data");
  ASSERT_NE(s.name(), nullptr) << this->book.msg;
  EXPECT_EQ(std::basic_string<C>(s.name()), T<C>("Data"));
  ASSERT_TRUE(s.setNamedRange(T<C>("Area").c_str(), 1, 2, 0, 3, -1, false)) << this->book.msg;
  const auto& dn = this->book.wb.get_definedNames().get_definedName(0);
  EXPECT_EQ(dn.get_name(), L"Area");
  EXPECT_EQ(dn.get(), L"Data!$A$2:$D$3");
  EXPECT_EQ(s.namedRangeSize(), 1);
  // Renaming carries the reference along, through the parts the book lists.
  s.setName(T<C>("My Data").c_str());
  EXPECT_EQ(this->book.msg, "ok");
  EXPECT_EQ(this->book.wb.get_definedNames().get_definedName(0).get(), L"'My Data'!$A$2:$D$3");
  ASSERT_TRUE(s.writeFormula(0, 0, T<C>("'My Data'!B2").c_str()));
  s.setName(T<C>("Other").c_str());
  EXPECT_EQ(s.findCell(0, 0)->formula()->get(), L"'Other'!B2");  // a quoted reference stays quoted
  // The book counts the visible sheets: this one is the last.
  EXPECT_FALSE(s.setHidden(SHEETSTATE_HIDDEN));
  EXPECT_EQ(this->book.msg, "a workbook must contain at least one visible worksheet");
  EXPECT_EQ(s.hidden(), SHEETSTATE_VISIBLE);
}

}  // namespace
