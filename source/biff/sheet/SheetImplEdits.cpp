// Structure edits of an .xls sheet: inserting and removing rows and columns, copying a cell and
// clearing an area. An insertion or removal is one CellEdit that every record naming cells
// follows alike: the cells (with the groups of shared and array formulas), the Row and ColInfo
// records, the merged ranges, the notes, the hyperlinks and this sheet's references in the
// book's defined names. References inside cell formulas are not rewritten.
#include <algorithm>
#include <iterator>

#include "core/Guard.h"
#include "core/LittleEndian.h"
#include "biff/sheet/SheetImplT.h"
#include "formula/PtgIds.h"
#include "formula/PtgWalker.h"

namespace korvo {

namespace {

// The checks every insert and remove makes before anything changes.
void checkEdit(const CellEdit& edit, int first, int last) {
  if (edit.onRows()) {
    if (last < first) throw kverror("rowLast must be greater than or equal to rowFirst");
    if (unsigned(first) >= SheetIndex::kRows || unsigned(last) >= SheetIndex::kRows)
      throw kverror("row must be in range 0-65535");
  } else {
    if (last < first) throw kverror("colLast must be greater than or equal to colFirst");
    if (unsigned(first) >= SheetIndex::kCols || unsigned(last) >= SheetIndex::kCols)
      throw kverror("col must be in range 0-255");
  }
}

}  // namespace

// What a structure edit does to one formula cell of a group: a member that moves with its
// master follows it (its PtgExp is pointed at the master's new place), a master moves the
// group's range; a member that the edit parts from its master gets tokens of its own.
template <class C>
struct SheetImplT<C>::FormulaGroupFix {
  u32 position;  // in formulas_
  bool master;
  u16 row, col;  // the new place of the master
};

// ---- the hooks of notes and hyperlinks ----

template <class C>
void SheetImplT<C>::relocateNotes(const std::function<bool(unsigned& row, unsigned& col)>& place) {
  std::vector<NoteSh> notes;
  notes.reserve(notes_.size());
  // A note that goes takes its comment's objects with it; one that moves, its comment's box.
  for (NoteSh& note : notes_) {
    unsigned row = note.row, col = note.col;
    // A drawing that can only be written as read keeps its objects where they are.
    const bool objectsFollow = !note.biff5 && objects_.editable();
    if (!place(row, col)) {
      if (objectsFollow) removeCommentObjects(note.idObj);
      continue;
    }
    if (row != note.row || col != note.col) {
      if (objectsFollow) moveCommentObjects(note.idObj, int(row) - note.row, int(col) - note.col);
      note.row = u16(row);
      note.col = u16(col);
      note.changed = true;
    }
    notes.push_back(std::move(note));
  }
  notes_.swap(notes);
  // Note records that did not parse travel as their bytes (row and column first).
  std::vector<RawRecord> kept;
  kept.reserve(raw_.size());
  bool dropping = false;
  for (RawRecord& r : raw_) {
    const u16 id = r.record.id();
    if (id == kContinueId && dropping) continue;
    dropping = false;
    std::vector<char>& d = r.record.data();
    if (id == NoteSh::kId && d.size() >= 4) {
      unsigned row = le::get<u16>(d.data()), col = le::get<u16>(d.data() + 2);
      if (!place(row, col)) {
        dropping = true;
        continue;
      }
      le::put<u16>(d.data(), u16(row));
      le::put<u16>(d.data() + 2, u16(col));
    }
    kept.push_back(std::move(r));
  }
  raw_.swap(kept);
}

template <class C>
void SheetImplT<C>::moveHyperlinks(const CellEdit& edit) {
  std::vector<HLink> kept;
  kept.reserve(hlinks_.size());
  for (HLink& link : hlinks_) {
    unsigned r0 = link.rowFirst(), r1 = link.rowLast(), c0 = link.colFirst(), c1 = link.colLast();
    if (!edit.moveRange(r0, r1, c0, c1)) continue;
    link.setRowFirst(u16(r0));
    link.setRowLast(u16(r1));
    link.setColFirst(u16(c0));
    link.setColLast(u16(c1));
    kept.push_back(std::move(link));
  }
  hlinks_.swap(kept);
}

// ---- cells ----

template <class C>
void SheetImplT<C>::setCellPos(u32 slot, u16 row, u16 col) {
  const u32 pos = SheetIndex::positionOf(slot);
  switch (SheetIndex::kindOf(slot)) {
    case CellKind::RK: rks_.at(pos).setRowCol(row, col); break;
    case CellKind::Number: numbers_.at(pos).setRowCol(row, col); break;
    case CellKind::LabelSst: labelSsts_.at(pos).setRowCol(row, col); break;
    case CellKind::Blank: blanks_.at(pos).setRowCol(row, col); break;
    case CellKind::BoolErr: boolErrs_.at(pos).setRowCol(row, col); break;
    case CellKind::Label: labels_.at(pos).setRowCol(row, col); break;
    case CellKind::Formula: {
      Formula<C>& f = formulas_.at(pos).formula();
      f.setRow(row);
      f.setCol(col);
      break;
    }
    default: break;
  }
}

template <class C>
void SheetImplT<C>::moveCells(const CellEdit& edit) {
  auto giveRowItsCells = [&](unsigned row) {
    unsigned width = 0;
    const u32* slots = index_.rowSlots(row, width);
    for (unsigned c = 0; c < width; ++c)
      if (SheetIndex::isCell(slots[c])) setCellPos(slots[c], u16(row), u16(c));
  };
  if (edit.onRows()) {
    // Whole row blocks move; bottom up for an insertion, top down for a removal, so that no
    // row lands on one not moved yet.
    if (edit.inserts()) {
      for (unsigned r = SheetIndex::kRows; r-- > edit.first;) {
        if (!index_(r)) continue;
        unsigned to = r;
        if (!edit.movePos(to)) {
          index_.dropRow(r);
          continue;
        }
        index_.moveRow(r, to);
        giveRowItsCells(to);
      }
    } else {
      for (unsigned r = edit.first; r <= edit.last; ++r) index_.dropRow(r);
      for (unsigned r = edit.last + 1; r < SheetIndex::kRows; ++r) {
        if (!index_(r)) continue;
        unsigned to = r;
        edit.movePos(to);
        index_.moveRow(r, to);
        giveRowItsCells(to);
      }
    }
    return;
  }
  std::vector<u32> moved(SheetIndex::kCols);
  for (unsigned r = 0; r < SheetIndex::kRows; ++r) {
    unsigned width = 0;
    const u32* slots = index_.rowSlots(r, width);
    if (!slots || width <= edit.first) continue;
    std::fill(moved.begin(), moved.end(), 0u);
    for (unsigned c = 0; c < width; ++c) {
      if (!SheetIndex::isCell(slots[c])) continue;
      unsigned to = c;
      if (edit.movePos(to)) moved[to] = slots[c];
    }
    for (unsigned c = edit.first; c < width; ++c) index_(r, c) = 0;
    for (unsigned c = edit.first; c < SheetIndex::kCols; ++c) {
      if (!moved[c]) continue;
      index_(r, c) = moved[c];
      setCellPos(moved[c], u16(r), u16(c));
    }
  }
}

template <class C>
std::vector<typename SheetImplT<C>::FormulaGroupFix> SheetImplT<C>::prepareFormulaGroups(const CellEdit& edit) {
  std::vector<FormulaGroupFix> fixes;
  struct OwnTokens {
    u32 position;
    std::wstring text;
  };
  std::vector<OwnTokens> parted;
  for (unsigned r = 0; r < SheetIndex::kRows; ++r) {
    unsigned width = 0;
    const u32* slots = index_.rowSlots(r, width);
    for (unsigned c = 0; c < width; ++c) {
      if (!SheetIndex::isCell(slots[c]) || SheetIndex::kindOf(slots[c]) != CellKind::Formula) continue;
      const u32 pos = SheetIndex::positionOf(slots[c]);
      const FormulaBlock<C>& block = formulas_.at(pos);
      u16 mr = 0, mc = 0;
      if (!block.formula().isExp(mr, mc)) continue;
      unsigned nr = r, nc = c;
      if (!edit.moveCell(nr, nc)) continue;  // the cell goes
      const u32 masterSlot = index_(mr, mc);
      if (!SheetIndex::isCell(masterSlot) || SheetIndex::kindOf(masterSlot) != CellKind::Formula) continue;
      const FormulaBlock<C>& master = formulas_.at(SheetIndex::positionOf(masterSlot));
      if (mr == r && mc == c) {
        // An array or table keeps its shape: removing some of its cells parts it too.
        RefU g;
        if (master.hasArrayOrTable() && master.groupRange(g)) {
          unsigned r0 = g.rowFirst(), r1 = g.rowLast(), c0 = g.colFirst(), c1 = g.colLast();
          if (edit.moveRange(r0, r1, c0, c1) &&
              (r1 - r0 != unsigned(g.rowLast() - g.rowFirst()) || c1 - c0 != unsigned(g.colLast() - g.colFirst())))
            throw kverror("can't change part of an array");
        }
        fixes.push_back(FormulaGroupFix{pos, true, u16(nr), u16(nc)});
        continue;
      }
      unsigned nmr = mr, nmc = mc;
      const bool masterStays = edit.moveCell(nmr, nmc);
      if (masterStays && long(nmr) - mr == long(nr) - r && long(nmc) - mc == long(nc) - c) {
        fixes.push_back(FormulaGroupFix{pos, false, u16(nmr), u16(nmc)});
        continue;
      }
      // An array or table computes its cells together: the edit may not part them. A shared
      // formula's member keeps the formula it would show as a member at its new place.
      if (!master.hasShrFmla()) throw kverror("can't change part of an array");
      parted.push_back(OwnTokens{pos, formulaTextOf(block, u16(nr), u16(nc))});
    }
  }
  FormulaBook& resolver = book_->formulaBook(this);
  for (const OwnTokens& p : parted) formulas_.at(p.position).formula().setOwnTokens(p.text, resolver);
  return fixes;
}

template <class C>
void SheetImplT<C>::finishFormulaGroups(const CellEdit& edit, const std::vector<FormulaGroupFix>& fixes) {
  for (const FormulaGroupFix& fix : fixes) {
    FormulaBlock<C>& block = formulas_.at(fix.position);
    block.formula().setExp(fix.row, fix.col);
    RefU range;
    if (!fix.master || !block.groupRange(range)) continue;
    unsigned r0 = range.rowFirst(), r1 = range.rowLast(), c0 = range.colFirst(), c1 = range.colLast();
    if (!edit.moveRange(r0, r1, c0, c1)) continue;
    block.setGroupRange(RefU(u16(r0), u16(r1), u8(c0), u8(c1)));
  }
}

// ---- Row, ColInfo, merges, names ----

template <class C>
void SheetImplT<C>::moveRowRecords(const CellEdit& edit) {
  if (!edit.onRows()) return;
  // The records move whole: height, format, hidden state, outline level and the bytes after
  // the fields go with the row.
  if (!rowTails_.empty()) {
    std::unordered_map<u16, RecordTail> moved;
    for (auto& kept : rowTails_) {
      unsigned r = kept.first;
      if (edit.movePos(r)) moved.emplace(u16(r), std::move(kept.second));
    }
    rowTails_.swap(moved);
  }
  rows_.erase(std::remove_if(rows_.begin(), rows_.end(),
                             [&](Row& row) {
                               unsigned r = row.row();
                               if (!edit.movePos(r)) return true;
                               row.setRow(u16(r));
                               return false;
                             }),
              rows_.end());
}

template <class C>
void SheetImplT<C>::moveColInfos(const CellEdit& edit) {
  if (edit.onRows()) return;
  // Inserted columns take no record of their neighbours: a record across the insertion point
  // is cut there first, and its right part moves on.
  if (edit.inserts()) splitColInfos(edit.first, SheetIndex::kCols - 1);
  colInfos_.erase(std::remove_if(colInfos_.begin(), colInfos_.end(),
                                 [&](ColInfo& ci) {
                                   unsigned lo = ci.colFirst(), hi = ci.colLast();
                                   if (!edit.moveSpan(lo, hi)) return true;
                                   ci.setCols(u16(lo), u16(hi));
                                   return false;
                                 }),
                  colInfos_.end());
  setColumnDefaults();
}

template <class C>
void SheetImplT<C>::moveMerges(const CellEdit& edit) {
  std::vector<MergeCells::Range> second;
  for (MergeCells& m : merges_) {
    for (MergeCells::Range& range : m.ranges()) {
      unsigned r0 = range.rwFirst, r1 = range.rwLast, c0 = range.colFirst, c1 = range.colLast;
      unsigned& lo = edit.onRows() ? r0 : c0;
      unsigned& hi = edit.onRows() ? r1 : c1;
      if (edit.inserts() && lo < edit.first && hi >= edit.first) {
        // A range across the insertion point is cut in two around the new rows or columns;
        // the lower part moves on, clipped at the edge.
        MergeCells::Range lower = range;
        unsigned newHi = std::min<unsigned>(hi + edit.count(), edit.edge());
        if (edit.last + 1 <= newHi) {
          (edit.onRows() ? lower.rwFirst : lower.colFirst) = u16(edit.last + 1);
          (edit.onRows() ? lower.rwLast : lower.colLast) = u16(newHi);
          second.push_back(lower);
        }
        hi = edit.first - 1;
      } else if (!edit.moveRange(r0, r1, c0, c1)) {
        range.removed = true;
        continue;
      }
      range.rwFirst = u16(r0);
      range.rwLast = u16(r1);
      range.colFirst = u16(c0);
      range.colLast = u16(c1);
    }
    m.dropRemoved();
  }
  for (const MergeCells::Range& r : second) SheetImplT::setMerge(r.rwFirst, r.rwLast, r.colFirst, r.colLast);
}

template <class C>
void SheetImplT<C>::moveNames(const CellEdit& edit) {
  const SupBookBlock* self = getSelfRefSupBookBlock();
  if (!self) return;
  const std::vector<XTI>& xtis = self->externSheet.xtis;
  const std::vector<SupBookBlock>& blocks = book_->supBookBlocksRef();
  const int tab = getTab();
  auto onThisSheet = [&](size_t ixti) {
    if (ixti >= xtis.size()) return false;
    const XTI& x = xtis[ixti];
    return x.iSupBook < blocks.size() && blocks[x.iSupBook].isSelfRef() && x.itabFirst == tab && x.itabLast == tab;
  };
  const bool rows = edit.onRows();
  for (Lbl<C>& lbl : book_->lblRef()) {
    ParsedBytes bytes = lbl.formula.bytes();
    Bytes& t = bytes.rgce;
    bool changed = false;
    PtgWalker walk(t);
    try {
      while (!walk.done()) {
        const PtgSpan span = walk.next();
        const size_t p = span.at;
        const bool ref = ptg::is(t[p], ptg::kRef3d) && span.size >= 7;
        const bool area = ptg::is(t[p], ptg::kArea3d) && span.size >= 11;
        if ((!ref && !area) || !onThisSheet(le::get<u16>(&t[p + 1]))) continue;
        auto at = [&](size_t i) { return unsigned(le::get<u16>(&t[p + i])); };
        auto put = [&](size_t i, unsigned v) { le::put<u16>(&t[p + i], u16(v)); };
        bool gone = false;
        if (ref) {
          // Row in bytes 3-4; the column in the low byte of bytes 5-6, its flags above it.
          unsigned pos = rows ? at(3) : (at(5) & 0xFF);
          gone = !edit.movePos(pos);
          if (!gone) put(rows ? 3 : 5, rows ? pos : ((at(5) & 0xFF00) | pos));
        } else {
          // Rows in bytes 3-6, columns (with their flags) in bytes 7-10. An area over whole
          // columns does not move with rows, nor one over whole rows with columns.
          unsigned lo = rows ? at(3) : (at(7) & 0xFF), hi = rows ? at(5) : (at(9) & 0xFF);
          if (rows ? (lo == 0 && hi == 0xFFFF) : (lo == 0 && hi == 0xFF)) continue;
          gone = !edit.moveSpan(lo, hi);
          if (!gone) {
            put(rows ? 3 : 7, rows ? lo : ((at(7) & 0xFF00) | lo));
            put(rows ? 5 : 9, rows ? hi : ((at(9) & 0xFF00) | hi));
          }
        }
        // A reference left without cells becomes the error token of the same size and class.
        if (gone) t[p] = ptg::inClass(ref ? ptg::kRefErr3d : ptg::kAreaErr3d, t[p] & ptg::kClassMask);
        changed = true;
      }
    } catch (const kverror&) {
      // Tokens past damaged bytes are left as they are; what was moved before them stays.
    }
    if (changed) lbl.formula.setBytes(std::move(bytes));
  }
}

template <class C>
void SheetImplT<C>::checkNothingPushedOff(const CellEdit& edit) const {
  if (!edit.inserts()) return;
  const char* rangeMessage = edit.onRows() ? "row must be in range 0-65535" : "col must be in range 0-255";
  // Whatever lies at or after `from` on the edited axis passes the last row or column.
  const unsigned from = std::max(edit.first, edit.edge() + 1 - edit.count());
  auto passes = [&](unsigned lo, unsigned hi) { return hi >= from && lo <= edit.edge(); };
  if (edit.onRows()) {
    for (unsigned r = from; r < SheetIndex::kRows; ++r) {
      unsigned width = 0;
      const u32* slots = index_.rowSlots(r, width);
      for (unsigned c = 0; c < width; ++c)
        if (SheetIndex::isCell(slots[c])) throw kverror(rangeMessage);
    }
    // A row given a height, a format, a hidden mark or an outline level says something too.
    for (const Row& row : rows_)
      if (row.row() >= from && rowCarriesProperties(row)) throw kverror(rangeMessage);
  } else {
    for (unsigned r = 0; r < SheetIndex::kRows; ++r) {
      unsigned width = 0;
      const u32* slots = index_.rowSlots(r, width);
      for (unsigned c = from; c < width; ++c)
        if (SheetIndex::isCell(slots[c])) throw kverror(rangeMessage);
    }
  }
  for (const MergeCells& m : merges_)
    for (const MergeCells::Range& range : m.ranges())
      if (!range.removed && (edit.onRows() ? passes(range.rwFirst, range.rwLast) : passes(range.colFirst, range.colLast)))
        throw kverror(rangeMessage);
  for (const NoteSh& note : notes_)
    if (edit.onRows() ? passes(note.row, note.row) : passes(note.col, note.col)) throw kverror(rangeMessage);
  for (const RawRecord& r : raw_) {
    const std::vector<char>& d = r.record.data();
    if (r.record.id() != NoteSh::kId || d.size() < 4) continue;
    const unsigned at = edit.onRows() ? le::get<u16>(d.data()) : le::get<u16>(d.data() + 2);
    if (passes(at, at)) throw kverror(rangeMessage);
  }
  for (const HLink& link : hlinks_)
    if (edit.onRows() ? passes(link.rowFirst(), link.rowLast()) : passes(link.colFirst(), link.colLast()))
      throw kverror(rangeMessage);
}

template <class C>
bool SheetImplT<C>::applyEdit(CellEdit::Kind kind, int first, int last) {
  const CellEdit edit{kind, unsigned(first), unsigned(last)};
  checkEdit(edit, first, last);
  checkNothingPushedOff(edit);
  const std::vector<FormulaGroupFix> fixes = prepareFormulaGroups(edit);
  moveCells(edit);
  finishFormulaGroups(edit, fixes);
  moveRowRecords(edit);
  moveColInfos(edit);
  moveMerges(edit);
  relocateNotes([&](unsigned& row, unsigned& col) { return edit.moveCell(row, col); });
  moveHyperlinks(edit);
  moveNames(edit);
  if (kind == CellEdit::RemoveRows) {
    index_.optimize();
    removeUnusedRows();
  }
  // Cells pushed off or removed may have been the last users of shared strings.
  book_->sst().forgetReferences();
  dimsStale_ = true;
  setOk(message());
  return true;
}

template <class C>
bool SheetImplT<C>::insertRow(int rowFirst, int rowLast) {
  return guarded(message(), false, [&] { return applyEdit(CellEdit::InsertRows, rowFirst, rowLast); });
}

template <class C>
bool SheetImplT<C>::insertCol(int colFirst, int colLast) {
  return guarded(message(), false, [&] { return applyEdit(CellEdit::InsertCols, colFirst, colLast); });
}

template <class C>
bool SheetImplT<C>::removeRow(int rowFirst, int rowLast) {
  return guarded(message(), false, [&] { return applyEdit(CellEdit::RemoveRows, rowFirst, rowLast); });
}

template <class C>
bool SheetImplT<C>::removeCol(int colFirst, int colLast) {
  return guarded(message(), false, [&] { return applyEdit(CellEdit::RemoveCols, colFirst, colLast); });
}

// ---- clearing ----

template <class C>
bool SheetImplT<C>::rowCarriesProperties(const Row& row) const {
  const Row plain = freshRow(row.row());
  return row.height() != plain.height() || (row.flags() & 0x00F7) != (plain.flags() & 0x00F7) ||
         row.isFormatted();
}

template <class C>
void SheetImplT<C>::removeUnusedRows() {
  rows_.erase(std::remove_if(rows_.begin(), rows_.end(),
                             [&](const Row& r) { return !index_(r.row()) && !rowCarriesProperties(r); }),
              rows_.end());
  // A record that goes takes the bytes it had after its fields with it: a record the row gets
  // later is a new one.
  if (rowTails_.empty()) return;
  std::vector<bool> held(SheetIndex::kRows, false);
  for (const Row& r : rows_) held[r.row()] = true;
  for (auto t = rowTails_.begin(); t != rowTails_.end();) t = held[t->first] ? std::next(t) : rowTails_.erase(t);
}

template <class C>
void SheetImplT<C>::clearIndexes(unsigned rowFirst, unsigned rowLast, unsigned colFirst, unsigned colLast,
                                 bool blanksOnly) {
  rowLast = std::min(rowLast, SheetIndex::kRows - 1);
  colLast = std::min(colLast, SheetIndex::kCols - 1);
  for (unsigned r = rowFirst; r <= rowLast; ++r) {
    unsigned width = 0;
    const u32* slots = index_.rowSlots(r, width);
    for (unsigned c = colFirst; c <= colLast && c < width; ++c) {
      const u32 slot = slots[c];
      if (!SheetIndex::isCell(slot)) continue;
      if (blanksOnly && SheetIndex::kindOf(slot) != CellKind::Blank) continue;
      // A shared formula's master hands its role on before it goes.
      if (SheetIndex::kindOf(slot) == CellKind::Formula) delSharedFormula(u16(r), u16(c));
      index_(r, c) = 0;
      slots = index_.rowSlots(r, width);
    }
  }
}

template <class C>
bool SheetImplT<C>::clear(int rowFirst, int rowLast, int colFirst, int colLast) {
  return guarded(message(), false, [&] {
    if (rowLast < rowFirst) throw kverror("rowLast must be greater than or equal to rowFirst");
    if (colLast < colFirst) throw kverror("colLast must be greater than or equal to colFirst");
    checkRanges(rowFirst, colFirst);
    checkRanges(rowLast, colLast);
    const unsigned r0 = unsigned(rowFirst), r1 = unsigned(rowLast), c0 = unsigned(colFirst), c1 = unsigned(colLast);
    // An array or table computes its cells together: clearing may take all of it or none.
    for (unsigned r = r0; r <= r1; ++r) {
      unsigned width = 0;
      const u32* slots = index_.rowSlots(r, width);
      for (unsigned c = c0; c <= c1 && c < width; ++c) {
        if (!SheetIndex::isCell(slots[c]) || SheetIndex::kindOf(slots[c]) != CellKind::Formula) continue;
        // The group's master: the cell itself, or the one its PtgExp names.
        const FormulaBlock<C>* master = &formulas_.at(SheetIndex::positionOf(slots[c]));
        u16 mr = 0, mc = 0;
        if (master->formula().isExp(mr, mc) && (mr != r || mc != c)) {
          const u32 m = slotOf(mr, mc);
          if (!SheetIndex::isCell(m) || SheetIndex::kindOf(m) != CellKind::Formula) continue;
          master = &formulas_.at(SheetIndex::positionOf(m));
        }
        RefU g;
        if (master->hasArrayOrTable() && master->groupRange(g) &&
            (g.rowFirst() < r0 || g.rowLast() > r1 || g.colFirst() < c0 || g.colLast() > c1))
          throw kverror("can't change part of an array");
      }
    }
    clearIndexes(r0, r1, c0, c1, false);
    relocateNotes([&](unsigned& row, unsigned& col) { return !(row >= r0 && row <= r1 && col >= c0 && col <= c1); });
    for (MergeCells& m : merges_) {
      for (MergeCells::Range& range : m.ranges()) {
        if (!range.intersects(r0, r1, c0, c1)) continue;
        clearIndexes(range.rwFirst, range.rwLast, range.colFirst, range.colLast, true);
        range.removed = true;
      }
      m.dropRemoved();
    }
    // Once for the whole clear: both walk every row of the sheet, so doing it per merged range
    // made clearing many ranges cost their number times the sheet.
    index_.optimize();
    removeUnusedRows();
    book_->sst().forgetReferences();
    dimsStale_ = true;
    return true;
  });
}

// ---- copying ----

template <class C>
bool SheetImplT<C>::copyCell(int rowSrc, int colSrc, int rowDst, int colDst) {
  return guarded(message(), false, [&] {
    checkRanges(rowSrc, colSrc);
    checkRanges(rowDst, colDst);
    const u16 sr = u16(rowSrc), sc = u16(colSrc), dr = u16(rowDst), dc = u16(colDst);
    const u32 src = slotOf(sr, sc);
    if (!SheetIndex::isCell(src)) throw kverror("empty cell");
    const CellKind kind = SheetIndex::kindOf(src);
    if (kind == CellKind::Label) throw kverror("unknown type of cell");
    if (sr == dr && sc == dc) return true;
    refuseArrayMember(dr, dc);
    const u32 pos = SheetIndex::positionOf(src);

    // A member of a shared or array formula copied elsewhere is no member there: it gets the
    // tokens of the formula it showed.
    FormulaBlock<C> copied;
    if (kind == CellKind::Formula) {
      const FormulaBlock<C>& from = formulas_.at(pos);
      u16 mr = 0, mc = 0;
      if (from.formula().isExp(mr, mc)) {
        copied.replaceFormula(from.formula());
        copied.formula().setOwnTokens(formulaTextOf(from, sr, sc), book_->formulaBook(this));
      } else {
        copied = from;
      }
      copied.formula().setRow(dr);
      copied.formula().setCol(dc);
    }
    // A shared formula's master that is overwritten hands its role on first.
    delSharedFormula(dr, dc);
    const u32 dst = slotOf(dr, dc);
    const bool inPlace = SheetIndex::isCell(dst) && SheetIndex::kindOf(dst) == kind;
    const u32 at = SheetIndex::positionOf(dst);
    auto place = [&](auto& records, CellKind k) {
      auto record = records.at(pos);
      record.setRowCol(dr, dc);
      // The copy is a new record: the bytes either record had after its fields stay behind.
      if (inPlace) {
        records.at(at) = record;
        dropCellTail(dst);
      }
      else appendCell(records, record, k);
    };
    switch (kind) {
      case CellKind::RK: place(rks_, kind); break;
      case CellKind::Number: place(numbers_, kind); break;
      case CellKind::LabelSst: place(labelSsts_, kind); break;
      case CellKind::Blank: place(blanks_, kind); break;
      case CellKind::BoolErr: place(boolErrs_, kind); break;
      case CellKind::Formula:
        if (inPlace) {
          formulas_.at(at) = std::move(copied);
        } else {
          formulas_.push_back(std::move(copied));
          index_(dr, dc) = SheetIndex::makeSlot(CellKind::Formula, u32(formulas_.size() - 1));
        }
        break;
      default: throw kverror("unknown type of cell");
    }
    // Two cells may now name one shared string.
    if (kind == CellKind::LabelSst || SheetIndex::kindOf(dst) == CellKind::LabelSst) book_->sst().forgetReferences();
    dims_.update(dr, dc);
    return true;
  });
}

template class SheetImplT<char>;
template class SheetImplT<wchar_t>;

}  // namespace korvo
