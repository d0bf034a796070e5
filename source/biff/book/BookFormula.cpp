// The formula engine's resolver over an .xls book (BookFormulaT): sheets, own-book XTI entries
// and defined names as one sheet's formulas see them.
#include "biff/book/BookFormula.h"

#include "core/ExcelUtil.h"
#include "core/StrUtil.h"
#include "core/TextConv.h"
#include "biff/book/BookImplT.h"
#include "biff/sheet/SheetImplT.h"

namespace korvo {

template <class C>
uint16_t BookFormulaT<C>::codePage() const {
  return book_.textCodePage();
}

template <class C>
const FuncMap& BookFormulaT<C>::funcMap() const {
  return book_.funcMap();
}

template <class C>
wchar_t BookFormulaT<C>::listSeparator() const {
  return book_.listSep();
}

template <class C>
int BookFormulaT<C>::sheetIndex(const std::wstring& name) const {
  return book_.sheetIndexByName(name);
}

template <class C>
uint16_t BookFormulaT<C>::makeXti(int first, int last) {
  return book_.makeXti(first, last);
}

// The result is a 0-based position in lbls(), and index is left untouched when nothing matches.
template <class C>
bool BookFormulaT<C>::nameIndex(const std::wstring& name, int& index) const {
  // A name local to the formula's sheet hides a workbook name of the same text.
  const std::vector<Lbl<C>>& names = book_.lbls();
  int global = -1;
  for (size_t i = 0; i < names.size(); ++i) {
    if (!names[i].isContains(name)) continue;
    // itab is 1-based with 0 for a workbook name, so a formula on sheet 2 matches itab 3. A local
    // match ends the search at once, even if a workbook name was met earlier.
    if (scope_ >= 0 && names[i].itab == scope_ + 1) {
      index = int(i);
      return true;
    }
    // Only the first workbook name is remembered, and the loop goes on because a local one may
    // still follow. Names local to other sheets are passed over.
    if (names[i].itab == 0 && global < 0) global = int(i);
  }
  if (global < 0) return false;
  index = global;
  return true;
}

template <class C>
int BookFormulaT<C>::sheetCount() const {
  return int(book_.sheetList().size());
}

template <class C>
std::wstring BookFormulaT<C>::sheetName(int index) const {
  // The sign is checked before the cast to size_t, which would turn -1 into a huge index.
  if (index < 0 || index >= sheetCount()) throw kverror("sheet is not found");
  return book_.sheetName(size_t(index));
}

template <class C>
bool BookFormulaT<C>::hasXtiList() const {
  return book_.externSheet() != nullptr;
}

// Gives 0 both for a book without an extern sheet record and for one whose list is empty;
// hasXtiList tells the two apart.
template <class C>
size_t BookFormulaT<C>::xtiCount() const {
  const ExternSheet* es = book_.externSheet();
  return es ? es->xtis.size() : 0;
}

// A missing list and an index past its end throw alike, so a formula with a bad XTI index never
// reads outside the vector.
template <class C>
XtiEntry BookFormulaT<C>::xti(size_t index) const {
  const ExternSheet* es = book_.externSheet();
  if (!es || index >= es->xtis.size()) throw kverror("error in XTI");
  const XTI& x = es->xtis[index];
  return XtiEntry{x.iSupBook, x.itabFirst, x.itabLast};
}

template <class C>
size_t BookFormulaT<C>::nameCount() const {
  return book_.lbls().size();
}

// Takes the same 0-based positions that nameIndex returns.
template <class C>
std::wstring BookFormulaT<C>::nameText(size_t index) const {
  const std::vector<Lbl<C>>& names = book_.lbls();
  if (index >= names.size()) throw kverror("name is not found");
  return names[index].nameText();
}

// The member definitions are in this source file, so both character types have to be instantiated
// here for other files to link to them.
template class BookFormulaT<char>;
template class BookFormulaT<wchar_t>;

}  // namespace korvo
