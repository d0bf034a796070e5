// RefU: a cell range with 16-bit rows and 8-bit columns, as Selection and ShrFmla embed it.
#pragma once

#include "biff/sheet/CellRange.h"

namespace korvo {

template <class C>
class RefU : public CellRange<C, u16, u8, RefU<C>> {
public:
  static constexpr const char* kName = "RefU";
  using CellRange<C, u16, u8, RefU<C>>::CellRange;
};

}  // namespace korvo
