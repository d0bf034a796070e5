// Dimensions (0x0200): the used range of a sheet, half open in rows and columns.
#pragma once

#include "biff/stream/FixedRecord.h"

namespace korvo {

class Dimensions {
public:
  static constexpr u16 kId = 0x0200;
  static constexpr const char* kName = "Dimensions";

  explicit Dimensions(bool biff5 = false) : biff5_(biff5) {}

  static bool checkBegin(u16 id) { return id == kId; }

  // BIFF8 rows are u32 (12 bytes), BIFF5 rows u16 (8 bytes); the reserved word after them is
  // optional. What a BIFF8 record has after that word is kept and written back after it (the range it
  // follows is the sheet's, whatever it becomes); a BIFF5 record's is dropped, as the record is
  // written in the other form. Shorter: "Dimensions size is incorrect".
  long read(Xls& xls, u16 size, bool biff5) {
    biff5_ = biff5;
    const u16 head = biff5 ? 8 : 12;
    if (size < head) throw sizeError(kName);
    long n = 0;
    if (biff5) {
      u16 first = 0, last = 0;
      n += xls.readInt16(&first);
      n += xls.readInt16(&last);
      rwMic_ = first;
      rwMac_ = last;
    } else {
      n += xls.readInt32(&rwMic_);
      n += xls.readInt32(&rwMac_);
    }
    n += xls.readInt16(&colMic_);
    n += xls.readInt16(&colMac_);
    if (size >= head + 2) n += xls.readInt16(&reserved_);
    if (biff5 || size < head + 2) {
      tail_.clear();
      return n + skipBytes(xls, size - n);
    }
    return n + tail_.read(xls, size - n, u16(n));
  }
  long read(Xls& xls, u16 size) { return read(xls, size, biff5_); }
  long read(Xls& xls) { return 4 + read(xls, readHeader(xls, kId, kName)); }

  // Always the BIFF8 form: 14 bytes with 32-bit rows, and the bytes read after them.
  long write(Xls& xls) const {
    long n = writeHeader(xls, kId, size(), kName);
    n += xls.writeInt32(rwMic_);
    n += xls.writeInt32(rwMac_);
    n += xls.writeInt16(colMic_);
    n += xls.writeInt16(colMac_);
    return n + xls.writeInt16(reserved_) + tail_.write(xls);
  }
  u16 size() const { return u16(14 + tail_.size()); }

  void reset() { rwMic_ = rwMac_ = 0; colMic_ = colMac_ = 0; }

  u32 firstRow() const { return rwMic_; }
  u32 lastRow() const { return rwMac_; }  // one past the last row
  u16 firstCol() const { return colMic_; }
  u16 lastCol() const { return colMac_; }  // one past the last column
  void set(u32 firstRow, u32 lastRowPlusOne, u16 firstCol, u16 lastColPlusOne) {
    rwMic_ = firstRow;
    rwMac_ = lastRowPlusOne;
    colMic_ = firstCol;
    colMac_ = lastColPlusOne;
  }
  bool biff5() const { return biff5_; }

  // Widens the range to take in the cell. A range of rows without columns holds Row records
  // only, whose first row is no cell's: the first cell gives the first row.
  void update(u32 row, u16 col) {
    if (colMic_ == colMac_) {
      rwMic_ = row;
      raiseLastRow(row);
    } else {
      updateRow(row);
    }
    updateCol(col);
  }
  void updateRow(u32 row) { widen(rwMic_, rwMac_, row); }
  // Takes in a row that has a Row record but maybe no cell: it raises the last row only.
  void raiseLastRow(u32 row) {
    if (row + 1 > rwMac_) rwMac_ = row + 1;
  }
  void updateCol(u16 col) { widen(colMic_, colMac_, col); }

  void dump() const {
    std::wcout << L'[' << kName << L" rwMic=" << rwMic_ << L" rwMac=" << rwMac_
               << L" colMic=" << colMic_ << L" colMac=" << colMac_ << L" reserved=" << reserved_
               << L']' << std::endl;
  }

private:
  template <class T, class V>
  static void widen(T& first, T& lastPlusOne, V at) {
    if (first == lastPlusOne || at < first) first = T(at);
    if (lastPlusOne == first || at >= lastPlusOne) lastPlusOne = T(at + 1);
  }

  u32 rwMic_ = 0;
  u32 rwMac_ = 0;
  u16 colMic_ = 0;
  u16 colMac_ = 0;
  u16 reserved_ = 0;
  RecordTail tail_;
  bool biff5_ = false;
};

}  // namespace korvo
