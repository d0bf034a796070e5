// Cell ranges embedded in many records: first row, last row, first column, last column.
#pragma once

#include "biff/stream/FixedRecord.h"

namespace korvo {

// Ref8 and Ref8U share their layout: four u16 in file order.
struct Ref8 {
  u16 rwFirst = 0;
  u16 rwLast = 0;
  u16 colFirst = 0;
  u16 colLast = 0;

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    visit("rwFirst", self.rwFirst);
    visit("rwLast", self.rwLast);
    visit("colFirst", self.colFirst);
    visit("colLast", self.colLast);
  }
  // Continue-aware read, lowering `remaining`; returns 8.
  long read(Xls& xls, u16& remaining) {
    readFields(xls, *this, remaining);
    return 8;
  }
  // Plain write; returns 8.
  long write(Xls& xls) const {
    writeFields(xls, *this);
    return 8;
  }
};

struct Ref8U : Ref8 {};

}  // namespace korvo
