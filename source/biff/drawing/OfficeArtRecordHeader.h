// The 8-byte header in front of every OfficeArt record: a word holding the version (bits 0-3)
// and the instance (bits 4-15), the record type and the length of the data after the header.
#pragma once

#include "biff/stream/Xls.h"
#include "biff/drawing/OfficeArtTypes.h"

namespace korvo {

class OfficeArtRecordHeader {
public:
  OfficeArtRecordHeader() = default;
  OfficeArtRecordHeader(u8 ver, u16 instance, u16 type, u32 len)
      : verInst_(static_cast<u16>((ver & 0xF) | (instance << 4))), type_(type), len_(len) {}

  u16 ver() const { return verInst_ & 0xF; }
  u16 instance() const { return verInst_ >> 4; }
  u16 type() const { return type_; }
  u32 len() const { return len_; }
  // Each setter leaves the other field of the shared word as it was.
  void setVer(u16 ver) { verInst_ = static_cast<u16>((verInst_ & 0xFFF0) | (ver & 0xF)); }
  void setInstance(u16 instance) { verInst_ = static_cast<u16>((verInst_ & 0xF) | (instance << 4)); }
  void setType(u16 type) { type_ = type; }
  void setLen(u32 len) { len_ = len; }

  void swap(OfficeArtRecordHeader& other);
  void reset() { *this = OfficeArtRecordHeader(); }
  static u64 size() { return 8; }

  // Continue-aware: any of the three fields may be split by a record boundary. Return 8.
  u64 read(Xls& xls, u16& remaining);
  u64 write(Xls& xls, u16& remaining) const;

private:
  u16 verInst_ = 0;
  u16 type_ = 0;
  u32 len_ = 0;
};

}  // namespace korvo
