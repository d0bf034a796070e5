/*
 * Prints each future record header as one line of text on std::wcout, numbers in decimal and
 * reserved fields left out.
 */
#include "biff/stream/FrtHeader.h"

#include <iostream>

namespace korvo {

void FrtHeader::dump() const {
  std::wcout << L"[FrtHeader rt=" << rt_ << L" grbitFrt=" << grbitFrt << L"]\n";
}

void FrtHeaderOld::dump() const {
  std::wcout << L"[FrtHeaderOld rt=" << rt << L" grbitFrt=" << grbitFrt << L"]\n";
}

template <class Range>
void FrtRangeHeader<Range>::dump() const {
  std::wcout << L"[FrtRefHeader rt=" << rt << L" grbitFrt=" << grbitFrt << L" ref8=" << ref8.rwFirst << L","
             << ref8.rwLast << L"," << ref8.colFirst << L"," << ref8.colLast << L"]\n";
}

// The body of dump is visible only here, so a further Range type needs its own instantiation to
// link.
template struct FrtRangeHeader<Ref8>;
template struct FrtRangeHeader<Ref8U>;

}  // namespace korvo
