// AutoFilter (0x009E): the filter set on one column of a sheet's auto-filter range: the column,
// how its two conditions combine (or its top-N setting), the two conditions (AFDOper) and, for
// a condition on a string, that string. Worksheets keep the record as they read it for now;
// the custom views of chart sheets hold it as this class.
#pragma once

#include "core/MemPool.h"
#include "biff/stream/FixedRecord.h"
#include "biff/globals/XLUnicodeString.h"

namespace korvo {

// AFDOper: one condition of a filter: the kind of operand (vt), the comparison, and 8 value
// bytes held as read. A string operand keeps its character count in value byte 4; the
// characters follow the two conditions in the record.
struct AFDOper {
  static constexpr u8 kString = 6;

  u8 vt = 0;
  u8 grbitSign = 0;
  u8 value[8] = {0, 0, 0, 0, 0, 0, 0, 0};

  u8 cch() const { return value[4]; }
  // True when the record carries a string for this condition.
  bool hasString() const { return vt == kString && cch() > 0; }
};

class AutoFilter {
public:
  static constexpr u16 kId = 0x009E;
  static constexpr const char* kName = "AutoFilter";
  static constexpr u16 kFixedSize = 24;

  // Column 0, no condition. The strings read go to `pool`.
  explicit AutoFilter(MemPool* pool = nullptr) : pool_(pool) {}
  static bool checkBegin(u16 id) { return id == kId; }

  // Reads a body of `size` bytes whose header the caller has read: the fixed part, then the
  // string of each condition that names one. The body must hold exactly these: a body shorter
  // than they claim, longer than they are, or a string whose option byte is neither 0 nor 1
  // (its length would be unclear) gives "AutoFilter size is incorrect", and nothing is read
  // past the body.
  long read(Xls& xls, u16 size);
  // Header and body; another identifier: "AutoFilter: unexpected record".
  long read(Xls& xls) { return 4 + read(xls, readHeader(xls, kId, kName)); }
  // The record as held (it always fits one record: two strings of at most 255 characters).
  long write(Xls& xls) const;
  // The body's size: the fixed part and the strings.
  u16 size() const;

  u16 column() const { return iEntry_; }
  u16 flags() const { return flags_; }
  const AFDOper& condition1() const { return doper1_; }
  const AFDOper& condition2() const { return doper2_; }
  // The string of a condition on a string; null otherwise.
  const wchar_t* string1() const { return doper1_.hasString() ? static_cast<const wchar_t*>(str1_) : nullptr; }
  const wchar_t* string2() const { return doper2_.hasString() ? static_cast<const wchar_t*>(str2_) : nullptr; }

private:
  // Reads the string of `oper` when it has one, lowering `left`.
  long readString(Xls& xls, const AFDOper& oper, XLUnicodeStringNoCch<wchar_t>& str, u16& left);

  u16 iEntry_ = 0;
  u16 flags_ = 0;
  AFDOper doper1_;
  AFDOper doper2_;
  XLUnicodeStringNoCch<wchar_t> str1_;
  XLUnicodeStringNoCch<wchar_t> str2_;
  MemPool* pool_;
};

}  // namespace korvo
