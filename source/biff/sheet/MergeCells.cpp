#include "biff/sheet/MergeCells.h"

#include <algorithm>

#include "biff/stream/RecordIo.h"

namespace korvo {

long MergeCells::read(Xls& xls, u16 size) {
  if (size < 2) throw sizeError(kName);
  ranges_.clear();
  u16 remaining = size;
  u16 count = 0;
  long n = xls.readInt16(&count, remaining);
  for (u16 i = 0; i < count; ++i) {
    // Writers split at range bounds, so a range is read from this record, or from a Continue
    // record when this one is used up. A count the records do not hold is taken as the ranges
    // they do hold (the count is recomputed when the record is written).
    if (remaining == 0 ? xls.peekInt16() != kContinueId : remaining < 8) break;
    Range range;
    n += range.read(xls, remaining);
    ranges_.push_back(range);
  }
  // Bytes after the ranges the count names are kept; those left by a count the record does
  // not hold are a piece of a range, and go.
  if (ranges_.size() < count) {
    tail_.clear();
    return n + skipBytes(xls, remaining);
  }
  return n + tail_.read(xls, remaining, 2);
}

long MergeCells::write(Xls& xls) const {
  std::vector<const Range*> kept;
  kept.reserve(ranges_.size());
  for (const Range& r : ranges_)
    if (!r.removed) kept.push_back(&r);
  long n = 0;
  size_t at = 0;
  bool first = true;
  do {
    const RecordTail& tail = first ? tail_ : NoTail::tail();
    const size_t room = (kMaxRecordData - 2u - tail.size()) / 8;
    const size_t count = std::min({kMaxRanges, room, kept.size() - at});
    n += writeHeader(xls, kId, long(2 + 8 * count + tail.size()), kName);
    n += xls.writeInt16(u16(count));
    for (size_t i = 0; i < count; ++i) n += kept[at + i]->write(xls);
    n += tail.write(xls);
    at += count;
    first = false;
  } while (at < kept.size());
  return n;
}

void MergeCells::dropRemoved() {
  ranges_.erase(std::remove_if(ranges_.begin(), ranges_.end(),
                               [](const Range& r) {
                                 return r.removed || r.rwFirst > r.rwLast || r.colFirst > r.colLast;
                               }),
                ranges_.end());
}

}  // namespace korvo
