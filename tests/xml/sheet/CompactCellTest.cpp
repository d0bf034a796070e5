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
  b.unset_is();
  EXPECT_EQ(a.formula()->get(), L"A1");
  ASSERT_TRUE(a.inlineString());
  EXPECT_EQ(a.inlineString()->get_t(), L"x");
  EXPECT_FALSE(b.inlineString());
  EXPECT_EQ(b.formula()->get(), L"B2");
  a.reset();
  EXPECT_EQ(a.flags, 0u);
  EXPECT_FALSE(a.formula());
  EXPECT_EQ(b.row(), 4u);
  EXPECT_EQ(b.col, 7);
}

}  // namespace

namespace {

// The saved sheetData of a sheet read from `sheetData`, after `edit` (if any).
template <class Tag, class Edit>
std::string sheetDataAfter(const std::string& sheetData, Edit edit) {
  std::string text = sheetXml<Tag>("<sheetData>" + sheetData + "</sheetData>", " xmlns:q=\"urn:q\"");
  FakeBook<char, Tag> book;
  TestSheet<char, Tag> sheet(text.data(), text.size(), -1, -1);
  sheet.setBook(&book);
  edit(sheet);
  std::string out;
  sheet.save(out);
  size_t a = out.find("<sheetData>"), b = out.find("</sheetData>");
  return a == std::string::npos ? out : out.substr(a + 11, b - a - 11);
}

// Value texts in each of the record's forms (bytes, packed number characters, heap) and at the
// bounds between them come back as read, and read as the numbers they are.
TYPED_TEST(CompactCellTest, ValueTextsOfEveryFormComeBackExactly) {
  const struct {
    const char* text;
    double number;
  } cases[] = {
      {"1234567890123", 1234567890123.0},                  // 13 bytes
      {"12345678901234", 12345678901234.0},                // 14: packed
      {"0.30000000000000004", 0.30000000000000004},        // the sum of 0.1 and 0.2
      {"-1.2345678901234567E+308", -1.2345678901234567E+308},  // the longest "%.17g" text
      {"-1.2345678901234567e-30", -1.2345678901234567e-30},
      {"12345678901234567890123456", 12345678901234567890123456.0},   // 26: the last packed
      {"123456789012345678901234567", 123456789012345678901234567.0}, // 27: on the heap
  };
  for (const auto& tc : cases) {
    const std::string cell = std::string("<c r=\"A1\"><v>") + tc.text + "</v></c>";
    double read = 0;
    std::string out = sheetDataAfter<TypeParam>("<row r=\"1\">" + cell + "</row>", [&](auto& sheet) {
      EXPECT_EQ(sheet.cellType(0, 0), CELLTYPE_NUMBER) << tc.text;
      read = sheet.readNum(0, 0);
    });
    EXPECT_EQ(out, "<row r=\"1\">" + cell + "</row>");
    EXPECT_EQ(read, tc.number) << tc.text;
  }
  // Text cells whose value looks half like a number stay texts, character for character.
  const char* const texts[] = {"12345678901234x", "1.5 + 2.5 = 4.00", "--------------", "E+E+E+E+E+E+E+E+"};
  for (const char* text : texts) {
    const std::string cell = std::string("<c r=\"A1\" t=\"str\"><v>") + text + "</v></c>";
    std::string read;
    std::string out = sheetDataAfter<TypeParam>("<row r=\"1\">" + cell + "</row>", [&](auto& sheet) {
      const char* s = sheet.readStr(0, 0);
      read = s ? s : "(null)";
    });
    EXPECT_EQ(out, "<row r=\"1\">" + cell + "</row>");
    EXPECT_EQ(read, text);
  }
}

// Formula, inline string, cm and vm share one block that only cells with one of them have; each
// is kept, copied and removed on its own.
TYPED_TEST(CompactCellTest, RareContentKeptAndRemovedPieceByPiece) {
  CompactCell<TypeParam> a;
  a.place(0, 0);
  a.set_cm(2);
  a.set_vm(4);
  a.get_f().set(L"A2");
  CompactCell<TypeParam> b(a);
  a.unset_cm();
  a.unset_f();
  EXPECT_FALSE(a.isset_cm());
  EXPECT_EQ(a.get_cm(), 0u);
  EXPECT_TRUE(a.isset_vm());
  EXPECT_EQ(a.get_vm(), 4u);
  EXPECT_FALSE(a.formula());
  a.unset_vm();
  EXPECT_FALSE(a.isset_vm());
  EXPECT_EQ(a.get_vm(), 0u);
  EXPECT_TRUE(b.isset_cm() && b.isset_vm());
  EXPECT_EQ(b.get_cm(), 2u);
  EXPECT_EQ(b.get_vm(), 4u);
  ASSERT_TRUE(b.formula());
  EXPECT_EQ(b.formula()->get(), L"A2");
  b.setFormula(nullptr);
  b.assign_is(b.get_is());
  EXPECT_FALSE(b.formula());
  EXPECT_TRUE(b.inlineString());
  // A cell that had rare content and lost it writes as a plain one.
  std::string out = sheetDataAfter<TypeParam>(
      "<row r=\"1\"><c r=\"A1\" cm=\"1\"><f>B1</f><v>1</v></c><c r=\"B1\" vm=\"1\"><v>2</v></c></row>", [](auto& sheet) {
        sheet.findCell(0, 0)->unset_cm();
        sheet.findCell(0, 0)->unset_f();
        sheet.findCell(0, 1)->unset_vm();
      });
  EXPECT_EQ(out, "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><v>2</v></c></row>");
}

// A row with its number only is held apart from the full element; rows with anything more keep
// it. Every form comes back as read, and edits that give a plain row more are written.
TYPED_TEST(CompactCellTest, RowsOfEveryFormComeBackAsRead) {
  // A save numbers the rows that have no r and drops spans, whatever form holds the row.
  const struct {
    const char* in;
    const char* out;
  } rows[] = {
      {"<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>", nullptr},
      {"<row><c><v>1</v></c></row><row><c><v>2</v></c></row>",
       "<row r=\"1\"><c><v>1</v></c></row><row r=\"2\"><c><v>2</v></c></row>"},
      {"<row r=\"2\" spans=\"1:2\"><c r=\"A2\"><v>1</v></c></row>", "<row r=\"2\"><c r=\"A2\"><v>1</v></c></row>"},
      {"<row r=\"2\" ht=\"20\" customHeight=\"true\"><c r=\"A2\"><v>1</v></c></row>", nullptr},
      {"<row r=\"2\" q:a=\"x\"><c r=\"A2\"><v>1</v></c></row>", nullptr},
      {"<row r=\"2\"><c r=\"A2\"><v>1</v></c><extLst><ext uri=\"u\"><y xmlns=\"urn:y\"/></ext></extLst></row>", nullptr},
      {"<row q:a=\"x\"><c><v>1</v></c></row>", "<row r=\"1\" q:a=\"x\"><c><v>1</v></c></row>"},
  };
  for (const auto& row : rows)
    EXPECT_EQ(sheetDataAfter<TypeParam>(row.in, [](auto&) {}), row.out ? row.out : row.in);
  std::string out = sheetDataAfter<TypeParam>(
      "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"2\"><c r=\"A2\"><v>2</v></c></row>", [](auto& sheet) {
        EXPECT_TRUE(sheet.setRow(1, 30.0, nullptr, false));
        EXPECT_TRUE(sheet.insertRow(0, 0));
      });
  EXPECT_EQ(out,
            "<row r=\"2\"><c r=\"A2\"><v>1</v></c></row>"
            "<row r=\"3\" ht=\"30\" customHeight=\"true\"><c r=\"A3\"><v>2</v></c></row>");
}

}  // namespace
