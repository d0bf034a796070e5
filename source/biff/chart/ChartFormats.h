// The chart formats block: from the Chart record through its End, everything that describes a
// chart's appearance (fonts, plot growth, the chart-area frame, series, default texts, axis
// groups with their chart groups, texts, layout, data table, text properties). A new block is
// the default chart: one pie series over C5:C9 with categories B5:B9 of the first sheet
// reference.
#pragma once

#include <string>
#include <vector>

#include "biff/globals/BookContext.h"
#include "biff/globals/Font.h"
#include "biff/chart/ChartBlocks.h"

namespace korvo {
namespace chart {

// One Font record of a chart's font list, with its optional Fbi.
template <class C>
struct FontFbi {
  explicit FontFbi(BookContextT<C>* book) : font(book) {}
  bool hasFbi = false;
  RawSlots raw;

  static bool checkBegin(u16 id) { return id == FontImplT<C>::kId; }
  // The font object of the book's font class reads and writes the Font record; it lives here,
  // not in the book's font table.
  FontImplT<C> font;
  Fbi fbi;

  KORVO_CHART_GRAMMAR
};

// FrtFontList, StartObject, the fonts, EndObject.
template <class C>
struct FontList {
  explicit FontList(BookContextT<C>* book) : book(book) {}
  FrtFontList frtFontList;
  StartObject startObject;
  std::vector<FontFbi<C>> fonts;
  EndObject endObject;
  BookContextT<C>* book;
  RawSlots raw;

  static bool checkBegin(u16 id) { return id == FrtFontList::kId; }
  KORVO_CHART_GRAMMAR
};

template <class C>
class ChartFormats {
public:
  // The default chart of a new chart sheet.
  explicit ChartFormats(BookContextT<C>* book);

  static bool checkBegin(u16 id) { return id == Chart::kId; }
  KORVO_CHART_GRAMMAR
  // Sets the name of the first series (its series text, which then is written); nothing without
  // a series. More than 255 characters: "string is too long", nothing changed.
  void setTitle(const C* text, bool utf8 = true);

  bool hasFrame = false, hasLayout = false, hasDataTable = false, hasTextProps = false;
  Chart chart;
  std::vector<FontList<C>> fontLists;
  RawRecord scl;  // the chart's zoom (Scl, 0x00A0), kept as its record
  PlotGrowth plotGrowth;
  FrameBlock frame;
  std::vector<SeriesFormat> series;
  std::vector<SSBlock> formats;
  ShtProps shtProps;
  std::vector<DFTText> texts;
  AxesUsed axesUsed;
  std::vector<AxisParentBlock> axisGroups;
  CrtLayout12A layout;
  DatBlock dataTable;
  std::vector<AttachedLabel> labels;
  std::vector<DataLabExtBlock> dataLabels;
  TextProps textProps;
  RawSlots raw;

private:
  BookContextT<C>* book_;
  bool biff5_;
};

// A record read as a RawRecord after checking its identifier ("<Name>: unexpected record").
long readRawAs(Xls& xls, RawRecord& record, u16 id, const char* name);

}  // namespace chart
}  // namespace korvo
