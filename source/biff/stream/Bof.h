// The beginning-of-substream record (BOF, 0x0809) of the globals and of every sheet.
#pragma once

#include "biff/stream/Xls.h"

namespace korvo {

// Substream types of a BOF (dt).
enum DocType : u16 { DocTypeGlobals = 0x0005, DocTypeWorksheet = 0x0010, DocTypeChart = 0x0020 };
// BIFF versions of a BOF (vers).
enum BofVersion : u16 { BofVersionBiff5 = 0x0500, BofVersionBiff8 = 0x0600 };

class Bof {
public:
  static constexpr u16 kId = 0x0809;

  Bof() { reset(); }
  void reset();
  // Reads the fields in file order and stops when `size` bytes are read, so BIFF5 and older
  // BOFs (2 to 12 bytes) keep the fields they lack; a size ending inside a field or other than
  // 16 after the last field: "Bof size is incorrect".
  long read(Xls& xls, u16 size);
  // Reads the header too ("Bof: unexpected record" for another identifier).
  long read(Xls& xls);
  // Writes 0x0809, length 16 and the six fields: 20 bytes.
  long write(Xls& xls) const;
  long size() const { return 20; }
  static bool checkBegin(u16 id) { return id == kId; }
  void dump() const;

  u16 docType() const { return dt; }
  void setDocType(u16 value) { dt = value; }

  u16 vers;
  u16 dt;
  u16 rupBuild;
  u16 rupYear;
  u32 fields1;
  u32 fields2;
};

// The end-of-substream record (EOF, 0x000A), without data.
class Eof {
public:
  static constexpr u16 kId = 0x000A;

  void reset() {}
  // Drops any bytes the record holds (it has none of its own).
  long read(Xls& xls, u16 size);
  // Reads the header too ("Eof: unexpected record" for another identifier).
  long read(Xls& xls);
  long write(Xls& xls) const { return xls.write(kId, u16(0)); }
  long size() const { return 4; }
  static bool checkBegin(u16 id) { return id == kId; }
  void dump() const;
};

}  // namespace korvo
