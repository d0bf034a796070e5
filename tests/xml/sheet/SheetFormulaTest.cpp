// Formulas of the .xlsx sheet: separators, R1C1, shared formulas and the handing on of a
// shared formula's master role.
#include <gtest/gtest.h>

#include "SheetFakes.h"

using namespace korvo;
using namespace korvo_test;

namespace {

// Runs each formula test for char with the transitional tag and for wchar_t with the strict one. A
// test loads sheet data, edits through the sheet, then checks both what readFormula returns and
// what the cells store.
template <class P>
class SheetFormula : public OneSheetTest<typename P::C, typename P::Tag> {
public:
  using C = typename P::C;
  using Tag = typename P::Tag;
  using OneSheetTest<C, Tag>::book;
  using OneSheetTest<C, Tag>::sheet;

  void load(const std::string& sheetData) { OneSheetTest<C, Tag>::load("<sheetData>" + sheetData + "</sheetData>"); }
  std::basic_string<C> formula(int row, int col) {
    const C* p = sheet->readFormula(row, col);
    // A null result becomes a visible marker, since building a string from null is undefined; an
    // empty formula stays distinct from it.
    return p ? std::basic_string<C>(p) : T<C>("<null>");
  }
};

using Flavours = testing::Types<Flavour<char, excelNormal_tag>, Flavour<wchar_t, excelStrict_tag>>;
TYPED_TEST_SUITE(SheetFormula, Flavours);

// B1 is the master and holds the only text; B2 and B3 carry just the index 0.
const char sharedGroup[] =
    "<row r=\"1\"><c r=\"B1\"><f t=\"shared\" ref=\"B1:B3\" si=\"0\">A1*2</f><v>2</v></c></row>"
    "<row r=\"2\"><c r=\"B2\"><f t=\"shared\" si=\"0\"/><v>4</v></c></row>"
    "<row r=\"3\"><c r=\"B3\"><f t=\"shared\" si=\"0\"/><v>6</v></c></row>";

TYPED_TEST(SheetFormula, DependentsReadAsTheMasterShifted) {
  using C = typename TestFixture::C;
  this->load(sharedGroup);
  EXPECT_EQ(this->formula(0, 1), T<C>("A1*2"));
  // B3 lies two rows below B1, so A1 shifts to A3. It is read before B2, so the result can't rest
  // on B2's.
  EXPECT_EQ(this->formula(2, 1), T<C>("A3*2"));
  EXPECT_EQ(this->formula(1, 1), T<C>("A2*2"));
  EXPECT_EQ(this->book.msg, "ok");
}

TYPED_TEST(SheetFormula, OverwritingOrDeletingTheMasterHandsItsRoleOn) {
  using C = typename TestFixture::C;
  // Each way reloads the group, because the edit before it has used up the master.
  for (int way = 0; way < 3; ++way) {
    this->load(sharedGroup);
    EXPECT_EQ(this->formula(2, 1), T<C>("A3*2"));  // fills the cache
    bool done = way == 0   ? this->sheet->writeNum(0, 1, 5)
                : way == 1 ? this->sheet->clear(0, 0, 1, 1)
                           : this->sheet->writeFormula(0, 1, T<C>("C1").c_str());
    ASSERT_TRUE(done) << way;
    auto* b2 = this->sheet->findCell(1, 1);
    ASSERT_TRUE(b2 && b2->formula()) << way;
    // B2 now holds its own text, while the ref still spans B1:B3 although B1 has left the group.
    EXPECT_EQ(b2->formula()->get(), L"A2*2") << way;
    EXPECT_EQ(b2->formula()->get_ref(), L"B1:B3") << way;
    // B3 must now shift by one row from B2. Shifting the new text by two rows, as from B1, would
    // give A4*2.
    EXPECT_EQ(this->formula(2, 1), T<C>("A3*2")) << way;
    EXPECT_EQ(this->formula(1, 1), T<C>("A2*2")) << way;
    auto* b1 = this->sheet->findCell(0, 1);
    // Clearing may leave no cell at B1, so a missing one is accepted there.
    if (way == 2) {
      EXPECT_EQ(this->formula(0, 1), T<C>("C1"));
    } else if (b1) {
      EXPECT_FALSE(b1->formula()) << way;
    }
  }
}

TYPED_TEST(SheetFormula, NewCellsBesideTheMasterLeaveTheDependentsReadingIt) {
  using C = typename TestFixture::C;
  this->load(sharedGroup);
  EXPECT_EQ(this->formula(2, 1), T<C>("A3*2"));  // fills the cache
  // Cells made in the master's row, before and after it, and in many other rows.
  for (int col = 0; col < 40; col += 2) ASSERT_TRUE(this->sheet->writeNum(0, col == 0 ? 0 : col + 1, col));
  for (int row = 5; row < 200; ++row) ASSERT_TRUE(this->sheet->writeNum(row, 1, row));
  EXPECT_EQ(this->formula(2, 1), T<C>("A3*2"));
  EXPECT_EQ(this->formula(1, 1), T<C>("A2*2"));
}

TYPED_TEST(SheetFormula, AMasterlessDependentReadsEmptyAndAnArrayFormulaIsNoMaster) {
  using C = typename TestFixture::C;
  this->load(
      "<row r=\"1\"><c r=\"A1\"><f t=\"array\" ref=\"A1\">B1:B2*2</f></c></row>"
      "<row r=\"2\"><c r=\"B2\"><f t=\"shared\" si=\"0\"/></c></row>");
  // A dependent without a master gives an empty string and "ok"; a missing cell gives null and a
  // message.
  EXPECT_EQ(this->formula(1, 1), T<C>(""));
  EXPECT_EQ(this->book.msg, "ok");
  EXPECT_EQ(this->formula(0, 0), T<C>("B1:B2*2"));
  EXPECT_EQ(this->sheet->readFormula(5, 5), nullptr);
  EXPECT_EQ(this->book.msg, "cell is not found");
}

TYPED_TEST(SheetFormula, SeparatorsAndR1C1AtTheInterface) {
  using C = typename TestFixture::C;
  this->load("");
  auto& s = *this->sheet;
  ASSERT_TRUE(s.writeFormula(0, 0, T<C>("==SUM(A2;B2;\"a;b\";'x;y'!A1)").c_str()));
  // One leading = is dropped and separators are stored as commas, but semicolons inside the string
  // and the quoted sheet name stay.
  EXPECT_EQ(s.findCell(0, 0)->formula()->get(), L"=SUM(A2,B2,\"a;b\",'x;y'!A1)");
  EXPECT_FALSE(s.findCell(0, 0)->hasValue());
  this->book.sep = ';';
  EXPECT_EQ(this->formula(0, 0), T<C>("=SUM(A2;B2;\"a;b\";'x;y'!A1)"));
  this->book.sep = ',';
  this->book.r1c1 = true;
  ASSERT_TRUE(s.writeFormula(1, 1, T<C>("R[-1]C").c_str()));
  // Relative to B2, R[-1]C is one row up in the same column, so B1 is stored.
  EXPECT_EQ(s.findCell(1, 1)->formula()->get(), L"B1");
  EXPECT_EQ(this->formula(1, 1), T<C>("R[-1]C"));
}

}  // namespace
