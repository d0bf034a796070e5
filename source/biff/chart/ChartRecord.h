// The shape every record and block of a chart substream shares: the Begin/End brackets, the
// StartObject/EndObject brackets of future records, the fixed-point and nillable numbers, the
// reader of optional parts (`optRead`), and the keeping of records the model has no class for.
//
// Fixed-layout chart records list their fields once (`fields`, as every fixed record of the
// library does) and take reading, writing and the messages "<Name>: unexpected record" and
// "<Name> size is incorrect" from `FixedRecord`. Every field starts at zero, so nothing a
// writer emits is left undefined by a record that was never read.
#pragma once

#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/kverror.h"
#include "biff/stream/FixedRecord.h"
#include "biff/stream/FrtHeader.h"
#include "biff/stream/Xls.h"

namespace korvo {
namespace chart {

// Begin (0x1033) and End (0x1034): empty records around the parts of a block.
struct Begin {
  static constexpr u16 kId = 0x1033;
  static bool checkBegin(u16 id) { return id == kId; }
  static long read(Xls& xls);
  static long write(Xls& xls) { return xls.write(kId, u16(0)); }
};

struct End {
  static constexpr u16 kId = 0x1034;
  static long read(Xls& xls);
  static long write(Xls& xls) { return xls.write(kId, u16(0)); }
};

// The 12-byte body shared by StartObject (0x0854) and EndObject (0x0855).
template <class R>
class ObjectBracket : public FixedRecord<R> {
public:
  FrtHeaderOld frtHeader;
  u16 iObjectKind = 0;
  u16 iObjectContext = 0;
  u16 iObjectInstance1 = 0;
  u16 iObjectInstance2 = 0;

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    visit("rt", self.frtHeader.rt);
    visit("grbitFrt", self.frtHeader.grbitFrt);
    visit("iObjectKind", self.iObjectKind);
    visit("iObjectContext", self.iObjectContext);
    visit("iObjectInstance1", self.iObjectInstance1);
    visit("iObjectInstance2", self.iObjectInstance2);
  }
};

struct StartObject : ObjectBracket<StartObject> {
  static constexpr u16 kId = 0x0854;
  static constexpr const char* kName = "StartObject";
};

struct EndObject : ObjectBracket<EndObject> {
  static constexpr u16 kId = 0x0855;
  static constexpr const char* kName = "EndObject";
};

// A 32-bit fixed-point number: the fraction in 1/65536 (unsigned), then the integer (signed).
struct FixedPoint {
  u16 fraction = 0;
  u16 integral = 0;

  void setValue(u16 first, u16 second) {
    fraction = first;
    integral = second;
  }
  double value() const { return static_cast<int16_t>(integral) + fraction / 65536.0; }

  long read(Xls& xls) { return xls.readInt16(&fraction) + xls.readInt16(&integral); }
  long write(Xls& xls) const { return xls.writeInt16(fraction) + xls.writeInt16(integral); }
};

// An 8-byte number whose bit pattern may mark "no value": held and written as its raw bits, so
// that a pattern that is not a number passes through unchanged.
struct ChartNumNillable {
  u32 low = 0;
  u32 high = 0;

  long read(Xls& xls) { return xls.readInt32(&low) + xls.readInt32(&high); }
  long write(Xls& xls) const { return xls.writeInt32(low) + xls.writeInt32(high); }
};

// Optional parts are read with optRead (Xls.h).

// One record held as its identifier and body bytes, written back unchanged.
struct RawRecord {
  u16 id = 0;
  std::string body;

  // Reads the header and the body; a body running past the end of the stream throws
  // "read error: record is cut short"; where the data ends (`recordio::endOfData`, zeros where
  // a record should start) "read error: record id can't be 0". Any other identifier 0 is kept.
  long read(Xls& xls);
  long write(Xls& xls) const;
  long size() const { return 4 + static_cast<long>(body.size()); }
};

// True when the record stream has run out: no record can follow.
bool streamEnded(Xls& xls);

// Identifiers the chart model has a class for, at any place of its grammar. Any other record
// met between two parts of a block has no class and is kept raw where it stood.
bool chartModelled(u16 id);

// An output stream that keeps what is written to it only as long as it lives.
class ScratchOutput {
public:
  ScratchOutput();
  Xls& xls() { return xls_; }
  // The records written so far.
  std::string bytes() const { return xls_.written(); }

private:
  std::stringstream out_;
  Xls xls_;
};

// Writes `part` where nothing keeps it. The model writes back what it reads, so a part that
// reads but that its writer refuses (a text run on past the one record it must fit) fails where
// it was read, with the writer's message.
template <class Part>
void checkWrites(const Part& part) {
  ScratchOutput scratch;
  part.write(scratch.xls());
}

// The records of a block that the model has no class for, each kept with the place (slot) in
// the block's sequence where it stood, so that it is written back there. A block numbers its
// places in the order of its parts and uses the same numbers to read and to write.
class RawSlots {
public:
  void clear() { records_.clear(); }
  bool empty() const { return records_.empty(); }
  size_t count() const { return records_.size(); }

  // Keeps every following record without a class at `slot`; stops at a modelled record or at
  // the end of the stream. A StartObject…EndObject group met here is kept whole unless
  // `groups` is false (where the rule itself has a StartObject next). Returns the bytes read.
  long take(Xls& xls, u64 slot, bool groups = true);
  // Keeps every record up to the next `stop` record at this nesting level (nested Begin…End runs
  // are kept whole): where a block expects its End, or the substream its EOF, whatever stands
  // before is kept. Stops at the end of the stream. Returns the bytes read.
  long takeUntil(Xls& xls, u64 slot, u16 stop);
  // Keeps the one record that follows at `slot`, whatever it is.
  long takeOne(Xls& xls, u64 slot);
  // Writes the records kept at `slot`, in the order read.
  long put(Xls& xls, u64 slot) const;

private:
  // A StartObject…EndObject group, nested groups included.
  long takeGroup(Xls& xls, u64 slot);

  // Keyed by slot; records of one slot keep the order they were read in.
  std::multimap<u64, RawRecord> records_;
};

}  // namespace chart
}  // namespace korvo
