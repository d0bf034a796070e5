#include "formula/XMLFormula.h"


#include "core/kverror.h"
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

// Runs over the references of a formula text: `word` converts one word standing alone, `range`
// a pair of words joined by ':' ("R1:R3", "1:3") and answers false when the pair is none it
// converts, and `line` a whole row or column written as one word ("R2", "C"), which R1C1 has
// and A1 has not. Strings, quoted names, sheet parts and function names are copied as they are;
// so is a word just inside '[' (a column of a structured reference).
template <class Word, class Range, class Line>
void convert(std::wstring& text, Word word, Range range, Line line) {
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
      bool bracketed = i > 0 && text[i - 1] == L'[';
      if (!function && !bracketed) {
        const std::wstring first = text.substr(i, n);
        const bool colonBefore = i > 0 && text[i - 1] == L':';
        if (after < text.size() && text[after] == L':') {
          size_t m = wordLength(text, after + 1);
          std::wstring pair;
          if (m && !(after + 1 + m < text.size() && text[after + 1 + m] == L'(') &&
              range(first, text.substr(after + 1, m), pair)) {
            out += pair;
            i = after + 1 + m;
            continue;
          }
          out += word(first);
        } else if (colonBefore) {
          out += word(first);
        } else {
          out += line(first);
        }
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


// A whole row or column in R1C1 notation: "R", "R2", "R[-1]", "C", "C3", "C[2]".
struct R1C1Line {
  bool row = true;
  long value = 0;
  bool relative = true;
};

bool readR1C1Line(const std::wstring& w, R1C1Line& line) {
  if (w.empty()) return false;
  const wchar_t first = w[0];
  if (first != L'R' && first != L'r' && first != L'C' && first != L'c') return false;
  line.row = first == L'R' || first == L'r';
  size_t p = 1;
  return r1c1Part(w, p, line.value, line.relative) && p == w.size();
}

// The A1 text of one end of a whole row ("$2", "7") or column ("$B", "C") seen from the cell.
std::wstring a1LineText(const R1C1Line& line, int row, int col, bool xls) {
  Grid g = grid(xls);
  const long size = line.row ? g.rows : g.cols;
  long v = line.relative ? line.value + (line.row ? row : col) : line.value - 1;
  if (line.relative) v = ((v % size) + size) % size;
  if (v < 0 || v >= size)
    throw kverror(std::string(line.row ? "row" : "col") + " must be in range 0-" + std::to_string(size - 1));
  const std::wstring dollar = line.relative ? L"" : L"$";
  return dollar + (line.row ? std::to_wstring(v + 1) : CellText::columnName(uint32_t(v)));
}

// The R1C1 text of one end of a whole row ("R2", "R[-1]", "R") or column ("C3", "C").
std::wstring r1c1LineText(bool isRow, long value, long base, bool relative) {
  std::wstring out = isRow ? L"R" : L"C";
  if (!relative) return out + std::to_wstring(value + 1);
  if (value == base) return out;
  return out + L"[" + std::to_wstring(value - base) + L"]";
}

// An A1 end of whole rows ("$3", "3") or whole columns ("$C", "C") making up the whole word;
// false for anything else or beyond the grid.
bool readA1Line(const std::wstring& w, bool isRow, bool xls, long& value, bool& relative) {
  Grid g = grid(xls);
  uint32_t v = 0;
  if (isRow) {
    if (CellText::scanRow(w, 0, v, relative) != w.size() || v == 0 || long(v) > g.rows) return false;
    value = long(v) - 1;
  } else {
    if (CellText::scanColumn(w, 0, v, relative) != w.size() || long(v) >= g.cols) return false;
    value = long(v);
  }
  return true;
}

// Whole rows or columns given by the two ends of a range ("R1", "R[2]"; "$1", "C"): false, with
// `out` untouched, when the ends are not both rows or both columns.
bool toA1Range(const std::wstring& first, const std::wstring& last, int row, int col, bool xls,
               std::wstring& out) {
  R1C1Line a, b;
  if (!readR1C1Line(first, a) || !readR1C1Line(last, b) || a.row != b.row) return false;
  out = a1LineText(a, row, col, xls) + L":" + a1LineText(b, row, col, xls);
  return true;
}

bool toR1C1Range(const std::wstring& first, const std::wstring& last, int row, int col, bool xls,
                 std::wstring& out) {
  // Two cells spanning the grid's height are whole columns, spanning its width whole rows: the
  // .xls book prints whole rows and columns so ("A$1:IV$3").
  CellAddress a, b;
  const Grid g = grid(xls);
  const bool cells = CellText::scanCell(first, 0, a) == first.size() && !first.empty() &&
                     CellText::scanCell(last, 0, b) == last.size() && !last.empty();
  const bool tall = cells && a.row == 0 && long(b.row) == g.rows - 1 && long(a.col) < g.cols &&
                    long(b.col) < g.cols;
  const bool wide = cells && a.col == 0 && long(b.col) == g.cols - 1 && long(a.row) < g.rows &&
                    long(b.row) < g.rows;
  for (bool isRow : {true, false}) {
    long v1 = 0, v2 = 0;
    bool rel1 = true, rel2 = true;
    if (!isRow && tall) {
      v1 = long(a.col), rel1 = a.colRel, v2 = long(b.col), rel2 = b.colRel;
    } else if (isRow && wide && !tall) {
      v1 = long(a.row), rel1 = a.rowRel, v2 = long(b.row), rel2 = b.rowRel;
    } else if (!readA1Line(first, isRow, xls, v1, rel1) || !readA1Line(last, isRow, xls, v2, rel2)) {
      continue;
    }
    const long base = isRow ? row : col;
    const std::wstring one = r1c1LineText(isRow, v1, base, rel1), two = r1c1LineText(isRow, v2, base, rel2);
    // One row or column is written once, as the application shows it ("R2", "C").
    out = one == two ? one : one + L":" + two;
    return true;
  }
  return false;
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
  convert(
      text, [&](const std::wstring& w) { return toA1(w, row, col, xls); },
      [&](const std::wstring& a, const std::wstring& b, std::wstring& out) {
        return toA1Range(a, b, row, col, xls, out);
      },
      [&](const std::wstring& w) {
        std::wstring out;
        return toA1Range(w, w, row, col, xls, out) ? out : toA1(w, row, col, xls);
      });
}

void XMLFormula::toRefR1C1(std::wstring& text, int row, int col, bool xls) {
  auto word = [&](const std::wstring& w) { return toR1C1(w, row, col, xls); };
  convert(
      text, word,
      [&](const std::wstring& a, const std::wstring& b, std::wstring& out) {
        return toR1C1Range(a, b, row, col, xls, out);
      },
      word);
}

}  // namespace korvo
