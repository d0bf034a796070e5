// The package parts built on the XML layer: content types, relationships and shared strings,
// written from known input and compared as exact XML, and their indexes after edits.
#include <gtest/gtest.h>

#include <string>

#include "core/kverror.h"
#include "xml/book/ContentTypes.h"
#include "xml/book/Relationships.h"
#include "xml/book/SharedStrings.h"
#include "../../common/TestUtil.h"
#include "core/TextConv.h"
#include "xml/book/BinaryFile.h"
#include "xml/book/XGenerator.h"
#include "xml/book/XMLBookImplT.h"
#include "xml/book/XMLChartSheet.h"
#include "xml/objects/Drawing.h"
#include "xml/sheet/XMLSheetImplT.h"
#include "xml/styles/Styles.h"
#include "xml/styles/XMLFontImplT.h"
#include "xml/styles/XMLFormatImplT.h"
#include <memory>
#include <typeinfo>

using namespace korvo;

namespace {

// Any class with a save(std::string&) can be passed. The part is taken by non-const reference and
// saved into a fresh string, so two calls on the same object never mix their output.
template <class Part>
std::string xmlOf(Part& part) {
  std::string text;
  part.save(text);
  return text;
}

// The declaration ends in a line break and the root element follows at once, so the expected texts
// are this constant plus XML with no other white space between elements.
const std::string kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

}  // namespace

// Edits come first, then the exact text, then lookups, then deletions. The order matters: each
// block relies on the entries that the calls above it left behind.
TEST(BookContentTypes, WrittenExactlyAndAnsweredByOverrideThenDefault) {
  ContentTypes ct;
  ct.addDefault(L"rels", L"application/vnd.openxmlformats-package.relationships+xml");
  ct.addDefault(L"xml", L"application/xml");
  ct.addOverride(L"/xl/workbook.xml", L"main");
  ct.addOverride(L"/xl/workbook.xml", L"template");  // replaced, not added
  // Extensions are matched without regard to case, so the next call replaces the type of this
  // entry. The entry keeps its place and its first spelling: the output has Extension="PNG" with
  // image/x-png.
  ct.addDefault(L"PNG", L"image/png");
  ct.addDefault(L"png", L"image/x-png");               // same extension in other case
  // Entries are written in the order they were first added, with defaults and overrides mixed: two
  // defaults, the override, then the PNG default. A change that grouped them by kind would break
  // this comparison.
  EXPECT_EQ(xmlOf(ct),
            kDecl +
                "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package."
                "relationships+xml\"/><Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                "<Override ContentType=\"template\" PartName=\"/xl/workbook.xml\"/>"
                "<Default Extension=\"PNG\" ContentType=\"image/x-png\"/></Types>");
  // A part name is found with or without the leading slash and with backslashes in place of
  // slashes. The override wins over the default for xml, which would have answered
  // application/xml.
  EXPECT_EQ(ct.contentType(L"xl/workbook.xml"), L"template");
  EXPECT_EQ(ct.contentType(L"\\xl\\workbook.xml"), L"template");
  EXPECT_EQ(ct.contentType(L"/xl/media/image1.png"), L"image/x-png");
  EXPECT_EQ(ct.contentType(L"/xl/other.xml"), L"application/xml");
  // With no extension, or nothing after the dot, no default can apply. The answer is then an empty
  // string and not an exception.
  EXPECT_EQ(ct.contentType(L"/xl/noext"), L"");
  EXPECT_EQ(ct.contentType(L"/xl/dot."), L"");

  ct.delOverride(L"/XL/workbook.xml");  // case counts
  EXPECT_EQ(ct.contentType(L"/xl/workbook.xml"), L"template");
  // With the override gone the same name falls back to the default of its extension, xml.
  ct.delOverride(L"/xl/workbook.xml");
  EXPECT_EQ(ct.contentType(L"/xl/workbook.xml"), L"application/xml");
}

TEST(BookContentTypes, LoadedDuplicatesAnswerWithTheLaterAndAreKept) {
  // The two extensions differ only in case, so for lookups they are one key with two types, a and
  // b.
  const std::string part =
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"bin\" ContentType=\"a\"/><Default Extension=\"BIN\" ContentType=\"b\"/>"
      "</Types>";
  ContentTypes ct(part.data(), part.size());
  EXPECT_EQ(ct.contentType(L"/x.bin"), L"b");
  EXPECT_NE(xmlOf(ct).find("ContentType=\"a\""), std::string::npos);
  // The pointer is valid but the length is 0: empty input is refused with an exception and does
  // not count as an empty part.
  EXPECT_THROW(ContentTypes(part.data(), 0), kverror);
  EXPECT_THROW(ContentTypes("<Types/>", 8), kverror);  // no namespace: another root
}

TEST(BookRelationships, NewIdsFollowTheHighestEverUsed) {
  Relationships rels;
  EXPECT_EQ(rels.addRelation(reltype::styles, L"styles.xml"), L"rId1");
  EXPECT_EQ(rels.addRelation(reltype::hyperlink, L"http://example.com/"), L"rId2");
  // The hyperlink relation gets TargetMode="External" although the caller passed just a type and a
  // target; the styles relation gets no TargetMode. The attribute order and the separate closing
  // tags are part of the expected text.
  EXPECT_EQ(xmlOf(rels),
            kDecl +
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                "relationships\"><Relationship Target=\"styles.xml\" Type=\"http://schemas."
                "openxmlformats.org/officeDocument/2006/relationships/styles\" Id=\"rId1\">"
                "</Relationship><Relationship TargetMode=\"External\" Target=\"http://example.com/\" "
                "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                "hyperlink\" Id=\"rId2\"></Relationship></Relationships>");
  // The number of a deleted relation is not given out again. After rId2 is removed the next id is
  // rId3, so an id still held elsewhere cannot come to mean a different target.
  rels.delRelation(L"rId2");
  EXPECT_EQ(rels.addRelation(L"t", L"x"), L"rId3");
  rels.delRelation(L"rId99");  // nothing
  EXPECT_EQ(rels.size(), 2u);

  // The ids test how the highest number is read: 3 and 12 count, abc has no number, and
  // 99999999999999 is too large for a 32-bit int and is passed over. The highest is therefore 12.
  const std::string part =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId3\" Type=\"T\" Target=\"a\"/>"
      "<Relationship Id=\"rId12\" Type=\"T\" Target=\"b\"/>"
      "<Relationship Id=\"abc\" Type=\"U\" Target=\"c\"/>"
      "<Relationship Id=\"rId99999999999999\" Type=\"U\" Target=\"d\"/></Relationships>";
  Relationships loaded(part.data(), part.size());
  EXPECT_EQ(loaded.highestId(), 12);
  // The copy takes over the highest id along with the relations, so its first new one is rId13.
  // The four relations of the source must stay as they were.
  Relationships copy(loaded);
  EXPECT_EQ(copy.addRelation(L"T", L"e"), L"rId13");
  EXPECT_EQ(loaded.size(), 4u);  // the copy is independent
  EXPECT_EQ(loaded.target(L"rId12"), L"b");
  // An unknown id, an index past the end and a type that does not occur each give an empty string,
  // so a caller has to test the result for emptiness.
  EXPECT_EQ(loaded.target(L"rId99"), L"");
  EXPECT_EQ(loaded.target(5), L"");
  EXPECT_EQ(loaded.target(0, L"absent"), L"");
  // With a type given, the index counts from 0 among relations of that type only. For T these are
  // rId3 and rId12, so index 1 is rId12 with target b.
  EXPECT_EQ(loaded.target(1, L"T"), L"b");
  EXPECT_EQ(loaded.size(L"T"), 2);
}

TEST(BookRelationships, IterationAndLookupByTarget) {
  Relationships rels;
  // Targets count from 0 and ids from 1: t0 is rId1, t9 is rId10 and t10 is rId11. The checks
  // below depend on this shift by one.
  for (int i = 0; i < 11; ++i) rels.addRelation(L"T", L"t" + std::to_wstring(i));
  // firstTargetByType sets the position from which nextTarget goes on, so the two calls share
  // state inside the object. A search that finds nothing also ends the iteration, and the
  // following nextTarget returns an empty string.
  EXPECT_EQ(rels.firstTargetByType(L"T"), L"t0");
  EXPECT_EQ(rels.nextTarget(), L"t1");
  EXPECT_EQ(rels.firstTargetByType(L"none"), L"");
  EXPECT_EQ(rels.nextTarget(), L"");
  // Id order, not document order: rId10 comes before rId2.
  EXPECT_EQ(rels.addRelationIfNotExist(L"other", L"t9"), L"rId10");
  // The call above found t9 under type T although it asked for type other, so the target alone
  // decides whether a relation exists. Here the target is new, and the id after rId11 is given.
  EXPECT_EQ(rels.addRelationIfNotExist(L"other", L"new"), L"rId12");
  // Index 0 of type T is rId1, whose target becomes z. Deleting by that target then removes rId1,
  // which the last line confirms. An index past the end returns false.
  EXPECT_TRUE(rels.setTarget(0, L"z", L"T"));
  EXPECT_FALSE(rels.setTarget(50, L"z", L"T"));
  rels.delRelationByTarget(L"z");
  EXPECT_EQ(rels.target(L"rId1"), L"");
}

// The fixture holds no data. Its parameter only carries the flavour tag, so each typed test below
// runs once per flavour, with TypeParam choosing the namespaces.
template <class Tag>
class BookSharedStrings : public ::testing::Test {};
using Flavours = ::testing::Types<excelNormal_tag, excelStrict_tag>;
TYPED_TEST_SUITE(BookSharedStrings, Flavours);

// addString returns the position of the text and gives an equal text its earlier position. The
// third call therefore returns 0 again, and the empty string is an ordinary item with position 2.
TYPED_TEST(BookSharedStrings, EqualTextsShareOneItemAndBlanksArePreserved) {
  SharedStrings<TypeParam> sst;
  EXPECT_EQ(sst.addString(L"a b"), 0u);
  EXPECT_EQ(sst.addString(L" a"), 1u);
  EXPECT_EQ(sst.addString(L"a b"), 0u);
  EXPECT_EQ(sst.addString(L""), 2u);
  // A control character cannot stand in XML 1.0, so it is stored in the escaped form _x0001_. The
  // second call passes the raw text again and must find the escaped item, which requires escaping
  // before the search.
  EXPECT_EQ(sst.addString(std::wstring(L"x\x01y")), 3u);
  EXPECT_EQ(sst.addString(std::wstring(L"x\x01y")), 3u);
  EXPECT_EQ(sst.stringByIndex(3), L"x_x0001_y");
  const bool normal = std::is_same<TypeParam, excelNormal_tag>::value;
  const std::string ns = normal ? "http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                                  "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/"
                                  "2006/relationships"
                                : "http://purl.oclc.org/ooxml/spreadsheetml/main\" xmlns:r=\""
                                  "http://purl.oclc.org/ooxml/officeDocument/relationships";
  // count is the number of addString calls, six, while uniqueCount is the number of distinct
  // items, four. Only the text with a blank at its edge gets xml:space="preserve"; the blank
  // inside "a b" needs none.
  EXPECT_EQ(xmlOf(sst), kDecl + "<sst xmlns=\"" + ns +
                            "\" count=\"6\" uniqueCount=\"4\"><si><t>a b</t></si>"
                            "<si><t xml:space=\"preserve\"> a</t></si><si><t></t></si>"
                            "<si><t>x_x0001_y</t></si></sst>");
  EXPECT_THROW(sst.stringByIndex(4), kverror);
}

TYPED_TEST(BookSharedStrings, ManyItemsKeepTheirPositions) {
  SharedStrings<TypeParam> sst;
  // 5003 is prime and does not divide 7919, so the products modulo 5003 run through 0 to 5002
  // without repeating, in scrambled order: i = 1 gives 2916 and i = 2 gives 829. All texts are
  // thus distinct and arrive unsorted.
  auto text = [](int i) { return L"item \u00e9" + std::to_wstring(i * 7919 % 5003); };
  for (int i = 0; i < 5003; ++i) ASSERT_EQ(sst.addString(text(i)), size_t(i));
  // Every third text is added again, from the last one down. Each must return its first position,
  // and the size check after the loop shows that no second item was made.
  for (int i = 5002; i >= 0; i -= 3) EXPECT_EQ(sst.addString(text(i)), size_t(i));
  EXPECT_EQ(sst.size(), 5003u);
  EXPECT_EQ(sst.stringByIndex(4000), text(4000));
}

TYPED_TEST(BookSharedStrings, LoadedItemsIndexedByTextOrRuns) {
  const std::string ns = std::is_same<TypeParam, excelNormal_tag>::value
                             ? "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
                             : "http://purl.oclc.org/ooxml/spreadsheetml/main";
  // uniqueCount claims four billion items where four are present. The size must come from the
  // items actually read, so the attribute cannot be used as a count.
  const std::string part = "<sst xmlns=\"" + ns +
                           "\" uniqueCount=\"4000000000\"><si><t>q</t></si>"
                           "<si><r><t>ab</t></r><r><rPr><b/></rPr><t>cd</t></r></si><si/>"
                           "<si><t>q</t></si></sst>";
  SharedStrings<TypeParam> sst(part.data(), part.size());
  EXPECT_EQ(sst.size(), 4u);
  // The texts of the runs are joined, ab and cd giving abcd, and the empty si reads as an empty
  // string while still taking up a position.
  EXPECT_EQ(sst.stringByIndex(1), L"abcd");
  EXPECT_EQ(sst.stringByIndex(2), L"");
  EXPECT_EQ(sst.addString(L"q"), 3u);  // the last of equal items
  // A plain text never takes the item with runs: it gets a plain item of its own, found again.
  EXPECT_EQ(sst.addString(L"abcd"), 4u);
  EXPECT_EQ(sst.addString(L"abcd"), 4u);
  // The loaded part has no count attribute, so the 3 comes from the three addString calls made
  // after loading.
  EXPECT_NE(xmlOf(sst).find("count=\"3\""), std::string::npos);
}

// Plain items live in a pool and the rest as elements: whatever the mix, the part is written
// back as the generic element tree writes it, and every item reads as its element would.
TYPED_TEST(BookSharedStrings, StoredItemsWriteBackAsTheElementTreeDoes) {
  const std::string ns = std::is_same<TypeParam, excelNormal_tag>::value
                             ? "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
                             : "http://purl.oclc.org/ooxml/spreadsheetml/main";
  // Each body is a separate case. Among them are foreign elements before, between and inside
  // items, foreign attributes, runs, phonetic data, white space between tags, empty items and a
  // part with no items.
  const char* const bodies[] = {
      "<si><t>plain</t></si><si><t xml:space=\"preserve\"> lead</t></si><si><t>caf\xC3\xA9 &amp; &lt;x&gt;</t></si>",
      "<x:a xmlns:x=\"urn:x\"/><si><t>a</t></si><x:b xmlns:x=\"urn:x\">t</x:b><si><t>b</t></si><x:c xmlns:x=\"urn:x\"/>",
      "<si><r><t>ab</t></r><r><rPr><b/></rPr><t>cd</t></r></si><si/><si><t>q</t><rPh sb=\"0\" eb=\"1\"><t>k</t></rPh></si>",
      "<si xmlns:q=\"urn:q\" q:a=\"1\"><t>foreign attribute</t></si><si><t xml:space=\"default\">d</t></si>",
      "<si><t>x</t><q:z xmlns:q=\"urn:q\"/></si><si><t xmlns:q=\"urn:q\" q:b=\"2\">y</t></si>",
      "<si><t>e</t></si><extLst><ext uri=\"u\"><y xmlns=\"urn:y\"/></ext></extLst><z xmlns=\"urn:z\"/>",
      "<si><t>a<x:b xmlns:x=\"urn:x\">in</x:b>c</t></si><si><x:f xmlns:x=\"urn:x\"/><t>after</t></si>",
      "<si><t>t</t><x:f xmlns:x=\"urn:x\"/></si><si><t xml:space=\"preserve\"> p</t><r><t>run</t></r></si>",
      "<si><r><t>a</t></r><t>b</t><x:f xmlns:x=\"urn:x\"/><r><t>c</t></r></si>",
      "<si><phoneticPr fontId=\"1\"/><t>ph</t></si><si>\n  <t>spaced</t>\n</si>",
      "<si><t q:z=\"1\" xmlns:q=\"urn:q\">foreign on t</t></si><si><t></t></si><si><t/></si>",
      // Elements of the schema's own namespaces where the schema has none are kept in place.
      "<si><bogus/></si><bogus/><si><r><t>a</t></r><bogus/></si>",
      "",
  };
  for (const char* body : bodies) {
    // The same count and uniqueCount are put on every body, so they often disagree with the items
    // that follow. What is written must still equal what the tree writes for that input.
    const std::string part = "<sst xmlns=\"" + ns + "\" count=\"9\" uniqueCount=\"3\">" + body + "</sst>";
    SharedStrings<TypeParam> sst(part.data(), part.size());
    // The element tree reads the same bytes and serves as the reference, so no expected text has
    // to be kept by hand for each body and flavour.
    typename Sml<TypeParam>::c_sst tree;
    ASSERT_EQ(tree.unmarshal(part.data(), part.size()).code, xml::Errc::ok) << body;
    std::string expected;
    ASSERT_EQ(tree.marshal(expected).code, xml::Errc::ok);
    EXPECT_EQ(xmlOf(sst), expected) << body;
    ASSERT_EQ(sst.size(), tree.size_si()) << body;
    for (size_t i = 0; i < tree.size_si(); ++i) {
      const auto& si = tree.get_si(i);
      std::wstring text = si.get_t();
      // Runs are read only when the item has no t of its own. For the body with runs a and c
      // around a direct t of b, the expected text is b.
      if (!si.isset_t())
        for (size_t r = 0; r < si.size_r(); ++r) text += si.get_r(r).get_t();
      EXPECT_EQ(sst.stringByIndex(i), text) << body << " item " << i;
    }
  }
  const std::string relNs = std::is_same<TypeParam, excelNormal_tag>::value
                                ? "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
                                : "http://purl.oclc.org/ooxml/officeDocument/relationships";
  // Parts the element tree refuses are refused alike.
  const std::vector<std::string> bad = {"<si><t>a</t><t>b</t></si>", "<extLst/><extLst/>", "<si>text</si>",
                                       "<si><phoneticPr/><phoneticPr/></si>", "<si><t>a</t><r><t>b</t></r><t>c</t></si>",
                                       "<si><phoneticPr fontId=\"x\"/></si>"};
  for (const std::string& body : bad) {
    const std::string part = "<sst xmlns=\"" + ns + "\">" + body + "</sst>";
    typename Sml<TypeParam>::c_sst tree;
    // The tree has to refuse the body first, which proves that the case is really bad and supplies
    // the message to compare with.
    const xml::Status refused = tree.unmarshal(part.data(), part.size());
    ASSERT_NE(refused.code, xml::Errc::ok) << body;
    try {
      SharedStrings<TypeParam> sst(part.data(), part.size());
      ADD_FAILURE() << "read " << body;
    } catch (const kverror& e) {
      // The constructor must pass on the message of the tree unchanged. Reaching ADD_FAILURE means
      // that the bad part was accepted.
      EXPECT_EQ(e.what(), refused.message) << body;
    }
  }
}

TEST(BookPartFactory, ClassesByContentTypeFromMemoryAndFiles) {
  using Gen = XGenerator<char, excelNormal_tag>;
  const std::string sml = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  const std::string rels =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>";
  const std::string sst = "<sst xmlns=\"" + sml + "\"/>";
  const std::string ws = "<worksheet xmlns=\"" + sml + "\"><sheetData/></worksheet>";
  const std::string dr =
      "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\"/>";
  const std::wstring p = L"application/vnd.openxmlformats-officedocument.spreadsheetml.";
  struct Case {
    std::wstring type;
    std::string bytes;
    // A reference is enough here, because type_info objects live until the program ends. It is
    // compared with the class of the object that the factory really made.
    const std::type_info& made;
  } cases[] = {
      {L"application/vnd.openxmlformats-package.relationships+xml", rels, typeid(Relationships)},
      {p + L"sharedStrings+xml", sst, typeid(SharedStrings<excelNormal_tag>)},
      {p + L"worksheet+xml", ws, typeid(XMLSheetImplT<char, excelNormal_tag>)},
      {p + L"chartsheet+xml", "<chartsheet/>", typeid(XMLChartSheet)},
      {L"application/vnd.openxmlformats-officedocument.drawing+xml", dr,
       typeid(Drawing<excelNormal_tag>)},
      {L"application/vnd.openxmlformats-officedocument.theme+xml", "", typeid(BinaryFile)},
      {p + L"WORKSHEET+xml", "not xml at all", typeid(BinaryFile)},
      {L"", "custom", typeid(BinaryFile)},
  };
  const auto dir = korvo_test::scratchDir("BookPartFactory");
  const std::wstring file = toWide((dir / "part").string());
  // Each case goes through both overloads of create, from bytes and from a file that is rewritten
  // for each case. The unique_ptr takes over the returned object. The upper-case WORKSHEET type
  // yields a BinaryFile, so content types are matched with case.
  for (const auto& c : cases) {
    std::unique_ptr<XFile> fromMemory(Gen::create(c.bytes.data(), c.bytes.size(), c.type, true));
    ASSERT_NE(fromMemory, nullptr);
    EXPECT_EQ(typeid(*fromMemory), c.made) << toUtf8(c.type);
    korvo_test::writeFile(dir / "part", c.bytes);
    std::unique_ptr<XFile> fromFile(Gen::create(file, c.type, true));
    EXPECT_EQ(typeid(*fromFile), c.made) << toUtf8(c.type);
    std::string back;
    fromMemory->save(back);
    // Byte equality is asked only of the classes that give back what they read. The other parts
    // are written anew from their parsed form and may differ in details such as the declaration.
    if (c.made == typeid(BinaryFile) || c.made == typeid(XMLChartSheet)) {
      EXPECT_EQ(back, c.bytes);
    }
  }
  // The type of the main workbook part gives a null pointer, so a caller must check the result
  // before using it.
  EXPECT_EQ(Gen::create("x", 1, p + L"sheet.main+xml", true), nullptr);
  // A drawing that does not parse (here: an empty one) is no reason to refuse the book: it is
  // kept as bytes and written back as read.
  std::unique_ptr<XFile> unparsed(
      Gen::create("<wsDr", 5, L"application/vnd.openxmlformats-officedocument.drawing+xml", true));
  EXPECT_EQ(typeid(*unparsed), typeid(BinaryFile));
  std::string back;
  unparsed->save(back);
  EXPECT_EQ(back, "<wsDr");
}

TEST(BookPartMap, NamesPathsAndLookups) {
  XMLBookImplT<char, excelNormal_tag> book;
  // Given a name stem and an extension, addFile picks the number and returns the full name; given
  // a single complete name, it uses that. The book takes the raw pointer.
  EXPECT_EQ(book.addFile(new BinaryFile("a", 1), L"/xl/media/image", L"png"), L"/xl/media/image1.png");
  book.addFile(new BinaryFile("b", 1), L"/xl/media/IMAGE3.PNG");
  EXPECT_EQ(book.addFile(new BinaryFile("c", 1), L"/xl/media/image", L"png"), L"/xl/media/image2.png");
  // Number 3 is taken by IMAGE3.PNG, since names are compared without case, so the number jumps
  // from 2 to 4. The jpg below starts at 1 again because the extension belongs to the name.
  EXPECT_EQ(book.addFile(new BinaryFile("d", 1), L"/xl/media/image", L"png"), L"/xl/media/image4.png");
  EXPECT_EQ(book.addFile(new BinaryFile("e", 1), L"/xl/media/image", L"jpg"), L"/xl/media/image1.jpg");
  EXPECT_NE(book.getXml<BinaryFile>(L"/XL/MEDIA/image3.png"), nullptr);
  // getXml checks the class as well as the name: a part that exists but is of another class gives
  // null, just as an absent one does.
  EXPECT_EQ(book.getXml<Relationships>(L"/xl/media/image3.png"), nullptr);
  EXPECT_EQ(book.getXml<Relationships>(L"/absent"), nullptr);
  BinaryFile loose("x", 1);
  // An object that was never added has no name and no relationships, and neither question throws.
  // The book itself is a valid argument too and answers with the workbook relationships.
  EXPECT_EQ(book.getFileName(&loose), L"");
  EXPECT_EQ(book.getRelationships(&loose), nullptr);
  EXPECT_EQ(book.getRelationships(book.getXml<BinaryFile>(L"/xl/media/image1.png")), nullptr);
  EXPECT_EQ(book.getRelationships(&book), book.workbookRelationships());
  EXPECT_EQ(book.makeFullPath(L"/xl/worksheets/sheet1.xml"), L"/xl/worksheets/sheet1.xml");
  // A name without a leading slash is taken relative to /xl/, while one that starts with a slash
  // is returned as it is, even outside /xl.
  EXPECT_EQ(book.makeFullPath(L"sheet1.xml"), L"/xl/sheet1.xml");
  EXPECT_EQ(book.makeFullPath(L"/other/part.xml"), L"/other/part.xml");
  EXPECT_EQ(book.relationPath(L"/xl/worksheets/sheet1.xml", false),
            L"/xl/worksheets/_rels/sheet1.xml.rels");
  EXPECT_EQ(book.relationPath(L"/XL/WORKBOOK.XML", true), L"/xl/_rels/workbook.xml.rels");
  // With true as second argument the sheet, which this book does not have, gives an empty path;
  // with false the path was built from the name alone.
  EXPECT_EQ(book.relationPath(L"/xl/worksheets/sheet1.xml", true), L"");
  EXPECT_THROW(book.sheetPath(0), kverror);
  auto* sst = book.sharedStrings();
  // Repeated calls return the same object and must not register it again, so the workbook keeps a
  // single relationship of this type.
  EXPECT_EQ(book.sharedStrings(), sst);
  EXPECT_EQ(book.workbookRelationships()->size(reltype::sharedStrings), 1);
  EXPECT_EQ(book.contentTypes()->root.size_Override(), 3u);
}
