/*
 * Keeps a sheet's table records in two forms: raw records for writing and decoded TableFeature
 * entries for queries. read() gathers the header, then each Feature with the records after it,
 * into a local group and moves that into the object at the end, so a throw on the way leaves the
 * old contents in place. write() replays the raw records alone, so a change to a decoded entry
 * would not reach the file.
 */
#include "biff/sheet/Feat11.h"

#include "biff/stream/ContinueFrt.h"
#include "biff/stream/FixedRecord.h"
#include "biff/sheet/SheetRecordIds.h"

namespace korvo {

namespace {

using sheetid::kFeature11;
using sheetid::kFeature12;
using sheetid::kList12;
using sheetid::kAutoFilter12;
using sheetid::kSortData;
constexpr u16 kContinueFrt11 = ContinueFrt11::kId, kContinueFrt12 = ContinueFrt12::kId;

u16 at16(const std::vector<char>& b, size_t i) { return le::get<u16>(b.data() + i); }
u32 at32(const std::vector<char>& b, size_t i) { return le::get<u32>(b.data() + i); }

// The shortest body of a record of a table that has fixed fields of its own.
void checkPartSize(u16 id, size_t size) {
  switch (id) {
    case kList12: if (size < 18) throw sizeError("List12"); break;
    case kAutoFilter12: if (size < 60) throw sizeError("AutoFilter12"); break;
    case kSortData: if (size < 38) throw sizeError("SortData"); break;
    default: break;
  }
}

}  // namespace

TableFeature TableFeature::parse(const std::vector<char>& body) {
  // FrtRefHeaderU (12), isf, 5 reserved bytes, cref2, cbFeatData, reserved3: 27 bytes.
  TableFeature t;
  if (body.size() < 27) throw sizeError("Feature");
  t.isf = at16(body, 12);
  const u16 cref = at16(body, 19);
  // Each range takes 8 bytes, so with cref = 2 the definition starts at 27 + 16 = 43. Only the
  // first range is decoded; the others are stepped over.
  const size_t defAt = 27 + 8 * size_t(cref);
  if (body.size() < defAt) throw sizeError("Feature");
  if (cref > 0) {
    t.hasRange = true;
    t.range.rwFirst = at16(body, 27);
    t.range.rwLast = at16(body, 29);
    t.range.colFirst = at16(body, 31);
    t.range.colLast = at16(body, 33);
  }
  if (!t.isTable()) return t;
  // The table definition: twelve fields of 48 bytes, a 16-byte hash, then the name.
  const char* failure = "error reading TableFeatureType structure";
  // The last 3 bytes are the name's character count and its option byte. With one range defAt is
  // 35, so the least size is 35 + 67 = 102.
  if (body.size() < defAt + 48 + 16 + 3) throw kverror(failure);
  t.crwHeader = at32(body, defAt + 8);
  t.crwTotals = at32(body, defAt + 12);
  const size_t nameAt = defAt + 64;
  const u16 cch = at16(body, nameAt);
  const bool wide = (u8(body[nameAt + 2]) & 1) != 0;
  const size_t chars = nameAt + 3;
  if (body.size() < chars + size_t(cch) * (wide ? 2 : 1)) throw kverror(failure);
  for (size_t i = 0; i < cch; ++i)
    t.name += wide ? wchar_t(at16(body, chars + 2 * i)) : wchar_t(u8(body[chars + i]));
  return t;
}

bool Feat11::isTablePart(u16 id) {
  return id == kContinueFrt11 || id == kList12 || id == kAutoFilter12 || id == kContinueFrt12 || id == kSortData;
}

long Feat11::read(Xls& xls, u16 size) {
  if (size < 29) throw sizeError(kName);
  Feat11 group;
  long n = group.header_.read(xls, size);
  // Each table: its Feature, then the records that belong to it.
  while (isFeature(xls.peekInt16())) {
    bool first = true;
    // The first pass takes a Feature and later passes take only its parts, so a second Feature
    // ends this loop and starts the next table in the outer one.
    for (u16 id = xls.peekInt16(); first ? isFeature(id) : isTablePart(id); id = xls.peekInt16()) {
      u16 length = 0;
      xls.readInt16(&id);
      xls.readInt16(&length);
      checkPartSize(id, length);
      Biff record(id);
      if (record.read(xls, length) != length) throw sizeError(first ? "Feature" : kName);
      n += 4 + length;
      // The body must be parsed before the next line moves the record away.
      if (first) group.tables_.push_back(TableFeature::parse(record.data()));
      group.records_.push_back(std::move(record));
      first = false;
    }
  }
  // Only Features of type 5 are tables.
  std::vector<TableFeature> tables;
  // Features of other types leave this list only; their records stay in records_ and are still
  // written.
  for (TableFeature& t : group.tables_)
    if (t.isTable()) tables.push_back(std::move(t));
  group.tables_.swap(tables);
  *this = std::move(group);
  return n;
}

long Feat11::write(Xls& xls) const {
  long n = header_.write(xls);
  for (const Biff& r : records_) n += r.write(xls);
  return n;
}

}  // namespace korvo
