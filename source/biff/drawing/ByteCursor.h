// Reading the fields of a record body held in memory: every field taken must lie inside the
// body, else the read fails with "error in record " + the record's name.
#pragma once

#include <algorithm>
#include <string>

#include "core/kverror.h"
#include "biff/drawing/OfficeArtRecordBase.h"

namespace korvo {

struct ByteCursor {
  const std::string& bytes;
  size_t at = 0;

  size_t left() const { return bytes.size() - at; }
  // The next n bytes.
  std::string take(size_t n, const char* name) {
    if (n > left()) throw kverror(recordError(name));
    std::string s = bytes.substr(at, n);
    at += n;
    return s;
  }
  u16 take16(const char* name) { return le::get<u16>(take(2, name).data()); }
  u32 take32(const char* name) { return le::get<u32>(take(4, name).data()); }
  // A formula: cbFmla, even, then that many bytes (fewer when the body ends first).
  std::string fmla() {
    std::string s = take(2, "ObjFmla");
    const u16 cb = le::get<u16>(s.data());
    if (cb % 2 != 0) throw kverror(recordError("ObjFmla"));
    s += take(std::min<size_t>(cb, left()), "ObjFmla");
    return s;
  }
  // The u16 `offset` bytes ahead, not taken; 0xFFFF when the body ends first.
  u16 peek16(size_t offset = 0) const {
    return left() >= offset + 2 ? le::get<u16>(bytes.data() + at + offset) : u16(0xFFFF);
  }
};

}  // namespace korvo
