// Rfx: a cell range of four u32, as SortData embeds it.
#pragma once

#include "biff/sheet/CellRange.h"

namespace korvo {

template <class C>
class Rfx : public CellRange<C, u32, u32, Rfx<C>> {
public:
  static constexpr const char* kName = "Rfx";
  using CellRange<C, u32, u32, Rfx<C>>::CellRange;
};

}  // namespace korvo
