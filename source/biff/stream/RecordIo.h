// Small helpers shared by the record classes of the workbook level, on top of the record stream:
// exact plain reads that refuse a stream ending early, byte pieces read in bounded chunks (so a
// length from the file never sizes a buffer before its bytes are there), and little-endian
// packing of output bytes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/kverror.h"
#include "biff/stream/Xls.h"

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
  if (const unsigned char* p = xls.eof() ? nullptr : xls.take(2)) return le::get<uint16_t>(p);
  char b[2] = {0, 0};
  readExact(xls, b, 2, failure);
  return le::get<uint16_t>(b);
}

inline uint32_t readU32(Xls& xls, const char* failure) {
  if (const unsigned char* p = xls.eof() ? nullptr : xls.take(4)) return le::get<uint32_t>(p);
  char b[4] = {0, 0, 0, 0};
  readExact(xls, b, 4, failure);
  return le::get<uint32_t>(b);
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

// The message of a stream whose data ends where a record should start (`endOfData`).
constexpr const char* kEndOfData = "read error: record id can't be 0";

// Where a record should start, identifier 0 with length 0 followed by nothing but zero bytes (to
// the stream's end, or for a whole record's data of 8,224 bytes) is the end of the data: a
// stream padded with zeros, not a record. Any other record of identifier 0 (an empty one between
// two records, a 10-byte BIFF2-era Dimensions that some writers still emit) is kept as a record
// of no known kind. Call with the header just read; nothing moves.
inline bool endOfData(Xls& xls, uint16_t id, uint16_t length) {
  return id == 0 && length == 0 && xls.zerosAhead(kMaxRecordData);
}

inline void put8(std::string& out, uint8_t v) { le::append(out, v); }
inline void put16(std::string& out, uint16_t v) { le::append(out, v); }
inline void put32(std::string& out, uint32_t v) { le::append(out, v); }

inline long writeBytes(Xls& xls, const std::string& bytes) {
  if (bytes.empty()) return 0;
  return xls.write(bytes.data(), static_cast<long>(bytes.size()));
}

}  // namespace recordio
}  // namespace korvo
