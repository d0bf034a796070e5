// The sheet against other programs: formulas (shared groups included) as openpyxl and
// LibreOffice read them, and the parts the sheet writes against the ECMA-376 schemas.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "SheetFakes.h"
#include "TestUtil.h"

using namespace korvo;
using namespace korvo_test;
namespace fs = std::filesystem;

namespace {

std::string fileText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Reads every formula a producer's part lists in its expected file, in the flavour Tag (a
// transitional part is moved to the strict namespace first); the number of cells read.
template <class Tag>
int checkFormulas(const fs::path& dir, const std::string& name) {
  std::string text = fileText(dir / (name + ".sheet.xml"));
  if (std::is_same<Tag, excelStrict_tag>::value) {
    const std::string from = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    for (size_t at; (at = text.find(from)) != std::string::npos;)
      text.replace(at, from.size(), SmlNamespace<excelStrict_tag>::uri);
  }
  FakeBook<char, Tag> book;
  TestSheet<char, Tag> sheet(text.data(), text.size(), -1, -1);
  sheet.setBook(&book);
  std::ifstream expected(dir / (name + ".expected"));
  std::string line;
  int cells = 0;
  while (std::getline(expected, line)) {
    std::istringstream ls(line);
    int row, col;
    std::string formula;
    ls >> row >> col;
    std::getline(ls >> std::ws, formula);
    const char* got = sheet.readFormula(row, col);
    EXPECT_NE(got, nullptr) << name << " " << line << ": " << book.msg;
    if (!got) continue;
    EXPECT_EQ("=" + std::string(got), formula) << name << " at " << row << "," << col;
    ++cells;
  }
  return cells;
}

TEST(SheetInterop, FormulasReadAsOpenpyxlAndLibreOfficeReadThem) {
  if (!pythonHas("openpyxl") || !pythonHas("xlsxwriter")) GTEST_SKIP() << "openpyxl or xlsxwriter missing";
  fs::path dir = scratchDir("xml_sheet_formula_files");
  CommandResult r = runCommand(std::string(KORVO_PYTHON) + " " +
                               shellQuote(sourcePath("xml/sheet/make_formula_files.py")) + " " +
                               shellQuote(dir.string()));
  ASSERT_EQ(r.status, 0);
  const bool libreOffice = haveOrSkip(haveProgram("soffice"), "LibreOffice is missing");
  for (const char* name : {"xlsxwriter", "openpyxl", "shared", "libreoffice"}) {
    if (std::string(name) == "libreoffice" && !libreOffice) continue;
    ASSERT_TRUE(fs::exists(dir / (std::string(name) + ".sheet.xml"))) << name << " made no file";
    EXPECT_EQ(checkFormulas<excelNormal_tag>(dir, name), 42) << name;
    EXPECT_EQ(checkFormulas<excelStrict_tag>(dir, name), 42) << name << " (strict)";
  }
}

// The schema a flavour's worksheet validates against, empty when xmllint or the schemas are
// missing.
template <class Tag>
fs::path schemaFor() {
  if (!haveProgram("xmllint")) return fs::path();
  return schemasDir() / (std::is_same<Tag, excelStrict_tag>::value ? "strict" : "transitional") / "sml.xsd";
}

template <class Tag>
class SheetSchema : public testing::Test {};
using Tags = testing::Types<excelNormal_tag, excelStrict_tag>;
TYPED_TEST_SUITE(SheetSchema, Tags);

TYPED_TEST(SheetSchema, WrittenPartsValidate) {
  fs::path schema = schemaFor<TypeParam>();
  if (schema.empty()) GTEST_SKIP() << "xmllint or the schemas are missing";
  fs::path dir = scratchDir(std::string("xml_sheet_schema_") +
                            (std::is_same<TypeParam, excelStrict_tag>::value ? "strict" : "transitional"));
  // A loaded part with the forms the sheet keeps (inline strings, shared formulas, foreign content
  // that saving writes back), then every kind of edit on top.
  std::string text = sheetXml<TypeParam>(
      "<sheetFormatPr defaultRowHeight=\"15\" x14ac:dyDescent=\"0.25\"/><cols><col min=\"1\" max=\"3\" width=\"12\" "
      "customWidth=\"1\"/></cols><sheetData><row r=\"1\" spans=\"1:3\" x14ac:dyDescent=\"0.25\">"
      "<c r=\"A1\" t=\"inlineStr\"><is><t>x</t></is></c>"
      "<c r=\"B1\"><f t=\"shared\" ref=\"B1:B2\" si=\"0\">A1&amp;1</f><v>1</v></c></row>"
      "<row r=\"2\"><c r=\"B2\"><f t=\"shared\" si=\"0\"/><v>2</v></c></row></sheetData>"
      "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"
      "<extLst><ext uri=\"{X}\"><x14ac:a/></ext></extLst>",
      " xmlns:x14ac=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac\"");
  FakeBook<char, TypeParam> book;
  TestSheet<char, TypeParam> sheet(text.data(), text.size(), -1, -1);
  sheet.setBook(&book);
  ASSERT_TRUE(sheet.writeNum(3, 0, 1.5, book.format(2)));
  ASSERT_TRUE(sheet.writeStr(3, 1, "s"));
  ASSERT_TRUE(sheet.writeBool(3, 2, true));
  ASSERT_TRUE(sheet.writeError(3, 3, ERRORTYPE_DIV0));
  ASSERT_TRUE(sheet.writeBlank(3, 4, book.format(1)));
  ASSERT_TRUE(sheet.writeFormulaStr(4, 0, "CONCAT(\"a\",\"b\")", "ab"));
  ASSERT_TRUE(sheet.setRow(5, 20, book.format(3), true));
  ASSERT_TRUE(sheet.groupRows(6, 8, true));
  ASSERT_TRUE(sheet.setCol(2, 6, 8, book.format(4)));
  ASSERT_TRUE(sheet.groupCols(4, 5, true));
  ASSERT_TRUE(sheet.setMerge(10, 11, 0, 2));
  ASSERT_TRUE(sheet.insertRow(2, 2));
  ASSERT_TRUE(sheet.removeCol(1, 1));
  ASSERT_TRUE(sheet.writeNum(0, 1, 2));  // over the master of the shared formula
  std::string out;
  sheet.save(out);
  EXPECT_NE(out.find("<extLst><ext uri=\"{X}\"><x14ac:a/></ext></extLst>"), std::string::npos) << out;
  // The schema knows nothing of the x14ac attributes a consumer ignores: they are taken out, as
  // such a consumer would, before the rest is validated.
  const std::string ignorable = " x14ac:dyDescent=\"0.25\"";
  EXPECT_NE(out.find(ignorable), std::string::npos) << out;
  for (size_t at; (at = out.find(ignorable)) != std::string::npos;) out.erase(at, ignorable.size());
  fs::path file = dir / "sheet1.xml";
  std::ofstream(file, std::ios::binary) << out;
  CommandResult r = runCommand("xmllint --noout --nonet --schema " + shellQuote(schema.string()) + " " +
                               shellQuote(file.string()) + " 2>&1");
  EXPECT_EQ(r.status, 0) << r.output << "\n" << out;

  TestSheet<char, TypeParam> empty;
  out.clear();
  empty.save(out);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << out;
  r = runCommand("xmllint --noout --nonet --schema " + shellQuote(schema.string()) + " " + shellQuote(file.string()) +
                 " 2>&1");
  EXPECT_EQ(r.status, 0) << r.output << "\n" << out;
}

}  // namespace
