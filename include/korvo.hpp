// The C++ interfaces of korvo, with the factories: make a book with kvCreateBookA/W (.xls) or
// kvCreateXMLBookA/W (.xlsx), which C++ sees as returning IBookT<char>* or IBookT<wchar_t>*,
// work through the interfaces and end with release().
#ifndef KORVO_HPP
#define KORVO_HPP

#include "korvo/enum.h"
#include "korvo/IAutoFilterT.h"
#include "korvo/IBookT.h"
#include "korvo/IFilterColumnT.h"
#include "korvo/IFontT.h"
#include "korvo/IFormatT.h"
#include "korvo/ISheetT.h"

// Last, so that the C declarations find the interfaces whichever header a caller includes first.
#include "korvo.h"

#endif
