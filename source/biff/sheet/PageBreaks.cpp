/*
 * Reads, edits and writes the manual page breaks of a sheet, one template serving rows and columns
 * through its traits. A read replaces the list, set adds or removes one break by position, and
 * write sorts the list in place before saving, so an index taken earlier may then name another
 * break.
 */
#include "biff/sheet/PageBreaks.h"

#include <algorithm>

#include "biff/stream/RecordIo.h"

namespace korvo {

template <class Traits>
long PageBreaks<Traits>::read(Xls& xls, u16 size) {
  if (size < 2) throw sizeError(kName);
  const u16 count = recordio::readU16(xls, "error in PageBreaks");
  read_ = true;
  if (count == 0) return 2 + skipBytes(xls, size - 2);
  const size_t each = (size - 2u) / count;
  // The division drops a remainder, so the product is compared too: 3 breaks in 21 bytes give 19 /
  // 3 = 6, but 2 + 18 is not 21.
  if ((each != 2 && each != 6) || 2u + each * count != size) throw sizeError(kName);
  std::vector<PageBreak> read(count);
  for (PageBreak& b : read) {
    b.at = recordio::readU16(xls, "error in PageBreaks");
    if (each == 6) {
      b.first = recordio::readU16(xls, "error in PageBreaks");
      b.last = recordio::readU16(xls, "error in PageBreaks");
    } else {
      b.last = Traits::kSpanLast;
    }
  }
  // Swapping only after the last field is read keeps the old breaks if a read throws midway.
  breaks_.swap(read);
  return size;
}

template <class Traits>
long PageBreaks<Traits>::write(Xls& xls) const {
  if (breaks_.empty() && !read_) return 0;
  std::sort(breaks_.begin(), breaks_.end());
  long n = writeHeader(xls, kId, 2 + 6 * long(breaks_.size()), kName);
  n += xls.writeInt16(u16(breaks_.size()));
  for (const PageBreak& b : breaks_) {
    n += xls.writeInt16(b.at);
    n += xls.writeInt16(b.first);
    n += xls.writeInt16(b.last);
  }
  return n;
}

template <class Traits>
void PageBreaks<Traits>::set(u16 position, bool add) {
  auto found = std::find_if(breaks_.begin(), breaks_.end(), [&](const PageBreak& b) { return b.at == position; });
  if (found != breaks_.end()) {
    if (add) throw kverror("pagebreak already exists");
    breaks_.erase(found);
    return;
  }
  if (!add) throw kverror("pagebreak not found");
  if (breaks_.size() >= kMaxBreaks) throw kverror("number of pagebreaks is exceed limit");
  breaks_.emplace_back(position, u16(0), Traits::kSpanLast);
}

template class PageBreaks<HorizontalPageBreaksTraits>;
template class PageBreaks<VerticalPageBreaksTraits>;

}  // namespace korvo
