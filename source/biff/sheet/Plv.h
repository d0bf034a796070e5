// Plv (0x088B): the page-layout view of a sheet's window (worksheet or chart sheet): a
// future-record header, the zoom of the view in percent and its flags (bit 0 fPageLayoutView,
// bit 1 fRulerVisible, bit 2 fWhitespaceHidden). Exactly 16 bytes.
#pragma once

#include "biff/stream/FixedRecord.h"
#include "biff/stream/FrtHeader.h"

namespace korvo {

struct Plv : FixedRecord<Plv> {
  static constexpr u16 kId = 0x088B;
  static constexpr const char* kName = "Plv";
  // Any other length gives "Plv size is incorrect": the record has no room for more.
  static bool acceptsSize(u16 size, u16 layout) { return size == layout; }

  FrtHeader frtHeader;
  u16 wScalePLV = 0;
  u16 flags = 0;

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    FrtHeader::fields(self.frtHeader, visit);
    visit("wScalePLV", self.wScalePLV);
    visit("flags", self.flags);
  }
};

}  // namespace korvo
