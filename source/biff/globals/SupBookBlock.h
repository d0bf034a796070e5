// External references of the workbook globals: a SupBook record with the records that belong
// to it, and the ExternSheet whose XTI entries are the sheet ranges 3-D references point to.
#pragma once

#include <cstdint>
#include <vector>

#include "biff/stream/Biff.h"
#include "biff/stream/Xls.h"

namespace korvo {

// One entry of ExternSheet: a SupBook position and a range of sheets (-1: a deleted sheet).
class XTI {
public:
  XTI() = default;
  explicit XTI(short sheet) : itabFirst(sheet), itabLast(sheet) {}
  XTI(uint16_t supBook, short first, short last) : iSupBook(supBook), itabFirst(first), itabLast(last) {}
  // Each field may start in a following Continue record; a field cut short: "error in XTI".
  long read(Xls& xls, u16& remaining);
  void write(ContinueWriter& out) const;
  bool operator==(const XTI& o) const {
    return iSupBook == o.iSupBook && itabFirst == o.itabFirst && itabLast == o.itabLast;
  }

  uint16_t iSupBook = 0;
  int16_t itabFirst = 0;
  int16_t itabLast = 0;
};

// ExternSheet (0x0017).
class ExternSheet {
public:
  static constexpr u16 kId = 0x0017;
  // Reads cXTI and the entries ("error in record ExternSheet" when cXTI is cut short or
  // claims more entries than the record and its Continue records can hold).
  long read(Xls& xls, u16& remaining);
  // Writes the record, splitting it over Continue records between entries only.
  long write(Xls& xls) const;

  uint16_t cXTI = 0;
  std::vector<XTI> xtis;
};

class SupBookBlock {
public:
  static constexpr u16 kId = 0x01AE;

  SupBookBlock() : supBook(kId) {}
  // Reads a SupBook body of `length` bytes (header already read) and the ExternName, Xct, Crn,
  // Continue and ExternSheet records that follow it.
  long read(Xls& xls, u16 length);
  long write(Xls& xls) const;
  // The SupBook names the book itself (ctab, then 0x01 0x04).
  bool isSelfRef() const;
  // A new self-reference block (ctab 0) carrying an empty ExternSheet.
  static SupBookBlock selfRef();

  bool hasExternSheet = false;
  Biff supBook;
  std::vector<Biff> records;
  ExternSheet externSheet;
};

}  // namespace korvo
