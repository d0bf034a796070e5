#include "biff/drawing/MsoDrawingGroup.h"

#include <algorithm>
#include <sstream>
#include <string>

#include "core/kverror.h"

namespace korvo {

u64 MsoDrawingGroup::read(Xls& xls) {
  u16 id = 0, length = 0;
  xls.readInt16(&id);
  if (id != MsoDrawingGroup::kId) throw kverror("MsoDrawingGroup: unexpected record");
  xls.readInt16(&length);
  checkNotEnded(xls, "MsoDrawingGroup");
  return readBody(xls, length);
}

u64 MsoDrawingGroup::readBody(Xls& xls, u16 length) {
  // The group's records are taken out of the stream first, noting which of them are further
  // MsoDrawingGroup records: inside the drawing group such a record carries the data on
  // wherever a Continue record could, even in the middle of a store entry or a field.
  std::vector<std::pair<u16, u16>> continues;
  Xls in;
  {
    const DrawingGroupContinues also(xls);
    xls.handOff(length, in, &continues);
  }
  readRecords.clear();
  const bool split = std::any_of(continues.begin(), continues.end(),
                                 [](const std::pair<u16, u16>& r) { return r.first == MsoDrawingGroup::kId; });
  if (split) {
    readRecords.emplace_back(MsoDrawingGroup::kId, length);
    readRecords.insert(readRecords.end(), continues.begin(), continues.end());
  }
  const DrawingGroupContinues also(in);
  u16 remaining = length;
  const u64 n = container.read(in, remaining);
  absent = false;
  return n;
}

u64 MsoDrawingGroup::write(Xls& xls) {
  if (absent) return 0;
  u64 readLength = 0;
  for (const auto& r : readRecords) readLength += r.second;
  if (readRecords.empty() || container.recomputeLength || container.size() != readLength) return writeRecords(xls);
  // Written apart first, then cut into the records it was read from.
  std::stringstream scratch(std::ios::in | std::ios::out | std::ios::binary);
  Xls apart;
  apart.reset(true);
  apart.setStreamPtr(&scratch);
  apart.writeHeader();
  const u64 n = writeRecords(apart);
  const std::string records = apart.written();
  std::string data;
  data.reserve(size_t(n));
  for (size_t at = 0; at + 4 <= records.size();) {
    const size_t length = le::get<u16>(records.data() + at + 2);
    data.append(records, at + 4, length);
    at += 4 + length;
  }
  if (data.size() != readLength) throw kverror(recordError("MsoDrawingGroup"));
  size_t at = 0;
  for (const auto& r : readRecords) {
    xls.write(r.first, data.data() + at, r.second);
    at += r.second;
  }
  return n;
}

u64 MsoDrawingGroup::writeRecords(Xls& xls) {
  const u64 size = container.size();
  u16 remaining = static_cast<u16>(std::min<u64>(size, kMaxRecordData));
  xls.write(MsoDrawingGroup::kId, remaining);
  ContinueWriter continues(xls);
  const u64 n = container.write(xls, remaining);
  // A record declared with more bytes than it got, or given more than it declared, would
  // corrupt every record after it.
  if (n != size || remaining > kMaxRecordData) throw kverror(recordError("MsoDrawingGroup"));
  if (continues.opened()) {
    continues.finish(remaining);
  } else if (remaining != 0) {
    throw kverror(recordError("MsoDrawingGroup"));
  }
  return n;
}

void MsoDrawingGroup::reset() {
  container.reset();
  absent = true;
  readRecords.clear();
}

}  // namespace korvo
