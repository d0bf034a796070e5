// The used range of an .xlsx sheet: first row, one past the last row, first column, one past the
// last column (zero-based); empty when first equals one-past-last.
#pragma once

namespace korvo {

struct XMLDimensions {
  int firstRow = 0;
  int lastRow = 0;
  int firstCol = 0;
  int lastCol = 0;

  // Widens the range to take in the cell; an empty range becomes that cell.
  void update(int row, int col) {
    updateRow(row);
    updateCol(col);
  }
  void updateRow(int row) { widen(firstRow, lastRow, row); }
  void updateCol(int col) { widen(firstCol, lastCol, col); }
  void reset() { *this = XMLDimensions(); }

private:
  static void widen(int& first, int& last, int v) {
    if (first == last || first > v) first = v;
    if (last == first || last - 1 < v) last = v + 1;
  }
};

}  // namespace korvo
