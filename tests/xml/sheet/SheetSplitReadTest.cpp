// Large worksheets are read in pieces on several threads. Whatever the part holds, a read in
// pieces must end exactly as the read in one piece: the same tree, the same rows and cells, the
// same message for a part that fails. The parts here are small; the tests lower the piece size so
// that they are cut.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "SheetFakes.h"
#include "xml/core/ContentSplit.h"

using namespace korvo;
using namespace korvo_test;

namespace {

// Rows 1..count with a number, a string, a boolean and a formula each; the formula of column D is
// shared down the sheet from row 1, so the group spans every piece.
std::string rows(int count, const std::string& prefix = "", int from = 1) {
  std::string out;
  for (int r = from; r < from + count; ++r) {
    const std::string n = std::to_string(r);
    out += "<" + prefix + "row r=\"" + n + "\" spans=\"1:4\">";
    out += "<" + prefix + "c r=\"A" + n + "\"><" + prefix + "v>" + n + ".5</" + prefix + "v></" + prefix + "c>";
    out += "<" + prefix + "c r=\"B" + n + "\" t=\"s\"><" + prefix + "v>" + std::to_string(r % 3) + "</" + prefix +
           "v></" + prefix + "c>";
    out += "<" + prefix + "c r=\"C" + n + "\" t=\"b\"><" + prefix + "v>1</" + prefix + "v></" + prefix + "c>";
    out += "<" + prefix + "c r=\"D" + n + "\">";
    out += r == from ? "<" + prefix + "f t=\"shared\" ref=\"D" + n + ":D" + std::to_string(from + count - 1) + "\" si=\"" + std::to_string(from) + "\">A" + n + "*2</" +
                        prefix + "f>"
                  : "<" + prefix + "f t=\"shared\" si=\"" + std::to_string(from) + "\"/>";
    out += "</" + prefix + "c></" + prefix + "row>";
  }
  return out;
}

template <class Tag>
class SheetPieces : public testing::Test {
public:
  using Sheet = TestSheet<char, Tag>;
  FakeBook<char, Tag> book;

  void TearDown() override { xml::pieceBytes = size_t(4) << 20; }

  // What a read of `text` ends in: the saved part and every formula, or the message.
  std::string outcome(const std::string& text, size_t pieceBytes, int first = -1, int last = -1) {
    xml::pieceBytes = pieceBytes;
    try {
      Sheet sheet(text.data(), text.size(), first, last);
      sheet.setBook(&book);
      std::string out;
      sheet.save(out);
      for (int r = 0; r < 64; ++r) {
        const char* f = sheet.readFormula(r, 3);
        if (f) out += "\n" + std::to_string(r) + ": " + f;
      }
      return out;
    } catch (const kverror& e) {
      return std::string("failed: ") + e.what();
    }
  }

  // Reads `text` in pieces and in one piece and expects the same outcome.
  void same(const std::string& text, int first = -1, int last = -1) {
    const std::string whole = outcome(text, std::numeric_limits<size_t>::max(), first, last);
    EXPECT_EQ(outcome(text, 16, first, last), whole) << text;
    EXPECT_EQ(outcome(text, 300, first, last), whole) << text;
  }
};
using Tags = testing::Types<excelNormal_tag, excelStrict_tag>;
TYPED_TEST_SUITE(SheetPieces, Tags);

TYPED_TEST(SheetPieces, ReadLikeTheWholePart) {
  const std::string ns = SmlNamespace<TypeParam>::uri;
  const std::string mc = "http://schemas.openxmlformats.org/markup-compatibility/2006";
  const std::string cases[] = {
      // Plain, with the settings around the rows and a row filter further down.
      sheetXml<TypeParam>("<dimension ref=\"A1:D40\"/><sheetData>" + rows(40) +
                          "</sheetData><mergeCells count=\"1\"><mergeCell ref=\"E1:F2\"/></mergeCells>"),
      // Rows and cells without numbers: the numbering runs across the cuts.
      sheetXml<TypeParam>("<sheetData>" + rows(10) + "<row><c><v>1</v></c></row><row/><row><c/><c><v>2</v></c></row>" +
                          rows(10, "", 20) + "</sheetData>"),
      // A prefix for the spreadsheet namespace, declared on the root.
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<x:worksheet xmlns:x=\"" + ns +
          "\"><x:sheetData>" + rows(30, "x:") + "</x:sheetData></x:worksheet>",
      // Declarations on sheetData itself, and markup compatibility that names them.
      sheetXml<TypeParam>("<sheetData xmlns:mc=\"" + mc + "\" xmlns:q=\"urn:q\">" +
                          "<row r=\"1\" mc:Ignorable=\"q\" q:extra=\"1\"/>" + rows(30, "", 2) + "</sheetData>"),
      // Comments, CDATA and processing instructions that hold what a cut looks for.
      sheetXml<TypeParam>("<sheetData>" + rows(10) + "<!-- <row r=\"5\"> -->" + rows(10, "", 11) +
                          "<?pi <row r=\"7\">?>" + rows(10, "", 21) + "</sheetData>"),
      sheetXml<TypeParam>("<sheetData>" + rows(10) +
                          "<row r=\"11\"><c r=\"A11\" t=\"str\"><v><![CDATA[<row r=\"5\">]]></v></c></row>" +
                          rows(10, "", 12) + "</sheetData>"),
      // Foreign content inside cells, with rows of its own.
      sheetXml<TypeParam>("<sheetData>" + rows(10) +
                          "<row r=\"11\"><c r=\"A11\"><v>1</v><q:x xmlns:q=\"urn:q\"><row r=\"3\"/><row r=\"4\"/></q:x></c></row>" +
                          rows(10, "", 12) + "</sheetData>"),
      // A foreign sheetData after the real one, with an end tag of the same name.
      sheetXml<TypeParam>("<sheetData>" + rows(20) +
                          "</sheetData><extLst><ext uri=\"{00000000-0000-0000-0000-000000000001}\"><sheetData "
                          "xmlns=\"urn:other\"><row r=\"1\"/></sheetData></ext></extLst>"),
  };
  for (const std::string& text : cases) {
    this->same(text);
    this->same(text, 7, 24);
  }
}

TYPED_TEST(SheetPieces, BadPartsFailWithTheMessageOfTheWholeRead) {
  const std::string bad[] = {
      // A bad cell far from the start: its line and column are those of the whole part.
      sheetXml<TypeParam>("<sheetData>" + rows(30) + "<row r=\"31\"><c r=\"A31\" t=\"q\"/></row>" + rows(5, "", 32) +
                          "</sheetData>"),
      sheetXml<TypeParam>("<sheetData>" + rows(30) + "<row r=\"31\"><c r=\"ZZZZ31\"/></row></sheetData>"),
      sheetXml<TypeParam>("<sheetData>" + rows(30) + "<row r=\"31\"><c></row></sheetData>"),
      sheetXml<TypeParam>("<sheetData>" + rows(30) + "</sheetData><sheetData/>"),
      sheetXml<TypeParam>("<sheetData>" + rows(30) + "</sheetData><pageMargins left=\"wide\"/>"),
      sheetXml<TypeParam>("<sheetData>" + rows(30) + "</sheetData>").substr(0, 900),
      sheetXml<TypeParam>("<sheetData>" + rows(30)),
      "<!DOCTYPE worksheet>" + sheetXml<TypeParam>("<sheetData>" + rows(30) + "</sheetData>"),
  };
  for (const std::string& text : bad) {
    const std::string whole = this->outcome(text, std::numeric_limits<size_t>::max());
    EXPECT_EQ(whole.rfind("failed: ", 0), 0u) << whole;
    EXPECT_EQ(this->outcome(text, 16), whole);
  }
}

TEST(ContentSplit, CutsBeforeChildrenThatCarryTheirNumber) {
  const std::string ns = SmlNamespace<excelNormal_tag>::uri;
  const std::string text = "<?xml version=\"1.0\"?><x:worksheet xmlns:x=\"" + ns + "\"><x:dimension ref=\"A1\"/>" +
                           "<x:sheetData a=\"1\">" + rows(40, "x:") + "<x:row/></x:sheetData><x:tail/></x:worksheet>";
  xml::ContentSplit split;
  ASSERT_TRUE(xml::splitContent(text.data(), text.size(), ns, "sheetData", "row r=\"", 4, split));
  ASSERT_EQ(split.pieces.size(), 4u);
  std::string content;
  for (size_t i = 0; i < split.pieces.size(); ++i) {
    if (i > 0) {
      EXPECT_EQ(split.pieces[i].substr(0, 10), "<x:row r=\"");
    }
    content += split.pieces[i];
  }
  EXPECT_EQ(std::string(split.before) + content + std::string(split.after), text);
  EXPECT_EQ(split.open, "<x:sheetData a=\"1\">");
  EXPECT_EQ(split.close, "</x:sheetData></x:worksheet>");
  EXPECT_EQ(split.head, text.substr(0, text.find("<x:dimension")));

  // Nothing to cut: no such element, an empty one, a DTD, one place to cut, fewer than two pieces asked.
  const std::string none[] = {
      "<x:worksheet xmlns:x=\"" + ns + "\"/>",
      "<x:worksheet xmlns:x=\"" + ns + "\"><x:sheetData/></x:worksheet>",
      "<!DOCTYPE x:worksheet><x:worksheet xmlns:x=\"" + ns + "\"><x:sheetData>" + rows(9, "x:") +
          "</x:sheetData></x:worksheet>",
      "<x:worksheet xmlns:x=\"" + ns + "\"><x:sheetData>" + rows(1, "x:") + "</x:sheetData></x:worksheet>",
      "<worksheet xmlns=\"urn:other\"><sheetData>" + rows(9) + "</sheetData></worksheet>",
  };
  for (const std::string& t : none) {
    EXPECT_FALSE(xml::splitContent(t.data(), t.size(), ns, "sheetData", "row r=\"", 4, split)) << t;
    EXPECT_TRUE(split.pieces.empty());
  }
  EXPECT_FALSE(xml::splitContent(text.data(), text.size(), ns, "sheetData", "row r=\"", 1, split));
}

}  // namespace
