// The filter operations of the sheet interface, which .xls sheets do not offer: autoFilter
// gives null, applyFilter and removeFilter change nothing.
#include "biff/sheet/SheetImplT.h"

namespace korvo {

template <class C>
IAutoFilterT<C>* SheetImplT<C>::autoFilter() { return nullptr; }
template <class C>
void SheetImplT<C>::applyFilter() {}
template <class C>
void SheetImplT<C>::removeFilter() {}

template class SheetImplT<char>;
template class SheetImplT<wchar_t>;

}  // namespace korvo
