// The fixed-layout records of chart substreams. Each lists its fields once, in file order, and
// takes its reading, writing and messages from FixedRecord: a wrong identifier gives
// "<Name>: unexpected record" after the identifier, a wrong length "<Name> size is incorrect"
// after the header and before the body. Every field is kept as read (reserved ones included)
// and written back; a new record holds the defaults a new chart uses, zero elsewhere.
#pragma once

#include "biff/chart/ChartRecord.h"
#include "biff/sheet/Ref8.h"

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

// AxisParent (0x1041): The axis group: 0 primary, 1 secondary.
struct AxisParent : FixedRecord<AxisParent> {
  static constexpr u16 kId = 0x1041;
  static constexpr const char* kName = "AxisParent";
  u16 iax = 0;
  u32 reserved1 = 0;
  u32 reserved2 = 0;
  u32 reserved3 = 0;
  u32 reserved4 = 0;

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    visit("iax", self.iax);
    visit("reserved1", self.reserved1);
    visit("reserved2", self.reserved2);
    visit("reserved3", self.reserved3);
    visit("reserved4", self.reserved4);
  }
};

// Axis (0x101d): An axis: 0 category (or horizontal value axis of a scatter chart), 1 value, 2 series.
struct Axis : FixedRecord<Axis> {
  static constexpr u16 kId = 0x101D;
  static constexpr const char* kName = "Axis";
  u16 wType = 0;
  u32 reserved1 = 0;
  u32 reserved2 = 0;
  u32 reserved3 = 0;
  u32 reserved4 = 0;

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    visit("wType", self.wType);
    visit("reserved1", self.reserved1);
    visit("reserved2", self.reserved2);
    visit("reserved3", self.reserved3);
    visit("reserved4", self.reserved4);
  }
};

// CatSerRange (0x1020): Scaling of a category or series axis.
struct CatSerRange : FixedRecord<CatSerRange> {
  static constexpr u16 kId = 0x1020;
  static constexpr const char* kName = "CatSerRange";
  u16 catCross = 0;
  u16 catLabel = 0;
  u16 catMark = 0;
  u16 flags = 0;

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    visit("catCross", self.catCross);
    visit("catLabel", self.catLabel);
    visit("catMark", self.catMark);
    visit("flags", self.flags);
  }
};

// AxcExt (0x1062): Extended scaling of a category axis.
struct AxcExt : FixedRecord<AxcExt> {
  static constexpr u16 kId = 0x1062;
  static constexpr const char* kName = "AxcExt";
  u16 catMin = 0;
  u16 catMax = 0;
  u16 catMajor = 0;
  u16 duMajor = 0;
  u16 catMinor = 0;
  u16 duMinor = 0;
  u16 duBase = 0;
  u16 catCrossDate = 0;
  u16 flags = 0;

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    visit("catMin", self.catMin);
    visit("catMax", self.catMax);
    visit("catMajor", self.catMajor);
    visit("duMajor", self.duMajor);
    visit("catMinor", self.catMinor);
    visit("duMinor", self.duMinor);
    visit("duBase", self.duBase);
    visit("catCrossDate", self.catCrossDate);
    visit("flags", self.flags);
  }
};

// ValueRange (0x101f): Scaling of a value axis; the doubles pass through bit for bit.
struct ValueRange : FixedRecord<ValueRange> {
  static constexpr u16 kId = 0x101F;
  static constexpr const char* kName = "ValueRange";
  double numMin = 0;
  double numMax = 0;
  double numMajor = 0;
  double numMinor = 0;
  double numCross = 0;
  u16 flags = 0;

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    visit("numMin", self.numMin);
    visit("numMax", self.numMax);
    visit("numMajor", self.numMajor);
    visit("numMinor", self.numMinor);
    visit("numCross", self.numCross);
    visit("flags", self.flags);
  }
};

// YMult (0x0857): Display units of a value axis.
struct YMult : FixedRecord<YMult> {
  static constexpr u16 kId = 0x0857;
  static constexpr const char* kName = "YMult";
  FrtHeaderOld frtHeaderOld;
  u16 axmid = 0;
  double numLabelMult = 0;
  u16 flags = 0;

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    FrtHeaderOld::fields(self.frtHeaderOld, visit);
    visit("axmid", self.axmid);
    visit("numLabelMult", self.numLabelMult);
    visit("flags", self.flags);
  }
};

// IFmtRecord (0x104E): Number format of the axis labels.
KORVO_VALUE_RECORD(IFmtRecord, u16, 0x104E, ifmt, 0)

// Tick (0x101e): Tick marks and labels of an axis.
struct Tick : FixedRecord<Tick> {
  static constexpr u16 kId = 0x101E;
  static constexpr const char* kName = "Tick";
  u8 tktMajor = 0;
  u8 tktMinor = 0;
  u8 tlt = 0;
  u8 wBkgMode = 0;
  u8 rgb[4] = {0, 0, 0, 0};  // red, green, blue, reserved
  u32 reserved1 = 0;
  u32 reserved2 = 0;
  u32 reserved3 = 0;
  u32 reserved4 = 0;
  u16 flags = 0;
  u16 icv = 0;
  u16 trot = 0;

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    visit("tktMajor", self.tktMajor);
    visit("tktMinor", self.tktMinor);
    visit("tlt", self.tlt);
    visit("wBkgMode", self.wBkgMode);
    visit("rgb", self.rgb[0]);
    visit("rgb", self.rgb[1]);
    visit("rgb", self.rgb[2]);
    visit("rgb", self.rgb[3]);
    visit("reserved1", self.reserved1);
    visit("reserved2", self.reserved2);
    visit("reserved3", self.reserved3);
    visit("reserved4", self.reserved4);
    visit("flags", self.flags);
    visit("icv", self.icv);
    visit("trot", self.trot);
  }
};

// FontX (0x1026): The font of a text, by index.
KORVO_VALUE_RECORD(FontX, u16, 0x1026, iFont, 5)

// AxisLine (0x1021): Which line the following LineFormat formats: 0 axis, 1 major and 2 minor gridlines, 3 walls or floor.
KORVO_VALUE_RECORD(AxisLine, u16, 0x1021, id, 0)

// PlotArea (0x1035): Marks the plot-area block; no data.
struct PlotArea : FixedRecord<PlotArea> {
  static constexpr u16 kId = 0x1035;
  static constexpr const char* kName = "PlotArea";

  template <class Self, class Visit>
  static void fields(Self&, Visit&&) {}
};

// AxesUsed (0x1046): The number of axis groups.
KORVO_VALUE_RECORD(AxesUsed, u16, 0x1046, cAxes, 1)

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

// DropBar (0x103D): Gap between drop bars, percent of the bar width.
KORVO_VALUE_RECORD(DropBar, u16, 0x103D, pcGap, 0)

// CrtLine (0x101C): Kind of the chart lines that follow: 0 drop, 1 high-low, 2 series, 3 leader lines.
KORVO_VALUE_RECORD(CrtLine, u16, 0x101C, id, 0)

// Frame (0x1032): Border kind of a chart element: 0 plain, 4 with shadow.
struct Frame : FixedRecord<Frame> {
  static constexpr u16 kId = 0x1032;
  static constexpr const char* kName = "Frame";
  u16 frt = 0;
  u16 flags = 0x0002;

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    visit("frt", self.frt);
    visit("flags", self.flags);
  }
};

// LineFormat (0x1007): A line: colour, style, weight, flags and colour index.
struct LineFormat : FixedRecord<LineFormat> {
  static constexpr u16 kId = 0x1007;
  static constexpr const char* kName = "LineFormat";
  u8 rgb[4] = {0, 0, 0, 0};  // red, green, blue, reserved
  u16 lns = 0;
  u16 we = 0;
  u16 flags = 0x0009;
  u16 icv = 0x004D;

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    visit("rgb", self.rgb[0]);
    visit("rgb", self.rgb[1]);
    visit("rgb", self.rgb[2]);
    visit("rgb", self.rgb[3]);
    visit("lns", self.lns);
    visit("we", self.we);
    visit("flags", self.flags);
    visit("icv", self.icv);
  }
};

// AreaFormat (0x100a): A fill: colours, pattern, flags and colour indexes.
struct AreaFormat : FixedRecord<AreaFormat> {
  static constexpr u16 kId = 0x100A;
  static constexpr const char* kName = "AreaFormat";
  u8 rgbFore[4] = {255, 255, 255, 0};  // red, green, blue, reserved
  u8 rgbBack[4] = {0, 0, 0, 0};  // red, green, blue, reserved
  u16 fls = 1;
  u16 flags = 0x0001;
  u16 icvFore = 0x004E;
  u16 icvBack = 0x004D;

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    visit("rgbFore", self.rgbFore[0]);
    visit("rgbFore", self.rgbFore[1]);
    visit("rgbFore", self.rgbFore[2]);
    visit("rgbFore", self.rgbFore[3]);
    visit("rgbBack", self.rgbBack[0]);
    visit("rgbBack", self.rgbBack[1]);
    visit("rgbBack", self.rgbBack[2]);
    visit("rgbBack", self.rgbBack[3]);
    visit("fls", self.fls);
    visit("flags", self.flags);
    visit("icvFore", self.icvFore);
    visit("icvBack", self.icvBack);
  }
};

// PicF (0x103c): How a picture fills an area.
struct PicF : FixedRecord<PicF> {
  static constexpr u16 kId = 0x103C;
  static constexpr const char* kName = "PicF";
  u16 ptyp = 0;
  u16 unused = 0;
  u16 flags = 0;
  double numScale = 0;

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    visit("ptyp", self.ptyp);
    visit("unused", self.unused);
    visit("flags", self.flags);
    visit("numScale", self.numScale);
  }
};

// DefaultText (0x1024): Which class of texts the following attached label formats.
KORVO_VALUE_RECORD(DefaultText, u16, 0x1024, id, 2)

// Series (0x1003): A series: data types and counts of categories, values and bubble sizes.
struct Series : FixedRecord<Series> {
  static constexpr u16 kId = 0x1003;
  static constexpr const char* kName = "Series";
  u16 sdtX = 3;
  u16 sdtY = 1;
  u16 cValx = 5;
  u16 cValy = 5;
  u16 sdtBSize = 1;
  u16 cValBSize = 0;

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    visit("sdtX", self.sdtX);
    visit("sdtY", self.sdtY);
    visit("cValx", self.cValx);
    visit("cValy", self.cValy);
    visit("sdtBSize", self.sdtBSize);
    visit("cValBSize", self.cValBSize);
  }
};

// DataFormat (0x1006): Which series or point the following formats apply to.
struct DataFormat : FixedRecord<DataFormat> {
  static constexpr u16 kId = 0x1006;
  static constexpr const char* kName = "DataFormat";
  u16 xi = 0xFFFF;
  u16 yi = 0;
  u16 iss = 0;
  u16 flags = 0;

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    visit("xi", self.xi);
    visit("yi", self.yi);
    visit("iss", self.iss);
    visit("flags", self.flags);
  }
};

// Chart3DBarShape (0x105f): Shape of 3-D bars: riser and taper.
struct Chart3DBarShape : FixedRecord<Chart3DBarShape> {
  static constexpr u16 kId = 0x105F;
  static constexpr const char* kName = "Chart3DBarShape";
  u8 riser = 0;
  u8 taper = 0;

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    visit("riser", self.riser);
    visit("taper", self.taper);
  }
};

// SerFmt (0x105D): Series flags: smoothed line, 3-D bubbles, shadow.
KORVO_VALUE_RECORD(SerFmt, u16, 0x105D, flags, 0)

// MarkerFormat (0x1009): Data-point markers.
struct MarkerFormat : FixedRecord<MarkerFormat> {
  static constexpr u16 kId = 0x1009;
  static constexpr const char* kName = "MarkerFormat";
  u8 rgbFore[4] = {0, 0, 0, 0};  // red, green, blue, reserved
  u8 rgbBack[4] = {0, 0, 0, 0};  // red, green, blue, reserved
  u16 imk = 0;
  u16 flags = 0;
  u16 icvFore = 0;
  u16 icvBack = 0;
  u32 miSize = 0;

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    visit("rgbFore", self.rgbFore[0]);
    visit("rgbFore", self.rgbFore[1]);
    visit("rgbFore", self.rgbFore[2]);
    visit("rgbFore", self.rgbFore[3]);
    visit("rgbBack", self.rgbBack[0]);
    visit("rgbBack", self.rgbBack[1]);
    visit("rgbBack", self.rgbBack[2]);
    visit("rgbBack", self.rgbBack[3]);
    visit("imk", self.imk);
    visit("flags", self.flags);
    visit("icvFore", self.icvFore);
    visit("icvBack", self.icvBack);
    visit("miSize", self.miSize);
  }
};

// PieFormat (0x100B): Distance of a pie slice from the centre, percent.
KORVO_VALUE_RECORD(PieFormat, u16, 0x100B, pcExplode, 0)

// SerToCrt (0x1045): The chart group that plots the series.
KORVO_VALUE_RECORD(SerToCrt, u16, 0x1045, id, 0)

// SerParent (0x104A): The series (one-based) a trend line or error bars belong to.
KORVO_VALUE_RECORD(SerParent, u16, 0x104A, series, 0)

// SerAuxTrend (0x104b): A trend line.
struct SerAuxTrend : FixedRecord<SerAuxTrend> {
  static constexpr u16 kId = 0x104B;
  static constexpr const char* kName = "SerAuxTrend";
  u8 regt = 0;
  u8 ordUser = 0;
  u32 numInterceptLow = 0;
  u32 numInterceptHigh = 0;
  u8 fEquation = 0;
  u8 fRSquared = 0;
  double numForecast = 0;
  double numBackcast = 0;

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    visit("regt", self.regt);
    visit("ordUser", self.ordUser);
    visit("numInterceptLow", self.numInterceptLow);
    visit("numInterceptHigh", self.numInterceptHigh);
    visit("fEquation", self.fEquation);
    visit("fRSquared", self.fRSquared);
    visit("numForecast", self.numForecast);
    visit("numBackcast", self.numBackcast);
  }
};

// SerAuxErrBar (0x105b): Error bars.
struct SerAuxErrBar : FixedRecord<SerAuxErrBar> {
  static constexpr u16 kId = 0x105B;
  static constexpr const char* kName = "SerAuxErrBar";
  u8 sertm = 0;
  u8 ebsrc = 0;
  u8 fTeeTop = 0;
  u8 reserved = 0;
  double numValue = 0;
  u16 cnum = 0;

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    visit("sertm", self.sertm);
    visit("ebsrc", self.ebsrc);
    visit("fTeeTop", self.fTeeTop);
    visit("reserved", self.reserved);
    visit("numValue", self.numValue);
    visit("cnum", self.cnum);
  }
};

// LegendException (0x1043): A legend entry with its own settings.
struct LegendException : FixedRecord<LegendException> {
  static constexpr u16 kId = 0x1043;
  static constexpr const char* kName = "LegendException";
  u16 iss = 0;
  u16 flags = 0;

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    visit("iss", self.iss);
    visit("flags", self.flags);
  }
};

// Text (0x1025): Placement and appearance of a chart text.
struct Text : FixedRecord<Text> {
  static constexpr u16 kId = 0x1025;
  static constexpr const char* kName = "Text";
  enum HorAlign : u8 { HorLeft = 1, HorCenter = 2, HorRight = 3, HorJustify = 4, HorDistributed = 7 };
  enum VerAlign : u8 { VerTop = 1, VerCenter = 2, VerBottom = 3, VerJustify = 4, VerDistributed = 7 };
  enum BkgMode : u16 { Transparent = 1, Opaque = 2 };
  enum ReadingOrder : u16 { Context = 0, LeftToRight = 1, RightToLeft = 2 };

  HorAlign horAlign() const { return HorAlign(at); }
  void setHorAlign(HorAlign value) { at = value; }
  VerAlign verAlign() const { return VerAlign(vat); }
  void setVerAlign(VerAlign value) { vat = value; }
  BkgMode bkgMode() const { return BkgMode(wBkgMode); }
  void setBkgMode(BkgMode value) { wBkgMode = value; }
  int getX() const { return static_cast<int32_t>(x); }
  void setX(int value) { x = static_cast<u32>(value); }
  int getY() const { return static_cast<int32_t>(y); }
  void setY(int value) { y = static_cast<u32>(value); }
  int width() const { return static_cast<int32_t>(dx); }
  void setWidth(int value) { dx = static_cast<u32>(value); }
  int height() const { return static_cast<int32_t>(dy); }
  void setHeight(int value) { dy = static_cast<u32>(value); }
  unsigned short getIcvText() const { return icvText; }
  void setIcvText(unsigned short value) { icvText = value; }
  unsigned char getDlp() const { return dlp & 0x0F; }
  void setDlp(unsigned char value) { dlp = u16((dlp & ~0x000F) | (value & 0x0F)); }
  ReadingOrder readingOrder() const { return ReadingOrder(dlp >> 14); }
  void setReadingOrder(ReadingOrder value) { dlp = u16((dlp & 0x3FFF) | ((value & 3) << 14)); }
  unsigned short rotation() const { return trot; }
  void setRotation(unsigned short value) { trot = value; }
  bool flag(u16 bit) const { return (flags & bit) != 0; }
  void setFlag(u16 bit, bool on) { flags = u16(on ? (flags | bit) : (flags & ~bit)); }
  bool autoColor() const { return flag(0x0001); }
  void setAutoColor(bool on) { setFlag(0x0001, on); }
  bool showKey() const { return flag(0x0002); }
  void setShowKey(bool on) { setFlag(0x0002, on); }
  bool showValue() const { return flag(0x0004); }
  void setShowValue(bool on) { setFlag(0x0004, on); }
  bool autoText() const { return flag(0x0010); }
  void setAutoText(bool on) { setFlag(0x0010, on); }
  bool generated() const { return flag(0x0020); }
  void setGenerated(bool on) { setFlag(0x0020, on); }
  bool deleted() const { return flag(0x0040); }
  void setDeleted(bool on) { setFlag(0x0040, on); }
  bool autoMode() const { return flag(0x0080); }
  void setAutoMode(bool on) { setFlag(0x0080, on); }
  bool showLabelAndPerc() const { return flag(0x0800); }
  void setShowLabelAndPerc(bool on) { setFlag(0x0800, on); }
  bool showPercent() const { return flag(0x1000); }
  void setShowPercent(bool on) { setFlag(0x1000, on); }
  bool showBubbleSizes() const { return flag(0x2000); }
  void setShowBubbleSizes(bool on) { setFlag(0x2000, on); }
  bool showLabel() const { return flag(0x4000); }
  void setShowLabel(bool on) { setFlag(0x4000, on); }
  u8 at = 2;
  u8 vat = 2;
  u16 wBkgMode = 1;
  u8 rgbText[4] = {0, 0, 0, 0};  // red, green, blue, reserved
  u32 x = u32(-40);
  u32 y = u32(-57);
  u32 dx = 0;
  u32 dy = 0;
  u16 flags = 0x00B1;
  u16 icvText = 0x004D;
  u16 dlp = 0x1020;
  u16 trot = 0;

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    visit("at", self.at);
    visit("vat", self.vat);
    visit("wBkgMode", self.wBkgMode);
    visit("rgbText", self.rgbText[0]);
    visit("rgbText", self.rgbText[1]);
    visit("rgbText", self.rgbText[2]);
    visit("rgbText", self.rgbText[3]);
    visit("x", self.x);
    visit("y", self.y);
    visit("dx", self.dx);
    visit("dy", self.dy);
    visit("flags", self.flags);
    visit("icvText", self.icvText);
    visit("dlp", self.dlp);
    visit("trot", self.trot);
  }
};

// ObjectLink (0x1027): What a text labels: 1 chart title, 2 value, 3 category and 7 series axis title, 4 a data label.
struct ObjectLink : FixedRecord<ObjectLink> {
  static constexpr u16 kId = 0x1027;
  static constexpr const char* kName = "ObjectLink";
  u16 wLinkObj = 1;
  u16 wLinkVar1 = 0;
  u16 wLinkVar2 = 0;

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    visit("wLinkObj", self.wLinkObj);
    visit("wLinkVar1", self.wLinkVar1);
    visit("wLinkVar2", self.wLinkVar2);
  }
};

// WriteProtect (0x0086): The chart sheet is write-protected; no data.
struct WriteProtect : FixedRecord<WriteProtect> {
  static constexpr u16 kId = 0x0086;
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
// Area (0x101A): area chart group; the class is AreaRecord, its messages name the record Area.
struct AreaRecord : FixedRecord<AreaRecord> {
  static constexpr u16 kId = 0x101A;
  static constexpr const char* kName = "Area";
  u16 flags = 0;

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) { visit("flags", self.flags); }
};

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

// Pos (0x104F): position modes and the four coordinates (signed) of a chart element.
struct Pos : FixedRecord<Pos> {
  static constexpr u16 kId = 0x104F;
  static constexpr const char* kName = "Pos";
  enum PositionMode : u16 { MDFX = 0, MDABS = 1, MDPARENT = 2, MDKTH = 3, MDCHART = 5 };

  u16 mdTopLt = MDPARENT;
  u16 mdBotRt = MDPARENT;
  u16 x1 = 0, unused1 = 0, y1 = 0, unused2 = 0, x2 = 0, unused3 = 0, y2 = 0, unused4 = 0;

  PositionMode positionModeUpperLeft() const { return PositionMode(mdTopLt); }
  void setPositionModeUpperLeft(PositionMode mode) { mdTopLt = mode; }
  PositionMode positionModeLowerRight() const { return PositionMode(mdBotRt); }
  void setPositionModeLowerRight(PositionMode mode) { mdBotRt = mode; }
  short x() const { return static_cast<short>(x1); }
  void setX(short value) { x1 = static_cast<u16>(value); }
  short y() const { return static_cast<short>(y1); }
  void setY(short value) { y1 = static_cast<u16>(value); }
  short width() const { return static_cast<short>(x2); }
  void setWidth(short value) { x2 = static_cast<u16>(value); }
  short height() const { return static_cast<short>(y2); }
  void setHeight(short value) { y2 = static_cast<u16>(value); }

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    visit("mdTopLt", self.mdTopLt);
    visit("mdBotRt", self.mdBotRt);
    visit("x1", self.x1);
    visit("unused1", self.unused1);
    visit("y1", self.y1);
    visit("unused2", self.unused2);
    visit("x2", self.x2);
    visit("unused3", self.unused3);
    visit("y2", self.y2);
    visit("unused4", self.unused4);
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

// DataLabExt (0x086A): a future-record header that must name its own record type; another type
// gives "DataLabExt is incorrect" once the 12 bytes are read.
struct DataLabExt : FixedRecord<DataLabExt> {
  static constexpr u16 kId = 0x086A;
  static constexpr const char* kName = "DataLabExt";

  FrtHeader frtHeader;

  long read(Xls& xls, u16 size) {
    long n = FixedRecord<DataLabExt>::read(xls, size);
    if (frtHeader.rt() != kId) throw kverror("DataLabExt is incorrect");
    return n;
  }
  long read(Xls& xls) { return 4 + read(xls, readHeader(xls, kId, kName)); }

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) { FrtHeader::fields(self.frtHeader, visit); }
};

}  // namespace chart
}  // namespace korvo
