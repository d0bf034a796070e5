// The package a new .xlsx book saves, part by part: books made from known calls through the
// public interface, each part compared whole as exact XML, so that an attribute or element
// added, lost or moved shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../../common/TestUtil.h"
#include "core/TextConv.h"
#include "korvo.h"
#include "xml/book/ZipReader.h"

using namespace korvo;

namespace {

using BookPtr = std::unique_ptr<IBookT<char>, void (*)(IBookT<char>*)>;

// Every entry of the saved package by name (without the leading '/').
std::map<std::string, std::string> partsOf(IBookT<char>& book) {
  const char* data = nullptr;
  unsigned size = 0;
  // EXPECT and not ASSERT, because the ASSERT macros return without a value and can't be used in a
  // function that returns a map.
  EXPECT_TRUE(book.saveRaw(&data, &size)) << book.errorMessage();
  ZipReader zip(data, size);
  std::map<std::string, std::string> parts;
  for (size_t i = 0; i < zip.size(); ++i) {
    const char* bytes = nullptr;
    size_t length = 0;
    // The buffer of each entry belongs to the caller and is released with free below, once its
    // bytes are copied into the map.
    zip.data(i, &bytes, &length);
    // substr(1) drops the leading '/' of the entry name. A null pointer is replaced by "", as
    // std::string must not be built from null.
    parts[toUtf8(zip.name(i)).substr(1)] = std::string(bytes ? bytes : "", length);
    std::free(const_cast<char*>(bytes));
  }
  return parts;
}

// Macros and not constants, so that the compiler can join them with the neighbouring literals into
// one string.
#define DECL "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
#define SML "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" " \
            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
#define REL_NS "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\""
#define REL_TYPE "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
#define CT "application/vnd.openxmlformats-officedocument.spreadsheetml."

// Left open on purpose: each case appends the override of its one further part and the closing
// tag. The order of the overrides counts, since the text is compared as a whole.
const char* const kTypesHead =
    DECL "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override ContentType=\"" CT "sheet.main+xml\" PartName=\"/xl/workbook.xml\"/>"
    "<Override ContentType=\"" CT "styles+xml\" PartName=\"/xl/styles.xml\"/>"
    "<Override ContentType=\"" CT "worksheet+xml\" PartName=\"/xl/worksheets/sheet1.xml\"/>";
const char* const kRootRels =
    DECL "<Relationships " REL_NS ">"
    "<Relationship Target=\"xl/workbook.xml\" Type=\"" REL_TYPE "officeDocument\" Id=\"rId1\"></Relationship>"
    "</Relationships>";
// Also left open. It uses up rId1 and rId2, so the third relation of each case, the shared strings
// or the second sheet, is rId3.
const char* const kBookRelsHead =
    DECL "<Relationships " REL_NS ">"
    "<Relationship Target=\"styles.xml\" Type=\"" REL_TYPE "styles\" Id=\"rId1\"></Relationship>"
    "<Relationship Target=\"worksheets/sheet1.xml\" Type=\"" REL_TYPE "worksheet\" Id=\"rId2\"></Relationship>";
// A new book's styles: one font, the two fills every reader expects, one border, one format.
const char* const kStyles =
    DECL "<styleSheet " SML "><fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
    "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
    "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles></styleSheet>";

// One book to build and the package it must save. A part missing from the map is an error as much
// as one with other text.
struct Case {
  const char* what;
  std::function<void(IBookT<char>&)> make;
  std::map<std::string, std::string> parts;  // the whole package
};

// The list is built once, on the first call, and later calls return the same one.
const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"one sheet with values, a shared string twice, view and page settings",
       [](IBookT<char>& book) {
         ISheetT<char>* sheet = book.addSheet("Data");
         ASSERT_NE(sheet, nullptr) << book.errorMessage();
         // Rows and columns count from 0, so the two strings land in A1 and A2. They share one
         // table entry: count is 2, uniqueCount is 1, and both cells store index 0.
         ASSERT_TRUE(sheet->writeStr(0, 0, "name"));
         ASSERT_TRUE(sheet->writeNum(0, 1, 2.5));
         ASSERT_TRUE(sheet->writeStr(1, 0, "name"));
         ASSERT_TRUE(sheet->writeBool(1, 1, true));
         // Saved as FF336699: the three components in hex behind an opaque alpha of FF.
         sheet->setTabColor(0x33, 0x66, 0x99);
         sheet->setDisplayGridlines(false);
         // One call sets both zoomScale and zoomScaleNormal to 150.
         sheet->setZoom(150);
         sheet->setLandscape(true);
         sheet->setPaper(static_cast<Paper>(9));  // A4
         // Setting one margin writes the whole pageMargins element, with the other five at their
         // defaults.
         sheet->setMarginLeft(1.25);
       },
       {{"[Content_Types].xml",
         std::string(kTypesHead) + "<Override ContentType=\"" CT "sharedStrings+xml\" "
                                   "PartName=\"/xl/sharedStrings.xml\"/></Types>"},
        {"_rels/.rels", kRootRels},
        {"xl/_rels/workbook.xml.rels",
         std::string(kBookRelsHead) + "<Relationship Target=\"sharedStrings.xml\" Type=\"" REL_TYPE
                                      "sharedStrings\" Id=\"rId3\"></Relationship></Relationships>"},
        {"xl/sharedStrings.xml",
         DECL "<sst " SML " count=\"2\" uniqueCount=\"1\"><si><t>name</t></si></sst>"},
        {"xl/styles.xml", kStyles},
        {"xl/workbook.xml",
         DECL "<workbook " SML "><workbookPr/><bookViews><workbookView activeTab=\"0\"/></bookViews>"
              "<sheets><sheet name=\"Data\" sheetId=\"1\" r:id=\"rId2\"/></sheets>"
              "<calcPr calcId=\"125725\" fullCalcOnLoad=\"true\"/></workbook>"},
        {"xl/worksheets/sheet1.xml",
         DECL "<worksheet " SML "><sheetPr><tabColor rgb=\"FF336699\"/></sheetPr><dimension ref=\"A1:B2\"/>"
              "<sheetViews><sheetView showGridLines=\"false\" zoomScale=\"150\" zoomScaleNormal=\"150\" "
              "workbookViewId=\"0\"/></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/><sheetData>"
              "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\"><v>2.5</v></c></row>"
              "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>0</v></c><c r=\"B2\" t=\"b\"><v>1</v></c></row></sheetData>"
              "<pageMargins left=\"1.25\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
              "footer=\"0.3\"/><pageSetup paperSize=\"9\" orientation=\"landscape\"/></worksheet>"}}},
      {"two sheets: a merge, frozen rows and a print area on the first, the second hidden",
       [](IBookT<char>& book) {
         ISheetT<char>* first = book.addSheet("First");
         ISheetT<char>* second = book.addSheet("Second");
         ASSERT_TRUE(first && second) << book.errorMessage();
         // Row 4, column 2 is C5. This cell stretches the dimension to A1:C5, beyond the merged
         // range. No text is written in this case, so the package must have no sharedStrings part.
         ASSERT_TRUE(first->writeNum(4, 2, -1));
         // The arguments are first and last row, then first and last column, so the range is
         // A1:C2.
         ASSERT_TRUE(first->setMerge(0, 1, 0, 2));
         // Freezes one row and no column: ySplit is 1, and the lower pane starts at A2.
         first->split(1, 0);
         // Takes rows before columns like the merge, giving $A$1:$C$5. It is saved in the workbook
         // part as a defined name local to sheet 0, not in the sheet.
         first->setPrintArea(0, 4, 0, 2);
         // The state goes into the sheet's entry in workbook.xml; the sheet part itself shows
         // nothing of it.
         ASSERT_TRUE(second->setHidden(SHEETSTATE_HIDDEN));
       },
       {{"[Content_Types].xml",
         std::string(kTypesHead) + "<Override ContentType=\"" CT "worksheet+xml\" "
                                   "PartName=\"/xl/worksheets/sheet2.xml\"/></Types>"},
        {"_rels/.rels", kRootRels},
        {"xl/_rels/workbook.xml.rels",
         std::string(kBookRelsHead) + "<Relationship Target=\"worksheets/sheet2.xml\" Type=\"" REL_TYPE
                                      "worksheet\" Id=\"rId3\"></Relationship></Relationships>"},
        {"xl/styles.xml", kStyles},
        {"xl/workbook.xml",
         DECL "<workbook " SML "><workbookPr/><bookViews><workbookView activeTab=\"0\"/></bookViews>"
              "<sheets><sheet name=\"First\" sheetId=\"1\" r:id=\"rId2\"/>"
              "<sheet name=\"Second\" sheetId=\"2\" state=\"hidden\" r:id=\"rId3\"/></sheets>"
              "<definedNames><definedName name=\"_xlnm.Print_Area\" localSheetId=\"0\">First!$A$1:$C$5"
              "</definedName></definedNames><calcPr calcId=\"125725\" fullCalcOnLoad=\"true\"/></workbook>"},
        // The merged range's cells other than the first are written as blanks of the format.
        {"xl/worksheets/sheet1.xml",
         DECL "<worksheet " SML "><dimension ref=\"A1:C5\"/><sheetViews><sheetView workbookViewId=\"0\">"
              "<pane xSplit=\"0\" ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozenSplit\"/>"
              "</sheetView></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/><sheetData>"
              "<row r=\"1\"><c r=\"B1\" s=\"0\"/><c r=\"C1\" s=\"0\"/></row>"
              "<row r=\"2\"><c r=\"A2\" s=\"0\"/><c r=\"B2\" s=\"0\"/><c r=\"C2\" s=\"0\"/></row>"
              "<row r=\"5\"><c r=\"C5\"><v>-1</v></c></row></sheetData>"
              "<mergeCells count=\"1\"><mergeCell ref=\"A1:C2\"/></mergeCells></worksheet>"},
        {"xl/worksheets/sheet2.xml",
         DECL "<worksheet " SML "><dimension ref=\"A1\"/><sheetFormatPr defaultRowHeight=\"15\"/>"
              "<sheetData/></worksheet>"}}},
  };
  return all;
}

TEST(NewBookParts, EveryPartIsWrittenExactly) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    // The deleter calls release(), so the book is freed through its own interface on each way out
    // of the loop body, early returns included.
    BookPtr book(kvCreateXMLBookA(), [](IBookT<char>* b) { b->release(); });
    c.make(*book);
    // An ASSERT that fails inside make leaves only the lambda, so the test must look at the flag
    // itself before it goes on with a half-built book.
    if (HasFatalFailure()) return;
    ASSERT_STREQ(book->errorMessage(), "ok");
    const std::map<std::string, std::string> parts = partsOf(*book);
    // The part names are compared first, because the loop below walks only the expected parts and
    // wouldn't notice a surplus one. Both maps are sorted by name, so the lists line up.
    std::vector<std::string> names, expectedNames;
    for (const auto& p : parts) names.push_back(p.first);
    for (const auto& p : c.parts) expectedNames.push_back(p.first);
    EXPECT_EQ(names, expectedNames);
    for (const auto& p : c.parts) {
      const auto found = parts.find(p.first);
      // A missing part is compared as "<absent>", which fails with a readable message and avoids
      // reading through end().
      EXPECT_EQ(found == parts.end() ? "<absent>" : found->second, p.second) << p.first;
    }
  }
}

#undef DECL
#undef SML
#undef REL_NS
#undef REL_TYPE
#undef CT

}  // namespace
