// The recently used colours of the drawing group (0xF11A): the header's instance counts them.
#pragma once

#include <vector>

#include "biff/drawing/OfficeArtRecord.h"

namespace korvo {

class OfficeArtColorMRUContainer : public OfficeArtRecord<3, 0, 0, OfficeArtType::kColorMRUContainer, 0> {
public:
  OfficeArtColorMRUContainer() { this->absent = true; }

  OfficeArtRecordBase* clone() const override { return new OfficeArtColorMRUContainer(*this); }
  u64 read(Xls& xls, u16& remaining) override;
  // Starts as a whole in a new Continue record when it does not fit in the current one.
  u64 write(Xls& xls, u16& remaining) override;
  // Header and the colours held.
  u64 size() const override;

  std::vector<u32> colors;
};

}  // namespace korvo
