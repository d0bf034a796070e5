// ColInfo (0x007D): width, default format, visibility and outline level of a range of columns.
#pragma once

#include "biff/stream/FixedRecord.h"

namespace korvo {

class ColInfo : public FixedRecord<ColInfo> {
public:
  static constexpr u16 kId = 0x007D;
  static constexpr const char* kName = "ColInfo";

  // Writers disagree on the reserved tail: 10, 11 and 12 bytes all occur. An 11-byte record
  // gives its last byte as the low byte of the reserved field; bytes after the 12 are kept and
  // written back after them. Anything shorter than the five fields is refused rather than read
  // past its end.
  long read(Xls& xls, u16 size) {
    if (size >= kFixed + 2) return FixedRecord<ColInfo>::read(xls, size);
    if (size < kFixed) throw sizeError(kName);
    tail_.clear();
    long n = 0;
    n += xls.readInt16(&colFirst_);
    n += xls.readInt16(&colLast_);
    n += xls.readInt16(&coldx_);
    n += xls.readInt16(&ixfe_);
    n += xls.readInt16(&flags_);
    if (size == kFixed + 1) {
      u8 low = 0;
      n += xls.read(reinterpret_cast<char*>(&low), 1);
      unused2_ = low;
    }
    return n;
  }
  long read(Xls& xls) { return 4 + read(xls, readHeader(xls, kId, kName)); }

  u16 colFirst() const { return colFirst_; }
  u16 colLast() const { return colLast_; }
  void setCols(u16 first, u16 last) { colFirst_ = first; colLast_ = last; }
  u16 width() const { return coldx_; }
  void setWidth(u16 width) { coldx_ = width; }
  u16 xf() const { return ixfe_; }
  void setXf(u16 xf) { ixfe_ = xf; }
  u16 flags() const { return flags_; }
  void setFlags(u16 flags) { flags_ = flags; }
  u16 reserved() const { return unused2_; }
  // Forgets the bytes the record had after its fields (for a piece of a record cut in two).
  void clearTail() { tail_.clear(); }

  bool hidden() const { return (flags_ & kHidden) != 0; }
  void setHidden(bool on) { setBit(kHidden, on); }
  int outlevel() const { return (flags_ >> 8) & 7; }
  void setOutlevel(int level) { flags_ = u16((flags_ & 0xF8FF) | ((level & 7) << 8)); }
  bool collapsed() const { return (flags_ & kCollapsed) != 0; }
  void setCollapsed(bool on) { setBit(kCollapsed, on); }

  // Same width, format and flags; the column range and the reserved field do not count.
  bool isEqual(const ColInfo& other) const {
    return coldx_ == other.coldx_ && ixfe_ == other.ixfe_ && flags_ == other.flags_;
  }
  bool operator<(const ColInfo& other) const { return colFirst_ < other.colFirst_; }

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    visit("colFirst", self.colFirst_);
    visit("colLast", self.colLast_);
    visit("coldx", self.coldx_);
    visit("ixfe", self.ixfe_);
    visit("flags", self.flags_);
    visit("unused2", self.unused2_);
  }

private:
  static constexpr u16 kFixed = 10;
  static constexpr u16 kHidden = 0x0001;
  static constexpr u16 kCollapsed = 0x1000;
  void setBit(u16 bit, bool on) { flags_ = u16(on ? flags_ | bit : flags_ & ~bit); }

  u16 colFirst_ = 0;
  u16 colLast_ = 0;
  u16 coldx_ = 0;
  u16 ixfe_ = 0;
  u16 flags_ = 0;
  u16 unused2_ = 0;
};

}  // namespace korvo
