// Custom number formats: ids handed out from 166, equal codes share one id, ids a loaded part
// already uses are skipped, and the list has an end.
#include "StylesTestUtil.h"

using namespace korvo;
using namespace korvo_styles_test;

// Adds format codes to new and loaded styles parts and follows each by its id:
// addCustomNumFormat() turns a code into an id, customNumFormat() turns the id back into the code
// or null, and the saved numFmts list must agree. A refused code throws and must neither change
// the part nor use up an id. The conversions between narrow and wide text let one test body serve
// both character types.
template <class K>
class CustomNumFormatTest : public ::testing::Test {};
TYPED_TEST_SUITE(CustomNumFormatTest, AllKinds);

// Each new code takes the next id, so every expected number depends on the calls before it.
TYPED_TEST(CustomNumFormatTest, NewPart) {
  using C = typename TypeParam::Char;
  typename TypeParam::Styles styles(true);
  EXPECT_EQ(styles.customNumFormat(166), nullptr);
  EXPECT_EQ(styles.addCustomNumFormat(text<C>("0.000").c_str()), 166);
  EXPECT_EQ(styles.addCustomNumFormat(text<C>("yyyy-mm-dd").c_str()), 167);
  EXPECT_EQ(styles.addCustomNumFormat(text<C>("0.000").c_str()), 166);   // de-duplicated
  EXPECT_EQ(styles.addCustomNumFormat(text<C>("YYYY-MM-DD").c_str()), 168);  // case counts
  EXPECT_EQ(styles.addCustomNumFormat(text<C>("0").c_str()), 169);  // a built-in text still gets an id
  EXPECT_EQ(narrow(styles.customNumFormat(167)), "yyyy-mm-dd");
  EXPECT_EQ(styles.customNumFormat(170), nullptr);
  EXPECT_EQ(styles.customNumFormat(-1), nullptr);
  std::string xml = saved(styles);
  // Ending the search text with "<fonts" also checks that the list closes after its fourth entry
  // and stands right before the fonts.
  EXPECT_NE(xml.find("<numFmts count=\"4\"><numFmt numFmtId=\"166\" formatCode=\"0.000\"/>"
                     "<numFmt numFmtId=\"167\" formatCode=\"yyyy-mm-dd\"/><numFmt numFmtId=\"168\" formatCode=\"YYYY-MM-DD\"/>"
                     "<numFmt numFmtId=\"169\" formatCode=\"0\"/></numFmts><fonts"),
            std::string::npos)
      << xml;
  bool skipped = false;
  EXPECT_EQ(validate<TypeParam>(xml, testName(), skipped), "");
}

// The search for a free id starts at 166 and steps over those in use: 166 is taken, so "a" gets
// 167, and 168 is taken, so "b" gets 169.
TYPED_TEST(CustomNumFormatTest, LoadedIdsAreTaken) {
  using C = typename TypeParam::Char;
  auto styles = parse<TypeParam>(
      "<numFmts count=\"3\"><numFmt numFmtId=\"164\" formatCode=\"#,##0.0\"/><numFmt numFmtId=\"166\" formatCode=\"@\"/>"
      "<numFmt numFmtId=\"168\" formatCode=\"0%\"/></numFmts>");
  EXPECT_EQ(styles->addCustomNumFormat(text<C>("a").c_str()), 167);
  EXPECT_EQ(styles->addCustomNumFormat(text<C>("b").c_str()), 169);
  // Equal text is found among all loaded codes, even under an id below 166.
  EXPECT_EQ(styles->addCustomNumFormat(text<C>("#,##0.0").c_str()), 164);
  EXPECT_EQ(narrow(styles->customNumFormat(164)), "#,##0.0");
  EXPECT_NE(saved(*styles).find("<numFmts count=\"5\">"), std::string::npos);
}

TYPED_TEST(CustomNumFormatTest, TheListHasAnEnd) {
  using C = typename TypeParam::Char;
  typename TypeParam::Styles styles(true);
  // Code i is a run of i + 1 zeros, so no two are equal and the ids run from 166 to 392.
  for (int i = 0; i < 227; ++i)
    ASSERT_EQ(styles.addCustomNumFormat(text<C>(("0" + std::string(i, '0')).c_str()).c_str()), 166 + i);
  std::string before = saved(styles);
  try {
    styles.addCustomNumFormat(text<C>("new").c_str());
    ADD_FAILURE() << "a 228th code was added";
  } catch (const kverror& e) {
    EXPECT_STREQ(e.what(), "maximum number of custom formats is exceeded");
  }
  EXPECT_EQ(saved(styles), before);
  // "00" was added at i = 1. It is still found in the full list, so the limit applies only to
  // codes that need a new id.
  EXPECT_EQ(styles.addCustomNumFormat(text<C>("00").c_str()), 167);  // a known code still works
}

TYPED_TEST(CustomNumFormatTest, TextsOfBothForms) {
  using C = typename TypeParam::Char;
  typename TypeParam::Styles styles(true);
  // A null code is the empty text; a code XML cannot carry is refused before anything is added.
  EXPECT_EQ(styles.addCustomNumFormat(nullptr), 166);
  EXPECT_EQ(narrow(styles.customNumFormat(166)), "");
  std::basic_string<C> bad = text<C>("0");
  // Character 2 is a control character that XML 1.0 does not allow.
  bad += static_cast<C>(2);
  EXPECT_THROW(styles.addCustomNumFormat(bad.c_str()), kverror);
  if constexpr (std::is_same_v<C, char>) {
    EXPECT_ANY_THROW(styles.addCustomNumFormat("\xc3"));  // truncated UTF-8
    // Getting 167, right after the 166 of the empty text, shows that the refused codes took no id.
    EXPECT_EQ(styles.addCustomNumFormat(u8"#,##0 \u20ac"), 167);
    EXPECT_STREQ(styles.customNumFormat(167), u8"#,##0 \u20ac");
  } else {
    EXPECT_EQ(styles.addCustomNumFormat(L"#,##0 \u20ac"), 167);
    EXPECT_STREQ(styles.customNumFormat(167), L"#,##0 \u20ac");
  }
  EXPECT_NE(saved(styles).find("<numFmts count=\"2\">"), std::string::npos);
}
