// Cell ranges embedded in many records: first row, last row, first column, last column.
#pragma once

#include "biff/book/Xls.h"

namespace korvo {

// Ref8 and Ref8U share their layout: four u16 in file order.
struct Ref8 {
  u16 rwFirst = 0;
  u16 rwLast = 0;
  u16 colFirst = 0;
  u16 colLast = 0;

  // Continue-aware read, lowering `remaining`; returns 8.
  template <class C>
  long read(Xls<C>& xls, u16& remaining) {
    xls.readInt16(&rwFirst, remaining);
    xls.readInt16(&rwLast, remaining);
    xls.readInt16(&colFirst, remaining);
    xls.readInt16(&colLast, remaining);
    return 8;
  }
  // Plain write; returns 8.
  template <class C>
  long write(Xls<C>& xls) const {
    xls.writeInt16(rwFirst);
    xls.writeInt16(rwLast);
    xls.writeInt16(colFirst);
    xls.writeInt16(colLast);
    return 8;
  }
};

struct Ref8U : Ref8 {};

}  // namespace korvo
