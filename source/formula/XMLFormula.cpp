#include "formula/XMLFormula.h"


#include "api/kverror.h"
#include "formula/CellAddress.h"

namespace korvo {

namespace {

using CellText::isAsciiLetter;
using CellText::isDigit;

struct Grid {
  long rows, cols;
};

Grid grid(bool xls) { return xls ? Grid{65536, 256} : Grid{1048576, 16384}; }

bool isWordChar(wchar_t c) {
  if (c >= 128) return c != 0xA0;  // as the formula parser reads names
  return isAsciiLetter(c) || isDigit(c) || c == L'_' || c == L'.' || c == L'\\' || c == L'?' || c == L'$';
}

// Length of the word at s[i]: name characters, and bracketed offsets of R1C1 references.
size_t wordLength(const std::wstring& s, size_t i) {
  size_t p = i;
  while (p < s.size()) {
    if (isWordChar(s[p])) {
      ++p;
    } else if (s[p] == L'[' && p > i) {
      size_t q = s.find(L']', p);
      if (q == std::wstring::npos) break;
      p = q + 1;
    } else {
      break;
    }
  }
  return p - i;
}

size_t quotedLength(const std::wstring& s, size_t i, wchar_t quote) {
  size_t p = i + 1;
  while (p < s.size()) {
    if (s[p] == quote) {
      if (p + 1 < s.size() && s[p + 1] == quote) {
        p += 2;
        continue;
      }
      return p + 1 - i;
    }
    ++p;
  }
  return s.size() - i;  // an unclosed quote runs to the end and is left as it is
}

// Length of a sheet part ("Name!", "First:Last!", "'Name'!") at s[i], 0 when there is none.
size_t sheetLength(const std::wstring& s, size_t i) {
  size_t p = i;
  auto piece = [&s](size_t at) -> size_t {
    if (at >= s.size()) return 0;
    if (s[at] == L'\'') return quotedLength(s, at, L'\'');
    return wordLength(s, at);
  };
  size_t n = piece(p);
  if (!n) return 0;
  p += n;
  if (p < s.size() && s[p] == L':') {
    size_t m = piece(p + 1);
    if (m && p + 1 + m < s.size() && s[p + 1 + m] == L'!') return p + 1 + m + 1 - i;
  }
  if (p < s.size() && s[p] == L'!') return p + 1 - i;
  return 0;
}

template <class Convert>
void convert(std::wstring& text, Convert word) {
  std::wstring out;
  out.reserve(text.size() + 16);
  size_t i = 0;
  while (i < text.size()) {
    wchar_t c = text[i];
    size_t n = 0;
    if (c == L'"') {
      n = quotedLength(text, i, L'"');
    } else if ((n = sheetLength(text, i)) != 0) {
    } else if (c == L'\'') {
      n = quotedLength(text, i, L'\'');
    } else if ((n = wordLength(text, i)) != 0) {
      size_t after = i + n;
      bool function = after < text.size() && text[after] == L'(';
      if (!function) {
        out += word(text.substr(i, n));
        i += n;
        continue;
      }
    } else {
      n = 1;
    }
    out.append(text, i, n);
    i += n;
  }
  text.swap(out);
}

// One part of an R1C1 reference after its R or C: "" (relative, 0), "5" (absolute) or "[-2]".
bool r1c1Part(const std::wstring& w, size_t& p, long& value, bool& relative) {
  relative = true;
  value = 0;
  if (p < w.size() && w[p] == L'[') {
    size_t q = p + 1;
    bool negative = false;
    if (q < w.size() && (w[q] == L'-' || w[q] == L'+')) negative = w[q++] == L'-';
    size_t digits = q;
    while (q < w.size() && isDigit(w[q]) && q - digits < 8) value = value * 10 + (w[q++] - L'0');
    if (q == digits || q >= w.size() || w[q] != L']') return false;
    if (negative) value = -value;
    p = q + 1;
    return true;
  }
  size_t digits = p;
  while (p < w.size() && isDigit(w[p]) && p - digits < 8) value = value * 10 + (w[p++] - L'0');
  if (p > digits) relative = false;
  return p == w.size() || !isDigit(w[p]);
}

}  // namespace

std::wstring XMLFormula::toA1(const std::wstring& w, int row, int col, bool xls) {
  size_t p = 0;
  if (p >= w.size() || (w[p] != L'R' && w[p] != L'r')) return w;
  ++p;
  long r = 0, k = 0;
  bool rowRel = true, colRel = true;
  if (!r1c1Part(w, p, r, rowRel)) return w;
  if (p >= w.size() || (w[p] != L'C' && w[p] != L'c')) return w;
  ++p;
  if (!r1c1Part(w, p, k, colRel) || p != w.size()) return w;
  Grid g = grid(xls);
  r = rowRel ? r + row : r - 1;
  k = colRel ? k + col : k - 1;
  if (rowRel) r = ((r % g.rows) + g.rows) % g.rows;
  if (colRel) k = ((k % g.cols) + g.cols) % g.cols;
  if (r < 0 || r >= g.rows)
    throw kverror("row must be in range 0-" + std::to_string(g.rows - 1));
  if (k < 0 || k >= g.cols)
    throw kverror("col must be in range 0-" + std::to_string(g.cols - 1));
  return CellText::cellName(uint32_t(r), uint32_t(k), rowRel, colRel);
}

std::wstring XMLFormula::toR1C1(const std::wstring& w, int row, int col, bool xls) {
  CellAddress a;
  if (CellText::scanCell(w, 0, a) != w.size() || w.empty()) return w;
  Grid g = grid(xls);
  if (long(a.row) >= g.rows || long(a.col) >= g.cols) return w;
  auto part = [](long value, long base, bool relative) -> std::wstring {
    if (!relative) return std::to_wstring(value + 1);
    if (value == base) return std::wstring();
    return L"[" + std::to_wstring(value - base) + L"]";
  };
  return L"R" + part(long(a.row), row, a.rowRel) + L"C" + part(long(a.col), col, a.colRel);
}

void XMLFormula::toRefA1(std::wstring& text, int row, int col, bool xls) {
  convert(text, [&](const std::wstring& w) { return toA1(w, row, col, xls); });
}

void XMLFormula::toRefR1C1(std::wstring& text, int row, int col, bool xls) {
  convert(text, [&](const std::wstring& w) { return toR1C1(w, row, col, xls); });
}

}  // namespace korvo
