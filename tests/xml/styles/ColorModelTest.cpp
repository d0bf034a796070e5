// The colour model of the styles part: colour elements to Color values in palette and RGB mode,
// Color values to colour elements, packing and unpacking.
#include "StylesTestUtil.h"

using namespace korvo;
using namespace korvo_styles_test;

template <class K>
class ColorModelTest : public ::testing::Test {};
TYPED_TEST_SUITE(ColorModelTest, Flavours);

namespace {

struct ColorCase {
  const char* attributes;  // of a colour element
  int palette;             // Color in palette mode
  int rgb;                 // Color in RGB mode
};

const ColorCase kColorCases[] = {
    {"rgb=\"FF000000\"", 8, 0x000000},
    {"rgb=\"FFFFFFFF\"", 9, 0xFFFFFF},
    {"rgb=\"FF339966\"", 57, 0x339966},
    // The palette repeats colours; the lower index wins.
    {"rgb=\"FF0000FF\"", 12, 0x0000FF},
    {"rgb=\"FFFFFF00\"", 13, 0xFFFF00},
    {"rgb=\"FF000080\"", 18, 0x000080},
    {"rgb=\"FF993366\"", 25, 0x993366},
    {"rgb=\"ffccffff\"", 27, 0xCCFFFF},
    // An alpha other than FF has no palette index; RGB mode ignores the alpha.
    {"rgb=\"00000000\"", -1, 0x000000},
    {"rgb=\"80112233\"", -1, 0x112233},
    {"rgb=\"FF123456\"", -1, 0x123456},
    {"indexed=\"10\"", 10, 0xFF0000},
    {"indexed=\"2\"", 2, 0xFF0000},
    {"indexed=\"63\"", 63, 0x333333},
    {"indexed=\"64\"", 64, -1},
    {"indexed=\"200\"", 200, -1},
    // rgb is read before indexed; theme, tint and auto have no Color.
    {"indexed=\"10\" rgb=\"FF00FF00\"", 11, 0x00FF00},
    {"theme=\"1\"", -1, -1},
    {"theme=\"4\" tint=\"0.39997558519241921\"", -1, -1},
    {"auto=\"1\"", -1, -1},
    {"", -1, -1},
};

}  // namespace

TYPED_TEST(ColorModelTest, ColourElementsInBothModes) {
  std::string fonts = "<fonts count=\"1\">";
  for (const ColorCase& c : kColorCases) fonts += std::string("<font><color ") + c.attributes + "/></font>";
  fonts += "</fonts>";
  auto styles = parse<TypeParam>(fonts);
  ASSERT_EQ(styles->fontSize(), static_cast<int>(std::size(kColorCases)));
  for (size_t i = 0; i < std::size(kColorCases); ++i) {
    const auto& element = styles->font(static_cast<int>(i))->element().get_color(0);
    styles->setRgbMode(false);
    EXPECT_EQ(static_cast<int>(styles->colorFromXML(element)), kColorCases[i].palette) << kColorCases[i].attributes;
    EXPECT_EQ(static_cast<int>(styles->font(static_cast<int>(i))->color()), kColorCases[i].palette);
    styles->setRgbMode(true);
    EXPECT_EQ(static_cast<int>(styles->colorFromXML(element)), kColorCases[i].rgb) << kColorCases[i].attributes;
    EXPECT_EQ(static_cast<int>(styles->font(static_cast<int>(i))->color()), kColorCases[i].rgb);
  }
  // Switching modes changed nothing stored.
  styles->setRgbMode(false);
  auto reference = parse<TypeParam>(fonts);
  EXPECT_EQ(saved(*styles), saved(*reference));
}

TYPED_TEST(ColorModelTest, RgbOfAnotherLengthIsRefused) {
  auto styles = parse<TypeParam>("<fonts count=\"2\"><font><color rgb=\"FF0000\"/></font><font><color rgb=\"FFFF000000\"/></font></fonts>");
  for (int i = 0; i < 2; ++i) {
    for (bool rgb : {false, true}) {
      styles->setRgbMode(rgb);
      try {
        styles->colorFromXML(styles->font(i)->element().get_color(0));
        ADD_FAILURE() << "font " << i << " converted";
      } catch (const kverror& e) {
        EXPECT_STREQ(e.what(), "rgb color is invalid");
      }
      // The font reports a colour its mode cannot express instead of failing.
      EXPECT_EQ(static_cast<int>(styles->font(i)->color()), -1);
    }
  }
}

TYPED_TEST(ColorModelTest, PartPaletteInRgbMode) {
  auto styles = parse<TypeParam>(
      "<fonts count=\"4\"><font><color indexed=\"1\"/></font><font><color indexed=\"3\"/></font>"
      "<font><color indexed=\"0\"/></font><font><color indexed=\"2\"/></font></fonts>"
      "<colors><indexedColors><rgbColor rgb=\"FF010203\"/><rgbColor rgb=\"00A0B0C0\"/><rgbColor rgb=\"FF01\"/>"
      "</indexedColors></colors>");
  styles->setRgbMode(true);
  EXPECT_EQ(static_cast<int>(styles->font(0)->color()), 0xA0B0C0);  // the part's own entry 1, alpha ignored
  EXPECT_EQ(static_cast<int>(styles->font(1)->color()), 0x00FF00);  // past the part's list: built-in entry 3
  EXPECT_EQ(static_cast<int>(styles->font(2)->color()), 0x010203);
  EXPECT_EQ(static_cast<int>(styles->font(3)->color()), -1);        // an entry without four bytes
  // Palette mode never looks at the part's palette.
  styles->setRgbMode(false);
  EXPECT_EQ(static_cast<int>(styles->font(0)->color()), 1);
}

TYPED_TEST(ColorModelTest, MakeColorElement) {
  typename TypeParam::Styles styles(true);
  styles.setRgbMode(true);
  auto rgb = styles.makeColorElement(static_cast<Color>(0x00FF00));
  EXPECT_EQ(rgb.get_rgb(), L"FF00FF00");
  EXPECT_FALSE(rgb.isset_indexed());
  EXPECT_EQ(styles.makeColorElement(static_cast<Color>(0xabcdef)).get_rgb(), L"FFABCDEF");
  EXPECT_EQ(styles.makeColorElement(COLOR_AUTO).get_rgb(), L"FF007FFF");
  styles.setRgbMode(false);
  auto indexed = styles.makeColorElement(static_cast<Color>(10));
  EXPECT_EQ(indexed.get_indexed(), 10u);
  EXPECT_FALSE(indexed.isset_rgb());
  EXPECT_EQ(static_cast<int>(styles.colorFromThemeAndTint(1, 0.5)), -1);
}

TYPED_TEST(ColorModelTest, PackAndUnpack) {
  typename TypeParam::Styles styles(true);
  for (bool rgb : {false, true}) {
    styles.setRgbMode(rgb);
    EXPECT_EQ(static_cast<int>(styles.colorPack(1, 2, 3)), 0x010203);
    EXPECT_EQ(static_cast<int>(styles.colorPack(0x12, 0x34, 0x56)), 0x123456);
    EXPECT_EQ(static_cast<int>(styles.colorPack(256, 0, 0)), 0x1000000);
    int r = -1, g = -1, b = -1;
    styles.colorUnpack(static_cast<Color>(0x010203), &r, &g, &b);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(g, 2);
    EXPECT_EQ(b, 3);
    styles.colorUnpack(static_cast<Color>(10), &r, &g, &b);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 10);
  }
}
