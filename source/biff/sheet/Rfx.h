// Rfx: a cell range of four u32, as SortData embeds it.
#pragma once

#include "biff/sheet/CellRange.h"

namespace korvo {

class Rfx : public CellRange<u32, u32, Rfx> {
public:
  static constexpr const char* kName = "Rfx";
  using CellRange<u32, u32, Rfx>::CellRange;
};

}  // namespace korvo
