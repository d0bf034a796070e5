// DBCell (0x00D7): the stream offsets of one block of rows. Kept when read; the sheet writer
// lays out no row blocks and so never writes one.
#pragma once

#include <vector>

#include "biff/stream/FixedRecord.h"

namespace korvo {

class DBCell {
public:
  static constexpr u16 kId = 0x00D7;
  static constexpr const char* kName = "DBCell";

  static bool checkBegin(u16 id) { return id == kId; }

  // An even size of at least 4: the row offset and one u16 per row. Anything else fails with
  // "DBCell size is incorrect".
  long read(Xls& xls, u16 size) {
    if (size < 4 || size % 2 != 0) throw sizeError(kName);
    long n = xls.readInt32(&dbRtrw_);
    rgdb_.assign((size - 4u) / 2, 0);
    for (u16& offset : rgdb_) n += xls.readInt16(&offset);
    return n;
  }
  long read(Xls& xls) { return 4 + read(xls, readHeader(xls, kId, kName)); }

  long write(Xls& xls) const {
    long n = writeHeader(xls, kId, long(size()), kName);
    n += xls.writeInt32(dbRtrw_);
    for (u16 offset : rgdb_) n += xls.writeInt16(offset);
    return n;
  }
  size_t size() const { return 4 + 2 * rgdb_.size(); }

  u32 rowOffset() const { return dbRtrw_; }
  const std::vector<u16>& cellOffsets() const { return rgdb_; }

  void dump() const {
    std::wcout << L'[' << kName << L" dbRtrw=" << dbRtrw_;
    for (u16 offset : rgdb_) std::wcout << L" rgdb=" << offset;
    std::wcout << L']' << std::endl;
  }

private:
  u32 dbRtrw_ = 0;
  std::vector<u16> rgdb_;
};

}  // namespace korvo
