// The view records of a sheet: Window2 (display flags, first visible cell), Pane (split or
// frozen panes), Selection (selected ranges of a pane), Scl (zoom), SheetExt (tab colour) and
// PhoneticInfo (phonetic settings of East Asian text). Chart sheets use Window2, Pane, Scl and
// SheetExt as well.
#pragma once

#include <vector>

#include "biff/stream/FixedRecord.h"
#include "biff/stream/FrtHeader.h"
#include "biff/stream/Ref8.h"
#include "biff/sheet/RefU.h"

namespace korvo {

// Window2 (0x023E): 18 bytes in BIFF8 (10 in BIFF5, and in some BIFF8 writers).
class Window2 : public FixedRecord<Window2> {
public:
  static constexpr u16 kId = 0x023E;
  static constexpr const char* kName = "Window2";
  static constexpr u16 kShowGridlines = 0x0002;
  static constexpr u16 kFrozen = 0x0008;
  static constexpr u16 kRightToLeft = 0x0040;
  static constexpr u16 kFrozenNoSplit = 0x0100;
  static constexpr u16 kSelected = 0x0200;

  // A window with the given flags, its first visible cell A1 and the default header colour.
  explicit Window2(u16 flags = 0x04B6) : grbit_(flags) {}

  // A BIFF5 body (10 bytes: the flags, the first cell, an RGB header colour that is dropped)
  // or a BIFF8 body of 10 bytes or of 18 and more (bytes after the 18 are kept and written back
  // after them); another size: "Window2 size is incorrect". Written back with 18 bytes or more.
  long read(Xls& xls, u16 size, bool biff5);
  long read(Xls& xls) { return 4 + read(xls, readHeader(xls, kId, kName), false); }
  using FixedRecord<Window2>::write;

  u16 flags() const { return grbit_; }
  bool flag(u16 bit) const { return (grbit_ & bit) != 0; }
  void setFlag(u16 bit, bool on) { grbit_ = on ? u16(grbit_ | bit) : u16(grbit_ & ~bit); }
  bool frozenRt() const { return flag(kFrozen); }
  void setFrozenRt(bool on) { setFlag(kFrozen, on); }
  bool frozenNoSplit() const { return flag(kFrozenNoSplit); }
  void setFrozenNoSplit(bool on) { setFlag(kFrozenNoSplit, on); }
  bool selected() const { return flag(kSelected); }
  void setSelected(bool on) { setFlag(kSelected, on); }
  bool rightToLeft() const { return flag(kRightToLeft); }
  void setRightToLeft(bool on) { setFlag(kRightToLeft, on); }
  u16 topRow() const { return rwTop_; }
  u16 leftCol() const { return colLeft_; }
  void setTopLeft(u16 row, u16 col) {
    rwTop_ = row;
    colLeft_ = col;
  }

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    visit("grbit", self.grbit_);
    visit("rwTop", self.rwTop_);
    visit("colLeft", self.colLeft_);
    visit("icvHdr", self.icvHdr_);
    visit("reserved2", self.reserved2_);
    visit("wScaleSLV", self.wScaleSLV_);
    visit("wScaleNormal", self.wScaleNormal_);
    visit("unused", self.unused_);
    visit("reserved3", self.reserved3_);
  }

private:
  u16 grbit_;
  u16 rwTop_ = 0;
  u16 colLeft_ = 0;
  u16 icvHdr_ = 0x0040;
  u16 reserved2_ = 0;
  u16 wScaleSLV_ = 0;
  u16 wScaleNormal_ = 0;
  u16 unused_ = 0;
  u16 reserved3_ = 0;
};

// Pane (0x0041), 10 bytes: where the window is split or frozen and which pane is active. A
// sheet without the record has none (`absent`), and writes none.
class Pane : public FixedRecord<Pane> {
public:
  static constexpr u16 kId = 0x0041;
  static constexpr const char* kName = "Pane";

  long read(Xls& xls, u16 size) {
    const long n = FixedRecord<Pane>::read(xls, size);
    absent_ = false;
    return n;
  }
  long read(Xls& xls) { return 4 + read(xls, readHeader(xls, kId, kName)); }
  long write(Xls& xls) const { return absent_ ? 0 : FixedRecord<Pane>::write(xls); }

  bool absent() const { return absent_; }
  // Columns left of the split and rows above it; the first row and column of the other panes.
  u16 horizontalSplit() const { return x_; }
  u16 verticalSplit() const { return y_; }
  u8 activePane() const { return pnnAcct_; }
  // Freezes the first `rows` rows and `cols` columns; the active pane is the lower right one
  // that exists.
  void freeze(u16 rows, u16 cols);
  // Whether pane `pnn` (0 lower right, 1 upper right, 2 lower left, 3 upper left) is there when
  // rows above and columns left of the split are frozen.
  static bool exists(u8 pnn, bool rows, bool cols) {
    switch (pnn) {
      case 0: return rows && cols;
      case 1: return cols;
      case 2: return rows;
      default: return true;
    }
  }

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    visit("x", self.x_);
    visit("y", self.y_);
    visit("rwTop", self.rwTop_);
    visit("colLeft", self.colLeft_);
    visit("pnnAcct", self.pnnAcct_);
    visit("reserved", self.reserved_);
  }

private:
  u16 x_ = 0;
  u16 y_ = 0;
  u16 rwTop_ = 0;
  u16 colLeft_ = 0;
  u8 pnnAcct_ = 3;
  u8 reserved_ = 0;
  bool absent_ = true;
};

// Selection (0x001D): the active cell and the selected ranges of one pane.
class Selection {
public:
  static constexpr u16 kId = 0x001D;
  static constexpr const char* kName = "Selection";
  static bool checkBegin(u16 id) { return id == kId; }

  // Pane 3, active cell A1, one range A1:A1.
  Selection() : refs_(1) {}
  // A body under 9 bytes, or one whose range count does not fit in it: "Selection size is
  // incorrect"; bytes after the ranges are kept and written back after them.
  long read(Xls& xls, u16 size);
  long read(Xls& xls) { return 4 + read(xls, readHeader(xls, kId, kName)); }
  long write(Xls& xls) const;

  u8 pane() const { return pnn_; }
  const std::vector<RefU>& ranges() const { return refs_; }

private:
  u8 pnn_ = 3;
  u16 rwAct_ = 0;
  u16 colAct_ = 0;
  u16 irefAct_ = 0;
  std::vector<RefU> refs_;
  RecordTail tail_;
};

// Scl (0x00A0): the zoom as a fraction.
class Scl : public FixedRecord<Scl> {
public:
  static constexpr u16 kId = 0x00A0;
  static constexpr const char* kName = "Scl";

  // Percent, rounded down; 0 for a zero denominator or a negative fraction.
  unsigned zoom() const {
    const int n = int16_t(nscl_), d = int16_t(dscl_);
    return d == 0 || n * d < 0 ? 0u : unsigned(n * 100 / d);
  }
  void setZoom(unsigned zoom) {
    nscl_ = u16(zoom & 0xFFFF);
    dscl_ = 100;
  }

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    visit("nscl", self.nscl_);
    visit("dscl", self.dscl_);
  }

private:
  u16 nscl_ = 100;  // both signed 16-bit in the file
  u16 dscl_ = 100;
};

// SheetExt (0x0862): the sheet tab's colour, as a palette index (size 20) or also as an RGB
// colour (size 40). Size 0: no colour set, nothing written.
class SheetExt {
public:
  static constexpr u16 kId = 0x0862;
  static constexpr const char* kName = "SheetExt";
  static bool checkBegin(u16 id) { return id == kId; }

  SheetExt() { frt_.setRt(kId); }
  // The body must be 20 bytes, or 40 when its size field says so: else "SheetExt size is
  // incorrect", before anything past the body is read.
  long read(Xls& xls, u16 size);
  long read(Xls& xls) { return 4 + read(xls, readHeader(xls, kId, kName)); }
  long write(Xls& xls) const;

  u32 size() const { return cb_; }
  // True once read or set: a record read is written back, whatever its cb says.
  bool present() const { return present_; }
  // A palette colour (its low 7 bits).
  void setColor(unsigned color);
  // An RGB colour; each component taken modulo 256.
  void setColor(int red, int green, int blue);

private:
  FrtHeader frt_;
  bool present_ = false;
  u32 cb_ = 0;
  u32 flags_ = 0;
  // The optional part: flags, then a CFColor (type, value, tint).
  u32 optFlags_ = 0;
  u32 xclrType_ = 0;
  u32 xclrValue_ = 0;
  double numTint_ = 0;
};

// PhoneticInfo (0x00EF): the font and settings of phonetic text, and the ranges that show it.
class PhoneticInfo {
public:
  static constexpr u16 kId = 0x00EF;
  static constexpr const char* kName = "PhoneticInfo";
  static bool checkBegin(u16 id) { return id == kId; }

  // The body must be 6 + 8 bytes for each range it counts: else "PhoneticInfo size is
  // incorrect".
  long read(Xls& xls, u16 size);
  // Nothing for a sheet read from a file that had no PhoneticInfo: its records stay as they
  // were.
  long write(Xls& xls) const;
  // A sheet read from a file has the record only when the file had it.
  void setAbsent() { absent_ = true; }

private:
  bool absent_ = false;
  u16 ifnt_ = 0;
  u16 phs_ = 0x0037;
  std::vector<Ref8> refs_;
};

}  // namespace korvo
