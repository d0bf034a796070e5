// The single-cell records of a worksheet substream: Blank, Number, BoolErr, RK and LabelSst.
// Each starts with the cell's row, column and XF index and is filed in the sheet's cell
// directory by them. A large sheet holds them by the hundred thousand, so their values are kept
// unaligned: no padding after the 6-byte head (a Number is 14 bytes, an RK or LabelSst 10),
// and bytes some writers put after their fields are not held in them: the sheet keeps those
// beside the records (read and written through the overloads that take a RecordTail).
#pragma once

#include <cstdint>
#include <cstring>

#include "biff/stream/FixedRecord.h"

namespace korvo {

// Row, column and XF index: the head every cell record shares.
class CellHead {
public:
  u16 row() const { return rw_; }
  u16 col() const { return col_; }
  u16 xf() const { return ixfe_; }
  void setRow(u16 row) { rw_ = row; }
  void setCol(u16 col) { col_ = col; }
  void setRowCol(u16 row, u16 col) { rw_ = row; col_ = col; }
  void setFormat(u16 xf) { ixfe_ = xf; }

  // The head's fields, for the field walkers of FixedRecord.h; the records list them first.
  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    visit("rw", self.rw_);
    visit("col", self.col_);
    visit("ixfe", self.ixfe_);
  }

private:
  u16 rw_ = 0;
  u16 col_ = 0;
  u16 ixfe_ = 0;
};

// Blank (0x0201): a cell with a format and no value.
class Blank : public FixedRecord<Blank, Blank, NoTail>, public CellHead {
public:
  static constexpr u16 kId = 0x0201;
  static constexpr const char* kName = "Blank";

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) { CellHead::fields(self, visit); }
};

// Number (0x0203): a cell holding an IEEE 754 double. Records of 16 and 18 bytes occur in the
// wild; the sheet keeps their tail beside the record.
class Number : public FixedRecord<Number, Number, NoTail>, public CellHead {
public:
  static constexpr u16 kId = 0x0203;
  static constexpr const char* kName = "Number";

  double value() const { return num_; }
  void setValue(double value) { num_ = value; }

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    CellHead::fields(self, visit);
    visit("num", self.num_);
  }

private:
  Unaligned<double> num_;
};

// BoolErr (0x0205): a boolean, or an error code (ErrorType) when the error flag is set.
class BoolErr : public FixedRecord<BoolErr, BoolErr, NoTail>, public CellHead {
public:
  static constexpr u16 kId = 0x0205;
  static constexpr const char* kName = "BoolErr";

  bool value() const { return bBoolErr_ == 1; }
  void setValue(bool value) { bBoolErr_ = value ? 1 : 0; fError_ = 0; }
  bool isError() const { return fError_ != 0; }
  // The error code when isError(); the raw value byte otherwise.
  u8 errCode() const { return bBoolErr_; }
  void setErrCode(u8 code) { bBoolErr_ = code; fError_ = 1; }

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    CellHead::fields(self, visit);
    visit("bBoolErr", self.bBoolErr_);
    visit("fError", self.fError_);
  }

private:
  u8 bBoolErr_ = 0;
  u8 fError_ = 0;
};

// The RK number of RK and MulRk records: a 30-bit signed integer or the high 30 bits of a
// double, optionally divided by 100.
struct RkNumber {
  static double decode(u32 rk) {
    double value;
    if (rk & 2) {
      // The low two bits are flags; dividing the cleared word by 4 is an exact arithmetic shift.
      value = static_cast<double>(static_cast<int32_t>(rk & ~u32(3)) / 4);
    } else {
      uint64_t bits = uint64_t(rk & ~u32(3)) << 32;
      static_assert(sizeof(double) == sizeof(bits), "IEEE 754 double expected");
      std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 1) ? value / 100 : value;
  }
  // The high 32 bits of the double. Exact only for values whose low 34 bits are 0, which is
  // the caller's test for storing a number as RK.
  static u32 encode(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return static_cast<u32>(bits >> 32);
  }
};

// RK (0x027E): a number cell in the compact RK form.
class RK : public FixedRecord<RK, RK, NoTail>, public CellHead {
public:
  static constexpr u16 kId = 0x027E;
  static constexpr const char* kName = "RK";

  double value() const { return RkNumber::decode(rk_); }
  void setValue(double value) { rk_ = RkNumber::encode(value); }
  u32 rk() const { return rk_; }
  void setRk(u32 rk) { rk_ = rk; }

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    CellHead::fields(self, visit);
    visit("RK", self.rk_);
  }

private:
  Unaligned<u32> rk_;
};

// LabelSst (0x00FD): a string cell naming an entry of the book's shared string table.
class LabelSst : public FixedRecord<LabelSst, LabelSst, NoTail>, public CellHead {
public:
  static constexpr u16 kId = 0x00FD;
  static constexpr const char* kName = "LabelSst";

  u32 isst() const { return isst_; }
  void setIsst(u32 index) { isst_ = index; }

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    CellHead::fields(self, visit);
    visit("isst", self.isst_);
  }

private:
  Unaligned<u32> isst_;
};

static_assert(sizeof(Number) == 14 && sizeof(RK) == 10 && sizeof(LabelSst) == 10,
              "cell records without padding");

}  // namespace korvo
