// Loading worksheet parts: row ranges, rows and cells without numbers, what saving drops, and
// hostile parts that must end in a message or work, never in a crash, a hang or a memory blow-up.
#include <gtest/gtest.h>

#include <cstdio>

#include "SheetFakes.h"

using namespace korvo;
using namespace korvo_test;

namespace {

template <class Tag>
class SheetLoad : public testing::Test {
public:
  using Sheet = TestSheet<char, Tag>;
  FakeBook<char, Tag> book;

  std::unique_ptr<Sheet> load(const std::string& body, int first = -1, int last = -1) {
    std::string text = sheetXml<Tag>(body);
    std::unique_ptr<Sheet> s(new Sheet(text.data(), text.size(), first, last));
    s->setBook(&book);
    return s;
  }
  static std::string rows(int from, int to, bool withR = true) {
    std::string out = "<sheetData>";
    for (int r = from; r <= to; ++r) {
      std::string n = std::to_string(r);
      out += withR ? "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>" + n + "</v></c></row>"
                   : "<row><c><v>" + n + "</v></c></row>";
    }
    return out + "</sheetData>";
  }
  // The one-based numbers kept, as the sheet reads column A.
  static std::vector<int> kept(Sheet& s) {
    std::vector<int> out;
    for (int r = 0; r < 200; ++r)
      if (s.cellType(r, 0) == CELLTYPE_NUMBER) out.push_back(static_cast<int>(s.readNum(r, 0)));
    return out;
  }
};
using Tags = testing::Types<excelNormal_tag, excelStrict_tag>;
TYPED_TEST_SUITE(SheetLoad, Tags);

TYPED_TEST(SheetLoad, RowRanges) {
  auto all = this->load(this->rows(1, 100));
  EXPECT_EQ(all->sheetData().rows.size(), 100u);
  auto part = this->load(this->rows(1, 100), 10, 19);
  std::vector<int> expected;
  for (int i = 11; i <= 20; ++i) expected.push_back(i);
  EXPECT_EQ(this->kept(*part), expected);
  EXPECT_EQ(part->firstRow(), 10);
  EXPECT_EQ(part->lastRow(), 20);
  EXPECT_TRUE(this->load(this->rows(1, 10), 5, 4)->sheetData().rows.empty());
  EXPECT_TRUE(this->load(this->rows(1, 10), -1, -2)->sheetData().rows.empty());
  EXPECT_EQ(this->load(this->rows(1, 10), -2, -1)->sheetData().rows.size(), 10u);
  std::string out;
  part->save(out);
  EXPECT_NE(out.find("<dimension ref=\"A11:A20\"/>"), std::string::npos);
}

TYPED_TEST(SheetLoad, RowsWithoutNumbers) {
  auto s = this->load(this->rows(1, 5, false), 2, -1);
  EXPECT_EQ(s->sheetData().rows.size(), 3u);
  EXPECT_EQ(s->readNum(2, 0), 3);
  EXPECT_EQ(s->readNum(4, 0), 5);
  EXPECT_EQ(s->firstRow(), 2);
  EXPECT_EQ(s->lastRow(), 5);
  auto whole = this->load(this->rows(1, 5, false));
  EXPECT_EQ(whole->readNum(0, 0), 1);
  // Rows without r follow the row before them, also for the filter.
  auto mixed = this->load(
      "<sheetData><row r=\"1\"/><row r=\"2\"/><row><c><v>3</v></c></row><row><c><v>4</v></c></row>"
      "<row r=\"10\"/></sheetData>",
      2, 3);
  EXPECT_EQ(mixed->sheetData().rows.size(), 2u);
  EXPECT_EQ(mixed->readNum(3, 0), 4);
  auto tail = this->load("<sheetData><row r=\"10\"/><row/><row><c r=\"B5\"/><c><v>7</v></c></row></sheetData>");
  EXPECT_EQ(tail->lastRow(), 12);
  EXPECT_EQ(tail->readNum(11, 2), 7);  // the cell after B5 is C
  EXPECT_EQ(tail->lastCol(), 3);
}

TYPED_TEST(SheetLoad, ARangeKeepsEverythingButTheDroppedRows) {
  auto s = this->load(
      "<sheetData><row r=\"1\"><c r=\"A1\"><f t=\"shared\" ref=\"A1:A3\" si=\"0\">B1</f></c></row>"
      "<row r=\"2\"><c r=\"A2\"><f t=\"shared\" si=\"0\"/></c></row></sheetData>"
      "<mergeCells count=\"1\"><mergeCell ref=\"C1:D1\"/></mergeCells>",
      1, 1);
  EXPECT_EQ(s->sheetData().rows.size(), 1u);
  // The master's row was dropped: the member kept is a formula of its own.
  EXPECT_STREQ(s->readFormula(1, 0), "B2");
  std::string out;
  s->save(out);
  EXPECT_NE(out.find("<c r=\"A2\"><f>B2</f></c>"), std::string::npos) << out;
  EXPECT_EQ(this->book.msg, "ok");
  EXPECT_EQ(s->mergeSize(), 1);
  EXPECT_EQ(s->firstRow(), 0);  // the merged range still counts
}

TYPED_TEST(SheetLoad, LeadingZeroRowsPlaceCellsByTheirOwnAddress) {
  auto s = this->load("<sheetData><row r=\"0\"><c r=\"B3\"><v>1</v></c></row><row r=\"5\"/></sheetData>");
  EXPECT_EQ(s->readNum(2, 1), 1);
  EXPECT_EQ(s->firstRow(), 2);
}

TYPED_TEST(SheetLoad, SavingDropsStaleSpansAndKeepsForeignContent) {
  std::string ns = " xmlns:x14ac=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac\"";
  std::string text = sheetXml<TypeParam>(
      "<sheetFormatPr defaultRowHeight=\"15\" x14ac:dyDescent=\"0.25\"/><sheetData>"
      "<row r=\"1\" spans=\"1:2\" x14ac:dyDescent=\"0.25\"><c r=\"A1\"><v>1</v></c></row></sheetData>"
      "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"
      "<extLst><ext uri=\"{X}\"><x14ac:foo/></ext></extLst>",
      ns);
  typename TestFixture::Sheet s(text.data(), text.size(), -1, -1);
  std::string out;
  s.save(out);
  EXPECT_EQ(out.find("spans"), std::string::npos) << out;
  EXPECT_NE(out.find("<sheetFormatPr defaultRowHeight=\"15\" x14ac:dyDescent=\"0.25\"/>"), std::string::npos) << out;
  EXPECT_NE(out.find("<extLst><ext uri=\"{X}\"><x14ac:foo/></ext></extLst>"), std::string::npos) << out;
  EXPECT_NE(out.find("<pageMargins left=\"0.7\""), std::string::npos) << out;
  EXPECT_NE(out.find("<row r=\"1\" x14ac:dyDescent=\"0.25\"><c r=\"A1\"><v>1</v></c></row>"), std::string::npos) << out;
}

TYPED_TEST(SheetLoad, BadPartsFailWithTheReadersMessage) {
  using Sheet = typename TestFixture::Sheet;
  EXPECT_THROW(Sheet("", 0, -1, -1), kverror);
  try {
    Sheet("", 0, -1, -1);
  } catch (const kverror& e) {
    EXPECT_STREQ(e.what(), "data is empty");
  }
  const std::string bad[] = {
      "<sheetData><row r=\"1\"><c r=\"A1\" t=\"q\"/></row></sheetData>",  // t outside the list
      "<sheetData><row r=\"x\"/></sheetData>",
      "<sheetData><row><c><v>1</v></c><d/></row></sheetData>",
      "<sheetData><row r=\"1\"><c r=\"A99999999999\"/></row></sheetData>",  // row beyond int
      "<sheetData><foo/></sheetData>",
  };
  for (const auto& body : bad) {
    // A malformed cell in a dropped row fails the load too.
    EXPECT_THROW(this->load(body, 5, 6), kverror) << body;
  }
  std::string other = "<worksheet xmlns=\"urn:other\"><sheetData/></worksheet>";
  EXPECT_THROW(Sheet(other.data(), other.size(), -1, -1), kverror);
}

TYPED_TEST(SheetLoad, HostileButHarmless) {
  // A row past the grid, numbered or counted, or a cell counted past the last column fails the
  // load, naming the place: loaded, the book could never be saved.
  const std::pair<const char*, const char*> pastTheGrid[] = {
      {"<row r=\"4000000000\"><c><v>1</v></c></row>", "incorrect row number: 4000000000"},
      {"<row r=\"1048577\"/>", "incorrect row number: 1048577"},
      {"<row r=\"1048576\"/><row><c><v>1</v></c></row>", "incorrect row number: 1048577"},
      {"<row r=\"2\"><c r=\"XFD2\"><v>1</v></c><c><v>2</v></c></row>", "incorrect cell reference: XFE2"},
      {"<row r=\"3\"><c r=\"XFC3\"><v>1</v></c><c t=\"str\"><f>1</f><v>1</v></c><c ph=\"1\"><v>2</v></c></row>",
       "incorrect cell reference: XFE3"},
  };
  for (const auto& c : pastTheGrid) {
    try {
      this->load(std::string("<sheetData>") + c.first + "</sheetData>");
      ADD_FAILURE() << "loaded " << c.first;
    } catch (const kverror& e) {
      EXPECT_STREQ(e.what(), c.second) << c.first;
    }
  }
  // A cell address that is no cell of the grid fails the load, naming the address.
  const std::pair<const char*, const char*> refused[] = {
      {"A2000000", "incorrect cell reference: A2000000"},
      {"A3000000", "incorrect cell reference: A3000000"},
      {"CRXT1", "incorrect cell reference: CRXT1"},
      {"ZZZZ1", "incorrect cell reference: ZZZZ1"},
      {"XFE1", "incorrect cell reference: XFE1"},
      {"A1048577", "incorrect cell reference: A1048577"},
      {"B", "incorrect cell reference: B"},
      {"7", "incorrect cell reference: 7"},
      {"a1", "incorrect cell reference: a1"},
      {"A$$1", "incorrect cell reference: A$$1"},
      {"A0", "incorrect cell reference: A0"},
      {"A99999999999999999999", "incorrect cell reference: A99999999999999999999"},
      {"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA1",
       "incorrect cell reference: AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"},
  };
  for (const auto& c : refused) {
    for (const char* form : {"<c r=\"%s\"><v>1</v></c>", "<c r=\"%s\"><f>1</f><v>1</v></c>"}) {
      char cell[160];
      std::snprintf(cell, sizeof cell, form, c.first);
      try {
        this->load(std::string("<sheetData><row r=\"1\">") + cell + "</row></sheetData>");
        ADD_FAILURE() << "loaded " << cell;
      } catch (const kverror& e) {
        EXPECT_STREQ(e.what(), c.second) << cell;
      }
    }
  }
  // Other spellings of a cell of the grid load.
  auto zeros = this->load("<sheetData><row r=\"3\"><c r=\"B003\"><v>5</v></c><c r=\"$C$3\"><v>7</v></c></row>"
                          "<row r=\"1048576\"><c r=\"XFD1048576\"><v>6</v></c></row></sheetData>");
  EXPECT_EQ(zeros->readNum(2, 1), 5);
  EXPECT_EQ(zeros->readNum(2, 2), 7);
  EXPECT_EQ(zeros->readNum(1048575, 16383), 6);
  // One col element over four billion columns with a style: no loop over them.
  auto wide = this->load("<cols><col min=\"1\" max=\"4294967295\" style=\"2\" width=\"3\"/></cols><sheetData/>");
  ASSERT_TRUE(wide->writeNum(0, 16383, 1));
  EXPECT_EQ(wide->findCell(0, 16383)->s, 2u);
  ASSERT_TRUE(wide->setCol(5, 6, 4));
  EXPECT_FALSE(wide->insertCol(0, 0));  // would push the cell in XFD past the grid
  EXPECT_EQ(this->book.msg, "col must be in range 0-16383");
  ASSERT_TRUE(wide->removeCol(0, 16383));
  EXPECT_TRUE(wide->colHidden(3) == false);
  // A merged range over the whole sheet.
  auto all = this->load("<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData>"
                        "<mergeCells count=\"1\"><mergeCell ref=\"A1:XFD1048576\"/></mergeCells>");
  EXPECT_EQ(all->lastRow(), 1048576);
  EXPECT_EQ(all->lastCol(), 16384);
  int rf, rl, cf, cl;
  EXPECT_TRUE(all->getMerge(1048575, 16383, &rf, &rl, &cf, &cl));
  EXPECT_FALSE(all->setMerge(5, 5, 5, 5));
  EXPECT_TRUE(all->removeRow(3, 1000000));
  // The moved part of the range would pass the grid: a message, not a crash.
  EXPECT_FALSE(all->insertCol(2, 2));
  EXPECT_EQ(this->book.msg, "col must be in range 0-16383");
  EXPECT_TRUE(all->clear(0, 1048575, 0, 16383));
  EXPECT_EQ(all->mergeSize(), 0);
  // Rows without r, one million cells without r in one row: linear work.
  std::string many = "<sheetData><row>";
  for (int i = 0; i < 16384; ++i) many += "<c><v>1</v></c>";
  many += "</row></sheetData>";
  auto dense = this->load(many);
  EXPECT_EQ(dense->lastCol(), 16384);
  EXPECT_EQ(dense->readNum(0, 16383), 1);
  ASSERT_TRUE(dense->removeCol(0, 0));
  EXPECT_EQ(dense->lastCol(), 16383);
  // A huge row range at the interface does not create a row per row.
  EXPECT_FALSE(dense->groupRows(0, 2000000000, false));
}

}  // namespace

namespace {

// Mutated parts (digits made huge, characters dropped or doubled, attributes cut) either load
// or fail with a message; whatever loads can be read, edited and saved or refused with one.
TEST(SheetLoadMutations, NeverCrash) {
  const std::string base = sheetXml<excelNormal_tag>(
      "<dimension ref=\"A1:C3\"/><sheetFormatPr defaultRowHeight=\"15\" baseColWidth=\"9\"/>"
      "<cols><col min=\"1\" max=\"3\" width=\"12\" style=\"1\"/></cols><sheetData>"
      "<row r=\"1\" ht=\"20\"><c r=\"A1\" s=\"1\"><v>1</v></c><c r=\"B1\"><f t=\"shared\" ref=\"B1:B3\" si=\"0\">A1*2</f>"
      "<v>2</v></c><c r=\"C1\" t=\"s\"><v>0</v></c></row><row r=\"2\"><c r=\"B2\"><f t=\"shared\" si=\"0\"/></c>"
      "<c r=\"C2\" t=\"inlineStr\"><is><t>x</t></is></c></row><row><c><v>3</v></c><c t=\"b\"><v>1</v></c>"
      "<c r=\"B3\"><f t=\"shared\" si=\"0\"/></c></row></sheetData>"
      "<mergeCells count=\"1\"><mergeCell ref=\"D1:E2\"/></mergeCells>");
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8); };
  int loaded = 0;
  for (int i = 0; i < 3000; ++i) {
    std::string text = base;
    for (int k = 1 + next() % 3; k > 0; --k) {
      size_t at = next() % text.size();
      switch (next() % 4) {
        case 0: if (isdigit(static_cast<unsigned char>(text[at]))) text.insert(at, next() % 2 ? "99999" : "4294967"); break;
        case 1: text.erase(at, 1); break;
        case 2: text.insert(at, 1, text[at]); break;
        case 3: text[at] = "0:$A\"-"[next() % 6]; break;
      }
    }
    FakeBook<char> book;
    std::unique_ptr<TestSheet<char, excelNormal_tag>> s;
    try {
      s.reset(new TestSheet<char, excelNormal_tag>(text.data(), text.size(), -1, -1));
    } catch (const kverror&) {
      continue;
    }
    ++loaded;
    s->setBook(&book);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) {
        s->readFormula(r, c);
        s->readStr(r, c);
        s->cellFormat(r, c);
      }
    s->firstRow();
    s->lastCol();
    s->insertRow(1, 1);
    s->removeCol(0, 0);
    s->clear(0, 0, 1, 1);
    s->setMerge(6, 7, 6, 7);
    std::string out;
    try {
      s->save(out);
    } catch (const kverror&) {
    }
  }
  EXPECT_GT(loaded, 100);
}

}  // namespace
