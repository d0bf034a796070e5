// Small helpers shared by the record classes of the workbook level, on top of the record stream:
// exact plain reads that refuse a stream ending early, byte pieces read in bounded chunks (so a
// length from the file never sizes a buffer before its bytes are there), and little-endian
// packing of output bytes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "api/kverror.h"
#include "biff/book/Xls.h"

namespace korvo {
namespace recordio {

// Reads n bytes with the plain read; fewer bytes (the stream's chain ended) throw `failure`.
inline void readExact(Xls& xls, char* buf, long n, const char* failure) {
  if (n <= 0) return;
  if (xls.read(buf, n) != n || xls.eof()) throw kverror(failure);
}

inline uint8_t readU8(Xls& xls, const char* failure) {
  // Bytes the window holds need no further check (a stream already found ended still fails).
  if (const unsigned char* p = xls.eof() ? nullptr : xls.take(1)) return p[0];
  char b = 0;
  readExact(xls, &b, 1, failure);
  return static_cast<uint8_t>(b);
}

inline uint16_t readU16(Xls& xls, const char* failure) {
  if (const unsigned char* p = xls.eof() ? nullptr : xls.take(2)) return static_cast<uint16_t>(p[0] | (p[1] << 8));
  unsigned char b[2] = {0, 0};
  readExact(xls, reinterpret_cast<char*>(b), 2, failure);
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

inline uint32_t readU32(Xls& xls, const char* failure) {
  if (const unsigned char* p = xls.eof() ? nullptr : xls.take(4))
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
  unsigned char b[4] = {0, 0, 0, 0};
  readExact(xls, reinterpret_cast<char*>(b), 4, failure);
  return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

// Appends n bytes read with the plain read, in chunks, to out.
inline void readPiece(Xls& xls, size_t n, std::string& out, const char* failure) {
  char chunk[4096];
  while (n > 0) {
    long k = static_cast<long>(std::min(n, sizeof chunk));
    readExact(xls, chunk, k, failure);
    out.append(chunk, static_cast<size_t>(k));
    n -= static_cast<size_t>(k);
  }
}

// Reads the header of the record that must continue the current one: a stream ending first
// throws `failure`, a record other than Continue `notContinue` (by default `failure` too);
// returns its length.
inline uint16_t readContinueHeader(Xls& xls, const char* failure, const char* notContinue = nullptr) {
  uint16_t id = readU16(xls, failure);
  uint16_t length = readU16(xls, failure);
  if (id != kContinueId) throw kverror(notContinue ? notContinue : failure);
  return length;
}

inline void put8(std::string& out, uint8_t v) { out.push_back(static_cast<char>(v)); }
inline void put16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}
inline void put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

inline long writeBytes(Xls& xls, const std::string& bytes) {
  if (bytes.empty()) return 0;
  return xls.write(bytes.data(), static_cast<long>(bytes.size()));
}

}  // namespace recordio
}  // namespace korvo
