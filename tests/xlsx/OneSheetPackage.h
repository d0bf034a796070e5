// A one-sheet .xlsx package built in memory, for the tests that feed the reader hand-made parts.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "ZipBytes.h"
#include "core/TextConv.h"
#include "xml/book/ZipWriter.h"

namespace korvo_test {

// Builds a complete .xlsx archive in memory and returns it as a byte string. A test sets the
// string fields of a package and calls bytes(), which splices them into fixed XML templates, adds
// the resulting parts to a zip writer and returns the closed archive. The fields go in as raw XML
// with no escaping, so a test can supply malformed markup on purpose but must escape ordinary text
// itself. Building changes no field, so one package can be edited and built again.
const std::string kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// The name has no leading slash, as in "xl/workbook.xml"; bytes() adds it when the part goes into
// the archive.
struct Part {
  std::string name;
  std::string bytes;
};

// A one-sheet package ("S"): the sheet part is `before` + <sheetData>`data`</sheetData> +
// `after`; `names` is the content of the workbook's definedNames; `sst` the shared strings.
struct Package {
  // Elements that precede the rows, such as cols, belong in `before`, and those that follow, such
  // as mergeCells, in `after`; nothing here checks their order.
  std::string before, data = "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>", after, names;
  // Unlike `data`, this is the whole part, so a replacement must bring its own root element and
  // namespace.
  std::string sst = "<sst xmlns=\"" + kMain + "\"><si><t>x</t></si></sst>";

  std::string bytes() const {
    // A prefix that ends in a dot: each Override adds its own tail, such as "worksheet+xml".
    const std::string sheetType = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    // Part names, Override names and relationship targets must agree. For example, the sheet's
    // r:id "rId1" leads through workbook.xml.rels to worksheets/sheet1.xml, relative to xl/.
    std::vector<Part> parts = {
        {"[Content_Types].xml",
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/xl/workbook.xml\" ContentType=\"" + sheetType + "sheet.main+xml\"/>"
         "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"" + sheetType + "worksheet+xml\"/>"
         "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"" + sheetType + "sharedStrings+xml\"/>"
         "</Types>"},
        {"_rels/.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"" + rel + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", "<workbook xmlns=\"" + kMain + "\" xmlns:r=\"" + rel + "\"><sheets>"
                            "<sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets>" +
                                (names.empty() ? "" : "<definedNames>" + names + "</definedNames>") + "</workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"" + rel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId2\" Type=\"" + rel + "/sharedStrings\" Target=\"sharedStrings.xml\"/>"
         "</Relationships>"},
        {"xl/worksheets/sheet1.xml", "<worksheet xmlns=\"" + kMain + "\" xmlns:r=\"" + rel + "\">" + before +
                                         "<sheetData>" + data + "</sheetData>" + after + "</worksheet>"},
        {"xl/sharedStrings.xml", sst}};
    korvo::ZipWriter zip;
    for (const auto& p : parts) zip.add(korvo::toWide("/" + p.name), p.bytes.data(), p.bytes.size());
    // A zip's central directory comes after its entries, so the archive is closed before its bytes
    // are taken.
    zip.close();
    return archiveBytes(zip);
  }
};

}  // namespace korvo_test
