// What the view, print, link and ignored-error settings of a sheet take, checked alike by both
// books with the same message before anything changes.
#pragma once

#include <cmath>
#include <string>
#include <utility>

#include "core/CellLimits.h"
#include "core/kverror.h"

namespace korvo {

// The scales a spreadsheet program shows and prints a sheet with, in percent.
inline void checkZoom(int zoom) {
  if (zoom < 10 || zoom > 400) throw kverror("zoom must be in range 10-400");
}

// Margins are inches of paper.
inline void checkMargin(double margin) {
  if (!std::isfinite(margin) || margin < 0) throw kverror("margin must be a number of 0 or more");
}

// Paper codes are a printer driver's paper numbers, which are 16 bits wide; the .xls record has
// no room for more.
inline void checkPaper(int paper) {
  if (paper < 0 || paper > 0xFFFF) throw kverror("paper is out of range");
}

// Fitting to pages: 0 leaves a direction free; spreadsheet programs stop at 32767 pages.
inline void checkFitPages(int wPages, int hPages) {
  if (wPages < 0 || hPages < 0) throw kverror("page count must not be negative");
  if (wPages > 32767 || hPages > 32767) throw kverror("pages must be in range 0-32767");
}

// The longest header or footer text that spreadsheet programs keep, in UTF-16 units.
inline void checkHeaderFooterText(const std::wstring& text) {
  if (utf16Units(text) > 255) throw kverror("string is too long");
}

// A link is given as a text: a null one is a mistake of the caller, not an empty link.
inline void checkHyperlinkGiven(const void* text) {
  if (!text) throw kverror("hyperlink is null");
}

// Spreadsheet programs drop or repair link texts over 2,079 characters (UTF-16 units).
inline void checkHyperlinkLength(const std::wstring& text) {
  if (utf16Units(text) > 2079) throw kverror("string is too long");
}

// The checks of one ignored-error range: one bit for each of the eight checks, at least one.
inline void checkIgnoredErrors(int flags) {
  if (flags < 1 || flags > 255) throw kverror("ignored error must be in range 1-255");
}

// The parts of an RGB colour, 0-255 each: a larger part would be cut to another colour.
inline void checkColorParts(int red, int green, int blue) {
  auto bad = [](int part) { return part < 0 || part > 255; };
  if (bad(red) || bad(green) || bad(blue)) throw kverror("color is out of range");
}

// Ranges that are taken in either order (print titles, the print area, ignored errors) are
// stored with their smaller end first.
inline void orderEnds(int& first, int& last) {
  if (last < first) std::swap(first, last);
}

// Ranges whose reversed ends are a mistake of the caller (hyperlinks) are refused.
inline void checkRowsInOrder(int rowFirst, int rowLast) {
  if (rowLast < rowFirst) throw kverror("rowLast must be greater than or equal to rowFirst");
}
inline void checkColsInOrder(int colFirst, int colLast) {
  if (colLast < colFirst) throw kverror("colLast must be greater than or equal to colFirst");
}

}  // namespace korvo
