// Hostile and damaged input: DTDs, entities, deep nesting, values the schema forbids, texts that
// XML cannot carry. Every case ends in a status with a readable description, never a crash, and
// a failed read leaves the tree as it was.
#include <gtest/gtest.h>

#include "TestUtil.h"
#include "xml/generated/SmlTransitional.h"

using namespace korvo;
using namespace korvo_test;

namespace {

// Serves both sides of the table below: it goes into the inputs and into the message expected for
// a root without namespace, so the two can't drift apart.
const std::string ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

std::string sheetWith(const std::string& body) {
  return "<?xml version=\"1.0\"?><worksheet xmlns=\"" + ns + "\">" + body + "</worksheet>";
}

}  // namespace

// Each row pairs an input with the status code and a piece of the message it must give. A row that
// breaks a value rule is otherwise well formed, so the code can only come from the rule named in
// it.
TEST(XmlSafety, BadInputEndsInADescribedError) {
  std::string deep, manyNamespaces = "<sheetData";
  // The 5000 elements are never closed, so the text is also malformed at its end. The case expects
  // tooDeep, which means the depth limit has to stop the reader before it meets the mismatched end
  // tag. The elements are in a namespace foreign to the sheet, so the limit must count those too.
  for (int i = 0; i < 5000; ++i) deep += "<x:a xmlns:x=\"urn:deep\">";
  // All 300 declarations sit on a single, empty sheetData element, so neither depth nor content
  // can cause the failure, only their number.
  for (int i = 0; i < 300; ++i) manyNamespaces += " xmlns:n" + std::to_string(i) + "=\"urn:n" + std::to_string(i) + "\"";
  manyNamespaces += "/>";
  struct Case {
    const char* what;
    std::string text;
    xml::Errc code;
    // Matched as a substring, so a row pins down only the telling part, such as the attribute and
    // its value. Range rows sit just or clearly outside the type: 4294967296 is one more than 32
    // unsigned bits hold, and 300 is above the 255 of an unsigned byte.
    std::string message;
  } cases[] = {
      {"billion laughs",
       "<?xml version=\"1.0\"?><!DOCTYPE worksheet [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
       "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]><worksheet xmlns=\"" + ns + "\">&c;</worksheet>",
       xml::Errc::refused, "DTDs and entity declarations are not allowed"},
      {"external entity",
       "<?xml version=\"1.0\"?><!DOCTYPE worksheet [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
       "<worksheet xmlns=\"" + ns + "\"><dimension ref=\"&x;\"/></worksheet>",
       xml::Errc::refused, "DOCTYPE"},
      {"external DTD", "<?xml version=\"1.0\"?><!DOCTYPE worksheet SYSTEM \"http://example.com/x.dtd\"><worksheet/>",
       xml::Errc::refused, "not allowed"},
      {"undefined entity", sheetWith("<dimension ref=\"&nope;\"/>"), xml::Errc::malformed, "undefined entity"},
      {"truncated", sheetWith("<dimension ref=\"A1\"/>").substr(0, 90), xml::Errc::malformed, "line 1"},
      {"invalid UTF-8", sheetWith("<dimension ref=\"A\xff\"/>"), xml::Errc::malformed, "malformed XML"},
      {"empty", "", xml::Errc::malformed, "no element found"},
      {"nesting", sheetWith(deep), xml::Errc::tooDeep, "nested too deeply"},
      {"namespaces", sheetWith(manyNamespaces), xml::Errc::tooManyNamespaces, "too many namespace declarations"},
      {"boolean", sheetWith("<sheetData><row r=\"1\" hidden=\"yes\"/></sheetData>"), xml::Errc::badValue,
       "hidden=\"yes\" of CT_Row"},
      {"enumeration", sheetWith("<sheetData><row><c t=\"q\"/></row></sheetData>"), xml::Errc::badValue, "t=\"q\""},
      {"negative unsigned", sheetWith("<sheetData><row r=\"-1\"/></sheetData>"), xml::Errc::badValue, "r=\"-1\""},
      {"unsigned overflow", sheetWith("<sheetData><row r=\"4294967296\"/></sheetData>"), xml::Errc::badValue, "r="},
      {"unsignedByte range", sheetWith("<sheetData><row outlineLevel=\"300\"/></sheetData>"), xml::Errc::badValue,
       "outlineLevel"},
      {"duplicate", sheetWith("<dimension ref=\"A1\"/><dimension ref=\"A2\"/>"), xml::Errc::duplicateElement,
       "dimension"},
      {"text in element content", sheetWith("<sheetData>oops</sheetData>"), xml::Errc::unexpectedText, "line 1"},
      {"other root", "<styleSheet xmlns=\"" + ns + "\"/>", xml::Errc::unexpectedRoot, "styleSheet"},
      {"root without namespace", "<worksheet/>", xml::Errc::unexpectedRoot, "expected {" + ns + "}worksheet"},
  };
  for (const Case& c : cases) {
    sheet::c_worksheet ws;
    // A value that no input contains: a read that had stored A1 or A2 before failing, as the
    // duplicate case could, would show up in the last check.
    ws.get_dimension().set_ref(L"Z9");
    xml::Status st = ws.unmarshal(c.text.data(), c.text.size());
    EXPECT_EQ(st.code, c.code) << c.what << ": " << st.message;
    EXPECT_NE(st.message.find(c.message), std::string::npos) << c.what << ": " << st.message;
    // The tree is untouched by a failed read.
    EXPECT_EQ(ws.get_dimension().get_ref(), L"Z9") << c.what;
  }
}

TEST(XmlSafety, WriterRefusesTextsXmlCannotCarryAndUnwritableFiles) {
  struct Case {
    // The first literal is split in two because a hex escape takes every hex digit that follows,
    // and b is one. The other texts are a lone surrogate, the first number past the last code
    // point U+10FFFF, which needs a wchar_t of 32 bits, and a noncharacter.
    std::wstring text;
    const char* message;
  } cases[] = {{L"a\x0001" L"b", "U+0001"}, {std::wstring(1, static_cast<wchar_t>(0xD800)), "U+D800"},
               {std::wstring(1, static_cast<wchar_t>(0x110000)), "U+110000"}, {L"\xFFFE", "U+FFFE"}};
  for (const Case& c : cases) {
    sheet::c_worksheet ws;
    ws.get_dimension().set_ref(c.text);
    // Filled beforehand so that output cleared or partly written before the bad character is found
    // would be noticed.
    std::string out = "previous";
    xml::Status st = ws.marshal(out);
    EXPECT_EQ(st.code, xml::Errc::badCharacter);
    EXPECT_NE(st.message.find(c.message), std::string::npos) << st.message;
    EXPECT_EQ(out, "previous");  // the target is untouched
  }
  sheet::c_worksheet ws;
  // Tab, carriage return and line feed must leave as character references: an XML parser turns
  // literal ones in an attribute into spaces, and the comparison after reading back would fail.
  ws.get_dimension().set_ref(L"A1\tB\r\n\"<&>");
  std::string out;
  ASSERT_TRUE(ws.marshal(out).ok());
  EXPECT_NE(out.find("ref=\"A1&#9;B&#13;&#10;&quot;&lt;&amp;&gt;\""), std::string::npos) << out;
  sheet::c_worksheet back;
  ASSERT_TRUE(back.unmarshal(out.data(), out.size()).ok());
  EXPECT_EQ(back.get_dimension().get_ref(), L"A1\tB\r\n\"<&>");

  std::filesystem::path dir = scratchDir("xml_core_safety");
  // The folder "missing" is not created here, so opening the target fails and the error must come
  // back as a status.
  xml::Status st = ws.marshalFile((dir / "missing" / "sheet.xml").string());
  EXPECT_EQ(st.code, xml::Errc::io);
  EXPECT_NE(st.message.find("can't access file"), std::string::npos);
  EXPECT_EQ(back.unmarshalFile((dir / "nothing.xml").string()).code, xml::Errc::io);
  // The same tree goes through a file this time, and the control characters must survive that path
  // as they did the one in memory.
  ASSERT_TRUE(ws.marshalFile((dir / "sheet.xml").string()).ok());
  sheet::c_worksheet fromFile;
  ASSERT_TRUE(fromFile.unmarshalFile((dir / "sheet.xml").string()).ok());
  EXPECT_EQ(fromFile.get_dimension().get_ref(), L"A1\tB\r\n\"<&>");
}
