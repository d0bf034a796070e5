// The value operations of an .xls sheet: numbers, strings, booleans, errors and blanks, the
// format of a cell, date cells, and A1 addresses.
#include <algorithm>
#include <cstring>
#include <cwchar>

#include "core/ExcelUtil.h"
#include "core/CellLimits.h"
#include "core/DateSerial.h"
#include "core/Guard.h"
#include "core/TextConv.h"
#include "biff/globals/XF.h"
#include "biff/sheet/SheetImplT.h"

namespace korvo {

namespace {

constexpr const char* kFormatNotFound = "specified format not found";

// A number goes out as RK when its low 34 bits are 0: the RK number is then the high word of the
// double unchanged, with both flag bits clear.
bool fitsRk(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  // The 30 bits that remain are the sign, the exponent and 18 bits of the fraction. 524287 needs
  // exactly 18 fraction bits and fits; 524289 needs 19 and goes out as a Number record, as does
  // 0.1.
  return (bits & ((uint64_t(1) << 34) - 1)) == 0;
}

// The length in units of C: bytes for char, wide characters for wchar_t. A null text has length 0.
template <class C>
size_t textLength(const C* text) {
  if (!text) return 0;
  if constexpr (std::is_same_v<C, char>) return std::strlen(text);
  else return std::wcslen(text);
}

template <class C>
std::wstring wideText(const C* text) {
  if (!text) return std::wstring();
  if constexpr (std::is_same_v<C, char>) return toWide(std::string(text));
  else return std::wstring(text);
}

}  // namespace

// ---- shared pieces ----

template <class C>
u16 SheetImplT<C>::resolveFormat(IFormatT<C>* format, u16 fallback, const char* notFound) const {
  // No format given means the caller's fallback. Otherwise the format is looked up by address, so
  // an equal-looking format of another book is refused with the caller's message.
  if (!format) return fallback;
  const auto& formats = book_->formatList();
  for (size_t i = 0; i < formats.size(); ++i)
    if (static_cast<IFormatT<C>*>(formats[i]) == format) return u16(i);
  throw kverror(notFound);
}

// The reverse of resolveFormat. The bound matters because a record may carry an XF index the book
// has no format for.
template <class C>
IFormatT<C>* SheetImplT<C>::formatOf(u16 xf) const {
  const auto& formats = book_->formatList();
  if (xf >= formats.size()) throw kverror("format not found");
  return formats[xf];
}

// Gives wide text in the interface's character type. For char it is converted into keeper_, which
// the next conversion overwrites, so a caller must copy the text to keep it longer. For wchar_t
// the pointer passes through unchanged and lives as long as its record.
template <class C>
const C* SheetImplT<C>::keep(const wchar_t* text) const {
  if constexpr (std::is_same_v<C, char>) {
    if (!text) return nullptr;
    keeper_ = toUtf8(text);
    return keeper_.c_str();
  } else {
    return text;
  }
}

// `except` is compared by address, so a record can ask whether others share its string without
// finding itself. Null leaves no record out.
template <class C>
bool SheetImplT<C>::usesSstIndex(u32 isst, const LabelSst* except) const {
  for (const LabelSst& r : labelSsts_)
    if (&r != except && r.isst() == isst) return true;
  return false;
}

// Tells whether another cell uses the same shared string, in which case writeStr must not change
// that string in place. The answer comes from reference counts kept by the string table, to avoid
// a search of all sheets on each write.
template <class C>
bool SheetImplT<C>::sstIndexShared(const LabelSst& record) const {
  const auto& sheets = book_->sheetList();
  if (std::find(sheets.begin(), sheets.end(), this) == sheets.end()) {
    // A sheet outside the book's list is not counted: search as the counts would.
    bool shared = usesSstIndex(record.isst(), &record);
    for (const SheetImplT<C>* other : sheets)
      if (!shared) shared = other->usesSstIndex(record.isst(), nullptr);
    return shared;
  }
  SST<C>& sst = book_->sst();
  u64 records = 0;
  // Adding up the list sizes is cheap beside walking the records, and the sum shows whether the
  // counts still fit: with 10 references counted and 12 records present, everything is counted
  // anew.
  for (const SheetImplT<C>* sheet : sheets) records += sheet->labelSsts_.size();
  if (!sst.referencesKnown() || sst.referenceTotal() != records) {
    sst.startReferences();
    for (const SheetImplT<C>* sheet : sheets)
      for (const LabelSst& r : sheet->labelSsts_) sst.addReference(r.isst());
  }
  // The record asked about is itself one reference, so only a count of 2 or more means sharing.
  return sst.references(record.isst()) > 1;
}

// A cell's cached text is its own String record; the master of a shared or array formula
// keeps its String record after the ShrFmla or Array record, in its block. The master's text
// is never lent to the other cells of its group: it is the master's result, not theirs.
template <class C>
const wchar_t* SheetImplT<C>::formulaString(const FormulaBlock<C>& block) const {
  if (block.formula().hasOwnString()) return block.formula().stringValue();
  return block.blockString();
}

// The common steps of the value writers: the range, the format, the record of the same kind
// changed in place or a new record, the used range. `set` gives a record its value.
template <class C>
template <class Records, class Set>
bool SheetImplT<C>::putCell(int row, int col, IFormatT<C>* format, CellKind kind, Records& records,
                            Set&& set, bool alwaysSetXf) {
  using R = typename Records::value_type;
  // The range, the format and the array test come before the first change to a record, so a
  // refused write leaves the cell as it was. The range check also makes the narrowing to u16 on
  // the next line lossless.
  checkRanges(row, col);
  const u16 r = u16(row), c = u16(col);
  // Taken before the old cell is replaced: with no format given, the new value inherits the format
  // of the cell it overwrites.
  const u16 xf = resolveFormat(format, getFormatID(r, c), kFormatNotFound);
  refuseArrayMember(r, c);
  const bool rowExisted = index_(r);
  const u32 slot = index_(r, c);
  // Only the same kind can be changed in place. Writing 2.5 over 1.0 keeps the RK record; writing
  // 0.1 over it needs a Number record and takes the other branch.
  if (SheetIndex::isCell(slot) && SheetIndex::kindOf(slot) == kind) {
    R& record = records.at(SheetIndex::positionOf(slot));
    set(record);
    dropCellTail(slot);
    // Without a format, xf is the index the record already has, so setting it matters only to a
    // caller that asks for it.
    if (format || alwaysSetXf) record.setFormat(xf);
  } else {
    if (rowExisted) delSharedFormula(r, c);
    R record;
    record.setRowCol(r, c);
    // A fresh record has no format yet, so here the index is set whether or not a format was
    // given.
    record.setFormat(xf);
    set(record);
    appendCell(records, record, kind);
  }
  cellWritten(r, c);
  setOk(message());
  return true;
}

// ---- cell kind and format ----

namespace {

// The type of a cell of a kind whose type needs nothing of its record; empty for the others.
CellType plainCellType(CellKind kind) {
  // CELLTYPE_EMPTY here tells the caller to look further: a BoolErr record may hold a boolean or
  // an error, and a formula's type is that of its result.
  switch (kind) {
    case CellKind::RK:
    case CellKind::Number: return CELLTYPE_NUMBER;
    case CellKind::LabelSst:
    case CellKind::Label: return CELLTYPE_STRING;
    case CellKind::Blank: return CELLTYPE_BLANK;
    default: return CELLTYPE_EMPTY;
  }
}

}  // namespace

// Gives the type of a cell, for a formula that of its result. An address without a cell is
// CELLTYPE_EMPTY and no error; an address off the grid is an error.
template <class C>
CellType SheetImplT<C>::cellType(int row, int col) const {
  // The plain value cells, the bulk of any sheet, need neither the error protocol's work nor a
  // record: they cannot fail.
  if (links_.message && unsigned(row) < SheetIndex::kRows && unsigned(col) < SheetIndex::kCols) {
    const u32 slot = index_(unsigned(row), unsigned(col));
    if (SheetIndex::isCell(slot)) {
      const CellType plain = plainCellType(SheetIndex::kindOf(slot));
      // Boolean, error and formula cells, and addresses without a cell, go on to the guarded part
      // below.
      if (plain != CELLTYPE_EMPTY) {
        setOk(*links_.message);
        return plain;
      }
    }
  }
  return guarded(message(), CELLTYPE_EMPTY, [&] {
    checkRanges(row, col);
    const u32 slot = index_(u16(row), u16(col));
    if (SheetIndex::isCell(slot)) {
      const u32 pos = SheetIndex::positionOf(slot);
      const CellType plain = plainCellType(SheetIndex::kindOf(slot));
      // Plain kinds still arrive here when links_ is not set, as for a sheet without a book.
      if (plain != CELLTYPE_EMPTY) return plain;
      switch (SheetIndex::kindOf(slot)) {
        case CellKind::BoolErr: return boolErrs_.at(pos).isError() ? CELLTYPE_ERROR : CELLTYPE_BOOLEAN;
        case CellKind::Formula: return formulas_.at(pos).formula().cellType();
        default: break;
      }
    }
    return CELLTYPE_EMPTY;
  });
}

// Tells what the cell is stored as, not what it shows: a formula with a numeric result is
// CELLTYPE_NUMBER to cellType and still true here. An address without a cell is false.
template <class C>
bool SheetImplT<C>::isFormula(int row, int col) const {
  return guarded(message(), false, [&] {
    checkRanges(row, col);
    const u32 slot = index_(unsigned(row), unsigned(col));
    return SheetIndex::isCell(slot) && SheetIndex::kindOf(slot) == CellKind::Formula;
  });
}

// The format that applies at an address, with or without a cell there. The order is the cell's
// own, the row's, the column's, then the first format of the book.
template <class C>
IFormatT<C>* SheetImplT<C>::cellFormat(int row, int col) const {
  return guarded(message(), static_cast<IFormatT<C>*>(nullptr), [&]() -> IFormatT<C>* {
    checkRanges(row, col);
    const u32 slot = index_(u16(row), u16(col));
    if (slot & 1) {
      // The slot is taken but its kind is none of the known ones, so no record can give a format.
      if (!SheetIndex::isCell(slot)) throw kverror("unknown type of cell");
      return formatOf(xfOf(slot));
    }
    const auto& formats = book_->formatList();
    // findRow is not const because it hands out a changeable Row; here the record is only read.
    const Row* rowRecord = const_cast<SheetImplT*>(this)->findRow(row);
    if (rowRecord && rowRecord->isFormatted()) return formatOf(rowRecord->xfe());
    if (colXf_[col] != kNoXf) return formatOf(u16(colXf_[col]));
    if (formats.empty()) throw kverror("formats are not found");
    return formats[0];
  });
}

// Changes only the XF index of a cell that exists and keeps its value. Where there is none, a
// blank cell is written to carry the format.
template <class C>
void SheetImplT<C>::setCellFormat(int row, int col, IFormatT<C>* format) {
  guardedVoid(message(), [&] {
    checkRanges(row, col);
    if (!format) throw kverror("specified format is not found");
    // The fallback 0 is never used, since a null format was refused on the line before.
    const u16 xf = resolveFormat(format, 0, "specified format is not found");
    const u32 slot = index_(u16(row), u16(col));
    if (SheetIndex::isCell(slot)) {
      setXfOf(slot, xf);
    } else {
      this->writeBlank(row, col, format);
    }
    setOk(message());
  });
}

// ---- numbers ----

template <class C>
double SheetImplT<C>::readNum(int row, int col, IFormatT<C>** format) const {
  // Cleared first, so that a failed read leaves the caller with null and not with an older format.
  if (format) *format = nullptr;
  // A plain number cell, the bulk of any sheet, cannot fail: it is read without the error
  // protocol's work, which then only makes the message "ok".
  if (links_.message && unsigned(row) < SheetIndex::kRows && unsigned(col) < SheetIndex::kCols) {
    const u32 slot = index_(unsigned(row), unsigned(col));
    const u32 pos = SheetIndex::positionOf(slot);
    // links_ is filled as a whole in the constructor, so a set message means that the format list
    // is set too.
    const auto& formats = *links_.formats;
    if (SheetIndex::isCell(slot)) {
      const CellKind kind = SheetIndex::kindOf(slot);
      double value = 0;
      // 65535 stands for no record found. For a kind other than Number and RK it stays, the format
      // test below then fails in a list of ordinary size, and the guarded part decides.
      u16 xf = u16(-1);
      // The position is tested here because this path may not throw. A position past the list
      // falls through to at() below.
      if (kind == CellKind::Number && pos < numbers_.size()) {
        value = numbers_[pos].value();
        xf = numbers_[pos].xf();
      } else if (kind == CellKind::RK && pos < rks_.size()) {
        value = rks_[pos].value();
        xf = rks_[pos].xf();
      }
      if (xf < formats.size()) {
        setOk(*links_.message);
        if (format) *format = formats[xf];
        return value;
      }
    }
  }
  // Repeats the lookup for what the short path left: formulas with a numeric result, and the
  // errors to report.
  return guarded(message(), 0.0, [&] {
    checkRanges(row, col);
    const u32 slot = index_(u16(row), u16(col));
    const u32 pos = SheetIndex::positionOf(slot);
    double value = 0;
    u16 xf = 0;  // taken from the record found for the value, not looked up again
    if (!SheetIndex::isCell(slot)) throw kverror("this cell doesn't contain a number");
    switch (SheetIndex::kindOf(slot)) {
      case CellKind::RK: {
        const RK& r = rks_.at(pos);
        value = r.value();
        xf = r.xf();
        break;
      }
      case CellKind::Number: {
        const Number& r = numbers_.at(pos);
        value = r.value();
        xf = r.xf();
        break;
      }
      case CellKind::Formula: {
        const auto& formula = formulas_.at(pos).formula();
        // A formula counts by its result, so one that gives text or a boolean is refused like a
        // text cell.
        if (!formula.isNumber()) throw kverror("this cell doesn't contain a number");
        value = formula.doubleValue();
        xf = formula.XFIndex();
        break;
      }
      default: throw kverror("this cell doesn't contain a number");
    }
    // Looked up before the value is returned, so a cell whose XF index is outside the book's list
    // fails the read even when the caller wants no format.
    IFormatT<C>* f = formatOf(xf);
    if (format) *format = f;
    return value;
  });
}

// The value picks the record: 2.5 has its low 34 bits clear and becomes an RK, 0.1 does not and
// becomes a Number. Rewriting a cell may therefore change its kind, which putCell handles.
template <class C>
bool SheetImplT<C>::writeNum(int row, int col, double value, IFormatT<C>* format) {
  return guarded(message(), false, [&] {
    // Stands before putCell, so a refused number changes nothing in the sheet.
    checkCellNumber(value);
    if (fitsRk(value))
      return putCell(row, col, format, CellKind::RK, rks_, [&](RK& r) { r.setValue(value); }, false);
    return putCell(row, col, format, CellKind::Number, numbers_,
                   [&](Number& r) { r.setValue(value); }, false);
  });
}

// ---- strings ----

template <class C>
const C* SheetImplT<C>::readStr(int row, int col, IFormatT<C>** format) {
  if (format) *format = nullptr;
  // A shared string cell, as a plain number cell in readNum.
  if (links_.message && unsigned(row) < SheetIndex::kRows && unsigned(col) < SheetIndex::kCols) {
    const u32 slot = index_(unsigned(row), unsigned(col));
    const u32 pos = SheetIndex::positionOf(slot);
    if (SheetIndex::isCell(slot) && SheetIndex::kindOf(slot) == CellKind::LabelSst && pos < labelSsts_.size()) {
      const LabelSst& r = labelSsts_[pos];
      const auto& formats = *links_.formats;
      // Both indexes are tested before use; a record with a bad one goes to the guarded part,
      // which can report it.
      if (r.xf() < formats.size() && r.isst() < links_.sst->count()) {
        setOk(*links_.message);
        if (format) *format = formats[r.xf()];
        // The text stays in the string table and is not copied, so the pointer depends on that
        // entry staying as it is.
        return links_.sst->text(r.isst());
      }
    }
  }
  return guarded(message(), static_cast<const C*>(nullptr), [&]() -> const C* {
    checkRanges(row, col);
    const u32 slot = index_(u16(row), u16(col));
    const u32 pos = SheetIndex::positionOf(slot);
    const wchar_t* text = nullptr;
    const C* stored = nullptr;  // a shared string, already in the interface's form
    u16 xf = 0;  // taken from the record found for the text, not looked up again
    if (!SheetIndex::isCell(slot)) throw kverror("this cell doesn't contain a string");
    switch (SheetIndex::kindOf(slot)) {
      case CellKind::LabelSst: {
        const LabelSst& r = labelSsts_.at(pos);
        stored = book_->sst().text(r.isst());
        xf = r.xf();
        break;
      }
      case CellKind::Label: {
        const auto& r = labels_.at(pos);
        text = r.text();
        xf = r.xf();
        break;
      }
      case CellKind::Formula: {
        const FormulaBlock<C>& block = formulas_.at(pos);
        // Only a formula whose result is text can be read as a string; its text is then found by
        // formulaString.
        if (block.formula().cellType() != CELLTYPE_STRING) throw kverror("this cell doesn't contain a string");
        text = formulaString(block);
        xf = block.formula().XFIndex();
        break;
      }
      default: throw kverror("this cell doesn't contain a string");
    }
    IFormatT<C>* f = formatOf(xf);
    if (format) *format = f;
    // A shared string needs no conversion. Label and formula texts are wide and go through keep,
    // so for char each such read replaces the text returned by the one before.
    return stored ? stored : keep(text);
  });
}

// Follows the steps of putCell but not through it, because the string table and its reference
// counts must change together with the record.
template <class C>
bool SheetImplT<C>::writeStr(int row, int col, const C* value, IFormatT<C>* format, CellType) {
  return guarded(message(), false, [&] {
    checkRanges(row, col);
    // A null text is the empty text.
    static const C empty[1] = {0};
    if (!value) value = empty;
    // The longest text accepted has 32767 units of C.
    if (textLength(value) >= 32768) throw kverror("string is too long");
    SST<C>& sst = book_->sst();
    // The text is prepared once; the check and the insertion below both work on this form.
    typename SST<C>::Prepared text = sst.prepare(value);
    const u16 r = u16(row), c = u16(col);
    const u16 xf = resolveFormat(format, getFormatID(r, c), kFormatNotFound);
    // Checking first refuses bad UTF-8 before anything changes.
    sst.check(text);
    refuseArrayMember(r, c);
    const bool rowExisted = index_(r);
    const u32 slot = index_(r, c);
    if (SheetIndex::isCell(slot) && SheetIndex::kindOf(slot) == CellKind::LabelSst) {
      LabelSst& record = labelSsts_.at(SheetIndex::positionOf(slot));
      dropCellTail(slot);
      const u32 old = record.isst();
      // When A1 and A2 both use string 5, a write to A1 must leave 5 alone: A1 gets the index of
      // the inserted text and A2 still shows the old one. Unshared, the entry at the old index
      // takes the new text and the record's index stays.
      if (sstIndexShared(record)) {
        const u32 now = sst.insert(text, false);
        record.setIsst(now);
        // One reference gained and one dropped keep the total equal to the number of LabelSst
        // records, so the next sstIndexShared need not count again.
        sst.addReference(now);
        sst.dropReference(old);
      } else {
        sst.insert(old, text);
      }
      if (format) record.setFormat(xf);
    } else {
      if (rowExisted) delSharedFormula(r, c);
      LabelSst record;
      record.setRowCol(r, c);
      record.setFormat(xf);
      record.setIsst(sst.insert(text, false));
      appendCell(labelSsts_, record, CellKind::LabelSst);
      // One more record means one more reference; without this the totals would differ and the
      // next in-place write would start a full recount.
      sst.addReference(record.isst());
    }
    cellWritten(r, c);
    setOk(message());
    return true;
  });
}

// ---- booleans, errors, blanks ----

template <class C>
bool SheetImplT<C>::readBool(int row, int col, IFormatT<C>** format) const {
  if (format) *format = nullptr;
  return guarded(message(), false, [&] {
    checkRanges(row, col);
    const u32 slot = index_(u16(row), u16(col));
    const u32 pos = SheetIndex::positionOf(slot);
    bool value = false;
    // CellKind::None stands for an address without a cell, so the tests below need not ask isCell
    // again.
    const CellKind kind = SheetIndex::isCell(slot) ? SheetIndex::kindOf(slot) : CellKind::None;
    // BoolErr records hold booleans and errors alike, so the kind alone does not settle it. An
    // error cell ends in the exception below.
    if (kind == CellKind::BoolErr && !boolErrs_.at(pos).isError()) {
      value = boolErrs_.at(pos).value();
    } else if (kind == CellKind::Formula &&
               formulas_.at(pos).formula().cellType() == CELLTYPE_BOOLEAN) {
      value = formulas_.at(pos).formula().boolValue();
    } else {
      throw kverror("this cell doesn't contain a bool");
    }
    IFormatT<C>* f = formatOf(xfOf(slot));
    if (format) *format = f;
    return value;
  });
}

// Also the writer behind writeError. Both values share the BoolErr record, so an error written
// over TRUE changes that record in place. `value` is ignored when an error code is given.
template <class C>
bool SheetImplT<C>::writeBool(int row, int col, bool value, IFormatT<C>* format, int errorCode) {
  return guarded(message(), false, [&] {
    return putCell(row, col, format, CellKind::BoolErr, boolErrs_, [&](BoolErr& r) {
      if (errorCode == ERRORTYPE_NOERROR) r.setValue(value);
      else r.setErrCode(u8(errorCode));
    }, false);
  });
}

// The false is only a filler unless `error` is ERRORTYPE_NOERROR; the cell then becomes the
// boolean FALSE.
template <class C>
bool SheetImplT<C>::writeError(int row, int col, ErrorType error, IFormatT<C>* format) {
  return this->writeBool(row, col, false, format, error);
}

// Unlike the other readers, this one takes a cell without an error as a normal answer,
// ERRORTYPE_NOERROR, and not as a failure. An error may be stored directly or be the result of a
// formula.
template <class C>
ErrorType SheetImplT<C>::readError(int row, int col) const {
  return guarded(message(), ERRORTYPE_NOERROR, [&] {
    checkRanges(row, col);
    const u32 slot = index_(u16(row), u16(col));
    const u32 pos = SheetIndex::positionOf(slot);
    const CellKind kind = SheetIndex::isCell(slot) ? SheetIndex::kindOf(slot) : CellKind::None;
    if (kind == CellKind::BoolErr && boolErrs_.at(pos).isError())
      return ErrorType(boolErrs_.at(pos).errCode());
    if (kind == CellKind::Formula && formulas_.at(pos).formula().cellType() == CELLTYPE_ERROR)
      return ErrorType(formulas_.at(pos).formula().errorValue());
    return ERRORTYPE_NOERROR;
  });
}

template <class C>
bool SheetImplT<C>::readBlank(int row, int col, IFormatT<C>** format) const {
  if (format) *format = nullptr;
  return guarded(message(), false, [&] {
    // Here the format is the only thing to read, so unlike in the other readers it must be asked
    // for.
    if (!format) throw kverror("format mustn't be NULL");
    checkRanges(row, col);
    const u32 slot = index_(u16(row), u16(col));
    const u32 pos = SheetIndex::positionOf(slot);
    const CellKind kind = SheetIndex::isCell(slot) ? SheetIndex::kindOf(slot) : CellKind::None;
    const bool blank = kind == CellKind::Blank ||
                       (kind == CellKind::Formula && formulas_.at(pos).formula().cellType() == CELLTYPE_BLANK);
    // An address without a cell ends here too: a blank is a stored cell that has a format and no
    // value.
    if (!blank) throw kverror("this cell doesn't contain a blank");
    *format = formatOf(xfOf(slot));
    return true;
  });
}

// There is no value to set, so the setter does nothing. The last argument makes putCell set the XF
// index even without a format, which is then the one the cell already uses.
template <class C>
bool SheetImplT<C>::writeBlank(int row, int col, IFormatT<C>* format) {
  return guarded(message(), false, [&] {
    return putCell(row, col, format, CellKind::Blank, blanks_, [](Blank&) {}, true);
  });
}

// ---- dates ----

template <class C>
bool SheetImplT<C>::findDateChars(const C* text) {
  return hasDateLetters(text);
}

// A date is stored as a plain number, so only its number format tells it apart. A formula with a
// numeric result is judged in the same way, since cellType and readNum both go by the result.
template <class C>
bool SheetImplT<C>::isDate(int row, int col) const {
  return guarded(message(), false, [&] {
    if (this->cellType(row, col) != CELLTYPE_NUMBER) return false;
    IFormatT<C>* format = nullptr;
    this->readNum(row, col, &format);
    // readNum leaves the format null when it fails, and there is then nothing to judge by.
    if (!format) return false;
    const int id = format->numFormat();
    // Below 50, formats 14 to 22 and 45 to 47 are dates or times, while 0 to 13, 37 to 44, 48 and
    // 49 are not. What remains, 23 to 36 and everything from 50 on, is decided by the letters of
    // the format's text.
    if (id < 50) {
      if ((id >= 14 && id <= 22) || (id >= 45 && id <= 47)) return true;
      if (id <= 13 || id >= 37) return false;
    }
    return findDateChars(book_->customNumFormat(id));
  });
}

// ---- addresses ----

template <class C>
void SheetImplT<C>::addrToRowCol(const C* addr, int* row, int* col, bool* rowRelative,
                                 bool* colRelative) {
  guardedVoid(message(), [&] {
    // A null address is passed on as empty text. Nothing of the sheet is read except its message.
    ExcelUtil::addrToRowCol(wideText(addr), row, col, rowRelative, colRelative);
  });
}

template <class C>
const C* SheetImplT<C>::rowColToAddr(int row, int col, bool rowRelative, bool colRelative) {
  return guarded(message(), static_cast<const C*>(nullptr), [&] {
    // This buffer is separate from keeper_, so an address and a text from readStr can be held at
    // the same time. The next call overwrites the address.
    textBuffer_.assign(ExcelUtil::rowColToAddr(row, col, rowRelative, colRelative).c_str());
    return textBuffer_.template c_str<C>();
  });
}

template class SheetImplT<char>;
template class SheetImplT<wchar_t>;

}  // namespace korvo
