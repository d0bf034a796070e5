// A1 cell addresses inside formulas: reading the column letters and row digits of a reference
// and printing a cell back, for the BIFF grid and the OOXML grid alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace korvo {

// One corner of a reference as written: 0-based row and column, and which parts are relative.
struct CellAddress {
  uint32_t row = 0;
  uint32_t col = 0;
  bool rowRel = true;
  bool colRel = true;
};

namespace CellText {

// ASCII letter test that ignores the current locale.
inline bool isAsciiLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }
inline bool isDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Length of "$?LETTERS" at s[i] with 1 to 3 letters (0 when there is none); the column and its
// flag are returned. Columns are not checked against a grid here.
size_t scanColumn(const std::wstring& s, size_t i, uint32_t& col, bool& rel);
// Length of "$?DIGITS" at s[i] with 1 to 7 digits (0 when there is none); row is 1-based.
size_t scanRow(const std::wstring& s, size_t i, uint32_t& row1, bool& rel);
// Length of a cell "$?COL$?ROW" at s[i], 0 when the text there has no such shape.
size_t scanCell(const std::wstring& s, size_t i, CellAddress& cell);

// Column letters of a 0-based column (0 -> A, 25 -> Z, 26 -> AA), by ExcelUtil::makeCol.
std::wstring columnName(uint32_t col);
// A1 text of a cell of the .xls or .xlsx grid, by ExcelUtil::rowColToAddr: '$' before absolute
// parts; the row is left out when noRow is set. Outside the .xlsx grid it throws ExcelUtil's
// range message.
std::wstring cellName(uint32_t row, uint32_t col, bool rowRel, bool colRel, bool noRow = false);

}  // namespace CellText

}  // namespace korvo
