// MergeCells (0x00E5): merged cell ranges, a count and that many Ref8 ranges. One record holds at
// most 1026 ranges (2 + 8 x 1026 = 8210 bytes, within one record); the sheet starts another
// record for more.
#pragma once

#include <vector>

#include "biff/stream/Ref8.h"

namespace korvo {

class MergeCells {
public:
  static constexpr u16 kId = 0x00E5;
  static constexpr const char* kName = "MergeCells";
  static constexpr size_t kMaxRanges = 1026;

  // A range with the mark that a structure edit sets on a range it is about to drop.
  struct Range : Ref8 {
    bool removed = false;
    bool holds(unsigned row, unsigned col) const {
      return rwFirst <= row && row <= rwLast && colFirst <= col && col <= colLast;
    }
    bool intersects(unsigned r0, unsigned r1, unsigned c0, unsigned c1) const {
      return rwFirst <= r1 && rwLast >= r0 && colFirst <= c1 && colLast >= c0;
    }
  };

  static bool checkBegin(u16 id) { return id == kId; }

  // Reads a record whose header the caller has read: the count, then that many ranges, across
  // Continue records when the record ends before them. Below 2 bytes: "MergeCells size is
  // incorrect". A count larger than the ranges the record and its Continue records hold reads
  // the ranges they hold; nothing is reserved by the count. Bytes after the ranges the count
  // names are kept, and written back after the ranges of the first record written.
  long read(Xls& xls, u16 size);
  // Writes the ranges as one record each 1026 ranges (fewer in the first, when the bytes kept
  // after them need the room), so that no record passes 8224 bytes; a record without ranges is
  // written with a count of 0. Ranges marked removed are not written.
  long write(Xls& xls) const;

  std::vector<Range>& ranges() { return ranges_; }
  const std::vector<Range>& ranges() const { return ranges_; }
  // Drops the ranges that are marked removed or that an edit left with first > last.
  void dropRemoved();

private:
  std::vector<Range> ranges_;
  RecordTail tail_;
};

}  // namespace korvo
