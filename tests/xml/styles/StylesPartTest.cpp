// The styles part as a whole: the default content of a new book, access to formats and fonts,
// the default font, parts that lack lists, what saving drops, and refused input.
#include "StylesTestUtil.h"

#include <stdexcept>

using namespace korvo;
using namespace korvo_styles_test;

// Stateless typed fixture, run over AllKinds where the other test files here use Flavours.
template <class K>
class StylesPartTest : public ::testing::Test {};
TYPED_TEST_SUITE(StylesPartTest, AllKinds);

// The exact text of a new part, compared character by character, so a change in element order,
// attribute order or defaults has to be made here too. The namespaces and the names of the two
// side elements depend on the kind.
template <class K>
std::string expectedNewPart() {
  std::string rel = K::strict ? "http://purl.oclc.org/ooxml/officeDocument/relationships"
                              : "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n") +
         "<styleSheet xmlns=\"" + K::ns() + "\" xmlns:r=\"" + rel + "\">" +
         "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
         "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
         "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
         "<borders count=\"1\"><border><" + K::left() + "/><" + K::right() + "/><top/><bottom/><diagonal/></border></borders>"
         "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
         "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
         "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
         "</styleSheet>";
}

TYPED_TEST(StylesPartTest, NewPartHasTheDefaultContent) {
  // The flag-only constructor makes a new part; the one with data and size loads an existing one.
  typename TypeParam::Styles styles(true);
  std::string xml = saved(styles);
  EXPECT_EQ(xml, expectedNewPart<TypeParam>());
  bool skipped = false;
  EXPECT_EQ(validate<TypeParam>(xml, testName(), skipped), "");
  if (!skipped) {
    // The validation does refuse what the schema does not allow.
    std::string broken = xml;
    // A replacement of length zero inserts: an empty cellXfs goes in front of the real one, and
    // the schema allows only one. This is tried only when validation ran, since a skipped run
    // would refuse nothing.
    broken.replace(broken.find("<cellXfs"), 0, "<cellXfs/>");
    EXPECT_NE(validate<TypeParam>(broken, testName() + "_broken", skipped), "");
  }
  EXPECT_EQ(styles.formatSize(), 1);
  EXPECT_EQ(styles.fontSize(), 1);
  EXPECT_FALSE(styles.rgbMode());
  EXPECT_EQ(styles.maxDigWidth(), 7);
  // Saving twice gives the same part: nothing is added on the way out.
  EXPECT_EQ(saved(styles), xml);
  // A part saved by the library loads back with the same formats and fonts.
  typename TypeParam::Styles again(xml.data(), xml.size(), true);
  EXPECT_EQ(again.formatSize(), 1);
  EXPECT_EQ(again.fontSize(), 1);
  // Exact text again: loading and saving a part of its own making neither adds nor reorders
  // anything.
  EXPECT_EQ(saved(again), xml);
}

TYPED_TEST(StylesPartTest, FormatsAndFontsByIndex) {
  typename TypeParam::Styles styles(true);
  // A null template gives a plain new format, appended at the end. The style id of a format is its
  // position in that list.
  auto* format = styles.addFormat(nullptr);
  EXPECT_EQ(styles.formatSize(), 2);
  // Pointer equality shows that the accessor returns the stored object, so changes made through
  // either pointer reach the part.
  EXPECT_EQ(styles.format(1), format);
  EXPECT_EQ(styles.getStyleID(format), 1);
  EXPECT_EQ(styles.getStyleID(styles.format(0)), 0);
  auto* font = styles.addFont(nullptr);
  EXPECT_EQ(styles.fontSize(), 2);
  EXPECT_EQ(styles.font(1), font);

  // 2 is the first index past two entries and 100 is far past. The catch blocks check the message
  // as well, which EXPECT_THROW alone would not.
  for (int index : {2, 100}) {
    try {
      styles.format(index);
      ADD_FAILURE() << "format(" << index << ") succeeded";
    } catch (const kverror& e) {
      EXPECT_STREQ(e.what(), "index is out of range");
    }
    try {
      styles.font(index);
      ADD_FAILURE() << "font(" << index << ") succeeded";
    } catch (const kverror& e) {
      EXPECT_STREQ(e.what(), "index is out of range");
    }
  }
  // A negative index is reported as std::out_of_range, while one that is too large gives a kverror
  // with its own message.
  EXPECT_THROW(styles.format(-1), std::out_of_range);
  EXPECT_THROW(styles.font(-1), std::out_of_range);

  // The foreign format has index 0 in its own object. It must be refused and not answered with 0,
  // which would name an unrelated format here. The casts give both list items the same type.
  typename TypeParam::Styles other(true);
  for (IFormatT<typename TypeParam::Char>* foreign : {static_cast<IFormatT<typename TypeParam::Char>*>(other.format(0)),
                                                      static_cast<IFormatT<typename TypeParam::Char>*>(nullptr)}) {
    try {
      styles.getStyleID(foreign);
      ADD_FAILURE() << "getStyleID of a foreign format succeeded";
    } catch (const kverror& e) {
      EXPECT_STREQ(e.what(), "unknown format");
    }
  }
  // The refused calls added nothing.
  EXPECT_EQ(styles.formatSize(), 2);
}

TYPED_TEST(StylesPartTest, DefaultFont) {
  using C = typename TypeParam::Char;
  typename TypeParam::Styles styles(true);
  // -1 is no size the part holds, so a later 11 shows that the call filled it in.
  int size = -1;
  EXPECT_EQ(narrow(styles.defaultFont(&size)), "Calibri");
  EXPECT_EQ(size, 11);
  // The size pointer is optional; null asks for the name only.
  EXPECT_EQ(narrow(styles.defaultFont(nullptr)), "Calibri");

  // Changes font 0 in place: the saved list still holds one font, now with the new name and size.
  styles.setDefaultFont(text<C>("Arial").c_str(), 10);
  EXPECT_EQ(narrow(styles.defaultFont(&size)), "Arial");
  EXPECT_EQ(size, 10);
  EXPECT_NE(saved(styles).find("<fonts count=\"1\"><font><sz val=\"10\"/><name val=\"Arial\"/></font></fonts>"),
            std::string::npos);
  // The cell style and the other fonts are not touched.
  EXPECT_NE(saved(styles).find("<cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>"), std::string::npos);
  // A null name is the empty text.
  styles.setDefaultFont(nullptr, 12);
  EXPECT_EQ(narrow(styles.defaultFont(&size)), "");
  EXPECT_EQ(size, 12);
}

// Covers a font 0 whose items are missing or repeated: existing items are changed where they stand
// and missing ones are appended, so the order in the file is kept.
TYPED_TEST(StylesPartTest, DefaultFontItems) {
  using C = typename TypeParam::Char;
  // Font 0 with a name but no size: sz is appended after the existing items.
  auto styles = parse<TypeParam>("<fonts count=\"1\"><font><b/><name val=\"Verdana\"/><family val=\"2\"/></font></fonts>");
  int size = -1;
  EXPECT_EQ(narrow(styles->defaultFont(&size)), "Verdana");
  // Without an sz item the size reads as 0, not as the default of a new part.
  EXPECT_EQ(size, 0);
  styles->setDefaultFont(text<C>("Tahoma").c_str(), 9);
  EXPECT_NE(saved(*styles).find("<font><b/><name val=\"Tahoma\"/><family val=\"2\"/><sz val=\"9\"/></font>"),
            std::string::npos)
      << saved(*styles);

  // Two sz items: the last one wins when reading, and both are set.
  auto twice = parse<TypeParam>("<fonts count=\"1\"><font><sz val=\"10.5\"/><sz val=\"14\"/></font></fonts>");
  // This font has no name item, so the name reads as empty text; setting one below appends it
  // after both sizes.
  EXPECT_EQ(narrow(twice->defaultFont(&size)), "");
  EXPECT_EQ(size, 14);
  twice->setDefaultFont(text<C>("Arial").c_str(), 8);
  EXPECT_NE(saved(*twice).find("<font><sz val=\"8\"/><sz val=\"8\"/><name val=\"Arial\"/></font>"), std::string::npos);
}

// A part may leave out whole lists. Reads then answer with empty values, font changes are refused,
// and adding a format creates the list it needs.
TYPED_TEST(StylesPartTest, PartWithoutFontsOrCellXfs) {
  using C = typename TypeParam::Char;
  auto styles = parse<TypeParam>("<cellStyleXfs count=\"1\"><xf/></cellStyleXfs>");
  EXPECT_EQ(styles->fontSize(), 0);
  EXPECT_EQ(styles->formatSize(), 0);
  int size = -1;
  EXPECT_EQ(narrow(styles->defaultFont(&size)), "");
  EXPECT_EQ(size, 0);
  EXPECT_EQ(styles->maxDigWidth(), 7);
  // Taken before the refused calls, to show that they leave no trace such as an empty fonts
  // element.
  std::string before = saved(*styles);
  // Attempt 0 sets the default font and attempt 1 adds one. Both need the fonts list and fail with
  // the same message.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      if (attempt == 0) styles->setDefaultFont(text<C>("Arial").c_str(), 10);
      else styles->addFont(nullptr);
      ADD_FAILURE() << "attempt " << attempt << " succeeded";
    } catch (const kverror& e) {
      EXPECT_STREQ(e.what(), "fonts are not found");
    }
  }
  EXPECT_EQ(styles->fontSize(), 0);
  EXPECT_EQ(saved(*styles), before);

  // The first format of a part without cellXfs gets style index 0. Its own border comes after
  // the default border 0 that the part lacked (a borderId of 0 would read back as no border).
  auto* format = styles->addFormat(nullptr);
  EXPECT_EQ(styles->getStyleID(format), 0);
  // Only the top side is set, so the new border entry holds a single top element.
  format->setBorderTop(BORDERSTYLE_THIN);
  std::string xml = saved(*styles);
  EXPECT_NE(xml.find("<borders count=\"2\"><border/><border><top style=\"thin\"/></border></borders>"), std::string::npos) << xml;
  // The new xf carries all its ids. Its borderId is 1 because entry 0 is the added default, and
  // applyBorder is written with it.
  EXPECT_NE(xml.find("<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"1\" xfId=\"0\" applyBorder=\"true\"/></cellXfs>"),
            std::string::npos)
      << xml;
  // The border must be found through its id after loading, which would fail if the two lists
  // disagreed.
  typename TypeParam::Styles again(xml.data(), xml.size(), true);
  EXPECT_EQ(again.format(0)->borderTop(), BORDERSTYLE_THIN);

  // An empty fonts list: setDefaultFont fails, addFont works.
  auto empty = parse<TypeParam>("<fonts count=\"0\"/>");
  EXPECT_THROW(empty->setDefaultFont(text<C>("Arial").c_str(), 10), kverror);
  auto* added = empty->addFont(nullptr);
  EXPECT_EQ(added, empty->font(0));
  // A font made from null has no items, and the count rises from 0 to 1 with it.
  EXPECT_NE(saved(*empty).find("<fonts count=\"1\"><font/></fonts>"), std::string::npos);
}

// Differential formats, table styles, colours, extensions and foreign attributes must come through
// a save unchanged, although no getter reports them.
TYPED_TEST(StylesPartTest, SavingKeepsWhatTheLibraryDoesNotModel) {
  const std::string body =
      "<fonts count=\"1\" x14ac:knownFonts=\"1\"><font><sz val=\"11\"/></font></fonts>"
      "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\"/></cellXfs>"
      "<dxfs count=\"1\"><dxf><font><b/></font></dxf></dxfs>"
      "<tableStyles count=\"0\" defaultTableStyle=\"TableStyleMedium2\" defaultPivotStyle=\"PivotStyleLight16\"/>"
      "<colors><indexedColors><rgbColor rgb=\"FF000000\"/></indexedColors></colors>"
      "<extLst><ext uri=\"{EB79DEF2-80B8-43e5-95BD-54CBDDF9020C}\"><x14:slicerStyles "
      "xmlns:x14=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main\" defaultSlicerStyle=\"S\"/></ext></extLst>";
  // The second argument adds attributes to the root element. The x14ac prefix has to be declared
  // there, or the attribute in the body would make the XML invalid.
  auto styles = parse<TypeParam>(
      body, " xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
            "xmlns:x14ac=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac\" mc:Ignorable=\"x14ac\"");
  std::string xml = saved(*styles);
  EXPECT_NE(xml.find("<extLst><ext uri=\"{EB79DEF2-80B8-43e5-95BD-54CBDDF9020C}\"><x14:slicerStyles "), std::string::npos) << xml;
  EXPECT_NE(xml.find("x14ac:knownFonts=\"1\""), std::string::npos) << xml;
  EXPECT_NE(xml.find("mc:Ignorable=\"x14ac\""), std::string::npos) << xml;
  EXPECT_NE(xml.find("<dxfs count=\"1\"><dxf><font><b/></font></dxf></dxfs>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<tableStyles count=\"0\" defaultTableStyle=\"TableStyleMedium2\" defaultPivotStyle=\"PivotStyleLight16\"/>"),
            std::string::npos);
  EXPECT_NE(xml.find("<colors><indexedColors><rgbColor rgb=\"FF000000\"/></indexedColors></colors>"), std::string::npos);
  // The schema knows nothing of markup compatibility: what a consumer ignores is taken out, as
  // a reader that processes mc:Ignorable would, before the rest is validated.
  for (const std::string ignorable : {" mc:Ignorable=\"x14ac\"", " x14ac:knownFonts=\"1\""}) {
    // The position is checked first because erase throws when given npos. The leading space is
    // part of the search text, so the tag stays well formed.
    const size_t at = xml.find(ignorable);
    if (at != std::string::npos) xml.erase(at, ignorable.size());
  }
  bool skipped = false;
  EXPECT_EQ(validate<TypeParam>(xml, testName(), skipped), "");
}

// Input is refused while the object is being constructed, so a caller never holds a half-loaded
// part.
TYPED_TEST(StylesPartTest, RefusedInput) {
  using Styles = typename TypeParam::Styles;
  try {
    // A size of zero has a message of its own, ahead of any parse error.
    Styles styles("", 0, true);
    ADD_FAILURE() << "an empty part loaded";
  } catch (const kverror& e) {
    EXPECT_STREQ(e.what(), "data is empty");
  }
  // A tag cut short, a wrong root element, the namespace of the other flavour, and a negative
  // number format id. That id is unsigned in the schema, so -1 is refused on loading although
  // 4294967295 is accepted.
  for (std::string bad : {std::string("<styleSheet"), std::string("<?xml version=\"1.0\"?><worksheet xmlns=\"") + TypeParam::ns() + "\"/>",
                          // the other flavour's namespace
                          std::string("<styleSheet xmlns=\"") +
                              (TypeParam::strict ? "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
                                                 : "http://purl.oclc.org/ooxml/spreadsheetml/main") + "\"/>",
                          std::string("<styleSheet xmlns=\"") + TypeParam::ns() +
                              "\"><cellXfs><xf numFmtId=\"-1\"/></cellXfs></styleSheet>"}) {
    EXPECT_THROW(Styles(bad.data(), bad.size(), true), kverror) << bad;
  }
  // A missing file fails the same way.
  EXPECT_THROW(Styles(std::wstring(L"/nonexistent/styles.xml"), true), kverror);
}

// A refused name must leave the size alone too, so the name has to be checked before either value
// is stored.
TYPED_TEST(StylesPartTest, RefusedDefaultFontNameChangesNothing) {
  using C = typename TypeParam::Char;
  typename TypeParam::Styles styles(true);
  std::string before = saved(styles);
  std::basic_string<C> control = text<C>("A");
  // The character U+0001 is not allowed in XML 1.0, even as a reference, so a name holding it
  // could not be saved.
  control += static_cast<C>(1);
  EXPECT_THROW(styles.setDefaultFont(control.c_str(), 20), kverror);
  // Only narrow strings can hold bad UTF-8, and the literal would not compile for a wide kind. The
  // bytes FF and FE never occur in UTF-8. The type of exception is left open here.
  if constexpr (std::is_same_v<C, char>) {
    EXPECT_ANY_THROW(styles.setDefaultFont("\xff\xfe", 20));  // not UTF-8
  }
  // Neither the size 20 nor part of a name was stored.
  EXPECT_EQ(saved(styles), before);
}

TYPED_TEST(StylesPartTest, LoadFromFile) {
  typename TypeParam::Styles made(true);
  // One call sets all the sides; the top side is read back after loading as a sample.
  made.addFormat(nullptr)->setBorder(BORDERSTYLE_THICK);
  auto dir = korvo_test::scratchDir(testName());
  std::string path = (dir / "styles.xml").string();
  made.save(path);
  // Widens the path character by character, which is right only for ASCII, so the scratch folder
  // must have such a path.
  typename TypeParam::Styles loaded(std::wstring(path.begin(), path.end()), true);
  EXPECT_EQ(loaded.formatSize(), 2);
  EXPECT_EQ(loaded.format(1)->borderTop(), BORDERSTYLE_THICK);
  // The colour mode is not part of the file; a loaded object starts in palette mode.
  EXPECT_FALSE(loaded.rgbMode());
}
