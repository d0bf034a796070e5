// Lbl (0x0018): one defined name of the workbook, with its parsed formula.
#pragma once

#include <cstdint>
#include <string>

#include "core/MemPool.h"
#include "biff/globals/BookContext.h"
#include "biff/globals/XLUnicodeString.h"
#include "biff/stream/Xls.h"
#include "formula/ParsedFormula.h"

namespace korvo {

template <class C>
class Lbl {
public:
  static constexpr u16 kId = 0x0018;
  // Longest record body written as one record (no Continue record may follow an Lbl).
  static constexpr long kMaxBody = 8223;

  // Reads the record body of `length` bytes: the 14 fixed bytes, the name (8-bit without option
  // byte in BIFF5) and the formula with whatever follows it. Short or inconsistent data throws.
  long read(Xls& xls, u16 length, MemPool* pool, bool biff5);
  // Writes the record in the BIFF8 form; a body above 8223 bytes: "Lbl size is incorrect".
  long write(Xls& xls) const;
  // The record body's size: 14 + name + formula.
  long size() const;

  // Whether the name equals `text` ignoring case; a built-in name of one code character is
  // compared by its spelled-out name ("Print_Area" for code 6).
  bool isContains(const std::wstring& text) const;
  // The name as the formula engine and callers see it (built-in codes spelled out).
  std::wstring nameText() const;
  // Stores a name text (its character count follows).
  void setName(const C* text, BookContextT<C>* book);

  bool builtin() const { return grbit & 0x0020; }
  void setBuiltin(bool on) { grbit = on ? (grbit | 0x0020) : (grbit & ~0x0020); }
  bool hidden() const { return grbit & 0x0001; }
  void setHidden(bool on) { grbit = on ? (grbit | 0x0001) : (grbit & ~0x0001); }
  void dump() const;

  uint16_t grbit = 0;
  uint8_t chKey = 0;
  uint8_t cch = 0;
  uint16_t cce = 0;
  uint16_t reserved3 = 0;
  uint16_t itab = 0;  // 0: workbook scope; k: local to sheet k-1
  uint8_t reserved4 = 0, reserved5 = 0, reserved6 = 0, reserved7 = 0;
  XLUnicodeStringNoCch<C> name;
  NameParsedFormula formula;
};

// The spelled-out name of a built-in name code 0x00..0x0D; null for any other code.
const wchar_t* builtinName(unsigned code);

}  // namespace korvo
