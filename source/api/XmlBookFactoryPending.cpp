// Stand-in for the .xlsx book constructor until that book exists: the XML factories fail, the
// A/W ones with a null handle, the CA/CW ones with this exception.
#include "api/BookFactory.h"
#include "api/kverror.h"

namespace korvo {

template <class C>
IBookT<C>* newXmlBook() {
  throw kverror("this book kind is not available yet");
}

template IBookT<char>* newXmlBook<char>();
template IBookT<wchar_t>* newXmlBook<wchar_t>();

}  // namespace korvo
