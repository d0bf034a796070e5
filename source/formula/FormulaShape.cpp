#include "formula/FormulaShape.h"

#include "core/CellLimits.h"
#include "core/kverror.h"

namespace korvo {

namespace {

bool isBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

// Operators that want an operand after them ('%' is postfix and wants none).
bool wantsOperand(wchar_t c) {
  switch (c) {
    case L'+': case L'-': case L'*': case L'/': case L'^': case L'&':
    case L'=': case L'<': case L'>': case L':':
      return true;
    default:
      return false;
  }
}

// The position after the string or quoted sheet name opening at `open`, where a doubled quote
// stands for itself; npos when it never closes.
size_t pastQuoted(const std::wstring& text, size_t open) {
  const wchar_t quote = text[open];
  for (size_t i = open + 1; i < text.size(); ++i) {
    if (text[i] != quote) continue;
    if (i + 1 < text.size() && text[i + 1] == quote) ++i;
    else return i + 1;
  }
  return std::wstring::npos;
}

// The position after the bracketed part opening at `open`: structured references nest brackets
// and escape a bracket, quote or '#' with an apostrophe. npos when it never closes.
size_t pastBrackets(const std::wstring& text, size_t open) {
  int depth = 0;
  for (size_t i = open; i < text.size(); ++i) {
    if (text[i] == L'\'') ++i;
    else if (text[i] == L'[') ++depth;
    else if (text[i] == L']' && --depth == 0) return i + 1;
  }
  return std::wstring::npos;
}

}  // namespace

bool formulaShapeIsSound(const std::wstring& text) {
  std::wstring closers;  // what the open parentheses and braces wait for, innermost last
  bool dangling = false;  // an operator still waits for its operand
  bool atOperand = true;  // an operand must come next: at the start, after '(' or an operator
  size_t i = !text.empty() && text[0] == L'=' ? 1 : 0;
  while (i < text.size()) {
    const wchar_t c = text[i];
    if (isBlank(c)) {
      ++i;
    } else if (c == L'"' || c == L'\'') {
      i = pastQuoted(text, i);
      if (i == std::wstring::npos) return false;
      dangling = atOperand = false;
    } else if (c == L'[') {
      i = pastBrackets(text, i);
      if (i == std::wstring::npos) return false;
      dangling = atOperand = false;
    } else if (c == L'(' || c == L'{') {
      closers += c == L'(' ? L')' : L'}';
      dangling = false;
      atOperand = true;
      ++i;
    } else if (c == L')' || c == L'}') {
      if (dangling || closers.empty() || closers.back() != c) return false;
      closers.pop_back();
      atOperand = false;
      ++i;
    } else if (c == L',' || c == L';') {
      // Inside a call or an array an empty argument is fine; at the top a ',' is the union
      // operator and wants a right operand.
      if (dangling) return false;
      dangling = closers.empty();
      atOperand = true;
      ++i;
    } else if (c == L'%') {
      if (atOperand) return false;  // a postfix operator with nothing before it
      ++i;
    } else if (wantsOperand(c)) {
      // Where an operand must come only a sign may stand ("A1*-B1"); "A1*/B1" is no formula.
      if (atOperand && c != L'+' && c != L'-') return false;
      const bool pair = i + 1 < text.size() && ((c == L'<' && (text[i + 1] == L'=' || text[i + 1] == L'>')) ||
                                                (c == L'>' && text[i + 1] == L'='));
      i += pair ? 2 : 1;
      dangling = atOperand = true;
    } else {
      dangling = atOperand = false;
      ++i;
    }
  }
  return closers.empty() && !dangling;
}

void checkFormulaText(const std::wstring& text) {
  const size_t start = !text.empty() && text[0] == L'=' ? 1 : 0;
  if (utf16Units(text) - start > kMaxFormulaText) throw kverror("formula is too long");
  for (size_t i = start; i < text.size(); ++i)
    if (!isBlank(text[i])) return;
  throw kverror("error in formula");
}

}  // namespace korvo
