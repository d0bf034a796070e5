// The one mechanism behind the fixed-layout records of the workbook globals and the worksheet
// substreams: a record lists its fields once, in file order, through a static
// `fields(self, visit)` function (of the record itself or of a layout type L), and reading,
// writing, sizing and dumping all walk that list. Records with a variable tail (MulRk, DBCell,
// Index, ...) use the same field walkers for their fixed head and add the tail by hand; bounded
// reads of variable data live beside this file in RecordIo.h.
#pragma once

#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <type_traits>

#include "core/kverror.h"
#include "biff/stream/Xls.h"

namespace korvo {

// A field value held as bytes, without the alignment of its type: records that a sheet holds by
// the hundred thousand (Number, RK, LabelSst) then carry no padding after their 6-byte head.
template <class T>
class Unaligned {
public:
  Unaligned() : Unaligned(T()) {}
  Unaligned(T value) { std::memcpy(bytes_, &value, sizeof bytes_); }
  operator T() const {
    T value;
    std::memcpy(&value, bytes_, sizeof value);
    return value;
  }

private:
  unsigned char bytes_[sizeof(T)];
};

namespace recfield {

KORVO_XLS_INLINE long read(Xls& xls, u8& v) { return xls.read(reinterpret_cast<char*>(&v), 1); }
KORVO_XLS_INLINE long read(Xls& xls, u16& v) { return xls.readInt16(&v); }
KORVO_XLS_INLINE long read(Xls& xls, u32& v) { return xls.readInt32(&v); }
KORVO_XLS_INLINE long read(Xls& xls, double& v) { return xls.readDouble(&v); }

KORVO_XLS_INLINE long write(Xls& xls, u8 v) { return xls.write(reinterpret_cast<const char*>(&v), 1); }
KORVO_XLS_INLINE long write(Xls& xls, u16 v) { return xls.writeInt16(v); }
KORVO_XLS_INLINE long write(Xls& xls, u32 v) { return xls.writeInt32(v); }
KORVO_XLS_INLINE long write(Xls& xls, double v) { return xls.writeDouble(v); }

// The same values decoded from bytes already known to be there.
template <class T>
KORVO_XLS_INLINE void decode(const unsigned char* p, T& v) { v = le::get<T>(p); }

// Continue-aware reads, lowering `remaining` and entering a Continue record when it runs out.
KORVO_XLS_INLINE long read(Xls& xls, u16& v, u16& remaining) { return xls.readInt16(&v, remaining); }
KORVO_XLS_INLINE long read(Xls& xls, u32& v, u16& remaining) { return xls.readInt32(&v, remaining); }

inline void print(std::wostream& out, u8 v) { out << static_cast<unsigned>(v); }
template <class T> void print(std::wostream& out, T v) { out << v; }

// The same for an unaligned field, through its value.
template <class T>
KORVO_XLS_INLINE long read(Xls& xls, Unaligned<T>& v) {
  T value{};
  const long n = read(xls, value);
  v = value;
  return n;
}
template <class T>
KORVO_XLS_INLINE long write(Xls& xls, Unaligned<T> v) { return write(xls, T(v)); }
template <class T>
KORVO_XLS_INLINE void decode(const unsigned char* p, Unaligned<T>& v) { v = le::get<T>(p); }
template <class T> void print(std::wostream& out, Unaligned<T> v) { out << T(v); }

}  // namespace recfield

// Visits the elements of an array field in order, each under the field's name: a colour's four
// bytes are one field of the record but four values to read, write and print.
template <class Visit, class T, size_t N>
void visitEach(Visit&& visit, const char* name, T (&array)[N]) {
  for (T& element : array) visit(name, element);
}

// The byte count of the listed fields.
template <class T, class L = T>
u16 fieldsSize(const T& obj) {
  u16 n = 0;
  L::fields(obj, [&](const char*, const auto& field) { n += sizeof(field); });
  return n;
}

// Reads the listed fields of `obj` in order with plain reads; returns the bytes read. L is the
// type whose static `fields` lists them (the record itself unless it keeps its list apart).
template <class T, class L = T>
long readFields(Xls& xls, T& obj) {
  // Fields wholly in the window are decoded after one check of their total size; the reads one
  // by one serve a window that ends among them (a refill, or the end of the stream).
  const u16 size = fieldsSize<T, L>(obj);
  if (const unsigned char* p = xls.take(size)) {
    L::fields(obj, [&](const char*, auto& field) {
      recfield::decode(p, field);
      p += sizeof(field);
    });
    return size;
  }
  long n = 0;
  L::fields(obj, [&](const char*, auto& field) { n += recfield::read(xls, field); });
  return n;
}

// Reads the listed fields of `obj` in order with Continue-aware reads, lowering `remaining`;
// returns the bytes read. For structures that may lie across a Continue boundary.
template <class T, class L = T>
long readFields(Xls& xls, T& obj, u16& remaining) {
  long n = 0;
  L::fields(obj, [&](const char*, auto& field) { n += recfield::read(xls, field, remaining); });
  return n;
}

// Writes the listed fields of `obj` in order; returns the bytes written.
template <class T, class L = T>
long writeFields(Xls& xls, const T& obj) {
  long n = 0;
  L::fields(obj, [&](const char*, const auto& field) { n += recfield::write(xls, field); });
  return n;
}

// Prints " name=value" for each listed field.
template <class T, class L = T>
void dumpFields(std::wostream& out, const T& obj) {
  L::fields(obj, [&](const char* name, const auto& field) {
    out << L' ' << name << L'=';
    recfield::print(out, field);
  });
}

// Reads and drops `n` bytes of the current record, so that a record longer than its layout
// leaves the stream at the next record header.
inline long skipBytes(Xls& xls, long n) {
  char buf[64];
  long done = 0;
  while (done < n) {
    long chunk = n - done < long(sizeof buf) ? n - done : long(sizeof buf);
    long got = xls.read(buf, chunk);
    done += got;
    if (got < chunk) break;  // end of the stream: the sheet reader sees eof()
  }
  return done;
}

// The bytes a record had after the fields this library knows (writers in the wild append some
// to fixed records: a 16-byte CalcDelta, an 18-byte Number), kept to be written back after them
// so that a load and save loses nothing the file had. One pointer, null when there are none:
// almost every record has none.
class RecordTail {
public:
  RecordTail() = default;
  RecordTail(const RecordTail& other) { *this = other; }
  RecordTail(RecordTail&&) noexcept = default;
  RecordTail& operator=(const RecordTail& other) {
    if (this != &other) bytes_ = other.bytes_ ? std::make_unique<std::string>(*other.bytes_) : nullptr;
    return *this;
  }
  RecordTail& operator=(RecordTail&&) noexcept = default;

  bool empty() const { return !bytes_; }
  u16 size() const { return bytes_ ? static_cast<u16>(bytes_->size()) : 0; }
  const std::string& bytes() const {
    static const std::string none;
    return bytes_ ? *bytes_ : none;
  }
  void clear() { bytes_.reset(); }

  // Reads the `n` bytes left in the current record after `layout` bytes of fields. Those that
  // would carry the record past one record's data (8224 bytes, from a record header claiming
  // more) are read and dropped, so that the record can always be written back. Returns the
  // bytes read; fewer than `n` at the end of the stream.
  long read(Xls& xls, long n, u16 layout) {
    clear();
    if (n <= 0) return 0;
    const long room = layout < kMaxRecordData ? long(kMaxRecordData - layout) : 0;
    const long kept = n < room ? n : room;
    long done = 0;
    if (kept > 0) {
      auto bytes = std::make_unique<std::string>(size_t(kept), '\0');
      done = xls.read(&(*bytes)[0], kept);
      bytes->resize(size_t(done > 0 ? done : 0));
      if (!bytes->empty()) bytes_ = std::move(bytes);
      if (done < kept) return done;  // end of the stream: the reader sees eof()
    }
    return done + skipBytes(xls, n - kept);
  }

  // Writes the bytes after the record's fields; returns the bytes written.
  long write(Xls& xls) const { return bytes_ ? xls.write(bytes_->data(), long(bytes_->size())) : 0; }

private:
  std::unique_ptr<std::string> bytes_;
};

// The texts of the record pattern.
inline kverror sizeError(const char* name) { return kverror(std::string(name) + " size is incorrect"); }
inline kverror unexpectedRecord(const char* name) { return kverror(std::string(name) + ": unexpected record"); }

// Reads a record header and checks that it announces record `id`; returns the data size.
inline u16 readHeader(Xls& xls, u16 id, const char* name) {
  u16 got = 0, size = 0;
  xls.readInt16(&got);
  if (got != id) throw unexpectedRecord(name);
  xls.readInt16(&size);
  return size;
}

// Writes a record header after checking that the data fit in one record (8224 bytes), so that a
// run built by hand never goes out with a wrapped length.
inline long writeHeader(Xls& xls, u16 id, long size, const char* name) {
  if (size < 0 || size > long(kMaxRecordData)) throw sizeError(name);
  return xls.write(id, static_cast<u16>(size));
}

// Where a fixed record keeps the bytes it had after its layout: in itself (RecordTail), or,
// for the cell records a sheet holds by the hundred thousand, nowhere (NoTail: the record stays
// as small as its fields, and the sheet keeps the rare tail beside it).
struct NoTail {
  static const RecordTail& tail() {
    static const RecordTail none;
    return none;
  }
};
struct HeldTail {
  const RecordTail& tail() const { return tail_; }
  RecordTail tail_;
};

// Base of a record whose data are its listed fields, possibly followed by bytes the library
// does not model. R supplies kId, kName, `fields` (or L does) and, when it accepts fewer or
// other sizes than its layout and more, `static bool acceptsSize(u16 size, u16 layout)`.
// Bytes after the layout are kept (T = HeldTail) and written back after the fields; a record
// that changes through the interface keeps them, unless it says otherwise (`tail_.clear()`)
// where their meaning depends on what changed.
template <class R, class L = R, class T = HeldTail>
class FixedRecord : protected T {
public:
  static bool checkBegin(u16 id) { return id == R::kId; }
  // Writers in the wild append bytes to fixed records (a 16-byte CalcDelta, an 18-byte Number);
  // every other reader takes the layout and skips the rest, so a longer record is no damage.
  static bool acceptsSize(u16 size, u16 layout) { return size >= layout; }

  // Reads the data of a record whose header the caller has read; refuses a record too short
  // for its layout with "<Name> size is incorrect". Bytes after the layout go to `tail`.
  // Returns the bytes read.
  long read(Xls& xls, u16 size, RecordTail& tail) {
    R& self = static_cast<R&>(*this);
    u16 layout = fieldsSize<R, L>(self);
    if (!R::acceptsSize(size, layout)) throw sizeError(R::kName);
    long n = readFields<R, L>(xls, self);
    return n + tail.read(xls, long(size) - layout, layout);
  }

  // The same, keeping the bytes after the layout in the record when it holds them, else
  // dropping them.
  long read(Xls& xls, u16 size) {
    if constexpr (std::is_same<T, HeldTail>::value) {
      return read(xls, size, this->tail_);
    } else {
      RecordTail dropped;
      return read(xls, size, dropped);
    }
  }

  // Reads header and data; another record id fails with "<Name>: unexpected record".
  long read(Xls& xls) {
    u16 size = readHeader(xls, R::kId, R::kName);
    return 4 + read(xls, size);
  }

  // Writes header, fields and `tail`; returns the bytes written.
  long write(Xls& xls, const RecordTail& tail) const {
    const R& self = static_cast<const R&>(*this);
    long n = writeHeader(xls, R::kId, fieldsSize<R, L>(self) + long(tail.size()), R::kName);
    n += writeFields<R, L>(xls, self);
    return n + tail.write(xls);
  }

  // Writes header, fields and the bytes the record holds after them.
  long write(Xls& xls) const { return write(xls, this->tail()); }

  // Data size as written.
  u16 size() const { return u16(fieldsSize<R, L>(static_cast<const R&>(*this)) + this->tail().size()); }

  void reset() { static_cast<R&>(*this) = R(); }

  void dump() const {
    std::wcout << L'[' << R::kName;
    dumpFields<R, L>(std::wcout, static_cast<const R&>(*this));
    std::wcout << L']' << std::endl;
  }
};

// Base of the records that hold one value (CodePage, Protect, CalcCount, WsBool, ...).
template <class R, class T>
class ValueRecord : public FixedRecord<R> {
public:
  T value() const { return value_; }
  void setValue(T value) { value_ = value; }

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) { visit(R::kField, self.value_); }

protected:
  explicit ValueRecord(T value) : value_(value) {}

private:
  T value_;
};

// A record that is one value and nothing else: the class `Name` of identifier `Id`, its value
// of type `Type` named `Field` in dumps, `Fresh` in a new book or sheet. Reading refuses a
// body shorter than the value with "<Name> size is incorrect" and keeps bytes after it; a value
// set through the interface keeps them too (no known writer gives them a meaning).
#define KORVO_VALUE_RECORD(Name, Type, Id, Field, Fresh) \
  class Name : public ValueRecord<Name, Type> {           \
  public:                                                 \
    static constexpr u16 kId = Id;                        \
    static constexpr const char* kName = #Name;           \
    static constexpr const char* kField = #Field;         \
    Name() : ValueRecord<Name, Type>(Fresh) {}            \
  };

}  // namespace korvo
