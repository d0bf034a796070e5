/*
 * Reads and writes one picture store entry: a header, 36 bytes of fixed fields and an optional
 * name of cbName bytes. The fields pass through in file order, with the stream checked for its end
 * once they are all read. The picture's own record is neither read nor written here, though the
 * header length of a new entry includes it.
 */
#include "biff/drawing/OfficeArtFBSE.h"

#include <cstring>

#include "core/kverror.h"

namespace korvo {

namespace {

constexpr const char* kFbse = "OfficeArtFBSE";

u8 readByte(Xls& xls, u16& remaining) {
  xls.checkContinue(remaining);
  char b = 0;
  xls.readWithContinueRecords(&b, 1, remaining);
  return u8(b);
}

// Takes at most 4 bytes, the size of the buffer. A tag of 0xFF written with bytes = 2 goes out as
// FF 00.
void writeWhole(Xls& xls, u16& remaining, u32 value, size_t bytes) {
  char b[4];
  le::put<u32>(b, value);  // the low `bytes` bytes come first
  writeIndivisible(xls, remaining, b, bytes, kFbse);
}

}  // namespace

OfficeArtFBSE::OfficeArtFBSE() {
  this->header = OfficeArtRecordHeader(2, 6, OfficeArtType::kFBSE, 36);
}

OfficeArtFBSE::OfficeArtFBSE(const Uid& uid, unsigned long size) : OfficeArtFBSE() {
  std::memcpy(rgbUid, uid.bytes, 16);
  setBlipSize(size);
  // The length set here includes the picture record, which size() leaves out, so a length worked
  // out from size() would be too short.
  this->recomputeLength = false;
}

void OfficeArtFBSE::setBlipSize(unsigned long n) {
  blipSize = static_cast<u32>(n);
  // For 1000 bytes and no name the length is 1036. It uses the current cbName, so a later change
  // of cbName calls for setting the size again.
  this->header.setLen(static_cast<u32>(36 + cbName + n));
}

u64 OfficeArtFBSE::read(Xls& xls, u16& remaining) {
  if (OfficeArtRecordBase::read(xls, remaining) == 0) throw kverror("error in record OfficeArtFBSE #1");
  btWin32 = readByte(xls, remaining);
  btMacOS = readByte(xls, remaining);
  xls.checkContinue(remaining);
  xls.readWithContinueRecords(reinterpret_cast<char*>(rgbUid), 16, remaining);
  xls.checkContinue(remaining);
  xls.readInt16(&tag, remaining);
  xls.checkContinue(remaining);
  xls.readInt32(&blipSize, remaining);
  xls.checkContinue(remaining);
  xls.readInt32(&cRef, remaining);
  xls.checkContinue(remaining);
  xls.readInt32(&foDelay, remaining);
  unused1 = readByte(xls, remaining);
  cbName = readByte(xls, remaining);
  unused2 = readByte(xls, remaining);
  unused3 = readByte(xls, remaining);
  name.clear();
  if (cbName != 0) {
    // cbName is a u8, so 255 bytes hold the longest name. A cbName of 10 gives 5 units, of which
    // the last is the null, leaving 4 characters.
    char bytes[255];
    xls.checkContinue(remaining);
    xls.readWithContinueRecords(bytes, cbName, remaining);
    // A one-byte name has no room for its null and holds no character.
    const size_t units = cbName >= 2 ? cbName / 2 - 1 : 0;
    for (size_t i = 0; i < units; ++i)
      name.push_back(static_cast<wchar_t>(le::get<u16>(bytes + 2 * i)));
  }
  checkNotEnded(xls, kFbse);
  return 8 + 36 + u64(cbName);
}

u64 OfficeArtFBSE::write(Xls& xls, u16& remaining) {
  if (this->absent) return 0;
  u64 n = OfficeArtRecordBase::write(xls, remaining);
  writeWhole(xls, remaining, btWin32, 1);
  writeWhole(xls, remaining, btMacOS, 1);
  writeIndivisible(xls, remaining, reinterpret_cast<const char*>(rgbUid), 16, kFbse);
  writeWhole(xls, remaining, tag, 2);
  writeWhole(xls, remaining, blipSize, 4);
  writeWhole(xls, remaining, cRef, 4);
  writeWhole(xls, remaining, foDelay, 4);
  writeWhole(xls, remaining, unused1, 1);
  writeWhole(xls, remaining, cbName, 1);
  writeWhole(xls, remaining, unused2, 1);
  writeWhole(xls, remaining, unused3, 1);
  if (cbName != 0) {
    char bytes[255] = {};
    // Both bytes of a unit must fit in cbName, so a longer name is cut off. The buffer starts
    // zeroed: 4 characters with cbName 10 leave the last two bytes as the null. cbName is not
    // derived from name, so the two must be changed together.
    for (size_t i = 0; i < name.size() && 2 * i + 1 < cbName; ++i)
      le::put<u16>(bytes + 2 * i, static_cast<u16>(name[i]));
    writeIndivisible(xls, remaining, bytes, cbName, kFbse);
  }
  return n + 36 + cbName;
}


}  // namespace korvo
