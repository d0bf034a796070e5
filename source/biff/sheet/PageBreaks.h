// Manual page breaks: HorizontalPageBreaks (0x001B), whose breaks start a new page at a row,
// and VerticalPageBreaks (0x001A), at a column. Each break also names the span of columns
// (rows) it applies to.
#pragma once

#include <vector>

#include "biff/stream/FixedRecord.h"

namespace korvo {

// One break: the row (column) that starts a new page, and the first and last column (row) of
// its span. Breaks order by position, then by the start of their span.
struct PageBreak {
  u16 at = 0;
  u16 first = 0;
  u16 last = 0;

  PageBreak() = default;
  PageBreak(u16 position, u16 spanFirst, u16 spanLast) : at(position), first(spanFirst), last(spanLast) {}
  bool operator<(const PageBreak& other) const {
    return at != other.at ? at < other.at : first < other.first;
  }
};

// Traits: kId, kName and kSpanLast, the last row or column a break added by the sheet spans.
template <class Traits>
class PageBreaks {
public:
  static constexpr u16 kId = Traits::kId;
  static constexpr const char* kName = Traits::kName;
  // Breaks the sheet operations keep at most.
  static constexpr size_t kMaxBreaks = 1026;

  static bool checkBegin(u16 id) { return id == kId; }
  // Replaces the breaks (a count of 0 leaves them; the record is still written back). Breaks of
  // 2 bytes (BIFF5) carry only their
  // position and take the whole sheet as their span. A body that is not 2 + the count's breaks
  // of 2 or 6 bytes: "<Name> size is incorrect"; nothing is sized before that check.
  long read(Xls& xls, u16 size);
  long read(Xls& xls) { return 4 + read(xls, readHeader(xls, kId, kName)); }
  // Sorts the breaks (the list keeps that order, so that indexes after a save follow the file)
  // and writes them, 6 bytes each; nothing when there are none and none were read.
  long write(Xls& xls) const;

  size_t size() const { return breaks_.size(); }
  const PageBreak& at(size_t i) const { return breaks_[i]; }
  // Adds a break spanning the whole sheet (true), or removes the break at `position`
  // (false). Refusals: "pagebreak already exists", "pagebreak not found", "number of
  // pagebreaks is exceed limit".
  void set(u16 position, bool add);
  std::vector<PageBreak>& list() { return breaks_; }

private:
  mutable std::vector<PageBreak> breaks_;
  bool read_ = false;
};

struct HorizontalPageBreaksTraits {
  static constexpr u16 kId = 0x001B;
  static constexpr const char* kName = "HorizontalPageBreaks";
  static constexpr u16 kSpanLast = 0x00FF;  // the last column
};
struct VerticalPageBreaksTraits {
  static constexpr u16 kId = 0x001A;
  static constexpr const char* kName = "VerticalPageBreaks";
  static constexpr u16 kSpanLast = 0xFFFF;  // the last row
};
using HorizontalPageBreaks = PageBreaks<HorizontalPageBreaksTraits>;
using VerticalPageBreaks = PageBreaks<VerticalPageBreaksTraits>;

}  // namespace korvo
