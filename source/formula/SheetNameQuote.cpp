#include "formula/SheetNameQuote.h"

#include <cwctype>

#include "formula/CellAddress.h"

namespace korvo {
namespace SheetNameQuote {

using CellText::isAsciiLetter;
using CellText::isDigit;

namespace {

wchar_t upper(wchar_t c) {
  if (c < 128) return (c >= L'a' && c <= L'z') ? wchar_t(c - 32) : c;
  return static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
}

// Up to three letters and then digits only: a cell in some grid (A1, XFD1048576), or one that a
// reader scanning letters and digits would still take for a cell.
bool readsAsA1Cell(const std::wstring& name) {
  size_t i = 0;
  while (i < name.size() && isAsciiLetter(name[i])) ++i;
  if (i == 0 || i > 3 || i == name.size()) return false;
  for (; i < name.size(); ++i)
    if (!isDigit(name[i])) return false;
  return true;
}

// R, C, Rn, Cn, RC, RnC, RCn, RnCn: a row, a column or a cell in R1C1 notation.
bool readsAsR1C1(const std::wstring& name) {
  const wchar_t first = upper(name[0]);
  if (first != L'R' && first != L'C') return false;
  size_t i = 1;
  while (i < name.size() && isDigit(name[i])) ++i;
  if (i == name.size()) return true;
  if (first != L'R' || upper(name[i]) != L'C') return false;
  for (++i; i < name.size(); ++i)
    if (!isDigit(name[i])) return false;
  return true;
}

bool readsAsBoolean(const std::wstring& name) {
  std::wstring word;
  for (wchar_t c : name) word += upper(c);
  return word == L"TRUE" || word == L"FALSE";
}

}  // namespace

bool readsAsReferenceOrBoolean(const std::wstring& name) {
  return readsAsA1Cell(name) || readsAsR1C1(name) || readsAsBoolean(name);
}

bool needsQuotes(const std::wstring& name) {
  // Only ASCII words go bare: every reader takes those for a sheet name, where letters of
  // other scripts, symbols such as € and '.' are read differently from program to program.
  auto plain = [](wchar_t c) { return isAsciiLetter(c) || isDigit(c) || c == L'_'; };
  if (name.empty() || isDigit(name[0])) return true;
  for (wchar_t c : name)
    if (!plain(c)) return true;
  return readsAsReferenceOrBoolean(name);
}

std::wstring quoteSheet(const std::wstring& name, bool always) {
  bool need = always;
  size_t colon = name.find(L':');
  if (colon == std::wstring::npos) need = need || needsQuotes(name);
  else need = need || needsQuotes(name.substr(0, colon)) || needsQuotes(name.substr(colon + 1));
  if (!need) return name;
  std::wstring out = L"'";
  for (wchar_t c : name) {
    if (c == L'\'') out += L'\'';
    out += c;
  }
  return out + L"'";
}

}  // namespace SheetNameQuote
}  // namespace korvo
