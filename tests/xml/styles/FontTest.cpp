// The font object: items read and written in place, presence tests, colours in both modes, the
// default font's values for what a font does not state, and refused names.
#include "StylesTestUtil.h"

using namespace korvo;
using namespace korvo_styles_test;

// The fixture holds nothing: each test builds its own Styles, so no test can see another's
// changes. K supplies the Styles class, its character type and its flavour.
template <class K>
class FontTest : public ::testing::Test {};
TYPED_TEST_SUITE(FontTest, AllKinds);

// An is... call tells whether the font itself states an item, while the plain getter falls back to
// a default. A font can therefore report size 11 and still answer false here, and both sides need
// testing.
template <class F>
void expectNoPresence(F* font) {
  EXPECT_FALSE(font->isSize());
  EXPECT_FALSE(font->isItalic());
  EXPECT_FALSE(font->isStrikeOut());
  EXPECT_FALSE(font->isColor());
  EXPECT_FALSE(font->isBold());
  EXPECT_FALSE(font->isScript());
  EXPECT_FALSE(font->isUnderline());
  EXPECT_FALSE(font->isName());
}

// Reads each property of a font that states nothing, first in palette mode and then in RGB mode,
// and checks that reading leaves the element empty.
TYPED_TEST(FontTest, NewFontFallsBackToTheDefaultFont) {
  typename TypeParam::Styles styles(true);
  auto* font = styles.addFont(nullptr);
  EXPECT_EQ(font->size(), 11);
  EXPECT_EQ(narrow(font->name()), "Calibri");
  // wideName() does not fall back: it gives an empty string for the same font whose name() is
  // "Calibri".
  EXPECT_EQ(font->wideName(), L"");
  // With no colour item the answer depends on the mode: 8 in palette mode here, 0 once RGB mode is
  // on below.
  EXPECT_EQ(static_cast<int>(font->color()), 8);
  EXPECT_FALSE(font->bold());
  EXPECT_FALSE(font->italic());
  EXPECT_FALSE(font->strikeOut());
  EXPECT_EQ(font->underline(), UNDERLINE_NONE);
  EXPECT_EQ(font->script(), SCRIPT_BASELINE);
  expectNoPresence(font);
  // The mode belongs to the whole Styles, so setting it through one font also shows in the Styles
  // and in format 0.
  font->setRgbMode(true);
  EXPECT_EQ(static_cast<int>(font->color()), 0);
  EXPECT_TRUE(styles.rgbMode());
  EXPECT_TRUE(styles.format(0)->rgbMode());
  // The second font is still a bare element after all the getters above: a fallback value must not
  // be written into the font that asked for it.
  EXPECT_NE(saved(styles).find("<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font><font/></fonts>"),
            std::string::npos);
  // The default font's values follow setDefaultFont.
  styles.setDefaultFont(text<typename TypeParam::Char>("Arial").c_str(), 9);
  // The default is looked up at each call, so a font created before setDefaultFont sees 9 and
  // "Arial" as well.
  EXPECT_EQ(font->size(), 9);
  EXPECT_EQ(narrow(font->name()), "Arial");
}

TYPED_TEST(FontTest, EveryPropertySetAndReadBack) {
  using C = typename TypeParam::Char;
  for (bool rgb : {false, true}) {
    SCOPED_TRACE(rgb ? "RGB mode" : "palette mode");
    typename TypeParam::Styles styles(true);
    styles.setRgbMode(rgb);
    auto* font = styles.addFont(nullptr);
    // The same Color type carries a palette index or an RGB value, depending on the mode. Here
    // that is index 20 or the value 0x336699.
    Color color = static_cast<Color>(rgb ? 0x336699 : 20);
    font->setSize(14);
    font->setItalic(true);
    font->setStrikeOut(true);
    font->setColor(color);
    font->setBold(true);
    font->setScript(SCRIPT_SUBSCRIPT);
    font->setUnderline(UNDERLINE_DOUBLEACCOUNTING);
    EXPECT_TRUE(font->setName(text<C>("Courier New").c_str()));
    std::string xml = saved(styles);
    bool skipped = false;
    EXPECT_EQ(validate<TypeParam>(xml, testName() + (rgb ? "_rgb" : "_palette"), skipped), "");
    // Items stand in the order in which they were first set. An RGB value gains an opaque alpha
    // byte when written, so 0x336699 becomes FF336699.
    EXPECT_NE(xml.find(std::string("<font><sz val=\"14\"/><i/><strike/><color ") +
                       (rgb ? "rgb=\"FF336699\"" : "indexed=\"20\"") +
                       "/><b/><vertAlign val=\"subscript\"/><u val=\"doubleAccounting\"/><name val=\"Courier New\"/></font>"),
              std::string::npos)
        << xml;
    typename TypeParam::Styles loaded(xml.data(), xml.size(), true);
    loaded.setRgbMode(rgb);
    // The font just written and the one parsed from its XML go through the same checks, so a value
    // that is lost in saving or loading shows up. Index 1 is the added font; 0 is the default one.
    for (auto* f : {font, loaded.font(1)}) {
      EXPECT_EQ(f->size(), 14);
      EXPECT_TRUE(f->italic());
      EXPECT_TRUE(f->strikeOut());
      EXPECT_EQ(f->color(), color);
      EXPECT_TRUE(f->bold());
      EXPECT_EQ(f->script(), SCRIPT_SUBSCRIPT);
      EXPECT_EQ(f->underline(), UNDERLINE_DOUBLEACCOUNTING);
      EXPECT_EQ(narrow(f->name()), "Courier New");
      EXPECT_TRUE(f->isSize() && f->isItalic() && f->isStrikeOut() && f->isColor() && f->isBold() && f->isScript() &&
                  f->isUnderline() && f->isName());
    }
    // Back to nothing: every item goes, and the font reads its defaults again.
    font->setItalic(false);
    font->setStrikeOut(false);
    font->setBold(false);
    font->setScript(SCRIPT_BASELINE);
    font->setUnderline(UNDERLINE_NONE);
    // COLOR_AUTO removes the item in palette mode only. In RGB mode it would be stored as a
    // colour, so the call is left out and the next checks expect isColor() to stay true there.
    if (!rgb) font->setColor(COLOR_AUTO);
    EXPECT_FALSE(font->isItalic() || font->isStrikeOut() || font->isBold() || font->isScript() || font->isUnderline());
    EXPECT_EQ(font->isColor(), rgb);
  }
}

TYPED_TEST(FontTest, SizeItems) {
  auto styles = parse<TypeParam>("<fonts count=\"2\"><font><sz val=\"10.5\"/></font><font><b/><name val=\"X\"/></font></fonts>");
  auto* a = styles->font(0);
  // The fraction is dropped, not rounded up: 10.5 reads as 10.
  EXPECT_EQ(a->size(), 10);
  a->setSize(12);
  EXPECT_EQ(a->size(), 12);
  auto* b = styles->font(1);
  EXPECT_EQ(b->size(), 12);  // the default font's (font 0), as it now stands
  // This font has no sz item, so one is appended after the existing b and name. The first font's
  // sz was changed in place.
  b->setSize(8);
  EXPECT_NE(saved(*styles).find("<font><sz val=\"12\"/></font><font><b/><name val=\"X\"/><sz val=\"8\"/></font>"),
            std::string::npos)
      << saved(*styles);
  // A negative size in the file reads as 0. The item exists, so the default size is not used.
  auto odd = parse<TypeParam>("<fonts count=\"1\"><font><sz val=\"-3\"/></font></fonts>");
  EXPECT_EQ(odd->font(0)->size(), 0);
}

TYPED_TEST(FontTest, BooleanItems) {
  auto styles = parse<TypeParam>("<fonts count=\"2\"><font><b val=\"0\"/></font><font><b/><i val=\"1\"/><b val=\"false\"/></font></fonts>");
  auto* a = styles->font(0);
  // An item with val="0" is present but off, so isBold() and bold() differ.
  EXPECT_FALSE(a->bold());
  EXPECT_TRUE(a->isBold());
  a->setBold(true);
  EXPECT_TRUE(a->bold());
  // Switching off deletes the item instead of writing a false val, which is why the presence test
  // now fails too.
  a->setBold(false);
  EXPECT_FALSE(a->isBold());
  auto* b = styles->font(1);
  // Of the two b items the first decides. It has no val, which means true, and it hides the later
  // val="false".
  EXPECT_TRUE(b->bold());
  EXPECT_TRUE(b->italic());
  b->setBold(false);  // deletes the first b only
  EXPECT_TRUE(b->isBold());
  EXPECT_FALSE(b->bold());
  // Boolean values are written as words on saving: the italic item read as val="1" comes out as
  // val="true".
  EXPECT_NE(saved(*styles).find("<font><i val=\"true\"/><b val=\"false\"/></font>"), std::string::npos) << saved(*styles);
}

TYPED_TEST(FontTest, UnderlineAndScriptItems) {
  auto styles = parse<TypeParam>(
      "<fonts count=\"4\"><font><u/></font><font><u val=\"none\"/><u val=\"double\"/></font><font/>"
      "<font><vertAlign val=\"baseline\"/><vertAlign val=\"superscript\"/></font></fonts>");
  // An underline item without val means single.
  EXPECT_EQ(styles->font(0)->underline(), UNDERLINE_SINGLE);
  auto* twice = styles->font(1);
  // An item that says "none" is passed over in the search, so the second item decides.
  EXPECT_EQ(twice->underline(), UNDERLINE_DOUBLE);
  EXPECT_TRUE(twice->isUnderline());
  twice->setUnderline(static_cast<Underline>(5));  // unknown code, an item exists: nothing changes
  EXPECT_EQ(twice->underline(), UNDERLINE_DOUBLE);
  auto* none = styles->font(2);
  none->setUnderline(UNDERLINE_NONE);
  EXPECT_FALSE(none->isUnderline());
  none->setUnderline(static_cast<Underline>(5));  // no item: one without val, read as single
  EXPECT_EQ(none->underline(), UNDERLINE_SINGLE);
  // The item made by the unknown code above gets its val here. No second one is added, as the
  // saved text further down shows.
  none->setUnderline(UNDERLINE_SINGLEACCOUNTING);
  EXPECT_EQ(none->underline(), UNDERLINE_SINGLEACCOUNTING);
  // An unknown script code creates no item, unlike an unknown underline code.
  none->setScript(static_cast<Script>(3));
  EXPECT_FALSE(none->isScript());
  none->setScript(SCRIPT_SUPERSCRIPT);
  EXPECT_EQ(none->script(), SCRIPT_SUPERSCRIPT);
  auto* script = styles->font(3);
  EXPECT_EQ(script->script(), SCRIPT_SUPERSCRIPT);  // baseline is passed over
  script->setScript(static_cast<Script>(3));
  EXPECT_EQ(script->script(), SCRIPT_SUPERSCRIPT);
  script->setScript(SCRIPT_BASELINE);  // deletes the first item only
  EXPECT_TRUE(script->isScript());
  EXPECT_EQ(script->script(), SCRIPT_SUPERSCRIPT);
  std::string xml = saved(*styles);
  EXPECT_NE(xml.find("<font><u val=\"singleAccounting\"/><vertAlign val=\"superscript\"/></font>"), std::string::npos) << xml;

  typename TypeParam::Styles fresh(true);
  auto* f = fresh.addFont(nullptr);
  f->setUnderline(UNDERLINE_SINGLE);  // "single" is written out
  EXPECT_NE(saved(fresh).find("<font><u val=\"single\"/></font>"), std::string::npos);
}

TYPED_TEST(FontTest, Colours) {
  auto styles = parse<TypeParam>(
      "<fonts count=\"2\"><font/><font><color theme=\"1\" tint=\"0.5\"/><sz val=\"9\"/></font></fonts>");
  auto* f = styles->font(0);
  f->setColor(static_cast<Color>(10));
  EXPECT_NE(saved(*styles).find("<font><color indexed=\"10\"/></font>"), std::string::npos);
  // -1 is no palette index. The call is ignored and index 10 stays.
  f->setColor(static_cast<Color>(-1));
  EXPECT_EQ(static_cast<int>(f->color()), 10);
  f->setColor(COLOR_AUTO);
  EXPECT_FALSE(f->isColor());
  EXPECT_EQ(static_cast<int>(f->color()), 8);
  styles->setRgbMode(true);
  EXPECT_EQ(static_cast<int>(f->color()), 0);
  // RGB mode stores eight hex digits with FF in front for full opacity.
  f->setColor(static_cast<Color>(0xFF0000));
  EXPECT_EQ(f->element().get_color(0).get_rgb(), L"FFFF0000");
  // Read as a number, COLOR_AUTO is 0x007FFF, so the mode must be checked before it is taken as a
  // request to delete.
  f->setColor(COLOR_AUTO);  // an ordinary colour in RGB mode
  EXPECT_EQ(f->element().get_color(0).get_rgb(), L"FF007FFF");
  EXPECT_EQ(static_cast<int>(f->color()), 0x007FFF);

  auto* theme = styles->font(1);
  // A theme colour has neither an index nor an RGB value to return. It reads as -1 in both modes
  // although the item is present.
  EXPECT_EQ(static_cast<int>(theme->color()), -1);
  EXPECT_TRUE(theme->isColor());
  styles->setRgbMode(false);
  EXPECT_EQ(static_cast<int>(theme->color()), -1);
  // The new index replaces theme and tint, since leftovers would leave two colour sources in one
  // element. The item keeps its place before sz.
  theme->setColor(static_cast<Color>(10));
  EXPECT_NE(saved(*styles).find("<font><color indexed=\"10\"/><sz val=\"9\"/></font>"), std::string::npos)
      << saved(*styles);
}

TYPED_TEST(FontTest, Names) {
  using C = typename TypeParam::Char;
  typename TypeParam::Styles styles(true);
  auto* f = styles.addFont(nullptr);
  // A null name is accepted as an empty one. The item is written with val="", so the font states
  // an empty name and no longer falls back to "Calibri".
  EXPECT_TRUE(f->setName(nullptr));
  EXPECT_TRUE(f->isName());
  EXPECT_EQ(narrow(f->name()), "");
  EXPECT_NE(saved(styles).find("<font><name val=\"\"/></font>"), std::string::npos);
  EXPECT_TRUE(f->setName(text<C>("Segoe UI").c_str()));
  // Snapshot for the end of the test: no refused name below may leave a trace in the XML.
  std::string before = saved(styles);
  std::basic_string<C> control = text<C>("A");
  // XML 1.0 cannot hold the control character 0x1F, so a name that contains it has to be refused
  // before it is stored.
  control += static_cast<C>(0x1F);
  EXPECT_FALSE(f->setName(control.c_str()));
  // Each character type has its own kind of broken text: cut-off UTF-8 for char, a lone surrogate
  // for wchar_t.
  if constexpr (std::is_same_v<C, char>) {
    EXPECT_FALSE(f->setName("\xe2\x82"));  // truncated UTF-8
    EXPECT_TRUE(f->setName(u8"\u00c9l\u00e9gant"));
    EXPECT_STREQ(f->name(), u8"\u00c9l\u00e9gant");
    // Puts the earlier name back after the accepted one, so that the comparison with the snapshot
    // holds in this branch too.
    EXPECT_TRUE(f->setName("Segoe UI"));
  } else {
    const wchar_t surrogate[] = {L'A', static_cast<wchar_t>(0xD800), 0};
    EXPECT_FALSE(f->setName(surrogate));
  }
  EXPECT_EQ(saved(styles), before);
  EXPECT_EQ(f->wideName(), L"Segoe UI");
}

TYPED_TEST(FontTest, CopyOfAnotherFontElement) {
  typename TypeParam::Styles styles(true);
  using Font = XMLFontImplT<typename TypeParam::Char, typename TypeParam::Flavour>;
  // Constructing the wrapper with a source font appends a new element to styles, filled with the
  // source's items. The count of 2 below shows it.
  Font copy(&styles, true, styles.font(0));
  EXPECT_EQ(copy.size(), 11);
  // The name is stated by the copy itself. Size and name alone would not prove this, as an empty
  // font would read the same defaults.
  EXPECT_TRUE(copy.isName());
  EXPECT_NE(saved(styles).find("<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
                               "<font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"),
            std::string::npos);
  // The copy is an element of its own.
  copy.setSize(20);
  EXPECT_EQ(styles.font(0)->size(), 11);
}
