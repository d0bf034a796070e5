// The tables of a sheet: a FeatHdr11 record (0x0871) followed, for each table, by a Feature11
// (0x0872) or Feature12 (0x0878) record with its ContinueFrt11 records (0x0875), its List12
// records (0x0877), an optional AutoFilter12 (0x087E) with ContinueFrt12 records (0x087F) and
// an optional SortData record (0x0895). Tables are read, never changed: the records of a group
// are held with their bytes and written back as read, and each Feature's fixed fields and
// table definition are decoded for the sheet's table operations.
#pragma once

#include <string>
#include <vector>

#include "biff/stream/Biff.h"
#include "biff/stream/Ref8.h"
#include "biff/sheet/SheetRecordIds.h"

namespace korvo {

// What a Feature record tells of its table.
struct TableFeature {
  static constexpr u16 kTableIsf = 5;

  u16 isf = 0;
  bool hasRange = false;
  Ref8U range;  // the first range, the table's
  u32 crwHeader = 0;
  u32 crwTotals = 0;
  std::wstring name;

  // Decodes a Feature body: "Feature size is incorrect" for one shorter than its fixed fields
  // and ranges, "error reading TableFeatureType structure" for a table definition cut short.
  static TableFeature parse(const std::vector<char>& body);
  bool isTable() const { return isf == kTableIsf; }
};

class Feat11 {
public:
  static constexpr u16 kId = 0x0871;
  static constexpr const char* kName = "FeatHdr11";
  static bool checkBegin(u16 id) { return id == kId; }
  // True for the records of a table after its Feature record.
  static bool isTablePart(u16 id);
  static bool isFeature(u16 id) { return id == sheetid::kFeature11 || id == sheetid::kFeature12; }

  // Reads the FeatHdr11 whose header the caller has read (at least 29 bytes, else "FeatHdr11
  // size is incorrect") and every table after it; the stream is left before the first record
  // that belongs to no table. List12 shorter than 18 bytes, AutoFilter12 than 60 and SortData
  // than 38 fail with "<Name> size is incorrect".
  long read(Xls& xls, u16 size);
  long write(Xls& xls) const;

  // The tables of the group (Features of type 5), in file order.
  const std::vector<TableFeature>& tables() const { return tables_; }

private:
  Biff header_{kId};
  std::vector<Biff> records_;  // the Features and what follows each, in file order
  std::vector<TableFeature> tables_;
};

}  // namespace korvo
