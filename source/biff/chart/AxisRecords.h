// The records of axes: the axis group, positions, the axis and its scaling, tick marks, fonts and
// lines, the plot-area marker and the axis-group count.
#pragma once

#include "biff/chart/ChartRecord.h"

namespace korvo {
namespace chart {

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
    visitEach(visit, "rgb", self.rgb);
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

}  // namespace chart
}  // namespace korvo
