// The constructor behind kvCreateBookA/W/CA/CW: a new empty .xls book.
#include "core/BookFactory.h"
#include "biff/book/BookImplT.h"

namespace korvo {

template <class C>
IBookT<C>* newXlsBook() {
  return new BookImplT<C>();
}

template IBookT<char>* newXlsBook<char>();
template IBookT<wchar_t>* newXlsBook<wchar_t>();

}  // namespace korvo
