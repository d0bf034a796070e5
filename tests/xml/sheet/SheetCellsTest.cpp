// Cells of the .xlsx sheet: every kind written and read back, through a saved and reloaded part,
// in both flavours and both character types.
#include <gtest/gtest.h>

#include "SheetFakes.h"

using namespace korvo;
using namespace korvo_test;

namespace {

template <class P>
class SheetCells : public testing::Test {
public:
  using C = typename P::C;
  using Tag = typename P::Tag;
  using Sheet = TestSheet<C, Tag>;

  FakeBook<C, Tag> book;
  std::unique_ptr<Sheet> sheet{new Sheet};
  SheetCells() { sheet->setBook(&book); }

  std::string saved() {
    std::string out;
    sheet->save(out);
    return out;
  }
  // Saves and loads the part into a new sheet of the same book.
  void reload() {
    std::string text = saved();
    sheet.reset(new Sheet(text.data(), text.size(), -1, -1));
    sheet->setBook(&book);
  }
  std::basic_string<C> str(const C* p) { return p ? std::basic_string<C>(p) : T<C>("<null>"); }
};

using Flavours = testing::Types<Flavour<char, excelNormal_tag>, Flavour<wchar_t, excelNormal_tag>,
                                Flavour<char, excelStrict_tag>, Flavour<wchar_t, excelStrict_tag>>;
TYPED_TEST_SUITE(SheetCells, Flavours);

TYPED_TEST(SheetCells, EveryKindSurvivesSaveAndLoad) {
  using C = typename TestFixture::C;
  auto& s = *this->sheet;
  IFormatT<C>* f3 = this->book.format(3);
  ASSERT_TRUE(s.writeNum(0, 0, 0.1));
  ASSERT_TRUE(s.writeStr(0, 1, T<C>("hello").c_str()));
  ASSERT_TRUE(s.writeBool(1, 0, true, f3));
  ASSERT_TRUE(s.writeError(1, 1, ERRORTYPE_NA));
  ASSERT_TRUE(s.writeBlank(2, 2, f3));
  ASSERT_TRUE(s.writeFormulaNum(3, 0, T<C>("=SUM(A1;A2)").c_str(), 2.5));
  ASSERT_TRUE(s.writeFormulaStr(3, 1, T<C>("B1").c_str(), T<C>("x").c_str()));
  ASSERT_TRUE(s.writeFormulaBool(3, 2, T<C>("A1>0").c_str(), false));
  ASSERT_TRUE(s.writeStr(4, 0, T<C>("12abc").c_str(), nullptr, CELLTYPE_NUMBER));
  this->reload();
  auto& r = *this->sheet;
  EXPECT_EQ(r.cellType(0, 0), CELLTYPE_NUMBER);
  EXPECT_DOUBLE_EQ(r.readNum(0, 0), 0.1);
  EXPECT_EQ(r.cellType(0, 1), CELLTYPE_STRING);
  EXPECT_EQ(this->str(r.readStr(0, 1)), T<C>("hello"));
  IFormatT<C>* got = nullptr;
  EXPECT_TRUE(r.readBool(1, 0, &got));
  EXPECT_EQ(got, f3);
  EXPECT_EQ(r.readError(1, 1), ERRORTYPE_NA);
  EXPECT_EQ(r.cellType(2, 2), CELLTYPE_BLANK);
  EXPECT_TRUE(r.readBlank(2, 2));
  EXPECT_EQ(this->str(r.readFormula(3, 0)), T<C>("SUM(A1,A2)"));
  EXPECT_DOUBLE_EQ(r.readNum(3, 0), 2.5);
  EXPECT_EQ(this->str(r.readStr(3, 1)), T<C>("x"));
  EXPECT_FALSE(r.readBool(3, 2));
  EXPECT_EQ(this->book.msg, "ok");
  EXPECT_TRUE(r.isFormula(3, 2));
  // Stored as a number but no number text: read as none, never as 12 with "ok".
  EXPECT_EQ(r.readNum(4, 0), 0.0);
  EXPECT_EQ(this->book.msg, "this cell doesn't contain a number");
  EXPECT_EQ(this->str(r.readStr(4, 0)), T<C>("12abc"));
  EXPECT_EQ(r.firstRow(), 0);
  EXPECT_EQ(r.lastRow(), 5);
  EXPECT_EQ(r.lastCol(), 3);
}

}  // namespace
