// BkHim (0x00E9): the background picture of a sheet (worksheet or chart sheet): its format
// (9: a bitmap), a reserved word, the byte count lcb and the picture's bytes, which run on in
// Continue records.
#pragma once

#include <string>

#include "biff/stream/Xls.h"

namespace korvo {

struct BkHim {
  static constexpr u16 kId = 0x00E9;

  u16 cf = 9;
  u16 reserved = 1;
  std::string image;

  static bool checkBegin(u16 id) { return id == kId; }
  // Reads the record with its Continue records (each after a full record). Another identifier
  // gives "BkHim: unexpected record"; a byte count other than the bytes there (it is checked
  // before any image byte is kept) "BkHim size is incorrect"; a stream ending inside the
  // record "read error: record is cut short". Returns the bytes read, headers included.
  long read(Xls& xls);
  // Writes the record, the image running on in Continue records of 8224 bytes; lcb is the
  // image's size. Returns the bytes written.
  long write(Xls& xls) const;
};

}  // namespace korvo
