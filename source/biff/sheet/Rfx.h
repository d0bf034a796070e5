// Rfx: a cell range of four u32, as SortData embeds it.
#pragma once

#include "biff/book/FixedRecord.h"

namespace korvo {

template <class C>
class Rfx {
public:
  Rfx() = default;
  Rfx(u32 rowFirst, u32 rowLast, u32 colFirst, u32 colLast)
      : rwFirst_(rowFirst), rwLast_(rowLast), colFirst_(colFirst), colLast_(colLast) {}

  // Plain reads: the structure never crosses into a Continue record. Returns 16.
  long read(Xls<C>& xls) { return readFields(xls, *this); }
  long write(Xls<C>& xls) const { return writeFields(xls, *this); }
  static constexpr u16 size() { return 16; }

  u32 rowFirst() const { return rwFirst_; }
  u32 rowLast() const { return rwLast_; }
  u32 colFirst() const { return colFirst_; }
  u32 colLast() const { return colLast_; }

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    visit("rwFirst", self.rwFirst_);
    visit("rwLast", self.rwLast_);
    visit("colFirst", self.colFirst_);
    visit("colLast", self.colLast_);
  }

  void dump() const {
    std::wcout << L"[Rfx";
    dumpFields(std::wcout, *this);
    std::wcout << L']' << std::endl;
  }

private:
  u32 rwFirst_ = 0;
  u32 rwLast_ = 0;
  u32 colFirst_ = 0;
  u32 colLast_ = 0;
};

}  // namespace korvo
