// The sheet object itself: construction, its name and place in the book, the cell directory
// services and the used range. Reading a sheet substream is in SheetImplRead.cpp, writing one in
// SheetImplWrite.cpp.
#include <algorithm>

#include "core/ExcelUtil.h"
#include "core/Guard.h"
#include "core/TextConv.h"
#include "biff/sheet/Plv.h"
#include "biff/sheet/SheetRecordIds.h"
#include "biff/sheet/SheetImplT.h"

namespace korvo {

namespace {

// The optional records kept as bytes, one of each; a later one replaces an earlier one.
constexpr u16 kOptionalIds[] = {sheetid::kHeaderFooter, sheetid::kSort, sheetid::kDropDownObjIds,
                                sheetid::kAutoFilterInfo, sheetid::kEntExU2, sheetid::kDCon, Plv::kId,
                                sheetid::kCodeName};

}  // namespace

// ---- construction ----

template <class C>
SheetImplT<C>::SheetImplT(const C* name, SheetBookT<C>* book)
    : book_(book), sstMark_(book ? &book->sst() : nullptr) {
  // links_ keeps direct pointers to the book's message, format list and string table for the short
  // paths of cellType, readNum and readStr. The three are set together, so those paths test only
  // links_.message before using the others.
  if (book_) links_ = ValueLinks{&book_->message(), &book_->formatList(), &book_->sst()};
  bof_.setDocType(DocTypeWorksheet);
  indexRecord_.setRows(0, 3);
  for (u16 id : kOptionalIds) optional_.emplace_back(id);
  // kNoXf marks a column without a format of its own; getFormatID and cellFormat test for it
  // before they take a column's XF index.
  std::fill(std::begin(colXf_), std::end(colXf_), kNoXf);
  dims_ = Dimensions(book_ && biff5());
  resetSettings();
  // The name is stored as given, without the length, validity and repetition checks of setName. A
  // null name leaves name_ empty.
  if (name) name_ = name;
}

// A memberwise copy: book_ and the pointers in links_ lead to the same book as in `other`. The
// copy is not entered in the book's sheet list by this.
template <class C>
SheetImplT<C>::SheetImplT(const SheetImplT& other) = default;

template <class C>
SheetImplT<C>::~SheetImplT() = default;

// ---- what the book uses ----

template <class C>
int SheetImplT<C>::getTab() const {
  // The sheet is found by its address, not its name. A sheet that is not in the list gives 0, the
  // same as the first tab.
  const auto& sheets = book_->sheetList();
  for (size_t i = 0; i < sheets.size(); ++i)
    if (sheets[i] == this) return int(i);
  return 0;
}

template <class C>
void SheetImplT<C>::setSelected(bool selected) {
  window2_.setSelected(selected);
}

// The pointer leads into name_, so it holds only until the name changes or the sheet is destroyed.
template <class C>
const C* SheetImplT<C>::name() const {
  setOk(message());
  return name_.c_str();
}

template <class C>
void SheetImplT<C>::setName(const C* name) {
  guardedVoid(message(), [&] {
    if (!name) throw kverror("incorrect sheet name");
    // Counted in code points, so a UTF-8 sequence is never split.
    std::wstring wide;
    if constexpr (std::is_same_v<C, char>) wide = toWide(std::string(name));
    else wide = name;
    // The cut comes before the checks, so that they judge the name that will be stored: two
    // 40-character names with the same first 31 characters count as repeated.
    const bool cut = wide.size() > 31;
    if (cut) wide.resize(31);
    // Spreadsheet programs refuse a book whose sheet names are malformed or repeated.
    if (!ExcelUtil::validSheetName(wide)) throw kverror("incorrect sheet name");
    // The sheet itself is passed over, so giving it the name it already has is not refused as a
    // repetition.
    for (const SheetImplT<C>* other : book_->sheetList()) {
      if (other == this) continue;
      const C* otherName = other->name_.c_str();
      std::wstring otherWide;
      if constexpr (std::is_same_v<C, char>) otherWide = toWide(std::string(otherName));
      else otherWide = otherName;
      if (sicmp(otherWide, wide)) throw kverror("book already contains such sheet name");
    }
    // name_ changes only after the last check, so a refused name leaves the old one in place.
    if constexpr (std::is_same_v<C, char>) name_ = toUtf8(wide);
    else name_ = wide;
    message() = cut ? "warning: sheet's name is cut to 31 characters" : kOk;
  });
}

template <class C>
SheetState SheetImplT<C>::hidden() const {
  return guarded(message(), SHEETSTATE_VISIBLE, [&] {
    // The book answers -1 for a sheet it does not hold, which has to be caught before the mask: -1
    // & 3 would give 3.
    int state = book_->sheetState(this);
    if (state < 0) throw kverror("book not found");
    return SheetState(state & 3);
  });
}

// ---- directory services ----

template <class C>
void SheetImplT<C>::checkRanges(int row, int col) {
  // The cast turns a negative index into a very large one, so a single comparison refuses both
  // ends: -1 becomes 4294967295.
  if (unsigned(row) >= SheetIndex::kRows) throw kverror("row must be in range 0-65535");
  if (unsigned(col) >= SheetIndex::kCols) throw kverror("col must be in range 0-255");
}

// A walk through the Row records, so its cost grows with their number. Null means that the row has
// no record, which says nothing about its cells. The result points into rows_.
template <class C>
Row* SheetImplT<C>::findRow(int row) {
  for (Row& r : rows_)
    if (int(r.row()) == row) return &r;
  return nullptr;
}

// A slot of the cell directory packs the kind of a cell and its position in the record list of
// that kind. A formula cell keeps its XF index in the formula record inside its block. setXfOf
// below must know the same kinds.
template <class C>
u16 SheetImplT<C>::xfOf(u32 slot) const {
  const u32 pos = SheetIndex::positionOf(slot);
  switch (SheetIndex::kindOf(slot)) {
    case CellKind::RK: return rks_.at(pos).xf();
    case CellKind::Number: return numbers_.at(pos).xf();
    case CellKind::LabelSst: return labelSsts_.at(pos).xf();
    case CellKind::Blank: return blanks_.at(pos).xf();
    case CellKind::BoolErr: return boolErrs_.at(pos).xf();
    case CellKind::Formula: return formulas_.at(pos).formula().XFIndex();
    case CellKind::Label: return labels_.at(pos).xf();
    default: throw kverror("unknown type of cell");
  }
}

template <class C>
void SheetImplT<C>::setXfOf(u32 slot, u16 xf) {
  const u32 pos = SheetIndex::positionOf(slot);
  switch (SheetIndex::kindOf(slot)) {
    case CellKind::RK: rks_.at(pos).setFormat(xf); break;
    case CellKind::Number: numbers_.at(pos).setFormat(xf); break;
    case CellKind::LabelSst: labelSsts_.at(pos).setFormat(xf); break;
    case CellKind::Blank: blanks_.at(pos).setFormat(xf); break;
    case CellKind::BoolErr: boolErrs_.at(pos).setFormat(xf); break;
    case CellKind::Formula: formulas_.at(pos).formula().setXFIndex(xf); break;
    case CellKind::Label: labels_.at(pos).setFormat(xf); break;
    default: throw kverror("unknown type of cell");
  }
}

// The format a write without a format uses: that of the cell present, else that of its column,
// else kDefaultXf.
template <class C>
u16 SheetImplT<C>::getFormatID(u16 row, u16 col) const {
  u32 slot = index_(row, col);
  if (SheetIndex::isCell(slot)) return xfOf(slot);
  if (col > 256) return kDefaultXf;
  return colXf_[col] == kNoXf ? kDefaultXf : u16(colXf_[col] & 0xFFFF);
}

// Collects the used range with ends one past the last used row and column. Cells at (1,1) and
// (4,3) give rows 1 to 5 and columns 1 to 4.
template <class C>
void SheetImplT<C>::recalcDimensions() {
  u32 rowFirst = 0, rowEnd = 0;
  u16 colFirst = 0, colEnd = 0;
  bool anyCell = false;
  for (unsigned r = 0; r < SheetIndex::kRows; ++r) {
    unsigned width = 0;
    const u32* slots = index_.rowSlots(r, width);
    if (!slots) continue;
    bool rowHasCell = false;
    for (unsigned c = 0; c < width; ++c) {
      // The low bit of a slot tells that it is taken.
      if (!(slots[c] & 1)) continue;
      if (!anyCell || c < colFirst) colFirst = u16(c);
      if (!anyCell || c + 1 > colEnd) colEnd = u16(c + 1);
      // Rows are walked upwards, so the first cell met fixes the first row. Columns have no such
      // order across rows and are compared for each cell.
      if (!anyCell) rowFirst = r;
      anyCell = true;
      rowHasCell = true;
    }
    if (rowHasCell) rowEnd = r + 1;
  }
  // A Row record moves only the end of the rows; the first row and the columns stay as the cells
  // left them.
  for (const Row& row : rows_)
    if (u32(row.row()) + 1 > rowEnd) rowEnd = u32(row.row()) + 1;
  // Merged ranges count too.
  for (const MergeCells& m : merges_) {
    for (const MergeCells::Range& range : m.ranges()) {
      // A range read from a file may reach past the grid: only the part on it counts (a last
      // column of 0xFFFF would otherwise wrap the column count to none).
      if (range.removed || range.rwFirst >= SheetIndex::kRows || range.colFirst >= SheetIndex::kCols) continue;
      const u32 rf = range.rwFirst, rl = std::min<u32>(range.rwLast, SheetIndex::kRows - 1);
      const u16 cf = range.colFirst, cl = u16(std::min<unsigned>(range.colLast, SheetIndex::kCols - 1));
      // Equal first and end mean that nothing is used yet, and the 0 in rowFirst is then no real
      // row. On an empty sheet a merge of rows 3 to 5 gives first 3 and end 6; without the second
      // test the first row would stay 0.
      if (rowFirst > rf || rowFirst == rowEnd) rowFirst = rf;
      if (rl + 1 > rowEnd) rowEnd = rl + 1;
      if (colFirst > cf || colFirst == colEnd) colFirst = cf;
      if (u32(cl) + 1 > colEnd) colEnd = u16(cl + 1);
    }
  }
  dims_.set(rowFirst, rowEnd, colFirst, colEnd);
}

// The used range is worked out on demand. firstRow, lastRow, firstCol and lastCol share dims_ and
// dimsStale_, so whichever is asked first does the walk for the others too.
template <class C>
int SheetImplT<C>::firstRow() const {
  return guarded(message(), -1, [&] {
    if (dimsStale_) {
      const_cast<SheetImplT*>(this)->recalcDimensions();
      // Cleared only after the recount has returned, so a recount that throws leaves the range
      // marked stale.
      dimsStale_ = false;
    }
    return int(dims_.firstRow());
  });
}

template <class C>
int SheetImplT<C>::lastRow() const {
  return guarded(message(), -1, [&] {
    if (dimsStale_) {
      const_cast<SheetImplT*>(this)->recalcDimensions();
      dimsStale_ = false;
    }
    return int(dims_.lastRow());
  });
}

template <class C>
int SheetImplT<C>::firstCol() const {
  return guarded(message(), -1, [&] {
    if (dimsStale_) {
      const_cast<SheetImplT*>(this)->recalcDimensions();
      dimsStale_ = false;
    }
    return int(dims_.firstCol());
  });
}

template <class C>
int SheetImplT<C>::lastCol() const {
  return guarded(message(), -1, [&] {
    if (dimsStale_) {
      const_cast<SheetImplT*>(this)->recalcDimensions();
      dimsStale_ = false;
    }
    return int(dims_.lastCol());
  });
}

// The member templates are defined in source files, so the two character types are instantiated
// here for other files to link with.
template class SheetImplT<char>;
template class SheetImplT<wchar_t>;

}  // namespace korvo
