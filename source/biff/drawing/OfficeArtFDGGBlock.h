// The drawing-group block (0xF006): the FDGG (next shape id, cluster count + 1, shapes and
// drawings saved) and the shape-identifier clusters, one per drawing.
#pragma once

#include <vector>

#include "biff/drawing/OfficeArtRecord.h"

namespace korvo {

// One shape-identifier cluster: the drawing that owns it and its used identifiers + 1.
struct OfficeArtIDCL {
  u32 dgid = 0;
  u32 cspidCur = 0;
};

struct OfficeArtFDGG {
  u32 spidMax = 1027;
  u32 cidcl = 2;
  u32 cspSaved = 3;
  u32 cdgSaved = 1;

  // Plain reads and writes of the four values; the caller keeps `remaining`. Return 16.
  u64 read(Xls& xls);
  u64 write(Xls& xls) const;
};

class OfficeArtFDGGBlock : public OfficeArtRecord<7, 0, 0, OfficeArtType::kFDGGBlock, 0> {
public:
  OfficeArtFDGGBlock() { this->absent = true; }

  OfficeArtRecordBase* clone() const override { return new OfficeArtFDGGBlock(*this); }
  // 0 when no block is here. The FDGG and each cluster are whole within one BIFF record;
  // otherwise, and for a cluster count of 0, "error in record OfficeArtFDGGBlock".
  u64 read(Xls& xls, u16& remaining) override;
  u64 write(Xls& xls, u16& remaining) override;
  u64 size() const override { return this->absent ? 0 : 8 + 16 + 8 * u64(clusters.size()); }

  // Absent, no clusters, the FDGG defaults; the header is left as it is.
  void reset();
  // Present with len 8 x cidcl + 8 and cidcl - 1 clusters, the first {1, 3}.
  void init();

  std::vector<OfficeArtIDCL> clusters;
  OfficeArtFDGG fdgg;
};

}  // namespace korvo
