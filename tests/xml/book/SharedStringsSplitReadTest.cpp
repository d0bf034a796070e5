// A large shared strings part is read in pieces on several threads. Whatever the part holds, the
// read in pieces must end as the read in one piece: the same items in the same positions, the
// same part written back, the same message for a part that fails. The parts here are small; the
// tests lower the piece size so that they are cut.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <type_traits>

#include "core/kverror.h"
#include "xml/book/SharedStrings.h"
#include "xml/core/ContentSplit.h"

using namespace korvo;

namespace {

template <class Tag>
class SharedStringsPieces : public ::testing::Test {
public:
  void TearDown() override { xml::pieceBytes = size_t(4) << 20; }

  static std::string part(const std::string& body) {
    const std::string ns = std::is_same<Tag, excelNormal_tag>::value
                               ? "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
                               : "http://purl.oclc.org/ooxml/spreadsheetml/main";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sst xmlns=\"" + ns + "\" count=\"90\" uniqueCount=\"90\">" +
           body + "</sst>";
  }
  // Plain items numbered from `from`.
  static std::string items(int count, int from = 0) {
    std::string out;
    for (int i = from; i < from + count; ++i) out += "<si><t>item " + std::to_string(i) + "</t></si>";
    return out;
  }

  // What a read of `text` ends in: the part written back and every item, or the message.
  static std::string outcome(const std::string& text, size_t pieceBytes) {
    xml::pieceBytes = pieceBytes;
    try {
      SharedStrings<Tag> sst(text.data(), text.size());
      std::string out;
      sst.save(out);
      for (size_t i = 0; i < sst.size(); ++i) {
        out += "\n" + toUtf8(sst.stringByIndex(i));
        if (const char* plain = sst.plainText(i)) out += std::string(" plain:") + plain;
      }
      return out;
    } catch (const kverror& e) {
      return std::string("failed: ") + e.what();
    }
  }
};
using Flavours = ::testing::Types<excelNormal_tag, excelStrict_tag>;
TYPED_TEST_SUITE(SharedStringsPieces, Flavours);

TYPED_TEST(SharedStringsPieces, ReadLikeTheWholePart) {
  using T = TestFixture;
  const std::string mixed[] = {
      "<si><t xml:space=\"preserve\"> lead</t></si><si><t>caf\xC3\xA9 &amp; &lt;x&gt;</t></si>",
      "<si><r><t>ab</t></r><r><rPr><b/></rPr><t>cd</t></r></si><si/><si><t>q</t><rPh sb=\"0\" eb=\"1\"><t>k</t></rPh></si>",
      "<si xmlns:q=\"urn:q\" q:a=\"1\"><t>foreign attribute</t></si><si><t>x</t><q:z xmlns:q=\"urn:q\"/></si>",
      // Items with a comment and CDATA that hold what a cut looks for.
      "<!-- <si> --><si><t><![CDATA[<si>]]></t></si>",
      // What pieces do not take: foreign markup and an extLst among the items.
      "<x:a xmlns:x=\"urn:x\"/><si><t>a</t></si>",
      "<si><t>e</t></si><extLst><ext uri=\"u\"><y xmlns=\"urn:y\"/></ext></extLst>",
  };
  for (const std::string& middle : mixed) {
    const std::string text = T::part(T::items(40) + middle + T::items(40, 40));
    const std::string whole = T::outcome(text, std::numeric_limits<size_t>::max());
    EXPECT_EQ(whole.find("failed"), std::string::npos) << whole;
    EXPECT_EQ(T::outcome(text, 64), whole) << middle;
    EXPECT_EQ(T::outcome(text, 700), whole) << middle;
  }
}

TYPED_TEST(SharedStringsPieces, BadPartsFailWithTheMessageOfTheWholeRead) {
  using T = TestFixture;
  const std::string bad[] = {
      T::part(T::items(40) + "<si><t>a</t><t>b</t></si>" + T::items(40, 40)),
      T::part(T::items(40) + "<si><phoneticPr fontId=\"x\"/></si>" + T::items(40, 40)),
      T::part(T::items(40) + "<si>text</si>" + T::items(40, 40)),
      T::part(T::items(80)).substr(0, 1500),
      T::part(T::items(80) + "</sst>"),
  };
  for (const std::string& text : bad) {
    const std::string whole = T::outcome(text, std::numeric_limits<size_t>::max());
    EXPECT_EQ(whole.rfind("failed: ", 0), 0u) << whole;
    EXPECT_EQ(T::outcome(text, 64), whole);
  }
}

}  // namespace
