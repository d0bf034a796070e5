// Merged ranges of an .xls sheet, kept in its MergeCells records: adding (with Blank records for
// the empty cells of the area), finding, counting, listing and removing.
#include <algorithm>

#include "core/Guard.h"
#include "biff/sheet/SheetImplT.h"
#include "core/OutParams.h"

namespace korvo {

namespace {

// Hands a range out through the pointers given (null ones are skipped).
void giveRange(const MergeCells::Range& r, int* rowFirst, int* rowLast, int* colFirst, int* colLast) {
  korvo::giveRange(rowFirst, rowLast, colFirst, colLast, r.rwFirst, r.rwLast, r.colFirst, r.colLast);
}

// Calls `visit(record, position)` for each range in numbering order (the first record's ranges,
// then the second's, ...) until it returns true; true when one did.
template <class Merges, class Visit>
bool eachRange(Merges& merges, Visit&& visit) {
  for (auto& m : merges)
    for (size_t i = 0; i < m.ranges().size(); ++i)
      if (visit(m, i)) return true;
  return false;
}

// The record that holds the index-th range in numbering order and the range's position in it;
// "index is out of range" when there is none.
std::pair<MergeCells*, size_t> rangeAt(std::vector<MergeCells>& merges, int index) {
  for (MergeCells& m : merges) {
    if (index >= 0 && size_t(index) < m.ranges().size()) return {&m, size_t(index)};
    index -= int(m.ranges().size());
  }
  throw kverror("index is out of range");
}

}  // namespace

template <class C>
bool SheetImplT<C>::isOverlap(int rowFirst, int rowLast, int colFirst, int colLast) const {
  return eachRange(merges_, [&](const MergeCells& m, size_t i) {
    const MergeCells::Range& r = m.ranges()[i];
    return !r.removed && r.intersects(unsigned(rowFirst), unsigned(rowLast), unsigned(colFirst), unsigned(colLast));
  });
}

template <class C>
bool SheetImplT<C>::setMerge(int rowFirst, int rowLast, int colFirst, int colLast) {
  return guarded(message(), false, [&] {
    if (unsigned(colFirst) >= SheetIndex::kCols || unsigned(colLast) >= SheetIndex::kCols)
      throw kverror("col must be in range 0-255");
    if (unsigned(rowFirst) >= SheetIndex::kRows || unsigned(rowLast) >= SheetIndex::kRows)
      throw kverror("row must be in range 0-65535");
    if (rowLast < rowFirst) throw kverror("rowLast must be greater than or equal to rowFirst");
    if (colLast < colFirst) throw kverror("colLast must be greater than or equal to colFirst");
    if (isOverlap(rowFirst, rowLast, colFirst, colLast))
      throw kverror("specified area overlaps with existing area");

    if (merges_.empty() || merges_.back().ranges().size() >= MergeCells::kMaxRanges)
      merges_.emplace_back();
    MergeCells::Range range;
    range.rwFirst = u16(rowFirst);
    range.rwLast = u16(rowLast);
    range.colFirst = u16(colFirst);
    range.colLast = u16(colLast);
    merges_.back().ranges().push_back(range);

    // The covered cells show the top-left cell's format; a formula or boolean there gives the
    // default.
    u16 xf = kDefaultXf;
    const u32 topLeft = slotOf(u16(rowFirst), u16(colFirst));
    if (SheetIndex::isCell(topLeft)) {
      const CellKind kind = SheetIndex::kindOf(topLeft);
      if (kind == CellKind::RK || kind == CellKind::Number || kind == CellKind::LabelSst || kind == CellKind::Blank)
        xf = xfOf(topLeft);
    }
    for (int r = rowFirst; r <= rowLast; ++r)
      for (int c = colFirst; c <= colLast; ++c) {
        if (SheetIndex::isCell(slotOf(u16(r), u16(c)))) continue;
        Blank blank;
        blank.setRowCol(u16(r), u16(c));
        blank.setFormat(xf);
        appendCell(blanks_, blank, CellKind::Blank);
      }
    dims_.update(u32(rowFirst), u16(colFirst));
    dims_.update(u32(rowLast), u16(colLast));
    return true;
  });
}

template <class C>
bool SheetImplT<C>::getMerge(int row, int col, int* rowFirst, int* rowLast, int* colFirst, int* colLast) {
  return guarded(message(), false, [&] {
    checkRanges(row, col);
    const bool found = eachRange(merges_, [&](const MergeCells& m, size_t i) {
      const MergeCells::Range& r = m.ranges()[i];
      if (r.removed || !r.holds(unsigned(row), unsigned(col))) return false;
      giveRange(r, rowFirst, rowLast, colFirst, colLast);
      return true;
    });
    if (!found) throw kverror("this cell isn't in merging block");
    return true;
  });
}

template <class C>
bool SheetImplT<C>::delMerge(int row, int col) {
  return guarded(message(), false, [&] {
    checkRanges(row, col);
    bool removed = false;
    for (MergeCells& m : merges_) {
      auto& ranges = m.ranges();
      const size_t was = ranges.size();
      ranges.erase(std::remove_if(ranges.begin(), ranges.end(),
                                  [&](const MergeCells::Range& r) { return r.holds(unsigned(row), unsigned(col)); }),
                   ranges.end());
      removed = removed || ranges.size() != was;
    }
    if (!removed) throw kverror("this cell isn't in merging block");
    return true;
  });
}

template <class C>
int SheetImplT<C>::mergeSize() const {
  return guarded(message(), 0, [&] {
    size_t n = 0;
    for (const MergeCells& m : merges_) n += m.ranges().size();
    return int(n);
  });
}

template <class C>
bool SheetImplT<C>::merge(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast) {
  return guarded(message(), false, [&] {
    const auto at = rangeAt(merges_, index);
    const MergeCells::Range& r = at.first->ranges()[at.second];
    giveRange(r, rowFirst, rowLast, colFirst, colLast);
    return true;
  });
}

template <class C>
bool SheetImplT<C>::delMergeByIndex(int index) {
  return guarded(message(), false, [&] {
    const auto at = rangeAt(merges_, index);
    at.first->ranges().erase(at.first->ranges().begin() + long(at.second));
    return true;
  });
}

template class SheetImplT<char>;
template class SheetImplT<wchar_t>;

}  // namespace korvo
