// Headers of future record types (FRT): the record's own identifier and flags, followed by
// reserved bytes or by the cell range the record applies to.
#pragma once

#include "biff/stream/FixedRecord.h"
#include "biff/stream/Ref8.h"

namespace korvo {

// rt, grbitFrt and 8 reserved bytes: 12 bytes.
struct FrtHeader {
  u16 rt_ = 0;
  u16 grbitFrt = 0;
  u32 reserved1 = 0;
  u32 reserved2 = 0;

  u16 rt() const { return rt_; }
  void setRt(u16 value) { rt_ = value; }
  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    visit("rt", self.rt_);
    visit("grbitFrt", self.grbitFrt);
    visit("reserved1", self.reserved1);
    visit("reserved2", self.reserved2);
  }
  // Continue-aware read, lowering `remaining`; returns 12.
  long read(Xls& xls, u16& remaining) {
    readFields(xls, *this, remaining);
    return 12;
  }
  // Plain write; returns 12.
  long write(Xls& xls) const {
    writeFields(xls, *this);
    return 12;
  }
  void dump() const;
};

// rt and grbitFrt only: 4 bytes.
struct FrtHeaderOld {
  u16 rt = 0;
  u16 grbitFrt = 0;

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    visit("rt", self.rt);
    visit("grbitFrt", self.grbitFrt);
  }
  // Plain read; returns 4.
  long read(Xls& xls) {
    readFields(xls, *this);
    return 4;
  }
  // Continue-aware read, lowering `remaining`; returns 4.
  long read(Xls& xls, u16& remaining) {
    readFields(xls, *this, remaining);
    return 4;
  }
  // Plain write; returns 4.
  long write(Xls& xls) const {
    writeFields(xls, *this);
    return 4;
  }
  void dump() const;
};

// rt, grbitFrt and the range (Ref8 or Ref8U): 12 bytes.
template <class Range>
struct FrtRangeHeader {
  u16 rt = 0;
  u16 grbitFrt = 0;
  Range ref8;

  // Continue-aware read, lowering `remaining`; returns 12.
  long read(Xls& xls, u16& remaining) {
    xls.readInt16(&rt, remaining);
    xls.readInt16(&grbitFrt, remaining);
    ref8.read(xls, remaining);
    return 12;
  }
  // Plain write; returns 12.
  long write(Xls& xls) const {
    xls.writeInt16(rt);
    xls.writeInt16(grbitFrt);
    ref8.write(xls);
    return 12;
  }
  void dump() const;
};

using FrtRefHeader = FrtRangeHeader<Ref8>;
using FrtRefHeaderU = FrtRangeHeader<Ref8U>;

}  // namespace korvo
