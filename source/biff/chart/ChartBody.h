// Record bodies of variable length, read whole before any field is taken from them: the length
// in a record header says how many bytes the body has, and every count inside the body is then
// checked against the bytes in hand, never used to allocate ahead of them. Bodies longer than
// one record are read across their continuation records (Continue, or ContinueFrt12 for the
// property streams) and written back split at 8224 bytes, each header announcing exactly the
// bytes that follow it.
#pragma once

#include <string>
#include <vector>

#include "core/kverror.h"
#include "biff/stream/FixedRecord.h"
#include "biff/stream/FrtHeader.h"
#include "core/LittleEndian.h"
#include "biff/stream/Xls.h"

namespace korvo {
namespace chart {

inline constexpr u16 kContinueFrt12Id = 0x087F;

// Takes fields from a body in hand; running past its end throws "<Name> size is incorrect".
class BodyIn {
public:
  BodyIn(const std::string& body, const char* name) : body_(body), name_(name) {}

  u8 get8() { return take<u8>(); }
  u16 get16() { return take<u16>(); }
  u32 get32() { return take<u32>(); }
  double getDouble() { return take<double>(); }
  std::string bytes(size_t n) {
    need(n);
    std::string out = body_.substr(at_, n);
    at_ += n;
    return out;
  }
  std::string rest() { return bytes(left()); }
  size_t left() const { return body_.size() - at_; }
  // The body must be used up exactly.
  void finish() const {
    if (at_ != body_.size()) throw sizeError(name_);
  }

private:
  void need(size_t n) const {
    if (n > left()) throw sizeError(name_);
  }
  template <class T>
  T take() {
    need(sizeof(T));
    T v = le::get<T>(body_.data() + at_);
    at_ += sizeof(T);
    return v;
  }

  const std::string& body_;
  const char* name_;
  size_t at_ = 0;
};

// Builds a body.
class BodyOut {
public:
  void put8(u8 v) { le::append(body_, v); }
  void put16(u16 v) { le::append(body_, v); }
  void put32(u32 v) { le::append(body_, v); }
  void putDouble(double v) { le::append(body_, v); }
  void bytes(const std::string& b) { body_ += b; }
  const std::string& body() const { return body_; }

private:
  std::string body_;
};

// A future-record header (12 bytes) taken from a body or added to one.
inline void readFrtHeader(BodyIn& in, FrtHeader& h) {
  h.rt_ = in.get16();
  h.grbitFrt = in.get16();
  h.reserved1 = in.get32();
  h.reserved2 = in.get32();
}

inline void writeFrtHeader(BodyOut& out, const FrtHeader& h) {
  out.put16(h.rt_);
  out.put16(h.grbitFrt);
  out.put32(h.reserved1);
  out.put32(h.reserved2);
}

// The body of a record that may run on in continuation records of identifier `contId`
// (0x003C Continue, or 0x087F ContinueFrt12, whose own 12-byte future-record header is kept
// apart from the data and written back in front of the data again).
class LongBody {
public:
  explicit LongBody(u16 contId = kContinueId) : contId_(contId) {}

  // Reads `size` bytes, then, while the piece read filled its record (8224 bytes) and the next
  // record is a continuation, that record's data. A stream ending inside throws
  // "read error: record is cut short". Returns the bytes read, headers of continuations included.
  long read(Xls& xls, u16 size);
  // Writes `id` with the first 8224 bytes and continuation records with the rest. Returns the
  // bytes written.
  long write(Xls& xls, u16 id) const;

  std::string data;

private:
  u16 contId_;
  std::vector<std::string> frtHeads_;  // of the ContinueFrt12 records read, in order
};

// Reads the body of a record with the header already read: `size` bytes, one record.
std::string readBody(Xls& xls, u16 size);
// Writes a record of one piece; a body longer than a record throws "<Name> size is incorrect".
long writeRecord(Xls& xls, u16 id, const std::string& body, const char* name);

}  // namespace chart
}  // namespace korvo
