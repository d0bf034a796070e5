// The records of frames, fills and texts: the frame, line and area formats, the picture fill,
// the chart text, its link, the default-text class and the data-label extension.
#pragma once

#include "biff/chart/ChartRecord.h"

namespace korvo {
namespace chart {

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
    visitEach(visit, "rgb", self.rgb);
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
    visitEach(visit, "rgbFore", self.rgbFore);
    visitEach(visit, "rgbBack", self.rgbBack);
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
    visitEach(visit, "rgbText", self.rgbText);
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

// DefaultText (0x1024): Which class of texts the following attached label formats.
KORVO_VALUE_RECORD(DefaultText, u16, 0x1024, id, 2)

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
