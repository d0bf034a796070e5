// The cached cell values of a chart's series: Dimensions and three index blocks (values,
// categories, bubble sizes), each an SIIndex followed by Number, BoolErr, Blank or Label cells.
#pragma once

#include <vector>

#include "core/MemPool.h"
#include "biff/chart/ChartBlocks.h"
#include "biff/sheet/CellRecords.h"
#include "biff/sheet/Dimensions.h"
#include "biff/sheet/Label.h"

namespace korvo {
namespace chart {

// One cached cell; the kind is the identifier of the cell record in use.
template <class C>
struct NumberBlock {
  NumberBlock(bool biff5 = false, MemPool* pool = nullptr) : label(biff5, pool) {}
  Number number;
  BoolErr boolErr;
  Blank blank;
  Label<C> label;
  u16 kind = Number::kId;

  static bool checkBegin(u16 id) {
    return id == Blank::kId || id == Number::kId || id == Label<C>::kId || id == BoolErr::kId;
  }
  // "NumberBlock: unexpected record" for a record that is no cached cell.
  long read(Xls& xls);
  long write(Xls& xls) const;
};

// SIIndex and its cells.
template <class C>
struct SIIndexBlock {
  SIIndexBlock(bool biff5 = false, MemPool* pool = nullptr) : biff5(biff5), pool(pool) {}
  SIIndex siIndex;
  std::vector<NumberBlock<C>> cells;
  bool biff5;
  MemPool* pool;
  RawSlots raw;

  void addNumberBlock(const NumberBlock<C>& cell) { cells.push_back(cell); }
  KORVO_CHART_GRAMMAR
};

// Dimensions and exactly three index blocks. A new one holds the cached values of the default
// chart: five numbers (0) in column 0, rows 0-4, under each of the numIndex 2, 1 and 3, and a
// Dimensions over rows 0-5 and columns 0-1.
template <class C>
struct SeriesData {
  SeriesData(bool biff5 = false, MemPool* pool = nullptr);
  Dimensions dimensions;
  std::vector<SIIndexBlock<C>> blocks;
  bool biff5;
  MemPool* pool;
  RawSlots raw;

  KORVO_CHART_GRAMMAR
};

}  // namespace chart
}  // namespace korvo
