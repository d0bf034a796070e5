// Defined names of an .xls sheet: named ranges of either scope, the print area and the print
// titles. They all live in the book's one list of Lbl records; a name belongs to a sheet through
// the XTI entry that the 3-D token of its formula names, and its scope is the Lbl's itab. The
// sheet writes its own small formulas token by token with the formula engine's reference
// structures: one 3-D cell (7 bytes) or area (11 bytes), or, for titles of both rows and
// columns, a memory-function token over the union of two areas (26 bytes). Removing names
// renumbers the name tokens of every formula of the book (formulas count names by position).
#include <stdexcept>
#include <string>
#include <utility>
#include <type_traits>
#include <vector>

#include "core/Guard.h"
#include "core/SheetSettingLimits.h"
#include "core/TextConv.h"
#include "biff/stream/ContinueFrt.h"
#include "biff/sheet/RawRecordFormulas.h"
#include "biff/sheet/SheetImplT.h"
#include "formula/DefinedName.h"
#include "formula/PtgIds.h"
#include "formula/Rgce.h"
#include "core/OutParams.h"

namespace korvo {

namespace {

constexpr size_t kRef3dSize = 7;
constexpr size_t kArea3dSize = 11;
// Built-in names are stored as one character holding their code.
constexpr wchar_t kPrintArea = 0x06;
constexpr wchar_t kPrintTitles = 0x07;
// Whole rows span columns 0-255, whole columns rows 0-65535.
constexpr uint16_t kLastCol = 0x00FF;
constexpr uint16_t kLastRow = 0xFFFF;
// The Lbl record counts the name's characters in one byte.
constexpr uint32_t kMaxNameUnits = 255;

constexpr const char* kNameNotFound = "named range is not found";
constexpr const char* kNotFound = "not found";

// Any 3-D reference token (PtgNameX, PtgRef3d, PtgArea3d, PtgRefErr3d, PtgAreaErr3d).
bool is3dToken(uint8_t id) {
  return ptg::isClassed(id) && id < ptg::kFirstInvalid && ptg::base(id) >= ptg::kNameX &&
         ptg::base(id) <= ptg::kAreaErr3d;
}

// One 3-D cell or area of a name formula: where its token starts, its XTI and its bounds (a
// cell as an area of one row and one column).
struct Area3d {
  size_t at = 0;
  uint16_t ixti = 0;
  RgceArea area;

  bool wholeRows() const { return area.colFirst() == 0 && area.colLast() == kLastCol; }
  bool wholeCols() const { return area.rowFirst() == 0 && area.rowLast() == kLastRow; }
};

// A new built-in name local to the sheet with index `tab`: the one code character, in the 8-bit
// form. Readers take a built-in name's code as one byte whatever the option byte says (POI's
// HSSF then reads the formula from the code's second byte), and no code needs more.
template <class C>
Lbl<C> newBuiltinLbl(wchar_t code, int tab, BookContextT<C>* book) {
  Lbl<C> lbl;
  lbl.setBuiltin(true);
  lbl.itab = uint16_t(tab + 1);
  const C text[2] = {C(code), 0};
  lbl.setName(text, book);
  lbl.name.toBiff8();
  return lbl;
}

// Reads the 3-D cell or area token at `at`; false for any other token or one cut short.
bool readArea(const Bytes& t, size_t at, Area3d& out) {
  if (at >= t.size()) return false;
  const uint8_t id = t[at];
  const bool area = ptg::is(id, ptg::kArea3d);
  if (!area && !ptg::is(id, ptg::kRef3d)) return false;
  if (t.size() - at < (area ? kArea3dSize : kRef3dSize)) return false;
  ByteStream in(t.data() + at + 1, t.size() - at - 1);
  out.at = at;
  out.ixti = in.popInt16();
  if (area) {
    out.area.read(in);
  } else {
    RgceLoc cell;
    cell.read(in);
    out.area = RgceArea(cell.row(), cell.row(), cell.colWord(), cell.colWord(), false, false, false, false);
  }
  return true;
}

// The cell or area of a formula that is exactly one such token.
bool singleArea(const Bytes& t, Area3d& out) {
  if (t.size() == kArea3dSize && ptg::is(t[0], ptg::kArea3d)) return readArea(t, 0, out);
  if (t.size() == kRef3dSize && ptg::is(t[0], ptg::kRef3d)) return readArea(t, 0, out);
  return false;
}

// The 3-D cells and areas of a print area or print titles formula: one token, or the union of
// several, inside a memory function or not, in parentheses or not (each writer has its own
// way). Empty for any other shape.
std::vector<Area3d> areasOf(const Bytes& t) {
  std::vector<Area3d> areas;
  Area3d one;
  if (singleArea(t, one)) {
    areas.push_back(one);
    return areas;
  }
  size_t at = 0;
  if (t.size() >= 3 && ptg::is(t[0], ptg::kMemFunc)) at = 3;
  while (at < t.size()) {
    if (t[at] == ptg::kUnion || t[at] == ptg::kParen) {
      ++at;
      continue;
    }
    Area3d a;
    if (!readArea(t, at, a)) return {};
    areas.push_back(a);
    at += ptg::is(t[at], ptg::kArea3d) ? kArea3dSize : kRef3dSize;
  }
  return areas;
}

void giveBounds(const Area3d& a, int* rowFirst, int* rowLast, int* colFirst, int* colLast) {
  giveRange(rowFirst, rowLast, colFirst, colLast, a.area.rowFirst(), a.area.rowLast(), a.area.colFirst(),
            a.area.colLast());
}

// Overwrites the 16-bit field at `at` of a token; a field past the token's end is a fault.
void put16(Bytes& t, size_t at, int value) {
  if (at + 2 > t.size()) throw std::out_of_range("token field");
  le::put<u16>(t.data() + at, u16(value));
}

Bytes areaToken(uint16_t ixti, int rowFirst, int rowLast, int colFirst, int colLast) {
  Bytes t{ptg::kArea3d};
  ByteStream::pushInt16(t, ixti);
  RgceArea(uint16_t(rowFirst), uint16_t(rowLast), uint16_t(colFirst), uint16_t(colLast), false,
           false, false, false)
      .write(t);
  return t;
}

Bytes cellToken(uint16_t ixti, int row, int col) {
  Bytes t{ptg::kRef3d};
  ByteStream::pushInt16(t, ixti);
  RgceLoc(uint16_t(row), uint16_t(col), false, false).write(t);
  return t;
}

Bytes rowsTitle(uint16_t ixti, int rowFirst, int rowLast) {
  return areaToken(ixti, rowFirst, rowLast, 0, kLastCol);
}

Bytes colsTitle(uint16_t ixti, int colFirst, int colLast) {
  return areaToken(ixti, 0, kLastRow, colFirst, colLast);
}

// Titles of rows and columns: the two areas united inside a memory function, rows first.
Bytes titlesUnion(const Bytes& rows, const Bytes& cols) {
  Bytes t{ptg::kMemFunc};
  ByteStream::pushInt16(t, uint16_t(rows.size() + cols.size() + 1));
  t.insert(t.end(), rows.begin(), rows.end());
  t.insert(t.end(), cols.begin(), cols.end());
  t.push_back(ptg::kUnion);
  return t;
}

// Replaces a name's formula by new tokens (without extra bytes) and keeps cce in step.
template <class C>
void setTokens(Lbl<C>& lbl, Bytes tokens) {
  ParsedBytes bytes;
  bytes.rgce = std::move(tokens);
  lbl.cce = uint16_t(bytes.rgce.size());
  lbl.formula.setBytes(std::move(bytes));
}

// Changes token bytes in place; the extra bytes stay.
template <class C, class Edit>
void editTokens(Lbl<C>& lbl, Edit&& edit) {
  ParsedBytes bytes = lbl.formula.bytes();
  edit(bytes.rgce);
  lbl.formula.setBytes(std::move(bytes));
}

// Whether the name is the built-in name `code` local to sheet `tab`.
template <class C>
bool isBuiltinOf(const Lbl<C>& lbl, int tab, wchar_t code) {
  const wchar_t* text = lbl.name;
  return lbl.itab == tab + 1 && lbl.builtin() && lbl.name.count() == 1 && text && text[0] == code;
}

template <class C>
bool scopeMatches(const Lbl<C>& lbl, int scopeId) {
  if (scopeId == -2) return true;
  if (scopeId == -1) return lbl.itab == 0;
  return scopeId >= 0 && int(lbl.itab) == scopeId + 1;
}

// The name as callers see it: a built-in code spelled out, in memory that outlives the call.
template <class C>
const wchar_t* shownName(const Lbl<C>& lbl) {
  const wchar_t* text = lbl.name;
  if (text && lbl.builtin() && lbl.name.count() == 1)
    if (const wchar_t* spelled = builtinName(unsigned(text[0]))) return spelled;
  return text ? text : L"";
}

template <class C>
std::wstring wideText(const C* text) {
  if (!text) return std::wstring();
  if constexpr (std::is_same_v<C, char>) return toWide(std::string(text));
  else return std::wstring(text);
}

// Removes every name that `drop` picks, through the book so that formulas follow; the picks
// are made before anything is removed, so a pick that throws leaves the list as it was. True
// when one was removed.
template <class C, class Drop>
bool removeNames(SheetBookT<C>& book, Drop&& drop) {
  const size_t count = book.lblRef().size();
  std::vector<bool> picked(count);
  for (size_t i = 0; i < count; ++i) picked[i] = drop(i);
  return book.removeNames(picked);
}

// Which XTI entries of the book name the book itself: the PtgNameX tokens through them count
// in the book's own name list.
template <class C>
std::vector<bool> ownBookXtis(SheetBookT<C>& book) {
  const std::vector<SupBookBlock>& blocks = book.supBookBlocksRef();
  for (const SupBookBlock& block : blocks) {
    if (!block.hasExternSheet) continue;
    std::vector<bool> own;
    for (const XTI& x : block.externSheet.xtis)
      own.push_back(x.iSupBook < blocks.size() && blocks[x.iSupBook].isSelfRef());
    return own;
  }
  return {};
}

}  // namespace

// ---- removing names ----

template <class C>
bool SheetBookT<C>::removeNames(const std::vector<bool>& picked) {
  std::vector<Lbl<C>>& names = lblRef();
  if (picked.size() != names.size()) throw kverror("name list changed while names were removed");
  // Everything that can fail comes first, so the list and the formulas change together.
  const NameRemoval removal(picked, ownBookXtis(*this));
  if (removal.empty()) return false;
  size_t kept = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    if (picked[i]) continue;
    if (kept != i) names[kept] = std::move(names[i]);
    ++kept;
  }
  names.resize(kept);
  for (Lbl<C>& lbl : names) lbl.formula.renumberNames(removal);
  for (SheetImplT<C>* sheet : sheetList()) sheet->renumberNames(removal);
  return true;
}

template <class C>
void SheetImplT<C>::renumberNames(const NameRemoval& removal) {
  for (FormulaBlock<C>& block : formulas_) block.renumberNames(removal);
  // Other substreams are held whole and their formulas are not modelled.
  if (bof_.docType() != DocTypeWorksheet) return;
  for (size_t i = 0; i < raw_.size(); ++i) {
    std::vector<char>& d = raw_[i].record.data();
    // A record that goes on in a Continue record has its formulas beyond its own bytes.
    if (i + 1 < raw_.size() && (raw_[i + 1].record.id() == kContinueId || raw_[i + 1].record.id() == ContinueFrt12::kId))
      continue;
    const RawFormulaSpans found = rawFormulaSpans(raw_[i].record.id(), d);
    for (size_t k = 0; k < found.count; ++k)
      removal.apply(reinterpret_cast<uint8_t*>(d.data()) + found.spans[k].at, found.spans[k].size);
  }
}

// ---- which names belong to the sheet ----

template <class C>
SupBookBlock* SheetImplT<C>::getSelfRefSupBookBlock() const {
  for (SupBookBlock& block : book_->supBookBlocksRef())
    if (block.hasExternSheet) return &block;
  return nullptr;
}

// Reads the book through its unchanging lists, so that asking does not count as a change of
// the names (namesHere keeps its table while only questions are asked).
template <class C>
bool SheetImplT<C>::isNamedRangeFoundInSheet(size_t i) const {
  const SheetBookT<C>& book = *book_;
  const Bytes& t = book.lbls().at(i).formula.bytes().rgce;
  if ((t.size() != kRef3dSize && t.size() != kArea3dSize) || !is3dToken(t[0])) return false;
  const std::vector<SupBookBlock>& blocks = book.supBookBlocks();
  const SupBookBlock* block = nullptr;
  for (const SupBookBlock& b : blocks)
    if (b.hasExternSheet) {
      block = &b;
      break;
    }
  if (!block) return false;
  const size_t ixti = size_t(t[1] | (t[2] << 8));
  const std::vector<XTI>& xtis = block->externSheet.xtis;
  if (ixti >= xtis.size()) throw kverror("error in XTI");
  const XTI& x = xtis[ixti];
  if (x.iSupBook >= blocks.size() || !blocks[x.iSupBook].isSelfRef()) return false;
  const int tab = getTab();
  return x.itabFirst <= tab && tab <= x.itabLast;
}

template <class C>
const typename SheetImplT<C>::NamesHere& SheetImplT<C>::namesHere() const {
  const SheetBookT<C>& book = *book_;
  const std::vector<Lbl<C>>& names = book.lbls();
  const int tab = getTab();
  NamesHere& kept = namesHere_;
  // The count of names is checked too, so that an edit that failed to move the version still
  // cannot hand out a position past the list.
  if (kept.built && kept.version == book.namesVersion() && kept.tab == tab && kept.total == names.size())
    return kept;
  kept.built = false;
  kept.found.clear();
  kept.listed.clear();
  kept.error.clear();
  Area3d a;
  for (size_t i = 0; i < names.size(); ++i) {
    try {
      if (!isNamedRangeFoundInSheet(i)) continue;
    } catch (const kverror& e) {
      kept.error = e.what();
      break;
    }
    kept.found.push_back(i);
    if (singleArea(names[i].formula.bytes().rgce, a)) kept.listed.push_back(i);
  }
  kept.version = book.namesVersion();
  kept.tab = tab;
  kept.total = names.size();
  kept.built = true;
  return kept;
}

// ---- named ranges ----

template <class C>
bool SheetImplT<C>::findNamedRange(const std::wstring& name, int* rowFirst, int* rowLast,
                                   int* colFirst, int* colLast, int scopeId, bool* hidden,
                                   int* index) const {
  const std::vector<Lbl<C>>& names = book_->lbls();
  const NamesHere& here = namesHere();
  for (size_t i : here.found) {
    const Lbl<C>& lbl = names[i];
    if (!lbl.isContains(name) || !scopeMatches(lbl, scopeId)) continue;
    give(hidden, lbl.hidden());
    Area3d a;
    if (singleArea(lbl.formula.bytes().rgce, a)) giveBounds(a, rowFirst, rowLast, colFirst, colLast);
    give(index, int(i));
    return true;
  }
  // A name past a broken one was never reached.
  if (!here.error.empty()) throw kverror(here.error);
  return false;
}

template <class C>
bool SheetImplT<C>::getNamedRange(const C* name, int* rowFirst, int* rowLast, int* colFirst,
                                  int* colLast, int scopeId, bool* hidden) {
  return guarded(message(), false, [&] {
    if (!findNamedRange(wideText(name), rowFirst, rowLast, colFirst, colLast, scopeId, hidden,
                        nullptr))
      throw kverror(kNameNotFound);
    return true;
  });
}

template <class C>
bool SheetImplT<C>::getNamedRangeW(const wchar_t* name, int* rowFirst, int* rowLast,
                                   int* colFirst, int* colLast, int scopeId, bool* hidden,
                                   int* index) {
  return guarded(message(), false, [&] {
    if (!findNamedRange(name ? std::wstring(name) : std::wstring(), rowFirst, rowLast, colFirst,
                        colLast, scopeId, hidden, index))
      throw kverror(kNameNotFound);
    return true;
  });
}

// Scope -2 makes (and changes) a name local to this sheet. A name of the same text and scope,
// compared as the formula engine compares names (letter case ignored), is changed rather than
// doubled, and afterwards refers to this sheet whatever it referred to before.
template <class C>
bool SheetImplT<C>::setNamedRange(const C* name, int rowFirst, int rowLast, int colFirst,
                                  int colLast, int scopeId, bool hidden) {
  return guarded(message(), false, [&] {
    const std::wstring wide = wideText(name);
    checkDefinedName(wide);
    const int tab = getTab();
    const int scope = scopeId == -2 ? tab : scopeId;
    if (scopeId < -2 || scope >= int(book_->sheetList().size()))
      throw kverror("scopeId is out of range");
    if (rowFirst > rowLast) std::swap(rowFirst, rowLast);
    if (colFirst > colLast) std::swap(colFirst, colLast);
    checkRanges(rowFirst, colFirst);
    checkRanges(rowLast, colLast);
    const uint16_t itab = uint16_t(scope + 1);
    const bool oneCell = rowFirst == rowLast && colFirst == colLast;
    auto newTokens = [&] {
      const uint16_t ixti = book_->makeXti(tab, tab);
      return oneCell ? cellToken(ixti, rowFirst, colFirst)
                     : areaToken(ixti, rowFirst, rowLast, colFirst, colLast);
    };

    std::vector<Lbl<C>>& names = book_->lblRef();
    for (size_t i = 0; i < names.size(); ++i) {
      Lbl<C>& lbl = names[i];
      if (lbl.itab != itab || !lbl.isContains(wide)) continue;
      Area3d a;
      const bool here = isNamedRangeFoundInSheet(i) && singleArea(lbl.formula.bytes().rgce, a);
      if (here && ptg::is(lbl.formula.rgce(0), ptg::kArea3d)) {
        // An area stays an area, even for one cell.
        editTokens(lbl, [&](Bytes& t) {
          put16(t, 3, rowFirst);
          put16(t, 5, rowLast);
          put16(t, 7, colFirst);
          put16(t, 9, colLast);
        });
      } else if (here && oneCell) {
        editTokens(lbl, [&](Bytes& t) {
          put16(t, 3, rowFirst);
          put16(t, 5, colFirst);
        });
      } else {
        setTokens(lbl, newTokens());
      }
      lbl.setHidden(hidden);
      return true;
    }

    Lbl<C> lbl;
    lbl.setName(name, book_);
    if (lbl.name.count() > kMaxNameUnits) throw kverror("name is too long");
    lbl.itab = itab;
    lbl.setHidden(hidden);
    setTokens(lbl, newTokens());
    names.push_back(std::move(lbl));
    return true;
  });
}

template <class C>
bool SheetImplT<C>::delNamedRange(const C* name, int scopeId) {
  return guarded(message(), false, [&] {
    const std::wstring wide = wideText(name);
    std::vector<Lbl<C>>& names = book_->lblRef();
    const bool removed = getSelfRefSupBookBlock() && removeNames(*book_, [&](size_t i) {
      const Lbl<C>& lbl = names[i];
      const size_t size = lbl.formula.rgceSize();
      if ((size != kRef3dSize && size != kArea3dSize) || !lbl.isContains(wide)) return false;
      if (scopeId == -2) return isNamedRangeFoundInSheet(i);
      return scopeMatches(lbl, scopeId);
    });
    if (!removed) throw kverror(kNameNotFound);
    return true;
  });
}

template <class C>
int SheetImplT<C>::namedRangeSize() const {
  return guarded(message(), 0, [&] {
    const NamesHere& here = namesHere();
    if (!here.error.empty()) throw kverror(here.error);
    return int(here.listed.size());
  });
}

template <class C>
const C* SheetImplT<C>::namedRange(int index, int* rowFirst, int* rowLast, int* colFirst,
                                   int* colLast, int* scopeId, bool* hidden) {
  return guarded<const C*>(message(), nullptr, [&]() -> const C* {
    const NamesHere& here = namesHere();
    if (index >= 0 && size_t(index) < here.listed.size()) {
      const Lbl<C>& lbl = book_->lbls()[here.listed[size_t(index)]];
      Area3d a;
      singleArea(lbl.formula.bytes().rgce, a);
      giveBounds(a, rowFirst, rowLast, colFirst, colLast);
      give(scopeId, int(lbl.itab) - 1);
      give(hidden, lbl.hidden());
      return keep(shownName(lbl));
    }
    if (index >= 0 && !here.error.empty()) throw kverror(here.error);
    throw kverror("index is out of range");
  });
}

// ---- print area ----

// A Print_Area of several areas (as other writers store them) reports its first one.
template <class C>
bool SheetImplT<C>::printArea(int* rowFirst, int* rowLast, int* colFirst, int* colLast) {
  return guarded(message(), false, [&] {
    const int tab = getTab();
    for (const Lbl<C>& lbl : book_->lbls()) {
      if (!isBuiltinOf(lbl, tab, kPrintArea)) continue;
      const std::vector<Area3d> areas = areasOf(lbl.formula.bytes().rgce);
      if (areas.empty()) continue;
      giveBounds(areas.front(), rowFirst, rowLast, colFirst, colLast);
      return true;
    }
    throw kverror(kNotFound);
    return false;
  });
}

// An existing Print_Area of one area is changed in place; one of another shape gets the new
// area in place of its formula, so the sheet never holds two.
template <class C>
void SheetImplT<C>::setPrintArea(int rowFirst, int rowLast, int colFirst, int colLast) {
  guardedVoid(message(), [&] {
    checkRanges(rowFirst, colFirst);
    checkRanges(rowLast, colLast);
    orderEnds(rowFirst, rowLast);
    orderEnds(colFirst, colLast);
    const int tab = getTab();
    std::vector<Lbl<C>>& names = book_->lblRef();
    for (Lbl<C>& lbl : names) {
      if (!isBuiltinOf(lbl, tab, kPrintArea)) continue;
      const Bytes& t = lbl.formula.bytes().rgce;
      if (t.size() == kArea3dSize && ptg::is(t[0], ptg::kArea3d)) {
        editTokens(lbl, [&](Bytes& b) {
          put16(b, 3, rowFirst);
          put16(b, 5, rowLast);
          put16(b, 7, colFirst);
          put16(b, 9, colLast);
        });
      } else {
        setTokens(lbl, areaToken(book_->makeXti(tab, tab), rowFirst, rowLast, colFirst, colLast));
      }
      return;
    }
    Lbl<C> lbl = newBuiltinLbl<C>(kPrintArea, tab, book_);
    setTokens(lbl, areaToken(book_->makeXti(tab, tab), rowFirst, rowLast, colFirst, colLast));
    names.push_back(std::move(lbl));
  });
}

template <class C>
void SheetImplT<C>::clearPrintArea() {
  guardedVoid(message(), [&] {
    const int tab = getTab();
    std::vector<Lbl<C>>& names = book_->lblRef();
    removeNames(*book_, [&](size_t i) { return isBuiltinOf(names[i], tab, kPrintArea); });
  });
}

// ---- print titles ----

// The rows come from the area that spans every column and the columns from the one that spans
// every row, wherever each stands in the union (writers put either first).
template <class C>
bool SheetImplT<C>::printRepeatRows(int* rowFirst, int* rowLast) {
  return guarded(message(), false, [&] {
    const int tab = getTab();
    for (const Lbl<C>& lbl : book_->lbls()) {
      if (!isBuiltinOf(lbl, tab, kPrintTitles)) continue;
      for (const Area3d& a : areasOf(lbl.formula.bytes().rgce)) {
        if (!a.wholeRows()) continue;
        give(rowFirst, int(a.area.rowFirst()));
        give(rowLast, int(a.area.rowLast()));
        return true;
      }
    }
    throw kverror(kNotFound);
    return false;
  });
}

template <class C>
bool SheetImplT<C>::printRepeatCols(int* colFirst, int* colLast) {
  return guarded(message(), false, [&] {
    const int tab = getTab();
    for (const Lbl<C>& lbl : book_->lbls()) {
      if (!isBuiltinOf(lbl, tab, kPrintTitles)) continue;
      for (const Area3d& a : areasOf(lbl.formula.bytes().rgce)) {
        if (!a.wholeCols()) continue;
        give(colFirst, int(a.area.colFirst()));
        give(colLast, int(a.area.colLast()));
        return true;
      }
    }
    throw kverror(kNotFound);
    return false;
  });
}

// Rows (or columns) already in the sheet's Print_Titles are changed in place; titles of the
// other kind alone become the union of both, rows first; a Print_Titles of a shape the sheet
// does not know gets the new title in place of its formula, so the sheet never holds two.
template <class C>
void SheetImplT<C>::setPrintTitles(bool rows, int first, int last) {
  if (rows) {
    checkRanges(first, 0);
    checkRanges(last, 0);
  } else {
    checkRanges(0, first);
    checkRanges(0, last);
  }
  // Reversed ends would be written as a range other programs read another way round.
  orderEnds(first, last);
  const int tab = getTab();
  auto title = [&](uint16_t ixti) {
    return rows ? rowsTitle(ixti, first, last) : colsTitle(ixti, first, last);
  };
  std::vector<Lbl<C>>& names = book_->lblRef();
  Lbl<C>* unknown = nullptr;
  for (Lbl<C>& lbl : names) {
    if (!isBuiltinOf(lbl, tab, kPrintTitles)) continue;
    const Bytes& t = lbl.formula.bytes().rgce;
    const std::vector<Area3d> areas = areasOf(t);
    const Area3d* same = nullptr;
    const Area3d* other = nullptr;
    for (const Area3d& a : areas) {
      if (!same && (rows ? a.wholeRows() : a.wholeCols())) same = &a;
      else if (!other && (rows ? a.wholeCols() : a.wholeRows())) other = &a;
    }
    if (same) {
      // Whole rows or columns are 11-byte areas: a single cell spans neither.
      const size_t at = same->at + (rows ? 3 : 7);
      editTokens(lbl, [&](Bytes& b) {
        put16(b, at, first);
        put16(b, at + 2, last);
      });
      return;
    }
    if (other) {
      const Bytes kept(t.begin() + long(other->at), t.begin() + long(other->at + kArea3dSize));
      const Bytes added = title(other->ixti);
      setTokens(lbl, rows ? titlesUnion(added, kept) : titlesUnion(kept, added));
      return;
    }
    if (!unknown) unknown = &lbl;
  }
  if (unknown) {
    setTokens(*unknown, title(book_->makeXti(tab, tab)));
    return;
  }
  Lbl<C> lbl = newBuiltinLbl<C>(kPrintTitles, tab, book_);
  setTokens(lbl, title(book_->makeXti(tab, tab)));
  names.push_back(std::move(lbl));
}

template <class C>
void SheetImplT<C>::setPrintRepeatRows(int rowFirst, int rowLast) {
  guardedVoid(message(), [&] { setPrintTitles(true, rowFirst, rowLast); });
}

template <class C>
void SheetImplT<C>::setPrintRepeatCols(int colFirst, int colLast) {
  guardedVoid(message(), [&] { setPrintTitles(false, colFirst, colLast); });
}

template <class C>
void SheetImplT<C>::clearPrintRepeats() {
  guardedVoid(message(), [&] {
    const int tab = getTab();
    std::vector<Lbl<C>>& names = book_->lblRef();
    removeNames(*book_, [&](size_t i) { return isBuiltinOf(names[i], tab, kPrintTitles); });
  });
}

template class SheetImplT<char>;
template class SheetImplT<wchar_t>;
template bool SheetBookT<char>::removeNames(const std::vector<bool>&);
template bool SheetBookT<wchar_t>::removeNames(const std::vector<bool>&);

}  // namespace korvo
