// The records of a formula cell: Formula (0x0006) with its cached result (FormulaValue), the
// shared-formula record ShrFmla (0x04BC), the String record (0x0207) of a cached text, and
// FormulaBlock, which keeps one cell's Formula together with the records that follow it in the
// sheet substream (ShrFmla, Array 0x0221 or Table 0x0236, String and its Continue records) and
// writes them back in that order.
#pragma once

#include <vector>

#include "core/MemPool.h"
#include "biff/stream/Biff.h"
#include "biff/globals/XLUnicodeString.h"
#include "biff/stream/FixedRecord.h"
#include "biff/sheet/RefU.h"
#include "biff/sheet/SheetRecordIds.h"
#include "formula/ParsedFormula.h"
#include "korvo/enum.h"

namespace korvo {

class FormulaBook;

// The 8-byte cached result: a double, unless the last two bytes are 0xFFFF; then byte 0 is the
// result type (0 string, 1 boolean, 2 error, 3 blank) and byte 2 the boolean or error code.
// Bytes 1, 3, 4 and 5 are written back as read.
struct FormulaValue {
  u8 bytes[8] = {0, 0, 0, 0, 0, 0, 0, 0};

  u16 marker() const { return u16(bytes[6] | (bytes[7] << 8)); }
  bool isNumber() const { return marker() != 0xFFFF; }
  u8 type() const { return bytes[0]; }
  double number() const;
  void setNumber(double value);
  // A non-number result of the given type and value byte.
  void setSpecial(u8 type, u8 value);
};

template <class C>
class Formula {
public:
  static constexpr u16 kId = 0x0006;
  static constexpr const char* kName = "Formula";

  u16 row() const { return row_; }
  void setRow(u16 row) { row_ = row; }
  u16 col() const { return col_; }
  void setCol(u16 col) { col_ = col; }
  u16 XFIndex() const { return xf_; }
  void setXFIndex(u16 xf) { xf_ = xf; }

  // CellType of the cached result.
  CellType cellType() const;
  bool isNumber() const { return value_.isNumber(); }
  double doubleValue() const { return value_.number(); }
  bool boolValue() const { return value_.bytes[2] != 0; }
  u8 errorValue() const { return value_.bytes[2]; }
  // The cached text of a string result when the Formula carries its own String record.
  const wchar_t* stringValue() const { return ownString_ ? static_cast<const wchar_t*>(cached_) : nullptr; }
  bool hasOwnString() const { return ownString_; }

  void setDoubleValue(double value);
  void setBoolValue(bool value);
  // The text becomes the cached result ("string is too long" beyond 65535 units; the result is
  // then unchanged).
  void setStringValue(const C* text, MemPool* pool, bool utf8);

  // Compiles the text. Refused text (the engine's message) leaves the Formula as it was;
  // otherwise the cached result becomes 0.0, or the error of a formula that is one error
  // constant, and the option flags 0.
  void set(const std::wstring& text, FormulaBook& book);
  // The formula text of the cell's own expression.
  std::wstring get(const FormulaBook& book, bool biff5) const;

  // Reads a Formula record of `size` bytes whose header the caller has read ("Formula size is
  // incorrect" below 22 bytes), then the String record that follows a string result.
  long read(Xls& xls, u16 size, MemPool* pool, bool biff5);
  // The Formula record with bit 0 (always calculate) set in its options, then its own String
  // record when it carries one.
  long write(Xls& xls);

  // Rewrites the tokens of a formula read from a BIFF5 file in their BIFF8 form; tokens the
  // BIFF8 form cannot carry make the formula the error constant #REF!.
  void toBiff8(FormulaBook& book);
  // Follows names removed from the book's list; true when the tokens changed.
  bool renumberNames(const NameRemoval& removal) { return parsed_.renumberNames(removal); }

  // PtgExp: the cell belongs to the shared or array formula whose master is (row, col).
  bool isExp(u16& row, u16& col) const { return parsed_.isExp(row, col); }
  void setExp(u16 row, u16 col) { parsed_.setExp(row, col); }
  // Compiles the text into the cell's own tokens; the cached result stays. For a member of a
  // shared or array formula that leaves its group.
  void setOwnTokens(const std::wstring& text, FormulaBook& book) { parsed_.set(text, book); }
  const CellParsedFormula& parsed() const { return parsed_; }

private:
  u16 row_ = 0;
  u16 col_ = 0;
  u16 xf_ = 0;
  FormulaValue value_;
  u16 grbit_ = 0;
  u32 chn_ = 0;
  CellParsedFormula parsed_;
  XLUnicodeString<C> cached_;
  bool ownString_ = false;
};

// ShrFmla (0x04BC): the formula shared by the cells of a range, kept by its master cell.
class ShrFmla {
public:
  static constexpr u16 kId = 0x04BC;
  static constexpr const char* kName = "ShrFmla";

  // "ShrFmla size is incorrect" below 10 bytes or when the formula claims more than the record.
  long read(Xls& xls, u16 size);
  long write(Xls& xls) const;
  // The shared formula as the cell (row, col) sees it.
  std::wstring get(const FormulaBook& book, bool biff5, u16 row, u16 col) const;

  const RefU& range() const { return ref_; }
  void setRange(const RefU& range) { ref_ = range; }
  // As Formula::toBiff8.
  void toBiff8(FormulaBook& book);
  bool renumberNames(const NameRemoval& removal) { return parsed_.renumberNames(removal); }

private:
  RefU ref_;
  u8 reserved_ = 0;
  u8 cUse_ = 0;
  CellParsedFormula parsed_;
};

// Writes a String record (0x0207) holding the text in the BIFF8 form, going on in Continue
// records (each with its own option byte) when it does not fit in one record.
long writeStringRecord(Xls& xls, const wchar_t* text);

template <class C>
class FormulaBlock {
public:
  // Reads the block that starts with the record whose header the caller has read (a Formula,
  // or a 2-byte 0x005E record before one), and the records that belong to it.
  long read(Xls& xls, u16 size, MemPool* pool, bool biff5);
  // Writes the block's records in their order.
  long write(Xls& xls);
  // The tokens of the Formula, the ShrFmla and the Array record of a block read from a BIFF5
  // file in their BIFF8 form.
  void toBiff8(FormulaBook& book);
  // Follows names removed from the book's list in the block's formulas: the cell's own, the
  // shared formula it keeps and the formula of its Array record.
  void renumberNames(const NameRemoval& removal);
  void setFormula(const std::wstring& text, FormulaBook& book) { formula_.set(text, book); }
  // A new formula for the cell. The records that belonged to the old one go: its shared
  // formula (handed on before), the 0x005E record and the String record of its old result; an
  // array or table record stays, since other cells of the group still point at this one.
  void replaceFormula(const Formula<C>& formula) {
    formula_ = formula;
    hasShr_ = false;
    leading_ = Biff();
    hasString_ = false;
    continues_.clear();
  }
  void dropShrFmla() { hasShr_ = false; }

  Formula<C>& formula() { return formula_; }
  const Formula<C>& formula() const { return formula_; }
  bool hasShrFmla() const { return hasShr_; }
  const ShrFmla& shrFmla() const { return shr_; }
  // Takes over the master role: a copy of the old master's shared formula.
  void takeShrFmla(const FormulaBlock& master) {
    shr_ = master.shr_;
    hasShr_ = master.hasShr_;
  }
  // The text of the String record that followed the block's ShrFmla or array record.
  const wchar_t* blockString() const { return hasString_ ? static_cast<const wchar_t*>(string_) : nullptr; }
  const Biff& arrayOrTable() const { return arrayOrTable_; }
  // True when the block is the master of an array or table formula (its record holds a range).
  bool hasArrayOrTable() const {
    return (arrayOrTable_.id() == sheetid::kArray || arrayOrTable_.id() == sheetid::kTable) && arrayOrTable_.data().size() >= 6;
  }
  // True when the block is the master of an array formula (not a data table).
  bool hasArray() const { return hasArrayOrTable() && arrayOrTable_.id() == sheetid::kArray; }
  // The range of the group the block is master of (shared, array or table); false when none.
  bool groupRange(RefU& range) const {
    if (hasShr_) {
      range = shr_.range();
      return true;
    }
    if (!hasArrayOrTable()) return false;
    const std::vector<char>& d = arrayOrTable_.data();
    auto at = [&](size_t i) { return u8(d[i]); };
    range = RefU(u16(at(0) | (at(1) << 8)), u16(at(2) | (at(3) << 8)), at(4), at(5));
    return true;
  }
  // Moves the group's range with its master (the ShrFmla range, or the range that opens the
  // Array or Table record).
  void setGroupRange(const RefU& range) {
    if (hasShr_) shr_.setRange(range);
    if (!hasArrayOrTable()) return;
    std::vector<char>& d = arrayOrTable_.data();
    d[0] = char(range.rowFirst() & 0xFF);
    d[1] = char(range.rowFirst() >> 8);
    d[2] = char(range.rowLast() & 0xFF);
    d[3] = char(range.rowLast() >> 8);
    d[4] = char(range.colFirst());
    d[5] = char(range.colLast());
  }

private:
  bool hasShr_ = false;
  ShrFmla shr_;
  Formula<C> formula_;
  Biff leading_;
  Biff arrayOrTable_;
  bool hasString_ = false;
  XLUnicodeString<C> string_;
  std::vector<Biff> continues_;
};

}  // namespace korvo
