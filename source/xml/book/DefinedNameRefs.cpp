#include "xml/book/DefinedNameRefs.h"

#include "core/TextConv.h"
#include "formula/ReversePolish.h"
#include "formula/SheetNameQuote.h"

namespace korvo {

namespace {

// Characters of an unquoted sheet name or identifier.
bool isNameChar(wchar_t c) {
  return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') ||
         c == L'_' || c == L'.' || c == L'\\' || c >= 0x80;
}

bool sameName(const std::wstring& a, const std::wstring& b) { return sicmp(a, b); }

}  // namespace

std::wstring sheetRefName(const std::wstring& name) { return SheetNameQuote::quoteSheet(name); }

std::wstring renameSheetRefs(const std::wstring& formula, const std::wstring& from,
                             const std::wstring& to) {
  std::wstring out;
  out.reserve(formula.size());
  const size_t n = formula.size();
  std::wstring sheet;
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
    } else if (c == L'[') {
      // A workbook index or a structured reference: no sheet name of this book inside, and
      // a sheet name right after a workbook index ("[1]Data!A1") is one of another book.
      const size_t close = formula.find(L']', i);
      size_t j = close == std::wstring::npos ? n : close + 1;
      while (j < n && isNameChar(formula[j])) ++j;
      out.append(formula, i, j - i);
      i = j;
    } else if (const size_t m = ReversePolish::sheetPrefix(formula, i, sheet)) {
      // A sheet part, read as formula text reads it: quoted names may hold "!" and ":".
      const size_t colon = sheet.find(L':');
      std::wstring first = sheet.substr(0, colon);
      std::wstring last = colon == std::wstring::npos ? std::wstring() : sheet.substr(colon + 1);
      bool changed = false;
      if (sameName(first, from)) first = to, changed = true;
      if (colon != std::wstring::npos && sameName(last, from)) last = to, changed = true;
      if (changed) {
        // A quoted reference stays quoted.
        const bool quoted = formula[i] == L'\'';
        out += SheetNameQuote::quoteSheet(colon == std::wstring::npos ? first : first + L":" + last,
                                         quoted);
        out += L'!';
      } else {
        out.append(formula, i, m);
      }
      i += m;
      // The reference after it ("A1" of "Sheet1!A1:Sheet1!B2") is no sheet.
      while (i < n && (isNameChar(formula[i]) || formula[i] == L'$')) out += formula[i++];
    } else if (c == L'\'') {
      // Quoted text that names no sheet is left whole, whatever it holds.
      size_t j = i + 1;
      while (j < n && !(formula[j] == L'\'' && (j + 1 >= n || formula[j + 1] != L'\'')))
        j += formula[j] == L'\'' ? 2 : 1;
      j = j < n ? j + 1 : n;
      out.append(formula, i, j - i);
      i = j;
    } else if (isNameChar(c)) {
      size_t j = i;
      while (j < n && isNameChar(formula[j])) ++j;
      out.append(formula, i, j - i);
      i = j;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

}  // namespace korvo
