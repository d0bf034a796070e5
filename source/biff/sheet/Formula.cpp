#include "biff/sheet/Formula.h"

#include <cstring>

#include "core/kverror.h"
#include "core/BiffText.h"
#include "biff/sheet/SheetRecordIds.h"
#include "biff/sheet/SheetSettings.h"
#include "formula/Biff5Formula.h"
#include "formula/FormulaBook.h"
#include "formula/PtgIds.h"

namespace korvo {

namespace {

// Reads the header of the next record at a checkpoint; false (and back at the checkpoint) at
// the end of the stream.
bool peekHeader(Xls& xls, u16& id, u16& size) {
  xls.setCheckPoint(0);
  id = 0;
  size = 0;
  if (xls.readInt16(&id) < 2 || xls.readInt16(&size) < 2) {
    xls.restoreCheckPoint();
    return false;
  }
  return true;
}

// Reads the body of a String record: one XLUnicodeString (BIFF5: 8-bit characters without an
// option byte); bytes after it are skipped.
template <class C>
void readStringBody(Xls& xls, u16 size, MemPool* pool, bool biff5, XLUnicodeString<C>& out) {
  if (size < 2) throw sizeError("String");
  u16 remaining = size;
  XLUnicodeString<C> text;
  text.read(xls, biff5, false, pool, remaining);
  skipBytes(xls, remaining);
  out = text;
}

// The BIFF8 form of BIFF5 tokens; #REF! for what the BIFF8 form cannot carry.
void convertTokens(CellParsedFormula& parsed, FormulaBook& book) {
  // A PtgExp (row and column, 16 bits each) has the same form in BIFF5 and BIFF8.
  u16 row = 0, col = 0;
  if (parsed.isExp(row, col) && parsed.rgceSize() == 5) return;
  try {
    parsed.setBytes(biff5ToBiff8(parsed.bytes().rgce, parsed.bytes().rgcb, book));
  } catch (const kverror&) {
    ParsedBytes refError;
    refError.rgce = {ptg::kErr, ERRORTYPE_REF};
    parsed.setBytes(refError);
  }
}

}  // namespace

// ---- FormulaValue ----

double FormulaValue::number() const {
  double v;
  static_assert(sizeof v == sizeof bytes, "IEEE 754 double expected");
  std::memcpy(&v, bytes, sizeof v);
  return v;
}

void FormulaValue::setNumber(double value) { std::memcpy(bytes, &value, sizeof bytes); }

void FormulaValue::setSpecial(u8 type, u8 value) {
  bytes[0] = type;
  bytes[2] = value;
  bytes[6] = 0xFF;
  bytes[7] = 0xFF;
}

// ---- Formula ----

template <class C>
CellType Formula<C>::cellType() const {
  if (value_.isNumber()) return CELLTYPE_NUMBER;
  switch (value_.type()) {
    case 0: return CELLTYPE_STRING;
    case 1: return CELLTYPE_BOOLEAN;
    case 2: return CELLTYPE_ERROR;
    case 3: return CELLTYPE_BLANK;
    default: return CELLTYPE_EMPTY;
  }
}

template <class C>
void Formula<C>::setDoubleValue(double value) {
  ownString_ = false;
  value_.setNumber(value);
}

template <class C>
void Formula<C>::setBoolValue(bool value) {
  ownString_ = false;
  value_.setSpecial(1, value ? 1 : 0);
}

template <class C>
void Formula<C>::setStringValue(const C* text, MemPool* pool, bool utf8) {
  static const C empty[1] = {0};
  XLUnicodeString<C> s;
  s.setString(text ? text : empty, pool, utf8);
  cached_ = s;
  ownString_ = true;
  value_.setSpecial(0, 0);
}

template <class C>
void Formula<C>::set(const std::wstring& text, FormulaBook& book) {
  CellParsedFormula compiled;
  compiled.set(text, book);  // throws with the engine's message; nothing changed yet
  parsed_ = compiled;
  value_ = FormulaValue();
  grbit_ = 0;
  if (parsed_.rgceSize() >= 2 && parsed_.rgce(0) == ptg::kErr) value_.setSpecial(2, parsed_.rgce(1));
}

template <class C>
std::wstring Formula<C>::get(const FormulaBook& book, bool biff5) const {
  DecodeContext ctx;
  ctx.biff5 = biff5;
  return parsed_.get(book, ctx);
}

template <class C>
void Formula<C>::toBiff8(FormulaBook& book) {
  convertTokens(parsed_, book);
}

template <class C>
long Formula<C>::read(Xls& xls, u16 size, MemPool* pool, bool biff5) {
  if (size < 22) throw sizeError(kName);
  long n = xls.readInt16(&row_);
  n += xls.readInt16(&col_);
  n += xls.readInt16(&xf_);
  n += xls.read(reinterpret_cast<char*>(value_.bytes), 8);
  n += xls.readInt16(&grbit_);
  n += xls.readInt32(&chn_);
  n += parsed_.read(xls, u16(size - 20));
  ownString_ = false;
  if (!value_.isNumber() && value_.type() == 0) {
    u16 id = 0, len = 0;
    if (peekHeader(xls, id, len)) {
      if (id == sheetid::kString) {
        readStringBody(xls, len, pool, biff5, cached_);
        ownString_ = true;
      } else {
        xls.restoreCheckPoint();
      }
    }
  }
  return n;
}

template <class C>
long Formula<C>::write(Xls& xls) {
  grbit_ |= 1;
  const long size = 20 + long(parsed_.size());
  long n = writeHeader(xls, kId, size, kName);
  n += xls.writeInt16(row_);
  n += xls.writeInt16(col_);
  n += xls.writeInt16(xf_);
  n += xls.write(reinterpret_cast<const char*>(value_.bytes), 8);
  n += xls.writeInt16(grbit_);
  n += xls.writeInt32(chn_);
  n += parsed_.write(xls);
  if (!value_.isNumber() && value_.type() == 0 && ownString_)
    n += writeStringRecord(xls, static_cast<const wchar_t*>(cached_));
  return n;
}

// ---- ShrFmla ----

long ShrFmla::read(Xls& xls, u16 size) {
  if (size < 10) throw sizeError(kName);
  long n = ref_.read(xls);
  n += xls.read(reinterpret_cast<char*>(&reserved_), 1);
  n += xls.read(reinterpret_cast<char*>(&cUse_), 1);
  n += parsed_.read(xls, u16(size - 8));
  return n;
}

long ShrFmla::write(Xls& xls) const {
  long n = writeHeader(xls, kId, 8 + long(parsed_.size()), kName);
  n += ref_.write(xls);
  n += xls.write(reinterpret_cast<const char*>(&reserved_), 1);
  n += xls.write(reinterpret_cast<const char*>(&cUse_), 1);
  return n + parsed_.write(xls);
}

std::wstring ShrFmla::get(const FormulaBook& book, bool biff5, u16 row, u16 col) const {
  DecodeContext ctx;
  ctx.biff5 = biff5;
  ctx.shared = true;
  ctx.row = row;
  ctx.col = col;
  return parsed_.get(book, ctx);
}

void ShrFmla::toBiff8(FormulaBook& book) {
  convertTokens(parsed_, book);
}

// ---- String record ----

long writeStringRecord(Xls& xls, const wchar_t* text) {
  std::string units;
  bifftext::encode(text, true, units);
  // The first record holds the count, the option byte and as many whole characters as fit;
  // each Continue record starts with its own option byte.
  ContinueWriter out(xls, sheetid::kString, kContinuedStringRoom);
  const uint8_t option = 1;
  out.put16(u16(units.size() / 2));
  out.put8(option);
  out.putSplit(units.data(), units.size(), 2, kContinuedStringRoom, &option);
  return out.close();
}

// ---- FormulaBlock ----

template <class C>
long FormulaBlock<C>::read(Xls& xls, u16 size, MemPool* pool, bool biff5) {
  long n = 0;
  if (size == 2) {
    leading_ = Biff(Uncalced::kId);
    n += leading_.read(xls, size);
    u16 id = 0;
    xls.readInt16(&id);
    xls.readInt16(&size);
    if (id != Formula<C>::kId) throw kverror("error in record FormulaBlock");
  }
  n += formula_.read(xls, size, pool, biff5);

  u16 id = 0, len = 0;
  if (peekHeader(xls, id, len)) {
    if (id == sheetid::kArray || id == sheetid::kTable) {
      arrayOrTable_ = Biff(id);
      n += arrayOrTable_.read(xls, len);
    } else if (id == ShrFmla::kId) {
      n += shr_.read(xls, len);
      hasShr_ = true;
    } else {
      xls.restoreCheckPoint();
    }
  }

  hasString_ = false;
  if (!peekHeader(xls, id, len)) return n;
  if (id != sheetid::kString) {
    xls.restoreCheckPoint();
    return n;
  }
  readStringBody(xls, len, pool, biff5, string_);
  hasString_ = true;

  // Continue records after the String record are kept as they came. An empty one is damage;
  // an empty record of another kind (the sheet's EOF) follows the formula like any record.
  ContinueReader more(xls, "FormulaBlock: file is corrupt");
  more.limit(xls.fileSize());
  while (more.takeContinue())
    if (more.lastContinueLength() == 0) throw kverror("FormulaBlock: file is corrupt");
  appendContinues(more, continues_);
  return n;
}

template <class C>
void FormulaBlock<C>::toBiff8(FormulaBook& book) {
  formula_.toBiff8(book);
  if (hasShr_) shr_.toBiff8(book);
  // An Array record: range, options and chn (12 bytes) keep their form, the formula after
  // them takes the BIFF8 tokens.
  std::vector<char>& d = arrayOrTable_.data();
  if (arrayOrTable_.id() != sheetid::kArray || d.size() < 14) return;
  CellParsedFormula array;
  ByteStream in(reinterpret_cast<const uint8_t*>(d.data()) + 12, d.size() - 12);
  try {
    array.read(in, d.size() - 12);
  } catch (const kverror&) {
    return;  // damaged: kept as read
  }
  convertTokens(array, book);
  Bytes out;
  array.write(out);
  d.resize(12);
  d.insert(d.end(), out.begin(), out.end());
}

template <class C>
void FormulaBlock<C>::renumberNames(const NameRemoval& removal) {
  formula_.renumberNames(removal);
  if (hasShr_) shr_.renumberNames(removal);
  // An Array record: range, options and chn (12 bytes), then cce and the tokens; renumbering
  // keeps every token's size, so the bytes are changed where they lie.
  std::vector<char>& d = arrayOrTable_.data();
  if (arrayOrTable_.id() != sheetid::kArray || d.size() < 14) return;
  const size_t cce = size_t(u8(d[12]) | (u8(d[13]) << 8));
  if (cce > d.size() - 14) return;  // damaged: kept as read
  removal.apply(reinterpret_cast<uint8_t*>(d.data()) + 14, cce);
}

template <class C>
long FormulaBlock<C>::write(Xls& xls) {
  long n = 0;
  if (leading_.id() == Uncalced::kId) n += leading_.write(xls);
  n += formula_.write(xls);
  if (arrayOrTable_.id() != 0) n += arrayOrTable_.write(xls);
  if (hasShr_) n += shr_.write(xls);
  if (hasString_) {
    n += writeStringRecord(xls, static_cast<const wchar_t*>(string_));
    for (const Biff& c : continues_) n += c.write(xls);
  }
  return n;
}

template class Formula<char>;
template class Formula<wchar_t>;
template class FormulaBlock<char>;
template class FormulaBlock<wchar_t>;

}  // namespace korvo
