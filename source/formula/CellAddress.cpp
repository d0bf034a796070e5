#include "formula/CellAddress.h"

#include "core/ExcelUtil.h"

namespace korvo {
namespace CellText {

namespace {

// Steps over the '$' of an absolute part at s[i]; rel tells whether there was none.
size_t skipDollar(const std::wstring& s, size_t i, bool& rel) {
  rel = !(i < s.size() && s[i] == L'$');
  return rel ? i : i + 1;
}

}  // namespace

size_t scanColumn(const std::wstring& s, size_t i, uint32_t& col, bool& rel) {
  size_t p = skipDollar(s, i, rel);
  size_t start = p;
  uint32_t value = 0;
  while (p < s.size() && isAsciiLetter(s[p]) && p - start < 3) {
    wchar_t c = s[p] >= L'a' ? wchar_t(s[p] - 32) : s[p];
    value = value * 26 + uint32_t(c - L'A' + 1);
    ++p;
  }
  if (p == start) return 0;
  if (p < s.size() && isAsciiLetter(s[p])) return 0;  // four or more letters: no column
  col = value - 1;
  return p - i;
}

size_t scanRow(const std::wstring& s, size_t i, uint32_t& row1, bool& rel) {
  size_t p = skipDollar(s, i, rel);
  size_t start = p;
  uint32_t value = 0;
  while (p < s.size() && isDigit(s[p]) && p - start < 7) {
    value = value * 10 + uint32_t(s[p] - L'0');
    ++p;
  }
  if (p == start) return 0;
  if (p < s.size() && isDigit(s[p])) return 0;  // more digits than any grid has rows
  row1 = value;
  return p - i;
}

size_t scanCell(const std::wstring& s, size_t i, CellAddress& cell) {
  size_t n = scanColumn(s, i, cell.col, cell.colRel);
  if (!n) return 0;
  uint32_t row1 = 0;
  size_t m = scanRow(s, i + n, row1, cell.rowRel);
  if (!m) return 0;
  cell.row = row1 - 1;  // row 0 ("A0") wraps to 0xFFFFFFFF, which no grid accepts
  return n + m;
}

std::wstring columnName(uint32_t col) {
  std::wstring letters;
  ExcelUtil::makeCol(letters, static_cast<int>(col));
  return letters;
}

std::wstring cellName(uint32_t row, uint32_t col, bool rowRel, bool colRel, bool noRow) {
  // Both grids fit the .xlsx grid the A1 printer of ExcelUtil checks; without a row there is no
  // row '$' either.
  return ExcelUtil::rowColToAddr(noRow ? -1 : static_cast<int>(row), static_cast<int>(col),
                                 noRow || rowRel, colRel);
}

}  // namespace CellText
}  // namespace korvo
