// The sizes a row or column may take, refused alike by both books with the same message before
// anything changes: a spreadsheet program shows no column wider than 255 characters nor a row
// taller than 409 points, and other readers reject the NaN or infinity a file would then hold.
#pragma once

#include <cmath>

#include "core/kverror.h"

namespace korvo {

inline constexpr double kMaxColWidth = 255;   // characters of the default font's digit
inline constexpr double kMaxRowHeight = 409;  // points

// A column width as setCol takes it: below 0 asks for a fit to the content.
inline void checkColWidth(double width) {
  if (!std::isfinite(width)) throw kverror("width is not a number");
  if (width > kMaxColWidth) throw kverror("width is too big");
}

// A row height as setRow takes it: 0 or less keeps the row's height.
inline void checkRowHeight(double height) {
  if (!std::isfinite(height)) throw kverror("height is not a number");
  if (height > kMaxRowHeight) throw kverror("height is too big");
}

// The area setAutoFitArea takes: its first row and column on the grid, each last one on it or
// -1 (up to the end of the used cells), never before the first. `checkRow` and `checkCol` are the
// book's grid checks, which throw its range messages.
template <class CheckRow, class CheckCol>
void checkFitArea(int rowFirst, int colFirst, int rowLast, int colLast, CheckRow checkRow, CheckCol checkCol) {
  checkRow(rowFirst);
  if (rowLast != -1) checkRow(rowLast);
  checkCol(colFirst);
  if (colLast != -1) checkCol(colLast);
  if (rowLast != -1 && rowLast < rowFirst) throw kverror("rowLast must be greater than or equal to rowFirst");
  if (colLast != -1 && colLast < colFirst) throw kverror("colLast must be greater than or equal to colFirst");
}

}  // namespace korvo
