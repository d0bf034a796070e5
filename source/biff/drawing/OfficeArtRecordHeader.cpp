/*
 * Moves the header between memory and the stream as 2 + 2 + 4 bytes, in file order. Version and
 * instance travel as one word, which the accessors take apart.
 */
#include "biff/drawing/OfficeArtRecordHeader.h"

#include <utility>

namespace korvo {

void OfficeArtRecordHeader::swap(OfficeArtRecordHeader& other) {
  std::swap(verInst_, other.verInst_);
  std::swap(type_, other.type_);
  std::swap(len_, other.len_);
}

u64 OfficeArtRecordHeader::read(Xls& xls, u16& remaining) {
  xls.readInt16(&verInst_, remaining);
  xls.readInt16(&type_, remaining);
  xls.readInt32(&len_, remaining);
  return 8;
}

u64 OfficeArtRecordHeader::write(Xls& xls, u16& remaining) const {
  xls.writeInt16(verInst_, remaining);
  xls.writeInt16(type_, remaining);
  xls.writeInt32(len_, remaining);
  return 8;
}


}  // namespace korvo
