// Sheets of the .xls book: insertion, deletion, the active sheet, and the defined names and
// own-book references that follow the tab order.
#include <string>

#include <gtest/gtest.h>

#include "BookTestUtil.h"
#include "biff/book/BookFormula.h"

using namespace korvo;
using namespace korvo_test;

namespace {

// The downcast is unchecked, so it holds only for books whose dynamic type really is
// BookImplT<char>.
BookImplT<char>* impl(IBookT<char>* book) { return static_cast<BookImplT<char>*>(book); }

// Adds a defined name with a formula compiled in the book, local to sheet `scope` (-1: book).
void addName(IBookT<char>* book, const char* name, const std::wstring& formula, int scope = -1) {
  BookImplT<char>* b = impl(book);
  Lbl<char> lbl;
  lbl.setName(name, b);
  // itab counts sheets from 1 and keeps 0 for the whole book, so scope -1 gives 0 and scope 1
  // gives 2. The expected itab values in the tests below are therefore always one above the tab
  // index.
  lbl.itab = static_cast<uint16_t>(scope + 1);
  BookFormulaT<char> resolver(*b, scope);
  lbl.formula.set(formula, resolver);
  // Has to follow formula.set(), since the size is that of the compiled tokens, not of the text.
  lbl.cce = static_cast<uint16_t>(lbl.formula.rgceSize());
  b->lblRef().push_back(lbl);
}

// Turns the stored tokens back into text at the time of the call, so a result after a sheet is
// inserted or deleted shows where the references point now. `name` is a 0-based position in the
// name list, and at() throws when it is past the end.
std::wstring formulaOf(IBookT<char>* book, size_t name) {
  BookImplT<char>* b = impl(book);
  BookFormulaT<char> resolver(*b, -1);
  return b->lblRef().at(name).formula.get(resolver);
}

std::vector<std::string> sheetNames(IBookT<char>* book) {
  std::vector<std::string> out;
  for (int i = 0; i < book->sheetCount(); ++i) out.push_back(book->getSheet(i)->name());
  return out;
}

}  // namespace

TEST(BookSheetsTest, InsertChecksIndexAndNameAndCutsLongNames) {
  auto book = newBook();
  ASSERT_NE(book->addSheet("Sheet1"), nullptr);
  // With one sheet, index 1 would append; 2 is the first index that would leave a gap.
  EXPECT_EQ(book->insertSheet(2, "X"), nullptr);
  EXPECT_STREQ(book->errorMessage(), "index is out of range");
  EXPECT_EQ(book->insertSheet(-1, "X"), nullptr);
  // Differs from "Sheet1" in case only, so the duplicate check has to ignore case.
  EXPECT_EQ(book->addSheet("SHEET1"), nullptr);
  EXPECT_STREQ(book->errorMessage(), "book already contains such sheet name");
  EXPECT_EQ(book->addSheet(nullptr), nullptr);
  // Names spreadsheet programs refuse to open.
  for (const char* refused : {"", "a:b", "a/b", "a\\b", "a?", "a*", "[a]", "'a", "a'", "tab\t"}) {
    EXPECT_EQ(book->addSheet(refused), nullptr) << refused;
    EXPECT_STREQ(book->errorMessage(), "incorrect sheet name") << refused;
  }
  EXPECT_EQ(book->sheetCount(), 1);

  // Exactly at the limit: accepted whole, with "ok" and no warning.
  const std::string name31(31, 'a');
  ASSERT_NE(book->addSheet(name31.c_str()), nullptr);
  EXPECT_STREQ(book->errorMessage(), "ok");
  // 32 characters of which the last ones need several UTF-8 bytes: cut at a character boundary.
  std::string name32(29, 'b');
  // 29 letters plus three characters of 2, 3 and 4 bytes make 32 characters in 38 bytes. Keeping
  // 31 characters drops only the last one and leaves 34 bytes; a cut at 31 bytes would lose the
  // Chinese character too.
  name32 += "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80";  // é, 中, 😀
  ISheetT<char>* cut = book->addSheet(name32.c_str());
  ASSERT_NE(cut, nullptr);
  EXPECT_STREQ(book->errorMessage(), "warning: sheet's name is cut to 31 characters");
  EXPECT_EQ(std::string(cut->name()), std::string(29, 'b') + "\xC3\xA9\xE4\xB8\xAD");

  // The byte 0xFF never occurs in valid UTF-8, so the name can't be decoded and no sheet is added.
  EXPECT_EQ(book->addSheet("bad \xFF utf8"), nullptr);
  EXPECT_EQ(book->sheetCount(), 3);
  EXPECT_EQ(book->sheetType(0), SHEETTYPE_SHEET);
  EXPECT_EQ(book->sheetType(3), SHEETTYPE_OTHER);
  EXPECT_STREQ(book->errorMessage(), "index is out of range");
}

TEST(BookSheetsTest, TheActiveSheetStaysTheSameObject) {
  auto book = newBook();
  for (const char* n : {"A", "B", "C"}) book->addSheet(n);
  EXPECT_EQ(book->activeSheet(), 0);
  book->setActiveSheet(2);
  ISheetT<char>* active = book->getSheet(2);
  // Inserting ahead of the active sheet must raise the active index from 2 to 3, or it would name
  // B instead of C.
  book->insertSheet(0, "Front");
  EXPECT_EQ(book->activeSheet(), 3);
  EXPECT_EQ(book->getSheet(3), active);
  book->setActiveSheet(book->sheetCount());
  EXPECT_STREQ(book->errorMessage(), "index is out of range");
  EXPECT_EQ(book->activeSheet(), 3);

  // Deleting a sheet before the active one hands the role to the sheet that moves up.
  auto three = newBook();
  for (const char* n : {"A", "B", "C"}) three->addSheet(n);
  three->setActiveSheet(1);
  ISheetT<char>* c = three->getSheet(2);
  // The active index stays 1 while the sheets move down, so the active sheet changes from B to C.
  ASSERT_TRUE(three->delSheet(0));
  EXPECT_EQ(three->activeSheet(), 1);
  EXPECT_EQ(three->getSheet(1), c);
  EXPECT_EQ(sheetNames(three.get()), (std::vector<std::string>{"B", "C"}));
  // A deleted sheet object stays usable while the book lives.
  ISheetT<char>* b = three->getSheet(0);
  ASSERT_TRUE(three->delSheet(0));
  EXPECT_STREQ(b->name(), "B");
  EXPECT_FALSE(three->delSheet(0));
  EXPECT_STREQ(three->errorMessage(), "can't remove the last sheet in workbook");
  // One sheet is left here, yet the message is about the index: the range is checked before the
  // last-sheet rule.
  EXPECT_FALSE(three->delSheet(5));
  EXPECT_STREQ(three->errorMessage(), "index is out of range");
}

TEST(BookSheetsTest, TheFirstTabShownStaysInsideTheBook) {
  auto book = newBook();
  for (const char* n : {"A", "B"}) book->addSheet(n);
  impl(book.get())->boundSheetsRef()[0].hsState = 1;
  // hsState was written directly, past the book's interface, so the first tab has to be recomputed
  // by hand. With A hidden it becomes 1.
  impl(book.get())->calcFirstTab();
  // Each call saves the book again and reads two fields of its Window1 record: the first tab shown
  // at offset 12 and the number of selected tabs at 14. The 0xFFFF pair matches no expected value,
  // so a missing record fails the test.
  auto window = [&] {
    for (const Record& r : savedRecords(book.get()))
      if (r.id == 0x003D) return std::make_pair(u16At(r.data, 12), u16At(r.data, 14));
    return std::make_pair(uint16_t(0xFFFF), uint16_t(0xFFFF));
  };
  EXPECT_EQ(window().first, 1);
  // Only the hidden A remains, and a first tab of 1 would point past the end, so it must fall back
  // to 0.
  ASSERT_TRUE(book->delSheet(1));
  EXPECT_EQ(window().first, 0);
  EXPECT_EQ(window().second, 1) << "one selected sheet";
}

TEST(BookSheetsTest, InsertionAndDeletionRenumberNamesAndReferences) {
  auto book = newBook();
  for (const char* n : {"Alpha", "Beta", "Gamma", "Delta"}) book->addSheet(n);
  addName(book.get(), "Local1", L"Beta!$A$1", 1);
  addName(book.get(), "Span", L"Alpha:Gamma!$A$1:$B$2");
  addName(book.get(), "Tail", L"Gamma:Delta!$C$3");
  addName(book.get(), "Other", L"Delta!$A$1");
  EXPECT_EQ(formulaOf(book.get(), 1), L"Alpha:Gamma!$A$1:$B$2");

  book->insertSheet(1, "New");
  // Beta moved from index 1 to 2, so its 1-based itab goes from 2 to 3.
  EXPECT_EQ(impl(book.get())->lblRef()[0].itab, 3);
  EXPECT_EQ(formulaOf(book.get(), 0), L"Beta!$A$1");
  EXPECT_EQ(formulaOf(book.get(), 1), L"Alpha:Gamma!$A$1:$B$2") << "a spanning range widens";
  EXPECT_EQ(formulaOf(book.get(), 2), L"Gamma:Delta!$C$3");

  ASSERT_TRUE(book->delSheet(1));  // "New" again
  ASSERT_TRUE(book->delSheet(1));  // Beta: its local name goes, the span keeps its other sheets
  ASSERT_EQ(impl(book.get())->lblRef().size(), 3u);
  // Local1 is gone, so the remaining names each moved up one position: Span is now 0, Tail 1 and
  // Other 2.
  EXPECT_EQ(formulaOf(book.get(), 0), L"Alpha:Gamma!$A$1:$B$2");
  EXPECT_EQ(formulaOf(book.get(), 1), L"Gamma:Delta!$C$3");
  EXPECT_EQ(formulaOf(book.get(), 2), L"Delta!$A$1");
  const ExternSheet* es = impl(book.get())->externSheet();
  ASSERT_NE(es, nullptr);
  // The entry for Gamma:Delta went from 2..3 to 3..4 on insertion, back to 2..3 when "New" was
  // deleted, and to 1..2 with Beta gone.
  EXPECT_EQ(es->xtis[2].itabFirst, 1);
  EXPECT_EQ(es->xtis[2].itabLast, 2);
}

TEST(BookSheetsTest, TwoAdjacentLocalNamesOfADeletedSheetBothGo) {
  auto book = newBook();
  for (const char* n : {"S0", "S1", "S2"}) book->addSheet(n);
  addName(book.get(), "A", L"S1!$A$1", 1);
  // Next to "A" in the list: when "A" is erased this one slides into its position, and a loop that
  // then stepped on would skip it.
  addName(book.get(), "B", L"S1!$B$1", 1);
  addName(book.get(), "C", L"S2!$C$1", 2);
  ASSERT_TRUE(book->delSheet(1));
  ASSERT_EQ(impl(book.get())->lblRef().size(), 1u);
  // The survivor is "C": S2 moved from index 2 to 1, so its itab drops from 3 to 2.
  EXPECT_EQ(impl(book.get())->lblRef()[0].itab, 2);
}

TEST(BookSheetsTest, CopyingASheetCopiesItsLocalNamesTokenByToken) {
  auto book = newBook();
  ISheetT<char>* s1 = book->addSheet("Sheet1");
  book->addSheet("Sheet10");
  // "Sheet10" begins with "Sheet1", so replacing sheet names in the formula text would damage the
  // second reference. Only the reference to the copied sheet may change.
  addName(book.get(), "Print_Area", L"Sheet1!$A$1:$C$3+Sheet10!$A$1", 0);
  ISheetT<char>* copy = book->addSheet("Copy", s1);
  ASSERT_NE(copy, nullptr) << book->errorMessage();
  ASSERT_EQ(impl(book.get())->lblRef().size(), 2u);
  const Lbl<char>& copied = impl(book.get())->lblRef()[1];
  EXPECT_EQ(copied.itab, 3);
  EXPECT_EQ(formulaOf(book.get(), 1), L"Copy!$A$1:$C$3+Sheet10!$A$1");
  EXPECT_EQ(formulaOf(book.get(), 0), L"Sheet1!$A$1:$C$3+Sheet10!$A$1");

  // A sheet of another book is not copied, and the failure leaves this book as it was.
  auto other = newBook();
  ISheetT<char>* foreign = other->addSheet("Foreign");
  EXPECT_EQ(book->addSheet("X", foreign), nullptr);
  EXPECT_EQ(book->sheetCount(), 3);
  EXPECT_EQ(impl(book.get())->lblRef().size(), 2u);
}

TEST(BookSheetsTest, FormulaEngineLooksUpSheets) {
  auto book = newBook();
  for (const char* n : {"sheet 1", "Sheet2", "Sheet3"}) book->addSheet(n);
  BookImplT<char>* b = impl(book.get());
  short first = 0, last = 0;
  // Quotes around the name are dropped and case is ignored; a single sheet gives the same first
  // and last index.
  b->getIndexesByName(L"'Sheet 1'", first, last);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 0);
  b->getIndexesByName(L"sheet 1:Sheet3", first, last);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 2);
  EXPECT_THROW(b->getIndexesByName(L"Sheet2:Nope", first, last), kverror);

  b->boundSheetsRef()[1].hsState = 1;
  // Both nonzero states, 1 and 2, count as not visible.
  b->boundSheetsRef()[2].hsState = 2;
  EXPECT_EQ(b->getNextVisibleSheet(2), 0);
  EXPECT_EQ(b->visibleSheetCount(), 1);
  b->boundSheetsRef()[0].hsState = 1;
  // With no visible sheet left the argument comes back unchanged, as does the out-of-range 7
  // below.
  EXPECT_EQ(b->getNextVisibleSheet(2), 2);
  EXPECT_EQ(b->getNextVisibleSheet(7), 7);
}

TEST(BookSheetsTest, ALocalNameHidesTheWorkbookNameInItsSheetOnly) {
  auto book = newBook();
  for (const char* n : {"First", "Second"}) book->addSheet(n);
  addName(book.get(), "Rate", L"First!$A$1");       // workbook scope, position 0
  addName(book.get(), "Rate", L"Second!$B$2", 1);   // local to Second, position 1
  BookImplT<char>* b = impl(book.get());
  auto nameTokenIndex = [&](int scope) {
    ParsedFormula f;
    BookFormulaT<char> resolver(*b, scope);
    f.set(L"Rate*2", resolver);
    // The name is the first operand, so its token comes first in the postfix token stream. The
    // mask drops the operand class bits, leaving the base token.
    EXPECT_EQ(f.rgce(0) & 0x1F, 0x03) << "ptgName";
    return int(f.rgce(1) | (f.rgce(2) << 8));  // 1-based position in the name list
  };
  EXPECT_EQ(nameTokenIndex(0), 1);
  EXPECT_EQ(nameTokenIndex(1), 2);
  // Scope -1 belongs to no sheet, so the lookup must pass over the local name and find the
  // workbook one.
  EXPECT_EQ(nameTokenIndex(-1), 1);
}

TEST(BookSheetsTest, RenamingChecksTheNameAndCutsLongNames) {
  auto book = newBook();
  ISheetT<char>* one = book->addSheet("One");
  ASSERT_NE(book->addSheet("Two"), nullptr);
  one->setName("TWO");
  EXPECT_STREQ(book->errorMessage(), "book already contains such sheet name");
  one->setName("a:b");
  EXPECT_STREQ(book->errorMessage(), "incorrect sheet name");
  one->setName(nullptr);
  EXPECT_STREQ(book->errorMessage(), "incorrect sheet name");
  EXPECT_STREQ(one->name(), "One");
  // The duplicate check must leave out the sheet being renamed, or a change of case alone would be
  // refused.
  one->setName("one");  // its own name in another case
  EXPECT_STREQ(book->errorMessage(), "ok");
  one->setName(std::string(40, 'x').c_str());
  EXPECT_STREQ(book->errorMessage(), "warning: sheet's name is cut to 31 characters");
  EXPECT_EQ(std::string(one->name()), std::string(31, 'x'));
}
