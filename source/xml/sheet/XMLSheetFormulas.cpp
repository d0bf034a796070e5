// Formulas of an .xlsx worksheet: reading and writing them in the book's notation and separator,
// and the shared formulas, whose members read as their master shifted and which hand the master's
// role on when the master leaves.
#include "xml/sheet/XMLSheetImplT.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/CellLimits.h"
#include "core/Converter.h"
#include "core/ExcelUtil.h"
#include "core/Guard.h"
#include "core/StrUtil.h"
#include "core/kverror.h"
#include "formula/FormulaShape.h"
#include "formula/FormulaShift.h"
#include "formula/XMLFormula.h"

namespace korvo {

// Messages and results follow one pattern: a missing cell or one without a formula gives null with
// a message, after the caller's format pointer has been cleared. The stored text is in A1 notation
// with commas and escapes, so it is unescaped first, then turned into the book's notation and
// separator, the reverse of writeFormulaCom.
template <class C, class Tag>
const C* XMLSheetImplT<C, Tag>::readFormula(int row, int col, IFormatT<C>** format) {
  return guarded(msg(), static_cast<const C*>(nullptr), [&]() -> const C* {
    if (format) *format = nullptr;
    const Cell* c = cellAt(row, col);
    if (!c) return failWith("cell is not found", static_cast<const C*>(nullptr));
    if (!c->formula()) return failWith("this cell doesn't contain a formula", static_cast<const C*>(nullptr));
    handFormat(c, format);
    std::wstring text;
    const Formula& f = *c->formula();
    // A shared member stores its group index and an empty text. With a master in B1 holding A1*2,
    // the member in B3 reads as A3*2. A group without a master gives an empty text, not a failure.
    if (f.isset_t() && f.get().empty() && f.get_t() == L"shared") text = sharedFormula(row, col, f.get_si());
    else text = f.get();
    // The part keeps the text escaped (writeFormulaCom, and every other writer of the format).
    if (text.find(L'_') != std::wstring::npos) text = StrUtil::xmlUnEsc(text);
    if (r1c1()) XMLFormula::toRefR1C1(text, row, col);
    // Commas inside string constants are content, so only those outside quotes become semicolons.
    if (listSep() == L';') replaceOutsideQuotes(text, L',', L';');
    return tc(text, formulaText_);
  });
}

template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::writeFormula(int row, int col, const C* expr, IFormatT<C>* format) {
  return guarded(msg(), false, [&] { return writeFormulaCom(row, col, expr, format, nullptr); });
}

template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::writeFormulaNum(int row, int col, const C* expr, double value, IFormatT<C>* format) {
  return guarded(msg(), false, [&] {
    // Checked ahead of writeFormulaCom, so a refused number leaves the cell and its old formula
    // alone.
    checkCellNumber(value);
    Cell* c = nullptr;
    // A refused formula throws out of this call, so c is set whenever the lines below run.
    writeFormulaCom(row, col, expr, format, &c);
    // A cell without a type code holds a number; a code left from an earlier text or boolean would
    // make the new value read as that type.
    c->unset_t();
    c->setAsciiValue(formatShortest(value));
    return true;
  });
}

template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::writeFormulaStr(int row, int col, const C* expr, const C* value, IFormatT<C>* format) {
  return guarded(msg(), false, [&] {
    const std::wstring text = wide(value);
    // The limit applies to the caller's text, before escaping makes it longer: one control
    // character takes seven characters once escaped.
    checkCellTextLength(utf16Units(text));
    // Stored escaped like every text of the part: a control character or a "_x0041_" of the
    // caller's reads back as written, and no save fails over it.
    std::wstring stored = text;
    StrUtil::xmlEsc(stored);
    Cell* c = nullptr;
    writeFormulaCom(row, col, expr, format, &c);
    c->setTypeCode(Cell::typeStr);
    c->setValue(stored);
    return true;
  });
}

template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::writeFormulaBool(int row, int col, const C* expr, bool value, IFormatT<C>* format) {
  return guarded(msg(), false, [&] {
    Cell* c = nullptr;
    writeFormulaCom(row, col, expr, format, &c);
    c->setTypeCode(Cell::typeB);
    c->setValue(value ? L"1" : L"0");
    return true;
  });
}

// Builds the formula of a group member from its master's text. The index of masters is filled on
// the first call and kept until dropSharedIndex(), so reading many members scans the sheet once.
// An unknown si gives an empty string.
template <class C, class Tag>
std::wstring XMLSheetImplT<C, Tag>::sharedFormula(int row, int col, uint32_t si) {
  if (!sfIndexed_) {
    sfCache_.clear();
    for (const auto& r : data_.rows)
      for (const auto& c : r->cells) {
        const auto* f = c.formula();
        // Having a text is what makes a cell the master here. The index keeps pointers into the
        // rows' cell vectors, so whoever moves cells or changes a master must drop it.
        if (f && f->isset_t() && f->get_t() == L"shared" && f->isset_si() && !f->get().empty())
          sfCache_.emplace(f->get_si(), const_cast<Cell*>(&c));
      }
    sfIndexed_ = true;
  }
  auto it = sfCache_.find(si);
  if (it == sfCache_.end()) return std::wstring();
  const Cell* master = it->second;
  // A master in row 1 asked for row 4 of the same column shifts its relative references by 3 rows
  // and 0 columns.
  return shiftFormula(master->formula()->get(), int64_t(row) - master->row(), int64_t(col) - master->col);
}

// Tells whether the index points into this row's cells, which matters before they are moved or
// reallocated. Only addresses are compared, no cached cell is read, and an index not yet built
// points nowhere.
template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::holdsIndexedMaster(const Row& r) const {
  if (!sfIndexed_ || r.cells.empty()) return false;
  const Cell* first = r.cells.data();
  const Cell* last = first + r.cells.size();
  for (const auto& entry : sfCache_)
    if (entry.second >= first && entry.second < last) return true;
  return false;
}

// Passes the group of a shared master on to the first other member found inside its range. The
// given cell itself is not changed, and a cell that is no master with a range is left without
// effect.
template <class C, class Tag>
void XMLSheetImplT<C, Tag>::delSharedFormula(Cell& cell, int row, int col) {
  const auto* f = cell.formula();
  if (!f || !f->isset_ref() || !f->isset_t() || f->get_t() != L"shared" || !f->isset_si()) return;
  int rf, cf, rl, cl;
  parseRef(f->get_ref(), &rf, &cf, &rl, &cl);
  if (rf > rl) return;
  uint32_t si = f->get_si();
  // Only rows and cells that exist in the range are visited.
  std::vector<int> rowNos = rowNumbers();
  for (size_t i = 0; i < data_.rows.size(); ++i) {
    int rn = rowNos[i];
    if (rn < rf || rn > rl) continue;
    Row& r = *data_.rows[i];
    std::vector<int> colNos = cellColumns(r);
    for (size_t k = 0; k < r.cells.size(); ++k) {
      int cn = colNos[k];
      if (cn < cf || cn > cl) continue;
      Cell& c = r.cells[k];
      auto* member = c.formula();
      if (&c == &cell || !member || !member->isset_t() || member->get_t() != L"shared" || !member->isset_si() ||
          member->get_si() != si)
        continue;
      // The text is shifted by the distance between the two cells, so the remaining members still
      // read the same: with A1+1 in C1, C2 takes over A2+1, and C3 gives A3+1 from either master.
      std::wstring text = shiftFormula(f->get(), int64_t(rn) - row, int64_t(cn) - col);
      member->set_ref(f->get_ref());
      member->set(text);
      dropSharedIndex();
      return;
    }
  }
}

// Makes the first member that stays the new master. Members are sought over the whole sheet by si,
// not just inside the range, and leaving(row, column) rules out those about to go too. If none
// stays, nothing changes.
template <class C, class Tag>
template <class Leaving>
void XMLSheetImplT<C, Tag>::moveMasterFormula(int row, int col, Cell& master, Leaving leaving) {
  uint32_t si = master.formula()->get_si();
  std::vector<int> rowNos = rowNumbers();
  for (size_t i = 0; i < data_.rows.size(); ++i) {
    Row& r = *data_.rows[i];
    std::vector<int> colNos;
    for (size_t k = 0; k < r.cells.size(); ++k) {
      Cell& c = r.cells[k];
      if (&c == &master || !c.formula() || !c.formula()->isset_si() || c.formula()->get_si() != si) continue;
      // Column numbers are worked out only for rows that hold a member.
      if (colNos.empty()) colNos = cellColumns(r);
      int rn = rowNos[i], cn = colNos[k];
      if (leaving(rn, cn)) continue;
      std::wstring text = shiftFormula(master.formula()->get(), int64_t(rn) - row, int64_t(cn) - col);
      // Copying the whole formula carries the group's range and other attributes along; only the
      // text differs.
      Formula copy(*master.formula());
      copy.set(text);
      *c.formula() = copy;
      dropSharedIndex();
      return;
    }
  }
}

// For a single cell about to be overwritten: no other member is leaving.
template <class C, class Tag>
void XMLSheetImplT<C, Tag>::moveMasterFormula(int row, int col, Cell& master) {
  moveMasterFormula(row, col, master, [](int, int) { return false; });
}

// Must run while the rows or columns first to last, both included, are still in place, since each
// new master's text is derived from the old one.
template <class C, class Tag>
void XMLSheetImplT<C, Tag>::handOnLeavingMasters(bool rows, int first, int last) {
  auto leaving = [&](int rn, int cn) {
    int v = rows ? rn : cn;
    return v >= first && v <= last;
  };
  std::vector<int> rowNos = rowNumbers();
  for (size_t i = 0; i < data_.rows.size(); ++i) {
    // With rows set the column is ignored, so 0 stands in for it and whole rows are skipped early.
    if (rows && !leaving(rowNos[i], 0)) continue;
    Row& r = *data_.rows[i];
    std::vector<int> colNos = cellColumns(r);
    // A new master always stands outside the span, so this loop does not hand it on again.
    for (size_t k = 0; k < r.cells.size(); ++k)
      if (isSharedMaster(r.cells[k]) && leaving(rowNos[i], colNos[k]))
        moveMasterFormula(rowNos[i], colNos[k], r.cells[k], leaving);
  }
}

// Cuts removed rows or columns out of the masters' ranges, along one axis only. A range for which
// subtractRange returns false keeps its text.
template <class C, class Tag>
void XMLSheetImplT<C, Tag>::editSharedRanges(bool rows, int first, int last) {
  // arrays_ holds bounds copied from these ranges, so it would go stale once they are rewritten.
  dropArrayIndex();
  for (auto& r : data_.rows)
    for (auto& c : r->cells) {
      if (!isGroupMaster(c) || !c.formula()->isset_ref()) continue;
      int rf, cf, rl, cl;
      parseRef(c.formula()->get_ref(), &rf, &cf, &rl, &cl);
      int64_t of, ol;
      if (!subtractRange(rows ? rf : cf, rows ? rl : cl, first, last, of, ol)) continue;
      if (rows) c.formula()->set_ref(makeRef(int(of), cf, int(ol), cl));
      else c.formula()->set_ref(makeRef(rf, int(of), rl, int(ol)));
    }
}

// Moves or widens the ranges for an insertion at first. Bounds 1 to 5 with 2 inserted at 3 become
// 1 to 7; inserted at 0, they become 3 to 7. A range ending before first stays.
template <class C, class Tag>
void XMLSheetImplT<C, Tag>::shiftGroupRangesForInsert(bool rows, int first, int64_t count) {
  dropArrayIndex();
  const int64_t limit = rows ? ExcelUtil::kMaxRow : ExcelUtil::kMaxCol;
  for (auto& r : data_.rows)
    for (auto& c : r->cells) {
      if (!isGroupMaster(c) || !c.formula()->isset_ref()) continue;
      int rf, cf, rl, cl;
      parseRef(c.formula()->get_ref(), &rf, &cf, &rl, &cl);
      // The references pick the axis, so the edits below land in the variables that makeRef gets.
      int& lo = rows ? rf : cf;
      int& hi = rows ? rl : cl;
      if (hi < first) continue;
      // The insertion refused every cell it would push off the sheet; a shared range may reach
      // further than its cells, and stops at the edge.
      if (lo >= first) lo = int(std::min<int64_t>(lo + count, limit));
      // The sum is made in 64 bits and capped before it is narrowed to int.
      hi = int(std::min<int64_t>(hi + count, limit));
      c.formula()->set_ref(makeRef(rf, cf, rl, cl));
    }
}

template <class C, class Tag>
const std::vector<std::array<int, 4>>& XMLSheetImplT<C, Tag>::arrayRanges() const {
  if (!arraysKnown_) {
    arrays_.clear();
    for (const auto& r : data_.rows)
      for (const Cell& c : r->cells) {
        const auto* f = c.formula();
        if (!f || !f->isset_ref() || !f->isset_t() || f->get_t() != L"array") continue;
        int rf = 0, cf = 0, rl = 0, cl = 0;
        try {
          parseRef(f->get_ref(), &rf, &cf, &rl, &cl);
        } catch (const kverror&) {
          continue;  // a range that names no cells holds no cell
        }
        // An array of one cell has no member to guard and no part to lose; leaving it out keeps
        // each write's check short on sheets of many such formulas.
        if (rf == rl && cf == cl) continue;
        // The order is first row, first column, last row, last column; the checks below index by
        // position.
        arrays_.push_back({rf, cf, rl, cl});
      }
    arraysKnown_ = true;
  }
  return arrays_;
}

// The top left cell is let through because it carries the array's formula. For rows 2 to 4 of
// column 1, a write to row 3 throws and one to row 2 does not.
template <class C, class Tag>
void XMLSheetImplT<C, Tag>::refuseArrayMember(int row, int col) const {
  for (const auto& a : arrayRanges())
    if (row >= a[0] && row <= a[2] && col >= a[1] && col <= a[3] && (row != a[0] || col != a[1]))
      throw kverror("cell is part of an array formula");
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::refusePartedArrays(bool rows, int first, int last, bool insert) const {
  for (const auto& a : arrayRanges()) {
    const int lo = rows ? a[0] : a[1], hi = rows ? a[2] : a[3];
    // For an array over rows 2 to 4, an insertion at 3 parts it, while one at 2 pushes it down
    // whole. A removal of 2 to 4 takes all of it and passes; 3 to 3 or 4 to 9 throws. An insertion
    // does not use last.
    const bool parted = insert ? lo < first && hi >= first : lo <= last && hi >= first && (lo < first || hi > last);
    if (parted) throw kverror("can't change part of an array");
  }
}

// Throws when an array lies partly in the area; otherwise returns whether at least one lies wholly
// inside. Arrays of one cell are not in the list and do not count.
template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::refusePartedArrays(int rowFirst, int rowLast, int colFirst, int colLast) const {
  bool taken = false;
  for (const auto& a : arrayRanges()) {
    const bool meets = a[0] <= rowLast && a[2] >= rowFirst && a[1] <= colLast && a[3] >= colFirst;
    const bool inside = a[0] >= rowFirst && a[2] <= rowLast && a[1] >= colFirst && a[3] <= colLast;
    if (meets && !inside) throw kverror("can't change part of an array");
    taken = taken || inside;
  }
  return taken;
}

// Gives members whose master was dropped a formula of their own, derived from the recorded text
// and position. The record is swapped out first, so a second call finds nothing to do.
template <class C, class Tag>
void XMLSheetImplT<C, Tag>::expandOrphanedMembers() {
  std::vector<typename SheetData<Tag>::DroppedMaster> dropped;
  dropped.swap(data_.droppedMasters);
  if (dropped.empty()) return;
  // The pointers refer to entries of dropped, which outlives the map. Of two entries with one si
  // the first counts.
  std::map<uint32_t, const typename SheetData<Tag>::DroppedMaster*> masters;
  for (const auto& m : dropped) masters.emplace(m.si, &m);
  // A group whose master was kept needs nothing.
  for (const auto& r : data_.rows)
    for (const Cell& c : r->cells)
      if (isSharedMaster(c) && c.formula()->isset_si()) masters.erase(c.formula()->get_si());
  if (masters.empty()) return;
  const std::vector<int> rowNos = rowNumbers();
  for (size_t i = 0; i < data_.rows.size(); ++i) {
    Row& r = *data_.rows[i];
    std::vector<int> colNos;
    for (size_t k = 0; k < r.cells.size(); ++k) {
      Cell& c = r.cells[k];
      Formula* f = c.formula();
      if (!f || !f->isset_si() || !f->isset_t() || f->get_t() != L"shared" || !f->get().empty()) continue;
      auto it = masters.find(f->get_si());
      if (it == masters.end()) continue;
      if (colNos.empty()) colNos = cellColumns(r);
      const auto& m = *it->second;
      try {
        f->set(shiftFormula(m.text, int64_t(rowNos[i]) - m.row, int64_t(colNos[k]) - m.col));
        // Without these attributes the cell is an ordinary formula and no longer looks for a
        // master.
        f->unset_t();
        f->unset_si();
        f->unset_ref();
      } catch (const kverror&) {
        c.unset_f();  // a text that cannot stand there (a damaged file): the value stays
      }
    }
  }
  dropSharedIndex();
}

// The way in for all formula writers. Refusals are thrown, so the only return is true.
// "=SUM(A1;B1)" is stored as SUM(A1,B1).
template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::writeFormulaCom(int row, int col, const C* expr, IFormatT<C>* format, Cell** cellOut) {
  // The text, the range and the format are checked before anything changes: a failed write
  // leaves the cell as it was.
  checkFormulaGiven(expr);
  checkCol(col);
  checkRow(row);
  refuseArrayMember(row, col);
  if (format) styleId(format);
  std::wstring text = wide(expr);
  checkFormulaText(text);
  if (!text.empty() && text[0] == L'=') text.erase(0, 1);
  replaceOutsideQuotes(text, L';', L',');
  if (!formulaShapeIsSound(text)) throw kverror("error in formula");
  // Relative R1C1 references count from the cell being written, hence row and col.
  if (r1c1()) XMLFormula::toRefA1(text, row, col, false);
  // A string constant may hold any character the caller can write: escaped as in cells.
  StrUtil::xmlEsc(text);
  std::unique_ptr<Formula> formula(new Formula);
  formula->set(text);
  Cell* existing = findCell(row, col);
  // Has to come before the write: the old text is the source of the new master's, and replacing it
  // first would leave the other members without a formula.
  if (existing && isSharedMaster(*existing)) moveMasterFormula(row, col, *existing);
  Cell* c = write(row, col, format, true);
  c->setFormula(std::move(formula));
  dropSharedIndex();
  // Lets the writers with a value add the cached result to the same cell.
  if (cellOut) *cellOut = c;
  return true;
}

// The template bodies are in this source file, so each pair of character type and tag in use needs
// its instantiation here, or its callers do not link.
template class XMLSheetImplT<char, excelNormal_tag>;
template class XMLSheetImplT<wchar_t, excelNormal_tag>;
template class XMLSheetImplT<char, excelStrict_tag>;
template class XMLSheetImplT<wchar_t, excelStrict_tag>;

}  // namespace korvo
