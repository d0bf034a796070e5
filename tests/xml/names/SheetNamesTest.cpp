// Defined names of an .xlsx sheet, its print area and print titles, its name and visibility: all
// kept in the book's workbook part. Typed over both character types and both flavours.
#include <gtest/gtest.h>

#include <string>

#include "core/TextConv.h"
#include "xml/book/XMLBookImplT.h"
#include "xml/sheet/XMLSheetImplT.h"

using namespace korvo;

namespace {

// Bundles a character type and a format tag into one type, because a typed test suite takes a
// single type parameter per run.
template <class Ch, class T>
struct Flavour {
  using C = Ch;
  using Tag = T;
};

// Converts the wide literals that the tests are written in to the character type under test: UTF-8
// for char, unchanged for wchar_t. One test body can thus serve both.
template <class C>
std::basic_string<C> text(const std::wstring& w);
template <>
std::string text<char>(const std::wstring& w) {
  return toUtf8(w);
}
template <>
std::wstring text<wchar_t>(const std::wstring& w) {
  return w;
}

// The way back from text, for comparing results with wide literals. A null pointer becomes
// "<null>", so a missing result fails a comparison instead of building a string from null, which
// is undefined.
template <class C>
std::wstring wideOf(const C* t);
template <>
std::wstring wideOf<char>(const char* t) {
  return t ? toWide(t) : L"<null>";
}
template <>
std::wstring wideOf<wchar_t>(const wchar_t* t) {
  return t ? t : L"<null>";
}

}  // namespace

// The bounds start at -9 because -1 already has a meaning, an open side: {-1, -1, 0, 2} is the
// whole of columns A to C. A -9 that remains shows that the call did not write the value.
struct Bounds {
  int rf = -9, rl = -9, cf = -9, cl = -9;
  bool operator==(const Bounds& o) const {
    return rf == o.rf && rl == o.rl && cf == o.cf && cl == o.cl;
  }
};
std::ostream& operator<<(std::ostream& os, const Bounds& b) {
  return os << b.rf << "," << b.rl << "," << b.cf << "," << b.cl;
}

// The test framework builds a new fixture for each test, so each starts with an empty book. The
// helpers read and write the book's workbook part directly, which lets a test check what is stored
// apart from what the sheet's own getters report.
template <class F>
class SheetNames : public ::testing::Test {
protected:
  using C = typename F::C;
  using Tag = typename F::Tag;
  using Book = XMLBookImplT<C, Tag>;
  using Sheet = XMLSheetImplT<C, Tag>;
  Book book;

  // Returns a temporary, so its c_str() is valid until the end of the full expression. It can be
  // passed straight to a call but must not be kept in a pointer.
  static std::basic_string<C> s(const wchar_t* w) { return text<C>(w); }
  ISheetT<C>* add(const wchar_t* name) {
    ISheetT<C>* sheet = book.addSheet(s(name).c_str());
    EXPECT_NE(sheet, nullptr) << book.errorMessage();
    return sheet;
  }
  std::string msg() const { return book.errorMessage(); }
  // Appends an entry straight to the workbook part, past the checks of setNamedRange. This is how
  // tests build lists that another program might leave, such as duplicates or values that are no
  // cell range. A negative local leaves localSheetId unset, which means workbook scope.
  void addName(const std::wstring& name, const std::wstring& value, int local = -1,
               bool hidden = false) {
    auto& dn = book.root.get_definedNames().append_definedName();
    dn.set_name(name);
    dn.set(value);
    if (local >= 0) dn.set_localSheetId(uint32_t(local));
    if (hidden) dn.set_hidden(true);
  }
  // Every defined name as name@scope=value, scope "-" for the workbook, "h" after a hidden one.
  std::wstring names() const {
    std::wstring out;
    if (!book.root.isset_definedNames()) return L"<none>";
    const auto& list = book.root.get_definedNames();
    for (size_t i = 0; i < list.size_definedName(); ++i) {
      const auto& dn = list.get_definedName(i);
      out += dn.get_name() + L"@" +
             (dn.isset_localSheetId() ? std::to_wstring(dn.get_localSheetId()) : L"-") +
             (dn.isset_hidden() && dn.get_hidden() ? L"h" : L"") + L"=" + dn.get() + L";";
    }
    return out;
  }
  std::wstring state(int i) const {
    const auto& e = book.root.get_sheets().get_sheet(size_t(i));
    return e.isset_state() ? e.get_state() : L"<none>";
  }
  std::wstring sheetName(int i) const {
    return book.root.get_sheets().get_sheet(size_t(i)).get_name();
  }
  using Bounds = ::Bounds;
  // Success comes back through ok, and the bounds keep their -9 wherever the call writes nothing,
  // so callers can check that a failed search leaves its out values alone.
  Bounds get(ISheetT<C>* sheet, const wchar_t* name, int scope, bool* ok, bool* hidden = nullptr) {
    Bounds b;
    *ok = sheet->getNamedRange(s(name).c_str(), &b.rf, &b.rl, &b.cf, &b.cl, scope, hidden);
    return b;
  }
};

using Flavours = ::testing::Types<Flavour<char, excelNormal_tag>, Flavour<wchar_t, excelNormal_tag>,
                                  Flavour<char, excelStrict_tag>, Flavour<wchar_t, excelStrict_tag>>;
// Each typed test below runs four times, once per pair of character type and format.
TYPED_TEST_SUITE(SheetNames, Flavours);

TYPED_TEST(SheetNames, SetFindReplaceAndDelete) {
  auto* sheet = this->add(L"Sheet1");
  this->add(L"Other");
  using B = typename TestFixture::Bounds;
  bool ok = false, hidden = true;

  // Rows and columns count from 0, so rows 0-9 and columns 0-3 become $A$1:$D$10. Scope -2
  // resolves to the sheet's own index, which is stored as @0.
  ASSERT_TRUE(sheet->setNamedRange(this->s(L"Data").c_str(), 0, 9, 0, 3, -2, false));
  EXPECT_EQ(this->msg(), "ok");
  EXPECT_EQ(this->names(), L"Data@0=Sheet1!$A$1:$D$10;");
  B b = this->get(sheet, L"DATA", -2, &ok, &hidden);
  EXPECT_TRUE(ok);
  EXPECT_EQ(this->msg(), "ok");
  EXPECT_TRUE((b == B{0, 9, 0, 3}));
  // hidden was set to true beforehand, so false here proves that the call wrote it.
  EXPECT_FALSE(hidden);

  // Workbook scope: no localSheetId; found with -1 and -2, not with 0.
  ASSERT_TRUE(sheet->setNamedRange(this->s(L"Book").c_str(), 4, 4, 2, 2, -1, true));
  EXPECT_EQ(this->names(), L"Data@0=Sheet1!$A$1:$D$10;Book@-h=Sheet1!$C$5;");
  b = this->get(sheet, L"book", -1, &ok, &hidden);
  EXPECT_TRUE(ok && hidden);
  EXPECT_TRUE((b == B{4, 4, 2, 2}));
  this->get(sheet, L"Book", 0, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(this->msg(), "named range is not found");

  // Same text and scope: replaced in place, in any case, taking the caller's spelling.
  ASSERT_TRUE(sheet->setNamedRange(this->s(L"Data").c_str(), 1, 2, 1, 2, -2, false));
  // For the sheet at index 0, scope 0 and scope -2 are the same, so this replaces the entry
  // written one line above. It keeps its place ahead of Book.
  ASSERT_TRUE(sheet->setNamedRange(this->s(L"DATA").c_str(), 3, 3, 3, 3, 0, false));
  EXPECT_EQ(this->names(), L"DATA@0=Sheet1!$D$4;Book@-h=Sheet1!$C$5;");
  // Local to another sheet by index, value still on this sheet.
  ASSERT_TRUE(sheet->setNamedRange(this->s(L"Far").c_str(), 0, 0, 0, 0, 1, false));
  // The listing goes by the sheet a value refers to, not by scope: Far is local to sheet 1 but its
  // value is on Sheet1, so it counts here along with DATA and Book.
  EXPECT_EQ(sheet->namedRangeSize(), 3);
  EXPECT_EQ(this->msg(), "ok");

  int rf, rl, cf, cl, scope = -9;
  const auto* n = sheet->namedRange(2, &rf, &rl, &cf, &cl, &scope, &hidden);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(wideOf(n), L"Far");
  EXPECT_EQ(scope, 1);
  n = sheet->namedRange(1, &rf, &rl, &cf, &cl, &scope, &hidden);
  EXPECT_EQ(wideOf(n), L"Book");
  EXPECT_EQ(scope, -1);
  EXPECT_TRUE(hidden);
  // With three names the valid indexes are 0 to 2, so 3 is the first one past the end.
  for (int bad : {3, -1}) {
    EXPECT_EQ(sheet->namedRange(bad, &rf, &rl, &cf, &cl, nullptr, nullptr), nullptr);
    EXPECT_EQ(this->msg(), "index is out of range");
  }

  // Deleting ignores case too; scope -2 takes every scope.
  EXPECT_TRUE(sheet->delNamedRange(this->s(L"data").c_str(), -2));
  EXPECT_EQ(this->msg(), "ok");
  // The deletion before removed the single Data entry, which had been stored as DATA in scope 0. A
  // second attempt has to fail with a message, not pass silently.
  EXPECT_FALSE(sheet->delNamedRange(this->s(L"Data").c_str(), -2));
  EXPECT_EQ(this->msg(), "named range is not found");
  EXPECT_TRUE(sheet->delNamedRange(this->s(L"Book").c_str(), -1));
  EXPECT_TRUE(sheet->delNamedRange(this->s(L"Far").c_str(), 1));
  // The list stays, empty.
  EXPECT_EQ(this->names(), L"");
  EXPECT_EQ(sheet->namedRangeSize(), 0);
}

TYPED_TEST(SheetNames, WritingRefusesBadInputAndChangesNothing) {
  auto* sheet = this->add(L"Sheet1");
  ASSERT_TRUE(sheet->setNamedRange(this->s(L"Keep").c_str(), 0, 0, 0, 0, -2, false));
  const std::wstring before = this->names();
  // Both ends of one axis may be -1, meaning the whole row or column, but a lone -1 as in {-1, 5}
  // is out of range. With all four at -1 the column is reported: at least one axis must have real
  // bounds. 1048576 and 16384 are each one past the last index.
  struct Case {
    const wchar_t* name;
    int rf, rl, cf, cl, scope;
    const char* message;
  } cases[] = {
      {L"My Name", 0, 0, 0, 0, -2, "space symbol isn't allowed"},
      {L"Keep", 1048576, 1048576, 0, 0, -2, "row must be in range 0-1048575"},
      {L"New", 0, 1048576, 0, 0, -2, "row must be in range 0-1048575"},
      {L"New", 0, 0, 0, 16384, -2, "col must be in range 0-16383"},
      {L"New", -1, 5, 0, 0, -2, "row must be in range 0-1048575"},
      {L"New", 0, 0, -1, 3, -2, "col must be in range 0-16383"},
      {L"New", -1, -1, -1, -1, -2, "col must be in range 0-16383"},
      // Names that spreadsheet applications cannot read back.
      {L"", 0, 0, 0, 0, -2, "incorrect name"},
      {L"A1", 0, 0, 0, 0, -2, "incorrect name"},
      {L"R1C1", 0, 0, 0, 0, -2, "incorrect name"},
      {L"1st", 0, 0, 0, 0, -2, "incorrect name"},
      {L"a\tb", 0, 0, 0, 0, -2, "incorrect name"},
      {L"x!y", 0, 0, 0, 0, -2, "incorrect name"},
      // A scope naming no sheet of the book.
      {L"New", 0, 0, 0, 0, 1, "scopeId is out of range"},
      {L"New", 0, 0, 0, 0, -3, "scopeId is out of range"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(sheet->setNamedRange(this->s(c.name).c_str(), c.rf, c.rl, c.cf, c.cl, c.scope,
                                      false))
        << std::wstring(c.name);
    EXPECT_EQ(this->msg(), c.message) << std::wstring(c.name);
    // Comparing the whole list shows that a refused call neither adds an entry nor damages Keep,
    // even when Keep is the name being set.
    EXPECT_EQ(this->names(), before);
  }
  // Null is tried outside the table because the helper s() would build a string from the pointer.
  EXPECT_FALSE(sheet->setNamedRange(nullptr, 0, 0, 0, 0, -2, false));
  EXPECT_EQ(this->msg(), "incorrect name");
}

TYPED_TEST(SheetNames, ValuesAreReadAsTheirFirstArea) {
  auto* sheet = this->add(L"Sheet1");
  auto* spaced = this->add(L"My Sheet");
  auto* quote = this->add(L"O'Brien");
  // Just the first area, $A$1:$B$2, is returned; the call still succeeds and tells of the second
  // through a warning.
  this->addName(L"Multi", L"Sheet1!$A$1:$B$2,Sheet1!$D$4");
  this->addName(L"Cols", L"Sheet1!$A:$C");
  this->addName(L"Rows", L"Sheet1!$2:$5");
  this->addName(L"Gone", L"Sheet1!#REF!");
  this->addName(L"Lower", L"sheet1!$A$1");
  this->addName(L"Sum", L"SUM(Sheet1!A1)");
  this->addName(L"Const", L"42");
  this->addName(L"Spaced", L"'My Sheet'!$A$1");
  this->addName(L"Quote", L"'O''Brien'!$B$2");
  using B = typename TestFixture::Bounds;
  // The message is compared for successful rows too, since warnings come together with a true
  // result. Gone shows the three-way split: it is found and its bounds are set to -1, whereas a
  // name that is not found leaves them at -9.
  struct Case {
    ISheetT<typename TestFixture::C>* sheet;
    const wchar_t* name;
    bool found;
    const char* message;
    B bounds;
  } cases[] = {
      {sheet, L"Multi", true, "warning: some parts were skipped", {0, 1, 0, 1}},
      {sheet, L"Cols", true, "ok", {-1, -1, 0, 2}},
      {sheet, L"Rows", true, "ok", {1, 4, -1, -1}},
      {sheet, L"Gone", true, "warning: the name doesn't refer to a cell range", {-1, -1, -1, -1}},
      // Sheet names in references ignore letter case, as formulas read them.
      {sheet, L"Lower", true, "ok", {0, 0, 0, 0}},
      {sheet, L"Sum", false, "named range is not found", {-9, -9, -9, -9}},
      {sheet, L"Const", false, "named range is not found", {-9, -9, -9, -9}},
      {spaced, L"Spaced", true, "ok", {0, 0, 0, 0}},
      {sheet, L"Spaced", false, "named range is not found", {-9, -9, -9, -9}},
      {quote, L"Quote", true, "ok", {1, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    bool ok = false;
    B b = this->get(c.sheet, c.name, -2, &ok);
    EXPECT_EQ(ok, c.found) << std::wstring(c.name);
    EXPECT_EQ(this->msg(), c.message) << std::wstring(c.name);
    EXPECT_TRUE(b == c.bounds) << std::wstring(c.name) << " " << b;
  }
  // Names of the sheet are those whose value starts with a reference to it.
  EXPECT_EQ(sheet->namedRangeSize(), 5);
  // Sheet1 has five: Multi, Cols, Rows, Gone and Lower. Sum and Const do not start with a sheet
  // reference, although Sum contains one, and Spaced and Quote belong to the other two sheets.
  EXPECT_EQ(spaced->namedRangeSize(), 1);
  int rf, rl, cf, cl;
  EXPECT_EQ(wideOf(sheet->namedRange(0, &rf, &rl, &cf, &cl, nullptr, nullptr)), L"Multi");
  EXPECT_EQ(this->msg(), "warning: some parts were skipped");
}

TYPED_TEST(SheetNames, ValuesQuoteSheetNamesWhenAReaderNeedsIt) {
  // Quotes are needed for a space, a hyphen, an apostrophe (which is doubled inside them) and a
  // name such as A1 that would read as a cell. Row 4 and column 2 give $C$5 throughout.
  struct Case {
    const wchar_t* sheet;
    const wchar_t* value;
  } cases[] = {
      {L"Sheet1", L"Sheet1!$C$5"},
      {L"My Sheet", L"'My Sheet'!$C$5"},
      {L"A-B", L"'A-B'!$C$5"},
      {L"Bob's", L"'Bob''s'!$C$5"},
      {L"A1", L"'A1'!$C$5"},
  };
  for (const auto& c : cases) {
    auto* sheet = this->add(c.sheet);
    ASSERT_TRUE(sheet->setNamedRange(this->s(L"N").c_str(), 4, 4, 2, 2, -2, false));
    // Each sheet gets its own local N, so the entries pile up over the loop. The newest sheet has
    // index sheetCount() - 1, and its entry is searched for within the whole text.
    std::wstring expected = L"N@" + std::to_wstring(this->book.sheetCount() - 1) + L"=" + c.value + L";";
    EXPECT_NE(this->names().find(expected), std::wstring::npos) << this->names();
    bool ok = false;
    typename TestFixture::Bounds b = this->get(sheet, L"N", -2, &ok);
    EXPECT_TRUE(ok) << std::wstring(c.sheet);
    EXPECT_EQ(b.rf, 4);
    EXPECT_EQ(b.cf, 2);
  }
}

TYPED_TEST(SheetNames, PrintTitles) {
  auto* sheet = this->add(L"Sheet1");
  int f = -9, l = -9;
  EXPECT_FALSE(sheet->printRepeatRows(&f, &l));
  EXPECT_EQ(this->msg(), "not found");
  sheet->clearPrintRepeats();
  EXPECT_EQ(this->msg(), "ok");
  // Clearing titles that do not exist succeeds without creating an empty list of names in the
  // workbook part.
  EXPECT_FALSE(this->book.root.isset_definedNames());

  sheet->setPrintRepeatRows(2, 4);
  EXPECT_EQ(this->msg(), "ok");
  // Rows 2-4 counted from 0 are rows 3-5 in the reference. The title is an ordinary defined name
  // in the sheet's scope.
  EXPECT_EQ(this->names(), L"_xlnm.Print_Titles@0=Sheet1!$3:$5;");
  EXPECT_TRUE(sheet->printRepeatRows(&f, &l));
  EXPECT_EQ(f, 2);
  EXPECT_EQ(l, 4);
  EXPECT_FALSE(sheet->printRepeatCols(&f, &l));
  EXPECT_EQ(this->msg(), "not found");

  sheet->setPrintRepeatCols(0, 1);
  // Rows and columns share one defined name, separated by a comma, so setting one half has to keep
  // the other.
  EXPECT_EQ(this->names(), L"_xlnm.Print_Titles@0=Sheet1!$3:$5,Sheet1!$A:$B;");
  EXPECT_TRUE(sheet->printRepeatCols(&f, &l));
  EXPECT_EQ(f, 0);
  EXPECT_EQ(l, 1);
  // Null out pointers are accepted, which lets a caller ask merely whether repeated rows exist.
  EXPECT_TRUE(sheet->printRepeatRows(nullptr, nullptr));

  // Reversed ends are stored in order.
  sheet->setPrintRepeatRows(4, 2);
  EXPECT_EQ(this->names(), L"_xlnm.Print_Titles@0=Sheet1!$3:$5,Sheet1!$A:$B;");
  EXPECT_TRUE(sheet->printRepeatRows(&f, &l));
  EXPECT_EQ(f, 2);
  EXPECT_EQ(l, 4);

  // Unlike setPrintArea, which takes a pair of -1 as an open axis, a title needs real bounds. The
  // stored value must survive both refused calls.
  sheet->setPrintRepeatRows(-1, -1);
  EXPECT_EQ(this->msg(), "row must be in range 0-1048575");
  sheet->setPrintRepeatCols(0, 16384);
  EXPECT_EQ(this->msg(), "col must be in range 0-16383");
  EXPECT_EQ(this->names(), L"_xlnm.Print_Titles@0=Sheet1!$3:$5,Sheet1!$A:$B;");

  sheet->clearPrintRepeats();
  EXPECT_EQ(this->msg(), "ok");
  EXPECT_EQ(this->names(), L"");
  EXPECT_FALSE(sheet->printRepeatCols(&f, &l));

  // Columns first, then rows: the value still lists the rows first.
  sheet->setPrintRepeatCols(0, 0);
  sheet->setPrintRepeatRows(0, 0);
  // A single row or column is still written as a range, $1:$1 and $A:$A.
  EXPECT_EQ(this->names(), L"_xlnm.Print_Titles@0=Sheet1!$1:$1,Sheet1!$A:$A;");

  auto* spaced = this->add(L"My Sheet");
  spaced->setPrintRepeatRows(0, 1);
  EXPECT_NE(this->names().find(L"_xlnm.Print_Titles@1='My Sheet'!$1:$2;"), std::wstring::npos);
}

TYPED_TEST(SheetNames, PrintTitlesAsOtherWritersOrderThem) {
  auto* sheet = this->add(L"Sheet1");
  // rows and cols say which halves must be found; the numbers beside a false flag are not looked
  // at. The dollar in 'Q$1' and the comma in 'a,b' belong to quoted sheet names and must not be
  // taken for a row marker or a separator. A full cell range such as $A$1:$XFD$3 reads as columns
  // 0-16383 and gives no rows.
  struct Case {
    const wchar_t* value;
    bool rows;
    int rf, rl;
    bool cols;
    int cf, cl;
  } cases[] = {
      // Columns written before the rows, as some applications do.
      {L"Sheet1!$A:$A,Sheet1!$1:$1", true, 0, 0, true, 0, 0},
      {L"Sheet1!$1:$3", true, 0, 2, false, 0, 0},
      {L"Sheet1!1:3", true, 0, 2, false, 0, 0},
      {L"Sheet1!$A:$B", false, 0, 0, true, 0, 1},
      {L"'Q$1'!$A:$B", false, 0, 0, true, 0, 1},
      {L"Sheet1!$A$1:$XFD$3", false, 0, 0, true, 0, 16383},
      {L"'a,b'!$2:$2", true, 1, 1, false, 0, 0},
  };
  for (const auto& c : cases) {
    // The list is dropped in each round, so that the lookup cannot meet the title of the row
    // before.
    this->book.root.unset_definedNames();
    // The entry is tied to the sheet by its scope 0. Some values name sheets the book does not
    // have, such as 'Q$1', and still have to be read.
    this->addName(L"_xlnm.Print_Titles", c.value, 0);
    int f = -9, l = -9;
    EXPECT_EQ(sheet->printRepeatRows(&f, &l), c.rows) << std::wstring(c.value);
    if (c.rows) {
      EXPECT_EQ(f, c.rf);
      EXPECT_EQ(l, c.rl);
    }
    EXPECT_EQ(sheet->printRepeatCols(&f, &l), c.cols) << std::wstring(c.value);
    if (c.cols) {
      EXPECT_EQ(f, c.cf);
      EXPECT_EQ(l, c.cl);
    }
  }
  // A part that does not read fails; out values stay.
  this->book.root.unset_definedNames();
  // x1 is neither a column nor a row after its dollar sign, so the conversion fails with its own
  // message and not with "not found".
  this->addName(L"_xlnm.Print_Titles", L"Sheet1!$x1:$2", 0);
  int f = -9, l = -9;
  EXPECT_FALSE(sheet->printRepeatCols(&f, &l));
  EXPECT_EQ(this->msg(), "can't convert string to int");
  EXPECT_EQ(f, -9);
}

TYPED_TEST(SheetNames, PrintArea) {
  auto* sheet = this->add(L"Sheet1");
  auto* other = this->add(L"Other");
  int rf = -9, rl = -9, cf = -9, cl = -9;
  EXPECT_FALSE(sheet->printArea(&rf, &rl, &cf, &cl));
  EXPECT_EQ(this->msg(), "named range is not found");
  sheet->clearPrintArea();
  EXPECT_EQ(this->msg(), "ok");

  sheet->setPrintArea(0, 9, 0, 3);
  EXPECT_EQ(this->msg(), "ok");
  other->setPrintArea(0, 0, 0, 0);
  // Both sheets use the same built-in name; the scope alone keeps the two entries apart.
  EXPECT_EQ(this->names(),
            L"_xlnm.Print_Area@0=Sheet1!$A$1:$D$10;_xlnm.Print_Area@1=Other!$A$1;");
  EXPECT_TRUE(other->printArea(&rf, &rl, &cf, &cl));
  EXPECT_EQ(rf + rl + cf + cl, 0);
  EXPECT_TRUE(sheet->printArea(&rf, &rl, &cf, &cl));
  EXPECT_EQ(rl, 9);
  EXPECT_EQ(cl, 3);

  // Whole columns and whole rows are written back as references that read the same.
  sheet->setPrintArea(-1, -1, 1, 2);
  // With both rows at -1 the area is the whole of columns B and C, and it must come back as -1 and
  // not as 0 to 1048575.
  EXPECT_TRUE(sheet->printArea(&rf, &rl, &cf, &cl));
  EXPECT_EQ(rf, -1);
  EXPECT_EQ(rl, -1);
  EXPECT_EQ(cf, 1);
  EXPECT_EQ(cl, 2);
  sheet->setPrintArea(3, 3, -1, -1);
  EXPECT_TRUE(sheet->printArea(&rf, &rl, &cf, &cl));
  EXPECT_EQ(rf, 3);
  EXPECT_EQ(cf, -1);
  // Row 3 with open columns is stored as the whole-row reference $4:$4.
  EXPECT_NE(this->names().find(L"Sheet1!$4:$4"), std::wstring::npos);

  sheet->setPrintArea(0, 1048576, 0, 0);
  EXPECT_EQ(this->msg(), "row must be in range 0-1048575");
  // The refused call leaves the former print area in place.
  EXPECT_NE(this->names().find(L"Sheet1!$4:$4"), std::wstring::npos);

  sheet->clearPrintArea();
  EXPECT_EQ(this->names(), L"_xlnm.Print_Area@1=Other!$A$1;");

  // A print area of the workbook scope (another writer's) is read while the sheet has none of
  // its own, and replaced by the one that setPrintArea writes.
  this->addName(L"_xlnm.Print_Area", L"Sheet1!$B$2", -1);
  EXPECT_TRUE(sheet->printArea(&rf, &rl, &cf, &cl));
  // $B$2 is row 1 counted from 0, so the value can come from nowhere but the workbook-scope entry
  // just added.
  EXPECT_EQ(rf, 1);
  sheet->setPrintArea(2, 2, 2, 2);
  // The workbook-scope entry is gone and the new one stands after Other's, in scope 0. Two entries
  // for one sheet would leave it open which of them applies.
  EXPECT_EQ(this->names(), L"_xlnm.Print_Area@1=Other!$A$1;_xlnm.Print_Area@0=Sheet1!$C$3;");
  EXPECT_TRUE(sheet->printArea(&rf, &rl, &cf, &cl));
  EXPECT_EQ(rf, 2);
  sheet->clearPrintArea();
  EXPECT_EQ(this->names(), L"_xlnm.Print_Area@1=Other!$A$1;");
}

TYPED_TEST(SheetNames, NameIsCutCheckedAndUnique) {
  auto* sheet = this->add(L"Sheet1");
  this->add(L"Other");
  EXPECT_EQ(wideOf(sheet->name()), L"Sheet1");
  EXPECT_EQ(this->msg(), "ok");

  // 31 characters is the longest name stored whole. One more is cut and not refused: the sheet is
  // renamed, and the message is a warning.
  sheet->setName(this->s(std::wstring(31, L'x').c_str()).c_str());
  EXPECT_EQ(this->msg(), "ok");
  EXPECT_EQ(this->sheetName(0), std::wstring(31, L'x'));
  sheet->setName(this->s(std::wstring(32, L'y').c_str()).c_str());
  EXPECT_EQ(this->msg(), "warning: sheet's name is cut to 31 characters");
  EXPECT_EQ(this->sheetName(0), std::wstring(31, L'y'));
  // 31 characters outside the Basic Multilingual Plane are 31 characters.
  const std::wstring wide31(31, wchar_t(0x1F600));
  // In the char flavours each of these characters takes four bytes of UTF-8, 124 in total, so a
  // limit counted in bytes would cut the name.
  sheet->setName(this->s(wide31.c_str()).c_str());
  EXPECT_EQ(this->msg(), "ok");
  EXPECT_EQ(wideOf(sheet->name()), wide31);

  // An apostrophe is refused at the start and at the end of a name. The name must stay as it was
  // after each refusal.
  for (const wchar_t* bad : {L"", L"a:b", L"a/b", L"a\\b", L"a?b", L"a*b", L"[a]", L"'a",
                             L"a'", L"a\tb"}) {
    sheet->setName(this->s(bad).c_str());
    EXPECT_EQ(this->msg(), "incorrect sheet name") << std::wstring(bad);
    EXPECT_EQ(this->sheetName(0), wide31);
  }
  sheet->setName(nullptr);
  EXPECT_EQ(this->msg(), "incorrect sheet name");
  // Sheet names are compared without regard to case, so OTHER clashes with the existing Other.
  sheet->setName(this->s(L"OTHER").c_str());
  EXPECT_EQ(this->msg(), "book already contains such sheet name");
  EXPECT_EQ(this->sheetName(0), wide31);
  // Its own name in another case is no clash.
  sheet->setName(this->s(L"Mine").c_str());
  // The comparison with existing names has to leave out the sheet being renamed, or a change of
  // case alone would be refused.
  sheet->setName(this->s(L"MINE").c_str());
  EXPECT_EQ(this->msg(), "ok");
  EXPECT_EQ(this->sheetName(0), L"MINE");
}

TYPED_TEST(SheetNames, RenameCarriesReferencesAlong) {
  auto* sheet = this->add(L"Sheet1");
  auto* ten = this->add(L"Sheet10");
  // Sheet10 begins with the old name and MySheet1, used in a formula below, ends with it. A plain
  // text replacement would damage both, so references have to be matched as whole sheet names.
  this->addName(L"Area", L"Sheet1!$A$1:$B$2");
  this->addName(L"_xlnm.Print_Titles", L"Sheet1!$1:$1,Sheet1!$A:$A", 0);
  this->addName(L"Ten", L"Sheet10!$A$1");
  // One value with four cases: a plain reference and a quoted one to the renamed sheet, which both
  // change, a reference to Sheet10, and a text literal in double quotes, which must stay as it is.
  this->addName(L"Mixed", L"SUM(Sheet1!A1,Sheet10!A1,'Sheet1'!B2,\"Sheet1!A1\")");
  ASSERT_TRUE(ten->writeFormula(0, 0, this->s(L"Sheet1!A1+Sheet10!A1+MySheet1!A1").c_str()));
  ASSERT_TRUE(sheet->writeFormula(1, 1, this->s(L"SUM(Sheet1!A1:A3)*2").c_str()));
  // Formulas outside cells: a validation list, a conditional format, an internal hyperlink.
  auto& ws = dynamic_cast<typename TestFixture::Sheet*>(ten)->xml();
  // These formulas are put straight into the worksheet part of the other sheet, so the rename has
  // to go through the parts of each sheet and not just its cells.
  ws.get_dataValidations().append_dataValidation().set_formula1(L"Sheet1!$A$1:$A$5");
  ws.append_conditionalFormatting().append_cfRule().append_formula(L"Sheet1!A1>Sheet10!A1");
  ws.get_hyperlinks().append_hyperlink().set_location(L"Sheet1!B2");

  sheet->setName(this->s(L"My Data").c_str());
  EXPECT_EQ(this->msg(), "ok");
  EXPECT_EQ(this->names(),
            L"Area@-='My Data'!$A$1:$B$2;"
            L"_xlnm.Print_Titles@0='My Data'!$1:$1,'My Data'!$A:$A;"
            L"Ten@-=Sheet10!$A$1;"
            L"Mixed@-=SUM('My Data'!A1,Sheet10!A1,'My Data'!B2,\"Sheet1!A1\");");
  EXPECT_EQ(wideOf(ten->readFormula(0, 0)), L"'My Data'!A1+Sheet10!A1+MySheet1!A1");
  // The renamed sheet's own formulas can name the sheet too, and they follow as well.
  EXPECT_EQ(wideOf(sheet->readFormula(1, 1)), L"SUM('My Data'!A1:A3)*2");
  EXPECT_EQ(ws.get_dataValidations().get_dataValidation(0).get_formula1(), L"'My Data'!$A$1:$A$5");
  EXPECT_EQ(ws.get_conditionalFormatting(0).get_cfRule(0).get_formula(0),
            L"'My Data'!A1>Sheet10!A1");
  EXPECT_EQ(ws.get_hyperlinks().get_hyperlink(0).get_location(), L"'My Data'!B2");
  // The sheet's names and titles are found under the new name.
  int f = -9, l = -9;
  EXPECT_TRUE(sheet->printRepeatRows(&f, &l));
  // Area and the print titles start with a reference to the sheet. Mixed starts with SUM( and Ten
  // belongs to Sheet10, so neither counts.
  EXPECT_EQ(sheet->namedRangeSize(), 2);

  sheet->setName(this->s(L"Sheet1").c_str());
  // A reference that needs quotes no more keeps them; either form reads the same.
  EXPECT_EQ(this->names(),
            L"Area@-='Sheet1'!$A$1:$B$2;"
            L"_xlnm.Print_Titles@0='Sheet1'!$1:$1,'Sheet1'!$A:$A;"
            L"Ten@-=Sheet10!$A$1;"
            L"Mixed@-=SUM('Sheet1'!A1,Sheet10!A1,'Sheet1'!B2,\"Sheet1!A1\");");
  // The quoted form 'Sheet1' has to be recognised as this sheet although its name no longer needs
  // quotes; otherwise the count would drop to 0.
  EXPECT_EQ(sheet->namedRangeSize(), 2);
  EXPECT_TRUE(sheet->printRepeatCols(&f, &l));
}

TYPED_TEST(SheetNames, Visibility) {
  auto* a = this->add(L"A");
  auto* b = this->add(L"B");
  auto* c = this->add(L"C");
  EXPECT_EQ(a->hidden(), SHEETSTATE_VISIBLE);
  EXPECT_EQ(this->msg(), "ok");

  // Hiding the active sheet moves the active tab to the next visible sheet.
  this->book.setActiveSheet(0);
  // Sheet 0 is active here, and the next visible one is B at index 1.
  ASSERT_TRUE(a->setHidden(SHEETSTATE_HIDDEN));
  EXPECT_EQ(this->msg(), "ok");
  EXPECT_EQ(this->state(0), L"hidden");
  EXPECT_EQ(this->book.activeSheet(), 1);
  // Hiding a sheet that is not active leaves the active tab.
  ASSERT_TRUE(c->setHidden(SHEETSTATE_VERYHIDDEN));
  EXPECT_EQ(this->state(2), L"veryHidden");
  EXPECT_EQ(c->hidden(), SHEETSTATE_VERYHIDDEN);
  EXPECT_EQ(this->book.activeSheet(), 1);

  // The last visible sheet stays visible; hidden ones change freely.
  EXPECT_FALSE(b->setHidden(SHEETSTATE_HIDDEN));
  // A is hidden and C very hidden by now, so B is the last one visible. The refusal leaves its
  // state attribute unwritten.
  EXPECT_EQ(this->msg(), "a workbook must contain at least one visible worksheet");
  EXPECT_EQ(this->state(1), L"<none>");
  // B is still the single visible sheet, but A is hidden already, so moving it to another hidden
  // state takes nothing away and is allowed.
  EXPECT_TRUE(a->setHidden(SHEETSTATE_VERYHIDDEN));
  for (int bad : {3, -1}) {
    // The casts make values outside the three named states, one on each side.
    EXPECT_FALSE(a->setHidden(SheetState(bad)));
    EXPECT_EQ(this->msg(), "hidden is out of range");
  }
  EXPECT_EQ(this->state(0), L"veryHidden");
  ASSERT_TRUE(a->setHidden(SHEETSTATE_VISIBLE));
  // Showing a sheet again writes the attribute out as "visible" instead of removing it.
  EXPECT_EQ(this->state(0), L"visible");

  // The last sheet of the list, active and hidden, hands the tab to the first visible one.
  ASSERT_TRUE(c->setHidden(SHEETSTATE_VISIBLE));
  // No sheet follows C, so the search for a visible tab has to go back to the start of the list.
  // It finds A at index 0, which was made visible again above.
  this->book.setActiveSheet(2);
  ASSERT_TRUE(c->setHidden(SHEETSTATE_HIDDEN));
  EXPECT_EQ(this->book.activeSheet(), 0);
}

TYPED_TEST(SheetNames, SheetOutsideTheBookReportsIt) {
  // A sheet built on its own has no book to look anything up in. Each call has to return its
  // failure value: null, false, visible, or -1 for the count, which differs from the 0 of a sheet
  // without names.
  typename TestFixture::Sheet loose;
  int f, l;
  EXPECT_EQ(loose.name(), nullptr);
  EXPECT_FALSE(loose.printRepeatRows(&f, &l));
  EXPECT_EQ(loose.hidden(), SHEETSTATE_VISIBLE);
  EXPECT_FALSE(loose.setHidden(SHEETSTATE_HIDDEN));
  EXPECT_EQ(loose.namedRangeSize(), -1);

  // A copy that the book does not hold knows the book and the index of its source, but no
  // entry of the book leads to it: it fails with the book's message and changes nothing.
  auto* sheet = this->add(L"Sheet1");
  // The book holds pointers to its own sheets, so being a sheet of the book is decided by finding
  // this very object there. The index copied from the source is not enough, or the copy could
  // rename Sheet1.
  typename TestFixture::Sheet copy(*dynamic_cast<typename TestFixture::Sheet*>(sheet));
  EXPECT_EQ(copy.name(), nullptr);
  EXPECT_EQ(this->msg(), "sheet doen't have relationship with book");
  copy.setName(this->s(L"X").c_str());
  EXPECT_EQ(this->msg(), "sheet doen't have relationship with book");
  EXPECT_FALSE(copy.setNamedRange(this->s(L"N").c_str(), 0, 0, 0, 0, -2, false));
  EXPECT_EQ(this->msg(), "sheet doen't have relationship with book");
  copy.setPrintRepeatRows(0, 0);
  EXPECT_EQ(this->msg(), "sheet doen't have relationship with book");
  EXPECT_EQ(copy.hidden(), SHEETSTATE_VISIBLE);
  // hidden() fails with another message than the calls above and still answers visible.
  EXPECT_EQ(this->msg(), "index is out of range");
  EXPECT_EQ(this->names(), L"<none>");
  EXPECT_EQ(this->sheetName(0), L"Sheet1");
}

TYPED_TEST(SheetNames, AStaleIndexStillActsOnTheSheetItself) {
  this->add(L"A");
  auto* b = this->add(L"B");
  this->add(L"C");
  auto* impl = dynamic_cast<typename TestFixture::Sheet*>(b);
  // As after removing a sheet before it: the index the sheet holds now names C's entry.
  impl->setIndex(2);
  // Trusting the held index 2 would rename C. The sheet has to find its real position, 1, from its
  // own entry in the book.
  b->setName(this->s(L"Bee").c_str());
  EXPECT_EQ(this->msg(), "ok");
  EXPECT_EQ(this->sheetName(1), L"Bee");
  EXPECT_EQ(this->sheetName(2), L"C");
  ASSERT_TRUE(b->setNamedRange(this->s(L"N").c_str(), 0, 0, 0, 0, -2, false));
  b->setPrintRepeatRows(0, 0);
  // The scope stored for -2 is the real position as well; @2 would make both names local to C.
  EXPECT_EQ(this->names(), L"N@1=Bee!$A$1;_xlnm.Print_Titles@1=Bee!$1:$1;");
  ASSERT_TRUE(b->setHidden(SHEETSTATE_HIDDEN));
  EXPECT_EQ(this->state(1), L"hidden");
  EXPECT_EQ(this->state(2), L"<none>");
}

TYPED_TEST(SheetNames, NamesDifferingInCaseAreOneName) {
  auto* sheet = this->add(L"Sheet1");
  this->add(L"Other");
  bool ok = false;
  // A list as another writer may leave it: two spellings of one name in the sheet's scope, and
  // one in the workbook scope.
  this->addName(L"Data", L"Sheet1!$A$1", 0);
  // The same spelling rules apply in each scope, but the scopes stay separate: this entry must
  // survive a write to scope 0.
  this->addName(L"data", L"Sheet1!$B$2", -1);
  this->addName(L"DATA", L"Sheet1!$C$3", 0);
  // Writing keeps the first of the scope, in the caller's spelling, and drops the other.
  ASSERT_TRUE(sheet->setNamedRange(this->s(L"dAtA").c_str(), 4, 4, 4, 4, -2, false));
  // The first entry of scope 0 is rewritten where it stands, the third is removed as its
  // duplicate, and the workbook-scope one between them is untouched.
  EXPECT_EQ(this->names(), L"dAtA@0=Sheet1!$E$5;data@-=Sheet1!$B$2;");
  auto b = this->get(sheet, L"DATA", 0, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(b.rf, 4);
  // Any spelling finds and removes it, scope by scope.
  EXPECT_TRUE(sheet->delNamedRange(this->s(L"Data").c_str(), -1));
  // Scope -1 removes the workbook entry alone, although the local name also matches when case is
  // ignored.
  EXPECT_EQ(this->names(), L"dAtA@0=Sheet1!$E$5;");
  EXPECT_TRUE(sheet->delNamedRange(this->s(L"data").c_str(), -2));
  EXPECT_EQ(this->names(), L"");
  EXPECT_FALSE(sheet->delNamedRange(this->s(L"data").c_str(), -2));
  EXPECT_EQ(this->msg(), "named range is not found");
}

TYPED_TEST(SheetNames, TheSheetsOwnPrintAreaWins) {
  auto* sheet = this->add(L"Sheet1");
  auto* other = this->add(L"Other");
  int rf = -9, rl = -9, cf = -9, cl = -9;
  // Another writer's workbook-wide print area first, the sheet's own after it, and one of
  // another sheet that names this one.
  this->addName(L"_xlnm.Print_Area", L"Sheet1!$B$2", -1);
  // The sheet's own entry comes second and in another case, so neither the order of the list nor
  // the exact spelling may decide. The row read below is 3, from $D$4; the workbook entry $B$2
  // would give 1.
  this->addName(L"_XLNM.PRINT_AREA", L"Sheet1!$D$4", 0);
  this->addName(L"_xlnm.Print_Area", L"Other!$A$1", 1);
  EXPECT_TRUE(sheet->printArea(&rf, &rl, &cf, &cl));
  EXPECT_EQ(rf, 3);
  EXPECT_TRUE(other->printArea(&rf, &rl, &cf, &cl));
  EXPECT_EQ(rf, 0);
  // Setting leaves exactly one for the sheet: its own scope's, rewritten in place.
  sheet->setPrintArea(0, 1, 0, 1);
  EXPECT_EQ(this->msg(), "ok");
  // The scope 0 entry keeps its place before Other's and takes the usual spelling, while the
  // workbook entry that also pointed at Sheet1 is removed. Other's area stays because it belongs
  // to another sheet.
  EXPECT_EQ(this->names(), L"_xlnm.Print_Area@0=Sheet1!$A$1:$B$2;_xlnm.Print_Area@1=Other!$A$1;");
  // A failed set changes nothing.
  sheet->setPrintArea(0, 0, 0, 16384);
  EXPECT_EQ(this->msg(), "col must be in range 0-16383");
  EXPECT_EQ(this->names(), L"_xlnm.Print_Area@0=Sheet1!$A$1:$B$2;_xlnm.Print_Area@1=Other!$A$1;");
  // Clearing removes every spelling in every scope.
  this->addName(L"_XLNM.print_area", L"Sheet1!$C$3", -1);
  // Now there are two entries for Sheet1, one local and one in the workbook scope. If the second
  // were left, printArea would fall back to it and the area would seem not to be cleared.
  sheet->clearPrintArea();
  EXPECT_EQ(this->msg(), "ok");
  EXPECT_EQ(this->names(), L"_xlnm.Print_Area@1=Other!$A$1;");
  EXPECT_FALSE(sheet->printArea(&rf, &rl, &cf, &cl));
  EXPECT_EQ(this->msg(), "named range is not found");
}
