// Defined names, print area and print titles of .xls sheets, on the real book: the Lbl records
// and own-book references they make, their scopes, their errors, files written and read back by
// the library and by xlrd, and names written by LibreOffice and gnumeric.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestUtil.h"
#include "biff/book/BookImplT.h"
#include "biff/sheet/SheetImplT.h"
#include "korvo.h"

using namespace korvo;
using namespace korvo_test;

namespace {

// Lets unique_ptr hand a book back through its own release() instead of delete.
template <class C>
struct Releaser {
  void operator()(IBookT<C>* book) const {
    if (book) book->release();
  }
};
template <class C = char>
using Book = std::unique_ptr<IBookT<C>, Releaser<C>>;

// Sheets are added in list order, so a name's place in the list is its getSheet index. An empty
// list gives a book ready for load.
Book<char> newBook(std::initializer_list<const char*> sheets) {
  Book<char> book(kvCreateBookA());
  for (const char* name : sheets) book->addSheet(name);
  return book;
}

// The cast is unchecked and relies on the book being a BookImplT<char>. It opens the records
// behind the public interface to the tests.
BookImplT<char>& impl(const Book<char>& book) { return *static_cast<BookImplT<char>*>(book.get()); }
std::vector<Lbl<char>>& names(const Book<char>& book) { return impl(book).lblRef(); }
// The token bytes of name i in list order; at() throws when there is no such name.
const Bytes& tokens(const Book<char>& book, size_t i) { return names(book).at(i).formula.bytes().rgce; }

// Two digits make one byte, so "3b00" gives 0x3B and 0x00, and an odd last digit is dropped.
// Callers split the text into adjacent literals, one for each token.
Bytes hex(const std::string& text) {
  Bytes out;
  for (size_t i = 0; i + 1 < text.size(); i += 2) out.push_back(uint8_t(std::stoi(text.substr(i, 2), nullptr, 16)));
  return out;
}

// The default of -7 is no valid row or column, so Range() stands for "not found" and cannot equal
// a range that was found.
struct Range {
  int rowFirst = -7, rowLast = -7, colFirst = -7, colLast = -7;
  bool operator==(const Range& o) const {
    return rowFirst == o.rowFirst && rowLast == o.rowLast && colFirst == o.colFirst && colLast == o.colLast;
  }
};

// Lets gtest print both ranges when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Range& r) {
  return out << r.rowFirst << "-" << r.rowLast << "," << r.colFirst << "-" << r.colLast;
}

// The range of a name through getNamedRange, or rows -7 when it is not found.
template <class C>
Range lookup(ISheetT<C>* sheet, const C* name, int scope, bool* hidden = nullptr) {
  Range r;
  // On failure a fresh Range is returned, so values the call may have written before failing are
  // dropped.
  if (!sheet->getNamedRange(name, &r.rowFirst, &r.rowLast, &r.colFirst, &r.colLast, scope, hidden)) return Range();
  return r;
}

Range printArea(ISheetT<char>* sheet) {
  Range r;
  if (!sheet->printArea(&r.rowFirst, &r.rowLast, &r.colFirst, &r.colLast)) return Range();
  return r;
}

// The result of the call is not passed on. After a failure the pair holds whatever was left in the
// variables, which is -7 where nothing was written.
std::pair<int, int> repeatRows(ISheetT<char>* sheet) {
  int first = -7, last = -7;
  sheet->printRepeatRows(&first, &last);
  return {first, last};
}

std::pair<int, int> repeatCols(ISheetT<char>* sheet) {
  int first = -7, last = -7;
  sheet->printRepeatCols(&first, &last);
  return {first, last};
}

// Appends a name as another writer stored it: `code` >= 0 makes a built-in name of that code.
void addRawName(const Book<char>& book, const char* text, int code, int itab, const std::string& rgce) {
  Lbl<char> lbl;
  if (code >= 0) {
    // A built-in name is stored as a single character whose value is the code. The tests use 6 for
    // a print area and 7 for print titles.
    const char name[2] = {char(code), 0};
    lbl.setBuiltin(true);
    lbl.setName(name, &impl(book));
  } else {
    lbl.setName(text, &impl(book));
  }
  // itab counts sheets from 1, and 0 means the whole book, so a name local to sheet 0 has itab 1.
  lbl.itab = uint16_t(itab);
  ParsedBytes bytes;
  bytes.rgce = hex(rgce);
  // cce has to equal the number of token bytes, so it is taken from the decoded text.
  lbl.cce = uint16_t(bytes.rgce.size());
  lbl.formula.setBytes(bytes);
  names(book).push_back(lbl);
}

// A last line without a newline is kept, a closing newline adds no empty entry, and blank lines in
// between stay as empty strings.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

// Runs the helper script on the file and returns its output line by line. A nonzero exit is
// recorded as a failure together with the output, but the lines are still returned.
std::vector<std::string> xlrdNames(const std::string& path) {
  CommandResult read = runCommand(std::string(KORVO_PYTHON) + " " +
                                  shellQuote(sourcePath("biff/sheet/xlrd_names.py").string()) + " " +
                                  shellQuote(path));
  EXPECT_EQ(read.status, 0) << read.output;
  return lines(read.output);
}

}  // namespace

// ---- names made through the sheet ----

TEST(SheetNames, FirstNameAddsTheOwnBookReferenceAndAnAreaToken) {
  auto book = newBook({"Sheet1"});
  ISheetT<char>* sheet = book->getSheet(0);
  // The four bounds are first row, last row, first column and last column, all counted from 0 and
  // inclusive. Scope -1 makes the name belong to the book.
  ASSERT_TRUE(sheet->setNamedRange("Data", 0, 9, 0, 2, -1, false));
  EXPECT_STREQ(book->errorMessage(), "ok");

  ASSERT_EQ(names(book).size(), 1u);
  const Lbl<char>& lbl = names(book)[0];
  EXPECT_EQ(lbl.itab, 0);
  EXPECT_FALSE(lbl.builtin());
  EXPECT_EQ(lbl.nameText(), L"Data");
  EXPECT_EQ(lbl.cce, 11);
  // Area token 3b, XTI index 0, then rows 0 and 9 and columns 0 and 2 as little-endian 16-bit
  // values: 1 + 2 + 4 * 2 = 11 bytes, the cce above.
  EXPECT_EQ(tokens(book, 0), hex("3b00000000090000000200"));
  const auto& blocks = impl(book).supBookBlocksRef();
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_TRUE(blocks[0].isSelfRef());
  ASSERT_TRUE(blocks[0].hasExternSheet);
  EXPECT_EQ(blocks[0].externSheet.xtis, (std::vector<XTI>{XTI(0, 0, 0)}));

  // Starts as true so that the false below proves the call wrote it.
  bool hidden = true;
  EXPECT_EQ(lookup(sheet, "data", -2, &hidden), (Range{0, 9, 0, 2}));
  EXPECT_FALSE(hidden);
  EXPECT_STREQ(book->errorMessage(), "ok");
}

TEST(SheetNames, LocalCellNameIsListedOnItsSheetOnly) {
  auto book = newBook({"A", "B"});
  ISheetT<char>* a = book->getSheet(0);
  ISheetT<char>* b = book->getSheet(1);
  // When a name is set, scope -2 makes it local to the calling sheet: B is sheet 1, so itab
  // becomes 2.
  ASSERT_TRUE(b->setNamedRange("Cell", 4, 4, 1, 1, -2, true));
  ASSERT_EQ(names(book).size(), 1u);
  EXPECT_EQ(names(book)[0].itab, 2);
  const Bytes& t = tokens(book, 0);
  ASSERT_EQ(t.size(), 7u);
  // A single cell gets the shorter token 3A, with an XTI index, one row and one column: 1 + 2 + 2
  // + 2 = 7 bytes.
  EXPECT_EQ(t[0], 0x3A);
  // The index is followed into the ExternSheet list rather than assumed, because what matters is
  // that the entry it selects refers to B.
  const size_t ixti = size_t(t[1] | (t[2] << 8));
  const XTI& x = impl(book).externSheet()->xtis.at(ixti);
  EXPECT_EQ(x.itabFirst, 1);
  EXPECT_EQ(x.itabLast, 1);
  EXPECT_EQ(Bytes(t.begin() + 3, t.end()), hex("04000100"));

  EXPECT_EQ(b->namedRangeSize(), 1);
  Range r;
  int scope = -9;
  bool hidden = false;
  EXPECT_STREQ(b->namedRange(0, &r.rowFirst, &r.rowLast, &r.colFirst, &r.colLast, &scope, &hidden), "Cell");
  EXPECT_EQ(r, (Range{4, 4, 1, 1}));
  EXPECT_EQ(scope, 1);
  EXPECT_TRUE(hidden);

  EXPECT_EQ(a->namedRangeSize(), 0);
  EXPECT_EQ(lookup(a, "Cell", -2), Range());
  EXPECT_STREQ(book->errorMessage(), "named range is not found");
}

TEST(SheetNames, ScopesSelectWhichNameIsFoundAndRemoved) {
  auto book = newBook({"A", "B"});
  ISheetT<char>* a = book->getSheet(0);
  ISheetT<char>* b = book->getSheet(1);
  ASSERT_TRUE(a->setNamedRange("Data", 0, 1, 0, 0, -1, false));
  ASSERT_TRUE(a->setNamedRange("Data", 2, 3, 0, 0, -2, false));
  ASSERT_TRUE(b->setNamedRange("Data", 4, 5, 0, 0, 1, false));
  // The same text may stand three times because the scopes differ: the book, sheet 0 and sheet 1.
  ASSERT_EQ(names(book).size(), 3u);

  // A lookup needs both a matching scope and a name that refers to the calling sheet. Scope -2
  // accepts either scope, and the first match in the list wins, so A finds the book's row 0 before
  // its local row 2.
  const struct {
    ISheetT<char>* sheet;
    int scope;
    int rowFirst;  // -7: not found
  } cases[] = {
      {a, -1, 0}, {a, 0, 2}, {a, -2, 0}, {a, 1, -7},  // B's local name refers to B
      {b, 1, 4},  {b, -2, 4}, {b, -1, -7},              // the book's name refers to A
  };
  for (const auto& c : cases)
    EXPECT_EQ(lookup(c.sheet, "Data", c.scope).rowFirst, c.rowFirst) << (c.sheet == a ? "A " : "B ") << c.scope;

  // A name of the same text and scope, in any letter case, is changed rather than doubled.
  ASSERT_TRUE(a->setNamedRange("DATA", 7, 7, 0, 0, -1, false));
  EXPECT_EQ(names(book).size(), 3u);
  EXPECT_EQ(lookup(a, "Data", -1), (Range{7, 7, 0, 0}));
  EXPECT_EQ(tokens(book, 0).size(), 11u);  // an area stays an area for one cell

  EXPECT_TRUE(a->delNamedRange("Data", 0));
  EXPECT_EQ(names(book).size(), 2u);
  EXPECT_EQ(lookup(a, "Data", -1).rowFirst, 7);  // the book's name stays
  EXPECT_TRUE(a->delNamedRange("data", -1));
  // The one "Data" left is local to B and refers to B, so from A it can be neither found nor
  // deleted, even with scope -2.
  EXPECT_EQ(lookup(a, "Data", -2), Range());
  EXPECT_FALSE(a->delNamedRange("Data", -2));
  EXPECT_STREQ(book->errorMessage(), "named range is not found");
  EXPECT_TRUE(b->delNamedRange("Data", -2));
  // A call that succeeds sets the message back to "ok" after the earlier failure.
  EXPECT_STREQ(book->errorMessage(), "ok");
  EXPECT_TRUE(names(book).empty());
}

TEST(SheetNames, ChangedNameTakesTheNewRangeOnTheCallingSheet) {
  auto book = newBook({"A", "B"});
  ISheetT<char>* a = book->getSheet(0);
  ISheetT<char>* b = book->getSheet(1);
  // A cell widened to an area keeps all four bounds.
  ASSERT_TRUE(a->setNamedRange("Spot", 3, 3, 2, 2, -1, false));
  // One cell takes the 7-byte token, so the wider range below has to replace it with the 11-byte
  // area token instead of patching the bounds.
  EXPECT_EQ(tokens(book, 0).size(), 7u);
  ASSERT_TRUE(a->setNamedRange("Spot", 3, 8, 2, 4, -1, true));
  EXPECT_EQ(tokens(book, 0).size(), 11u);
  // The second call also passed hidden as true, so changing a name updates its flag along with its
  // range.
  bool hidden = false;
  EXPECT_EQ(lookup(a, "Spot", -1, &hidden), (Range{3, 8, 2, 4}));
  EXPECT_TRUE(hidden);
  // A cell stays a cell.
  ASSERT_TRUE(a->setNamedRange("Dot", 1, 1, 1, 1, -1, false));
  ASSERT_TRUE(a->setNamedRange("Dot", 9, 9, 5, 5, -1, false));
  EXPECT_EQ(tokens(book, 1).size(), 7u);
  EXPECT_EQ(lookup(a, "Dot", -1), (Range{9, 9, 5, 5}));
  // Changed through B, the book's name refers to B from then on.
  ASSERT_TRUE(b->setNamedRange("Spot", 0, 1, 0, 1, -1, false));
  // Spot and Dot are the only names: the call through B found the book's Spot and redirected it
  // rather than adding another.
  EXPECT_EQ(names(book).size(), 2u);
  EXPECT_EQ(lookup(b, "Spot", -1), (Range{0, 1, 0, 1}));
  EXPECT_EQ(lookup(a, "Spot", -1), Range());
}

TEST(SheetNames, RefusedArgumentsLeaveTheNamesAsTheyWere) {
  auto book = newBook({"A", "B"});
  ISheetT<char>* a = book->getSheet(0);
  // This name and its single XTI entry are the state that the refused calls below must leave
  // alone.
  ASSERT_TRUE(a->setNamedRange("Kept", 0, 0, 0, 0, -1, false));
  const std::string longName(256, 'n');
  // With two sheets, scope 2 is one past the last sheet and -3 lies below the special values -1
  // and -2. The last case aims at the existing name, whose range must survive the refusal.
  const struct {
    const char* name;
    int rowFirst, rowLast, colFirst, colLast, scope;
    const char* message;
  } cases[] = {
      {"Two words", 0, 1, 0, 1, -1, "space symbol isn't allowed"},
      {"", 0, 1, 0, 1, -1, "incorrect name"},
      {nullptr, 0, 1, 0, 1, -1, "incorrect name"},
      {longName.c_str(), 0, 1, 0, 1, -1, "incorrect name"},
      {"Rows", 0, 65536, 0, 1, -1, "row must be in range 0-65535"},
      {"Rows", -1, 3, 0, 1, -1, "row must be in range 0-65535"},
      {"Cols", 0, 1, 0, 256, -1, "col must be in range 0-255"},
      {"Scope", 0, 1, 0, 1, 2, "scopeId is out of range"},
      {"Scope", 0, 1, 0, 1, -3, "scopeId is out of range"},
      {"Kept", 0, 1, 300, 1, -1, "col must be in range 0-255"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(a->setNamedRange(c.name, c.rowFirst, c.rowLast, c.colFirst, c.colLast, c.scope, false))
        << (c.name ? c.name : "(null)");
    EXPECT_STREQ(book->errorMessage(), c.message);
  }
  // The byte FF cannot occur in UTF-8, so this name has no valid text. The test asks only for some
  // error message, not for a certain one.
  EXPECT_FALSE(a->setNamedRange("bad\xFF", 0, 1, 0, 1, -1, false));
  EXPECT_STRNE(book->errorMessage(), "ok");
  ASSERT_EQ(names(book).size(), 1u);
  EXPECT_EQ(lookup(a, "Kept", -1), (Range{0, 0, 0, 0}));
  // Still one entry, so no refused call left a reference behind.
  EXPECT_EQ(impl(book).externSheet()->xtis.size(), 1u);

  // A name of 255 characters is the longest the record holds.
  EXPECT_TRUE(a->setNamedRange(std::string(255, 'n').c_str(), 0, 1, 0, 1, -1, false));

  int v = 0;
  // Valid indexes run from 0 to namedRangeSize() - 1, so -1 and the size itself are the nearest
  // values outside.
  EXPECT_EQ(a->namedRange(-1, &v, &v, &v, &v), nullptr);
  EXPECT_STREQ(book->errorMessage(), "index is out of range");
  EXPECT_EQ(a->namedRange(a->namedRangeSize(), &v, &v, &v, &v), nullptr);
  EXPECT_STREQ(book->errorMessage(), "index is out of range");
  EXPECT_FALSE(a->getNamedRange(nullptr, &v, &v, &v, &v));
  EXPECT_STREQ(book->errorMessage(), "named range is not found");
  EXPECT_FALSE(a->delNamedRange("Missing", -2));
  EXPECT_STREQ(book->errorMessage(), "named range is not found");

  ISheetT<char>* b = book->getSheet(1);
  // B has no built-in names yet, so each getter reports "not found" even with null outputs.
  EXPECT_FALSE(b->printArea(nullptr, nullptr, nullptr, nullptr));
  EXPECT_STREQ(book->errorMessage(), "not found");
  EXPECT_FALSE(b->printRepeatRows(nullptr, nullptr));
  EXPECT_STREQ(book->errorMessage(), "not found");
  EXPECT_FALSE(b->printRepeatCols(nullptr, nullptr));
  EXPECT_STREQ(book->errorMessage(), "not found");
  // The bounds are checked for print settings too, and the result is read from the book's message.
  b->setPrintArea(0, 70000, 0, 1);
  EXPECT_STREQ(book->errorMessage(), "row must be in range 0-65535");
  b->setPrintRepeatCols(0, 256);
  EXPECT_STREQ(book->errorMessage(), "col must be in range 0-255");
  b->setPrintRepeatRows(-1, 0);
  EXPECT_STREQ(book->errorMessage(), "row must be in range 0-65535");
  // Kept and the name of 255 characters. The refused print settings added nothing.
  EXPECT_EQ(names(book).size(), 2u);
}

// A name whose XTI index lies past the ExternSheet (a damaged file) fails the lookups that meet
// it, with a message, and nothing changes.
TEST(SheetNames, XtiPastTheListFailsTheLookup) {
  auto book = newBook({"A"});
  ISheetT<char>* a = book->getSheet(0);
  ASSERT_TRUE(a->setNamedRange("Good", 0, 1, 0, 1, -1, false));
  // The token asks for XTI index 5, while the list holds only the entry made for Good.
  addRawName(book, "Bad", -1, 0, "3b05000000010000000100");
  // Puts Bad in front, so a walk through the list meets the damaged reference before it reaches
  // Good.
  std::swap(names(book)[0], names(book)[1]);
  int v = 0;
  EXPECT_FALSE(a->getNamedRange("Good", &v, &v, &v, &v));
  EXPECT_STREQ(book->errorMessage(), "error in XTI");
  // The count gives 0 with an error, not the number of names that could still be read.
  EXPECT_EQ(a->namedRangeSize(), 0);
  EXPECT_STREQ(book->errorMessage(), "error in XTI");
  EXPECT_FALSE(a->delNamedRange("Bad", -2));
  EXPECT_STREQ(book->errorMessage(), "error in XTI");
  EXPECT_EQ(names(book).size(), 2u);
  // With the scope given as the book, the name can be removed despite its broken reference, and
  // after that Good is found again.
  EXPECT_TRUE(a->delNamedRange("Bad", -1));
  EXPECT_EQ(lookup(a, "Good", -2), (Range{0, 1, 0, 1}));
}

// ---- print area and print titles ----

TEST(SheetNames, PrintAreaIsOneBuiltInNamePerSheet) {
  auto book = newBook({"A", "B"});
  ISheetT<char>* a = book->getSheet(0);
  ISheetT<char>* b = book->getSheet(1);
  a->setPrintArea(0, 20, 0, 5);
  EXPECT_STREQ(book->errorMessage(), "ok");
  // The second call on A changes the name it already has, so two sheets end up with two names.
  a->setPrintArea(1, 30, 2, 6);
  b->setPrintArea(5, 6, 7, 8);
  ASSERT_EQ(names(book).size(), 2u);
  const Lbl<char>& lbl = names(book)[0];
  EXPECT_TRUE(lbl.builtin());
  EXPECT_EQ(lbl.itab, 1);
  // The record is flagged as built-in, yet nameText gives readable text, and by that text the name
  // can also be listed and looked up below.
  EXPECT_EQ(lbl.nameText(), L"Print_Area");
  EXPECT_EQ(tokens(book, 0).size(), 11u);

  EXPECT_EQ(printArea(a), (Range{1, 30, 2, 6}));
  EXPECT_STREQ(book->errorMessage(), "ok");
  EXPECT_EQ(printArea(b), (Range{5, 6, 7, 8}));
  Range r;
  int scope = -9;
  EXPECT_STREQ(a->namedRange(0, &r.rowFirst, &r.rowLast, &r.colFirst, &r.colLast, &scope), "Print_Area");
  EXPECT_EQ(scope, 0);
  EXPECT_EQ(lookup(a, "print_area", 0), (Range{1, 30, 2, 6}));

  a->clearPrintArea();
  EXPECT_STREQ(book->errorMessage(), "ok");
  EXPECT_EQ(printArea(a), Range());
  EXPECT_STREQ(book->errorMessage(), "not found");
  // Clearing a print area that is not there counts as success, unlike reading one.
  a->clearPrintArea();
  EXPECT_STREQ(book->errorMessage(), "ok");
  EXPECT_EQ(printArea(b), (Range{5, 6, 7, 8}));
}

TEST(SheetNames, TitlesOfRowsAndColumnsShareOneUnion) {
  auto book = newBook({"A"});
  ISheetT<char>* a = book->getSheet(0);
  a->setPrintRepeatRows(0, 1);
  EXPECT_STREQ(book->errorMessage(), "ok");
  EXPECT_EQ(repeatRows(a), std::make_pair(0, 1));
  // The titles name exists by now but holds only rows, so the missing half is reported on its own.
  EXPECT_FALSE(a->printRepeatCols(nullptr, nullptr));
  EXPECT_STREQ(book->errorMessage(), "not found");
  a->setPrintRepeatCols(0, 0);
  ASSERT_EQ(names(book).size(), 1u);
  EXPECT_EQ(names(book)[0].nameText(), L"Print_Titles");
  // 3 bytes for the memory function, 11 for each of the two areas and 1 for the union operator
  // make 26.
  EXPECT_EQ(names(book)[0].cce, 26);
  // The length 1700 is 23, the bytes that follow it: 11 + 11 + 1. Rows 0-1 run over columns 0-255,
  // column 0 runs over rows 0-65535, and 10 joins the two.
  EXPECT_EQ(tokens(book, 0), hex("291700" "3b0000000001000000ff00" "3b00000000ffff00000000" "10"));
  EXPECT_EQ(repeatRows(a), std::make_pair(0, 1));
  EXPECT_EQ(repeatCols(a), std::make_pair(0, 0));

  // Each setter replaces its own half and leaves the other, so the size stays at 26 bytes.
  a->setPrintRepeatRows(2, 4);
  a->setPrintRepeatCols(3, 5);
  EXPECT_EQ(tokens(book, 0).size(), 26u);
  EXPECT_EQ(repeatRows(a), std::make_pair(2, 4));
  EXPECT_EQ(repeatCols(a), std::make_pair(3, 5));
  EXPECT_EQ(a->namedRangeSize(), 0);  // the union is no named range

  a->clearPrintRepeats();
  EXPECT_STREQ(book->errorMessage(), "ok");
  EXPECT_TRUE(names(book).empty());
  EXPECT_FALSE(a->printRepeatRows(nullptr, nullptr));
  EXPECT_STREQ(book->errorMessage(), "not found");

  // Columns first: the union still holds the rows first.
  a->setPrintRepeatCols(1, 2);
  a->setPrintRepeatRows(3, 3);
  // The rows were set last but stand first, so the stored bytes do not depend on the order of the
  // two calls.
  EXPECT_EQ(tokens(book, 0), hex("291700" "3b0000030003000000ff00" "3b00000000ffff01000200" "10"));
}

// Other writers store titles with the columns first, with or without the memory function and
// with parentheses, and print areas of several areas or of an error; the sheet reads the rows
// and columns wherever they stand, changes them in place, and replaces shapes it cannot use.
TEST(SheetNames, TitlesAndAreasOfOtherWritersAreReadAndChanged) {
  // The first form closes with parentheses (15) outside the 23 bytes counted by the memory
  // function. The second has no memory function and uses 7b, the area token in its array class,
  // where the library writes 3b.
  const struct {
    const char* writer;
    const char* titles;
  } cases[] = {
      {"LibreOffice", "291700" "3b00000000ffff00000000" "3b0000000001000000ff00" "1015"},
      {"gnumeric", "7b00000000ffff00000000" "7b0000000001000000ff00" "1015"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.writer);
    auto book = newBook({"A"});
    ISheetT<char>* a = book->getSheet(0);
    // The raw tokens refer to XTI index 0, so that entry has to exist before they are read.
    ASSERT_EQ(impl(book).makeXti(0, 0), 0);
    addRawName(book, nullptr, 7, 1, c.titles);
    EXPECT_EQ(repeatRows(a), std::make_pair(0, 1));
    EXPECT_EQ(repeatCols(a), std::make_pair(0, 0));
    a->setPrintRepeatCols(2, 3);
    a->setPrintRepeatRows(4, 6);
    ASSERT_EQ(names(book).size(), 1u);
    // The length stays at 27 and 24 bytes, which shows that the bounds were changed inside the
    // writer's own token layout.
    EXPECT_EQ(tokens(book, 0).size(), hex(c.titles).size());
    EXPECT_EQ(repeatRows(a), std::make_pair(4, 6));
    EXPECT_EQ(repeatCols(a), std::make_pair(2, 3));
  }

  auto book = newBook({"A", "B"});
  ISheetT<char>* a = book->getSheet(0);
  ISheetT<char>* b = book->getSheet(1);
  ASSERT_EQ(impl(book).makeXti(0, 0), 0);
  // Two areas joined by a union: rows 2-3 with columns 1-2, then rows 5-6 with columns 3-4.
  addRawName(book, nullptr, 6, 1, "291700" "3b00000200030001000200" "3b00000500060003000400" "10");
  // 1c is the error token and 17 the code of #REF!, so B's print area and titles exist as names
  // but hold no range.
  addRawName(book, nullptr, 6, 2, "1c17");
  addRawName(book, nullptr, 7, 2, "1c17");
  EXPECT_EQ(printArea(a), (Range{2, 3, 1, 2}));  // the first of several areas
  EXPECT_EQ(printArea(b), Range());
  EXPECT_STREQ(book->errorMessage(), "not found");
  b->setPrintArea(0, 1, 0, 1);
  b->setPrintRepeatRows(0, 0);
  // The setters reuse the two names of B that held errors, so the count stays at three.
  EXPECT_EQ(names(book).size(), 3u);
  EXPECT_EQ(printArea(b), (Range{0, 1, 0, 1}));
  EXPECT_EQ(repeatRows(b), std::make_pair(0, 0));
  a->setPrintArea(9, 9, 9, 9);
  // Setting a print area replaces the whole union of two areas with one plain area.
  EXPECT_EQ(tokens(book, 0).size(), 11u);
  EXPECT_EQ(printArea(a), (Range{9, 9, 9, 9}));
}

// ---- files ----

TEST(SheetNames, NamesSurviveSaveAndLoadAndXlrdReadsThem) {
  const auto dir = scratchDir("sheet_names_roundtrip");
  const std::string path = (dir / "names.xls").string();
  {
    auto book = newBook({"Sales", "Notes"});
    ISheetT<char>* sales = book->getSheet(0);
    ISheetT<char>* notes = book->getSheet(1);
    sales->writeNum(1, 1, 10);
    sales->writeNum(2, 1, 20);
    ASSERT_TRUE(sales->setNamedRange("Quarters", 1, 2, 1, 1, -1, false));
    // The literal is split before "e" because a \x escape takes every hex digit that follows, and
    // "\x9Fe" would be read as one escape.
    ASSERT_TRUE(sales->setNamedRange("Gr\xC3\xB6\xC3\x9F" "e", 3, 3, 3, 3, -2, true));
    ASSERT_TRUE(kvSheetSetNamedRangeA(notes, "NotesArea", 0, 4, 0, 1, -2));
    sales->setPrintArea(0, 20, 0, 5);
    sales->setPrintRepeatRows(0, 0);
    sales->setPrintRepeatCols(0, 0);
    kvSheetSetPrintRepeatRowsA(notes, 0, 1);
    // The formula engine finds the names the sheet made.
    ASSERT_TRUE(notes->writeFormula(0, 3, "SUM(Quarters)"));
    ASSERT_TRUE(book->save(path.c_str())) << book->errorMessage();
  }

  // The first book was released at the end of the block, so everything checked from here on was
  // read from the file.
  auto book = newBook({});
  ASSERT_TRUE(book->load(path.c_str())) << book->errorMessage();
  ISheetT<char>* sales = book->getSheet(0);
  ISheetT<char>* notes = book->getSheet(1);
  EXPECT_EQ(lookup(sales, "quarters", -1), (Range{1, 2, 1, 1}));
  bool hidden = false;
  EXPECT_EQ(lookup(sales, "Gr\xC3\xB6\xC3\x9F" "e", 0, &hidden), (Range{3, 3, 3, 3}));
  EXPECT_TRUE(hidden);
  EXPECT_EQ(lookup(notes, "NotesArea", 1), (Range{0, 4, 0, 1}));
  EXPECT_EQ(printArea(sales), (Range{0, 20, 0, 5}));
  EXPECT_EQ(repeatRows(sales), std::make_pair(0, 0));
  EXPECT_EQ(repeatCols(sales), std::make_pair(0, 0));
  EXPECT_EQ(repeatRows(notes), std::make_pair(0, 1));
  EXPECT_EQ(sales->namedRangeSize(), 3);  // Quarters, the local name and Print_Area
  EXPECT_STREQ(notes->readFormula(0, 3), "SUM(Quarters)");
  int v = 0, scope = -9;
  // Starts as true, because NotesArea was made without a hidden argument and must come back as
  // visible.
  bool h = true;
  EXPECT_STREQ(kvSheetNamedRangeA(notes, 0, &v, &v, &v, &v, &scope, &h), "NotesArea");
  EXPECT_EQ(scope, 1);
  EXPECT_FALSE(h);

  // The skip ends the test, so it comes after all the checks that do not need xlrd.
  if (!pythonHas("xlrd")) GTEST_SKIP() << "xlrd is not available";
  // Each line gives the name, its scope (-1 for the book), the built-in and hidden flags, and then
  // sheet:rows:columns for each area. The "map" lines give a lower-case name and how many names
  // share it; print_titles has 2, one for each sheet.
  EXPECT_EQ(xlrdNames(path), (std::vector<std::string>{
                                 "Quarters -1 0 0 0:1-2:1-1",
                                 "Gr\\xf6\\xdfe 0 0 1 0:3-3:3-3",
                                 "NotesArea 1 0 0 1:0-4:0-1",
                                 "Print_Area 0 1 0 0:0-20:0-5",
                                 "Print_Titles 0 1 0 0:0-0:0-255,0:0-65535:0-0",
                                 "Print_Titles 1 1 0 1:0-1:0-255",
                                 "map gr\\xf6\\xdfe 1",
                                 "map notesarea 1",
                                 "map print_area 1",
                                 "map print_titles 2",
                                 "map quarters 1",
                             }));
}

TEST(SheetNames, WideInterfaceGivesNamesAsWideText) {
  Book<wchar_t> book(kvCreateBookW());
  ISheetT<wchar_t>* sheet = book->addSheet(L"Blatt");
  ASSERT_TRUE(sheet->setNamedRange(L"Gr\u00f6\u00dfe", 2, 5, 1, 3, -2, false));
  sheet->setPrintArea(0, 9, 0, 9);
  const char* data = nullptr;
  unsigned size = 0;
  // This round trip goes through memory instead of a file.
  ASSERT_TRUE(book->saveRaw(&data, &size));
  Book<wchar_t> loaded(kvCreateBookW());
  ASSERT_TRUE(loaded->loadRaw(data, size));
  ISheetT<wchar_t>* again = loaded->getSheet(0);
  ASSERT_EQ(again->namedRangeSize(), 2);
  int v = 0;
  // Both pointers are fetched before either text is compared, so a buffer shared between calls
  // would show up as a wrong first name.
  const wchar_t* first = again->namedRange(0, &v, &v, &v, &v);
  const wchar_t* second = again->namedRange(1, &v, &v, &v, &v);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(std::wstring(first), L"Gr\u00f6\u00dfe");  // still valid after the next call
  EXPECT_EQ(std::wstring(second), L"Print_Area");
  EXPECT_EQ(lookup(again, L"Gr\u00f6\u00dfe", 0), (Range{2, 5, 1, 3}));
  int index = -1;
  auto* impl = static_cast<SheetImplT<wchar_t>*>(again);
  // This form also reports where the name stands in the list. Print_Area was made second, so its
  // index is 1.
  EXPECT_TRUE(impl->getNamedRangeW(L"print_area", &v, &v, &v, &v, -2, nullptr, &index));
  EXPECT_EQ(index, 1);
}

// Renaming a sheet keeps its names (they reach it through its position); copying it gives the
// copy its own local names, print area and titles, referring to the copy.
TEST(SheetNames, NamesFollowRenamedAndCopiedSheets) {
  const auto dir = scratchDir("sheet_names_copy");
  const std::string path = (dir / "copy.xls").string();
  auto book = newBook({"Sales", "Other"});
  ISheetT<char>* sales = book->getSheet(0);
  ASSERT_TRUE(sales->setNamedRange("Local", 1, 2, 1, 1, -2, false));
  ASSERT_TRUE(sales->setNamedRange("Global", 0, 0, 0, 0, -1, false));
  sales->setPrintArea(0, 9, 0, 3);
  sales->setPrintRepeatRows(0, 0);
  sales->setPrintRepeatCols(0, 1);
  sales->setName("Revenue");
  EXPECT_EQ(lookup(sales, "Local", 0), (Range{1, 2, 1, 1}));

  // The copy takes index 1 and pushes Other to 2. Its local names therefore need scope 1 and
  // references to sheet 1, not those of the original.
  ISheetT<char>* copy = book->insertSheet(1, "Copy", sales);
  ASSERT_NE(copy, nullptr) << book->errorMessage();
  EXPECT_EQ(lookup(copy, "Local", 1), (Range{1, 2, 1, 1}));
  EXPECT_EQ(lookup(copy, "Global", -1), Range());  // the book's name stays on Revenue
  EXPECT_EQ(printArea(copy), (Range{0, 9, 0, 3}));
  EXPECT_EQ(repeatRows(copy), std::make_pair(0, 0));
  EXPECT_EQ(repeatCols(copy), std::make_pair(0, 1));
  EXPECT_EQ(copy->namedRangeSize(), 2);  // Local and Print_Area
  // The copy's name is its own: changing it leaves the original alone.
  ASSERT_TRUE(copy->setNamedRange("Local", 5, 6, 5, 6, -2, false));
  EXPECT_EQ(lookup(copy, "Local", 1), (Range{5, 6, 5, 6}));
  EXPECT_EQ(lookup(sales, "Local", 0), (Range{1, 2, 1, 1}));
  ASSERT_TRUE(book->save(path.c_str())) << book->errorMessage();

  if (!pythonHas("xlrd")) GTEST_SKIP() << "xlrd is not available";
  const std::vector<std::string> read = xlrdNames(path);
  // Looks for single lines, so the test does not depend on the order in which the names were
  // stored.
  auto has = [&](const std::string& line) { return std::find(read.begin(), read.end(), line) != read.end(); };
  EXPECT_TRUE(has("Local 0 0 0 0:1-2:1-1"));
  EXPECT_TRUE(has("Global -1 0 0 0:0-0:0-0"));
  // The changed range shows up under scope 1 only, while the line for scope 0 above keeps rows
  // 1-2.
  EXPECT_TRUE(has("Local 1 0 0 1:5-6:5-6"));
  EXPECT_TRUE(has("Print_Area 1 1 0 1:0-9:0-3"));
  EXPECT_TRUE(has("Print_Titles 1 1 0 1:0-0:0-255,1:0-65535:0-1"));
}

TEST(SheetNames, NamesWrittenByLibreOfficeAndGnumeric) {
  if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice (soffice) is not available";
  const auto dir = scratchDir("sheet_names_writers");
  // The exit status is not looked at here; a fixture that was not made is caught by the ASSERT on
  // its file below.
  runCommand(std::string(KORVO_PYTHON) + " " + shellQuote(sourcePath("biff/sheet/names_fixtures.py").string()) +
             " " + shellQuote(dir.string()));
  // Both files must answer the same checks, since the second is made from the first.
  for (const char* file : {"libreoffice.xls", "gnumeric.xls"}) {
    const std::string path = (dir / file).string();
    // gnumeric rewrites LibreOffice's file where ssconvert is installed.
    if (std::string(file) == "gnumeric.xls" && !haveOrSkip(haveProgram("ssconvert"), "gnumeric's ssconvert is missing"))
      continue;
    ASSERT_FALSE(readFile(path).empty()) << file << " was not made";
    SCOPED_TRACE(file);
    auto book = newBook({});
    ASSERT_TRUE(book->load(path.c_str())) << book->errorMessage();
    ISheetT<char>* first = book->getSheet(0);
    ISheetT<char>* second = book->getSheet(1);
    EXPECT_EQ(printArea(first), (Range{0, 19, 0, 3}));
    EXPECT_EQ(repeatRows(first), std::make_pair(0, 1));
    EXPECT_EQ(repeatCols(first), std::make_pair(0, 0));
    EXPECT_EQ(lookup(first, "Local", 0), (Range{1, 4, 1, 2}));
    EXPECT_EQ(lookup(first, "One", -1), (Range{6, 6, 4, 4}));
    // Block refers to the second sheet, so the first cannot see it under any scope.
    EXPECT_EQ(lookup(first, "Block", -2), Range());
    EXPECT_EQ(lookup(second, "block", -2), (Range{0, 9, 0, 3}));
    EXPECT_EQ(first->namedRangeSize(), 3);  // Print_Area, One, Local
    EXPECT_EQ(second->namedRangeSize(), 1);
    EXPECT_EQ(printArea(second), Range());  // gnumeric's holds #REF!

    // Changes names that another program wrote, so that saving them again is tested as well as
    // reading them.
    first->setPrintRepeatCols(1, 1);
    second->setPrintArea(0, 2, 0, 2);
    // Block is in the book's scope already, so this moves it to one cell instead of adding a
    // second Block.
    ASSERT_TRUE(second->setNamedRange("Block", 1, 1, 1, 1, -1, false));
    const std::string saved = (dir / (std::string("saved-") + file)).string();
    ASSERT_TRUE(book->save(saved.c_str())) << book->errorMessage();
    // Without xlrd only the check of the saved file is left out, and the loop goes on to the next
    // writer's file.
    if (!haveOrSkip(pythonHas("xlrd"), "python3-xlrd is missing")) continue;
    const std::vector<std::string> read = xlrdNames(saved);
    auto has = [&](const std::string& line) { return std::find(read.begin(), read.end(), line) != read.end(); };
    EXPECT_TRUE(has("Block -1 0 0 1:1-1:1-1"));
    EXPECT_TRUE(has("Print_Area 1 1 0 1:0-2:0-2"));
    // The columns still come before the rows here, as LibreOffice stored them: setting the
    // repeated column changed its bounds in place and did not reorder the union.
    if (std::string(file) == "libreoffice.xls") {
      EXPECT_TRUE(has("Print_Titles 0 1 0 0:0-65535:1-1,0:0-1:0-255"));
    }
  }
}
