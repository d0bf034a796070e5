/*
 * Reads, writes and resets four 32-bit colours behind an 8-byte record header, 24 bytes in all; an
 * absent record writes nothing.
 */
#include "biff/drawing/OfficeArtSplitMenuColorContainer.h"

namespace korvo {

u64 OfficeArtSplitMenuColorContainer::read(Xls& xls, u16& remaining) {
  if (OfficeArtRecordBase::read(xls, remaining) == 0) return 0;
  for (u32& c : colors) xls.readInt32(&c, remaining);
  checkNotEnded(xls, "OfficeArtSplitMenuColorContainer");
  return 24;
}

u64 OfficeArtSplitMenuColorContainer::write(Xls& xls, u16& remaining) {
  if (this->absent) return 0;
  u64 n = OfficeArtRecordBase::write(xls, remaining);
  // The 16 colour bytes are kept together: with 15 or fewer left, they start in a Continue record.
  if (remaining < 16) writeContinue(xls, remaining);
  for (u32 c : colors) n += xls.writeInt32(c, remaining);
  return n;
}

void OfficeArtSplitMenuColorContainer::setDefaults() {
  colors[0] = 0x0800000D;
  colors[1] = 0x0800000C;
  colors[2] = 0x08000017;
  colors[3] = 0x100000F7;
}


}  // namespace korvo
