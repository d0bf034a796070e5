// The compact cell record: what a `c` element reads into and writes back as.
#include <gtest/gtest.h>

#include "SheetFakes.h"

using namespace korvo;
using namespace korvo_test;

namespace {

template <class Tag>
class CompactCellTest : public testing::Test {};
using Tags = testing::Types<excelNormal_tag, excelStrict_tag>;
TYPED_TEST_SUITE(CompactCellTest, Tags);

// Reads one row of cells through a sheet and writes it back; returns the sheetData text.
template <class Tag>
std::string roundTrip(const std::string& cells, TestSheet<char, Tag>** keep = nullptr) {
  std::string text = sheetXml<Tag>("<sheetData><row r=\"3\">" + cells + "</row></sheetData>");
  auto* sheet = new TestSheet<char, Tag>(text.data(), text.size(), -1, -1);
  std::string out;
  sheet->save(out);
  if (keep) *keep = sheet;
  else delete sheet;
  size_t a = out.find("<sheetData>"), b = out.find("</sheetData>");
  return a == std::string::npos ? out : out.substr(a + 11, b - a - 11);
}

TYPED_TEST(CompactCellTest, AttributesReadAndWrittenInSchemaOrder) {
  TestSheet<char, TypeParam>* sheet = nullptr;
  std::string out = roundTrip<TypeParam>("<c t=\"s\" s=\"5\" r=\"$B$3\"><v>12</v></c>", &sheet);
  std::unique_ptr<TestSheet<char, TypeParam>> hold(sheet);
  auto* c = sheet->findCell(2, 1);
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->hasAddress());
  EXPECT_EQ(c->row(), 2u);
  EXPECT_EQ(c->col, 1);
  EXPECT_EQ(c->s, 5u);
  EXPECT_EQ(c->typeCode(), 4u);
  EXPECT_EQ(out, "<row r=\"3\"><c r=\"B3\" s=\"5\" t=\"s\"><v>12</v></c></row>");
}

TYPED_TEST(CompactCellTest, FormsThatMustComeBackAsTheyWere) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"<c><v>1</v></c>", "<c><v>1</v></c>"},                                 // no address
      {"<c r=\"A3\" t=\"n\"><v>1</v></c>", "<c r=\"A3\" t=\"n\"><v>1</v></c>"},  // explicit n kept
      {"<c r=\"A3\" ph=\"1\"/>", "<c r=\"A3\" ph=\"true\"/>"},
      {"<c r=\"A3\" ph=\"false\"/>", "<c r=\"A3\" ph=\"false\"/>"},
      {"<c r=\"A3\"><v></v></c>", "<c r=\"A3\"><v></v></c>"},
      {"<c r=\"A3\" cm=\"2\" vm=\"4\"><f ca=\"1\">A1</f><v>0</v></c>", "<c r=\"A3\" cm=\"2\" vm=\"4\"><f ca=\"true\">A1</f><v>0</v></c>"},
      {"<c r=\"A3\" t=\"inlineStr\"><is><t>x</t></is></c>", "<c r=\"A3\" t=\"inlineStr\"><is><t>x</t></is></c>"},
  };
  for (const auto& tc : cases) {
    std::string out = roundTrip<TypeParam>(tc.in);
    std::string expected = std::string("<row r=\"3\">") + tc.out + "</row>";
    // The writer may close an empty element either way.
    if (out != expected) {
      std::string alt = expected;
      size_t p = alt.find("<v></v>");
      if (p != std::string::npos) alt.replace(p, 7, "<v/>");
      EXPECT_EQ(out, alt) << tc.in;
    }
  }
}

// What one row of cells reads as: the saved sheetData, or the error of the load.
template <class Tag>
std::string readOutcome(const std::string& cells) {
  try {
    return roundTrip<Tag>(cells);
  } catch (const kverror& e) {
    return std::string("error: ") + e.what();
  }
}

// Plain cells (attributes r, s and t only) are read straight into records, every other cell
// through the full element: a foreign attribute, which the record drops, sends a cell the other
// way, and both ways must read every form, good or bad, alike.
TYPED_TEST(CompactCellTest, PlainAndFullReadingAgree) {
  const char* const cells[] = {
      "<c r=\"B3\" s=\"2\" t=\"s\"><v>7</v></c>",
      "<c r=\"$AB$3\"><v>1.5</v></c>",
      "<c r=\"b3\"><v>1</v></c>",
      "<c r=\"A0\"><v>1</v></c>",
      "<c r=\"ABCD3\"><v>1</v></c>",
      "<c r=\"A12345678\"><v>1</v></c>",
      "<c r=\"A99999999999\"><v>1</v></c>",
      "<c r=\"A3\" t=\"str\"><v>caf\xC3\xA9 and a text longer than the inline form</v></c>",
      "<c r=\"A3\"><v>  2 </v></c>",
      "<c r=\"A3\"><v/></c>",
      "<c r=\"A3\" t=\"e\"><v>#N/A</v></c>",
      "<c r=\"A3\" t=\"d\"><v>2024-01-02</v></c>",
      "<c r=\"A3\" t=\"x\"><v>1</v></c>",
      "<c r=\"A3\" s=\"-1\"><v>1</v></c>",
      "<c r=\"A3\" s=\" 4 \"><v>1</v></c>",
      "<c r=\"A3\"><f>SUM(A1:A2)</f><v>3</v></c>",
      "<c r=\"A3\"><f t=\"shared\" ref=\"A3:A4\" si=\"0\" xmlns:q=\"urn:q\" q:a=\"1\">A1</f></c>",
      "<c r=\"A3\"><f t=\"bad\">A1</f></c>",
      "<c r=\"A3\" t=\"inlineStr\"><is><r><t>a</t></r><r><t>b</t></r></is></c>",
      "<c r=\"A3\"><v>1</v><v>2</v></c>",
      "<c r=\"A3\"><f>A1</f><f>A2</f></c>",
      "<c r=\"A3\" t=\"inlineStr\"><is><t>a</t></is><is><t>b</t></is></c>",
      "<c r=\"A3\"><v>1</v><extLst><ext uri=\"u\"><x xmlns=\"urn:x\"/></ext></extLst></c>",
      "<c r=\"A3\"><extLst/><extLst/></c>",
      "<c r=\"A3\"><v>1<b xmlns=\"urn:x\">2</b>3</v></c>",
      "<c r=\"A3\"><z:q xmlns:z=\"urn:z\"><v>9</v></z:q><v>1</v></c>",
      "<c r=\"A3\"><bogus/></c>",
      "<c r=\"A3\"><v><v>1</v></v></c>",
      "<c r=\"A3\">text<v>1</v></c>",
      "<c><v>1</v></c><c><v>2</v></c>",
  };
  for (const char* cell : cells) {
    std::string plain = cell;
    std::string full = plain;
    full.insert(2, " xmlns:q=\"urn:q\" q:z=\"1\"");
    std::string a = readOutcome<TypeParam>(plain), b = readOutcome<TypeParam>(full);
    // The load's error text tells the column of the failure, which the added attribute moves.
    auto withoutPlace = [](std::string t) { return t.substr(0, t.find(" (line")); };
    EXPECT_EQ(withoutPlace(a), withoutPlace(b)) << cell;
  }
}

// Date cells (t="d") belong to the strict schema, but other writers put them into transitional
// worksheets too: both flavours keep them, and no operation reads them as a value.
TYPED_TEST(CompactCellTest, DateTypeKeptInBothFlavours) {
  std::string text = sheetXml<TypeParam>(
      "<sheetData><row r=\"1\"><c r=\"A1\" t=\"d\"><v>2024-01-02</v></c>"
      "<c r=\"B1\" t=\"d\"><f>A1</f><v>2024-01-02</v></c></row></sheetData>");
  FakeBook<char, TypeParam> book;
  TestSheet<char, TypeParam> sheet(text.data(), text.size(), -1, -1);
  sheet.setBook(&book);
  EXPECT_EQ(sheet.findCell(0, 0)->typeCode(), 7u);
  EXPECT_EQ(sheet.cellType(0, 0), CELLTYPE_EMPTY);
  EXPECT_EQ(sheet.readNum(0, 0), 0.0);
  EXPECT_EQ(book.msg, "this cell doesn't contain a number");
  EXPECT_EQ(sheet.readStr(0, 0), nullptr);
  EXPECT_EQ(book.msg, "this cell doesn't contain a string");
  std::string out;
  sheet.save(out);
  EXPECT_NE(out.find("<c r=\"A1\" t=\"d\"><v>2024-01-02</v></c>"), std::string::npos) << out;
  EXPECT_NE(out.find("<c r=\"B1\" t=\"d\"><f>A1</f><v>2024-01-02</v></c>"), std::string::npos) << out;
  ASSERT_TRUE(sheet.writeNum(0, 0, 3));
  out.clear();
  sheet.save(out);
  EXPECT_NE(out.find("<c r=\"A1\"><v>3</v></c>"), std::string::npos);
}

TYPED_TEST(CompactCellTest, CopiesAreIndependentAndResetClearsAll) {
  CompactCell<TypeParam> a;
  a.place(4, 7);
  a.set_s(3);
  a.setTypeCode(5);
  a.get_f().set(L"A1");
  a.get_is().set_t(L"x");
  CompactCell<TypeParam> b(a);
  b.get_f().set(L"B2");
  b.is.reset();
  EXPECT_EQ(a.f->get(), L"A1");
  ASSERT_TRUE(a.is);
  EXPECT_EQ(a.is->get_t(), L"x");
  a.reset();
  EXPECT_EQ(a.flags, 0u);
  EXPECT_FALSE(a.f);
  EXPECT_EQ(b.row(), 4u);
  EXPECT_EQ(b.col, 7);
}

}  // namespace
