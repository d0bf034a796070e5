#include "biff/drawing/OfficeArtColorMRUContainer.h"

#include "core/kverror.h"

namespace korvo {

u64 OfficeArtColorMRUContainer::read(Xls& xls, u16& remaining) {
  if (OfficeArtRecordBase::read(xls, remaining) == 0) return 0;
  const u16 count = this->header.instance();  // 12 bits: at most 4095 colours
  colors.assign(count, 0);
  for (u32& c : colors) xls.readInt32(&c, remaining);
  checkNotEnded(xls, "OfficeArtColorMRUContainer");
  return 8 + 4 * u64(count);
}

u64 OfficeArtColorMRUContainer::write(Xls& xls, u16& remaining) {
  if (this->absent) return 0;
  if (size() > remaining) writeContinue(xls, remaining);
  u64 n = OfficeArtRecordBase::write(xls, remaining);
  for (u32 c : colors) n += xls.writeInt32(c, remaining);
  return n;
}

u64 OfficeArtColorMRUContainer::size() const {
  // The colours held, also when a len read from a file says otherwise: size() must count what
  // write() produces.
  return this->absent ? 0 : 8 + 4 * u64(colors.size());
}


}  // namespace korvo
