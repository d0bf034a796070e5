/*
 * Moves text between the wide strings of the book and the 8-bit or 16-bit units of BIFF records.
 * On writing, needsWide tells whether 8-bit units suffice and encode appends the bytes in the form
 * its caller chose. On reading, appendUnits or appendCodePage collects units in a buffer, and
 * toPool turns that buffer into pool text. Surrogate pairs are split in encode and joined in
 * toPool, so the buffer between them holds plain UTF-16.
 */
#include "core/BiffText.h"

#include <array>
#include <cerrno>
#include <cwchar>

#ifdef __GLIBC__
#include <iconv.h>
#endif

#include "core/LittleEndian.h"

namespace korvo {
namespace bifftext {

bool needsWide(const wchar_t* text) {
  for (const wchar_t* p = text; p && *p; ++p)
    if (static_cast<unsigned long>(*p) > 0xFF) return true;
  return false;
}

bool needsWide16(const unsigned char* bytes, size_t n) {
  // The high byte of a little-endian unit sits at the odd offset, so a unit is wide when that byte
  // is not zero.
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

void encode(const wchar_t* text, bool wide16, std::string& out) {
  if (!text) return;
  for (; *text; ++text) {
    uint32_t cp = static_cast<uint32_t>(*text);
    if (!wide16) {
      out.push_back(static_cast<char>(cp & 0xFF));
    } else if (cp > 0xFFFF && cp <= 0x10FFFF) {
      cp -= 0x10000;
      // U+1F600 leaves 0xF600 after the subtraction: the upper ten bits 0x3D give D83D and the
      // lower ten 0x200 give DE00.
      le::append<uint16_t>(out, static_cast<uint16_t>(0xD800 + (cp >> 10)));
      le::append<uint16_t>(out, static_cast<uint16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      le::append<uint16_t>(out, static_cast<uint16_t>(cp > 0xFFFF ? 0xFFFD : cp));
    }
  }
}

void appendUnits(const char* bytes, size_t n, bool wide16, std::u16string& units) {
  const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes);
  // New units go after those already there, so a text that comes in pieces can be collected by
  // repeated calls.
  const size_t at = units.size();
  if (wide16) {
    units.resize(at + n / 2);
    for (size_t i = 0; i < n / 2; ++i) units[at + i] = static_cast<char16_t>(le::get<uint16_t>(b + 2 * i));
  } else {
    units.resize(at + n);
    for (size_t i = 0; i < n; ++i) units[at + i] = static_cast<char16_t>(b[i]);
  }
}

namespace {

// The converter's name of the code pages BIFF5 writers use, null for those kept as Latin-1.
const char* converterName(uint16_t codePage, bool& doubleByte) {
  doubleByte = false;
  switch (codePage) {
    case 874: return "CP874";
    case 1250: return "CP1250";
    case 1251: return "CP1251";
    case 1252: return "CP1252";
    case 1253: return "CP1253";
    case 1254: return "CP1254";
    case 1255: return "CP1255";
    case 1256: return "CP1256";
    case 1257: return "CP1257";
    case 1258: return "CP1258";
    case 10000: return "MACINTOSH";
    default: break;
  }
  // Also set for a code page with no converter, so the flag means something only when the name is
  // not null.
  doubleByte = true;
  switch (codePage) {
    case 932: return "CP932";
    case 936: return "CP936";
    case 949: return "CP949";
    case 950: return "CP950";
    default: return nullptr;
  }
}

#ifdef __GLIBC__
// Converts with iconv to UTF-16LE. A byte the code page does not define (or a lead byte cut
// off at the end) goes out as its Latin-1 character and the conversion goes on after it, so
// every step consumes input or empties the output buffer: the loop ends.
bool convert(const char* name, const unsigned char* bytes, size_t n, std::u16string& units) {
  iconv_t cd = iconv_open("UTF-16LE", name);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes));
  size_t inLeft = n;
  char buffer[256];
  for (;;) {
    char* out = buffer;
    size_t outLeft = sizeof buffer;
    // With the input used up, a call without input makes iconv hand out a character it still holds
    // back, as it may where a combining mark could follow.
    const size_t r = inLeft ? iconv(cd, &in, &inLeft, &out, &outLeft) : iconv(cd, nullptr, nullptr, &out, &outLeft);
    // errno is read at once, before appendUnits can allocate and change it.
    const int error = r == static_cast<size_t>(-1) ? errno : 0;
    appendUnits(buffer, static_cast<size_t>(out - buffer), true, units);
    // The output buffer was full; its units are already appended, so the next round goes on with
    // an empty one.
    if (error == E2BIG) continue;
    if (error != 0 && inLeft == 0) break;
    if (error != 0) {
      units.push_back(static_cast<char16_t>(static_cast<unsigned char>(*in)));
      ++in;
      --inLeft;
      continue;
    }
    // Input used up is not enough to stop: the loop runs on until a flush writes nothing.
    if (inLeft == 0 && out == buffer) break;
  }
  iconv_close(cd);
  return true;
}
#endif

}  // namespace

void appendCodePage(const char* bytes, size_t n, uint16_t codePage, std::u16string& units) {
  const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes);
  bool ascii = true;
  for (size_t i = 0; i < n && ascii; ++i) ascii = b[i] < 0x80;
  bool doubleByte = false;
  const char* name = converterName(codePage, doubleByte);
  if (ascii || !name) return appendUnits(bytes, n, false, units);
#ifdef __GLIBC__
  // A double-byte character depends on two bytes together, so a table by single byte can't serve
  // here.
  if (doubleByte) {
    std::u16string decoded;
    // Decoding into a separate string leaves the caller's units untouched until the result is
    // accepted. More units than bytes would break the promised limit, so the whole text then falls
    // back to Latin-1.
    if (!convert(name, b, n, decoded) || decoded.size() > n) return appendUnits(bytes, n, false, units);
    units += decoded;
    return;
  }
  // Single-byte code pages go through a table of the 128 upper bytes, made once per thread and
  // code page: one character per byte, as many characters as the file counted.
  struct Table {
    uint16_t codePage = 0;
    std::array<char16_t, 128> upper{};
  };
  thread_local Table table;
  // The initial 0 matches no code page that gets this far, since converterName has no name for it,
  // so the first use fills the table.
  if (table.codePage != codePage) {
    for (unsigned i = 0; i < 128; ++i) {
      const unsigned char byte = static_cast<unsigned char>(0x80 + i);
      std::u16string one;
      // A byte must give exactly one unit to enter the table; otherwise it keeps its own value.
      const bool ok = convert(name, &byte, 1, one) && one.size() == 1;
      table.upper[i] = ok ? one[0] : static_cast<char16_t>(byte);
    }
    table.codePage = codePage;
  }
  for (size_t i = 0; i < n; ++i)
    units.push_back(b[i] < 0x80 ? static_cast<char16_t>(b[i]) : table.upper[b[i] - 0x80]);
#else
  (void)doubleByte;
  appendUnits(bytes, n, false, units);
#endif
}

const wchar_t* toPool(const std::u16string& units, MemPool* pool) {
  // Joining pairs only shortens the text, so the unit count plus the terminator is always enough
  // room.
  wchar_t* text = pool->allocW(static_cast<unsigned>(units.size() + 1));
  size_t out = 0;
  for (size_t i = 0; i < units.size(); ++i) {
    uint32_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is U+1F600; the extra step skips the
      // second half.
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

// Characters are copied as they stand: unlike in toPool, surrogates are neither joined nor
// replaced.
const wchar_t* copyToPool(const wchar_t* text, MemPool* pool) {
  size_t n = text ? std::wcslen(text) : 0;
  wchar_t* copy = pool->allocW(static_cast<unsigned>(n + 1));
  for (size_t i = 0; i < n; ++i) copy[i] = text[i];
  copy[n] = 0;
  return copy;
}

}  // namespace bifftext
}  // namespace korvo
