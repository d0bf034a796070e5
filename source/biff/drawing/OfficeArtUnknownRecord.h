// OfficeArt records the drawing model has no member for: a record of a type it does not read, or
// one whose header its class does not accept (a client data record with a body, a property table
// of another version), found where its container still owes bytes. Such a record is kept as its
// header and body in the container that holds it, in its place, and counted in that container's
// length, so a drawing holding one can be edited and rewritten without losing it.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "biff/drawing/OfficeArtRecordBase.h"

namespace korvo {

class OfficeArtUnknownRecord : public OfficeArtRecordBase {
public:
  OfficeArtUnknownRecord() { absent = true; }

  OfficeArtRecordBase* clone() const override { return new OfficeArtUnknownRecord(*this); }
  // Any OfficeArt record type (0xF000 and up) except the containers that have a place of their
  // own (drawing group, picture store, drawing, group, shape and rule containers): one of those
  // that no member took ends the container being read instead of hiding inside it.
  bool check() const override;
  // The header, then a body of len bytes that may run on into Continue records. A body the
  // records do not hold throws "error in record OfficeArtRecord".
  u64 read(Xls& xls, u16& remaining) override;
  // The header with the length as read, then the body.
  u64 write(Xls& xls, u16& remaining) override;
  u64 size() const override { return absent ? 0 : 8 + u64(body.size()); }

  std::vector<char> body;
};

// The kept record at the stream's position, when an OfficeArt record is there; null otherwise,
// with the stream as it was. `owed` is the number of bytes its container still owes: a record
// longer than that, or whose body the records do not hold, throws `failure`.
std::unique_ptr<OfficeArtUnknownRecord> readUnknownRecord(Xls& xls, u16& remaining, u64 owed,
                                                          const std::string& failure);

// While one lives on the thread, `readUnknownRecord` takes nothing, so a reader stops at a record
// it has no member for. A drawing whose kept record does not fit is read once more so: it is
// then not read whole and is kept as read, as damage elsewhere in a drawing is, and the sheet
// still loads.
class KeepNoUnknownRecords {
public:
  KeepNoUnknownRecords();
  ~KeepNoUnknownRecords();
  KeepNoUnknownRecords(const KeepNoUnknownRecords&) = delete;
  KeepNoUnknownRecords& operator=(const KeepNoUnknownRecords&) = delete;
};

// While one lives on the thread, `readUnknownRecord` refuses at once a record whose length runs
// past `end`, the input position where every byte the drawing has ends: read in pieces, its body
// would be taken up to the end of the bytes offered, each time the reader is offered more.
class UnknownRecordsEndAt {
public:
  explicit UnknownRecordsEndAt(u64 end);
  ~UnknownRecordsEndAt();
  UnknownRecordsEndAt(const UnknownRecordsEndAt&) = delete;
  UnknownRecordsEndAt& operator=(const UnknownRecordsEndAt&) = delete;

private:
  u64 before_;
};

// The kept records of a container with a fixed order of members: each stands before the member
// whose index is its slot (after the last member when the slot is the member count).
class OfficeArtKeptRecords {
public:
  void add(size_t slot, OfficeArtUnknownRecord record) { records_.emplace_back(slot, std::move(record)); }
  void clear() { records_.clear(); }
  bool empty() const { return records_.empty(); }
  // Writes those of one slot, in the order they were read.
  u64 write(size_t slot, Xls& xls, u16& remaining);
  // The bytes of those whose slot is in [from, to).
  u64 size(size_t from, size_t to) const;
  // Moves those whose slot is `from` or later to the returned list.
  OfficeArtKeptRecords takeFrom(size_t from);

private:
  std::vector<std::pair<size_t, OfficeArtUnknownRecord>> records_;
};

}  // namespace korvo
