#include "biff/drawing/OfficeArtRecordBase.h"

#include <algorithm>

#include "core/kverror.h"
#include "biff/drawing/MsoDrawingGroup.h"

namespace korvo {

DrawingGroupContinues::DrawingGroupContinues(Xls& xls)
    : xls_(xls), before_(xls.setAlsoContinues(MsoDrawingGroup::kId)) {}

u64 OfficeArtRecordBase::read(Xls& xls, u16& remaining) {
  absent = true;
  // A record that would begin after the end of the drawing's last BIFF record is not there.
  if (remaining == 0 && !xls.isContinue(xls.peekInt16())) return 0;
  xls.setCheckPoint(remaining);
  // A header of another record keeps this record's identity: it is put back when it fails.
  const OfficeArtRecordHeader before = header;
  bool ok = false;
  try {
    header.read(xls, remaining);
    ok = !xls.eof() && check();
  } catch (const kverror&) {
    // Fewer than 8 bytes before a record that is not Continue: no header of this type here.
    ok = false;
  }
  if (!ok) {
    header = before;
    const bool ended = xls.eof();
    remaining = xls.restoreCheckPoint();
    if (ended) throw kverror(recordError("OfficeArtRecordHeader"));
    return 0;
  }
  absent = false;
  recomputeLength = false;
  return 8;
}

u64 OfficeArtRecordBase::write(Xls& xls, u16& remaining) {
  if (absent) return 0;
  if (recomputeLength) {
    const u64 n = size();
    header.setLen(static_cast<u32>(n >= 8 ? n - 8 : 0));
  }
  return header.write(xls, remaining);
}

void writeIndivisible(Xls& xls, u16& remaining, const char* bytes, size_t n, const char* failure) {
  if (n == 0) return;
  if (remaining < n) writeContinue(xls, remaining);
  if (n > remaining) throw kverror(recordError(failure));
  xls.write(bytes, static_cast<long>(n));
  remaining = static_cast<u16>(remaining - n);
}

void writePieces(Xls& xls, u16& remaining, const char* bytes, size_t n) {
  size_t done = 0;
  while (done < n) {
    if (remaining == 0) writeContinue(xls, remaining);
    const size_t piece = std::min<size_t>(n - done, remaining);
    xls.write(bytes + done, static_cast<long>(piece));
    remaining = static_cast<u16>(remaining - piece);
    done += piece;
  }
}

void readPieces(Xls& xls, u16& remaining, u64 n, std::vector<char>& out, const char* failure) {
  char chunk[4096];
  while (n > 0) {
    const long k = static_cast<long>(std::min<u64>(n, sizeof chunk));
    long got = 0;
    try {
      got = xls.readWithContinueRecords(chunk, k, remaining);
    } catch (const kverror&) {
      throw kverror(recordError(failure));
    }
    if (got != k || xls.eof()) throw kverror(recordError(failure));
    out.insert(out.end(), chunk, chunk + k);
    n -= static_cast<u64>(k);
  }
}

void checkNotEnded(const Xls& xls, const char* failure) {
  if (xls.eof()) throw kverror(recordError(failure));
}


}  // namespace korvo
