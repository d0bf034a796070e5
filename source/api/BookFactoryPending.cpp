// Stand-in for the .xls book constructor until that book exists: its factories fail, the A/W
// ones with a null handle, the CA/CW ones with this exception.
#include "api/BookFactory.h"
#include "api/kverror.h"

namespace korvo {

template <class C>
IBookT<C>* newXlsBook() {
  throw kverror("this book kind is not available yet");
}

template IBookT<char>* newXlsBook<char>();
template IBookT<wchar_t>* newXlsBook<wchar_t>();

}  // namespace korvo
