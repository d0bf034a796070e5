// Round trips of real package parts made by openpyxl, xlsxwriter and LibreOffice: every modelled
// part parses, writes, parses again to the same text, and compares equal to the original as a
// tree (an independent Python reader), so nothing the producers wrote is lost.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "TestUtil.h"
#include "xml/generated/DmlStrict.h"
#include "xml/generated/DmlTransitional.h"
#include "xml/generated/OpcContentTypes.h"
#include "xml/generated/OpcRelationships.h"
#include "xml/generated/SmlStrict.h"
#include "xml/generated/SmlTransitional.h"

namespace fs = std::filesystem;
using namespace korvo;
using namespace korvo_test;

namespace {

// The produced parts, in a folder of the calling test (ctest runs tests in parallel processes).
fs::path partsDir(bool withLibreOffice) {
  fs::path dir = scratchDir(std::string("xml_core_parts_") +
                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
  CommandResult r = runCommand(std::string(KORVO_PYTHON) + " " + shellQuote(sourcePath("xml/core/make_parts.py")) +
                               " " + shellQuote(dir.string()) + (withLibreOffice ? "" : " --no-libreoffice"));
  return r.status == 0 ? dir : fs::path();
}

// The schema a part validates against, empty when xmllint or the schemas are missing.
std::string schemaFor(const std::string& path) {
  static const bool tool = haveProgram("xmllint");
  fs::path dir = schemasDir();
  if (!tool || dir.empty()) return std::string();
  const char* file = "sml.xsd";
  if (path.find(".rels") != std::string::npos) file = "opc-relationships.xsd";
  else if (path.find("[Content_Types]") != std::string::npos) file = "opc-contentTypes.xsd";
  else if (path.find("drawings/") != std::string::npos) file = "dml-spreadsheetDrawing.xsd";
  return (dir / "transitional" / file).string();
}

bool validates(const fs::path& file, const std::string& schema) {
  return runCommand("xmllint --noout --nonet --schema " + shellQuote(schema) + " " + shellQuote(file.string()) +
                    " >/dev/null 2>&1").status == 0;
}

bool sameTree(const fs::path& a, const fs::path& b, std::string& difference) {
  CommandResult r = runCommand(std::string(KORVO_PYTHON) + " " + shellQuote(sourcePath("xml/core/same_tree.py")) +
                               " " + shellQuote(a.string()) + " " + shellQuote(b.string()));
  difference = r.output;
  return r.status == 0;
}

// Parses, writes, parses the output and writes again; both outputs must be the same, and so must
// the output of a copy of the tree. Returns the first output.
template <class Root>
std::string roundTrip(const std::string& bytes, const std::string& what) {
  Root first;
  xml::Status st = first.unmarshal(bytes.data(), bytes.size());
  EXPECT_TRUE(st.ok()) << what << ": " << st.message;
  std::string out1, out2, out3;
  EXPECT_TRUE(first.marshal(out1).ok()) << what;
  Root second;
  st = second.unmarshal(out1.data(), out1.size());
  EXPECT_TRUE(st.ok()) << what << ": " << st.message << "\n" << out1;
  EXPECT_TRUE(second.marshal(out2).ok());
  EXPECT_EQ(out1, out2) << what;
  Root copy(first);
  EXPECT_TRUE(copy.marshal(out3).ok());
  EXPECT_EQ(out1, out3) << what;
  return out1;
}

// The root class of a part, by its path; empty when the library keeps the part as bytes.
std::string writeBack(const std::string& path, const std::string& bytes) {
  auto ends = [&](const std::string& s) { return path.size() >= s.size() && path.compare(path.size() - s.size(), s.size(), s) == 0; };
  if (ends(".rels")) return roundTrip<relationships::c_Relationships>(bytes, path);
  if (ends("[Content_Types].xml")) return roundTrip<contentypes::c_Types>(bytes, path);
  if (ends("xl/workbook.xml")) return roundTrip<workbook::c_workbook>(bytes, path);
  if (ends("xl/styles.xml")) return roundTrip<styles::c_styleSheet>(bytes, path);
  if (ends("xl/sharedStrings.xml")) return roundTrip<sharedStringTable::c_sst>(bytes, path);
  if (path.find("xl/worksheets/sheet") != std::string::npos) return roundTrip<sheet::c_worksheet>(bytes, path);
  if (path.find("xl/tables/table") != std::string::npos) return roundTrip<table::c_table>(bytes, path);
  if (path.find("xl/drawings/drawing") != std::string::npos) return roundTrip<drawing::c_wsDr>(bytes, path);
  if (path.find("xl/comments") != std::string::npos) return roundTrip<sheet::c_comments>(bytes, path);
  return std::string();
}

}  // namespace

TEST(XmlRoundTrip, RealPartsSurviveParseAndWrite) {
  if (!pythonHas("openpyxl") || !pythonHas("xlsxwriter")) GTEST_SKIP() << "openpyxl/xlsxwriter missing";
  fs::path dir = partsDir(true);
  ASSERT_FALSE(dir.empty()) << "fixture script failed";
  fs::path outDir = scratchDir("xml_core_roundtrip");
  std::map<std::string, int> producers;
  int parts = 0, validated = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    std::string rel = fs::relative(entry.path(), dir).generic_string();
    if (rel.rfind("lo", 0) == 0 && rel.rfind("libreoffice/", 0) != 0) continue;  // LibreOffice's own files
    std::string out = writeBack(rel, readFile(entry.path()));
    if (out.empty()) continue;
    ++parts;
    ++producers[rel.substr(0, rel.find('/'))];
    fs::path written = outDir / rel;
    fs::create_directories(written.parent_path());
    writeFile(written, out);
    std::string difference;
    EXPECT_TRUE(sameTree(entry.path(), written, difference)) << rel << ": " << difference;
    // What the schema accepted as read, it accepts as written.
    std::string schema = schemaFor(rel);
    if (!schema.empty() && validates(entry.path(), schema)) {
      ++validated;
      EXPECT_TRUE(validates(written, schema)) << rel << " no longer validates";
    }
  }
  if (haveOrSkip(!schemaFor("x").empty(), "xmllint or the schemas are missing: parts not validated")) {
    EXPECT_GE(validated, 20);
  }
  EXPECT_GE(producers["openpyxl"], 7);
  EXPECT_GE(producers["xlsxwriter"], 10);
  EXPECT_GT(parts, 0);
}

// A transitional part turned strict by its namespaces reads with the strict classes only, and the
// transitional classes refuse it at the root (which makes the book retry in the other flavour).
TEST(XmlRoundTrip, StrictPartsReadOnlyInTheirFlavour) {
  if (!pythonHas("openpyxl") || !pythonHas("xlsxwriter")) GTEST_SKIP() << "openpyxl/xlsxwriter missing";
  fs::path dir = partsDir(false);
  ASSERT_FALSE(dir.empty());
  auto toStrict = [](std::string s) {
    const std::pair<std::string, std::string> map[] = {
        {"http://schemas.openxmlformats.org/spreadsheetml/2006/main", "http://purl.oclc.org/ooxml/spreadsheetml/main"},
        {"http://schemas.openxmlformats.org/officeDocument/2006/relationships",
         "http://purl.oclc.org/ooxml/officeDocument/relationships"},
        {"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing",
         "http://purl.oclc.org/ooxml/drawingml/spreadsheetDrawing"},
        {"http://schemas.openxmlformats.org/drawingml/2006/main", "http://purl.oclc.org/ooxml/drawingml/main"}};
    for (const auto& m : map)
      for (size_t p; (p = s.find(m.first)) != std::string::npos;) s.replace(p, m.first.size(), m.second);
    return s;
  };
  struct Case {
    const char* path;
  } cases[] = {{"openpyxl/xl/workbook.xml"}, {"openpyxl/xl/worksheets/sheet1.xml"}, {"xlsxwriter/xl/styles.xml"},
               {"xlsxwriter/xl/sharedStrings.xml"}, {"xlsxwriter/xl/tables/table1.xml"},
               {"xlsxwriter/xl/drawings/drawing1.xml"}};
  for (const Case& c : cases) {
    std::string path = c.path;
    std::string strictText = toStrict(readFile(dir / path));
    if (path.find("styles.xml") != std::string::npos) {
      // The strict CT_Border names its sides start and end.
      const std::pair<std::string, std::string> sides[] = {
          {"<left", "<start"}, {"</left>", "</start>"}, {"<right", "<end"}, {"</right>", "</end>"}};
      for (const auto& m : sides)
        for (size_t p; (p = strictText.find(m.first)) != std::string::npos;) strictText.replace(p, m.first.size(), m.second);
    }
    std::string transitionalText = readFile(dir / path);
    auto check = [&](auto strictRoot, auto normalRoot) {
      using S = decltype(strictRoot);
      using N = decltype(normalRoot);
      S s;
      xml::Status st = s.unmarshal(strictText.data(), strictText.size());
      EXPECT_TRUE(st.ok()) << path << ": " << st.message;
      std::string out;
      EXPECT_TRUE(s.marshal(out).ok());
      EXPECT_NE(out.find("purl.oclc.org/ooxml"), std::string::npos) << path;
      EXPECT_EQ(out.find("schemas.openxmlformats.org/spreadsheetml"), std::string::npos) << path;
      N n;
      st = n.unmarshal(strictText.data(), strictText.size());
      EXPECT_EQ(st.code, xml::Errc::unexpectedRoot) << path;
      EXPECT_NE(st.message.find("unexpected root element"), std::string::npos) << st.message;
      S s2;
      EXPECT_EQ(s2.unmarshal(transitionalText.data(), transitionalText.size()).code, xml::Errc::unexpectedRoot);
    };
    if (path.find("workbook.xml") != std::string::npos) check(strict::c_workbook(), workbook::c_workbook());
    else if (path.find("sheet1.xml") != std::string::npos) check(strict::c_worksheet(), sheet::c_worksheet());
    else if (path.find("styles.xml") != std::string::npos) check(strict::c_styleSheet(), styles::c_styleSheet());
    else if (path.find("sharedStrings") != std::string::npos) check(strict::c_sst(), sharedStringTable::c_sst());
    else if (path.find("table1") != std::string::npos) check(strict::c_table(), table::c_table());
    else check(strictdrawing::c_wsDr(), drawing::c_wsDr());
  }
}
