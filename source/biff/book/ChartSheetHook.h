// For tests of the chart model only (no C function and no interface operation reaches it): puts
// a chart sheet built by the model into a book, so that the book can be saved and the chart
// opened by other readers.
#pragma once

#include "biff/book/BookImplT.h"
#include "biff/chart/ChartSheetContent.h"

namespace korvo {
namespace chart {

// Appends a chart sheet named `name` holding `content` (BOF of type 0x0020, sheet entry of type
// 2). The chart's formulas use the first sheet reference, so that reference is made to name
// the book's first sheet; its texts use fonts 5 and 6, so fonts are added until they exist.
// Refuses (kverror) a book without a sheet, or one whose first sheet reference names something
// else: "the chart's data sheet must be the first sheet reference".
template <class C>
ISheetT<C>* addChartSheet(BookImplT<C>& book, const C* name, const ChartSheetContent<C>& content);

}  // namespace chart
}  // namespace korvo
