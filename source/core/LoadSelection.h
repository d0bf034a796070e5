// What a load keeps of a file: every sheet or one, every row or a range. Both books check the
// caller's selection here, alike, so that the same arguments answer the same on both formats.
#pragma once

#include <cstddef>

#include "core/kverror.h"

namespace korvo {

// The rows a load keeps, zero-based and inclusive; -1 leaves that side open.
struct LoadRows {
  int first;
  int last;
};

inline constexpr const char* kSheetIndexOutOfRange = "sheet index is out of range";

// Checks the arguments of a load before anything is read. `sheetIndex` is -1 (every sheet) or
// a sheet's index, whose upper end only the file knows (checkLoadedSheetIndex). A row is -1
// (that side open) or 0 and more; a last row past `maxRow`, the sheet's last, is its end, so
// the sum that a reader forms with it cannot overflow. A first row past the end keeps no row.
inline LoadRows checkLoadSelection(int sheetIndex, int firstRow, int lastRow, int maxRow) {
  if (sheetIndex < -1) throw kverror(kSheetIndexOutOfRange);
  if (firstRow < -1) throw kverror("firstRow must be -1 or more");
  if (lastRow < -1) throw kverror("lastRow must be -1 or more");
  if (firstRow >= 0 && lastRow >= 0 && lastRow < firstRow)
    throw kverror("lastRow must be greater than or equal to firstRow");
  return {firstRow, lastRow > maxRow ? -1 : lastRow};
}

// A selected sheet that the file does not have is the caller's error, not an empty selection.
inline void checkLoadedSheetIndex(int sheetIndex, size_t sheetCount) {
  if (sheetIndex >= 0 && size_t(sheetIndex) >= sheetCount) throw kverror(kSheetIndexOutOfRange);
}

}  // namespace korvo
