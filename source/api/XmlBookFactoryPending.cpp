// Stand-ins for the book constructors until the books of both formats exist: every factory
// fails, the A/W ones with a null handle, the CA/CW ones with this exception.
#include "api/BookFactory.h"
#include "api/kverror.h"

namespace korvo {

template <class C>
IBookT<C>* newXlsBook() {
  throw kverror("this book kind is not available yet");
}

template <class C>
IBookT<C>* newXmlBook() {
  throw kverror("this book kind is not available yet");
}

template IBookT<char>* newXlsBook<char>();
template IBookT<wchar_t>* newXlsBook<wchar_t>();
template IBookT<char>* newXmlBook<char>();
template IBookT<wchar_t>* newXmlBook<wchar_t>();

}  // namespace korvo
