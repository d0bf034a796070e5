// A sheet-qualified reference is split where formula text ends its sheet part, not at the first
// "!"; and a new defined name is held to one rule for both books.
#include <gtest/gtest.h>

#include <string>

#include "core/kverror.h"
#include "formula/DefinedName.h"
#include "formula/ReversePolish.h"

using namespace korvo;

TEST(SheetRefSplit, TheSheetPartEndsWhereFormulaTextEndsIt) {
  struct Case {
    const wchar_t* text;
    bool split;
    const wchar_t* sheet;
    const wchar_t* ref;
  } cases[] = {
      {L"Sheet1!A1:B2", true, L"Sheet1", L"A1:B2"},
      {L"'a!b'!$A$1", true, L"a!b", L"$A$1"},
      {L"'Bob''s'!A1", true, L"Bob's", L"A1"},
      {L"'Sheet1!A1'!$C$3:$D$4", true, L"Sheet1!A1", L"$C$3:$D$4"},
      {L"First:Last!A1", true, L"First:Last", L"A1"},
      {L"'First:Last'!A1", true, L"First:Last", L"A1"},
      {L"S!$1:$1,S!$A:$A", true, L"S", L"$1:$1,S!$A:$A"},  // the first part's sheet
      {L"''!A1", true, L"", L"A1"},
      {L"$A$1", false, L"", L""},
      {L"'unclosed!A1", false, L"", L""},
      {L"'a!b'", false, L"", L""},  // quoted, but no "!" after it
      {L"1abc!A1", false, L"", L""},  // a name starting with a digit must be quoted
      {L"#REF!A1", false, L"", L""},
      {L"", false, L"", L""},
  };
  for (const auto& c : cases) {
    std::wstring sheet = L"unchanged", ref = L"unchanged";
    EXPECT_EQ(ReversePolish::splitSheetRef(c.text, sheet, ref), c.split) << c.text;
    if (c.split) {
      EXPECT_EQ(sheet, c.sheet) << c.text;
      EXPECT_EQ(ref, c.ref) << c.text;
    } else {
      EXPECT_EQ(sheet + ref, L"unchangedunchanged") << c.text;
    }
  }
  // From inside a text, as a rename walks a formula.
  std::wstring sheet;
  EXPECT_EQ(ReversePolish::sheetPrefix(L"A1+'x!y'!B2", 3, sheet), 6u);
  EXPECT_EQ(sheet, L"x!y");
}

TEST(SheetRefSplit, WhetherAValueNamesASheet) {
  struct Case {
    const wchar_t* text;
    const wchar_t* sheet;
    bool names;
  } cases[] = {
      {L"'a!b'!$A$1", L"a!b", true},
      {L"'a!b'!$A$1", L"a", false},
      {L"'A!B'!$A$1", L"a!b", true},  // letter case ignored, as sheet names are
      {L"'Bob''s'!A1", L"Bob's", true},
      {L"'Bob''s'!A1", L"Bob''s", false},
      {L"Sheet10!A1", L"Sheet1", false},
      {L"Sheet1!A1", L"Sheet10", false},
      {L"First:Last!A1", L"First", false},  // a range of sheets is no one sheet
      {L"'First:Last'!A1", L"Last", false},
      {L"Sheet1", L"Sheet1", false},
      {L"#REF!A1", L"#REF", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReversePolish::sheetPrefixNames(c.text, c.sheet), c.names) << c.text << " / " << c.sheet;
}

TEST(DefinedNameRule, WordsThatReadAsNothingElse) {
  auto outcome = [](const std::wstring& name) -> std::string {
    try {
      checkDefinedName(name);
      return "ok";
    } catch (const kverror& e) {
      return e.what();
    }
  };
  const std::string bad = "incorrect name";
  struct Case {
    std::wstring name;
    std::string message;
  } cases[] = {
      {L"Totals", "ok"},
      {L"_x.y", "ok"},
      {L"\\a", "ok"},
      {L"a?", "ok"},
      {L"ABCD1", "ok"},  // four letters: beyond any grid's columns
      {L"R1C1x", "ok"},
      {L"Rx", "ok"},
      {L"\u00E9t\u00E9", "ok"},
      {std::wstring(255, L'n'), "ok"},
      {L"A1", bad},
      {L"xfd1048576", bad},
      {L"1abc", bad},
      {L"R1C1", bad},
      {L"rc", bad},
      {L"R", bad},
      {L"c2", bad},
      {L"a+b", bad},
      {L"x!y", bad},
      {L"FALSE", bad},
      {L".a", bad},
      {L"a\tb", bad},
      {L"a\u00A0b", bad},  // the no-break space separates in formula text
      {L"", bad},
      {std::wstring(256, L'n'), bad},
      {L"a b", "space symbol isn't allowed"},
      {L"1 b", "space symbol isn't allowed"},
  };
  for (const auto& c : cases) EXPECT_EQ(outcome(c.name), c.message) << std::wstring(c.name);
  if (sizeof(wchar_t) > 2) {
    // Characters past U+FFFF count twice, as the files count them.
    EXPECT_EQ(outcome(std::wstring(127, wchar_t(0x1D400))), "ok");
    EXPECT_EQ(outcome(std::wstring(128, wchar_t(0x1D400))), bad);
  }
}
