// Index (0x020B): the row range of a sheet and the stream positions of its DefColWidth and
// DBCell records. The reader does not rely on it; it is written back with the values held.
#pragma once

#include <vector>

#include "biff/stream/FixedRecord.h"

namespace korvo {

class Index {
public:
  static constexpr u16 kId = 0x020B;
  static constexpr const char* kName = "Index";

  static bool checkBegin(u16 id) { return id == kId; }

  // BIFF8: reserved u32, rows u32 each, DefColWidth position, then u32 DBCell positions. BIFF5
  // rows are u16 and are not kept. A record shorter than its fixed head fails with "Index size
  // is incorrect" instead of being read past its end; a tail of less than 4 bytes is dropped.
  long read(Xls& xls, u16 size, bool biff5) {
    const u16 head = biff5 ? 12 : 16;
    if (size < head) throw sizeError(kName);
    long n = xls.readInt32(&reserved_);
    if (biff5) {
      u16 first = 0, last = 0;
      n += xls.readInt16(&first);
      n += xls.readInt16(&last);
    } else {
      n += xls.readInt32(&rwMic_);
      n += xls.readInt32(&rwMac_);
    }
    n += xls.readInt32(&ibXF_);
    rgibRw_.assign((size - head) / 4u, 0);
    for (u32& pos : rgibRw_) n += xls.readInt32(&pos);
    return n + skipBytes(xls, long(size) - n);
  }
  long read(Xls& xls, u16 size) { return read(xls, size, false); }

  // Always the BIFF8 form.
  long write(Xls& xls) const {
    long n = writeHeader(xls, kId, long(size()), kName);
    n += xls.writeInt32(reserved_);
    n += xls.writeInt32(rwMic_);
    n += xls.writeInt32(rwMac_);
    n += xls.writeInt32(ibXF_);
    for (u32 pos : rgibRw_) n += xls.writeInt32(pos);
    return n;
  }
  size_t size() const { return 16 + 4 * rgibRw_.size(); }

  u32 firstRow() const { return rwMic_; }
  u32 lastRow() const { return rwMac_; }  // one past the last row
  void setRows(u32 first, u32 lastPlusOne) { rwMic_ = first; rwMac_ = lastPlusOne; }
  u32 defColWidthPos() const { return ibXF_; }
  const std::vector<u32>& dbCellPositions() const { return rgibRw_; }

  void dump() const {
    std::wcout << L'[' << kName << L" reserved=" << reserved_ << L" rwMic=" << rwMic_
               << L" rwMac=" << rwMac_ << L" ibXF=" << ibXF_;
    for (u32 pos : rgibRw_) std::wcout << L" rgibRw=" << pos;
    std::wcout << L']' << std::endl;
  }

private:
  u32 reserved_ = 0;
  u32 rwMic_ = 0;
  u32 rwMac_ = 0;
  u32 ibXF_ = 0;
  std::vector<u32> rgibRw_;
};

}  // namespace korvo
