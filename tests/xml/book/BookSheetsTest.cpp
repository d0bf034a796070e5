// The sheet list of an .xlsx book: adding, inserting, copying, fetching, classifying and deleting
// sheets, the active sheet, and the defined names that follow the sheets; both flavours.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "xml/book/BinaryFile.h"
#include "xml/book/XMLBookImplT.h"
#include "xml/book/XMLChartSheet.h"
#include "xml/objects/Drawing.h"
#include "xml/sheet/XMLSheetImplT.h"

using namespace korvo;

// Runs every sheet-list test twice, for the normal and the strict flavour, on a book built in
// memory. The tests act through the book's calls and then look into the tree under book.root, the
// parts, the relationships and the content types, so a call that reports success but leaves one of
// these stale is caught. Each test gets a fresh fixture, while the steps inside a test build on
// each other. addName plants defined names straight in the tree, and names() flattens the list so
// that order, scope and text are compared at once.
template <class Tag>
class BookSheets : public ::testing::Test {
protected:
  using Book = XMLBookImplT<char, Tag>;
  Book book;

  // Reads the wide name stored in the workbook tree, not the char text of the public calls. The
  // index must be valid, as a negative one turns into a huge size_t.
  std::wstring name(int i) { return book.root.get_sheets().get_sheet(size_t(i)).get_name(); }
  // local is the zero-based position of the owning sheet; the default -1 leaves the attribute
  // unset, which makes the name book-wide. Nothing looks for duplicates, so a test can add the
  // same name several times.
  void addName(const std::wstring& name, const std::wstring& text, int local = -1) {
    auto& dn = book.root.get_definedNames().append_definedName();
    dn.set_name(name);
    dn.set(text);
    if (local >= 0) dn.set_localSheetId(uint32_t(local));
  }
  // Tests isset first, because get_definedNames() also works on a book that has no list yet and so
  // can't tell that it is absent.
  std::wstring names() {
    std::wstring out;
    if (!book.root.isset_definedNames()) return out;
    const auto& list = book.root.get_definedNames();
    for (size_t i = 0; i < list.size_definedName(); ++i) {
      const auto& dn = list.get_definedName(i);
      // A name G local to sheet 0 comes out as "G@0=One!$A$1;", a book-wide one has "-" in place
      // of the number.
      out += dn.get_name() + L"@" +
             (dn.isset_localSheetId() ? std::to_wstring(dn.get_localSheetId()) : L"-") + L"=" +
             dn.get() + L";";
    }
    return out;
  }
};
using Flavours = ::testing::Types<excelNormal_tag, excelStrict_tag>;
TYPED_TEST_SUITE(BookSheets, Flavours);

TYPED_TEST(BookSheets, AddInsertAndNames) {
  // The base class depends on the template parameter, so its members must be reached through
  // this->.
  auto& book = this->book;
  ISheetT<char>* first = book.addSheet("Sheet1");
  ASSERT_NE(first, nullptr) << book.errorMessage();
  EXPECT_STREQ(book.errorMessage(), "ok");
  EXPECT_EQ(book.getFileName(dynamic_cast<XFile*>(first)), L"/xl/worksheets/sheet1.xml");
  // The id in the sheet list must resolve to the same part; the target is relative to /xl, while
  // the part name above is absolute.
  EXPECT_EQ(book.workbookRelationships()->target(
                book.root.get_sheets().get_sheet(0).get_id()),
            L"worksheets/sheet1.xml");
  // Sheet ids start at 1, although positions start at 0.
  EXPECT_EQ(book.root.get_sheets().get_sheet(0).get_sheetId(), 1u);
  EXPECT_TRUE(book.root.isset_bookViews());
  EXPECT_EQ(book.activeSheet(), 0);
  EXPECT_EQ(book.contentTypes()->contentType(L"/xl/worksheets/sheet1.xml"), ctype::worksheet);

  // Names that differ only in letter case count as the same sheet.
  EXPECT_EQ(book.addSheet("SHEET1"), nullptr);
  EXPECT_STREQ(book.errorMessage(), "book already contains such sheet name");
  // The position may equal the count, which appends, as the insert at 4 further down does; with
  // one sheet, 2 is the first value out of range.
  EXPECT_EQ(book.insertSheet(2, "x"), nullptr);
  EXPECT_STREQ(book.errorMessage(), "index is out of range");
  EXPECT_EQ(book.insertSheet(-1, "x"), nullptr);
  for (const char* refused : {"", "a:b", "[a]", "'a"}) {
    EXPECT_EQ(book.addSheet(refused), nullptr) << refused;
    EXPECT_STREQ(book.errorMessage(), "incorrect sheet name") << refused;
  }
  // Shows that none of the refused calls left an entry behind, which would shift the positions
  // used below.
  EXPECT_EQ(book.sheetCount(), 1);

  // 31 characters is the longest name kept whole, and the success also clears the error left by
  // the refused names.
  const std::string name31(31, 'n');
  ASSERT_NE(book.addSheet(name31.c_str()), nullptr);
  EXPECT_STREQ(book.errorMessage(), "ok");
  // 32 characters of two bytes each: cut at 31 characters, never inside one.
  std::string long32;
  // Each pair of bytes is one UTF-8 character, so the name has 64 bytes but 32 characters. A cut
  // at 31 bytes would keep 15 characters and half of the next.
  for (int i = 0; i < 32; ++i) long32 += "\xc3\xa9";
  ASSERT_NE(book.addSheet(long32.c_str()), nullptr);
  EXPECT_STREQ(book.errorMessage(), "warning: sheet's name is cut to 31 characters");
  EXPECT_EQ(this->name(2), std::wstring(31, L'\xe9'));

  // The active sheet is followed by identity, not by number: an insert at 0 moves it from 2 to 3,
  // and an insert at 4, behind it, leaves it at 3.
  book.setActiveSheet(2);
  ASSERT_NE(book.insertSheet(0, "Front"), nullptr);
  EXPECT_EQ(book.activeSheet(), 3);
  ASSERT_NE(book.insertSheet(4, "Back"), nullptr);
  EXPECT_EQ(book.activeSheet(), 3);
  // The count is one past the last index, so the call is refused and the active sheet stays.
  book.setActiveSheet(book.sheetCount());
  EXPECT_STREQ(book.errorMessage(), "index is out of range");
  EXPECT_EQ(book.activeSheet(), 3);
  EXPECT_EQ(book.sheetType(0), SHEETTYPE_SHEET);
  EXPECT_EQ(book.sheetType(-1), SHEETTYPE_OTHER);
  EXPECT_STREQ(book.errorMessage(), "index is out of range");
  // Each sheet object knows its place after the inserts.
  for (int i = 0; i < book.sheetCount(); ++i) {
    // index() belongs to the implementation class, hence the cast with the flavour under test.
    auto* sheet = dynamic_cast<XMLSheetImplT<char, TypeParam>*>(book.getSheet(i));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->index(), i);
  }
}

TYPED_TEST(BookSheets, PartNumbersAndSheetIds) {
  auto& book = this->book;
  for (const char* n : {"a", "b", "c"}) ASSERT_NE(book.addSheet(n), nullptr);
  // Removes sheet2.xml and leaves sheet1 and sheet3. The next part takes the highest number plus
  // one, 4, and doesn't fill the gap.
  ASSERT_TRUE(book.delSheet(1));
  ASSERT_NE(book.addSheet("d"), nullptr);
  EXPECT_EQ(book.getFileName(dynamic_cast<XFile*>(book.getSheet(2))), L"/xl/worksheets/sheet4.xml");
  ASSERT_TRUE(book.delSheet(2));  // the highest number goes and comes back
  ASSERT_NE(book.addSheet("e"), nullptr);
  EXPECT_EQ(book.getFileName(dynamic_cast<XFile*>(book.getSheet(2))), L"/xl/worksheets/sheet4.xml");
  // Sheet ids are counted apart from part numbers: with 5 now the highest id in the list, the next
  // sheet gets 6.
  book.root.get_sheets().get_sheet(0).set_sheetId(5);
  ASSERT_NE(book.addSheet("f"), nullptr);
  EXPECT_EQ(book.root.get_sheets().get_sheet(3).get_sheetId(), 6u);
  // calcNumSuffix raises next to one above the number at the end of the file name, if that is
  // larger. A name without digits leaves it alone.
  int next = 1;
  XMLBookImplT<char, TypeParam>::calcNumSuffix(L"a.xml", next);
  EXPECT_EQ(next, 1);
  // Suffix 7 would give 8, which is below 9, so next never goes down.
  next = 9;
  XMLBookImplT<char, TypeParam>::calcNumSuffix(L"/xl/charts/chart7.xml", next);
  EXPECT_EQ(next, 9);
  next = 2;
  XMLBookImplT<char, TypeParam>::calcNumSuffix(L"/xl/charts/chart7.xml", next);
  EXPECT_EQ(next, 8);
  // The suffix doesn't fit a 32-bit int and is ignored, so next keeps its 8.
  XMLBookImplT<char, TypeParam>::calcNumSuffix(L"/xl/charts/chart99999999999999.xml", next);
  EXPECT_EQ(next, 8);
}

TYPED_TEST(BookSheets, DeleteMovesNamesAndActiveSheet) {
  auto& book = this->book;
  for (const char* n : {"One", "My Sheet", "Three"}) ASSERT_NE(book.addSheet(n), nullptr);
  // Book-wide, and the whole text is a reference to the sheet to be deleted, so this name goes
  // with it.
  this->addName(L"A", L"'My Sheet'!$A$1");
  this->addName(L"B", L"My Sheet!$B$1", 1);
  // Here the reference sits inside a longer formula; the name is kept and its text stays as it
  // was.
  this->addName(L"C", L"SUM('My Sheet'!A1)");
  this->addName(L"D", L"Three!$A$1", 2);
  // Local to the deleted sheet, whatever the formula refers to: it goes with its sheet.
  this->addName(L"E", L"One!$C$3", 1);
  this->addName(L"F", L"42", 1);
  this->addName(L"G", L"One!$A$1", 0);
  // Local to the sheet behind the deleted one: the scope must drop from 2 to 1, or it would point
  // past the end of the list.
  this->addName(L"H", L"5", 2);
  book.setActiveSheet(2);
  EXPECT_FALSE(book.delSheet(3));
  EXPECT_STREQ(book.errorMessage(), "index is out of range");
  ASSERT_TRUE(book.delSheet(1)) << book.errorMessage();
  // A goes by its reference, and B, E and F by their scope. D and H move from 2 to 1, and G, in
  // front of the deleted sheet, keeps 0.
  EXPECT_EQ(this->names(),
            L"C@-=SUM('My Sheet'!A1);D@1=Three!$A$1;G@0=One!$A$1;H@1=5;");
  EXPECT_EQ(book.activeSheet(), 1);
  EXPECT_EQ(book.template getXml<XFile>(L"/xl/worksheets/sheet2.xml"), nullptr);
  // Without its override the part falls back to the default type for the xml extension.
  EXPECT_EQ(book.contentTypes()->contentType(L"/xl/worksheets/sheet2.xml"), L"application/xml");
  // The active sheet is now the last one, so deleting it must move the active index back to 0.
  ASSERT_TRUE(book.delSheet(1));
  EXPECT_EQ(book.activeSheet(), 0);
  EXPECT_FALSE(book.delSheet(0));
  EXPECT_STREQ(book.errorMessage(), "can't remove the last sheet in workbook");
}

TYPED_TEST(BookSheets, CopyTakesLocalNamesAndDrawingParts) {
  auto& book = this->book;
  ISheetT<char>* data = book.addSheet("Data");
  ASSERT_NE(data, nullptr);
  data->writeNum(0, 0, 7);
  this->addName(L"Region", L"'Data'!$A$1:$C$9", 0);
  // A drawing with one chart behind the sheet.
  auto* drawing = new Drawing<TypeParam>();
  book.addFile(drawing, L"/xl/drawings/drawing1.xml");
  auto* rels = new Relationships();
  // Targets are relative to the folder of the part that owns the relations, here /xl/worksheets.
  // The owner is known from the name of the .rels part.
  rels->addRelation(reltype::drawing, L"../drawings/drawing1.xml");
  book.addFile(rels, L"/xl/worksheets/_rels/sheet1.xml.rels");
  auto* drawingRels = new Relationships();
  // Neither type string is a real relationship type, so the copy of the chart can't depend on
  // recognising one.
  drawingRels->addRelation(L"chart", L"../charts/chart1.xml");
  drawingRels->addRelation(L"again", L"../charts/chart1.xml");  // copied once, not twice
  book.addFile(drawingRels, L"/xl/drawings/_rels/drawing1.xml.rels");
  book.addFile(new BinaryFile("<chart/>", 8), L"/xl/charts/chart1.xml");
  book.contentTypes()->addOverride(L"/xl/charts/chart1.xml", L"chart+xml");

  ISheetT<char>* copy = book.addSheet("Copy", data);
  ASSERT_NE(copy, nullptr) << book.errorMessage();
  EXPECT_DOUBLE_EQ(copy->readNum(0, 0), 7);
  // The copied name gets the scope of the new sheet, 1, and its reference turns from 'Data' to
  // 'Copy'; the original entry stays as it was.
  EXPECT_EQ(this->names(), L"Region@0='Data'!$A$1:$C$9;Region@1='Copy'!$A$1:$C$9;");
  auto* copyRels = book.template getXml<Relationships>(L"/xl/worksheets/_rels/sheet2.xml.rels");
  ASSERT_NE(copyRels, nullptr);
  EXPECT_EQ(copyRels->target(0, reltype::drawing), L"../drawings/drawing2.xml");
  // The typed lookup shows that the copy is again a Drawing of this flavour, not just some part
  // under that name.
  EXPECT_NE(book.template getXml<Drawing<TypeParam>>(L"/xl/drawings/drawing2.xml"), nullptr);
  auto* newDrawingRels = book.template getXml<Relationships>(L"/xl/drawings/_rels/drawing2.xml.rels");
  ASSERT_NE(newDrawingRels, nullptr);
  // Both relations must lead to the one new chart; a copy made per relation would also leave a
  // chart3.xml.
  EXPECT_EQ(newDrawingRels->target(0), L"../charts/chart2.xml");
  EXPECT_EQ(newDrawingRels->target(1), L"../charts/chart2.xml");
  EXPECT_EQ(book.template getXml<XFile>(L"/xl/charts/chart3.xml"), nullptr);
  EXPECT_EQ(book.contentTypes()->contentType(L"/xl/charts/chart2.xml"), L"chart+xml");
  EXPECT_EQ(drawingRels->target(0), L"../charts/chart1.xml");  // the source is untouched

  // A sheet of another book is refused.
  XMLBookImplT<char, TypeParam> other;
  ISheetT<char>* foreign = other.addSheet("F");
  EXPECT_EQ(book.addSheet("Foreign", foreign), nullptr);
}

TYPED_TEST(BookSheets, CopyRewritesSheetReferencesTokenByToken) {
  auto& book = this->book;
  ISheetT<char>* a = book.addSheet("A");
  ASSERT_NE(a, nullptr);
  // The sheet shares its name with column A, so a plain text replacement would also damage $A$1
  // and A1. Only the two names before '!' may change, and the quoted one keeps its quotes.
  this->addName(L"Pick", L"A!$A$1+SUM($A$1:A1)+'A'!B2", 0);
  ASSERT_NE(book.addSheet("B", a), nullptr) << book.errorMessage();
  EXPECT_EQ(this->names(),
            L"Pick@0=A!$A$1+SUM($A$1:A1)+'A'!B2;Pick@1=B!$A$1+SUM($A$1:A1)+'B'!B2;");
}

// Parts that belong to one sheet (comments, VML drawings, tables) are left out of a copy,
// together with the copy's references to them; everything else is kept.
TYPED_TEST(BookSheets, CopyLeavesOutPartsThatBelongToOneSheet) {
  auto& book = this->book;
  ISheetT<char>* data = book.addSheet("Data");
  ASSERT_NE(data, nullptr);
  const std::wstring base = L"http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  auto* rels = new Relationships();
  // The book keeps this very object, so relations added to it afterwards are seen when the sheet
  // is copied.
  book.addFile(rels, L"/xl/worksheets/_rels/sheet1.xml.rels");
  const std::wstring link = rels->addRelation(reltype::hyperlink, L"https://example.com/");
  rels->addRelation(base + L"comments", L"../comments1.xml");
  const std::wstring vml = rels->addRelation(base + L"vmlDrawing", L"../drawings/vmlDrawing1.vml");
  const std::wstring table = rels->addRelation(base + L"table", L"../tables/table1.xml");
  // The same kind of relation under the strict namespace; it must be left out as well, whichever
  // flavour the book has.
  rels->addRelation(L"http://purl.oclc.org/ooxml/officeDocument/relationships/table",
                    L"../tables/table2.xml");
  auto& ws = static_cast<XMLSheetImplT<char, TypeParam>*>(data)->xml();
  ws.get_tableParts().append_tablePart().set_id(table);
  // Only the normal flavour has legacyDrawing, and if constexpr keeps the access from being
  // compiled for the strict one.
  if constexpr (std::is_same<TypeParam, excelNormal_tag>::value)
    ws.get_legacyDrawing().set_id(vml);

  ISheetT<char>* copy = book.addSheet("Copy", data);
  ASSERT_NE(copy, nullptr) << book.errorMessage();
  auto* copyRels = book.template getXml<Relationships>(L"/xl/worksheets/_rels/sheet2.xml.rels");
  ASSERT_NE(copyRels, nullptr);
  // Of five relations the comments, the VML drawing and the two tables are dropped, which leaves
  // the hyperlink.
  ASSERT_EQ(copyRels->size(), 1u);
  // Looked up by the source's id: the relation keeps it, so references to it in the copied sheet
  // still resolve.
  EXPECT_EQ(copyRels->target(link), L"https://example.com/");
  const auto& copied = static_cast<XMLSheetImplT<char, TypeParam>*>(copy)->xml();
  // A tablePart left here would name a relation id that the copy no longer has.
  EXPECT_FALSE(copied.isset_tableParts());
  if constexpr (std::is_same<TypeParam, excelNormal_tag>::value) {
    EXPECT_FALSE(copied.isset_legacyDrawing());
    EXPECT_TRUE(ws.isset_legacyDrawing());
  }
  // The source keeps all of its own.
  EXPECT_EQ(rels->size(), 5u);
  EXPECT_TRUE(ws.isset_tableParts());
}

TYPED_TEST(BookSheets, ChartSheetsAndHiddenSheets) {
  auto& book = this->book;
  for (const char* n : {"A", "B", "C"}) ASSERT_NE(book.addSheet(n), nullptr);
  // The second sheet's part becomes a chart sheet.
  book.addFile(new XMLChartSheet("<chartsheet/>", 13), L"/xl/worksheets/sheet2.xml");
  // The type comes from the part behind the entry, as the sheet list itself hasn't changed.
  EXPECT_EQ(book.sheetType(1), SHEETTYPE_CHART);
  // The index is in range, but a chart sheet has no worksheet interface, so the result is null
  // with a message other than the range error.
  EXPECT_EQ(book.getSheet(1), nullptr);
  EXPECT_STREQ(book.errorMessage(), "sheet not found");
  book.root.get_sheets().get_sheet(0).set_state(L"hidden");
  // The chart sheet counts as visible, so B and C make 2.
  EXPECT_EQ(book.visibleSheetCount(), 2);
  book.setActiveSheet(0);
  // Sheet 0 is hidden, so the active index must move on; it passes over the chart sheet at 1 and
  // lands on 2.
  book.calcActiveSheet();
  EXPECT_EQ(book.activeSheet(), 2);
  book.root.get_sheets().get_sheet(2).set_state(L"veryHidden");
  book.calcActiveSheet();
  EXPECT_EQ(book.activeSheet(), 2);  // nothing else visible: stays
}

TYPED_TEST(BookSheets, ClearDefinedNameByScope) {
  auto& book = this->book;
  ASSERT_NE(book.addSheet("My Sheet"), nullptr);
  ASSERT_NE(book.addSheet("Other"), nullptr);
  // With no defined names the call returns false and must not create an empty list. The first
  // argument is the sheet the name's text must refer to, the last one the scope.
  EXPECT_FALSE(book.clearDefinedName(0, L"Region", -2));
  EXPECT_FALSE(book.root.isset_definedNames());
  this->addName(L"Region", L"'My Sheet'!$A$1", 0);
  this->addName(L"Region", L"'My Sheet'!$A$1", 1);
  this->addName(L"Region", L"'My Sheet'!$A$1");
  this->addName(L"Region", L"'MY SHEET'!$A$1");
  EXPECT_TRUE(book.clearDefinedName(0, L"Region", 0));
  // The sheet's name in a reference ignores letter case, as formulas read it.
  EXPECT_TRUE(book.clearDefinedName(0, L"Region", -1));
  EXPECT_EQ(this->names(), L"Region@1='My Sheet'!$A$1;");
  this->addName(L"Region", L"'Other'!$A$1");
  // With -2 the name local to sheet 1 goes too, since its text refers to sheet 0; the one that
  // refers to 'Other' stays.
  EXPECT_TRUE(book.clearDefinedName(0, L"Region", -2));
  EXPECT_FALSE(book.clearDefinedName(5, L"Region", -2));
  EXPECT_EQ(this->names(), L"Region@-='Other'!$A$1;");
}
