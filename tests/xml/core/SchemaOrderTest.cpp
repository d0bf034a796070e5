// Parts built from scratch through the generated accessors: elements come out in schema order
// whatever the order of the calls, choices stay valid, and the result validates against the
// ECMA-376 schemas with xmllint.
#include <gtest/gtest.h>

#include "TestUtil.h"
#include "core/kverror.h"
#include "xml/generated/DmlTransitional.h"
#include "xml/generated/Flavours.h"
#include "xml/generated/OpcContentTypes.h"
#include "xml/generated/OpcRelationships.h"
#include "xml/generated/SmlStrict.h"
#include "xml/generated/SmlTransitional.h"

namespace fs = std::filesystem;
using namespace korvo;
using namespace korvo_test;

namespace {

// Empty when the document validates, else xmllint's complaint; "skip" when it cannot run.
std::string validate(const std::string& text, const std::string& schema, const std::string& name) {
  // The skip answer comes before any file is written. Callers must tell it apart from a complaint,
  // as EXPECT_VALID does, since both are non-empty strings.
  fs::path dir = schemasDir();
  if (dir.empty() || !haveProgram("xmllint")) return "skip";
  // The name goes into the folder and the file, so each call needs its own: the two worksheet
  // flavours use "worksheet" and "worksheet_strict" and don't overwrite each other.
  fs::path file = scratchDir("xml_core_schema_" + name) / (name + ".xml");
  writeFile(file, text);
  // The redirection brings xmllint's complaints into the captured output, and --nonet keeps it
  // from fetching anything over the network.
  CommandResult r = runCommand("xmllint --noout --nonet --schema " + shellQuote((dir / schema).string()) + " " +
                               shellQuote(file.string()) + " 2>&1");
  return r.status == 0 ? std::string() : r.output + "\n" + text;
}

// Without xmllint or the schemas only the validation is left out, and the test is marked skipped.
#define EXPECT_VALID(text, schema, name)                                                    \
  do {                                                                                      \
    std::string problem = validate(text, schema, name);                                     \
    if (haveOrSkip(problem != "skip", "xmllint or the schemas are missing: not validated")) { \
      EXPECT_EQ(problem, "");                                                               \
    }                                                                                       \
  } while (0)

// Compares where each tag first occurs in the whole text, so a tag that repeats needs an attribute
// to single it out, as in <row r="1" and <row r="2". A failed ASSERT leaves only this helper, not
// the calling test.
void expectInOrder(const std::string& text, std::initializer_list<const char*> tags) {
  size_t last = 0;
  for (const char* tag : tags) {
    size_t at = text.find(tag);
    ASSERT_NE(at, std::string::npos) << tag << " missing in " << text;
    // Strictly greater, starting from 0: a tag at the very start of the text would count as out of
    // order, and so would the same tag listed twice.
    EXPECT_GT(at, last) << tag << " out of order in " << text;
    last = at;
  }
}

// A failed write is reported but doesn't stop the test; the checks that follow then run on
// whatever text came back.
template <class Root>
std::string write(const Root& root) {
  std::string out;
  xml::Status st = root.marshal(out);
  EXPECT_TRUE(st.ok()) << st.message;
  return out;
}

// Built back to front on purpose: the calls run against the schema order.
template <class Tag>
std::string buildWorksheet() {
  using S = Sml<Tag>;
  // The tag picks the transitional or the strict classes, and the calls below compile against
  // both, so the two flavours are built by identical steps.
  typename S::c_worksheet ws;
  // On a tree that isn't const, a getter makes the missing child and returns a reference to it, so
  // the setters that follow fill the element in place.
  auto& margins = ws.get_pageMargins();
  margins.set_footer(0.3);
  margins.set_header(0.3);
  margins.set_bottom(0.75);
  margins.set_top(0.75);
  margins.set_right(0.7);
  margins.set_left(0.7);
  auto& merges = ws.get_mergeCells();
  merges.append_mergeCell().set_ref(L"C1:D2");
  merges.set_count(1);
  auto& row2 = ws.get_sheetData().append_row();
  row2.set_r(2);
  // Schema order can't sort siblings of the same kind: rows are written by their place in the
  // list, not by their r. Row 2 was appended first, so row 1 has to be inserted at index 0 to come
  // out ahead of it.
  auto& row1 = ws.get_sheetData().insert_row(0);
  row1.set_ht(20.5);
  row1.set_customHeight(true);
  row1.set_r(1);
  auto& cell = row1.append_c();
  // Value, then reference, then formula: the output must still have r as an attribute and <f>
  // before <v>.
  cell.set_v(L"1.5");
  cell.set_r(L"A1");
  cell.get_f().set(L"SUM(B1:B2)");
  auto& text = row1.append_c();
  text.set_t(L"inlineStr");
  text.set_r(L"B1");
  // Given as plain text; the writer does the escaping, so the test looks for x &lt; y &amp; z in
  // the output.
  text.get_is().set_t(L"x < y & z");
  auto& col = ws.append_cols().append_col();
  col.set_width(12.25);
  col.set_max(2);
  col.set_min(1);
  ws.get_sheetFormatPr().set_defaultRowHeight(15);
  auto& view = ws.get_sheetViews().append_sheetView();
  view.get_pane().set_topLeftCell(L"B2");
  view.set_workbookViewId(0);
  ws.get_dimension().set_ref(L"A1:D2");
  ws.get_sheetPr().get_tabColor().set_rgb(L"FFFF0000");
  return write(ws);
}

}  // namespace

// Checks nothing itself. It gives the missing validator an entry of its own in the test results.
TEST(XmlSchemaOrder, ValidatorAvailable) {
  if (schemasDir().empty() || !haveProgram("xmllint"))
    GTEST_SKIP() << "xmllint or the schemas missing: parts built here are not validated";
}

TEST(XmlSchemaOrder, WorksheetBuiltInAnyOrderIsValid) {
  std::string text = buildWorksheet<excelNormal_tag>();
  // The list holds parents and children alike, so it checks the order inside sheetData too: row 1
  // with both its cells comes before row 2, though row 2 was made first.
  expectInOrder(text, {"<sheetPr", "<tabColor", "<dimension", "<sheetViews", "<sheetFormatPr", "<cols",
                       "<sheetData", "<row r=\"1\"", "<c r=\"A1\"", "<f>", "<v>", "<c r=\"B1\"", "<row r=\"2\"",
                       "<mergeCells", "<pageMargins"});
  // Attributes in schema order too (r before ht), values in the library's number text.
  EXPECT_NE(text.find("<row r=\"1\" ht=\"20.5\" customHeight=\"true\">"), std::string::npos) << text;
  EXPECT_NE(text.find("<is><t>x &lt; y &amp; z</t></is>"), std::string::npos) << text;
  EXPECT_VALID(text, "transitional/sml.xsd", "worksheet");
  // The namespace is checked on its own because that check also runs where xmllint is missing.
  std::string strictText = buildWorksheet<excelStrict_tag>();
  EXPECT_NE(strictText.find("xmlns=\"http://purl.oclc.org/ooxml/spreadsheetml/main\""), std::string::npos);
  EXPECT_VALID(strictText, "strict/sml.xsd", "worksheet_strict");
}

TEST(XmlSchemaOrder, StylesWithRepeatedChoiceKeepTheirItemOrder) {
  styles::c_styleSheet ss;
  // The cell formats come first here although the schema puts them last of the five collections,
  // and the number formats, which it puts first, are filled at the end.
  auto& xfs = ss.get_cellXfs();
  auto& xf = xfs.append_xf();
  xf.get_alignment().set_horizontal(L"center");
  xf.set_applyAlignment(true);
  xf.set_fontId(0);
  xfs.set_count(1);
  auto& font = ss.get_fonts().append_font();
  // In the font the order of calls is the order of output: name, sz, b. These are appended as
  // items of one list, unlike the single children reached by getters elsewhere in this test.
  font.append_name().set_val(L"Calibri");
  font.append_sz().set_val(11);
  font.append_b();
  ss.get_fonts().set_count(1);
  ss.get_borders().append_border().get_left().set_style(L"thin");
  ss.get_fills().append_fill().get_patternFill().set_patternType(L"none");
  ss.get_numFmts().append_numFmt().set_formatCode(L"0.000");
  // Index 0 reaches the format appended on the line before, so its id and its code end up on one
  // element.
  ss.get_numFmts().get_numFmt(0).set_numFmtId(164);
  std::string text = write(ss);
  expectInOrder(text, {"<numFmts", "<fonts", "<fills", "<borders", "<cellXfs"});
  // Items of a repeated choice stay in the order they were added: the font reads as a list.
  expectInOrder(text, {"<name val=\"Calibri\"/>", "<sz val=\"11\"/>", "<b/>"});
  // Sizes count one kind of item within the mixed list: the appended b counts even without a
  // value, and asking for the absent i gives 0.
  EXPECT_EQ(font.size_b(), 1u);
  EXPECT_EQ(font.size_i(), 0u);
  EXPECT_VALID(text, "transitional/sml.xsd", "styles");
}

TEST(XmlSchemaOrder, WorkbookSharedStringsAndPackagePartsValidate) {
  workbook::c_workbook wb;
  wb.get_calcPr().set_fullCalcOnLoad(true);
  auto& sheetEntry = wb.get_sheets().append_sheet();
  // This is the relationship id, written with the r prefix as r:id, and distinct from the plain
  // sheetId attribute set next.
  sheetEntry.set_id(L"rId1");
  sheetEntry.set_sheetId(1);
  sheetEntry.set_name(L"Sheet1");
  wb.get_bookViews().append_workbookView().set_activeTab(0);
  auto& name = wb.get_definedNames().append_definedName();
  // Plain set fills the text of the element, while set_name fills its name attribute.
  name.set(L"Sheet1!$A$1");
  name.set_name(L"_xlnm.Print_Area");
  name.set_localSheetId(0);
  std::string text = write(wb);
  expectInOrder(text, {"<bookViews", "<sheets", "<definedNames", "<calcPr"});
  EXPECT_NE(text.find("r:id=\"rId1\""), std::string::npos) << text;
  EXPECT_VALID(text, "transitional/sml.xsd", "workbook");

  sharedStringTable::c_sst sst;
  sst.append_si().set_t(L"plain");
  auto& spaced = sst.append_si();
  spaced.set_t(L" spaced ");
  // The getelem form returns the element instead of its text, which is what an attribute outside
  // the schema class has to hang on. It is set twice on purpose: namespace and local name identify
  // it, so the second call replaces the first and the count stays 1.
  spaced.getelem_t().setForeignAttribute(xml::xmlNamespaceUri, "xml", "space", "preserve");
  spaced.getelem_t().setForeignAttribute(xml::xmlNamespaceUri, "xml", "space", "preserve");
  EXPECT_EQ(spaced.getelem_t().foreignAttributes().size(), 1u);
  std::string sstText = write(sst);
  EXPECT_NE(sstText.find("<si><t xml:space=\"preserve\"> spaced </t></si>"), std::string::npos) << sstText;
  // Removal and lookup go by namespace and local name, without the prefix. An attribute that isn't
  // there is reported as a null pointer.
  spaced.getelem_t().removeForeignAttribute(xml::xmlNamespaceUri, "space");
  EXPECT_EQ(spaced.getelem_t().findForeignAttribute(xml::xmlNamespaceUri, "space"), nullptr);
  auto& rich = sst.append_si();
  // The run gets its text before its properties, though the schema wants rPr ahead of t;
  // validation below confirms that the writer puts them right.
  rich.append_r().set_t(L"bold");
  rich.get_r(0).get_rPr().append_b();
  sst.set_uniqueCount(2);
  EXPECT_VALID(write(sst), "transitional/sml.xsd", "sst");

  contentypes::c_Types types;
  // Default and Override form a repeated choice, so the schema accepts an Override ahead of a
  // Default.
  auto& over = types.append_Override();
  over.set_ContentType(L"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml");
  over.set_PartName(L"/xl/workbook.xml");
  auto& def = types.append_Default();
  def.set_Extension(L"xml");
  def.set_ContentType(L"application/xml");
  text = write(types);
  expectInOrder(text, {"<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"", "<Override"});
  EXPECT_VALID(text, "transitional/opc-contentTypes.xsd", "types");

  relationships::c_Relationships rels;
  auto& rel = rels.append_Relationship();
  rel.set_Target(L"xl/workbook.xml");
  rel.set_Type(L"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument");
  rel.set_Id(L"rId1");
  EXPECT_VALID(write(rels), "transitional/opc-relationships.xsd", "rels");
}

TEST(XmlSchemaOrder, DrawingWithPictureValidates) {
  drawing::c_wsDr dr;
  auto& anchor = dr.append_oneCellAnchor();
  // The call is made for its effect: the schema requires clientData, and the getter alone creates
  // it empty. The calls for fillRect and cNvPicPr below work the same way.
  anchor.get_clientData();
  auto& pic = anchor.get_pic();
  pic.get_spPr().get_prstGeom().set_prst(L"rect");
  pic.get_blipFill().get_blip().set_embed(L"rId1");
  pic.get_blipFill().get_stretch().get_fillRect();
  pic.get_nvPicPr().get_cNvPicPr();
  pic.get_nvPicPr().get_cNvPr().set_name(L"Picture 1");
  pic.get_nvPicPr().get_cNvPr().set_id(1);
  anchor.get_ext().set_cx(9525);
  anchor.get_ext().set_cy(9525);
  // The four parts of the position are set as row, colOff, col, rowOff, but must be written as
  // col, colOff, row, rowOff. Offsets are passed as text, columns and rows as numbers.
  anchor.get_from().set_row(0);
  anchor.get_from().set_colOff(L"0");
  anchor.get_from().set_col(1);
  anchor.get_from().set_rowOff(L"0");
  std::string text = write(dr);
  expectInOrder(text, {"<xdr:wsDr", "<xdr:oneCellAnchor", "<xdr:from", "<xdr:col>1</xdr:col>", "<xdr:colOff>",
                       "<xdr:row>", "<xdr:ext", "<xdr:pic", "<xdr:nvPicPr", "<xdr:blipFill", "<a:blip", "<xdr:spPr",
                       "<a:prstGeom", "<xdr:clientData"});
  EXPECT_VALID(text, "transitional/dml-spreadsheetDrawing.xsd", "drawing");

  // Anchors of different kinds keep the order in which they were added.
  dr.append_twoCellAnchor().set_editAs(L"oneCell");
  dr.append_oneCellAnchor();
  // One list holds the anchors of every kind, and childIndex tells the kind of each. The typed
  // accessors count within their own kind, so twoCellAnchor 0 is the item at index 1 here.
  const auto& items = dr.items();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0]->childIndex(), drawing::c_CT_Drawing::k_oneCellAnchor);
  EXPECT_EQ(items[1]->childIndex(), drawing::c_CT_Drawing::k_twoCellAnchor);
  EXPECT_EQ(items[2]->childIndex(), drawing::c_CT_Drawing::k_oneCellAnchor);
  EXPECT_EQ(dr.size_oneCellAnchor(), 2u);
  EXPECT_EQ(dr.get_twoCellAnchor(0).get_editAs(), L"oneCell");

  // Simple-typed elements read and write as their schema type; a text of another type fails.
  drawing::c_wsDr back;
  // This text was written before the two extra anchors were added, so the tree read back has the
  // single picture anchor.
  ASSERT_TRUE(back.unmarshal(text.data(), text.size()).ok());
  EXPECT_EQ(back.get_oneCellAnchor(0).get_from().get_col(), 1);
  std::string bad = text;
  // The 11 replaced characters are the start tag (9), the digit and the following <. Only the
  // digit changes, so the document stays well formed and the failure must come from the type of
  // col.
  bad.replace(bad.find("<xdr:col>1<"), 11, "<xdr:col>x<");
  xml::Status st = back.unmarshal(bad.data(), bad.size());
  EXPECT_EQ(st.code, xml::Errc::badValue) << st.message;
  // The message names the element without its prefix, so the search text has <col> rather than
  // <xdr:col>.
  EXPECT_NE(st.message.find("<col>x"), std::string::npos) << st.message;
}

// A filter column holds at most one of its branches, and a getter that makes a new branch drops
// the old one with its content. Reading through a getter that isn't const can therefore lose data;
// ask isset first.
TEST(XmlSchemaOrder, ChoiceBranchesReplaceEachOther) {
  sheet::c_CT_FilterColumn column;
  column.get_filters().append_filter().set_val(L"a");
  ASSERT_TRUE(column.isset_filters());
  column.get_top10().set_val(5);
  EXPECT_FALSE(column.isset_filters());
  EXPECT_TRUE(column.isset_top10());
  // Asking again for the branch that is there keeps it.
  column.get_top10().set_top(false);
  EXPECT_EQ(column.get_top10().get_val(), 5.0);
}

TEST(XmlSchemaOrder, AccessorsDefaultsEnumerationsAndCopies) {
  sheet::c_CT_Cell_Worker c;
  // An absent attribute reads as its default while isset stays false, so callers can tell a
  // default from a value really given.
  EXPECT_EQ(c.get_t(), L"n");  // the schema default
  EXPECT_FALSE(c.isset_t());
  EXPECT_EQ(c.getenum_t(), sheet::ST_CellType_n);
  c.set_t(L"inlineStr");
  EXPECT_EQ(c.getenum_t(), sheet::ST_CellType_inlineStr);
  EXPECT_THROW(c.set_t(L"q"), kverror);
  c.set_t(L"d");  // the strict date type, which other writers use in transitional files too
  EXPECT_EQ(c.get_t(), L"d");
  // The strict cell class takes the date type as well, so code shared by both flavours can set it
  // without a special case.
  strict::c_CT_Cell_Worker sc;
  sc.set_t(L"d");
  EXPECT_EQ(sc.get_t(), L"d");
  EXPECT_FALSE(c.get_ph());
  c.set_ph(true);
  c.set_s(5);
  c.get_f().set(L"A1+1");

  // Copies are deep: changing the formula and removing the style in the copy must leave the source
  // at A1+1 and 5. After unset the style reads as its default, 0.
  sheet::c_CT_Cell_Worker copy(c);
  copy.get_f().set(L"changed");
  copy.unset_s();
  EXPECT_EQ(c.get_f().get(), L"A1+1");
  EXPECT_EQ(c.get_s(), 5u);
  EXPECT_EQ(copy.get_s(), 0u);
  // The caller owns the object that clone returns, hence the unique_ptr.
  std::unique_ptr<sheet::c_CT_Cell_Worker> clone(c.clone());
  EXPECT_EQ(clone->get_f().get(), L"A1+1");
  // Reset clears attributes and children together. The clone was taken earlier and shares nothing
  // with the source, so it still has style 5.
  c.reset();
  EXPECT_FALSE(c.isset_f());
  EXPECT_FALSE(c.isset_s());
  EXPECT_EQ(clone->get_s(), 5u);

  // Const access to an absent child reads as empty without making it.
  const sheet::c_CT_Row row;
  EXPECT_EQ(row.get_extLst().size_ext(), 0u);
  EXPECT_FALSE(row.isset_extLst());
  sheet::c_CT_Row r2;
  // Indexed access doesn't create items as the getters of single children do: on an empty row both
  // reading index 0 and deleting index 3 throw.
  EXPECT_THROW(r2.get_c(0), kverror);
  EXPECT_THROW(r2.delete_c(3), kverror);
  r2.append_c().set_r(L"B1");
  r2.insert_c(0).set_r(L"A1");
  EXPECT_EQ(r2.get_c(0).get_r(), L"A1");
  EXPECT_EQ(r2.get_c(1).get_r(), L"B1");
  // The owning list serves to reorder (rows sorted by number, cells moved by a column insert).
  auto& cells = r2.items_c();
  // The list is held by reference, so swapping two entries reorders the row itself and index 0
  // becomes B1.
  std::swap(cells[0], cells[1]);
  EXPECT_EQ(r2.get_c(0).get_r(), L"B1");
  // Reading and writing report by status; check turns a failed status into the exception that the
  // accessors throw.
  EXPECT_THROW(xml::check(xml::Status{xml::Errc::badValue, "invalid attribute value: x"}), kverror);
  // hexBinary texts are checked when set and written upper case.
  sheet::c_CT_SheetProtection prot;
  // X, Y and Z are not hexadecimal digits, so the setter throws at once instead of leaving the
  // error to the writer.
  EXPECT_THROW(prot.set_password(L"XYZ1"), kverror);
  prot.set_password(L"cbeb");
  sheet::c_worksheet ws;
  // Puts an element built on its own into the worksheet. The password was set as cbeb, and the
  // output must show CBEB.
  ws.assign_sheetProtection(prot);
  std::string out;
  ASSERT_TRUE(ws.marshal(out).ok());
  EXPECT_NE(out.find("password=\"CBEB\""), std::string::npos) << out;
}
