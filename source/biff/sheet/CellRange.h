// The layout RefU and Rfx share: first row, last row, first column, last column, in file order,
// with row and column widths of the structure's own.
#pragma once

#include "biff/stream/FixedRecord.h"

namespace korvo {

// R supplies kName for dump.
template <class Row, class Col, class R>
class CellRange {
public:
  CellRange() = default;
  CellRange(Row rowFirst, Row rowLast, Col colFirst, Col colLast)
      : rwFirst_(rowFirst), rwLast_(rowLast), colFirst_(colFirst), colLast_(colLast) {}

  // Plain reads: the structure never crosses into a Continue record. Returns size().
  long read(Xls& xls) { return readFields(xls, *this); }
  long write(Xls& xls) const { return writeFields(xls, *this); }
  static constexpr u16 size() { return 2 * (sizeof(Row) + sizeof(Col)); }

  Row rowFirst() const { return rwFirst_; }
  Row rowLast() const { return rwLast_; }
  Col colFirst() const { return colFirst_; }
  Col colLast() const { return colLast_; }

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    visit("rwFirst", self.rwFirst_);
    visit("rwLast", self.rwLast_);
    visit("colFirst", self.colFirst_);
    visit("colLast", self.colLast_);
  }

  void dump() const {
    std::wcout << L'[' << R::kName;
    dumpFields(std::wcout, *this);
    std::wcout << L']' << std::endl;
  }

private:
  Row rwFirst_ = 0;
  Row rwLast_ = 0;
  Col colFirst_ = 0;
  Col colLast_ = 0;
};

}  // namespace korvo
