// Content the schemas do not model (markup compatibility blocks, extension lists, attributes of
// other namespaces) survives a round trip in its place with the namespace declarations it
// needs, also after edits; elements are matched by namespace, whatever the prefixes.
#include <gtest/gtest.h>

#include "TestUtil.h"
#include "xml/generated/SmlTransitional.h"

namespace fs = std::filesystem;
using namespace korvo;
using namespace korvo_test;

namespace {

const char sheetText[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
    "xmlns:x14ac=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac\" "
    "mc:Ignorable=\"x14ac\" extra=\"kept\">"
    "<x:dimension ref=\"A1\"/>"
    "<mc:AlternateContent><mc:Choice xmlns:x14=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main\" "
    "Requires=\"x14\"><x14:thing a=\"1\">text <x14:inner/> tail</x14:thing></mc:Choice>"
    "<mc:Fallback/></mc:AlternateContent>"
    "<x:sheetViews><x:sheetView workbookViewId=\"0\"/></x:sheetViews>"
    "<x:sheetData><x:row r=\"1\" x14ac:dyDescent=\"0.25\"><x:c r=\"A1\"><x:v>1</x:v></x:c></x:row></x:sheetData>"
    "<x:extLst><x:ext uri=\"{78C0D931-6437-407d-A8EE-F0AAD7539E65}\" "
    "xmlns:x14=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main\">"
    "<x14:conditionalFormattings><x14:conditionalFormatting/></x14:conditionalFormattings></x:ext></x:extLst>"
    "</x:worksheet>";

bool sameTree(const std::string& a, const std::string& b, std::string& difference) {
  // One folder per test: ctest runs the tests of this program in parallel processes.
  fs::path dir = scratchDir(std::string("xml_core_foreign_") +
                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
  writeFile(dir / "a.xml", a);
  writeFile(dir / "b.xml", b);
  CommandResult r = runCommand(std::string(KORVO_PYTHON) + " " + shellQuote(sourcePath("xml/core/same_tree.py")) +
                               " " + shellQuote((dir / "a.xml").string()) + " " + shellQuote((dir / "b.xml").string()));
  difference = r.output;
  return r.status == 0;
}

// The local name of the first element of kept content ("" when there is none) and the number of
// elements and texts directly inside it.
std::string firstLocal(const xml::RawContent& content) {
  xml::RawEvent e;
  size_t at = 0;
  return content.next(at, e) && e.kind == xml::RawEvent::start ? std::string(e.local) : std::string();
}

size_t childrenOfFirst(const xml::RawContent& content) {
  xml::RawEvent e;
  size_t at = 0, depth = 0, n = 0;
  while (content.next(at, e)) {
    if (e.kind == xml::RawEvent::end) {
      if (--depth == 0) break;
      continue;
    }
    if (depth == 1) ++n;
    if (e.kind == xml::RawEvent::start) ++depth;
  }
  return n;
}

xml::RawContent keptElement(const char* local) {
  xml::RawBuilder b;
  b.start("urn:x", "x", local);
  b.end();
  return b.take();
}

sheet::c_CT_Extension again_ext() {
  sheet::c_worksheet ws;
  EXPECT_TRUE(ws.unmarshal(sheetText, sizeof sheetText - 1).ok());
  return ws.get_extLst().get_ext(0);
}

}  // namespace

TEST(XmlForeignContent, KeptInPlaceWithTheirNamespaces) {
  sheet::c_worksheet ws;
  xml::Status st = ws.unmarshal(sheetText, sizeof sheetText - 1);
  ASSERT_TRUE(st.ok()) << st.message;
  EXPECT_EQ(ws.get_dimension().get_ref(), L"A1");
  EXPECT_EQ(ws.get_sheetData().get_row(0).get_c(0).get_v(), L"1");
  ASSERT_EQ(ws.foreignAttributes().size(), 2u);  // mc:Ignorable and extra
  ASSERT_EQ(ws.foreignElements().size(), 1u);
  ASSERT_EQ(ws.get_extLst().get_ext(0).size_any(), 1u);
  EXPECT_EQ(firstLocal(ws.get_extLst().get_ext(0).get_any(0).content()), "conditionalFormattings");

  std::string out;
  ASSERT_TRUE(ws.marshal(out).ok());
  std::string difference;
  EXPECT_TRUE(sameTree(sheetText, out, difference)) << difference << "\n" << out;
  // The prefixes named inside attribute values still resolve where they are used.
  EXPECT_NE(out.find("xmlns:x14ac=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac\""), std::string::npos);
  EXPECT_NE(out.find("<mc:Choice xmlns:x14="), std::string::npos) << out;

  // Edits around the kept block leave it between its neighbours.
  ws.get_sheetViews().append_sheetView().set_workbookViewId(1);
  ws.get_sheetPr().set_codeName(L"Sheet1");
  ASSERT_TRUE(ws.marshal(out).ok());
  size_t dim = out.find("dimension"), alt = out.find("<mc:AlternateContent"), views = out.find("sheetViews");
  EXPECT_LT(out.find("sheetPr"), dim);
  EXPECT_LT(dim, alt);
  EXPECT_LT(alt, views);
  // Removing its neighbour keeps it in the same slot.
  ws.unset_dimension();
  ASSERT_TRUE(ws.marshal(out).ok());
  EXPECT_LT(out.find("sheetPr"), out.find("<mc:AlternateContent"));
  EXPECT_LT(out.find("<mc:AlternateContent"), out.find("sheetViews"));

  // What the sheet's save drops, it can drop.
  ws.clearForeignAttributes();
  ws.clearForeignElements();
  ws.unset_extLst();
  ws.get_sheetData().get_row(0).clearForeignAttributes();
  ASSERT_TRUE(ws.marshal(out).ok());
  EXPECT_EQ(out.find("AlternateContent"), std::string::npos);
  EXPECT_EQ(out.find("dyDescent"), std::string::npos);
  EXPECT_EQ(out.find("extLst"), std::string::npos);

  // Raw content copies, swaps and resets like every element.
  sheet::c_CT_Extension ext(again_ext());
  sheet::c_CT_Extension other;
  other.swap(ext);
  EXPECT_EQ(ext.size_any(), 0u);
  ASSERT_EQ(other.size_any(), 1u);
  xml::RawElement raw(other.get_any(0));
  xml::RawElement empty;
  empty.swap(raw);
  EXPECT_EQ(firstLocal(empty.content()), "conditionalFormattings");
  EXPECT_TRUE(raw.content().empty());
  empty.reset();
  EXPECT_TRUE(empty.content().empty());
  EXPECT_EQ(childrenOfFirst(other.get_any(0).content()), 1u);

  // Copies carry the kept content.
  sheet::c_worksheet again;
  ASSERT_TRUE(again.unmarshal(sheetText, sizeof sheetText - 1).ok());
  sheet::c_worksheet copy(again);
  std::string a, b;
  ASSERT_TRUE(again.marshal(a).ok());
  ASSERT_TRUE(copy.marshal(b).ok());
  EXPECT_EQ(a, b);
}

// A kept block or attribute that names a prefix (markup compatibility names namespaces by their
// prefixes) declared on a modelled element, whose own declarations the writer does not repeat,
// gets that declaration back where it is used.
TEST(XmlForeignContent, DeclarationsOfModelledAncestorsFollowKeptBlocks) {
  const char text[] =
      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\">"
      "<sheetData xmlns:q=\"urn:q\"><row r=\"1\"><mc:AlternateContent><mc:Choice Requires=\"q\"/>"
      "</mc:AlternateContent></row><row r=\"2\" mc:Ignorable=\"q\"/>"
      "<row r=\"3\" xmlns:z=\"urn:z\" mc:Ignorable=\"z\"/></sheetData></worksheet>";
  sheet::c_worksheet ws;
  ASSERT_TRUE(ws.unmarshal(text, sizeof text - 1).ok());
  std::string out;
  ASSERT_TRUE(ws.marshal(out).ok());
  EXPECT_NE(out.find("<mc:AlternateContent xmlns:q=\"urn:q\">"), std::string::npos) << out;
  // So does a modelled element whose mc:Ignorable names one.
  EXPECT_NE(out.find("<row xmlns:q=\"urn:q\" r=\"2\" mc:Ignorable=\"q\"/>"), std::string::npos) << out;
  EXPECT_NE(out.find("<row xmlns:z=\"urn:z\" r=\"3\" mc:Ignorable=\"z\"/>"), std::string::npos) << out;
  std::string difference;
  EXPECT_TRUE(sameTree(text, out, difference)) << difference;
}

// Unusual prefixes: the main namespace under a prefix, the relationships namespace under
// another prefix while "r" means something else. Reading goes by namespace, and the writer never
// lets a prefix stand for the wrong namespace.
TEST(XmlForeignContent, PrefixesDoNotMatterOnlyNamespaces) {
  const char text[] =
      "<s:workbook xmlns:s=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"urn:not-relationships\" "
      "xmlns:rel=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
      "<s:sheets><s:sheet name=\"One\" sheetId=\"1\" rel:id=\"rId7\" r:id=\"other\"/></s:sheets></s:workbook>";
  workbook::c_workbook wb;
  xml::Status st = wb.unmarshal(text, sizeof text - 1);
  ASSERT_TRUE(st.ok()) << st.message;
  const auto& entry = wb.get_sheets().get_sheet(0);
  EXPECT_EQ(entry.get_id(), L"rId7");
  ASSERT_EQ(entry.foreignAttributes().size(), 1u);
  EXPECT_EQ(entry.foreignAttributes()[0].value, "other");
  std::string out;
  ASSERT_TRUE(wb.marshal(out).ok());
  std::string difference;
  EXPECT_TRUE(sameTree(text, out, difference)) << difference << "\n" << out;

  // A new workbook under the usual prefixes, with a foreign attribute whose prefix is taken.
  workbook::c_workbook fresh;
  auto& s = fresh.get_sheets().append_sheet();
  s.set_name(L"A");
  s.set_sheetId(1);
  s.set_id(L"rId1");
  s.addForeignAttribute({"urn:not-relationships", "r", "id", "x"});
  ASSERT_TRUE(fresh.marshal(out).ok());
  workbook::c_workbook back;
  ASSERT_TRUE(back.unmarshal(out.data(), out.size()).ok()) << out;
  EXPECT_EQ(back.get_sheets().get_sheet(0).get_id(), L"rId1");
  ASSERT_EQ(back.get_sheets().get_sheet(0).foreignAttributes().size(), 1u);
  EXPECT_EQ(back.get_sheets().get_sheet(0).foreignAttributes()[0].uri, "urn:not-relationships");
}

// An attribute whose namespace is declared for it alone (here a misspelt relationships URI, as a
// damaged file has it): its declaration goes ahead of the tag's attributes, where a read keeps
// it, so writing what was read gives the same text every round.
TEST(XmlForeignContent, DeclarationsForAttributesAreStableAcrossRounds) {
  const char text[] =
      "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
      "<sheets><sheet name=\"Data\" sheetId=\"1\" xmlns:q=\"urn:relatienships\" q:id=\"rId1\"/>"
      "<sheet name=\"Two\" sheetId=\"2\" b:id=\"rId2\" xmlns:b=\"urn:b\"/></sheets></workbook>";
  workbook::c_workbook wb;
  ASSERT_TRUE(wb.unmarshal(text, sizeof text - 1).ok());
  std::string first;
  ASSERT_TRUE(wb.marshal(first).ok());
  for (int round = 0; round < 2; ++round) {
    workbook::c_workbook again;
    ASSERT_TRUE(again.unmarshal(first.data(), first.size()).ok()) << first;
    std::string next;
    ASSERT_TRUE(again.marshal(next).ok());
    EXPECT_EQ(next, first);
  }
  std::string difference;
  EXPECT_TRUE(sameTree(text, first, difference)) << difference << "\n" << first;
}

// Assigning a raw element, as itself or through its base, copies its content and nothing else.
TEST(XmlForeignContent, RawElementsAssignTheirTree) {
  xml::RawElement a(keptElement("a")), b(keptElement("b")), c(keptElement("c"));
  b = a;
  EXPECT_EQ(firstLocal(b.content()), "a");
  a.content() = keptElement("changed");
  EXPECT_EQ(firstLocal(b.content()), "a");
  xml::Element& base = c;
  base = static_cast<const xml::Element&>(a);
  EXPECT_EQ(firstLocal(c.content()), "changed");
  xml::TextElement text;
  EXPECT_THROW(base = text, kverror);
  EXPECT_EQ(firstLocal(c.content()), "changed");
}

// Elements kept one after the other at one place share one entry (one item of an xsd:any run),
// which costs bytes, not objects, per element; they come back byte for byte, each with its
// attributes, texts and inner declarations, and runs at different places stay apart.
TEST(XmlForeignContent, RunsOfKeptElementsShareOneEntryAndComeBackAsRead) {
  const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  const std::string decls = "<worksheet xmlns=\"" + main + "\" xmlns:x14=\"urn:x14\" "
                            "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\">";
  const std::string run = "<x14:a/><x14:b k=\"v&amp;w\">text &lt;1&gt;</x14:b><x14:a/>"
                          "<q:c xmlns:q=\"urn:q\" q:k=\"1\"><q:d>x</q:d>tail</q:c>"
                          "<mc:AlternateContent><mc:Choice Requires=\"x14\"><x14:a/></mc:Choice></mc:AlternateContent>";
  const std::string text = decls + "<dimension ref=\"A1\"/>" + run + "<sheetData/>" + run +
                           "<extLst><ext uri=\"{U}\">" + run + "</ext></extLst></worksheet>";
  sheet::c_worksheet ws;
  xml::Status st = ws.unmarshal(text.data(), text.size());
  ASSERT_TRUE(st.ok()) << st.message;
  ASSERT_EQ(ws.foreignElements().size(), 2u);  // after dimension, after sheetData
  ASSERT_EQ(ws.get_extLst().get_ext(0).size_any(), 1u);
  EXPECT_EQ(firstLocal(ws.foreignElements()[0].content), "a");
  std::string out;
  ASSERT_TRUE(ws.marshal(out).ok());
  const std::string expectedRun =
      "<x14:a/><x14:b k=\"v&amp;w\">text &lt;1&gt;</x14:b><x14:a/>"
      "<q:c xmlns:q=\"urn:q\" q:k=\"1\"><q:d>x</q:d>tail</q:c>"
      "<mc:AlternateContent><mc:Choice Requires=\"x14\"><x14:a/></mc:Choice></mc:AlternateContent>";
  const std::string expected = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n" + decls +
                               "<dimension ref=\"A1\"/>" + expectedRun + "<sheetData/>" + expectedRun +
                               "<extLst><ext uri=\"{U}\">" + expectedRun + "</ext></extLst></worksheet>";
  EXPECT_EQ(out, expected);
  // A copy writes the same; clearing drops the runs.
  sheet::c_worksheet copy(ws);
  std::string copied;
  ASSERT_TRUE(copy.marshal(copied).ok());
  EXPECT_EQ(copied, out);
  ws.clearForeignElements();
  ASSERT_TRUE(ws.marshal(out).ok());
  EXPECT_EQ(out.find("<x14:b "), out.rfind("<x14:b "));  // the extLst's run alone
}

// Content made by separate builders (each with its own name table) joins in one entry and
// writes in order: names are looked up in the table each part was made with.
TEST(XmlForeignContent, ContentOfSeparateTablesJoins) {
  sheet::c_worksheet ws;
  xml::RawBuilder first;
  first.start("urn:p", "p", "one", {{"", "", "k", "1"}});
  first.addBinding("z", "urn:z");
  first.text("t");
  first.end();
  ws.addForeignElement(-1, 0, first.take());
  xml::RawBuilder second;
  second.start("urn:q", "q", "two");
  second.start("urn:p", "p", "three");
  second.end();
  second.end();
  ws.addForeignElement(-1, 0, second.take());
  ws.addForeignElement(-1, 0, keptElement("four"));
  ASSERT_EQ(ws.foreignElements().size(), 1u);
  std::string out;
  ASSERT_TRUE(ws.marshal(out).ok());
  EXPECT_NE(out.find("><p:one xmlns:z=\"urn:z\" xmlns:p=\"urn:p\" k=\"1\">t</p:one>"
                     "<q:two xmlns:q=\"urn:q\"><p:three xmlns:p=\"urn:p\"/></q:two>"
                     "<x:four xmlns:x=\"urn:x\"/>"),
            std::string::npos)
      << out;
}

// Details every other reader passes over: an element of the schema's own namespace where the
// schema has none (kept in its place like foreign markup), an empty number (absent) and a count
// hint that is wrong in form or overflows (absent). Values that are wrong otherwise still fail.
TEST(XmlForeignContent, UnknownOwnElementsEmptyNumbersAndBadCountsAreTolerated) {
  const std::string ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  const std::string text = "<worksheet xmlns=\"" + ns + "\"><dimension ref=\"A1\"/><futureThing a=\"1\"><x/></futureThing>"
                           "<sheetData><row r=\"1\" s=\"\" spans=\"\"><c r=\"A1\" s=\"\"><v>1</v></c></row></sheetData>"
                           "<mergeCells count=\"99999999999999999999\"><mergeCell ref=\"A1:B2\"/></mergeCells></worksheet>";
  sheet::c_worksheet ws;
  xml::Status st = ws.unmarshal(text.data(), text.size());
  ASSERT_TRUE(st.ok()) << st.message;
  const auto& row = ws.get_sheetData().get_row(0);
  EXPECT_FALSE(row.isset_s());
  EXPECT_FALSE(row.get_c(0).isset_s());
  EXPECT_FALSE(ws.get_mergeCells().isset_count());
  EXPECT_EQ(ws.get_mergeCells().size_mergeCell(), 1u);
  ASSERT_EQ(ws.foreignElements().size(), 1u);
  std::string out;
  ASSERT_TRUE(ws.marshal(out).ok());
  // Kept where it stood: after dimension, before sheetData.
  const size_t kept = out.find("<futureThing a=\"1\"><x/></futureThing>");
  ASSERT_NE(kept, std::string::npos) << out;
  EXPECT_LT(out.find("<dimension"), kept);
  EXPECT_LT(kept, out.find("<sheetData"));
  EXPECT_EQ(out.find("count="), std::string::npos) << out;

  const std::string wrong = "<worksheet xmlns=\"" + ns + "\"><sheetData><row r=\"x\"/></sheetData></worksheet>";
  sheet::c_worksheet other;
  EXPECT_EQ(other.unmarshal(wrong.data(), wrong.size()).code, xml::Errc::badValue);
}
