// One description of a block serves both its reading and its writing: a block lists its parts
// once, in file order, in a static `grammar(self, walk)` function, and the walk either reads
// each part (GrammarReader) or writes it (GrammarWriter), as the fixed records list their
// fields once for FixedRecord. The walk also keeps the records without a class at the places
// the grammar names (`place`), and what stands before a block's End.
#pragma once

#include <utility>
#include <vector>

#include "biff/stream/Bof.h"
#include "biff/chart/ChartRecord.h"

namespace korvo {
namespace chart {

// The key of a place in a block: the place's number and, inside a repeated part, the element.
// The whole element index takes part: lists may hold more than 65,536 elements.
inline u64 slot(u16 place, size_t element = 0) { return (u64(place) << 32) | u64(u32(element)); }

// The place of whatever stands where a block expects its End.
inline constexpr u16 kTailPlace = 0xFFFF;

class GrammarReader {
public:
  static constexpr bool kReading = true;

  GrammarReader(Xls& xls, RawSlots& raw) : xls_(xls), raw_(raw) { raw_.clear(); }

  // A mandatory part: its own read checks its identifier.
  template <class T>
  void part(T& p) { n_ += p.read(xls_); }
  // An optional part, read when the next record starts it.
  template <class T>
  void opt(T& p, bool& present) { n_ += optRead(xls_, p, present); }
  // A repeated part: elements made by `make` while the next record starts one, each with the
  // records without a class before it kept at its own place.
  template <class T, class Make>
  void list(std::vector<T>& elements, u16 at, Make&& make) {
    elements.clear();
    place(at, 0);
    while (T::checkBegin(xls_.peekInt16())) {
      T element = make();
      n_ += element.read(xls_);
      elements.push_back(std::move(element));
      place(at, elements.size());
    }
  }
  // The records without a class that stand here (a StartObject…EndObject group among them
  // unless `groups` is false, where the rule's own StartObject may come next).
  void place(u16 at, size_t element = 0, bool groups = true) { n_ += raw_.take(xls_, slot(at, element), groups); }
  void begin() { n_ += Begin::read(xls_); }
  // Whatever stands before the record `stop` that closes the block is kept (nested Begin…End
  // runs whole); the caller reads `stop` itself.
  void tail(u16 stop) { n_ += raw_.takeUntil(xls_, slot(kTailPlace), stop); }
  // Whatever stands before End is kept; then End.
  void end() {
    tail(End::kId);
    n_ += End::read(xls_);
  }
  // Whatever stands before the substream's EOF is kept; then the EOF.
  void eof() {
    tail(Eof::kId);
    if (readHeader(xls_, Eof::kId, "Eof") != 0) throw sizeError("Eof");
    n_ += 4;
  }
  // A member that a read starts afresh (reading replaces what a constructor put there).
  template <class T, class Make>
  void fresh(T& member, Make&& make) { member = make(); }
  // For the few choices a rule makes on the next identifier.
  u16 peek() { return xls_.peekInt16(); }
  Xls& xls() { return xls_; }
  void add(long n) { n_ += n; }
  long count() const { return n_; }

private:
  Xls& xls_;
  RawSlots& raw_;
  long n_ = 0;
};

class GrammarWriter {
public:
  static constexpr bool kReading = false;

  GrammarWriter(Xls& xls, const RawSlots& raw) : xls_(xls), raw_(raw) {}

  template <class T>
  void part(const T& p) { n_ += p.write(xls_); }
  template <class T>
  void opt(const T& p, bool present) {
    if (present) n_ += p.write(xls_);
  }
  template <class T, class Make>
  void list(const std::vector<T>& elements, u16 at, Make&&) {
    place(at, 0);
    for (size_t i = 0; i < elements.size(); ++i) {
      n_ += elements[i].write(xls_);
      place(at, i + 1);
    }
  }
  void place(u16 at, size_t element = 0, bool = true) { n_ += raw_.put(xls_, slot(at, element)); }
  void begin() { n_ += Begin::write(xls_); }
  void tail(u16) { n_ += raw_.put(xls_, slot(kTailPlace)); }
  void end() {
    tail(End::kId);
    n_ += End::write(xls_);
  }
  void eof() {
    tail(Eof::kId);
    n_ += xls_.write(Eof::kId, u16(0));
  }
  template <class T, class Make>
  void fresh(const T&, Make&&) {}
  Xls& xls() { return xls_; }
  void add(long n) { n_ += n; }
  long count() const { return n_; }

private:
  Xls& xls_;
  const RawSlots& raw_;
  long n_ = 0;
};

// Reads or writes `block` through its grammar; returns the bytes read or written.
template <class Block>
long readBlock(Xls& xls, Block& block) {
  GrammarReader walk(xls, block.raw);
  Block::grammar(block, walk);
  return walk.count();
}

template <class Block>
long writeBlock(Xls& xls, const Block& block) {
  GrammarWriter walk(xls, block.raw);
  Block::grammar(block, walk);
  return walk.count();
}

}  // namespace chart
}  // namespace korvo
