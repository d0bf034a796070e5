// The sheet operations whose records the sheet does not model yet (comments, rows and columns,
// merges, pictures, outline, structure edits). Each fails
// cleanly through the book's message with "not supported yet" and its failure value; the
// records themselves travel through load and save unchanged.
#include "biff/sheet/SheetImplT.h"

#include "api/Guard.h"

namespace korvo {

namespace {

// The one body of every operation here.
template <class R>
R notYet(std::string& message, R failValue) {
  return guarded(message, failValue, []() -> R { notSupportedYet(); });
}

}  // namespace

template <class C>
const C* SheetImplT<C>::readComment(int, int) const {
  return notYet<const C*>(message(), nullptr);
}

template <class C>
void SheetImplT<C>::writeComment(int, int, const C*, const C*, int, int) {
  guardedVoid(message(), [] { notSupportedYet(); });
}

template <class C>
void SheetImplT<C>::removeComment(int, int) {
  guardedVoid(message(), [] { notSupportedYet(); });
}

template <class C>
double SheetImplT<C>::colWidth(int) const {
  return notYet<double>(message(), -1.0);
}

template <class C>
double SheetImplT<C>::rowHeight(int) const {
  return notYet<double>(message(), -1.0);
}

template <class C>
bool SheetImplT<C>::setCol(int, int, double, IFormatT<C>*, bool) {
  return notYet<bool>(message(), false);
}

template <class C>
bool SheetImplT<C>::setRow(int, double, IFormatT<C>*, bool) {
  return notYet<bool>(message(), false);
}

template <class C>
bool SheetImplT<C>::rowHidden(int) const {
  return notYet<bool>(message(), false);
}

template <class C>
bool SheetImplT<C>::setRowHidden(int, bool) {
  return notYet<bool>(message(), false);
}

template <class C>
bool SheetImplT<C>::colHidden(int) const {
  return notYet<bool>(message(), false);
}

template <class C>
bool SheetImplT<C>::setColHidden(int, bool) {
  return notYet<bool>(message(), false);
}

template <class C>
bool SheetImplT<C>::getMerge(int, int, int*, int*, int*, int*) {
  return notYet<bool>(message(), false);
}

template <class C>
bool SheetImplT<C>::setMerge(int, int, int, int) {
  return notYet<bool>(message(), false);
}

template <class C>
bool SheetImplT<C>::delMerge(int, int) {
  return notYet<bool>(message(), false);
}

template <class C>
int SheetImplT<C>::mergeSize() const {
  return notYet<int>(message(), 0);
}

template <class C>
bool SheetImplT<C>::merge(int, int*, int*, int*, int*) {
  return notYet<bool>(message(), false);
}

template <class C>
bool SheetImplT<C>::delMergeByIndex(int) {
  return notYet<bool>(message(), false);
}

template <class C>
int SheetImplT<C>::pictureSize() const {
  return notYet<int>(message(), -1);
}

template <class C>
int SheetImplT<C>::getPicture(int, int*, int*, int*, int*, int*, int*, int*, int*) const {
  return notYet<int>(message(), -1);
}

template <class C>
void SheetImplT<C>::setPicture(int, int, int, double, int, int, Position) {
  guardedVoid(message(), [] { notSupportedYet(); });
}

template <class C>
void SheetImplT<C>::setPicture2(int, int, int, int, int, int, int, Position) {
  guardedVoid(message(), [] { notSupportedYet(); });
}

template <class C>
bool SheetImplT<C>::groupRows(int, int, bool) {
  return notYet<bool>(message(), false);
}

template <class C>
bool SheetImplT<C>::groupCols(int, int, bool) {
  return notYet<bool>(message(), false);
}

template <class C>
bool SheetImplT<C>::clear(int, int, int, int) {
  return notYet<bool>(message(), false);
}

template <class C>
bool SheetImplT<C>::insertCol(int, int) {
  return notYet<bool>(message(), false);
}

template <class C>
bool SheetImplT<C>::insertRow(int, int) {
  return notYet<bool>(message(), false);
}

template <class C>
bool SheetImplT<C>::removeCol(int, int) {
  return notYet<bool>(message(), false);
}

template <class C>
bool SheetImplT<C>::removeRow(int, int) {
  return notYet<bool>(message(), false);
}

template <class C>
bool SheetImplT<C>::copyCell(int, int, int, int) {
  return notYet<bool>(message(), false);
}

template <class C>
void SheetImplT<C>::setAutoFitArea(int, int, int, int) {
  guardedVoid(message(), [] { notSupportedYet(); });
}

// Filters belong to .xlsx sheets: an .xls sheet has none and leaves the message as it was.
template <class C>
IAutoFilterT<C>* SheetImplT<C>::autoFilter() { return nullptr; }
template <class C>
void SheetImplT<C>::applyFilter() {}
template <class C>
void SheetImplT<C>::removeFilter() {}

template class SheetImplT<char>;
template class SheetImplT<wchar_t>;

}  // namespace korvo
