// The constructor behind the .xlsx factories: a proxy that starts with a transitional book.
#include "core/BookFactory.h"
#include "xml/book/XMLBookProxy.h"

namespace korvo {

template <class C>
IBookT<C>* newXmlBook() {
  return new XMLBookProxy<C>();
}

template IBookT<char>* newXmlBook<char>();
template IBookT<wchar_t>* newXmlBook<wchar_t>();

}  // namespace korvo
