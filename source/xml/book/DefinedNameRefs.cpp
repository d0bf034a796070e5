#include "xml/book/DefinedNameRefs.h"

#include "api/TextConv.h"
#include "formula/ReversePolish.h"

namespace korvo {

namespace {

// Characters of an unquoted sheet name or identifier.
bool isNameChar(wchar_t c) {
  return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') ||
         c == L'_' || c == L'.' || c == L'\\' || c >= 0x80;
}

bool sameName(const std::wstring& a, const std::wstring& b) { return sicmp(a, b); }

}  // namespace

std::wstring sheetRefName(const std::wstring& name) { return ReversePolish::quoteSheet(name); }

std::wstring renameSheetRefs(const std::wstring& formula, const std::wstring& from,
                             const std::wstring& to) {
  std::wstring out;
  out.reserve(formula.size());
  const size_t n = formula.size();
  size_t i = 0;
  while (i < n) {
    const wchar_t c = formula[i];
    if (c == L'"') {
      // A string literal, "" standing for one quote.
      size_t j = i + 1;
      while (j < n) {
        if (formula[j] == L'"') {
          if (j + 1 < n && formula[j + 1] == L'"') {
            j += 2;
            continue;
          }
          ++j;
          break;
        }
        ++j;
      }
      out.append(formula, i, j - i);
      i = j;
    } else if (c == L'\'') {
      // A quoted sheet name (or "First:Last" range), '' standing for one quote.
      std::wstring name;
      size_t j = i + 1;
      bool closed = false;
      while (j < n) {
        if (formula[j] == L'\'') {
          if (j + 1 < n && formula[j + 1] == L'\'') {
            name += L'\'';
            j += 2;
            continue;
          }
          ++j;
          closed = true;
          break;
        }
        name += formula[j++];
      }
      if (!closed || j >= n || formula[j] != L'!') {
        out.append(formula, i, j - i);
        i = j;
        continue;
      }
      const size_t colon = name.find(L':');
      std::wstring first = colon == std::wstring::npos ? name : name.substr(0, colon);
      std::wstring last = colon == std::wstring::npos ? std::wstring() : name.substr(colon + 1);
      bool changed = false;
      if (sameName(first, from)) first = to, changed = true;
      if (colon != std::wstring::npos && sameName(last, from)) last = to, changed = true;
      if (changed)
        out += ReversePolish::quoteSheet(colon == std::wstring::npos ? first : first + L":" + last, true);
      else
        out.append(formula, i, j - i);
      i = j;
    } else if (c == L'[') {
      // A workbook index or a structured reference: no sheet name of this book inside, and
      // a sheet name right after a workbook index ("[1]Data!A1") is one of another book.
      const size_t close = formula.find(L']', i);
      size_t j = close == std::wstring::npos ? n : close + 1;
      while (j < n && isNameChar(formula[j])) ++j;
      out.append(formula, i, j - i);
      i = j;
    } else if (isNameChar(c)) {
      size_t j = i;
      while (j < n && isNameChar(formula[j])) ++j;
      std::wstring first = formula.substr(i, j - i);
      std::wstring last;
      bool range = false;
      size_t end = j;
      if (j < n && formula[j] == L':') {
        size_t k = j + 1;
        while (k < n && isNameChar(formula[k])) ++k;
        if (k > j + 1 && k < n && formula[k] == L'!') {
          range = true;
          last = formula.substr(j + 1, k - j - 1);
          end = k;
        }
      }
      if (end < n && formula[end] == L'!') {
        bool changed = false;
        if (sameName(first, from)) first = to, changed = true;
        if (range && sameName(last, from)) last = to, changed = true;
        if (changed) {
          const std::wstring whole = range ? first + L":" + last : first;
          out += ReversePolish::quoteSheet(whole);
        } else {
          out.append(formula, i, end - i);
        }
        i = end;
      } else {
        out.append(formula, i, j - i);
        i = j;
      }
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

}  // namespace korvo
