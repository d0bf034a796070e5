// The records of series: the series, the formats of a series or point, the link to the chart
// group, trend lines, error bars and legend exceptions.
#pragma once

#include "biff/chart/ChartRecord.h"

namespace korvo {
namespace chart {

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
    visitEach(visit, "rgbFore", self.rgbFore);
    visitEach(visit, "rgbBack", self.rgbBack);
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

}  // namespace chart
}  // namespace korvo
