/*
 * Reads, writes and sets up the block that opens the drawing group: four counters and then a list
 * of 8-byte clusters. The counter cidcl is one more than the number of clusters, and read(),
 * init() and the header length all depend on that. Reading fails when the counters or a cluster
 * would be split between records.
 */
#include "biff/drawing/OfficeArtFDGGBlock.h"

#include "core/kverror.h"

namespace korvo {

namespace {
constexpr const char* kBlock = "OfficeArtFDGGBlock";
}

// Takes no `remaining`: the caller makes sure that 16 bytes are there and subtracts them itself.
u64 OfficeArtFDGG::read(Xls& xls) {
  xls.readInt32(&spidMax);
  xls.readInt32(&cidcl);
  xls.readInt32(&cspSaved);
  xls.readInt32(&cdgSaved);
  return 16;
}

u64 OfficeArtFDGG::write(Xls& xls) const {
  xls.writeInt32(spidMax);
  xls.writeInt32(cidcl);
  xls.writeInt32(cspSaved);
  xls.writeInt32(cdgSaved);
  return 16;
}

u64 OfficeArtFDGGBlock::read(Xls& xls, u16& remaining) {
  if (OfficeArtRecordBase::read(xls, remaining) == 0) return 0;
  xls.checkContinue(remaining);
  if (remaining < 16) throw kverror(recordError(kBlock));
  fdgg.read(xls);
  remaining = static_cast<u16>(remaining - 16);
  checkNotEnded(xls, kBlock);
  if (fdgg.cidcl == 0) throw kverror(recordError(kBlock));
  // Clusters are taken one by one as their bytes are found: the count from the file sizes
  // nothing in advance.
  clusters.clear();
  // A cidcl of 3 reads 2 clusters and returns 8 + 16 + 16 = 40.
  for (u32 i = 0; i + 1 < fdgg.cidcl; ++i) {
    xls.checkContinue(remaining);
    if (remaining < 8) throw kverror(recordError(kBlock));
    OfficeArtIDCL c;
    xls.readInt32(&c.dgid);
    xls.readInt32(&c.cspidCur);
    remaining = static_cast<u16>(remaining - 8);
    checkNotEnded(xls, kBlock);
    clusters.push_back(c);
  }
  return 8 + 16 + 8 * u64(clusters.size());
}

u64 OfficeArtFDGGBlock::write(Xls& xls, u16& remaining) {
  if (this->absent) return 0;
  u64 n = OfficeArtRecordBase::write(xls, remaining);
  char b[16];
  // Items are put together in b and written in one call so that none is split over two records; a
  // cluster reuses the first 8 bytes. cidcl goes out as held, so code that changes clusters must
  // keep it at their number plus one.
  auto put = [&](size_t at, u32 v) { le::put<u32>(b + at, v); };
  put(0, fdgg.spidMax);
  put(4, fdgg.cidcl);
  put(8, fdgg.cspSaved);
  put(12, fdgg.cdgSaved);
  writeIndivisible(xls, remaining, b, 16, kBlock);
  for (const OfficeArtIDCL& c : clusters) {
    put(0, c.dgid);
    put(4, c.cspidCur);
    writeIndivisible(xls, remaining, b, 8, kBlock);
  }
  return n + 16 + 8 * u64(clusters.size());
}

void OfficeArtFDGGBlock::reset() {
  this->absent = true;
  clusters.clear();
  fdgg = OfficeArtFDGG();
}

void OfficeArtFDGGBlock::init() {
  // A cluster count of 0 read from a file cannot be made consistent; it counts as 1.
  if (fdgg.cidcl == 0) fdgg.cidcl = 1;
  // Equal to 16 bytes of counters plus 8 for each of the cidcl - 1 clusters: a cidcl of 2 gives 24
  // and one cluster, set to {1, 3} below.
  this->header.setLen(8 * fdgg.cidcl + 8);
  clusters.resize(fdgg.cidcl - 1);
  if (!clusters.empty()) clusters[0] = OfficeArtIDCL{1, 3};
  this->absent = false;
}


}  // namespace korvo
