// Values a damaged or hostile styles part may hold: every getter answers, every setter works,
// nothing grows with an id read from the file, and the part saves again.
#include "StylesTestUtil.h"

#include <climits>

using namespace korvo;
using namespace korvo_styles_test;

// Typed fixture without state: the tests build their own styles object, once for each kind in
// Flavours. K supplies the character type and the Styles class.
template <class K>
class HostileTest : public ::testing::Test {};
TYPED_TEST_SUITE(HostileTest, Flavours);

// Loads a part full of out-of-range values, reads it in both colour modes, writes to its formats,
// then saves and reloads. The reads come first because the setters replace the bad references.
TYPED_TEST(HostileTest, ExtremeValuesAnswerAndSaveAgain) {
  using C = typename TypeParam::Char;
  // The count attributes disagree with the content on purpose: fonts claims 4000000000 for three
  // entries, fills claims 1 for two, and borders is empty although formats refer to it.
  auto styles = parse<TypeParam>(
      "<numFmts count=\"99\"><numFmt numFmtId=\"4294967295\" formatCode=\"x\"/><numFmt numFmtId=\"166\"/></numFmts>"
      "<fonts count=\"4000000000\"><font><sz val=\"NaN\"/><color rgb=\"\"/><u val=\"none\"/></font>"
      "<font><sz val=\"INF\"/><color indexed=\"4294967295\"/><vertAlign val=\"baseline\"/></font>"
      "<font><sz val=\"-1e308\"/><name val=\"\"/><color theme=\"4000000000\" tint=\"-1\"/></font></fonts>"
      "<fills count=\"1\"><fill/><fill><patternFill><fgColor rgb=\"FF\"/></patternFill></fill></fills>"
      "<borders count=\"0\"/>"
      "<cellXfs count=\"7\"><xf numFmtId=\"4294967295\" fontId=\"4294967295\" fillId=\"1\" borderId=\"4294967295\">"
      "<alignment textRotation=\"abc\" indent=\"4294967295\"/></xf>"
      "<xf fontId=\"1\"><alignment textRotation=\"99999999999999999999\"/></xf>"
      "<xf fontId=\"2\" fillId=\"4294967295\"><alignment textRotation=\"-5\"/></xf><xf/><xf/><xf/><xf/></cellXfs>");
  // Sizes come from the elements found, not from the count attributes. These are assertions
  // because the checks below index into both lists.
  ASSERT_EQ(styles->formatSize(), 7);
  ASSERT_EQ(styles->fontSize(), 3);
  auto* f = styles->format(0);
  // 4294967295 is 2^32 - 1, which reads as -1 in a signed 32-bit int.
  EXPECT_EQ(f->numFormat(), -1);
  EXPECT_EQ(f->customNumFormat(), nullptr);  // an id below 164 as a signed number
  // An id past the end of the font list gives a null font, not an exception, so callers have to
  // check for null.
  EXPECT_EQ(f->font(), nullptr);
  EXPECT_EQ(f->rotation(), 0);
  EXPECT_EQ(f->indent(), -1);
  EXPECT_EQ(f->fillPattern(), FILLPATTERN_NONE);
  EXPECT_EQ(static_cast<int>(f->patternForegroundColor()), -1);  // fill 1 holds an rgb of one byte
  // Twenty digits overflow an integer. The result is 0, the same as for the unreadable "abc", and
  // not a wrapped or clamped value.
  EXPECT_EQ(styles->format(1)->rotation(), 0);
  EXPECT_EQ(styles->format(2)->rotation(), -5);
  // Sizes that are no usable number still give an int: NaN gives 0, INF gives INT_MAX and -1e308
  // gives 0.
  EXPECT_EQ(styles->font(0)->size(), 0);
  EXPECT_EQ(styles->font(1)->size(), INT_MAX);
  EXPECT_EQ(styles->font(2)->size(), 0);
  EXPECT_EQ(static_cast<int>(styles->font(0)->color()), -1);
  EXPECT_EQ(styles->font(0)->underline(), UNDERLINE_NONE);
  EXPECT_EQ(static_cast<int>(styles->font(1)->color()), -1);  // 4294967295 passes through as -1
  EXPECT_EQ(styles->font(1)->script(), SCRIPT_BASELINE);
  EXPECT_EQ(narrow(styles->font(0)->name()), "");
  // Starts at -1, so reading 0 proves that defaultFont wrote to it; font 0 has the size NaN.
  int size = -1;
  styles->defaultFont(&size);
  EXPECT_EQ(size, 0);
  // In rgb mode a colour has to be looked up, so an index or theme number far outside its table
  // must end as -1 and not read past it.
  styles->setRgbMode(true);
  EXPECT_EQ(static_cast<int>(styles->font(1)->color()), -1);
  EXPECT_EQ(static_cast<int>(styles->font(2)->color()), -1);
  // The mode belongs to the styles object and affects its colour getters, so it is put back before
  // palette indexes are compared below.
  styles->setRgbMode(false);
  // The id 4294967295 is taken, 166 too; the next code gets 167.
  EXPECT_EQ(styles->addCustomNumFormat(text<C>("y").c_str()), 167);
  // The code x is already listed under id 4294967295, and that id as an int is -1.
  EXPECT_EQ(styles->addCustomNumFormat(text<C>("x").c_str()), -1);

  std::string before = saved(*styles);
  // Several of these formats refer to borders or fills that do not exist. A setter therefore has
  // to give the format an entry of its own before it can store a value, and the getter must then
  // find it.
  for (int i = 0; i < styles->formatSize(); ++i) {
    auto* g = styles->format(i);
    g->setBorder(BORDERSTYLE_THIN);
    g->setBorderColor(static_cast<Color>(10));
    g->setFillPattern(FILLPATTERN_SOLID);
    g->setPatternForegroundColor(static_cast<Color>(12));
    EXPECT_EQ(g->borderLeft(), BORDERSTYLE_THIN);
    EXPECT_EQ(static_cast<int>(g->borderTopColor()), 10);
    EXPECT_EQ(static_cast<int>(g->patternForegroundColor()), 12);
  }
  std::string xml = saved(*styles);
  // Each of the seven formats got a border of its own (after the default entry 0 the empty list
  // lacked) and a fill of its own; nothing else grew.
  EXPECT_NE(xml.find("<borders count=\"8\"><border/><border>"), std::string::npos) << xml;
  // Two fills loaded plus one for each of seven formats makes nine; the count of 1 in the input is
  // replaced by the real number.
  EXPECT_NE(xml.find("<fills count=\"9\">"), std::string::npos);
  typename TypeParam::Styles again(xml.data(), xml.size(), true);
  EXPECT_EQ(again.format(0)->borderLeft(), BORDERSTYLE_THIN);
}

// The count attributes say 1 while thousands of entries follow, so storage has to grow with the
// entries themselves.
TYPED_TEST(HostileTest, ManyEntriesLoadInProportion) {
  // A part with many formats and fonts: one object each, no more.
  std::string body = "<fonts count=\"1\">";
  for (int i = 0; i < 2000; ++i) body += "<font><b/></font>";
  body += "</fonts><cellXfs count=\"1\">";
  // The font ids repeat after 2000, so ten formats share each font; format 19999 gets 19999 % 2000
  // = 1999.
  for (int i = 0; i < 20000; ++i) body += "<xf fontId=\"" + std::to_string(i % 2000) + "\"/>";
  body += "</cellXfs>";
  auto styles = parse<TypeParam>(body);
  EXPECT_EQ(styles->fontSize(), 2000);
  EXPECT_EQ(styles->formatSize(), 20000);
  // Compares pointers: the font reached through a format is the same object as the one reached by
  // index, not a copy for that format.
  EXPECT_EQ(styles->format(19999)->font(), styles->font(1999));
  EXPECT_TRUE(styles->format(19999)->font()->bold());
}

namespace {

// Every getter and setter of every format and font, then a save and a load of the result.
template <class K>
void exercise(typename K::Styles& styles) {
  using C = typename K::Char;
  // Colour getters answer differently in the two modes, so the reads run in both. They come before
  // the setters, while the loaded values are still in place.
  for (bool rgb : {false, true}) {
    styles.setRgbMode(rgb);
    for (int i = 0; i < styles.formatSize(); ++i) {
      auto* f = styles.format(i);
      (void)f->font(); (void)f->numFormat(); (void)f->customNumFormat(); (void)f->alignH(); (void)f->alignV();
      (void)f->wrap(); (void)f->rotation(); (void)f->indent(); (void)f->shrinkToFit(); (void)f->borderLeft();
      (void)f->borderRight(); (void)f->borderTop(); (void)f->borderBottom(); (void)f->borderLeftColor();
      (void)f->borderRightColor(); (void)f->borderTopColor(); (void)f->borderBottomColor(); (void)f->borderDiagonal();
      (void)f->borderDiagonalStyle(); (void)f->borderDiagonalColor(); (void)f->fillPattern();
      (void)f->patternForegroundColor(); (void)f->patternBackgroundColor(); (void)f->locked(); (void)f->hidden();
    }
    for (int i = 0; i < styles.fontSize(); ++i) {
      auto* f = styles.font(i);
      (void)f->size(); (void)f->italic(); (void)f->strikeOut(); (void)f->color(); (void)f->bold(); (void)f->script();
      (void)f->underline(); (void)f->name(); (void)f->wideName();
    }
  }
  // Back to palette mode, because the colours set below are palette indexes.
  styles.setRgbMode(false);
  int size = 0;
  styles.defaultFont(&size);
  (void)styles.maxDigWidth();
  for (int i = 0; i < styles.formatSize(); ++i) {
    auto* f = styles.format(i);
    f->setBorderRight(BORDERSTYLE_DASHED);
    f->setBorderDiagonal(BORDERDIAGONAL_UP);
    f->setBorderDiagonalColor(static_cast<Color>(40));
    f->setFillPattern(FILLPATTERN_DARKUP);
    f->setPatternBackgroundColor(static_cast<Color>(41));
    f->setAlignV(ALIGNV_JUSTIFY);
    f->setLocked(true);
    // With no fonts the index would be -1, which font() answers with an exception, so the call is
    // left out for such a part.
    if (styles.fontSize() > 0) f->setFont(styles.font(styles.fontSize() - 1));
    EXPECT_EQ(f->borderRight(), BORDERSTYLE_DASHED);
    EXPECT_EQ(f->fillPattern(), FILLPATTERN_DARKUP);
  }
  for (int i = 0; i < styles.fontSize(); ++i) {
    auto* f = styles.font(i);
    f->setColor(static_cast<Color>(12));
    f->setUnderline(UNDERLINE_DOUBLE);
    f->setName(text<C>("Z").c_str());
    EXPECT_EQ(f->underline(), UNDERLINE_DOUBLE);
  }
  // The save must also parse again. Only the number of formats is compared, since the setters have
  // replaced many of the loaded values.
  std::string xml = saved(styles);
  typename K::Styles again(xml.data(), xml.size(), true);
  EXPECT_EQ(again.formatSize(), styles.formatSize());
}

}  // namespace

// Every number in a part the library wrote, replaced in turn by extreme values: whatever still
// parses answers every getter and setter and saves again.
TYPED_TEST(HostileTest, ExtremeNumbersEverywhere) {
  // Builds a part with number format, border, fill, alignment and font values, so that the loop
  // below has many kinds of numeric attribute to replace.
  typename TypeParam::Styles made(true);
  made.addCustomNumFormat(text<typename TypeParam::Char>("0.0").c_str());
  auto* f = made.addFormat(nullptr);
  f->setNumFormat(166);
  f->setBorder(BORDERSTYLE_THIN);
  f->setBorderColor(static_cast<Color>(10));
  f->setFillPattern(FILLPATTERN_SOLID);
  f->setPatternForegroundColor(static_cast<Color>(12));
  f->setRotation(45);
  f->setIndent(1);
  auto* font = made.addFont(nullptr);
  font->setSize(9);
  font->setColor(static_cast<Color>(20));
  f->setFont(font);
  // Stays unchanged: each variant is cut from this text, so exactly one value differs from a valid
  // part at a time.
  const std::string base = saved(made);
  // Includes the edges of 32-bit integers: 2147483648 is one past INT_MAX and 4294967295 is the
  // largest unsigned value.
  const char* extremes[] = {"0", "1", "65", "255", "2147483648", "4294967295", "-1", "1e308", "NaN"};
  size_t mutated = 0;
  // pos marks the equals sign, so the value starts at pos + 2 and runs to the next quote. The
  // search resumes there to reach the following attribute.
  for (size_t pos = base.find("=\""); pos != std::string::npos; pos = base.find("=\"", pos + 2)) {
    size_t end = base.find('"', pos + 2);
    std::string value = base.substr(pos + 2, end - pos - 2);
    // Keeps values made of digits and dots only. The empty check is needed because an empty value
    // has no other character either and would pass as a number.
    if (value.empty() || value.find_first_not_of("0123456789.") != std::string::npos) continue;
    for (const char* extreme : extremes) {
      // The first piece ends with the opening quote and the last begins with the closing one, so
      // val="9" becomes val="NaN" with the markup intact.
      std::string xml = base.substr(0, pos + 2) + extreme + base.substr(end);
      std::unique_ptr<typename TypeParam::Styles> styles;
      // Only loading may fail, and only with kverror. Another exception type, or one thrown later
      // by exercise, fails the test.
      try {
        styles = std::make_unique<typename TypeParam::Styles>(xml.data(), xml.size(), true);
      } catch (const kverror&) {
        continue;  // a value its schema type refuses
      }
      ++mutated;
      SCOPED_TRACE(xml);
      exercise<TypeParam>(*styles);
    }
  }
  // Counts the variants that loaded. Without this check the test would pass even if every variant
  // were refused and nothing exercised.
  EXPECT_GT(mutated, 50u);
}
