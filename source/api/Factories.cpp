// The eight factories, the only way to make a book. The A/W forms turn any failure of the
// construction into a null handle; the CA/CW forms let it leave as the exception it was.
#include "core/BookFactory.h"
#include "korvo.h"

namespace korvo {
namespace {

template <class C>
IBookT<C>* orNull(IBookT<C>* (*make)()) noexcept {
  try {
    return make();
  } catch (...) {
    return nullptr;
  }
}

}  // namespace
}  // namespace korvo

extern "C" {

korvo::IBookT<char>* kvCreateBookA(void) { return korvo::orNull(&korvo::newXlsBook<char>); }
korvo::IBookT<wchar_t>* kvCreateBookW(void) { return korvo::orNull(&korvo::newXlsBook<wchar_t>); }
korvo::IBookT<char>* kvCreateBookCA(void) { return korvo::newXlsBook<char>(); }
korvo::IBookT<wchar_t>* kvCreateBookCW(void) { return korvo::newXlsBook<wchar_t>(); }

korvo::IBookT<char>* kvCreateXMLBookA(void) { return korvo::orNull(&korvo::newXmlBook<char>); }
korvo::IBookT<wchar_t>* kvCreateXMLBookW(void) {
  return korvo::orNull(&korvo::newXmlBook<wchar_t>);
}
korvo::IBookT<char>* kvCreateXMLBookCA(void) { return korvo::newXmlBook<char>(); }
korvo::IBookT<wchar_t>* kvCreateXMLBookCW(void) { return korvo::newXmlBook<wchar_t>(); }

}  // extern "C"
