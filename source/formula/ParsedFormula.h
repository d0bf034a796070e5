// The parsed formula of a cell (FORMULA and SHRFMLA records) and of a defined name (Lbl
// record): the token bytes and the extra bytes of their constant arrays, compiled from formula
// text and printed back to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "formula/GetFormula.h"
#include "formula/MakeFormula.h"
#include "formula/NameRemoval.h"
#include "formula/Rgce.h"

namespace korvo {

class ParsedFormula {
public:
  // The formula text (no leading '='); the holder is not changed. ctx gives the BIFF5 flag and,
  // for a shared formula, the cell that uses it.
  std::wstring get(const FormulaBook& book, const DecodeContext& ctx = DecodeContext()) const {
    return getFormula(bytes_.rgce, bytes_.rgcb, ctx, book);
  }
  // Compiles formula text. Throws kverror with the compiler's message and keeps the formula it
  // had when the text is refused.
  void set(const std::wstring& text, FormulaBook& book) { bytes_ = compileFormula(text, book); }

  bool empty() const { return bytes_.rgce.empty(); }
  size_t rgceSize() const { return bytes_.rgce.size(); }
  uint8_t rgce(size_t i) const { return bytes_.rgce.at(i); }
  const ParsedBytes& bytes() const { return bytes_; }
  void setBytes(ParsedBytes bytes) { bytes_ = std::move(bytes); }
  // Follows names removed from the book's list (the tokens keep their sizes); true when changed.
  bool renumberNames(const NameRemoval& removal) { return removal.apply(bytes_.rgce); }

protected:
  // Reads size bytes of the record (plain reads: a formula never crosses a Continue record).
  template <class RecordStream>
  static Bytes readBytes(RecordStream& xls, size_t size, const char* damaged) {
    Bytes raw(size);
    if (size && xls.read(reinterpret_cast<char*>(raw.data()), long(size)) != long(size))
      throw kverror(damaged);
    return raw;
  }
  template <class RecordStream>
  static long writeBytes(RecordStream& xls, const Bytes& bytes) {
    return bytes.empty() ? 0 : xls.write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
  }

  ParsedBytes bytes_;
};

// Record form: cce (u16), the tokens, the extra bytes.
class CellParsedFormula : public ParsedFormula {
public:
  // Reads a structure of size bytes (the rest of the record) from in; returns the bytes taken.
  // Fails with "CellParsedFormula size is incorrect" when cce claims more than size holds.
  size_t read(ByteStream& in, size_t size);
  void write(Bytes& out) const;
  size_t size() const { return 2 + bytes_.rgce.size() + bytes_.rgcb.size(); }

  // The same on the record stream (see RecordStreamOnly): size is what the record has left for
  // the structure.
  template <class RecordStream, class = RecordStreamOnly<RecordStream>>
  long read(RecordStream& xls, u16 size) {
    Bytes raw = readBytes(xls, size, "CellParsedFormula size is incorrect");
    ByteStream in(raw);
    return long(read(in, size));
  }
  template <class RecordStream, class = RecordStreamOnly<RecordStream>>
  long write(RecordStream& xls) const {
    Bytes out;
    write(out);
    return writeBytes(xls, out);
  }

  // True when the tokens are a single PtgExp: the cell belongs to the shared or array formula
  // whose top-left cell is row, col.
  bool isExp(uint16_t& row, uint16_t& col) const;
  // Makes the tokens a single PtgExp pointing at row, col; the extra bytes stay.
  void setExp(uint16_t row, uint16_t col);
};

// Record form: the tokens and the extra bytes; the Lbl record holds cce in its header.
class NameParsedFormula : public ParsedFormula {
public:
  // Reads size bytes, cce of them tokens; fails with "NameParsedFormula size is incorrect" when
  // cce is larger than size.
  size_t read(ByteStream& in, size_t size, size_t cce);
  void write(Bytes& out) const;
  size_t size() const { return bytes_.rgce.size() + bytes_.rgcb.size(); }

  template <class RecordStream, class = RecordStreamOnly<RecordStream>>
  long read(RecordStream& xls, u16 size, u16 cce) {
    Bytes raw = readBytes(xls, size, "NameParsedFormula size is incorrect");
    ByteStream in(raw);
    return long(read(in, size, cce));
  }
  template <class RecordStream, class = RecordStreamOnly<RecordStream>>
  long write(RecordStream& xls) const {
    Bytes out;
    write(out);
    return writeBytes(xls, out);
  }
};

}  // namespace korvo
