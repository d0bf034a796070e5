// The records of chart groups: the group header, the nine chart types, the link and series
// list, 3-D settings, the legend and its layout, drop bars and chart lines.
#pragma once

#include "biff/chart/ChartRecord.h"

namespace korvo {
namespace chart {

// ChartFormat (0x1014): Header of a chart group.
struct ChartFormat : FixedRecord<ChartFormat> {
  static constexpr u16 kId = 0x1014;
  static constexpr const char* kName = "ChartFormat";
  u32 x = 0;
  u32 y = 0;
  u32 dx = 0;
  u32 dy = 0;
  u16 flags = 0x0001;
  u16 icrt = 0;

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    visit("x", self.x);
    visit("y", self.y);
    visit("dx", self.dx);
    visit("dy", self.dy);
    visit("flags", self.flags);
    visit("icrt", self.icrt);
  }
};

// Bar (0x1017): Bar or column chart group.
struct Bar : FixedRecord<Bar> {
  static constexpr u16 kId = 0x1017;
  static constexpr const char* kName = "Bar";
  u16 pcOverlap = 0;
  u16 pcGap = 0;
  u16 flags = 0;

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    visit("pcOverlap", self.pcOverlap);
    visit("pcGap", self.pcGap);
    visit("flags", self.flags);
  }
};

// Line (0x1018): Line chart group.
KORVO_VALUE_RECORD(Line, u16, 0x1018, flags, 0)

// Pie (0x1019): Pie or doughnut chart group.
struct Pie : FixedRecord<Pie> {
  static constexpr u16 kId = 0x1019;
  static constexpr const char* kName = "Pie";
  u16 anStart = 0;
  u16 pcDonut = 0;
  u16 flags = 0;

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    visit("anStart", self.anStart);
    visit("pcDonut", self.pcDonut);
    visit("flags", self.flags);
  }
};

// Area (0x101A): area chart group; the class is AreaRecord, its messages name the record Area.
struct AreaRecord : FixedRecord<AreaRecord> {
  static constexpr u16 kId = 0x101A;
  static constexpr const char* kName = "Area";
  u16 flags = 0;

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) { visit("flags", self.flags); }
};

// Scatter (0x101b): Scatter or bubble chart group.
struct Scatter : FixedRecord<Scatter> {
  static constexpr u16 kId = 0x101B;
  static constexpr const char* kName = "Scatter";
  u16 pcBubbleSizeRatio = 0;
  u16 wBubbleSize = 0;
  u16 flags = 0;

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    visit("pcBubbleSizeRatio", self.pcBubbleSizeRatio);
    visit("wBubbleSize", self.wBubbleSize);
    visit("flags", self.flags);
  }
};

// Radar (0x103e): Radar chart group.
struct Radar : FixedRecord<Radar> {
  static constexpr u16 kId = 0x103E;
  static constexpr const char* kName = "Radar";
  u16 flags = 0;
  u16 unused = 0;

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    visit("flags", self.flags);
    visit("unused", self.unused);
  }
};

// Surf (0x103F): Surface chart group.
KORVO_VALUE_RECORD(Surf, u16, 0x103F, flags, 0)

// RadarArea (0x1040): Filled radar chart group.
struct RadarArea : FixedRecord<RadarArea> {
  static constexpr u16 kId = 0x1040;
  static constexpr const char* kName = "RadarArea";
  u16 flags = 0;
  u16 unused = 0;

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    visit("flags", self.flags);
    visit("unused", self.unused);
  }
};

// BopPop (0x1061): Pie of pie or bar of pie chart group.
struct BopPop : FixedRecord<BopPop> {
  static constexpr u16 kId = 0x1061;
  static constexpr const char* kName = "BopPop";
  u8 pst = 0;
  u8 fAutoSplit = 0;
  u16 split = 0;
  u16 iSplitPos = 0;
  u16 pcSplitPercent = 0;
  u16 pcPie2Size = 0;
  u16 pcGap = 0;
  double numSplitValue = 0;
  u16 flags = 0;

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    visit("pst", self.pst);
    visit("fAutoSplit", self.fAutoSplit);
    visit("split", self.split);
    visit("iSplitPos", self.iSplitPos);
    visit("pcSplitPercent", self.pcSplitPercent);
    visit("pcPie2Size", self.pcPie2Size);
    visit("pcGap", self.pcGap);
    visit("numSplitValue", self.numSplitValue);
    visit("flags", self.flags);
  }
};

// CrtLink (0x1022): Unused link record of a chart group.
struct CrtLink : FixedRecord<CrtLink> {
  static constexpr u16 kId = 0x1022;
  static constexpr const char* kName = "CrtLink";
  u32 unused1 = 0;
  u32 unused2 = 0;
  u16 unused3 = 0;

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    visit("unused1", self.unused1);
    visit("unused2", self.unused2);
    visit("unused3", self.unused3);
  }
};

// Chart3d (0x103a): 3-D settings of a chart group.
struct Chart3d : FixedRecord<Chart3d> {
  static constexpr u16 kId = 0x103A;
  static constexpr const char* kName = "Chart3d";
  u16 anRot = 0;
  u16 anElev = 0;
  u16 pcDist = 0;
  u16 pcHeight = 0;
  u16 pcDepth = 0;
  u16 pcGap = 0;
  u16 flags = 0;

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    visit("anRot", self.anRot);
    visit("anElev", self.anElev);
    visit("pcDist", self.pcDist);
    visit("pcHeight", self.pcHeight);
    visit("pcDepth", self.pcDepth);
    visit("pcGap", self.pcGap);
    visit("flags", self.flags);
  }
};

// Legend (0x1015): Position and layout of the legend, in 1/4000 of the chart area.
struct Legend : FixedRecord<Legend> {
  static constexpr u16 kId = 0x1015;
  static constexpr const char* kName = "Legend";
  u32 x = 3384;
  u32 y = 1611;
  u32 dx = 584;
  u32 dy = 1200;
  u8 unused = 0;
  u8 wSpacing = 1;
  u16 flags = 0x001F;

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    visit("x", self.x);
    visit("y", self.y);
    visit("dx", self.dx);
    visit("dy", self.dy);
    visit("unused", self.unused);
    visit("wSpacing", self.wSpacing);
    visit("flags", self.flags);
  }
};

// CrtLayout12 (0x089D): layout of a legend or an attached label. A wrong length gives
// "CrtLayout size is incorrect" (the record's older name), a wrong identifier
// "CrtLayout12: unexpected record".
struct CrtLayout12 : FixedRecord<CrtLayout12> {
  static constexpr u16 kId = 0x089D;
  static constexpr const char* kName = "CrtLayout12";

  FrtHeader frtHeader;
  u32 dwCheckSum = 0;
  u16 flags = 0, wXMode = 0, wYMode = 0, wWidthMode = 0, wHeightMode = 0;
  double x = 0, y = 0, dx = 0, dy = 0;
  u16 reserved = 0;

  long read(Xls& xls, u16 size) {
    if (size != this->size()) throw kverror("CrtLayout size is incorrect");
    return readFields(xls, *this);
  }
  long read(Xls& xls) { return 4 + read(xls, readHeader(xls, kId, kName)); }

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    FrtHeader::fields(self.frtHeader, visit);
    visit("dwCheckSum", self.dwCheckSum);
    visit("flags", self.flags);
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

// DropBar (0x103D): Gap between drop bars, percent of the bar width.
KORVO_VALUE_RECORD(DropBar, u16, 0x103D, pcGap, 0)

// CrtLine (0x101C): Kind of the chart lines that follow: 0 drop, 1 high-low, 2 series, 3 leader lines.
KORVO_VALUE_RECORD(CrtLine, u16, 0x101C, id, 0)

}  // namespace chart
}  // namespace korvo
