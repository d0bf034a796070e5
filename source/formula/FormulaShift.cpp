/*
 * Moves references by cutting the formula text into pieces once, then rebuilding it from left to
 * right. The piece list stays unchanged during the rebuild, so each word is judged by its original
 * neighbours, even after those have been moved in the output. The separator swap works apart from
 * this, editing the text in place in one pass that carries quote and brace state from character to
 * character.
 */
#include "formula/FormulaShift.h"

#include <algorithm>
#include <vector>

#include "core/ExcelUtil.h"
#include "core/kverror.h"
#include "formula/XMLFormula.h"

namespace korvo {

std::wstring shiftFormula(const std::wstring& text, int64_t rowOffset, int64_t colOffset) {
  // Words and the pieces between them; a piece is one character or a whole quoted, bracketed
  // or braced part.
  struct Piece {
    std::wstring text;
    bool word;
  };
  std::vector<Piece> pieces;
  auto wordChar = [](wchar_t ch) {
    return (ch >= L'A' && ch <= L'Z') || (ch >= L'a' && ch <= L'z') || (ch >= L'0' && ch <= L'9') || ch == L'$' ||
           ch == L'_' || ch == L'.' || ch == L'\\' || ch > 127;
  };
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    const wchar_t ch = text[i];
    size_t j = i + 1;
    if (wordChar(ch)) {
      while (j < n && wordChar(text[j])) ++j;
    } else if (ch == L'"' || ch == L'\'') {
      // A doubled quote inside ends the part and opens the next at once: copied whole either way.
      while (j < n && text[j] != ch) ++j;
      // An unclosed quote runs to the end of the text; the clamp keeps j from passing n.
      j = std::min(j + 1, n);
    } else if (ch == L'[') {
      // Depth counting keeps nested brackets such as Table1[[#This Row],[Col]] in one piece.
      for (int depth = 1; j < n && depth > 0; ++j) depth += text[j] == L'[' ? 1 : text[j] == L']' ? -1 : 0;
    } else if (ch == L'{') {
      // A brace inside a string of the array must not end the piece.
      for (bool quoted = false; j < n && (quoted || text[j] != L'}'); ++j)
        if (text[j] == L'"') quoted = !quoted;
      j = std::min(j + 1, n);
    }
    pieces.push_back({text.substr(i, j - i), wordChar(ch)});
    i = j;
  }
  // Column letters ("$AB") or row digits ("$12") alone: their number (one-based), else 0.
  auto part = [](const std::wstring& w, bool letters) -> int64_t {
    size_t k = (!w.empty() && w[0] == L'$') ? 1 : 0;
    // The length limit also keeps v small, so the sum below cannot overflow.
    if (k == w.size() || w.size() - k > (letters ? 3u : 7u)) return 0;
    int64_t v = 0;
    for (; k < w.size(); ++k) {
      wchar_t ch = w[k];
      if (letters ? (ch < L'A' || ch > L'Z') : (ch < L'0' || ch > L'9')) return 0;
      v = letters ? v * 26 + (ch - L'A' + 1) : v * 10 + (ch - L'0');
    }
    // A number beyond the grid is no address: XFD gives 16384 and passes, XFE gives 16385 and
    // becomes 0, so the word is copied as a name.
    return v <= (letters ? ExcelUtil::kMaxCol + 1 : ExcelUtil::kMaxRow + 1) ? v : 0;
  };
  auto isPart = [&](size_t k, bool letters) { return k < pieces.size() && pieces[k].word && part(pieces[k].text, letters) > 0; };
  auto colon = [&](size_t k) { return k < pieces.size() && pieces[k].text == L":"; };
  // Takes and returns zero-based values; a throw here abandons the whole formula.
  auto moved = [](int64_t v, int64_t offset, int64_t max, const char* message) {
    v += offset;
    if (v < 0 || v > max) throw kverror(message);
    return v;
  };
  const char* rowMessage = "row must be in range 0-1048575";
  const char* colMessage = "col must be in range 0-16383";
  std::wstring out;
  for (size_t k = 0; k < pieces.size(); ++k) {
    const std::wstring& w = pieces[k].text;
    const wchar_t after = k + 1 < pieces.size() ? pieces[k + 1].text[0] : L'\0';
    if (!pieces[k].word || after == L'(' || after == L'!') {
      out += w;
      continue;
    }
    const bool absolute = w[0] == L'$';
    bool done = false;
    // With colOffset 1, "A:C" becomes "B:D": A finds its partner two pieces ahead, C two pieces
    // back.
    for (bool letters : {true, false}) {
      // A whole column or row: one side of a range whose other side is of the same kind.
      if (part(w, letters) > 0 &&
          ((colon(k + 1) && isPart(k + 2, letters)) || (k >= 2 && colon(k - 1) && isPart(k - 2, letters)))) {
        int64_t v = part(w, letters) - 1;
        if (!absolute)
          v = letters ? moved(v, colOffset, ExcelUtil::kMaxCol, colMessage) : moved(v, rowOffset, ExcelUtil::kMaxRow, rowMessage);
        // The unused half of the address is a dummy 0, cut off again at the first digit.
        std::wstring addr = ExcelUtil::rowColToAddr(letters ? 0 : int(v), letters ? int(v) : 0, true, true);
        size_t digits = addr.find_first_of(L"0123456789");
        out += (absolute ? L"$" : L"") + (letters ? addr.substr(0, digits) : addr.substr(digits));
        done = true;
        break;
      }
    }
    if (!done) {
      // A cell: column letters, then row digits, each with an optional '$'.
      size_t split = 1;
      while (split < w.size() && w[split] != L'$' && (w[split] < L'0' || w[split] > L'9')) ++split;
      int64_t c = part(w.substr(0, split), true), r = part(w.substr(split), false);
      if (c == 0 || r == 0) {
        out += w;
        continue;
      }
      const bool rowRelative = w[split] != L'$';
      if (!absolute) c = moved(c - 1, colOffset, ExcelUtil::kMaxCol, colMessage) + 1;
      if (rowRelative) r = moved(r - 1, rowOffset, ExcelUtil::kMaxRow, rowMessage) + 1;
      out += ExcelUtil::rowColToAddr(int(r - 1), int(c - 1), rowRelative, !absolute);
    }
  }
  return out;
}

void replaceOutsideQuotes(std::wstring& text, wchar_t from, wchar_t to) {
  ParamDivFound outside(from);
  int braces = 0;
  for (wchar_t& ch : text) {
    // Called for every character, even inside braces, because the quote state depends on having
    // seen them all.
    const bool hit = outside(ch);
    if (!outside.inDouble && !outside.inSingle) {
      if (ch == L'{') ++braces;
      else if (ch == L'}' && braces > 0) --braces;
    }
    if (hit && braces == 0) ch = to;
  }
}

}  // namespace korvo
