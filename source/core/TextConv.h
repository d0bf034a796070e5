// Conversions between the caller's character type and the library's wide text, case-insensitive
// comparison, and opening files named in either character type.
//
// Narrow text is UTF-8, wide text is UTF-32 (one code point per wchar_t). Invalid input throws the
// UTF library's exception, whose text the public boundary stores as the book's message.
#pragma once

#include <fstream>
#include <string>

#include "core/MemPool.h"

namespace korvo {

// Appends the UTF-8 form of n code points / the code points of n UTF-8 bytes.
void appendUtf8(std::string& out, const wchar_t* text, size_t n);
void appendWide(std::wstring& out, const char* text, size_t n);

std::string toUtf8(const std::wstring& text);
std::wstring toWide(const std::string& text);

// Wide text to the caller's character type. For char the result is pool memory (null for null);
// for wchar_t it is the argument itself. The flag and buffer have no effect.
template <class C>
const C* tc(const wchar_t* text, MemPool* pool, bool utf8 = true, C* buffer = nullptr);

// The caller's character type to wide text, in pool memory for char, the argument for wchar_t.
template <class C>
const wchar_t* wc(const C* text, MemPool* pool, bool utf8 = true);

// Equality / three-way order without regard to case, under the current LC_CTYPE locale.
bool sicmp(std::string a, std::string b);
bool sicmp(std::wstring a, std::wstring b);
int sicmp2(std::wstring a, std::wstring b);

// Opens the stream on a path given in either character type (a wide path reaches the file
// system as UTF-8). The outcome is the stream's own state.
template <class C>
void streamopen(std::fstream& stream, const C* path, unsigned mode, MemPool* pool, bool utf8 = true);

// True unless every one of the 32 bits is set.
inline bool notFree(unsigned value) { return value != 0xFFFFFFFFu; }

}  // namespace korvo
