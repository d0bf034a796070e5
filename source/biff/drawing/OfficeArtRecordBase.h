// The abstract base of every OfficeArt record class: the header, whether the record is present
// at all, and whether its length is recomputed when written.
//
// Reads and writes carry `remaining`, the data bytes left in the current BIFF record (as
// declared when reading, as declared when writing), by reference through the whole tree, so
// that one tree can span a BIFF record and its Continue records. Writers of a tree open the
// BIFF record declaring min(size, 8224) bytes; Continue records opened on the way declare 8224
// and the owner of the tree closes the last one at its real length (`ContinueWriter`).
#pragma once

#include <string>
#include <vector>

#include "biff/stream/Xls.h"
#include "biff/drawing/OfficeArtRecordHeader.h"

namespace korvo {

class OfficeArtRecordBase {
public:
  OfficeArtRecordBase() = default;
  OfficeArtRecordBase(const OfficeArtRecordBase&) = default;
  OfficeArtRecordBase& operator=(const OfficeArtRecordBase&) = default;
  virtual ~OfficeArtRecordBase() = default;

  // A deep copy of the most derived record.
  virtual OfficeArtRecordBase* clone() const = 0;
  // The try-read of the header: 0 with the record absent and the stream (and `remaining`)
  // exactly as before when no header of this record type is there; else 8 with the record
  // present and its length kept as read. Derived classes read their body after a non-zero count.
  virtual u64 read(Xls& xls, u16& remaining);
  // Nothing for an absent record; else the header, with len = size() - 8 when
  // `recomputeLength` is set. Returns the bytes written.
  virtual u64 write(Xls& xls, u16& remaining);
  // Header included; 0 when absent. Must equal what `write` produces.
  virtual u64 size() const { return absent ? 0 : 8; }
  // Pixel size of a picture record; 0 for every other record.
  virtual u32 width() const { return 0; }
  virtual u32 height() const { return 0; }
  // Whether the header just read names this record type.
  virtual bool check() const = 0;

  bool absent = false;
  bool recomputeLength = true;
  OfficeArtRecordHeader header;
};

// Writes an item that must not be split across BIFF records (a fixed block, a list entry):
// when it does not fit in what is left of the current record, the record is closed and a
// Continue record opened first. `failure` names the record for the impossible case of an item
// larger than a whole record.
void writeIndivisible(Xls& xls, u16& remaining, const char* bytes, size_t n, const char* failure);

// Writes a run of bytes that may be split anywhere: each piece fills what is left of the current
// record, and further pieces go into Continue records declared with 8224 bytes.
void writePieces(Xls& xls, u16& remaining, const char* bytes, size_t n);

// Reads n bytes that may run on into Continue records, appending them to `out` in chunks, so
// that a length taken from a file never sizes a buffer before its bytes are there. A stream that
// ends first, or a record other than Continue where more bytes must follow, throws `failure`.
void readPieces(Xls& xls, u16& remaining, u64 n, std::vector<char>& out, const char* failure);

// Throws `failure` when a read ran past the end of the workbook stream: the Continue-aware
// reads deliver what they can and leave the check to their caller.
void checkNotEnded(const Xls& xls, const char* failure);

// While it lives, the stream takes a further MsoDrawingGroup record (0x00EB) as carrying the
// drawing group's data on wherever a Continue record could: some writers split the group over
// several such records, even inside a store entry.
class DrawingGroupContinues {
public:
  explicit DrawingGroupContinues(Xls& xls);
  DrawingGroupContinues(const DrawingGroupContinues&) = delete;
  DrawingGroupContinues& operator=(const DrawingGroupContinues&) = delete;
  ~DrawingGroupContinues() { xls_.setAlsoContinues(before_); }

private:
  Xls& xls_;
  u16 before_;
};

// "error in record " followed by the class name, the form of the drawing layer's failures.
inline std::string recordError(const char* className) { return std::string("error in record ") + className; }

}  // namespace korvo
