// The constructors behind the factories: each makes a new empty book of its file format, or
// throws what the construction threw. Defined by the book of each format.
#pragma once

#include "korvo/IBookT.h"

namespace korvo {

// A new empty .xls book.
template <class C>
IBookT<C>* newXlsBook();

// A new empty .xlsx book.
template <class C>
IBookT<C>* newXmlBook();

}  // namespace korvo
