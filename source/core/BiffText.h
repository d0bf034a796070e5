// The character encodings of the BIFF string structures, in one place: 8-bit units (one byte
// per code point 0-255) and 16-bit little-endian units. Wide text is UTF-32; a code point above
// U+FFFF goes to the file as a surrogate pair (two units, as other readers expect) and a pair
// read back becomes one code point again, so counts in the file are counts of units.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/MemPool.h"

namespace korvo {
namespace bifftext {

// Number of 16-bit units the text takes (0 for null).
size_t units16(const wchar_t* text);
// True when a character of the text does not fit 8 bits (null: false).
bool needsWide(const wchar_t* text);
// True when one of the 16-bit little-endian units in the bytes does not fit 8 bits.
bool needsWide16(const unsigned char* bytes, size_t n);

// Appends the text's units: 16-bit little-endian when wide16, else the low 8 bits of each code
// point (only used for texts that were read as 8-bit units).
void encode(const wchar_t* text, bool wide16, std::string& out);

// Appends the units of raw 8-bit bytes or 16-bit little-endian bytes (an odd last byte is
// dropped) to the unit buffer.
void appendUnits(const char* bytes, size_t n, bool wide16, std::u16string& units);

// Appends the units of BIFF5 8-bit text written in the Windows code page `codePage` (the
// book's CodePage record): 874, 932, 936, 949, 950, 1250-1258 and 10000 (Mac Roman). Any other
// code page, and any byte the code page leaves undefined, is taken as the Latin-1 character of
// that value, as the bytes were read before code pages were known. Never fails; appends at most
// one unit per byte.
void appendCodePage(const char* bytes, size_t n, uint16_t codePage, std::u16string& units);

// The units as a zero-terminated wide text in the pool; surrogate pairs are joined and a lone
// surrogate becomes U+FFFD, so every text handed out converts to UTF-8.
const wchar_t* toPool(const std::u16string& units, MemPool* pool);

// A copy of a wide text in the pool (the empty text for null).
const wchar_t* copyToPool(const wchar_t* text, MemPool* pool);

}  // namespace bifftext
}  // namespace korvo
