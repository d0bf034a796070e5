// The class template between the base and every concrete OfficeArt record: it fixes the record
// type's identity (ver, instance, type, len) and which of those fields `check` compares
// (mask bit 0 ver, bit 1 type, bit 2 instance, bit 3 len). Used alone it is the complete class
// of records held as a header only.
#pragma once

#include "biff/drawing/OfficeArtRecordBase.h"

namespace korvo {

template <u8 Mask, u8 Ver, u16 Inst, u16 Type, u32 Len>
class OfficeArtRecord : public OfficeArtRecordBase {
public:
  OfficeArtRecord() { this->header = OfficeArtRecordHeader(Ver, Inst, Type, Len); }

  OfficeArtRecordBase* clone() const override { return new OfficeArtRecord(*this); }

  bool check() const override {
    const OfficeArtRecordHeader& h = this->header;
    if ((Mask & 1) && h.ver() != Ver) return false;
    if ((Mask & 2) && h.type() != Type) return false;
    if ((Mask & 4) && h.instance() != Inst) return false;
    if ((Mask & 8) && h.len() != Len) return false;
    return true;
  }
};

}  // namespace korvo
