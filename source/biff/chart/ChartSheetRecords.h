// The records of the chart level and of the chart sheet: the chart area, its growth and
// properties, the plot-area layout, the data table, font scaling, printing, the pivot source,
// Units and the series-data index.
#pragma once

#include "biff/globals/GlobalRecordIds.h"
#include "biff/chart/ChartRecord.h"
#include "biff/stream/Ref8.h"

namespace korvo {
namespace chart {

// Chart (0x1002): The position and size of the chart area, in points (fixed-point).
struct Chart : FixedRecord<Chart> {
  static constexpr u16 kId = 0x1002;
  static constexpr const char* kName = "Chart";
  FixedPoint x;
  FixedPoint y;
  FixedPoint dx = {0x8000, 382};
  FixedPoint dy = {0, 270};

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    visit("x.fraction", self.x.fraction);
    visit("x.integral", self.x.integral);
    visit("y.fraction", self.y.fraction);
    visit("y.integral", self.y.integral);
    visit("dx.fraction", self.dx.fraction);
    visit("dx.integral", self.dx.integral);
    visit("dy.fraction", self.dy.fraction);
    visit("dy.integral", self.dy.integral);
  }
};

// PlotGrowth (0x1064): The font-scaling growth of the plot area, horizontal and vertical.
struct PlotGrowth : FixedRecord<PlotGrowth> {
  static constexpr u16 kId = 0x1064;
  static constexpr const char* kName = "PlotGrowth";
  FixedPoint dxPlotGrowth = {0, 1};
  FixedPoint dyPlotGrowth = {0, 1};

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    visit("dxPlotGrowth.fraction", self.dxPlotGrowth.fraction);
    visit("dxPlotGrowth.integral", self.dxPlotGrowth.integral);
    visit("dyPlotGrowth.fraction", self.dyPlotGrowth.fraction);
    visit("dyPlotGrowth.integral", self.dyPlotGrowth.integral);
  }
};

// ShtProps (0x1044): Sheet-level chart properties: flags, how empty cells are plotted, a reserved byte.
struct ShtProps : FixedRecord<ShtProps> {
  static constexpr u16 kId = 0x1044;
  static constexpr const char* kName = "ShtProps";
  u16 flags = 0x000A;
  u8 mdBlank = 0;
  u8 reserved = 2;

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    visit("flags", self.flags);
    visit("mdBlank", self.mdBlank);
    visit("reserved", self.reserved);
  }
};

// CrtLayout12A (0x08a7): The layout of the plot area.
struct CrtLayout12A : FixedRecord<CrtLayout12A> {
  static constexpr u16 kId = 0x08A7;
  static constexpr const char* kName = "CrtLayout12A";
  FrtHeader frtHeader;
  u32 dwCheckSum = 0;
  u16 flags = 0;
  u16 xTL = 0;
  u16 yTL = 0;
  u16 xBR = 0;
  u16 yBR = 0;
  u16 wXMode = 0;
  u16 wYMode = 0;
  u16 wWidthMode = 0;
  u16 wHeightMode = 0;
  double x = 0;
  double y = 0;
  double dx = 0;
  double dy = 0;
  u16 reserved = 0;

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    FrtHeader::fields(self.frtHeader, visit);
    visit("dwCheckSum", self.dwCheckSum);
    visit("flags", self.flags);
    visit("xTL", self.xTL);
    visit("yTL", self.yTL);
    visit("xBR", self.xBR);
    visit("yBR", self.yBR);
    visit("wXMode", self.wXMode);
    visit("wYMode", self.wYMode);
    visit("wWidthMode", self.wWidthMode);
    visit("wHeightMode", self.wHeightMode);
    visit("x", self.x);
    visit("y", self.y);
    visit("dx", self.dx);
    visit("dy", self.dy);
    visit("reserved", self.reserved);
  }
};

// Dat (0x1063): Data-table flags.
KORVO_VALUE_RECORD(Dat, u16, 0x1063, flags, 0)

// The five words of Fbi and Fbi2: how a font scales with the chart.
template <class R>
struct FbiFields : FixedRecord<R> {
  u16 dmixBasis = 0;
  u16 dmiyBasis = 0;
  u16 twpHeightBasis = 0;
  u16 scab = 0;
  u16 ifnt = 0;

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    visit("dmixBasis", self.dmixBasis);
    visit("dmiyBasis", self.dmiyBasis);
    visit("twpHeightBasis", self.twpHeightBasis);
    visit("scab", self.scab);
    visit("ifnt", self.ifnt);
  }
};

// Fbi (0x1060): font scaling of a chart font.
struct Fbi : FbiFields<Fbi> {
  static constexpr u16 kId = 0x1060;
  static constexpr const char* kName = "Fbi";

  Fbi() {
    dmixBasis = 7500;
    dmiyBasis = 520;
    twpHeightBasis = 200;
    ifnt = 5;
  }
  u16 fontWidth() const { return dmixBasis; }
  void setFontWidth(u16 value) { dmixBasis = value; }
  u16 fontHeight() const { return dmiyBasis; }
  void setFontHeight(u16 value) { dmiyBasis = value; }
  u16 defaultFontHeight() const { return twpHeightBasis; }
  void setDefaultFontHeight(u16 value) { twpHeightBasis = value; }
  bool scale() const { return scab != 0; }
  void setScale(bool value) { scab = value ? 1 : 0; }
  u16 fontIndex() const { return ifnt; }
  void setFontIndex(u16 value) { ifnt = value; }
};

// Fbi2 (0x1068): the same fields; its messages use the name Fbi, as Fbi's do.
struct Fbi2 : FbiFields<Fbi2> {
  static constexpr u16 kId = 0x1068;
  static constexpr const char* kName = "Fbi";
};

// WriteProtect (0x0086): The chart sheet is write-protected; no data.
struct WriteProtect : FixedRecord<WriteProtect> {
  static constexpr u16 kId = GlobalRecordId::kWriteProtect;
  static constexpr const char* kName = "WriteProtect";

  template <class Self, class Visit>
  static void fields(Self&, Visit&&) {}
};

// PrintSize (0x0033): How the chart is printed.
KORVO_VALUE_RECORD(PrintSize, u16, 0x0033, printSize, 3)

// SBaseRef (0x1048): the range of a pivot chart's source.
struct SBaseRef : FixedRecord<SBaseRef> {
  static constexpr u16 kId = 0x1048;
  static constexpr const char* kName = "SBaseRef";
  Ref8U ref;

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) { Ref8U::fields(self.ref, visit); }
};

// Units (0x1001): Reserved record that precedes the chart.
KORVO_VALUE_RECORD(Units, u16, 0x1001, reserved, 0)

// SIIndex (0x1065): Which data the following cached cells hold: 1 values, 2 categories, 3 bubble sizes.
KORVO_VALUE_RECORD(SIIndex, u16, 0x1065, numIndex, 2)

}  // namespace chart
}  // namespace korvo
