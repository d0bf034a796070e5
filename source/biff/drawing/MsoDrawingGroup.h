// The workbook-global record MsoDrawingGroup (0x00EB): the book's drawing group, written only
// when present, continued in Continue records when longer than 8224 bytes.
#pragma once

#include <vector>

#include "biff/drawing/OfficeArtDggContainer.h"

namespace korvo {

class MsoDrawingGroup {
public:
  static constexpr u16 kId = 0x00EB;

  // Reads the record header (another identifier throws "MsoDrawingGroup: unexpected record")
  // and the drawing group; returns the container's byte count.
  u64 read(Xls& xls);
  // The drawing group of a record whose header was read, `length` its data size.
  u64 readBody(Xls& xls, u16 length);
  // Nothing when absent; else the record with the container, the last record closed at its
  // real length. Returns the container's byte count. Lengths that do not add up throw
  // "error in record MsoDrawingGroup".
  u64 write(Xls& xls);
  // Absent, the container at its constructed state.
  void reset();

  OfficeArtDggContainer container;
  bool absent = true;
  // The records the group was read from (identifier, data length), when further
  // MsoDrawingGroup records rather than Continue records carried its data on: an unchanged
  // group is written back in the same records.
  std::vector<std::pair<u16, u16>> readRecords;

private:
  // The record and its Continue records.
  u64 writeRecords(Xls& xls);
};

}  // namespace korvo
