// Row (0x0208): the properties of one row: height, outline level, visibility and its format.
#pragma once

#include "biff/stream/FixedRecord.h"

namespace korvo {

// A sheet holds one per row, so the record holds no tail of its own (a pointer each would add
// almost a byte per cell of a large sheet): the sheet keeps the rare bytes after its 16 beside
// it, by row.
class Row : public FixedRecord<Row, Row, NoTail> {
public:
  static constexpr u16 kId = 0x0208;
  static constexpr const char* kName = "Row";

  u16 row() const { return rw_; }
  void setRow(u16 row) { rw_ = row; }
  u16 colMic() const { return colMic_; }
  u16 colMac() const { return colMac_; }
  // First column with a cell and one past the last; the sheet writer refreshes them.
  void setCols(u16 first, u16 lastPlusOne) { colMic_ = first; colMac_ = lastPlusOne; }
  u16 height() const { return miyRw_; }
  void setHeight(u16 twips) { miyRw_ = twips; }
  u16 flags() const { return flags_; }
  void setFlags(u16 flags) { flags_ = flags; }
  u16 xfWord() const { return xfWord_; }
  void setXfWord(u16 word) { xfWord_ = word; }

  int outlevel() const { return flags_ & 7; }
  void setOutlevel(int level) { flags_ = u16((flags_ & 0xFFF8) | (level & 7)); }
  bool collapsed() const { return (flags_ & kCollapsed) != 0; }
  void setCollapsed(bool on) { setBit(kCollapsed, on); }
  bool hidden() const { return (flags_ & kHidden) != 0; }
  void setHidden(bool on) { setBit(kHidden, on); }
  bool isFormatted() const { return (flags_ & kFormatted) != 0; }
  u16 xfe() const { return xfWord_ & 0x0FFF; }

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    visit("rw", self.rw_);
    visit("colMic", self.colMic_);
    visit("colMac", self.colMac_);
    visit("miyRw", self.miyRw_);
    visit("reserved1", self.reserved1_);
    visit("unused1", self.unused1_);
    visit("flags", self.flags_);
    visit("ixfe_val", self.xfWord_);
  }

private:
  static constexpr u16 kCollapsed = 0x0010;
  static constexpr u16 kHidden = 0x0020;
  static constexpr u16 kFormatted = 0x0080;
  void setBit(u16 bit, bool on) { flags_ = u16(on ? flags_ | bit : flags_ & ~bit); }

  u16 rw_ = 0;
  u16 colMic_ = 0;
  u16 colMac_ = 1;
  u16 miyRw_ = 255;
  u16 reserved1_ = 0;
  u16 unused1_ = 0;
  u16 flags_ = 0x0100;  // bits 8-15 are reserved and set in new records
  u16 xfWord_ = 0x000F;
};

}  // namespace korvo
