/*
 * Converts text between UTF-8 bytes and wide characters one code point at a time, appending to the
 * caller's string. The whole-string and pool-copy functions build on those two loops, and a wide
 * path goes through the same conversion before its file is opened. Case-insensitive comparison
 * folds one element at a time, so texts of different lengths are never equal.
 */
#include "core/TextConv.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cwctype>
#include <cstdint>
#include <iterator>
#include <type_traits>
#include <utf8.h>

namespace korvo {

// An invalid code point makes the append throw, and `out` then keeps what was added before it.
void appendUtf8(std::string& out, const wchar_t* text, size_t n) {
  for (size_t i = 0; i < n; ++i) utf8::append(static_cast<uint32_t>(text[i]), std::back_inserter(out));
}

// Each step moves `it` past a whole sequence, so the bytes C3 A9 give the single character U+00E9;
// a sequence cut off by `end` throws instead of being read past it.
void appendWide(std::wstring& out, const char* text, size_t n) {
  const char* it = text;
  const char* end = text + n;
  while (it < end) out.push_back(static_cast<wchar_t>(utf8::next(it, end)));
}

std::string toUtf8(const std::wstring& text) {
  std::string out;
  out.reserve(text.size());
  appendUtf8(out, text.data(), text.size());
  return out;
}

std::wstring toWide(const std::string& text) {
  std::wstring out;
  out.reserve(text.size());
  appendWide(out, text.data(), text.size());
  return out;
}

namespace {

// A copy of `text` with its terminator in the pool, valid as long as the pool keeps it.
template <class Ch>
const Ch* poolCopy(MemPool* pool, const std::basic_string<Ch>& text) {
  // The extra element is the terminator that c_str() guarantees, so the copy below needs no
  // separate write for it.
  const unsigned n = static_cast<unsigned>(text.size() + 1);
  Ch* out;
  if constexpr (std::is_same_v<Ch, char>) out = pool->allocA(n);
  else out = pool->allocW(n);
  std::copy(text.c_str(), text.c_str() + n, out);
  return out;
}

}  // namespace

template <>
const char* tc<char>(const wchar_t* text, MemPool* pool, bool, char*) {
  if (!text) return nullptr;
  return poolCopy(pool, toUtf8(text));
}

template <>
const wchar_t* tc<wchar_t>(const wchar_t* text, MemPool*, bool, wchar_t*) {
  return text;
}

template <>
const wchar_t* wc<char>(const char* text, MemPool* pool, bool) {
  if (!text) return nullptr;
  return poolCopy(pool, toWide(text));
}

template <>
const wchar_t* wc<wchar_t>(const wchar_t* text, MemPool*, bool) {
  return text;
}

namespace {
// tolower takes an unsigned char value; bytes 0x80..0xFF pass through unchanged as the
// comparison treats them as plain bytes.
inline int lowerByte(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return u < 0x80 ? std::tolower(u) : u;
}
inline wint_t lowerWide(wchar_t c) { return std::towlower(static_cast<wint_t>(c)); }
}  // namespace

// Only bytes below 0x80 fold, so the UTF-8 forms of É (C3 89) and é (C3 A9) differ here, while the
// wide overload matches them where the locale does.
bool sicmp(std::string a, std::string b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lowerByte(a[i]) != lowerByte(b[i])) return false;
  return true;
}

bool sicmp(std::wstring a, std::wstring b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lowerWide(a[i]) != lowerWide(b[i])) return false;
  return true;
}

int sicmp2(std::wstring a, std::wstring b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    auto x = static_cast<long>(lowerWide(a[i]));
    auto y = static_cast<long>(lowerWide(b[i]));
    if (x < y) return -1;
    if (x > y) return 1;
  }
  // The common part is equal, so the shorter text sorts first: "ab" against "ABC" gives -1.
  if (a.size() == b.size()) return 0;
  return a.size() > b.size() ? 1 : -1;
}

template <>
void streamopen<char>(std::fstream& stream, const char* path, unsigned mode, MemPool*, bool) {
  stream.open(path, static_cast<std::ios::openmode>(mode));
}

template <>
void streamopen<wchar_t>(std::fstream& stream, const wchar_t* path, unsigned mode, MemPool* pool, bool) {
  stream.open(tc<char>(path, pool), static_cast<std::ios::openmode>(mode));
}

}  // namespace korvo
