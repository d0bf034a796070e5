// RefU: a cell range with 16-bit rows and 8-bit columns, as Selection and ShrFmla embed it.
#pragma once

#include "biff/book/FixedRecord.h"

namespace korvo {

template <class C>
class RefU {
public:
  RefU() = default;
  RefU(u16 rowFirst, u16 rowLast, u8 colFirst, u8 colLast)
      : rwFirst_(rowFirst), rwLast_(rowLast), colFirst_(colFirst), colLast_(colLast) {}

  // Plain reads: the structure never crosses into a Continue record. Returns 6.
  long read(Xls<C>& xls) { return readFields(xls, *this); }
  long write(Xls<C>& xls) const { return writeFields(xls, *this); }
  static constexpr u16 size() { return 6; }

  u16 rowFirst() const { return rwFirst_; }
  u16 rowLast() const { return rwLast_; }
  u8 colFirst() const { return colFirst_; }
  u8 colLast() const { return colLast_; }

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    visit("rwFirst", self.rwFirst_);
    visit("rwLast", self.rwLast_);
    visit("colFirst", self.colFirst_);
    visit("colLast", self.colLast_);
  }

  void dump() const {
    std::wcout << L"[RefU";
    dumpFields(std::wcout, *this);
    std::wcout << L']' << std::endl;
  }

private:
  u16 rwFirst_ = 0;
  u16 rwLast_ = 0;
  u8 colFirst_ = 0;
  u8 colLast_ = 0;
};

}  // namespace korvo
