// A picture store entry (FBSE, 0xF007): the picture's kind, identifier, byte count and
// reference count, and an optional name. The picture record that follows an entry in the store
// counts as embedded in it (an entry made by the library has len = 36 + cbName + the picture
// record's size) but is a record of its own in the store.
#pragma once

#include <string>

#include "biff/drawing/OfficeArtRecord.h"

namespace korvo {

struct Uid {
  u8 bytes[16] = {};
};

class OfficeArtFBSE : public OfficeArtRecord<3, 2, 0, OfficeArtType::kFBSE, 0> {
public:
  // Before reading: kind PNG (6), len 36, the defaults.
  OfficeArtFBSE();
  // The entry of a new picture whose record counts blipSize bytes; written with the len set here.
  OfficeArtFBSE(const Uid& uid, unsigned long blipSize);

  OfficeArtRecordBase* clone() const override { return new OfficeArtFBSE(*this); }
  // A header other than ver 2 / type 0xF007 throws "error in record OfficeArtFBSE #1".
  u64 read(Xls& xls, u16& remaining) override;
  // Every field is written whole; a name as one item.
  u64 write(Xls& xls, u16& remaining) override;
  u64 size() const override { return this->absent ? 0 : 8 + 36 + u64(cbName); }

  // size = n and len = 36 + cbName + n.
  void setBlipSize(unsigned long n);

  u8 btWin32 = 6;
  u8 btMacOS = 6;
  u8 rgbUid[16] = {};
  u16 tag = 0xFF;
  u32 blipSize = 0;  // the `size` field: the picture record's byte count, header included
  u32 cRef = 0;
  u32 foDelay = 0;
  u8 unused1 = 0;
  u8 cbName = 0;
  u8 unused2 = 0;
  u8 unused3 = 0;
  // The name without its terminating null: cbName / 2 - 1 UTF-16 units as read.
  std::wstring name;
};

}  // namespace korvo
