// Protection and ignored errors of an .xlsx sheet over both character types and both flavours:
// the sheetProtection element that each call leaves, the verifier of each flavour, and the
// ignoredError ranges with their refusals.
#include <gtest/gtest.h>

#include <functional>
#include <regex>

#include "SettingsFixture.h"

using namespace korvo;
using namespace korvo_test;

namespace {

// Checks sheet protection and ignored errors by the exact XML they leave in the saved sheet. Most
// tests load a small sheet body, call setProtect or addIgnoredError, then compare the text that
// element() cuts out and the message in book.msg. TestFixture::strict decides which form of
// password verifier is expected. State carries over between calls within a test, so the order of
// the calls matters, above all in the ignored error steps, where later entries depend on the
// ranges added before.
template <class P>
class SheetProtect : public SettingsFixture<P> {
public:
  // The saved element `name` (empty when absent).
  std::string element(const std::string& name) {
    const std::string out = this->saved();
    const size_t a = out.find("<" + name);
    if (a == std::string::npos) return "";
    // When the first "/>" ends at the first '>', the start tag closes itself. Otherwise that "/>"
    // belongs to a child, as in ignoredErrors, whose children close themselves, and the cut must
    // run to the closing tag.
    const size_t selfClose = out.find("/>", a);
    if (selfClose + 1 == out.find('>', a)) return out.substr(a, selfClose + 2 - a);
    return out.substr(a, out.find("</" + name + ">", a) + name.size() + 3 - a);
  }
};

TYPED_TEST_SUITE(SheetProtect, SettingsFlavours);

// Serves both as expected output and as input to load(), so it is spelled the way the sheet writes
// it, with "true" and not "1".
const char kProtected[] = "<sheetProtection sheet=\"true\" objects=\"true\" scenarios=\"true\"/>";

TYPED_TEST(SheetProtect, FlagsAndPermissions) {
  // The permission attributes are locks: "false" means the action is allowed. Only values that
  // differ from the format's defaults are written, so with 0 allowed the two select attributes
  // appear as "true" while formatCells, locked by default, is left out.
  struct Case {
    bool protect;
    // A bit set, except that -1 gives plain protection with no permission attributes. 32767 is the
    // low 15 bits: eleven actions written as "false", the two select locks left out, and objects
    // and scenarios left out as well.
    int allowed;
    const char* onNew;        // what a new sheet then holds
    const char* onProtected;  // what a protected sheet then holds
  } cases[] = {
      {true, -1, kProtected, kProtected},
      {true, 0,
       "<sheetProtection sheet=\"true\" objects=\"true\" scenarios=\"true\" selectLockedCells=\"true\" "
       "selectUnlockedCells=\"true\"/>",
       nullptr},
      {true, 32767,
       "<sheetProtection sheet=\"true\" formatCells=\"false\" formatColumns=\"false\" formatRows=\"false\" "
       "insertColumns=\"false\" insertRows=\"false\" insertHyperlinks=\"false\" deleteColumns=\"false\" "
       "deleteRows=\"false\" sort=\"false\" autoFilter=\"false\" pivotTables=\"false\"/>",
       nullptr},
      {true, 4 + 2048,
       "<sheetProtection sheet=\"true\" objects=\"true\" scenarios=\"true\" formatCells=\"false\" "
       "selectLockedCells=\"true\" sort=\"false\" selectUnlockedCells=\"true\"/>",
       nullptr},
      {false, -1, "", "<sheetProtection sheet=\"false\" objects=\"false\" scenarios=\"false\"/>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.protect << "," << c.allowed);
    this->load("<sheetData/>");
    this->sheet->setProtect(c.protect, nullptr, EnhancedProtection(c.allowed));
    EXPECT_EQ(this->book.msg, "ok");
    EXPECT_EQ(this->element("sheetProtection"), c.onNew);
    EXPECT_EQ(this->sheet->protect(), c.protect);
    // Cases without onProtected are checked on a new sheet only.
    if (!c.onProtected) continue;
    // Loading again makes the second half start from plain protection and not from what the first
    // call left. Unprotecting then turns the three flags to "false" and keeps the element, while
    // on a new sheet it creates none.
    this->load(std::string("<sheetData/>") + kProtected);
    EXPECT_TRUE(this->sheet->protect());
    this->sheet->setProtect(c.protect, nullptr, EnhancedProtection(c.allowed));
    EXPECT_EQ(this->element("sheetProtection"), c.onProtected);
  }
}

TYPED_TEST(SheetProtect, APasswordLeavesOneVerifierOfTheBooksForm) {
  using C = typename TestFixture::C;
  // Loaded with a verifier of each form: a new password replaces both.
  this->load(
      "<sheetData/><sheetProtection password=\"ABCD\" algorithmName=\"SHA-512\" hashValue=\"AAAA\" "
      "saltValue=\"AAAA\" spinCount=\"5\" sheet=\"1\"/>");
  auto& s = *this->sheet;
  this->sheet->setProtect(true, this->text(L"\u00e9").c_str(), ENHANCEDPROTECTION_DEFAULT);
  EXPECT_EQ(this->book.msg, "ok");
  const std::string el = this->element("sheetProtection");
  // This form holds a short password hash without a salt, so the whole element can be compared as
  // fixed text.
  if (!TestFixture::strict) {
    // The characters are hashed, not their UTF-8 bytes: both interfaces give CF98.
    EXPECT_EQ(el, "<sheetProtection password=\"CF98\" sheet=\"true\" objects=\"true\" scenarios=\"true\"/>");
  } else {
    // The salt is random, so only the shape is checked: a SHA-512 hash of 64 bytes is 88 base64
    // characters, 86 and "==", and a 16-byte salt is 24, 22 and "==".
    std::smatch m;
    ASSERT_TRUE(std::regex_match(el, m,
                                 std::regex("<sheetProtection algorithmName=\"SHA-512\" hashValue=\"([A-Za-z0-9+/]{86}==)\" "
                                            "saltValue=\"([A-Za-z0-9+/]{22}==)\" spinCount=\"100000\" sheet=\"true\" "
                                            "objects=\"true\" scenarios=\"true\"/>")))
        << el;
    // A fresh salt, and so a fresh hash, every time.
    const std::string salt = m[2];
    this->sheet->setProtect(true, this->text(L"\u00e9").c_str(), ENHANCEDPROTECTION_DEFAULT);
    EXPECT_EQ(this->element("sheetProtection").find(salt), std::string::npos);
  }
  // Null keeps the verifier, also when unprotecting; an empty password is a password.
  const std::string kept = this->element("sheetProtection");
  s.setProtect(false, nullptr, ENHANCEDPROTECTION_DEFAULT);
  s.setProtect(true, nullptr, ENHANCEDPROTECTION_DEFAULT);
  // Equality covers the flags too: they went to false and back to true while the verifier stayed.
  EXPECT_EQ(this->element("sheetProtection"), kept);
  this->sheet->setProtect(true, T<C>("").c_str(), ENHANCEDPROTECTION_DEFAULT);
  const std::string empty = this->element("sheetProtection");
  // With a salt the hash cannot be predicted, so the strict flavour is only checked for having
  // one.
  EXPECT_NE(empty.find(TestFixture::strict ? "hashValue=" : "password=\"CE4B\""), std::string::npos) << empty;
}

TYPED_TEST(SheetProtect, ABadPasswordChangesNothing) {
  // This is a runtime test, so the rest must also compile for wchar_t, which is why the cast below
  // is needed.
  if (!std::is_same<typename TestFixture::C, char>::value) GTEST_SKIP() << "wide text has no encoding to get wrong";
  this->load(std::string("<sheetData/>") + kProtected);
  const std::string before = this->element("sheetProtection");
  // The byte FF cannot occur in UTF-8.
  const char bad[] = "\xff";
  // Unprotecting and allowing nothing would each alter the element, so an unchanged one shows that
  // the password is checked before any flag is written.
  this->sheet->setProtect(false, reinterpret_cast<const typename TestFixture::C*>(bad), EnhancedProtection(0));
  EXPECT_NE(this->book.msg, "ok");
  EXPECT_EQ(this->element("sheetProtection"), before);
}

TYPED_TEST(SheetProtect, IgnoredErrors) {
  auto& s = *this->sheet;
  // Rows and columns count from 0, first corner then last: 0, 0, 9, 3 is A1:D10. The steps share
  // one sheet and build on each other.
  struct Step {
    int rf, cf, rl, cl, flags;
    bool added;
    const char* message;
  } steps[] = {
      {0, 0, 9, 3, 4, true, "ok"},                              // A1:D10
      {2, 1, 5, 2, 4, false, "ignored error already exists"},  // B3:C6, covered
      {8, 2, 12, 2, 4, true, "ok"},                             // C9:C13, appended
      {2, 1, 5, 2, 1, true, "ok"},                              // other checks: an element of its own
      {3, 3, 1, 1, 4, false, "ignored error already exists"},  // D4:B2, corners swapped, covered
      {2, 1, 5, 2, 1, false, "ignored error already exists"},  // repeated: no duplicate
      {20, 0, 20, 0, 4 | 2, true, "ok"},                        // A21, single cell
      {-1, 0, 0, 0, 4, false, "row must be in range 0-1048575"},
      {0, 0, 1048576, 0, 4, false, "row must be in range 0-1048575"},
      {0, -1, 0, 0, 4, false, "col must be in range 0-16383"},
      {0, 0, 0, 16384, 4, false, "col must be in range 0-16383"},
      {0, 0, 0, 0, 0, false, "ignored error must be in range 1-255"},
      {0, 0, 0, 0, 256 | 4, false, "ignored error must be in range 1-255"},
      {0, 0, 0, 0, -1, false, "ignored error must be in range 1-255"},
  };
  // C9:C13 overlaps A1:D10 only in rows 9 and 10, so it is not covered and joins the sqref with
  // the same flags. B3:C6 lies inside A1:D10, yet with flag 1 it is a new entry.
  for (const auto& st : steps) {
    SCOPED_TRACE(testing::Message() << st.rf << "," << st.cf << "," << st.rl << "," << st.cl << " " << st.flags);
    EXPECT_EQ(s.addIgnoredError(st.rf, st.cf, st.rl, st.cl, IgnoredError(st.flags)), st.added);
    EXPECT_EQ(this->book.msg, st.message);
  }
  // Flags are matched as a whole set: A21 with 4 | 2 gets its own element although one with 4
  // exists. Flags above 255 are refused outright, not masked, so 256 | 4 leaves nothing here.
  EXPECT_EQ(this->element("ignoredErrors"),
            "<ignoredErrors><ignoredError sqref=\"A1:D10 C9:C13\" numberStoredAsText=\"true\"/>"
            "<ignoredError sqref=\"B3:C6\" evalError=\"true\"/>"
            "<ignoredError sqref=\"A21\" numberStoredAsText=\"true\" emptyCellReference=\"true\"/></ignoredErrors>");
}

TYPED_TEST(SheetProtect, LoadedIgnoredErrorsAreMatchedByTheirChecks) {
  // References that do not read as cells cover nothing; calculatedColumn is no check.
  this->load(
      "<sheetData/><ignoredErrors><ignoredError sqref=\"B2 #REF! ZZZZZZZ1\" numberStoredAsText=\"1\" "
      "calculatedColumn=\"1\"/></ignoredErrors>");
  auto& s = *this->sheet;
  // Row 1, column 1 is B2, the one reference in the list that reads as a cell.
  EXPECT_FALSE(s.addIgnoredError(1, 1, 1, 1, IGNOREDERROR_NUMBERSTOREDASTEXT));
  // A1:C3 contains B2 but is not covered by it, so it is added.
  EXPECT_TRUE(s.addIgnoredError(0, 0, 2, 2, IGNOREDERROR_NUMBERSTOREDASTEXT));
  // The range joins the existing element, since calculatedColumn does not count in the match, and
  // the unreadable references are kept as they were.
  EXPECT_EQ(this->element("ignoredErrors"),
            "<ignoredErrors><ignoredError sqref=\"B2 #REF! ZZZZZZZ1 A1:C3\" numberStoredAsText=\"true\" "
            "calculatedColumn=\"true\"/></ignoredErrors>");
}

}  // namespace
