// Formula cells of an .xls sheet: reading their text (shared and array formulas included),
// writing formulas with a cached result, and handing on the master role of a shared formula
// when its master cell is overwritten.
#include <cstring>
#include <cwchar>

#include "core/CellLimits.h"
#include "core/Guard.h"
#include "core/TextConv.h"
#include "biff/sheet/SheetImplT.h"
#include "biff/sheet/SheetRecordIds.h"
#include "formula/FormulaShape.h"
#include "formula/Rgce.h"
#include "formula/XMLFormula.h"

namespace korvo {

namespace {

template <class C>
std::wstring wideText(const C* text) {
  if (!text) return std::wstring();
  if constexpr (std::is_same_v<C, char>) return toWide(std::string(text));
  else return std::wstring(text);
}

// The formula of an Array record (0x0221): the range (6 bytes), options (2), chn (4), then a
// parsed formula whose references are the cells themselves, not offsets. Table records carry
// no formula: null.
bool arrayFormula(const Biff& record, CellParsedFormula& out) {
  if (record.id() != sheetid::kArray || record.data().size() < 14) return false;
  const std::vector<char>& d = record.data();
  ByteStream in(reinterpret_cast<const uint8_t*>(d.data()) + 12, d.size() - 12);
  out.read(in, d.size() - 12);
  return true;
}

}  // namespace

// Every formula the sheet holds has BIFF8 tokens (those of a BIFF5 file are converted when
// read), so the text is always decoded as BIFF8.
template <class C>
const C* SheetImplT<C>::readFormula(int row, int col, IFormatT<C>** format) {
  formulaText_ = L"?";
  if (format) *format = nullptr;
  return guarded(message(), static_cast<const C*>(nullptr), [&]() -> const C* {
    checkRanges(row, col);
    const u16 r = u16(row), c = u16(col);
    const u32 slot = index_(r, c);
    if (!SheetIndex::isCell(slot) || SheetIndex::kindOf(slot) != CellKind::Formula)
      throw kverror("cell doesn't contain a formula");
    const FormulaBlock<C>& block = formulas_.at(SheetIndex::positionOf(slot));
    IFormatT<C>* f = formatOf(block.formula().XFIndex());
    if (format) *format = f;
    formulaText_ = formulaTextOf(block, r, c);
    setOk(message());
    if (book_->refR1C1()) XMLFormula::toRefR1C1(formulaText_, row, col, true);
    setOk(message());
    if constexpr (std::is_same_v<C, char>) return keep(formulaText_.c_str());
    else return formulaText_.c_str();
  });
}

template <class C>
std::wstring SheetImplT<C>::formulaTextOf(const FormulaBlock<C>& block, u16 r, u16 c) const {
  const FormulaBook& resolver = book_->formulaBook(this);
  u16 mr = 0, mc = 0;
  if (!block.formula().isExp(mr, mc)) return block.formula().get(resolver, false);
  const u32 masterSlot = index_(mr, mc);
  if (SheetIndex::isCell(masterSlot) && SheetIndex::kindOf(masterSlot) == CellKind::Formula) {
    const FormulaBlock<C>& master = formulas_.at(SheetIndex::positionOf(masterSlot));
    CellParsedFormula array;
    if (master.hasShrFmla()) return master.shrFmla().get(resolver, false, r, c);
    // Every cell of an array formula shows the one formula of the group.
    if (arrayFormula(master.arrayOrTable(), array)) return array.get(resolver, DecodeContext());
  }
  return L"?";
}

template <class C>
bool SheetImplT<C>::writeFormulaCom(int row, int col, const C* text, IFormatT<C>* format,
                                    FormulaBlock<C>** out) {
  checkFormulaGiven(text);
  checkRanges(row, col);
  const u16 r = u16(row), c = u16(col);
  refuseArrayMember(r, c);
  const u16 xf = resolveFormat(format, getFormatID(r, c), "specified format not found");
  std::wstring wide = wideText(text);
  checkFormulaText(wide);
  if (book_->refR1C1()) XMLFormula::toRefA1(wide, row, col, true);

  // Compiled before anything changes, so a refused text leaves the cell as it was.
  Formula<C> compiled;
  compiled.setRow(r);
  compiled.setCol(c);
  compiled.setXFIndex(xf);
  compiled.set(wide, book_->formulaBook(this));

  if (index_(r)) delSharedFormula(r, c);
  const u32 slot = index_(r, c);
  FormulaBlock<C>* block;
  if (SheetIndex::isCell(slot) && SheetIndex::kindOf(slot) == CellKind::Formula) {
    block = &formulas_.at(SheetIndex::positionOf(slot));
    block->replaceFormula(compiled);
  } else {
    FormulaBlock<C> fresh;
    fresh.replaceFormula(compiled);
    const u32 newSlot = SheetIndex::makeSlot(CellKind::Formula, u32(formulas_.size()));
    formulas_.push_back(fresh);
    index_(r, c) = newSlot;
    block = &formulas_.back();
  }
  if (out) *out = block;
  cellWritten(r, c);
  setOk(message());
  return true;
}

template <class C>
bool SheetImplT<C>::writeFormula(int row, int col, const C* expr, IFormatT<C>* format) {
  return guarded(message(), false, [&] { return writeFormulaCom(row, col, expr, format, nullptr); });
}

template <class C>
bool SheetImplT<C>::writeFormulaNum(int row, int col, const C* expr, double value,
                                    IFormatT<C>* format) {
  return guarded(message(), false, [&] {
    checkCellNumber(value);
    FormulaBlock<C>* block = nullptr;
    writeFormulaCom(row, col, expr, format, &block);
    block->formula().setDoubleValue(value);
    return true;
  });
}

template <class C>
bool SheetImplT<C>::writeFormulaStr(int row, int col, const C* expr, const C* value,
                                    IFormatT<C>* format) {
  return guarded(message(), false, [&] {
    // The result text is checked before the formula is stored, so that a text too long for
    // the String record fails the write with the cell unchanged.
    checkCellTextLength(utf16Units(wideText(value)));
    Formula<C> probe;
    probe.setStringValue(value, pool(), book_->utf8Mode());
    FormulaBlock<C>* block = nullptr;
    writeFormulaCom(row, col, expr, format, &block);
    block->formula().setStringValue(value, pool(), book_->utf8Mode());
    return true;
  });
}

template <class C>
bool SheetImplT<C>::writeFormulaBool(int row, int col, const C* expr, bool value,
                                     IFormatT<C>* format) {
  return guarded(message(), false, [&] {
    FormulaBlock<C>* block = nullptr;
    writeFormulaCom(row, col, expr, format, &block);
    block->formula().setBoolValue(value);
    return true;
  });
}

template <class C>
void SheetImplT<C>::refuseArrayMember(u16 row, u16 col) const {
  const u32 slot = slotOf(row, col);
  if (!SheetIndex::isCell(slot) || SheetIndex::kindOf(slot) != CellKind::Formula) return;
  u16 mr = 0, mc = 0;
  if (!formulas_.at(SheetIndex::positionOf(slot)).formula().isExp(mr, mc) || (mr == row && mc == col)) return;
  const u32 m = slotOf(mr, mc);
  if (!SheetIndex::isCell(m) || SheetIndex::kindOf(m) != CellKind::Formula) return;
  const FormulaBlock<C>& master = formulas_.at(SheetIndex::positionOf(m));
  RefU range;
  if (master.hasArray() && master.groupRange(range) && row >= range.rowFirst() && row <= range.rowLast() &&
      col >= range.colFirst() && col <= range.colLast())
    throw kverror("cell is part of an array formula");
}

template <class C>
void SheetImplT<C>::delSharedFormula(u16 row, u16 col) {
  const u32 slot = index_(row, col);
  if (!SheetIndex::isCell(slot) || SheetIndex::kindOf(slot) != CellKind::Formula) return;
  FormulaBlock<C>& master = formulas_.at(SheetIndex::positionOf(slot));
  u16 mr = 0, mc = 0;
  if (!master.formula().isExp(mr, mc) || mr != row || mc != col || !master.hasShrFmla()) return;

  const RefU& range = master.shrFmla().range();
  bool haveNew = false;
  u16 nr = 0, nc = 0;
  for (unsigned r = range.rowFirst(); r <= range.rowLast(); ++r) {
    if (!index_(r)) continue;
    for (unsigned c = range.colFirst(); c <= range.colLast() && c < SheetIndex::kCols; ++c) {
      if (r == row && c == col) continue;
      const u32 s = index_(r, c);
      if (!SheetIndex::isCell(s) || SheetIndex::kindOf(s) != CellKind::Formula) continue;
      FormulaBlock<C>& user = formulas_.at(SheetIndex::positionOf(s));
      u16 ur = 0, uc = 0;
      if (!user.formula().isExp(ur, uc) || ur != row || uc != col) continue;
      if (!haveNew) {
        haveNew = true;
        nr = u16(r);
        nc = u16(c);
        user.takeShrFmla(master);
      }
      user.formula().setExp(nr, nc);
    }
  }
  // The shared formula now lives with the new master; the old block must not write it again.
  master.dropShrFmla();
}

template class SheetImplT<char>;
template class SheetImplT<wchar_t>;

}  // namespace korvo
