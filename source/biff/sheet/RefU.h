// RefU: a cell range with 16-bit rows and 8-bit columns, as Selection and ShrFmla embed it.
#pragma once

#include "biff/sheet/CellRange.h"

namespace korvo {

class RefU : public CellRange<u16, u8, RefU> {
public:
  static constexpr const char* kName = "RefU";
  using CellRange<u16, u8, RefU>::CellRange;
};

}  // namespace korvo
