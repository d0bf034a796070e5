// The sheet operations whose records the sheet does not model yet: comments, which need the
// drawing layer. Each fails cleanly through the book's message with "not supported yet"
// and its failure value; the records themselves travel through load and save unchanged.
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
IAutoFilterT<C>* SheetImplT<C>::autoFilter() { return nullptr; }
template <class C>
void SheetImplT<C>::applyFilter() {}
template <class C>
void SheetImplT<C>::removeFilter() {}

template class SheetImplT<char>;
template class SheetImplT<wchar_t>;

}  // namespace korvo
