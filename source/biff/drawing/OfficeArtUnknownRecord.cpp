/*
 * Carries OfficeArt records through a read and a rewrite as a header and raw body bytes. The
 * reading is done in readUnknownRecord, which two per-thread settings steer: one turns it off, the
 * other bounds where a record may end. Kept records are filed under slot numbers and later
 * written, measured or split off by slot.
 */
#include "biff/drawing/OfficeArtUnknownRecord.h"

#include <limits>

#include "core/kverror.h"

namespace korvo {

namespace {
thread_local int keepNoUnknown = 0;
thread_local u64 unknownRecordsEnd = std::numeric_limits<u64>::max();
}  // namespace

// A count, not a flag, so that guards can nest: reading resumes only when the outermost one is
// gone.
KeepNoUnknownRecords::KeepNoUnknownRecords() { ++keepNoUnknown; }
KeepNoUnknownRecords::~KeepNoUnknownRecords() { --keepNoUnknown; }

UnknownRecordsEndAt::UnknownRecordsEndAt(u64 end) : before_(unknownRecordsEnd) { unknownRecordsEnd = end; }
UnknownRecordsEndAt::~UnknownRecordsEndAt() { unknownRecordsEnd = before_; }

bool OfficeArtUnknownRecord::check() const {
  // 0xF000-0xF001: the drawing group and its picture store; 0xF002-0xF005: drawing, group, shape
  // and rule containers.
  return header.type() > OfficeArtType::kSolverContainer;
}

u64 OfficeArtUnknownRecord::read(Xls& xls, u16& remaining) {
  std::unique_ptr<OfficeArtUnknownRecord> found =
      readUnknownRecord(xls, remaining, std::numeric_limits<u64>::max(), recordError("OfficeArtRecord"));
  if (!found) {
    absent = true;
    body.clear();
    return 0;
  }
  *this = std::move(*found);
  return size();
}

u64 OfficeArtUnknownRecord::write(Xls& xls, u16& remaining) {
  if (absent) return 0;
  const u64 n = OfficeArtRecordBase::write(xls, remaining);
  writePieces(xls, remaining, body.data(), body.size());
  return n + body.size();
}

std::unique_ptr<OfficeArtUnknownRecord> readUnknownRecord(Xls& xls, u16& remaining, u64 owed,
                                                          const std::string& failure) {
  if (keepNoUnknown > 0) return nullptr;
  std::unique_ptr<OfficeArtUnknownRecord> record(new OfficeArtUnknownRecord());
  // The qualified call runs the base reader; the override would come back into this function
  // without end.
  if (record->OfficeArtRecordBase::read(xls, remaining) == 0) return nullptr;
  // The 8 header bytes count too: with 20 owed, a length of 12 passes and 13 throws.
  if (8 + u64(record->header.len()) > owed) throw kverror(failure);
  // The header is consumed by now, so readPos is where the body starts.
  if (u64(xls.readPos()) + record->header.len() > unknownRecordsEnd) throw kverror(failure);
  // Taken in chunks as the bytes arrive: the length alone sizes nothing.
  try {
    readPieces(xls, remaining, record->header.len(), record->body, "OfficeArtRecord");
  } catch (const kverror&) {
    throw kverror(failure);
  }
  return record;
}

u64 OfficeArtKeptRecords::write(size_t slot, Xls& xls, u16& remaining) {
  u64 n = 0;
  for (auto& r : records_)
    if (r.first == slot) n += r.second.write(xls, remaining);
  return n;
}

// The range is half open, so size(0, 2) and size(2, 5) count no record twice.
u64 OfficeArtKeptRecords::size(size_t from, size_t to) const {
  u64 n = 0;
  for (const auto& r : records_)
    if (r.first >= from && r.first < to) n += r.second.size();
  return n;
}

OfficeArtKeptRecords OfficeArtKeptRecords::takeFrom(size_t from) {
  OfficeArtKeptRecords taken;
  std::vector<std::pair<size_t, OfficeArtUnknownRecord>> stay;
  // Both lists keep the reading order, which write relies on within a slot.
  for (auto& r : records_) (r.first >= from ? taken.records_ : stay).push_back(std::move(r));
  records_.swap(stay);
  return taken;
}

}  // namespace korvo
