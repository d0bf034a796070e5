#include "biff/sheet/BkHim.h"

#include <algorithm>

#include "biff/stream/FixedRecord.h"
#include "biff/stream/RecordIo.h"

namespace korvo {

namespace {
constexpr const char* kCutShort = "read error: record is cut short";
constexpr size_t kFixed = 8;  // cf, reserved, lcb
}  // namespace

long BkHim::read(Xls& xls) {
  u16 size = readHeader(xls, kId, "BkHim");
  if (size < kFixed) throw sizeError("BkHim");
  cf = recordio::readU16(xls, kCutShort);
  reserved = recordio::readU16(xls, kCutShort);
  const u32 lcb = recordio::readU32(xls, kCutShort);
  // The count is the file's word: the bytes are gathered record by record, never sized by it.
  ContinueReader in(xls, kCutShort);
  in.take(size - kFixed);
  // Only a full record is continued.
  for (u16 last = size; last == kMaxRecordData && in.body().size() < lcb && in.takeContinue();)
    last = in.lastContinueLength();
  if (in.body().size() != lcb) throw sizeError("BkHim");
  image = std::move(in.body());
  return 4 + long(kFixed) + in.bytesRead();
}

long BkHim::write(Xls& xls) const {
  if (image.size() > 0xFFFFFFFFu - kFixed) throw sizeError("BkHim");
  ContinueWriter out(xls, kId, u16(std::min<size_t>(kFixed + image.size(), kMaxRecordData)));
  out.put16(cf);
  out.put16(reserved);
  out.put32(u32(image.size()));
  out.putSplit(image.data(), image.size(), 1, kMaxRecordData, nullptr);
  return out.close();
}

}  // namespace korvo
