/*
 * Converts text between UTF-8 and wide strings, taking each wchar_t as one code point, and
 * compares strings without regard to case. The append functions do the converting, toUtf8 and
 * toWide wrap them for whole strings, and tc and wc place a null-terminated result in a MemPool,
 * which must outlive the returned pointer. Where source and target types agree, tc and wc hand
 * back the argument itself, so its lifetime stays that of the caller's text.
 */
#include "api/TextConv.h"

#include <cctype>
#include <cstring>
#include <cwctype>
#include <cstdint>
#include <iterator>
#include <utf8.h>

namespace korvo {

// utf8::append throws on a value that is no valid code point, such as a lone surrogate 0xD800;
// text converted before it stays in out.
void appendUtf8(std::string& out, const wchar_t* text, size_t n) {
  for (size_t i = 0; i < n; ++i) utf8::append(static_cast<uint32_t>(text[i]), std::back_inserter(out));
}

// utf8::next steps over a whole sequence, so the bytes C3 A9 give the single character 0xE9;
// malformed or cut-off input throws.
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

template <>
const char* tc<char>(const wchar_t* text, MemPool* pool, bool, char*) {
  if (!text) return nullptr;
  std::string utf8 = toUtf8(text);
  char* out = pool->allocA(static_cast<unsigned>(utf8.size() + 1));
  std::memcpy(out, utf8.c_str(), utf8.size() + 1);
  return out;
}

template <>
const wchar_t* tc<wchar_t>(const wchar_t* text, MemPool*, bool, wchar_t*) {
  return text;
}

template <>
const wchar_t* wc<char>(const char* text, MemPool* pool, bool) {
  if (!text) return nullptr;
  std::wstring wide = toWide(text);
  wchar_t* out = pool->allocW(static_cast<unsigned>(wide.size() + 1));
  std::wmemcpy(out, wide.c_str(), wide.size() + 1);
  return out;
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

// Orders by the first differing lowercased character, then by length: "ab" against "ABC" agrees
// over two characters and gives -1 because it is shorter.
int sicmp2(std::wstring a, std::wstring b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    auto x = static_cast<long>(lowerWide(a[i]));
    auto y = static_cast<long>(lowerWide(b[i]));
    if (x < y) return -1;
    if (x > y) return 1;
  }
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
