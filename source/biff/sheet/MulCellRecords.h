// MulRk (0x00BD) and MulBlank (0x00BE): runs of number or blank cells in one row. The sheet
// reader splits them into single RK and Blank cells; the sheet writer never writes them.
#pragma once

#include <vector>

#include "biff/sheet/CellRecords.h"
#include "biff/stream/FixedRecord.h"

namespace korvo {

// One (XF index, RK number) entry of a MulRk record.
struct RkRec {
  u16 ixfe = 0;
  u32 rk = 0;
};

// Reading and writing shared by the two: row, first column, n entries, last column.
// The entry count comes from the record size, so it can never exceed the bytes the record holds.
template <class Derived, class Entry, u16 Id, u16 EntrySize>
class MulCellRecord {
public:
  static constexpr u16 kId = Id;

  static bool checkBegin(u16 id) { return id == Id; }

  // Sizes below 6 fail with "<Name> size is incorrect". A tail shorter than a whole entry is
  // read and dropped so that the stream stays at the next record.
  long read(Xls& xls, u16 size) {
    if (size < 6) throw sizeError(Derived::kName);
    const size_t count = (size - 6u) / EntrySize;
    long n = xls.readInt16(&rw_);
    n += xls.readInt16(&colFirst_);
    entries_.clear();
    entries_.resize(count);
    for (Entry& e : entries_) n += Derived::readEntry(xls, e);
    n += xls.readInt16(&colLast_);
    return n + skipBytes(xls, long(size) - 6 - long(count) * EntrySize);
  }
  long read(Xls& xls) { return 4 + read(xls, readHeader(xls, Id, Derived::kName)); }

  long write(Xls& xls) const {
    long n = writeHeader(xls, Id, long(6) + long(entries_.size()) * EntrySize, Derived::kName);
    n += xls.writeInt16(rw_);
    n += xls.writeInt16(colFirst_);
    for (const Entry& e : entries_) n += Derived::writeEntry(xls, e);
    return n + xls.writeInt16(colLast_);
  }
  // The data size; may exceed a record's limit for a run built by hand (write then refuses it).
  size_t size() const { return 6 + entries_.size() * EntrySize; }

  u16 row() const { return rw_; }
  u16 colFirst() const { return colFirst_; }
  u16 colLast() const { return colLast_; }
  void setRow(u16 row) { rw_ = row; }
  void setCols(u16 first, u16 last) { colFirst_ = first; colLast_ = last; }
  const std::vector<Entry>& entries() const { return entries_; }
  std::vector<Entry>& entries() { return entries_; }

protected:
  u16 rw_ = 0;
  u16 colFirst_ = 0;
  u16 colLast_ = 0;
  std::vector<Entry> entries_;
};

class MulRk : public MulCellRecord<MulRk, RkRec, 0x00BD, 6> {
public:
  static constexpr const char* kName = "MulRk";

  // Entry i as a single RK cell in column first column + i (16-bit: the caller checks that the
  // column lies inside the sheet before filing the cell).
  RK cell(size_t i) const {
    RK rk;
    rk.setRowCol(this->rw_, u16(this->colFirst_ + i));
    rk.setFormat(this->entries_.at(i).ixfe);
    rk.setRk(this->entries_.at(i).rk);
    return rk;
  }

  static long readEntry(Xls& xls, RkRec& e) { return xls.readInt16(&e.ixfe) + xls.readInt32(&e.rk); }
  static long writeEntry(Xls& xls, const RkRec& e) { return xls.writeInt16(e.ixfe) + xls.writeInt32(e.rk); }

  void dump() const {
    std::wcout << L'[' << kName << L" rw=" << this->rw_ << L" colFirst=" << this->colFirst_;
    for (const RkRec& e : this->entries_) std::wcout << L" ixfe=" << e.ixfe << L" RK=" << e.rk;
    std::wcout << L" colLast=" << this->colLast_ << L']' << std::endl;
  }
};

class MulBlank : public MulCellRecord<MulBlank, u16, 0x00BE, 2> {
public:
  static constexpr const char* kName = "MulBlank";

  // Entry i as a single Blank cell in column first column + i (16-bit, as for MulRk).
  Blank cell(size_t i) const {
    Blank blank;
    blank.setRowCol(this->rw_, u16(this->colFirst_ + i));
    blank.setFormat(this->entries_.at(i));
    return blank;
  }

  static long readEntry(Xls& xls, u16& ixfe) { return xls.readInt16(&ixfe); }
  static long writeEntry(Xls& xls, u16 ixfe) { return xls.writeInt16(ixfe); }

  void dump() const {
    std::wcout << L'[' << kName << L" rw=" << this->rw_ << L" colFirst=" << this->colFirst_;
    for (u16 ixfe : this->entries_) std::wcout << L" ixfe=" << ixfe;
    std::wcout << L" colLast=" << this->colLast_ << L']' << std::endl;
  }
};

}  // namespace korvo
