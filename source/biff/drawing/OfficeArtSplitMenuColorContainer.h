// The split-menu colours of the drawing group (0xF11E): four colours.
#pragma once

#include "biff/drawing/OfficeArtRecord.h"

namespace korvo {

class OfficeArtSplitMenuColorContainer : public OfficeArtRecord<15, 0, 4, OfficeArtType::kSplitMenuColorContainer, 16> {
public:
  OfficeArtSplitMenuColorContainer() { this->absent = true; }

  OfficeArtRecordBase* clone() const override { return new OfficeArtSplitMenuColorContainer(*this); }
  u64 read(Xls& xls, u16& remaining) override;
  u64 write(Xls& xls, u16& remaining) override;
  u64 size() const override { return this->absent ? 0 : 24; }
  // The four default colours; presence is left as it is.
  void setDefaults();

  u32 colors[4] = {0x0800000D, 0x0800000C, 0x08000017, 0x100000F7};
};

}  // namespace korvo
