/*
 * Moves text between null-terminated wide strings and the two character forms of BIFF, one byte
 * per character or little-endian 16-bit units. For writing, needsWide tells whether the byte form
 * would lose anything, units16 gives the length in units and encode emits the bytes. For reading,
 * appendUnits gathers pieces of either form as UTF-16 and toPool turns the finished sequence into
 * wide text, so a surrogate pair split between two pieces still joins.
 */
#include "biff/book/BiffText.h"

#include <cwchar>

namespace korvo {
namespace bifftext {

bool needsWide(const wchar_t* text) {
  for (const wchar_t* p = text; p && *p; ++p)
    if (static_cast<unsigned long>(*p) > 0xFF) return true;
  return false;
}

// Looks only at the high byte of each unit: 41 00 42 00 fits the byte form, 41 00 16 04 does not.
// An odd last byte is ignored.
bool needsWide16(const unsigned char* bytes, size_t n) {
  for (size_t i = 1; i < n; i += 2)
    if (bytes[i] != 0) return true;
  return false;
}

size_t units16(const wchar_t* text) {
  size_t n = 0;
  if (!text) return 0;
  for (; *text; ++text) n += (static_cast<uint32_t>(*text) > 0xFFFF) ? 2 : 1;
  return n;
}

static void put16(std::string& out, uint16_t unit) {
  out.push_back(static_cast<char>(unit & 0xFF));
  out.push_back(static_cast<char>(unit >> 8));
}

// Writes neither length nor terminator. The byte form keeps just the low 8 bits of a character.
void encode(const wchar_t* text, bool wide16, std::string& out) {
  if (!text) return;
  for (; *text; ++text) {
    uint32_t cp = static_cast<uint32_t>(*text);
    if (!wide16) {
      out.push_back(static_cast<char>(cp & 0xFF));
    } else if (cp > 0xFFFF && cp <= 0x10FFFF) {
      // For 0x1F600 the remainder is 0xF600, which splits into 0xD83D and 0xDE00.
      cp -= 0x10000;
      put16(out, static_cast<uint16_t>(0xD800 + (cp >> 10)));
      put16(out, static_cast<uint16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      put16(out, static_cast<uint16_t>(cp > 0xFFFF ? 0xFFFD : cp));
    }
  }
}

void appendUnits(const char* bytes, size_t n, bool wide16, std::u16string& units) {
  const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes);
  const size_t at = units.size();
  if (wide16) {
    units.resize(at + n / 2);
    for (size_t i = 0; i < n / 2; ++i) units[at + i] = static_cast<char16_t>(b[2 * i] | (b[2 * i + 1] << 8));
  } else {
    units.resize(at + n);
    for (size_t i = 0; i < n; ++i) units[at + i] = static_cast<char16_t>(b[i]);
  }
}

// A pair shrinks to one character, so units.size() + 1 is always room enough; an unpaired
// surrogate becomes 0xFFFD.
const wchar_t* toPool(const std::u16string& units, MemPool* pool) {
  wchar_t* text = pool->allocW(static_cast<unsigned>(units.size() + 1));
  size_t out = 0;
  for (size_t i = 0; i < units.size(); ++i) {
    uint32_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      u = 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      u = 0xFFFD;
    }
    text[out++] = static_cast<wchar_t>(u);
  }
  text[out] = 0;
  return text;
}

// Null text gives an empty string in the pool, not a null pointer.
const wchar_t* copyToPool(const wchar_t* text, MemPool* pool) {
  size_t n = text ? std::wcslen(text) : 0;
  wchar_t* copy = pool->allocW(static_cast<unsigned>(n + 1));
  for (size_t i = 0; i < n; ++i) copy[i] = text[i];
  copy[n] = 0;
  return copy;
}

}  // namespace bifftext
}  // namespace korvo
