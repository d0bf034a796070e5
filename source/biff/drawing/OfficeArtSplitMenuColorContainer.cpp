#include "biff/drawing/OfficeArtSplitMenuColorContainer.h"

namespace korvo {

template <class C>
u64 OfficeArtSplitMenuColorContainer<C>::read(Xls<C>& xls, u16& remaining) {
  if (OfficeArtRecordBase<C>::read(xls, remaining) == 0) return 0;
  for (u32& c : colors) xls.readInt32(&c, remaining);
  checkNotEnded(xls, "OfficeArtSplitMenuColorContainer");
  return 24;
}

template <class C>
u64 OfficeArtSplitMenuColorContainer<C>::write(Xls<C>& xls, u16& remaining) {
  if (this->absent) return 0;
  u64 n = OfficeArtRecordBase<C>::write(xls, remaining);
  if (remaining < 16) writeContinue(xls, remaining);
  for (u32 c : colors) n += xls.writeInt32(c, remaining);
  return n;
}

template <class C>
void OfficeArtSplitMenuColorContainer<C>::setDefaults() {
  colors[0] = 0x0800000D;
  colors[1] = 0x0800000C;
  colors[2] = 0x08000017;
  colors[3] = 0x100000F7;
}

template class OfficeArtSplitMenuColorContainer<char>;
template class OfficeArtSplitMenuColorContainer<wchar_t>;

}  // namespace korvo
