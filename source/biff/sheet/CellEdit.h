// A structure edit of an .xls sheet: rows or columns inserted or removed. One description says
// where everything that names cells goes (cells, Row and ColInfo records, merged ranges, notes,
// hyperlinks, defined names), so that they all move alike. Positions pushed past the last row or
// column are dropped; spans that cross it are clipped, never wrapped.
#pragma once

#include "biff/sheet/SheetIndex.h"

namespace korvo {

struct CellEdit {
  enum Kind { InsertRows, RemoveRows, InsertCols, RemoveCols };
  Kind kind;
  unsigned first;  // the rows or columns inserted or removed, first..last
  unsigned last;

  bool onRows() const { return kind == InsertRows || kind == RemoveRows; }
  bool inserts() const { return kind == InsertRows || kind == InsertCols; }
  unsigned count() const { return last - first + 1; }
  // The last row or column of the sheet.
  unsigned edge() const { return onRows() ? SheetIndex::kRows - 1 : SheetIndex::kCols - 1; }

  // The new place of a row or column number on the edited axis; false when it goes (removed,
  // or pushed past the edge).
  bool movePos(unsigned& pos) const {
    if (inserts()) {
      if (pos < first) return true;
      pos += count();
      return pos <= edge();
    }
    if (pos < first) return true;
    if (pos <= last) return false;
    pos -= count();
    return true;
  }

  // The new bounds lo..hi of a span on the edited axis. Inserting inside it widens it, removing
  // cuts the rows or columns it loses; the part pushed past the edge is clipped. False when
  // nothing of it is left.
  bool moveSpan(unsigned& lo, unsigned& hi) const {
    long newLo, newHi;
    if (inserts()) {
      newLo = lo >= first ? long(lo) + count() : lo;
      newHi = hi >= first ? long(hi) + count() : hi;
      if (newHi > long(edge())) newHi = edge();
    } else {
      newLo = lo < first ? long(lo) : lo <= last ? long(first) : long(lo) - count();
      newHi = hi < first ? long(hi) : hi <= last ? long(first) - 1 : long(hi) - count();
    }
    if (newLo > newHi) return false;
    lo = unsigned(newLo);
    hi = unsigned(newHi);
    return true;
  }

  // The same for a cell and for a range, given in both axes; only the edited axis changes.
  bool moveCell(unsigned& row, unsigned& col) const { return movePos(onRows() ? row : col); }
  bool moveRange(unsigned& rowFirst, unsigned& rowLast, unsigned& colFirst, unsigned& colLast) const {
    return onRows() ? moveSpan(rowFirst, rowLast) : moveSpan(colFirst, colLast);
  }
};

}  // namespace korvo
