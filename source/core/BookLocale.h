// What IBookT::setLocale chooses, one rule for both kinds of book: the text form of the
// book's narrow strings and the list separator of its formula text.
#pragma once

#include <string>

namespace korvo {

struct LocaleChoice {
  bool utf8 = false;      // narrow texts are UTF-8 (else the C library's multibyte form)
  wchar_t listSep = L';';  // between function arguments in formula text
};

// The choice for `name`: "UTF-8" and "UTF-8.semicolon" (';'), "UTF-8.comma" (','), unless the
// book is of wchar_t (`wide`), whose texts need no narrow form; any other name is given to
// setlocale(LC_CTYPE) and the separator is its region's. Throws kverror, with LC_CTYPE as it
// was, for a null name ("locale name is null") or one the C library does not know ("setlocale
// error"); the caller then keeps its settings. The LC_CTYPE found by the first change is kept
// in `savedLocale` for restoreLocale.
LocaleChoice chooseLocale(const char* name, bool wide, std::string& savedLocale);

// Puts LC_CTYPE back as the book found it (nothing when the book never changed it).
void restoreLocale(const std::string& savedLocale);

}  // namespace korvo
