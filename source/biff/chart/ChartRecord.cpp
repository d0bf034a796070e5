#include "biff/chart/ChartRecord.h"

#include <algorithm>

#include "biff/book/RecordIo.h"

namespace korvo {
namespace chart {

namespace {

// Both brackets: the identifier, then a body size of 0.
long readBracket(Xls& xls, u16 id, const char* name) {
  if (readHeader(xls, id, name) != 0) throw sizeError(name);
  return 4;
}

constexpr const char* kCutShort = "read error: record is cut short";

}  // namespace

long Begin::read(Xls& xls) { return readBracket(xls, kId, "Begin"); }
long End::read(Xls& xls) { return readBracket(xls, kId, "End"); }

long RawRecord::read(Xls& xls) {
  id = recordio::readU16(xls, kCutShort);
  const u16 length = recordio::readU16(xls, kCutShort);
  if (recordio::endOfData(xls, id, length)) throw kverror(recordio::kEndOfData);
  body.clear();
  // Read in bounded pieces: the length is the file's word, not yet the bytes that are there.
  recordio::readPiece(xls, length, body, kCutShort);
  return 4 + long(length);
}

long RawRecord::write(Xls& xls) const {
  long n = writeHeader(xls, id, long(body.size()), "chart record");
  return n + recordio::writeBytes(xls, body);
}

ScratchOutput::ScratchOutput() : out_(std::ios::in | std::ios::out | std::ios::binary) {
  xls_.reset(true);
  xls_.setStreamPtr(&out_);
  xls_.writeHeader();
}

bool streamEnded(Xls& xls) { return xls.eof() || xls.bytesLeft() < 4; }

bool chartModelled(u16 id) {
  // Every record some rule of the chart grammar reads through a class of its own: the chart's,
  // the sheet's (page, view and filter records) and the drawing layer's (the records of a
  // drawing, and Continue records after them, are taken by the drawing itself).
  static const u16 kIds[] = {
      // substream records
      0x000A, 0x0012, 0x0013, 0x0014, 0x0015, 0x0019, 0x001A, 0x001B, 0x001D, 0x0026, 0x0027,
      0x0028, 0x0029, 0x0031, 0x0033, 0x0041, 0x004D, 0x005D, 0x0083, 0x0084, 0x0086, 0x0092,
      0x009E, 0x00A0, 0x00A1, 0x00E9, 0x00EB, 0x00EC, 0x00ED, 0x01AA, 0x01AB, 0x01AF, 0x01B6,
      0x01BA, 0x01BC, 0x0200, 0x0201, 0x0203, 0x0204, 0x0205, 0x023E, 0x0801, 0x0854, 0x0855,
      0x0856, 0x0857, 0x0858, 0x0859, 0x085A, 0x0862, 0x0866, 0x086A, 0x086B, 0x088B, 0x089C,
      0x089D, 0x08A4, 0x08A5, 0x08A6, 0x08A7,
      // chart records
      0x1001, 0x1002, 0x1003, 0x1006, 0x1007, 0x1009, 0x100A, 0x100B, 0x100D, 0x1014, 0x1015,
      0x1016, 0x1017, 0x1018, 0x1019, 0x101A, 0x101B, 0x101C, 0x101D, 0x101E, 0x101F, 0x1020,
      0x1021, 0x1022, 0x1024, 0x1025, 0x1026, 0x1027, 0x1032, 0x1033, 0x1034, 0x1035, 0x103A,
      0x103C, 0x103D, 0x103E, 0x103F, 0x1040, 0x1041, 0x1043, 0x1044, 0x1045, 0x1046, 0x1048,
      0x104A, 0x104B, 0x104E, 0x104F, 0x1050, 0x1051, 0x105B, 0x105C, 0x105D, 0x105F, 0x1060,
      0x1061, 0x1062, 0x1063, 0x1064, 0x1065, 0x1066, 0x1067, 0x1068};
  return std::binary_search(std::begin(kIds), std::end(kIds), id);
}

long RawSlots::take(Xls& xls, u64 slot, bool groups) {
  long n = 0;
  while (!streamEnded(xls)) {
    const u16 id = xls.peekInt16();
    if (groups && id == StartObject::kId) {
      n += takeGroup(xls, slot);
      continue;
    }
    if (id != 0 && chartModelled(id)) break;
    n += takeOne(xls, slot);
  }
  return n;
}

long RawSlots::takeGroup(Xls& xls, u64 slot) {
  long n = 0;
  int depth = 0;
  do {
    const u16 id = xls.peekInt16();
    if (id == StartObject::kId) ++depth;
    if (id == EndObject::kId) --depth;
    n += takeOne(xls, slot);
  } while (depth > 0 && !streamEnded(xls));
  return n;
}

long RawSlots::takeUntil(Xls& xls, u64 slot, u16 stop) {
  long n = 0;
  int depth = 0;
  while (!streamEnded(xls)) {
    const u16 id = xls.peekInt16();
    if (depth == 0 && id == stop) break;
    if (id == Begin::kId) ++depth;
    if (id == End::kId && depth > 0) --depth;
    n += takeOne(xls, slot);
  }
  return n;
}

long RawSlots::takeOne(Xls& xls, u64 slot) {
  RawRecord record;
  long n = record.read(xls);
  records_.emplace(slot, std::move(record));
  return n;
}

long RawSlots::put(Xls& xls, u64 slot) const {
  long n = 0;
  const auto kept = records_.equal_range(slot);
  for (auto it = kept.first; it != kept.second; ++it) n += it->second.write(xls);
  return n;
}

}  // namespace chart
}  // namespace korvo
