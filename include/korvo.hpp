// The C++ interfaces of korvo: include this and make a book with kvCreateBookA/W (.xls) or
// kvCreateXMLBookA/W (.xlsx), declared in korvo.h.
#ifndef KORVO_HPP
#define KORVO_HPP

#include "korvo/enum.h"
#include "korvo/IAutoFilterT.h"
#include "korvo/IBookT.h"
#include "korvo/IFilterColumnT.h"
#include "korvo/IFontT.h"
#include "korvo/IFormatT.h"
#include "korvo/ISheetT.h"

#endif
