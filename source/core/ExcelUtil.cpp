/*
 * Converts zero-based rows and columns to A1 text and back, checks sheet names and computes a
 * 16-bit password hash. rowColToAddr tests the grid before it builds any text, while addrToRowCol
 * refuses only numbers that do not fit an int. No state is kept between calls, so they need no
 * order.
 */
#include "core/ExcelUtil.h"

#include <cstdint>

#include "core/Converter.h"
#include "core/kverror.h"

namespace korvo {

namespace {

const char* const kRowRange = "row must be in range 0-1048575";
const char* const kColRange = "col must be in range 0-16383";

const int64_t kWeight6 = 26LL * 26 * 26 * 26 * 26 * 26;

// Rotates within 15 bits: bit 14 comes back as bit 0 (0x4000 gives 1), and higher bits are
// dropped.
inline unsigned rotate15(unsigned x) { return ((x << 1) & 0x7FFEu) | ((x >> 14) & 1u); }

template <class C>
unsigned short verifier(const C* password, unsigned (*value)(C)) {
  size_t len = 0;
  while (password[len] != C(0)) ++len;
  unsigned h = 0;
  // Runs from the last character to the first; the rotation makes the result depend on this order.
  for (size_t i = len; i > 0; --i) h = rotate15(h ^ value(password[i - 1]));
  return static_cast<unsigned short>((h ^ static_cast<unsigned>(len % 65536) ^ 0xCE4Bu) & 0xFFFFu);
}

}  // namespace

void ExcelUtil::makeCol(std::wstring& out, int col) {
  int q = col / 26;
  // There is no zero letter, hence the q - 1. Column 702 has q 27, so column 26 is written first
  // as AA, then A for the remainder 0: AAA.
  if (col >= 702)
    makeCol(out, q - 1);
  else if (col >= 26)
    out += static_cast<wchar_t>(L'A' + q - 1);
  out += static_cast<wchar_t>(L'A' + col % 26);
}

std::wstring ExcelUtil::rowColToAddr(int row, int col, bool rowRelative, bool colRelative) {
  if (row < -1 || row > kMaxRow) throw kverror(kRowRange);
  if (col < 0 || col > kMaxCol) throw kverror(kColRange);
  std::wstring addr;
  if (!colRelative) addr += L'$';
  makeCol(addr, col);
  if (!rowRelative) addr += L'$';
  if (row != -1) addr += Converter::intToString(row + 1);
  return addr;
}

void ExcelUtil::addrToRowCol(const std::wstring& addr, int* row, int* col, bool* rowRelative,
                             bool* colRelative) {
  size_t p = 0;
  while (p < addr.size() && !(addr[p] >= L'1' && addr[p] <= L'9')) ++p;
  // A '$' clears a flag only while its own number is read, so with a null col or row that flag
  // stays true.
  if (rowRelative) *rowRelative = true;
  if (colRelative) *colRelative = true;
  if (col) {
    // The characters are not validated (a caller may test the column itself), but a text
    // whose column does not fit an int is refused instead of overflowing.
    int64_t sum = 0, weight = 1;
    // Letters count from 1, starting at the last: "AB" is 2 + 1 * 26 = 28, less 1 gives column 27.
    for (size_t i = p; i > 0; --i) {
      wchar_t c = addr[i - 1];
      if (c == L'$') {
        if (i - 1 == 0) {
          if (colRelative) *colRelative = false;
          break;
        }
        continue;
      }
      // From the seventh character on, a letter's weight alone leaves the int range.
      if (weight > kWeight6) throw kverror(kColRange);
      sum += (static_cast<int64_t>(c) - 64) * weight;
      if (sum - 1 > INT32_MAX || sum - 1 < INT32_MIN) throw kverror(kColRange);
      weight *= 26;
    }
    *col = static_cast<int>(sum - 1);
  }
  if (row) {
    if (p > 0 && addr[p - 1] == L'$' && rowRelative) *rowRelative = false;
    *row = Converter::stringToInt(addr.substr(p)) - 1;
  }
}

bool ExcelUtil::validSheetName(const std::wstring& name) {
  // The empty test must come first, as front and back are undefined on an empty string.
  if (name.empty() || name.front() == L'\'' || name.back() == L'\'') return false;
  for (wchar_t c : name)
    if (c < 0x20 || std::wstring(L":\\/?*[]").find(c) != std::wstring::npos) return false;
  return true;
}

template <>
unsigned short ExcelUtil::passwordCode<char>(const char* password) {
  // Each UTF-8 byte enters as a signed 8-bit value widened to 32 bits.
  return verifier<char>(password ? password : "", [](char c) {
    // The cast through signed char gives the same hash whether or not the platform's char is
    // signed.
    return static_cast<unsigned>(static_cast<int32_t>(static_cast<signed char>(c)));
  });
}

template <>
unsigned short ExcelUtil::passwordCode<wchar_t>(const wchar_t* password) {
  return verifier<wchar_t>(password ? password : L"",
                           [](wchar_t c) { return static_cast<unsigned>(c); });
}

}  // namespace korvo
