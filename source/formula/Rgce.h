// The cell and area structures inside BIFF8 reference tokens, and the little-endian byte
// helpers through which the formula encoder and decoder write and read token data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "core/LittleEndian.h"
#include "core/kverror.h"

namespace korvo {

using Bytes = std::vector<uint8_t>;

// Reads little-endian values off the front of a byte range. Every read is checked against the
// bytes left; a token whose data runs past the end fails with "GetFormula move1 error".
class ByteStream {
public:
  ByteStream(const uint8_t* data, size_t size) : p_(data), n_(size) {}
  explicit ByteStream(const Bytes& bytes) : p_(bytes.data()), n_(bytes.size()) {}

  size_t left() const { return n_ - pos_; }
  bool empty() const { return pos_ >= n_; }
  void need(size_t count) const {
    if (count > left()) throw kverror("GetFormula move1 error");
  }
  void skip(size_t count) {
    need(count);
    pos_ += count;
  }
  uint8_t popInt8() {
    need(1);
    return p_[pos_++];
  }
  uint16_t popInt16() {
    need(2);
    uint16_t v = uint16_t(p_[pos_] | (p_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
  }
  uint32_t popInt32() {
    uint32_t lo = popInt16();
    return lo | (uint32_t(popInt16()) << 16);
  }
  double popDouble();

  static void pushInt16(Bytes& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
  }
  static void pushInt32(Bytes& out, uint32_t v) {
    pushInt16(out, uint16_t(v));
    pushInt16(out, uint16_t(v >> 16));
  }
  static void pushDouble(Bytes& out, double v);

private:
  const uint8_t* p_;
  size_t n_;
  size_t pos_ = 0;
};

// The formula structures also travel on the record stream of the .xls layer, which sits above
// this one: those forms are templates over the stream, instantiated where the stream is known.
// This keeps them from standing in for the ByteStream forms.
template <class RecordStream>
using RecordStreamOnly = std::enable_if_t<!std::is_same<RecordStream, ByteStream>::value>;

// A cell inside a reference token: row, and a column word holding the column in bits 0-13,
// bit 14 set for a relative column and bit 15 for a relative row.
class RgceLoc {
public:
  RgceLoc() = default;
  // Fails with "RgceLoc: col must be less than 256" for a column outside the BIFF8 grid.
  RgceLoc(uint16_t row, uint16_t col, bool rowRelative, bool colRelative);

  uint16_t row() const { return row_; }
  uint16_t col() const { return uint16_t(col_ & 0x3FFF); }
  uint16_t colWord() const { return col_; }
  bool rowRelative() const { return (col_ & 0x8000) != 0; }
  bool colRelative() const { return (col_ & 0x4000) != 0; }

  void read(ByteStream& in) {
    row_ = in.popInt16();
    col_ = in.popInt16();
  }
  void write(Bytes& out) const {
    ByteStream::pushInt16(out, row_);
    ByteStream::pushInt16(out, col_);
  }

private:
  uint16_t row_ = 0;
  uint16_t col_ = 0;
};

// An area inside a reference token: first row, last row, first and last column words, each
// column word carrying the relative flags of its own corner.
class RgceArea {
public:
  RgceArea() = default;
  RgceArea(uint16_t rowFirst, uint16_t rowLast, uint16_t colFirst, uint16_t colLast,
           bool rowFirstRelative, bool rowLastRelative, bool colFirstRelative, bool colLastRelative)
      : rowFirst_(rowFirst),
        rowLast_(rowLast),
        colFirst_(uint16_t(colFirst | (rowFirstRelative ? 0x8000 : 0) | (colFirstRelative ? 0x4000 : 0))),
        colLast_(uint16_t(colLast | (rowLastRelative ? 0x8000 : 0) | (colLastRelative ? 0x4000 : 0))) {}

  uint16_t rowFirst() const { return rowFirst_; }
  uint16_t rowLast() const { return rowLast_; }
  uint16_t colFirst() const { return uint16_t(colFirst_ & 0x3FFF); }
  uint16_t colLast() const { return uint16_t(colLast_ & 0x3FFF); }
  uint16_t colFirstWord() const { return colFirst_; }
  uint16_t colLastWord() const { return colLast_; }
  bool rowFirstRelative() const { return (colFirst_ & 0x8000) != 0; }
  bool colFirstRelative() const { return (colFirst_ & 0x4000) != 0; }
  bool rowLastRelative() const { return (colLast_ & 0x8000) != 0; }
  bool colLastRelative() const { return (colLast_ & 0x4000) != 0; }

  void read(ByteStream& in) {
    rowFirst_ = in.popInt16();
    rowLast_ = in.popInt16();
    colFirst_ = in.popInt16();
    colLast_ = in.popInt16();
  }
  // The same eight bytes on the record stream of the layer above (its readInt16/writeInt16);
  // each returns the bytes transferred.
  template <class RecordStream, class = RecordStreamOnly<RecordStream>>
  long read(RecordStream& xls) {
    return xls.readInt16(&rowFirst_) + xls.readInt16(&rowLast_) + xls.readInt16(&colFirst_) +
           xls.readInt16(&colLast_);
  }
  template <class RecordStream, class = RecordStreamOnly<RecordStream>>
  long write(RecordStream& xls) const {
    return xls.writeInt16(rowFirst_) + xls.writeInt16(rowLast_) + xls.writeInt16(colFirst_) +
           xls.writeInt16(colLast_);
  }
  void write(Bytes& out) const {
    ByteStream::pushInt16(out, rowFirst_);
    ByteStream::pushInt16(out, rowLast_);
    ByteStream::pushInt16(out, colFirst_);
    ByteStream::pushInt16(out, colLast_);
  }

private:
  uint16_t rowFirst_ = 0, rowLast_ = 0, colFirst_ = 0, colLast_ = 0;
};

// UTF-16 code units of a wide text (code points above 0xFFFF become surrogate pairs), and back.
std::vector<uint16_t> toUtf16(const std::wstring& text);
std::wstring fromUtf16(const std::vector<uint16_t>& units);

}  // namespace korvo
