// Edits of areas of an .xlsx worksheet: merged ranges, clearing, and inserting or removing rows
// and columns (the cells, col elements, merged ranges and shared-formula ranges move with them).
#include "xml/sheet/XMLSheetImplT.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ExcelUtil.h"
#include "core/Guard.h"
#include "core/kverror.h"

namespace korvo {

namespace {

// Drops, in one pass, the merged ranges for which `gone` says so (it may edit the ones it keeps).
// Deleting them one at a time moves the rest of the list each time: a file with 100,000 ranges
// then took seconds to clear or to lose a row. Every range is judged before any leaves the list,
// so a range that does not parse (`gone` throws) leaves no range half removed.
template <class MergeCells, class Gone>
void dropMerges(MergeCells& mc, Gone gone) {
  std::vector<char> drop(mc.size_mergeCell());
  for (size_t i = 0; i < drop.size(); ++i) drop[i] = gone(mc.get_mergeCell(i));
  auto& items = mc.items_mergeCell();
  // kept never runs ahead of i, so each survivor moves toward the front and the order holds. With
  // the second of three ranges dropped, the third lands in slot 1 and the list shrinks to two.
  size_t kept = 0;
  for (size_t i = 0; i < items.size(); ++i)
    if (!drop[i]) items[kept++] = std::move(items[i]);
  items.resize(kept);
}

}  // namespace

// Looks through the merged ranges for the one that holds the cell and gives its zero-based,
// inclusive bounds. A cell outside all of them is reported through the message, and the caller's
// variables are then not filled in.
template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::getMerge(int row, int col, int* rowFirst, int* rowLast, int* colFirst, int* colLast) {
  return guarded(msg(), false, [&] {
    checkRow(row);
    checkCol(col);
    int rf, cf, rl, cl;
    if (findMerge(row, col, rf, cf, rl, cl) < 0) return failWith("this cell isn't in merging block", false);
    giveRange(rowFirst, rowLast, colFirst, colLast, rf, rl, cf, cl);
    return true;
  });
}

// The bounds are zero-based and inclusive. Every test, the overlap one included, comes before the
// list changes, so a refused area leaves the merged ranges as they were.
template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::setMerge(int rowFirst, int rowLast, int colFirst, int colLast) {
  return guarded(msg(), false, [&] {
    checkCol(colFirst);
    checkCol(colLast);
    checkRow(rowFirst);
    checkRow(rowLast);
    if (rowLast < rowFirst) throw kverror("rowLast must be greater than or equal to rowFirst");
    if (colLast < colFirst) throw kverror("colLast must be greater than or equal to colFirst");
    if (isOverlap(rowFirst, rowLast, colFirst, colLast)) throw kverror("specified area overlaps with existing area");
    std::wstring ref = makeRef(rowFirst, colFirst, rowLast, colLast);
    // Every cell of the area takes the first cell's format. Up to a bound the missing cells are
    // made for it; a larger area (up to the whole sheet) formats the cells that exist, so the
    // cost follows the cells there and not the area named.
    const uint64_t cells = uint64_t(rowLast - rowFirst + 1) * uint64_t(colLast - colFirst + 1);
    // Null when no format is found. The merge still goes on, and the other cells of the area that
    // exist then lose their own style.
    IFormatT<C>* f = cellFormat(rowFirst, colFirst);
    auto& mc = this->root.get_mergeCells();
    mc.append_mergeCell().set_ref(ref);
    mc.set_count(static_cast<uint32_t>(mc.size_mergeCell()));
    // With a format, setCellFormat makes the missing cells and keeps the values of those there;
    // with null it only takes the style off cells that exist. The first cell is skipped because
    // the format came from it.
    if (cells <= kMaxMergedCells) {
      for (int r = rowFirst; r <= rowLast; ++r)
        for (int c = colFirst; c <= colLast; ++c)
          if (r != rowFirst || c != colFirst) setCellFormat(r, c, f);
    } else {
      std::vector<int> rowNos = rowNumbers();
      // The style id is asked of the book once, not once per cell.
      const uint32_t style = f ? styleId(f) : 0;
      // rowNos runs parallel to data_.rows, so index i names the same row in both. The column test
      // below reads c.col, hence numberCells first.
      for (size_t i = 0; i < data_.rows.size(); ++i) {
        if (rowNos[i] < rowFirst || rowNos[i] > rowLast) continue;
        Row& row = *data_.rows[i];
        numberCells(row, rowNos[i]);
        for (auto& c : row.cells)
          if (c.col >= colFirst && c.col <= colLast && (rowNos[i] != rowFirst || c.col != colFirst)) {
            if (f) c.set_s(style);
            else c.unset_s();
          }
      }
    }
    // The corners count as used even when no cell was made there. As the last bounds are one past
    // the end, a rowLast of 4 makes lastRow at least 5.
    dims_.update(rowFirst, colFirst);
    dims_.update(rowLast, colLast);
    // cellFormat and setCellFormat are public operations that write the message themselves, so the
    // outcome of the merge is set last.
    msg() = kOk;
    return true;
  });
}

// Takes away the whole range that holds the cell, whichever of its cells is named. The formats
// that setMerge spread over the area stay.
template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::delMerge(int row, int col) {
  return guarded(msg(), false, [&] {
    checkRow(row);
    checkCol(col);
    int rf, cf, rl, cl;
    int i = findMerge(row, col, rf, cf, rl, cl);
    if (i < 0) return failWith("this cell isn't in merging block", false);
    eraseMerge(static_cast<size_t>(i));
    return true;
  });
}

// An absent mergeCells element counts as no ranges; finishMerges drops the element when the last
// range goes.
template <class C, class Tag>
int XMLSheetImplT<C, Tag>::mergeSize() const {
  return guarded(msg(), 0, [&] {
    return this->root.isset_mergeCells() ? static_cast<int>(this->root.get_mergeCells().size_mergeCell()) : 0;
  });
}

// The index is a position in the list, good only until the list changes: deleting range 0 makes
// the former range 1 the new 0.
template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::merge(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast) {
  return guarded(msg(), false, [&] {
    checkMergeIndex(index);
    int rf, cf, rl, cl;
    parseRef(this->root.get_mergeCells().get_mergeCell(index).get_ref(), &rf, &cf, &rl, &cl);
    giveRange(rowFirst, rowLast, colFirst, colLast, rf, rl, cf, cl);
    return true;
  });
}

// Later ranges move down by one, so a caller deleting several by index should go from the highest
// to the lowest.
template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::delMergeByIndex(int index) {
  return guarded(msg(), false, [&] {
    checkMergeIndex(index);
    eraseMerge(static_cast<size_t>(index));
    return true;
  });
}

// Empties the cells of the area, drops rows left with neither cells nor layout, and removes each
// merged range that touches the area. The col elements are not changed.
template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::clear(int rowFirst, int rowLast, int colFirst, int colLast) {
  return guarded(msg(), false, [&] {
    if (rowLast < rowFirst) throw kverror("rowLast must be greater than or equal to rowFirst");
    if (colLast < colFirst) throw kverror("colLast must be greater than or equal to colFirst");
    checkRow(rowFirst);
    checkCol(colFirst);
    checkRow(rowLast);
    checkCol(colLast);
    // The array index stays unless an array goes: a loop of small clears and writes must not
    // scan the sheet each time.
    if (refusePartedArrays(rowFirst, rowLast, colFirst, colLast)) dropArrayIndex();
    dropSharedIndex();
    // When the area is the whole sheet no cell is left to take over a shared formula, so the rows
    // are emptied at once and the cell-by-cell path through delCellAt is not needed.
    if (rowFirst == 0 && rowLast == ExcelUtil::kMaxRow && colFirst == 0 && colLast == ExcelUtil::kMaxCol) {
      // Rows that still carry a height, a style, hidden or an outline level stay, numbered.
      std::vector<int> rowNos = rowNumbers();
      std::vector<std::unique_ptr<Row>> kept;
      for (size_t i = 0; i < data_.rows.size(); ++i) {
        if (!carriesLayout(*data_.rows[i])) continue;
        data_.rows[i]->cells.clear();
        // The number is written out because rows before this one may go. r is one-based: row 4
        // gets r 5.
        data_.rows[i]->row.set_r(static_cast<uint32_t>(rowNos[i]) + 1);
        kept.push_back(std::move(data_.rows[i]));
      }
      data_.rows.swap(kept);
    } else {
      // Only rows and cells that exist are visited, whatever the size of the area.
      std::vector<int> rows;
      // The row numbers are gathered first because delRow takes records out of data_.rows during
      // the loop below; numbers stay good where positions would not.
      for (int n : rowNumbers())
        if (n >= rowFirst && n <= rowLast) rows.push_back(n);
      for (int r : rows) {
        Row* row = findRow(r);
        std::vector<int> cols;
        if (row)
          for (int c : cellColumns(*row))
            if (c >= colFirst && c <= colLast) cols.push_back(c);
        // The columns were collected beforehand since each call erases from row->cells. Passing
        // false keeps the row even when its last cell goes; it is looked up again below and judged
        // once.
        for (int c : cols) delCellAt(r, c, false);
        Row* after = findRow(r);
        if (after && after->cells.empty() && !carriesLayout(*after)) delRow(r);
      }
    }
    if (this->root.isset_mergeCells()) {
      // One shared cell is enough to drop a range whole; it is not trimmed. Clearing rows 0-2
      // across all columns removes a merge of rows 2-5.
      dropMerges(this->root.get_mergeCells(), [&](const auto& merge) {
        int rf, cf, rl, cl;
        parseRef(merge.get_ref(), &rf, &cf, &rl, &cl);
        return rf <= rowLast && rl >= rowFirst && cf <= colLast && cl >= colFirst;
      });
      finishMerges();
    }
    // The used range may have shrunk, and dims_.update can only widen it, so it is marked stale
    // instead of being adjusted.
    stale_ = true;
    return true;
  });
}

// Moves the merged ranges for an insertion of first..last. A range at or past first moves whole;
// one that spans first is split so that the new lines stay unmerged. Inserting rows 3-4 into a
// merge of rows 1-5 leaves rows 1-2 and 5-7. Nothing here tests the sheet's limits: callers run
// mergesPastGrid beforehand.
template <class C, class Tag>
void XMLSheetImplT<C, Tag>::shiftMergesForInsert(bool rows, int first, int last, int64_t count) {
  if (!this->root.isset_mergeCells()) return;
  auto& mc = this->root.get_mergeCells();
  std::vector<std::wstring> added;
  for (size_t i = 0; i < mc.size_mergeCell(); ++i) {
    int rf, cf, rl, cl;
    parseRef(mc.get_mergeCell(i).get_ref(), &rf, &cf, &rl, &cl);
    // lo and hi are references into the parsed bounds, so changing them changes what makeRef
    // writes, while the other axis stays as it was.
    int& lo = rows ? rf : cf;
    int& hi = rows ? rl : cl;
    if (lo >= first) {
      lo = int(lo + count);
      hi = int(hi + count);
      mc.get_mergeCell(i).set_ref(makeRef(rf, cf, rl, cl));
    } else if (hi >= first) {
      // The far piece is written first and then the near one from the same variables, which is why
      // lo must be put back.
      const int oldLo = lo, oldHi = hi;
      lo = last + 1;
      hi = int(oldHi + count);
      added.push_back(makeRef(rf, cf, rl, cl));
      lo = oldLo;
      hi = first - 1;
      mc.get_mergeCell(i).set_ref(makeRef(rf, cf, rl, cl));
    }
  }
  // Appended only after the loop: a far piece added during it would be visited as well and moved a
  // second time.
  for (auto& ref : added) mc.append_mergeCell().set_ref(ref);
  finishMerges();
}

// Every test that can refuse the insertion comes before the first change, so a refused call leaves
// the rows where they were.
template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::insertRow(int rowFirst, int rowLast) {
  return guarded(msg(), false, [&] {
    if (rowLast < rowFirst) throw kverror("rowLast must be greater than or equal to rowFirst");
    checkRow(rowFirst);
    checkRow(rowLast);
    int64_t count = int64_t(rowLast) - rowFirst + 1;
    // Nothing moves when a cell, a row with a height, format, hidden mark or outline level, or
    // a merged range would pass the last row; a row element that says nothing just goes.
    std::vector<int> rowNos = rowNumbers();
    // Rows are in ascending order, so the scan goes back from the end and stops at the first row
    // that still fits. Inserting two rows, row 1048573 fits (it becomes 1048575) and row 1048574
    // does not.
    for (size_t i = rowNos.size(); i-- > 0 && rowNos[i] >= rowFirst && rowNos[i] + count > ExcelUtil::kMaxRow;)
      if (!data_.rows[i]->cells.empty() || carriesLayout(*data_.rows[i])) throw kverror("row must be in range 0-1048575");
    if (mergesPastGrid(true, rowFirst, count)) throw kverror("row must be in range 0-1048575");
    refusePartedArrays(true, rowFirst, rowLast, true);
    // What is dropped here was shown above to hold neither cells nor layout.
    while (!rowNos.empty() && rowNos.back() >= rowFirst && rowNos.back() + count > ExcelUtil::kMaxRow) {
      data_.rows.pop_back();
      rowNos.pop_back();
    }
    // All rows from rowFirst on move by the same count, so the records keep their order in
    // data_.rows and only the numbers change, in the row and in its cells.
    for (size_t i = 0; i < data_.rows.size(); ++i) {
      if (rowNos[i] < rowFirst) continue;
      Row& r = *data_.rows[i];
      int64_t nr = rowNos[i] + count;
      r.row.set_r(static_cast<uint32_t>(nr + 1));
      placeRowCells(r, static_cast<uint32_t>(nr));
    }
    shiftMergesForInsert(true, rowFirst, rowLast, count);
    shiftGroupRangesForInsert(true, rowFirst, count);
    stale_ = true;
    return true;
  });
}

// Works on three things in turn: the cells, the merged and formula ranges, and the col elements.
// Cells and merged ranges past the last column stop the insertion before anything moves; col
// elements are cut off instead.
template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::insertCol(int colFirst, int colLast) {
  return guarded(msg(), false, [&] {
    if (colLast < colFirst) throw kverror("colLast must be greater than or equal to colFirst");
    checkCol(colFirst);
    checkCol(colLast);
    int64_t count = int64_t(colLast) - colFirst + 1;
    // Nothing moves when any cell or merged range would pass the last column.
    for (const auto& r : data_.rows) {
      if (r->cells.empty()) continue;
      int last = cellColumns(*r).back();
      if (last >= colFirst && last + count > ExcelUtil::kMaxCol) throw kverror("col must be in range 0-16383");
    }
    if (mergesPastGrid(false, colFirst, count)) throw kverror("col must be in range 0-16383");
    refusePartedArrays(false, colFirst, colLast, true);
    std::vector<int> rowNos = rowNumbers();
    for (size_t ri = 0; ri < data_.rows.size(); ++ri) {
      Row& r = *data_.rows[ri];
      int rowNo = rowNos[ri];
      numberCells(r, rowNo);
      // Cells are in column order, so going from the right the loop can stop at the first one left
      // of the insertion.
      for (size_t k = r.cells.size(); k-- > 0;) {
        Cell& c = r.cells[k];
        if (c.col < colFirst) break;
        c.place(static_cast<uint32_t>(rowNo), static_cast<uint32_t>(c.col + count));
      }
    }
    shiftMergesForInsert(false, colFirst, colLast, count);
    shiftGroupRangesForInsert(false, colFirst, count);
    Worksheet& ws = this->root;
    // col elements count columns from one with both ends included, so c1 is the first inserted
    // column in their numbering.
    const int64_t c1 = int64_t(colFirst) + 1;
    // Column elements move with their columns; what passes the last column is cut off (a
    // width or format given to every column must not stop every insertion).
    const int64_t end = int64_t(ExcelUtil::kMaxCol) + 1;
    auto cap = [end](int64_t v) { return static_cast<uint32_t>(v > end ? end : (v < 0 ? 0 : v)); };
    for (size_t i = 0; i < ws.size_cols();) {
      Cols& cols = ws.get_cols(i);
      // Copies appended here lie past `n` and are not visited again.
      size_t n = cols.size_col();
      for (size_t j = 0; j < n;) {
        Col& c = cols.get_col(j);
        int64_t mn = c.get_min(), mx = c.get_max();
        if (mn >= c1) {
          // The element's first column would already lie past the sheet, so nothing of it remains.
          // j stays, since the next element now has this position.
          if (mn + count > end) {
            cols.delete_col(j);
            --n;
            continue;
          }
          c.set_min(cap(mn + count));
          c.set_max(cap(mx + count));
        } else if (c1 <= mx) {
          // An element that spans the insertion is split, and the new columns get none. Inserting
          // zero-based columns 2-3 into min 1, max 5 leaves 1-2 and adds 5-7. No far piece is made
          // when the insertion reaches the last column.
          if (int64_t(colLast) + 2 <= end) {
            Col copy(c);
            copy.set_min(cap(int64_t(colLast) + 2));
            copy.set_max(cap(mx + count));
            cols.append_col(copy);
          }
          // The element is fetched anew because append_col may have moved the list that c refers
          // to. In one-based terms colFirst is the column just before the insertion.
          cols.get_col(j).set_max(cap(colFirst));
        }
        ++j;
      }
      if (cols.size_col() == 0) ws.delete_cols(i);
      else ++i;
    }
    // write() gives a cell without a style the one in colStyles_, so that table must follow the
    // moved col elements.
    buildColStyles();
    stale_ = true;
    return true;
  });
}

// Rebuilds the row list without the removed rows, which are destroyed with the old list. Rows
// further down move up by the count: removing rows 2-3 turns row 5 into row 3.
template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::removeRow(int rowFirst, int rowLast) {
  return guarded(msg(), false, [&] {
    const int64_t count = startRemoval(true, rowFirst, rowLast);
    std::vector<std::unique_ptr<Row>> kept;
    kept.reserve(data_.rows.size());
    std::vector<int> rowNos = rowNumbers();
    for (size_t i = 0; i < data_.rows.size(); ++i) {
      int64_t n = rowNos[i];
      std::unique_ptr<Row>& r = data_.rows[i];
      numberCells(*r, int(n));
      if (n >= rowFirst && n <= rowLast) continue;
      if (n > rowLast) n -= count;
      // Rows above the removed ones get their number written too, so that none depends on its
      // place in the list.
      r->row.set_r(static_cast<uint32_t>(n + 1));
      placeRowCells(*r, static_cast<uint32_t>(n));
      kept.push_back(std::move(r));
    }
    data_.rows.swap(kept);
    finishRemoval(true, rowFirst, rowLast);
    return true;
  });
}

// Cuts the removed columns out of the col elements, then out of each row, and lets finishRemoval
// mend the ranges. startRemoval must come first, while the leaving cells still hold their
// formulas.
template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::removeCol(int colFirst, int colLast) {
  return guarded(msg(), false, [&] {
    const int64_t count = startRemoval(false, colFirst, colLast);
    Worksheet& ws = this->root;
    for (size_t i = 0; i < ws.size_cols();) {
      Cols& cols = ws.get_cols(i);
      for (size_t j = 0; j < cols.size_col();) {
        Col& c = cols.get_col(j);
        int64_t of, ol;
        // All four bounds are one-based here, so the result is too. An element wholly inside the
        // removed columns is deleted.
        if (subtractRange(c.get_min(), c.get_max(), int64_t(colFirst) + 1, int64_t(colLast) + 1, of, ol)) {
          c.set_min(static_cast<uint32_t>(of));
          c.set_max(static_cast<uint32_t>(ol));
          ++j;
        } else {
          cols.delete_col(j);
        }
      }
      if (cols.size_col() == 0) ws.delete_cols(i);
      else ++i;
    }
    std::vector<int> rowNos = rowNumbers();
    for (size_t ri = 0; ri < data_.rows.size(); ++ri) {
      Row& r = *data_.rows[ri];
      int rowNo = rowNos[ri];
      numberCells(r, rowNo);
      std::vector<Cell> kept;
      kept.reserve(r.cells.size());
      for (auto& c : r.cells) {
        int col = c.col;
        if (col >= colFirst && col <= colLast) continue;
        if (col > colLast) c.place(static_cast<uint32_t>(rowNo), static_cast<uint32_t>(col - count));
        kept.push_back(std::move(c));
      }
      r.cells.swap(kept);
    }
    finishRemoval(false, colFirst, colLast);
    buildColStyles();
    return true;
  });
}

// The common start of removeRow and removeCol, to be called before any cell moves: it checks the
// bounds, refuses to part an array, and hands on shared formulas whose master is about to leave.
// Returns the number of lines removed.
template <class C, class Tag>
int64_t XMLSheetImplT<C, Tag>::startRemoval(bool rows, int first, int last) {
  if (last < first)
    throw kverror(rows ? "rowLast must be greater than or equal to rowFirst"
                       : "colLast must be greater than or equal to colFirst");
  (rows ? checkRow : checkCol)(first);
  (rows ? checkRow : checkCol)(last);
  refusePartedArrays(rows, first, last, false);
  dropSharedIndex();
  handOnLeavingMasters(rows, first, last);
  return int64_t(last) - first + 1;
}

// Mends the ranges once the cells have moved. first and last are still the numbers from before the
// removal, which is what the stored ranges refer to.
template <class C, class Tag>
void XMLSheetImplT<C, Tag>::finishRemoval(bool rows, int first, int last) {
  editSharedRanges(rows, first, last);
  editMerges(rows, first, last);
  stale_ = true;
}

// A reference without a colon is a single cell and gives equal ends. Mind the order of the
// results: both firsts, then both lasts, unlike the row-row-column-column order of the public
// methods.
template <class C, class Tag>
void XMLSheetImplT<C, Tag>::parseRef(const std::wstring& ref, int* rowFirst, int* colFirst, int* rowLast, int* colLast) {
  size_t colon = ref.find(L':');
  if (colon == std::wstring::npos) {
    ExcelUtil::addrToRowCol(ref, rowFirst, colFirst, nullptr, nullptr);
    *rowLast = *rowFirst;
    *colLast = *colFirst;
  } else {
    ExcelUtil::addrToRowCol(ref.substr(0, colon), rowFirst, colFirst, nullptr, nullptr);
    ExcelUtil::addrToRowCol(ref.substr(colon + 1), rowLast, colLast, nullptr, nullptr);
  }
}

template <class C, class Tag>
std::wstring XMLSheetImplT<C, Tag>::makeRef(int rowFirst, int colFirst, int rowLast, int colLast) {
  return ExcelUtil::rowColToAddr(rowFirst, colFirst, true, true) + L":" +
         ExcelUtil::rowColToAddr(rowLast, colLast, true, true);
}

// Gives what is left of first..last, numbered as after the removal, or false when nothing is; the
// results are then not set. Any base will do if all bounds share it. Taking 4-5 out of 2-8 gives
// 2-6; taking 3-6 out of 5-9 leaves 7-9, renumbered 3-5.
template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::subtractRange(int64_t first, int64_t last, int64_t delFirst, int64_t delLast, int64_t& outFirst,
    int64_t& outLast) {
  if (delLast < delFirst) throw kverror("colLast must be greater than or equal to colFirst");
  int64_t n = delLast - delFirst + 1;
  if (last < first) return false;
  bool below = first < delFirst;
  bool above = last > delLast;
  if (!below && !above) return false;
  outFirst = below ? first : std::max(first, delLast + 1) - n;
  // Three cases: the end lies before the cut and stays, lies in the cut and falls back to just
  // before it, or lies past it and moves down by n.
  outLast = last < delFirst ? last : (last <= delLast ? delFirst - 1 : last - n);
  return true;
}

// Both ends are inclusive, so one shared cell is an overlap while ranges that merely adjoin are
// not.
template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::isOverlap(int rowFirst, int rowLast, int colFirst, int colLast) const {
  if (!this->root.isset_mergeCells()) return false;
  const auto& mc = this->root.get_mergeCells();
  for (size_t i = 0; i < mc.size_mergeCell(); ++i) {
    int rf, cf, rl, cl;
    parseRef(mc.get_mergeCell(i).get_ref(), &rf, &cf, &rl, &cl);
    if (rl >= rowFirst && rf <= rowLast && cl >= colFirst && cf <= colLast) return true;
  }
  return false;
}

// Tells whether a row without cells must still be kept. A height or style counts by being present;
// hidden set to false and outline level 0 say nothing.
template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::carriesLayout(const Row& r) {
  const auto& row = r.row;
  return row.isset_ht() || row.isset_s() || (row.isset_hidden() && row.get_hidden()) ||
         (row.isset_outlineLevel() && row.get_outlineLevel() > 0);
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::delCellAt(int row, int col, bool deleteEmptyRow) {
  Row* r = findRow(row);
  if (!r) return;
  // lowerPos gives the place just after the last cell whose column is not greater than col, so a
  // match sits at pos - 1.
  size_t pos = lowerPos(*r, col);
  if (pos > 0 && r->cells[pos - 1].col == col) {
    Cell& c = r->cells[pos - 1];
    // The formula must be handed on before the erase, while c still refers to the master.
    if (isSharedMaster(c)) moveMasterFormula(row, col, c);
    if (isArrayMaster(c)) dropArrayIndex();
    r->cells.erase(r->cells.begin() + static_cast<std::ptrdiff_t>(pos - 1));
    // Erasing shifts the cells after this one, and an indexed master may be among them.
    dropSharedIndex();
  }
  if (deleteEmptyRow && r->cells.empty() && !carriesLayout(*r)) delRow(row);
}

// Binary search over rows in ascending order; a row that is not there is no error. Throughout, lo
// is -1 or a row at or before the target, and hi is the end or a row after it, so the target can
// only be at lo.
template <class C, class Tag>
void XMLSheetImplT<C, Tag>::delRow(int row) {
  auto& rows = data_.rows;
  int64_t lo = -1, hi = static_cast<int64_t>(rows.size());
  while (lo < hi - 1) {
    int64_t mid = (lo + hi) / 2;
    if (int32_t(rows[mid]->row.get_r() - 1) > row) hi = mid;
    else lo = mid;
  }
  if (lo >= 0 && int32_t(rows[lo]->row.get_r() - 1) == row) {
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(lo));
    dropSharedIndex();
  }
}

// Returns the position of the first range holding the cell, or -1. The bounds are overwritten by
// each range tried, so after -1 they mean nothing.
template <class C, class Tag>
int XMLSheetImplT<C, Tag>::findMerge(int row, int col, int& rf, int& cf, int& rl, int& cl) const {
  if (!this->root.isset_mergeCells()) return -1;
  const auto& mc = this->root.get_mergeCells();
  for (size_t i = 0; i < mc.size_mergeCell(); ++i) {
    parseRef(mc.get_mergeCell(i).get_ref(), &rf, &cf, &rl, &cl);
    if (rf <= row && row <= rl && cf <= col && col <= cl) return static_cast<int>(i);
  }
  return -1;
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::checkMergeIndex(int index) const {
  if (index < 0 || !this->root.isset_mergeCells() ||
      static_cast<size_t>(index) >= this->root.get_mergeCells().size_mergeCell())
    throw kverror("index is out of range");
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::eraseMerge(size_t i) {
  this->root.get_mergeCells().delete_mergeCell(i);
  finishMerges();
}

// To be called after every change to the list, while the element still exists. The file format
// wants at least one range inside mergeCells, so an empty element is removed; references to it are
// dead afterwards.
template <class C, class Tag>
void XMLSheetImplT<C, Tag>::finishMerges() {
  auto& mc = this->root.get_mergeCells();
  if (mc.size_mergeCell() == 0) this->root.unset_mergeCells();
  else mc.set_count(static_cast<uint32_t>(mc.size_mergeCell()));
}

// Only a range that ends at or past first grows or moves, so others are passed over. For columns
// the limit is 16383: an end at 16382 with two inserted would be 16384 and is refused.
template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::mergesPastGrid(bool rows, int first, int64_t count) const {
  if (!this->root.isset_mergeCells()) return false;
  const auto& mc = this->root.get_mergeCells();
  const int64_t limit = rows ? ExcelUtil::kMaxRow : ExcelUtil::kMaxCol;
  for (size_t i = 0; i < mc.size_mergeCell(); ++i) {
    int rf, cf, rl, cl;
    parseRef(mc.get_mergeCell(i).get_ref(), &rf, &cf, &rl, &cl);
    const int last = rows ? rl : cl;
    if (last >= first && last + count > limit) return true;
  }
  return false;
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::editMerges(bool rows, int first, int last) {
  if (!this->root.isset_mergeCells()) return;
  // The callback trims a range in place and keeps it, or returns true when the removal swallowed
  // it whole. Only the axis of the removal changes.
  dropMerges(this->root.get_mergeCells(), [&](auto& merge) {
    int rf, cf, rl, cl;
    parseRef(merge.get_ref(), &rf, &cf, &rl, &cl);
    int64_t of, ol;
    if (!subtractRange(rows ? rf : cf, rows ? rl : cl, first, last, of, ol)) return true;
    if (rows) merge.set_ref(makeRef(int(of), cf, int(ol), cl));
    else merge.set_ref(makeRef(rf, int(of), rl, int(ol)));
    return false;
  });
  finishMerges();
}

// 0 on an empty sheet, where first and last are equal; -1 means the call failed.
template <class C, class Tag>
int XMLSheetImplT<C, Tag>::firstRow() const {
  return guarded(msg(), -1, [&] { return dims().firstRow; });
}

// One past the last used row, so a loop runs while row < lastRow().
template <class C, class Tag>
int XMLSheetImplT<C, Tag>::lastRow() const {
  return guarded(msg(), -1, [&] { return dims().lastRow; });
}

template <class C, class Tag>
int XMLSheetImplT<C, Tag>::firstCol() const {
  return guarded(msg(), -1, [&] { return dims().firstCol; });
}

template <class C, class Tag>
int XMLSheetImplT<C, Tag>::lastCol() const {
  return guarded(msg(), -1, [&] { return dims().lastCol; });
}

// The member bodies are visible only in this source file, so each combination of character type
// and flavour is instantiated here; a new combination needs its line too.
template class XMLSheetImplT<char, excelNormal_tag>;
template class XMLSheetImplT<wchar_t, excelNormal_tag>;
template class XMLSheetImplT<char, excelStrict_tag>;
template class XMLSheetImplT<wchar_t, excelStrict_tag>;

}  // namespace korvo
