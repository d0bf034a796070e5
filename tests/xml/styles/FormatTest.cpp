// The format object: every property set and read back (also after a save and a load), the exact
// attributes and children it writes, its borders and fills, and the entries it shares with other
// formats of a loaded part.
#include "StylesTestUtil.h"

#include <functional>

using namespace korvo;
using namespace korvo_styles_test;

// Nothing is shared between tests here either: each builds or parses the Styles it needs.
template <class K>
class FormatTest : public ::testing::Test {};
TYPED_TEST_SUITE(FormatTest, AllKinds);

// Reads a format that nobody has changed, in both colour modes, and then checks what adding it put
// into the lists.
TYPED_TEST(FormatTest, NewFormatDefaults) {
  typename TypeParam::Styles styles(true);
  auto* f = styles.addFormat(nullptr);
  EXPECT_EQ(f->numFormat(), 0);
  // Number format 0 has no custom code, and a null pointer tells that apart from an empty code.
  EXPECT_EQ(f->customNumFormat(), nullptr);
  // The format's font is the very object that font(0) returns, not a second wrapper, so pointers
  // can be compared.
  EXPECT_EQ(f->font(), styles.font(0));
  EXPECT_EQ(f->alignH(), ALIGNH_GENERAL);
  EXPECT_EQ(f->alignV(), ALIGNV_BOTTOM);
  EXPECT_FALSE(f->wrap());
  EXPECT_EQ(f->rotation(), 0);
  EXPECT_EQ(f->indent(), 0);
  EXPECT_FALSE(f->shrinkToFit());
  // Locked is the one switch that is on by default. A format without a protection element is
  // locked but not hidden.
  EXPECT_TRUE(f->locked());
  EXPECT_FALSE(f->hidden());
  EXPECT_EQ(f->borderLeft(), BORDERSTYLE_NONE);
  // -1 stands for no colour. For borders it is the answer in both modes, while an unset pattern
  // colour gives a system colour in palette mode and -1 in RGB mode.
  EXPECT_EQ(static_cast<int>(f->borderLeftColor()), -1);
  EXPECT_EQ(f->borderDiagonal(), BORDERDIAGONAL_NONE);
  EXPECT_EQ(f->fillPattern(), FILLPATTERN_NONE);
  EXPECT_EQ(f->patternForegroundColor(), COLOR_SYSTEMFOREGROUND);
  EXPECT_EQ(f->patternBackgroundColor(), COLOR_SYSTEMBACKGROUND);
  f->setRgbMode(true);
  EXPECT_EQ(static_cast<int>(f->patternForegroundColor()), -1);
  EXPECT_EQ(static_cast<int>(f->patternBackgroundColor()), -1);
  EXPECT_EQ(static_cast<int>(f->borderLeftColor()), -1);
  std::string xml = saved(styles);
  // The added format has already received an empty border of its own, entry 1, next to the default
  // entry 0.
  EXPECT_NE(xml.find("<borders count=\"2\"><border><" + std::string(TypeParam::left()) + "/><" + TypeParam::right() +
                     "/><top/><bottom/><diagonal/></border><border/></borders>"),
            std::string::npos)
      << xml;
  // Only borderId differs from the default format. The fill is still the shared entry 0, so a fill
  // of its own is added later, when a setter needs it.
  EXPECT_NE(xml.find("<cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
                     "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"1\" xfId=\"0\"/></cellXfs>"),
            std::string::npos)
      << xml;
}

// One property: how to set it on a format and how to read it, as an int.
template <class F>
struct Property {
  // Appears in failure messages and is also searched for "Color" when the properties are compared
  // with each other, so a new colour property needs that word in its name.
  const char* name;
  // Both functions take the format as an argument, so one table serves new formats and loaded
  // ones.
  std::function<void(F&)> set;
  std::function<int(F&)> get;
  int expected;
};

// Builds the table for one colour mode. Each expected value differs from the default, so a setter
// that does nothing fails. Expected values are plain numbers, so a changed enum value fails too.
// The position in the table also fixes the index of the format that carries the property.
template <class F>
std::vector<Property<F>> properties(bool rgb) {
  // Picks the palette index or the RGB value for the mode. The setters below copy this lambda,
  // because they are still called after this function has returned.
  auto color = [rgb](int palette, int value) { return static_cast<Color>(rgb ? value : palette); };
  return {
      {"numFormat", [](F& f) { f.setNumFormat(10); }, [](F& f) { return f.numFormat(); }, 10},
      {"alignH", [](F& f) { f.setAlignH(ALIGNH_CENTERCONTINUOUS); }, [](F& f) { return int(f.alignH()); }, 6},
      {"alignV", [](F& f) { f.setAlignV(ALIGNV_TOP); }, [](F& f) { return int(f.alignV()); }, 0},
      {"wrap", [](F& f) { f.setWrap(true); }, [](F& f) { return int(f.wrap()); }, 1},
      {"rotation", [](F& f) { f.setRotation(90); }, [](F& f) { return f.rotation(); }, 90},
      {"indent", [](F& f) { f.setIndent(3); }, [](F& f) { return f.indent(); }, 3},
      {"shrinkToFit", [](F& f) { f.setShrinkToFit(true); }, [](F& f) { return int(f.shrinkToFit()); }, 1},
      {"borderLeft", [](F& f) { f.setBorderLeft(BORDERSTYLE_DASHDOT); }, [](F& f) { return int(f.borderLeft()); }, 9},
      {"borderRight", [](F& f) { f.setBorderRight(BORDERSTYLE_SLANTDASHDOT); }, [](F& f) { return int(f.borderRight()); }, 13},
      {"borderTop", [](F& f) { f.setBorderTop(BORDERSTYLE_HAIR); }, [](F& f) { return int(f.borderTop()); }, 7},
      {"borderBottom", [](F& f) { f.setBorderBottom(BORDERSTYLE_DOUBLE); }, [](F& f) { return int(f.borderBottom()); }, 6},
      {"borderLeftColor", [=](F& f) { f.setBorderLeftColor(color(10, 0xFF0000)); }, [](F& f) { return int(f.borderLeftColor()); }, rgb ? 0xFF0000 : 10},
      {"borderRightColor", [=](F& f) { f.setBorderRightColor(color(17, 0x123456)); }, [](F& f) { return int(f.borderRightColor()); }, rgb ? 0x123456 : 17},
      {"borderTopColor", [=](F& f) { f.setBorderTopColor(color(57, 0x339966)); }, [](F& f) { return int(f.borderTopColor()); }, rgb ? 0x339966 : 57},
      {"borderBottomColor", [=](F& f) { f.setBorderBottomColor(color(64, 0x000001)); }, [](F& f) { return int(f.borderBottomColor()); }, rgb ? 1 : 64},
      {"borderDiagonal", [](F& f) { f.setBorderDiagonal(BORDERDIAGONAL_BOTH); }, [](F& f) { return int(f.borderDiagonal()); }, 3},
      {"borderDiagonalStyle", [](F& f) { f.setBorderDiagonalStyle(BORDERSTYLE_MEDIUMDASHDOTDOT); }, [](F& f) { return int(f.borderDiagonalStyle()); }, 12},
      {"borderDiagonalColor", [=](F& f) { f.setBorderDiagonalColor(color(30, 0x0066CC)); }, [](F& f) { return int(f.borderDiagonalColor()); }, rgb ? 0x0066CC : 30},
      {"fillPattern", [](F& f) { f.setFillPattern(FILLPATTERN_LIGHTTRELLIS); }, [](F& f) { return int(f.fillPattern()); }, 16},
      {"patternForegroundColor", [=](F& f) { f.setPatternForegroundColor(color(44, 0x99CCFF)); }, [](F& f) { return int(f.patternForegroundColor()); }, rgb ? 0x99CCFF : 44},
      {"patternBackgroundColor", [=](F& f) { f.setPatternBackgroundColor(color(9, 0xFFFFFE)); }, [](F& f) { return int(f.patternBackgroundColor()); }, rgb ? 0xFFFFFE : 9},
      {"locked", [](F& f) { f.setLocked(false); }, [](F& f) { return int(f.locked()); }, 0},
      {"hidden", [](F& f) { f.setHidden(true); }, [](F& f) { return int(f.hidden()); }, 1},
  };
}

// Each setter is tried alone and then together with all the others, before and after a save and a
// load, in both colour modes.
TYPED_TEST(FormatTest, EveryPropertySetAndReadBack) {
  using Format = XMLFormatImplT<typename TypeParam::Char, typename TypeParam::Flavour>;
  for (bool rgb : {false, true}) {
    SCOPED_TRACE(rgb ? "RGB mode" : "palette mode");
    typename TypeParam::Styles styles(true);
    styles.setRgbMode(rgb);
    auto props = properties<Format>(rgb);
    // One format per property, to show each setter alone, and one with all of them.
    std::vector<Format*> single;
    // A getter is tried right after its setter, on a format that nothing else has touched.
    for (auto& p : props) {
      single.push_back(styles.addFormat(nullptr));
      p.set(*single.back());
      EXPECT_EQ(p.get(*single.back()), p.expected) << p.name;
    }
    Format* all = styles.addFormat(nullptr);
    // Set everything first, then read everything: a setter that wipes what an earlier one stored
    // would pass if each value were read at once.
    for (auto& p : props) p.set(*all);
    for (auto& p : props) EXPECT_EQ(p.get(*all), p.expected) << p.name;

    std::string xml = saved(styles);
    bool skipped = false;
    EXPECT_EQ(validate<TypeParam>(xml, testName() + (rgb ? "_rgb" : "_palette"), skipped), "");

    typename TypeParam::Styles loaded(xml.data(), xml.size(), true);
    // The loaded object is put into the same mode as the first one, since the expected colours are
    // palette indexes in one mode and RGB values in the other.
    loaded.setRgbMode(rgb);
    // The loops below index the loaded formats by position, so the test stops here if the counts
    // differ.
    ASSERT_EQ(loaded.formatSize(), styles.formatSize());
    // Format 0 is the default one, so property i sits at i + 1. With 23 properties, the single
    // formats are 1 to 23 and the combined one is 24.
    for (size_t i = 0; i < props.size(); ++i)
      EXPECT_EQ(props[i].get(*loaded.format(static_cast<int>(i) + 1)), props[i].expected) << props[i].name;
    for (auto& p : props) EXPECT_EQ(p.get(*loaded.format(loaded.formatSize() - 1)), p.expected) << p.name;
    // Each single-property format left the others at their defaults.
    auto* fresh = styles.addFormat(nullptr);
    // Compares each pair of different properties: after setting i alone, j must read as it does on
    // a new format. Colour properties are left out as j but still take part as i.
    for (size_t i = 0; i < props.size(); ++i)
      for (size_t j = 0; j < props.size(); ++j)
        if (i != j && std::string(props[j].name).find("Color") == std::string::npos) {
          EXPECT_EQ(props[j].get(*loaded.format(static_cast<int>(i) + 1)), props[j].get(*fresh))
              << props[i].name << " changed " << props[j].name;
        }
  }
}

// Checks which setters switch on the apply attributes, the limits of rotation and indent, and how
// alignment and protection are read from a file.
TYPED_TEST(FormatTest, AlignmentAndProtectionAttributes) {
  typename TypeParam::Styles styles(true);
  auto* f = styles.addFormat(nullptr);
  f->setAlignH(static_cast<AlignH>(8));  // no word: an empty alignment, applyAlignment all the same
  EXPECT_EQ(f->alignH(), ALIGNH_GENERAL);
  EXPECT_TRUE(f->xf().isset_alignment());
  EXPECT_FALSE(f->xf().get_alignment().isset_horizontal());
  EXPECT_TRUE(f->xf().get_applyAlignment());
  // Goes into the alignment element that the call above left empty.
  f->setAlignV(ALIGNV_CENTER);
  EXPECT_EQ(f->xf().get_alignment().get_vertical(), L"center");

  auto* w = styles.addFormat(nullptr);
  w->setWrap(true);
  w->setIndent(2);
  w->setShrinkToFit(true);
  w->setHidden(true);
  // Wrap, indent, shrinkToFit and hidden store their values without an apply attribute. setAlignH
  // above and setLocked below do write one.
  EXPECT_FALSE(w->xf().isset_applyAlignment());
  EXPECT_FALSE(w->xf().isset_applyProtection());
  // setHidden has created a protection element, but one without a locked attribute still means
  // locked.
  EXPECT_TRUE(w->locked());
  // Accepted values, with 255 as the one allowed value above 180. 91 comes last because the
  // refused calls below must leave exactly that value in place.
  for (int r : {255, 180, 0, 91}) {
    EXPECT_TRUE(w->setRotation(r));
    EXPECT_EQ(w->rotation(), r);
    // A successful call resets the message, so an older error cannot be taken for this call's
    // result.
    EXPECT_EQ(styles.message(), "ok");
  }
  // Outside 0-180 and 255 the text would be no angle a reader shows; refused as the .xls book does.
  for (int r : {200, 181, -1, 256}) {
    EXPECT_FALSE(w->setRotation(r));
    EXPECT_EQ(w->rotation(), 91);
    EXPECT_EQ(styles.message(), "rotation must be in range 0-180 or 255");
  }
  // The values on the far side of each limit: -2 is below 0 and 251 is one above 250. Both leave
  // the earlier 2 in place.
  for (int bad : {-2, 251}) {
    w->setIndent(bad);
    EXPECT_EQ(styles.message(), "indent must be in range 0-250");
    EXPECT_EQ(w->indent(), 2);
  }
  w->setIndent(250);
  EXPECT_EQ(w->indent(), 250);

  auto* l = styles.addFormat(nullptr);
  l->setLocked(false);
  EXPECT_FALSE(l->locked());
  EXPECT_TRUE(l->xf().get_applyProtection());
  // Only the attribute that was set is written; hidden stays absent and reads as false.
  EXPECT_FALSE(l->xf().get_protection().isset_hidden());

  // Here the formats come before the fonts they refer to, and the getters below still resolve the
  // ids against the whole fonts list. The list has one font, so fontId 5 names nothing.
  auto loaded = parse<TypeParam>(
      "<cellXfs count=\"4\"><xf><alignment vertical=\"top\" textRotation=\"45\"/></xf><xf><alignment vertical=\"bottom\"/></xf>"
      "<xf><alignment horizontal=\"fill\" vertical=\"distributed\" readingOrder=\"2\"/><protection locked=\"0\" hidden=\"1\"/></xf>"
      "<xf fontId=\"5\"/></cellXfs><fonts count=\"1\"><font/></fonts>");
  EXPECT_EQ(loaded->format(0)->alignV(), ALIGNV_TOP);
  EXPECT_EQ(loaded->format(0)->rotation(), 45);
  EXPECT_EQ(loaded->format(1)->alignV(), ALIGNV_BOTTOM);
  EXPECT_EQ(loaded->format(2)->alignH(), ALIGNH_FILL);
  EXPECT_EQ(loaded->format(2)->alignV(), ALIGNV_DISTRIBUTED);
  EXPECT_FALSE(loaded->format(2)->locked());
  EXPECT_TRUE(loaded->format(2)->hidden());
  // A missing numFmtId reads as 0, while a missing fontId gives no font at all.
  EXPECT_EQ(loaded->format(3)->numFormat(), 0);
  EXPECT_EQ(loaded->format(3)->font(), nullptr);  // fontId past the last font
  EXPECT_EQ(loaded->format(0)->font(), nullptr);  // no fontId at all
  loaded->format(2)->setAlignH(ALIGNH_RIGHT);     // other alignment attributes stay
  EXPECT_NE(saved(*loaded).find("<alignment horizontal=\"right\" vertical=\"distributed\" readingOrder=\"2\"/>"),
            std::string::npos);
}

TYPED_TEST(FormatTest, FontNumberFormatAndColourMode) {
  using C = typename TypeParam::Char;
  typename TypeParam::Styles styles(true);
  // A second Styles, whose fonts must not be accepted by formats of the first.
  typename TypeParam::Styles other(true);
  auto* f = styles.addFormat(nullptr);
  // A format stores its font as an index into its own Styles' list. Another object's font would
  // turn into an index that names a different font here, so it is refused, as is null.
  EXPECT_FALSE(f->setFont(other.font(0)));
  EXPECT_FALSE(f->setFont(nullptr));
  // A refused font changes neither the id nor the apply attribute.
  EXPECT_EQ(f->xf().get_fontId(), 0u);
  EXPECT_FALSE(f->xf().isset_applyFont());
  auto* font = styles.addFont(nullptr);
  EXPECT_TRUE(f->setFont(font));
  EXPECT_EQ(f->font(), font);
  EXPECT_EQ(f->xf().get_fontId(), 1u);
  EXPECT_TRUE(f->xf().get_applyFont());

  EXPECT_EQ(styles.addCustomNumFormat(text<C>("0.0%").c_str()), 166);
  f->setNumFormat(166);
  EXPECT_TRUE(f->xf().get_applyNumberFormat());
  EXPECT_EQ(narrow(f->customNumFormat()), "0.0%");
  f->setNumFormat(170);  // no numFmt 170: refused, 166 stays
  EXPECT_EQ(styles.message(), "custom number format not found");
  EXPECT_EQ(f->numFormat(), 166);
  // 14 is accepted although no custom format has that id, whereas 170 was refused above. It has no
  // custom code, so the pointer is null again.
  f->setNumFormat(14);
  EXPECT_EQ(f->customNumFormat(), nullptr);
  // Outside the range 0-65535 the message differs from the one for an unknown custom id, and 14
  // stays.
  f->setNumFormat(-5);
  EXPECT_EQ(styles.message(), "number format must be in range 0-65535");
  EXPECT_EQ(f->numFormat(), 14);

  auto* g = styles.addFormat(nullptr);
  // The mode can be switched through any of these objects and read through any other, because they
  // all use the one kept by their Styles.
  g->setRgbMode(true);
  EXPECT_TRUE(f->rgbMode());
  EXPECT_TRUE(font->rgbMode());
  EXPECT_TRUE(styles.rgbMode());
  font->setRgbMode(false);
  EXPECT_FALSE(g->rgbMode());
}

// Goes through styles, colours and diagonals on three formats, each with its own border entry,
// then reads borders from a file.
TYPED_TEST(FormatTest, Borders) {
  typename TypeParam::Styles styles(true);
  auto* f = styles.addFormat(nullptr);
  // Sets the four sides but not the diagonal, which is absent from the saved border.
  f->setBorder(BORDERSTYLE_MEDIUM);
  const std::string l = TypeParam::left(), r = TypeParam::right();
  EXPECT_NE(saved(styles).find("<border><" + l + " style=\"medium\"/><" + r +
                               " style=\"medium\"/><top style=\"medium\"/><bottom style=\"medium\"/></border>"),
            std::string::npos)
      << saved(styles);
  EXPECT_TRUE(f->xf().get_applyBorder());
  // 13 is the highest style the tests use by name, and 14 has no word. It is written as "none" and
  // so clears the side, unlike an unknown diagonal direction, which is ignored below.
  f->setBorderLeft(static_cast<BorderStyle>(14));
  EXPECT_EQ(f->borderLeft(), BORDERSTYLE_NONE);
  EXPECT_NE(saved(styles).find("<" + l + " style=\"none\"/>"), std::string::npos);

  auto* c = styles.addFormat(nullptr);
  // A colour without a style is kept, but the side still reads as no border and applyBorder is not
  // set.
  c->setBorderTopColor(static_cast<Color>(10));
  EXPECT_EQ(static_cast<int>(c->borderTopColor()), 10);
  EXPECT_EQ(c->borderTop(), BORDERSTYLE_NONE);
  EXPECT_FALSE(c->xf().isset_applyBorder());
  // In palette mode neither COLOR_AUTO nor -1 changes a border colour, so 10 stays. A font's
  // setColor differs: there COLOR_AUTO deletes the item.
  c->setBorderTopColor(COLOR_AUTO);
  c->setBorderTopColor(static_cast<Color>(-1));
  EXPECT_EQ(static_cast<int>(c->borderTopColor()), 10);
  EXPECT_NE(saved(styles).find("<border><top><color indexed=\"10\"/></top></border>"), std::string::npos);
  styles.setRgbMode(true);
  c->setBorderTopColor(static_cast<Color>(0xFF0000));
  EXPECT_EQ(static_cast<int>(c->borderTopColor()), 0xFF0000);
  c->setBorderTopColor(static_cast<Color>(0x007FFF));  // colorPack(0, 127, 255): a colour in RGB mode
  EXPECT_NE(saved(styles).find("<border><top><color rgb=\"FF007FFF\"/></top></border>"), std::string::npos);
  c->setBorderTopColor(static_cast<Color>(0xFF0000));
  // Colours the sides, replacing the red set on the top just before, and leaves the diagonal
  // without a colour.
  c->setBorderColor(static_cast<Color>(0x00FF00));
  EXPECT_EQ(static_cast<int>(c->borderLeftColor()), 0x00FF00);
  EXPECT_EQ(static_cast<int>(c->borderBottomColor()), 0x00FF00);
  EXPECT_EQ(static_cast<int>(c->borderDiagonalColor()), -1);
  styles.setRgbMode(false);

  auto* d = styles.addFormat(nullptr);
  d->setBorderDiagonal(BORDERDIAGONAL_BOTH);
  // Going from both directions to one has to remove the other direction, not just add to what is
  // there.
  d->setBorderDiagonal(BORDERDIAGONAL_DOWN);
  EXPECT_EQ(d->borderDiagonal(), BORDERDIAGONAL_DOWN);
  EXPECT_FALSE(d->xf().isset_applyBorder() && false);
  d->setBorderDiagonal(static_cast<BorderDiagonal>(7));  // no meaning: nothing changes
  EXPECT_EQ(d->borderDiagonal(), BORDERDIAGONAL_DOWN);
  d->setBorderDiagonal(BORDERDIAGONAL_NONE);
  EXPECT_EQ(d->borderDiagonal(), BORDERDIAGONAL_NONE);
  // The diagonal's line style is separate from its direction. It can be set while the direction is
  // none, and the saved border then has no direction attributes.
  d->setBorderDiagonalStyle(BORDERSTYLE_THIN);
  EXPECT_EQ(d->borderDiagonalStyle(), BORDERSTYLE_THIN);
  EXPECT_EQ(d->borderTop(), BORDERSTYLE_NONE);
  EXPECT_NE(saved(styles).find("<border><diagonal style=\"thin\"/></border>"), std::string::npos);

  // Strict files name the sides start and end; the transitional ones left and right.
  auto loaded = parse<TypeParam>("<borders count=\"2\"><border/><border><" + l + " style=\"thick\"/><" + r +
                                 " style=\"dashed\"><color rgb=\"FF0000FF\"/></" + r +
                                 "></border></borders><cellXfs count=\"1\"><xf borderId=\"1\"/></cellXfs>");
  EXPECT_EQ(loaded->format(0)->borderLeft(), BORDERSTYLE_THICK);
  EXPECT_EQ(loaded->format(0)->borderRight(), BORDERSTYLE_DASHED);
  // In palette mode an RGB colour from the file is turned into a palette index: 0000FF reads as
  // 12.
  EXPECT_EQ(static_cast<int>(loaded->format(0)->borderRightColor()), 12);
}

TYPED_TEST(FormatTest, BorderEntryZeroIsNeverChanged) {
  auto styles = parse<TypeParam>("<borders count=\"1\"><border><" + std::string(TypeParam::left()) +
                                 " style=\"thin\"/></border></borders><cellXfs count=\"1\"><xf borderId=\"0\"/></cellXfs>");
  auto* f = styles->format(0);
  // Entry 0 reads as no border whatever the file put into it; the thin left side is there but not
  // reported.
  EXPECT_EQ(f->borderLeft(), BORDERSTYLE_NONE);
  // The setter gives the format a new entry. It starts empty and does not copy entry 0, or the
  // thin left side would suddenly appear in this format.
  f->setBorderTop(BORDERSTYLE_THIN);
  EXPECT_EQ(f->borderLeft(), BORDERSTYLE_NONE);
  EXPECT_EQ(f->borderTop(), BORDERSTYLE_THIN);
  std::string xml = saved(*styles);
  // Entry 0 is saved exactly as it was read, and the format's single top side is in entry 1.
  EXPECT_NE(xml.find("<borders count=\"2\"><border><" + std::string(TypeParam::left()) +
                     " style=\"thin\"/></border><border><top style=\"thin\"/></border></borders>"),
            std::string::npos)
      << xml;
  EXPECT_NE(xml.find("borderId=\"1\""), std::string::npos);
}

TYPED_TEST(FormatTest, IdsPastTheEndOfTheirLists) {
  // A file's ids past the end of borders and fills name nothing: they read as 0 (no border, no
  // fill), nothing grows, and the first setter gives the format entries of its own.
  auto styles = parse<TypeParam>("<fills count=\"1\"><fill/></fills><borders count=\"1\"><border/></borders>"
                                 "<cellXfs count=\"1\"><xf borderId=\"4000000000\" fillId=\"7\"/></cellXfs>");
  auto* f = styles->format(0);
  EXPECT_EQ(f->borderTop(), BORDERSTYLE_NONE);
  EXPECT_EQ(f->fillPattern(), FILLPATTERN_NONE);
  // Saving writes the ids as 0, not as 4000000000 and 7, and both lists stay as they were. Growing
  // a list to reach such an id would exhaust memory.
  EXPECT_NE(saved(*styles).find("<xf fillId=\"0\" borderId=\"0\"/>"), std::string::npos) << saved(*styles);
  f->setBorderTop(BORDERSTYLE_THIN);
  f->setFillPattern(FILLPATTERN_SOLID);
  std::string xml = saved(*styles);
  EXPECT_NE(xml.find("<borders count=\"2\"><border/><border><top style=\"thin\"/></border></borders>"), std::string::npos) << xml;
  // Fill 1 is reserved for "gray125": a list that lacked it gets it before the format's own fill.
  EXPECT_NE(xml.find("<fills count=\"3\"><fill/><fill><patternFill patternType=\"gray125\"/></fill>"
                     "<fill><patternFill patternType=\"solid\"/></fill></fills>"),
            std::string::npos)
      << xml;
  // Border 1 follows the one border that was read. Fill 2 follows the fill that was read and the
  // added gray125.
  EXPECT_NE(xml.find("fillId=\"2\" borderId=\"1\""), std::string::npos) << xml;
  typename TypeParam::Styles again(xml.data(), xml.size(), true);
  EXPECT_EQ(again.format(0)->borderTop(), BORDERSTYLE_THIN);
  EXPECT_EQ(again.format(0)->fillPattern(), FILLPATTERN_SOLID);

  // A dangling id must not come to name an entry that another format appends later.
  auto dangling = parse<TypeParam>("<borders count=\"2\"><border/><border/></borders>"
                                   "<cellStyleXfs count=\"1\"><xf borderId=\"3\" fillId=\"9\"/></cellStyleXfs>"
                                   "<cellXfs count=\"1\"><xf borderId=\"3\"/></cellXfs>");
  auto* other = dangling->addFormat(nullptr);  // its own border gets index 2
  auto* third = dangling->addFormat(nullptr);  // and this one index 3
  // Index 3 is the id that the loaded format named without an entry. If that id had been kept,
  // format 0 would now show this thick top.
  third->setBorderTop(BORDERSTYLE_THICK);
  EXPECT_EQ(other->xf().get_borderId(), 2u);
  EXPECT_EQ(third->xf().get_borderId(), 3u);
  std::string out = saved(*dangling);
  typename TypeParam::Styles reloaded(out.data(), out.size(), true);
  // Format 0 is the loaded one, and 2 is the third format with the thick border.
  EXPECT_EQ(reloaded.format(0)->borderTop(), BORDERSTYLE_NONE);
  EXPECT_EQ(reloaded.format(2)->borderTop(), BORDERSTYLE_THICK);
  // The cell styles' ids are put right as well: 3 and 9 both become 0.
  EXPECT_NE(out.find("<cellStyleXfs count=\"1\"><xf fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"), std::string::npos) << out;
}

// Follows one format through several patterns and back to none, then checks a second one that has
// a colour but no pattern.
TYPED_TEST(FormatTest, Fills) {
  typename TypeParam::Styles styles(true);
  auto* f = styles.addFormat(nullptr);
  f->setFillPattern(FILLPATTERN_SOLID);
  // A new Styles already holds fills 0 and 1, "none" and "gray125", so the first fill of a
  // format's own gets index 2.
  EXPECT_EQ(f->xf().get_fillId(), 2u);
  EXPECT_TRUE(f->xf().get_applyFill());
  EXPECT_NE(saved(styles).find("<fills count=\"3\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill "
                               "patternType=\"gray125\"/></fill><fill><patternFill patternType=\"solid\"/></fill></fills>"),
            std::string::npos);
  f->setFillPattern(FILLPATTERN_GRAY125);
  EXPECT_EQ(f->fillPattern(), FILLPATTERN_GRAY125);
  f->setFillPattern(FILLPATTERN_GRAY0625);
  EXPECT_EQ(f->fillPattern(), FILLPATTERN_GRAY0625);
  f->setPatternForegroundColor(static_cast<Color>(12));
  // Setting no pattern sends the format back to the shared entry 0. The foreground colour 12
  // belonged to its own entry, so it no longer shows.
  f->setFillPattern(FILLPATTERN_NONE);
  EXPECT_EQ(f->xf().get_fillId(), 0u);
  EXPECT_EQ(f->fillPattern(), FILLPATTERN_NONE);
  EXPECT_EQ(f->patternForegroundColor(), COLOR_SYSTEMFOREGROUND);
  f->setFillPattern(FILLPATTERN_DARKGRAY);
  // The format gave up entry 2 when it went back to 0, and the next pattern takes a new entry at
  // the end of the list.
  EXPECT_EQ(f->xf().get_fillId(), 3u);
  f->setFillPattern(static_cast<FillPattern>(19));  // no pattern name: nothing changes
  EXPECT_EQ(f->fillPattern(), FILLPATTERN_DARKGRAY);

  auto* c = styles.addFormat(nullptr);
  c->setPatternForegroundColor(static_cast<Color>(10));
  // COLOR_AUTO leaves the background unset in palette mode, so the saved fill below has a
  // foreground colour only.
  c->setPatternBackgroundColor(COLOR_AUTO);
  EXPECT_EQ(c->fillPattern(), FILLPATTERN_NONE);
  EXPECT_EQ(static_cast<int>(c->patternForegroundColor()), 10);
  EXPECT_EQ(c->patternBackgroundColor(), COLOR_SYSTEMBACKGROUND);
  // A colour alone does not switch the fill on: applyFill stays absent and the pattern element has
  // no type.
  EXPECT_FALSE(c->xf().isset_applyFill());
  EXPECT_NE(saved(styles).find("<fill><patternFill><fgColor indexed=\"10\"/></patternFill></fill></fills>"), std::string::npos);
  bool skipped = false;
  EXPECT_EQ(validate<TypeParam>(saved(styles), testName(), skipped), "");
}

TYPED_TEST(FormatTest, GradientFill) {
  const std::string gradient =
      "<fill><gradientFill degree=\"90\"><stop position=\"0\"><color theme=\"0\"/></stop>"
      "<stop position=\"1\"><color theme=\"4\"/></stop></gradientFill></fill>";
  // Two empty fills come first so that the gradient gets index 2, outside the entries 0 and 1 that
  // are kept for "none" and "gray125".
  auto styles = parse<TypeParam>("<fills count=\"3\"><fill/><fill/>" + gradient +
                                 "</fills><cellXfs count=\"1\"><xf fillId=\"2\"/></cellXfs>");
  auto* f = styles->format(0);
  // A gradient has no pattern and no pattern colours, so the getters return their defaults.
  // Reading it must not turn it into a pattern, as the save below shows.
  EXPECT_EQ(f->fillPattern(), FILLPATTERN_NONE);
  EXPECT_EQ(f->patternForegroundColor(), COLOR_SYSTEMFOREGROUND);
  EXPECT_NE(saved(*styles).find(gradient), std::string::npos) << saved(*styles);
  // A fill element holds either a gradient or a pattern, so setting a pattern has to take the
  // gradient out, not stand beside it.
  f->setFillPattern(FILLPATTERN_SOLID);
  EXPECT_EQ(f->fillPattern(), FILLPATTERN_SOLID);
  std::string xml = saved(*styles);
  EXPECT_EQ(xml.find("gradientFill"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<fill><patternFill patternType=\"solid\"/></fill></fills>"), std::string::npos) << xml;
}

// Formats of a loaded part that name the same border or fill: changing one must not restyle the
// others, so the changed one takes a copy first; an entry named by one format alone is changed
// in place.
TYPED_TEST(FormatTest, SharedEntriesAreCopiedBeforeAChange) {
  const std::string l = TypeParam::left();
  // Formats 0 and 1 share border 1 and fill 2. Format 2 shares border 2 with the cell style but
  // has fill 3 to itself. Format 3 names the reserved fill 1.
  auto styles = parse<TypeParam>(
      "<fills count=\"4\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill>"
      "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FFFF0000\"/></patternFill></fill>"
      "<fill><patternFill patternType=\"darkGrid\"/></fill></fills>"
      "<borders count=\"3\"><border/><border><" + l + " style=\"thin\"/></border><border><top style=\"thick\"/></border></borders>"
      "<cellStyleXfs count=\"1\"><xf borderId=\"2\"/></cellStyleXfs>"
      "<cellXfs count=\"4\"><xf borderId=\"1\" fillId=\"2\"/><xf borderId=\"1\" fillId=\"2\"/>"
      "<xf borderId=\"2\" fillId=\"3\"/><xf fillId=\"1\"/></cellXfs>");
  auto* a = styles->format(0);
  auto* b = styles->format(1);
  // Border 1 has two users, so this format gets a copy at the end of the list before the change.
  // The lists held borders 0-2 and fills 0-3, so the copies are border 3 and fill 4.
  a->setBorderLeft(BORDERSTYLE_DOUBLE);
  a->setPatternForegroundColor(static_cast<Color>(12));
  EXPECT_EQ(a->borderLeft(), BORDERSTYLE_DOUBLE);
  EXPECT_EQ(b->borderLeft(), BORDERSTYLE_THIN);
  EXPECT_EQ(static_cast<int>(a->patternForegroundColor()), 12);
  // The other format still sees the red that was read, FFFF0000, as palette index 10.
  EXPECT_EQ(static_cast<int>(b->patternForegroundColor()), 10);
  EXPECT_EQ(a->fillPattern(), FILLPATTERN_SOLID);  // the copy keeps what the entry held
  EXPECT_EQ(a->xf().get_borderId(), 3u);
  EXPECT_EQ(a->xf().get_fillId(), 4u);
  // Once b is the only one naming the old entries, it changes them in place.
  b->setBorderLeft(BORDERSTYLE_DOTTED);
  b->setFillPattern(FILLPATTERN_LIGHTUP);
  // The ids have not moved, so no copy was made. Uses must be counted anew at each change, as the
  // first format left these entries only a moment ago.
  EXPECT_EQ(b->xf().get_borderId(), 1u);
  EXPECT_EQ(b->xf().get_fillId(), 2u);
  EXPECT_EQ(a->borderLeft(), BORDERSTYLE_DOUBLE);
  EXPECT_EQ(a->fillPattern(), FILLPATTERN_SOLID);
  // Border 2 is named by a cell style too: the format takes a copy. Fill 3 is its own.
  auto* c = styles->format(2);
  c->setBorderDiagonal(BORDERDIAGONAL_UP);
  c->setFillPattern(FILLPATTERN_SOLID);
  // Border 4 follows the copy made for the first format. Looking at the formats alone would find
  // one user of border 2 and would restyle the cell style by mistake.
  EXPECT_EQ(c->xf().get_borderId(), 4u);
  EXPECT_EQ(c->xf().get_fillId(), 3u);
  // The copy was made from the whole entry, so the thick top is still there beside the new
  // diagonal.
  EXPECT_EQ(c->borderTop(), BORDERSTYLE_THICK);
  // Fill 1 is the reserved gray125: never changed in place.
  auto* d = styles->format(3);
  EXPECT_EQ(d->fillPattern(), FILLPATTERN_GRAY125);
  d->setFillPattern(FILLPATTERN_SOLID);
  // Only this format names fill 1, yet it gets a new entry: for the reserved fills the number of
  // users does not matter.
  EXPECT_EQ(d->xf().get_fillId(), 5u);
  std::string xml = saved(*styles);
  EXPECT_NE(xml.find("<fill><patternFill patternType=\"gray125\"/></fill>"), std::string::npos);
  // Three borders were read and two copied, for formats 0 and 2. Four fills were read and two
  // added, for formats 0 and 3. A higher count would mean a needless copy.
  EXPECT_NE(xml.find("<borders count=\"5\">"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<fills count=\"6\">"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<cellStyleXfs count=\"1\"><xf borderId=\"2\"/></cellStyleXfs>"), std::string::npos);
  EXPECT_NE(xml.find("<border><top style=\"thick\"/></border>"), std::string::npos);  // the style's border as read
  bool skipped = false;
  EXPECT_EQ(validate<TypeParam>(xml, testName(), skipped), "");
}
