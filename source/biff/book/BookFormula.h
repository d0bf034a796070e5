// The formula engine's view of an .xls book from one sheet: sheets by name and index, the
// own-book XTI entries of 3-D references, and the defined names visible from that sheet (its
// local names before the workbook's). Sheets make one around each formula they compile or print.
#pragma once

#include <string>

#include "formula/FormulaBook.h"

namespace korvo {

template <class C> class BookImplT;

template <class C>
class BookFormulaT : public FormulaBook {
public:
  // `scopeTab`: the 0-based index of the sheet whose formula is compiled, -1 for none.
  BookFormulaT(BookImplT<C>& book, int scopeTab) : book_(book), scope_(scopeTab) {}
  void setScope(int scopeTab) { scope_ = scopeTab; }

  const FuncMap& funcMap() const override;
  wchar_t listSeparator() const override;
  int sheetIndex(const std::wstring& name) const override;
  uint16_t makeXti(int first, int last) override;
  bool nameIndex(const std::wstring& name, int& index) const override;
  int sheetCount() const override;
  std::wstring sheetName(int index) const override;
  bool hasXtiList() const override;
  size_t xtiCount() const override;
  XtiEntry xti(size_t index) const override;
  size_t nameCount() const override;
  std::wstring nameText(size_t index) const override;
  uint16_t codePage() const override;

private:
  BookImplT<C>& book_;
  int scope_;
};

}  // namespace korvo
