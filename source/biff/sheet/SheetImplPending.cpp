// The sheet operations not built yet: pictures on the sheet. Each fails cleanly through the
// book's message with "not supported yet" and its failure value; the records themselves travel
// through load and save unchanged.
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
IAutoFilterT<C>* SheetImplT<C>::autoFilter() { return nullptr; }
template <class C>
void SheetImplT<C>::applyFilter() {}
template <class C>
void SheetImplT<C>::removeFilter() {}

template class SheetImplT<char>;
template class SheetImplT<wchar_t>;

}  // namespace korvo
