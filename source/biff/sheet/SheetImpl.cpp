// The sheet object itself: construction, the cell directory services, the used range, and the
// reading and writing of a sheet substream.
#include <algorithm>

#include "biff/book/RecordIo.h"
#include "api/ExcelUtil.h"
#include "api/Guard.h"
#include "api/TextConv.h"
#include "biff/book/BiffText.h"
#include "formula/Biff5Formula.h"
#include "biff/sheet/MulCellRecords.h"
#include "biff/sheet/SheetImplT.h"

namespace korvo {

namespace {

constexpr u16 kEofId = 0x000A;
constexpr u16 kBofId = 0x0809;
constexpr u16 kWindow2Id = 0x023E;
constexpr u16 kDefaultXf = 15;
constexpr u32 kNoXf = 0xFFFFFFFFu;
constexpr u16 kCountryId = 0x008C;
constexpr u16 kRStringId = 0x00D6;

// The optional records kept as bytes, one of each; a later one replaces an earlier one.
constexpr u16 kHeaderFooter = 0x089C, kSort = 0x0090, kDropDownObjIds = 0x0874,
              kAutoFilterInfo = 0x009D, kEntExU2 = 0x01C2, kDCon = 0x0050, kPLV = 0x088B,
              kCodeName = 0x01BA;
constexpr u16 kOptionalIds[] = {kHeaderFooter, kSort, kDropDownObjIds, kAutoFilterInfo,
                                kEntExU2, kDCon, kPLV, kCodeName};

// The place among the written records of a record the sheet keeps as bytes, by identifier;
// `previous` is the place of the record before it, which Continue records and the pieces of
// drawings follow.
template <class C>
u8 placeOf(u16 id, u8 previous) {
  using S = SheetImplT<C>;
  switch (id) {
    case 0x003C:  // Continue
    case 0x0812:  // ContinueFrt
    case 0x0875:  // ContinueFrt11
    case 0x087F:  // ContinueFrt12
      return previous;
    case 0x001A: case 0x001B:
      return S::PlacePageBreaks;
    case 0x0014: case 0x0015: case 0x0083: case 0x0084: case 0x00A1: case 0x004D:
    case 0x0026: case 0x0027: case 0x0028: case 0x0029:
      return S::PlacePageSetup;
    case 0x0012: case 0x0013: case 0x0063: case 0x00DD: case 0x00E9:
      return S::PlaceProtection;
    case 0x009B: case 0x009E:  // FilterMode, AutoFilter: with AutoFilterInfo
      return 12;
    case 0x00EC: case 0x005D: case 0x01B6: case 0x00ED: case 0x007F:
      return S::PlaceDrawing;
    case 0x001C:
      return S::PlaceNotes;
    case kWindow2Id:
      return S::PlaceWindow2;
    case 0x00A0:
      return S::PlaceScl;
    case 0x0041:
      return S::PlacePane;
    case 0x001D:
      return S::PlaceSelection;
    case 0x00E5:
      return S::PlaceMerge;
    case 0x00EF:
      return S::PlacePhonetic;
    case 0x01B8: case 0x0800:
      return S::PlaceHLink;
    case 0x0862:
      return S::PlaceSheetExt;
    case 0x0867: case 0x0868:
      return S::PlaceFeat;
    case 0x0871: case 0x0872: case 0x0877: case 0x0878: case 0x087E: case 0x0895:
      return S::PlaceFeat11;
    default:
      return S::PlaceOther;
  }
}


u16 get16(const std::vector<char>& d, size_t at) { return u16(u8(d[at]) | (u8(d[at + 1]) << 8)); }
void put16(std::vector<char>& d, u16 v) {
  d.push_back(char(v & 0xFF));
  d.push_back(char(v >> 8));
}

// Obj, TxO and ImData: BIFF5 drawing objects, whose BIFF8 form needs a drawing the BIFF5 sheet
// does not have.
bool isBiff5Object(u16 id) { return id == 0x005D || id == 0x01B6 || id == 0x007F; }

// A BIFF5 RString: the cell head, a 16-bit count and that many bytes of the book's code page,
// then an 8-bit run count and runs of a byte position and a font index, one byte each. Gives
// the text and the runs in the BIFF8 layout (a 16-bit count, then a 16-bit character position
// and a 16-bit font index per run): a run's position counts bytes in BIFF5 and characters in
// BIFF8, which differ in a double-byte code page. False for a record too short for its head or
// its text; runs past the record's end are not taken.
bool biff5RichString(const std::vector<char>& d, u16 codePage, std::u16string& units, std::string& runs) {
  if (d.size() < 8 || size_t(get16(d, 6)) > d.size() - 8) return false;
  const size_t n = get16(d, 6);
  units.clear();
  bifftext::appendCodePage(d.data() + 8, n, codePage, units);
  const size_t at = 8 + n;
  const size_t count = at < d.size() ? std::min<size_t>(u8(d[at]), (d.size() - at - 1) / 2) : 0;
  std::vector<char> out;
  put16(out, u16(count));
  for (size_t i = 0; i < count; ++i) {
    std::u16string before;
    bifftext::appendCodePage(d.data() + 8, std::min<size_t>(u8(d[at + 1 + 2 * i]), n), codePage, before);
    put16(out, u16(before.size()));
    put16(out, u8(d[at + 2 + 2 * i]));
  }
  runs.assign(out.begin(), out.end());
  return true;
}

// The BIFF8 tokens of BIFF5 ones; false when they have no BIFF8 form here.
bool tokensToBiff8(const char* rgce, size_t n, FormulaBook& book, Bytes& out) {
  try {
    const ParsedBytes converted =
        biff5ToBiff8(Bytes(reinterpret_cast<const u8*>(rgce), reinterpret_cast<const u8*>(rgce) + n), Bytes(), book);
    if (!converted.rgcb.empty() || converted.rgce.size() > 0xFFFF) return false;  // no array data in these records
    out = converted.rgce;
    return true;
  } catch (const kverror&) {
    return false;
  }
}

// DV's BIFF8 form. Some writers (gnumeric) store data validation in BIFF5 sheets in the BIFF8
// layout but with BIFF5 strings (a 16-bit count and code-page bytes, no option byte) and BIFF5
// tokens. The four strings become 16-bit characters; an empty one is written as one NUL
// character, the form every reader takes for empty. False when a field runs past the record or
// a formula has no BIFF8 form.
bool dvToBiff8(const std::vector<char>& d, u16 codePage, FormulaBook& book, std::vector<char>& out) {
  if (d.size() < 4) return false;
  out.assign(d.begin(), d.begin() + 4);
  size_t at = 4;
  for (int i = 0; i < 4; ++i) {
    if (at + 2 > d.size() || get16(d, at) > d.size() - at - 2) return false;
    const size_t n = get16(d, at);
    std::u16string units;
    bifftext::appendCodePage(d.data() + at + 2, n, codePage, units);
    if (units.empty()) units.push_back(0);
    put16(out, u16(units.size()));
    out.push_back(1);
    for (char16_t u : units) put16(out, u16(u));
    at += 2 + n;
  }
  for (int i = 0; i < 2; ++i) {
    if (at + 4 > d.size() || get16(d, at) > d.size() - at - 4) return false;
    const size_t n = get16(d, at);
    Bytes rgce;
    if (!tokensToBiff8(d.data() + at + 4, n, book, rgce)) return false;
    put16(out, u16(rgce.size()));
    out.insert(out.end(), d.begin() + long(at) + 2, d.begin() + long(at) + 4);
    out.insert(out.end(), rgce.begin(), rgce.end());
    at += 4 + n;
  }
  out.insert(out.end(), d.begin() + long(at), d.end());  // the ranges: the same layout in both
  return out.size() <= kMaxRecordData;
}

// CF's BIFF8 form: the two formulas, the last bytes of the record, take BIFF8 tokens; the
// format block between the head and them keeps its layout.
bool cfToBiff8(const std::vector<char>& d, FormulaBook& book, std::vector<char>& out) {
  if (d.size() < 6) return false;
  const size_t n1 = get16(d, 2), n2 = get16(d, 4);
  if (n1 + n2 > d.size() - 6) return false;
  const size_t formulas = d.size() - n1 - n2;
  Bytes rgce1, rgce2;
  if (!tokensToBiff8(d.data() + formulas, n1, book, rgce1) || !tokensToBiff8(d.data() + formulas + n1, n2, book, rgce2))
    return false;
  out.assign(d.begin(), d.begin() + 2);
  put16(out, u16(rgce1.size()));
  put16(out, u16(rgce2.size()));
  out.insert(out.end(), d.begin() + 6, d.begin() + long(formulas));
  out.insert(out.end(), rgce1.begin(), rgce1.end());
  out.insert(out.end(), rgce2.begin(), rgce2.end());
  return out.size() <= kMaxRecordData;
}

// AutoFilter's BIFF8 form: a condition on text (a DOPER of type 6) has its characters after the
// two DOPERs, code-page bytes in BIFF5, an option byte and 16-bit characters in BIFF8; the
// DOPER's count follows the characters. False when the characters run past the record.
bool autoFilterToBiff8(const std::vector<char>& d, u16 codePage, std::vector<char>& out) {
  constexpr size_t kHead = 24, kDoper = 10;
  if (d.size() < kHead) return false;
  out.assign(d.begin(), d.begin() + kHead);
  size_t at = kHead;
  for (size_t doper = 4; doper < kHead; doper += kDoper) {
    if (d[doper] != 6) continue;
    const size_t n = u8(d[doper + 6]);
    if (n > d.size() - at) return false;
    std::u16string units;
    bifftext::appendCodePage(d.data() + at, n, codePage, units);
    if (units.size() > 255) return false;
    out[doper + 6] = char(units.size());
    at += n;
    if (units.empty()) continue;  // no characters: no option byte either
    out.push_back(1);
    for (char16_t u : units) put16(out, u16(u));
  }
  return at == d.size();
}

// The BIFF8 form of a record kept as bytes from a BIFF5 sheet, written into a BIFF8 file.
// Returns false for a record that has no BIFF8 form without the drawing layer (the BIFF5 object
// and note records) or none in a BIFF8 sheet (the sheet's link table), which is then not kept.
bool rawToBiff8(Biff& record, u16 codePage, FormulaBook& book) {
  std::vector<char>& d = record.data();
  std::vector<char> out;
  switch (record.id()) {
    case 0x0000:
      // A BIFF2-era Dimensions some writers still put in BIFF5 sheets: the sheet has its own,
      // and a BIFF8 reader takes identifier 0 for the BIFF8 Dimensions, which it is not.
      return record.data().empty();
    case 0x023E:  // Window2: grbit, top row, left column, then an RGB header colour (BIFF5)
      if (d.size() != 10) return true;
      out.assign(d.begin(), d.begin() + 6);
      put16(out, 0x40);  // the default header colour; BIFF8 names a palette entry
      out.resize(18, 0);
      break;
    case 0x0014:  // Header, Footer: an 8-bit count and 8-bit characters (BIFF5)
    case 0x0015: {
      if (d.empty()) return true;
      const size_t n = std::min<size_t>(u8(d[0]), d.size() - 1);
      put16(out, u16(n));
      out.push_back(0);  // 8-bit characters
      out.insert(out.end(), d.begin() + 1, d.begin() + 1 + long(n));
      break;
    }
    case 0x001A:  // VerticalPageBreaks, HorizontalPageBreaks: a count and u16 positions (BIFF5)
    case 0x001B: {
      if (d.size() < 2) return true;
      const size_t n = std::min<size_t>(get16(d, 0), (d.size() - 2) / 2);
      put16(out, u16(n));
      for (size_t i = 0; i < n; ++i) {
        put16(out, get16(d, 2 + 2 * i));
        put16(out, 0);                                   // the break spans the whole sheet:
        put16(out, record.id() == 0x001A ? 0xFFFF : 0xFF);  // rows for columns, columns for rows
      }
      break;
    }
    case 0x00D6: {  // RString kept as bytes: a text holding a NUL, which a cell's text cannot
      // The same head; the text as 16-bit characters after a 16-bit count and an option byte.
      std::u16string units;
      std::string runs;
      if (!biff5RichString(d, codePage, units, runs)) return false;
      out.assign(d.begin(), d.begin() + 6);
      put16(out, u16(units.size()));
      out.push_back(1);
      for (char16_t u : units) put16(out, u16(u));
      out.insert(out.end(), runs.begin(), runs.end());
      if (out.size() > kMaxRecordData) return false;
      break;
    }
    case 0x009E:  // AutoFilter
      if (!autoFilterToBiff8(d, codePage, out)) return false;
      break;
    case 0x01BE:  // DV
      if (!dvToBiff8(d, codePage, book, out)) return false;
      break;
    case 0x01B1:  // CF
      if (!cfToBiff8(d, book, out)) return false;
      break;
    case 0x001C: case 0x005D: case 0x01B6: case 0x007F:
      return false;
    // ExternCount and ExternSheet of the sheet's own: its formulas no longer use them once in
    // BIFF8 form, and BIFF8 keeps ExternSheet, in another layout, in the globals alone.
    case 0x0016: case 0x0017:
      return false;
    default:
      return true;
  }
  d.swap(out);
  return true;
}

}  // namespace

// ---- construction ----

template <class C>
SheetImplT<C>::SheetImplT(const C* name, SheetBookT<C>* book)
    : book_(book), sstMark_(book ? &book->sst() : nullptr) {
  if (book_) links_ = ValueLinks{&book_->message(), &book_->formatList(), &book_->sst()};
  bof_.setDocType(DocTypeWorksheet);
  indexRecord_.setRows(0, 3);
  for (u16 id : kOptionalIds) optional_.emplace_back(id);
  std::fill(std::begin(colXf_), std::end(colXf_), kNoXf);
  dims_ = Dimensions(book_ && biff5());
  resetSettings();
  if (name) name_ = name;
}

template <class C>
SheetImplT<C>::SheetImplT(const SheetImplT& other) = default;

template <class C>
SheetImplT<C>::~SheetImplT() = default;

// ---- what the book uses ----

template <class C>
int SheetImplT<C>::getTab() const {
  const auto& sheets = book_->sheetList();
  for (size_t i = 0; i < sheets.size(); ++i)
    if (sheets[i] == this) return int(i);
  return 0;
}

template <class C>
void SheetImplT<C>::setSelected(bool selected) {
  window2_.setSelected(selected);
}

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
    const bool cut = wide.size() > 31;
    if (cut) wide.resize(31);
    // Spreadsheet programs refuse a book whose sheet names are malformed or repeated.
    if (!ExcelUtil::validSheetName(wide)) throw kverror("incorrect sheet name");
    for (const SheetImplT<C>* other : book_->sheetList()) {
      if (other == this) continue;
      const C* otherName = other->name_.c_str();
      std::wstring otherWide;
      if constexpr (std::is_same_v<C, char>) otherWide = toWide(std::string(otherName));
      else otherWide = otherName;
      if (sicmp(otherWide, wide)) throw kverror("book already contains such sheet name");
    }
    if constexpr (std::is_same_v<C, char>) name_ = toUtf8(wide);
    else name_ = wide;
    message() = cut ? "warning: sheet's name is cut to 31 characters" : kOk;
  });
}

template <class C>
SheetState SheetImplT<C>::hidden() const {
  return guarded(message(), SHEETSTATE_VISIBLE, [&] {
    int state = book_->sheetState(this);
    if (state < 0) throw kverror("book not found");
    return SheetState(state & 3);
  });
}

// ---- settings held as records ----

template <class C>
bool SheetImplT<C>::printGridlines() const {
  return guarded(message(), false, [&] { return printGrid_.value() != 0; });
}

template <class C>
void SheetImplT<C>::setPrintGridlines(bool print) {
  guardedVoid(message(), [&] { printGrid_.setValue(print ? 1 : 0); });
}

template <class C>
bool SheetImplT<C>::printRowCol() const {
  return guarded(message(), false, [&] { return printRowCol_.value() != 0; });
}

template <class C>
void SheetImplT<C>::setPrintRowCol(bool print) {
  guardedVoid(message(), [&] { printRowCol_.setValue(print ? 1 : 0); });
}

template <class C>
bool SheetImplT<C>::groupSummaryBelow() const {
  return guarded(message(), false, [&] { return (wsBool_.value() & WsBool::kRowSumsBelow) != 0; });
}

template <class C>
void SheetImplT<C>::setGroupSummaryBelow(bool below) {
  guardedVoid(message(), [&] {
    const u16 v = wsBool_.value();
    wsBool_.setValue(below ? u16(v | WsBool::kRowSumsBelow) : u16(v & ~WsBool::kRowSumsBelow));
  });
}

template <class C>
bool SheetImplT<C>::groupSummaryRight() const {
  return guarded(message(), false, [&] { return (wsBool_.value() & WsBool::kColSumsRight) != 0; });
}

template <class C>
void SheetImplT<C>::setGroupSummaryRight(bool right) {
  guardedVoid(message(), [&] {
    const u16 v = wsBool_.value();
    wsBool_.setValue(right ? u16(v | WsBool::kColSumsRight) : u16(v & ~WsBool::kColSumsRight));
  });
}

// ---- directory services ----

template <class C>
void SheetImplT<C>::checkRanges(int row, int col) {
  if (unsigned(row) >= SheetIndex::kRows) throw kverror("row must be in range 0-65535");
  if (unsigned(col) >= SheetIndex::kCols) throw kverror("col must be in range 0-255");
}

template <class C>
Row* SheetImplT<C>::findRow(int row) {
  for (Row& r : rows_)
    if (int(r.row()) == row) return &r;
  return nullptr;
}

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

template <class C>
u16 SheetImplT<C>::getFormatID(u16 row, u16 col) const {
  u32 slot = index_(row, col);
  if (SheetIndex::isCell(slot)) return xfOf(slot);
  if (col > 256) return kDefaultXf;
  return colXf_[col] == kNoXf ? kDefaultXf : u16(colXf_[col] & 0xFFFF);
}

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
      if (!(slots[c] & 1)) continue;
      if (!anyCell || c < colFirst) colFirst = u16(c);
      if (!anyCell || c + 1 > colEnd) colEnd = u16(c + 1);
      if (!anyCell) rowFirst = r;
      anyCell = true;
      rowHasCell = true;
    }
    if (rowHasCell) rowEnd = r + 1;
  }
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
      if (rowFirst > rf || rowFirst == rowEnd) rowFirst = rf;
      if (rl + 1 > rowEnd) rowEnd = rl + 1;
      if (colFirst > cf || colFirst == colEnd) colFirst = cf;
      if (u32(cl) + 1 > colEnd) colEnd = u16(cl + 1);
    }
  }
  dims_.set(rowFirst, rowEnd, colFirst, colEnd);
}

template <class C>
int SheetImplT<C>::firstRow() const {
  return guarded(message(), -1, [&] {
    if (dimsStale_) {
      const_cast<SheetImplT*>(this)->recalcDimensions();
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

// ---- reading ----

template <class C>
void SheetImplT<C>::resetForRead() {
  // The records read name string indexes the table has not counted. A table still being
  // decoded is not touched: the book forgets its counts once it is complete.
  if (book_ && !readContext_.pendingSst) book_->sst().forgetReferences();
  labelSsts_.clear();
  rows_.clear();
  rowTails_.clear();
  blanks_.clear();
  labels_.clear();
  richRuns_.clear();
  rks_.clear();
  numbers_.clear();
  cellTails_.clear();
  dbCells_.clear();
  raw_.clear();
  objects_ = Objects();
  drawingChanged();
  drawingAt_ = SIZE_MAX;
  notes_.clear();
  loadWarning_.clear();
  boolErrs_.clear();
  formulas_.clear();
  colInfos_.clear();
  merges_.clear();
  index_.clear();
  std::fill(std::begin(colXf_), std::end(colXf_), kNoXf);
  dxGCol_.reset();
  for (OptionalRaw& o : optional_) o.present = false;
  uncalcedPresent_ = false;
  resetSettings(true);
}

template <class C>
typename SheetImplT<C>::OptionalRaw* SheetImplT<C>::optionalRaw(u16 id) {
  for (OptionalRaw& o : optional_)
    if (o.record.id() == id) return &o;
  return nullptr;
}

template <class C>
void SheetImplT<C>::holdSubstream(u16 docType, const std::vector<std::pair<u16, std::string>>& records) {
  bof_.setDocType(docType);
  raw_.clear();
  for (const auto& r : records) {
    RawRecord kept{PlaceOther, Biff(r.first)};
    kept.record.data().assign(r.second.begin(), r.second.end());
    raw_.push_back(std::move(kept));
  }
}

template <class C>
void SheetImplT<C>::readRaw(Xls& xls, u16 id, u16 size, u8 place) {
  RawRecord r{place, Biff(id)};
  r.record.read(xls, size);
  raw_.push_back(std::move(r));
}

template <class C>
template <class Records>
void SheetImplT<C>::fileCell(Records& records, const typename Records::value_type& record,
                             CellKind kind, int firstRow, int endRow, RecordTail* tail) {
  if (!isRowInRange(record.row(), firstRow, endRow)) return;
  const u32 slot = SheetIndex::makeSlot(kind, u32(records.size()));
  index_(record.row(), record.col()) = slot;
  records.push_back(record);
  if (tail && !tail->empty()) cellTails_[slot] = std::move(*tail);
}

template <class C>
void SheetImplT<C>::readRString(Xls& xls, u16 size, int firstRow, int endRow) {
  // The record with the Continue records after it, as bytes first: one that does not parse is
  // kept so, as records the sheet does not model are.
  std::vector<RawRecord> group;
  group.push_back(RawRecord{PlaceOther, Biff(kRStringId)});
  bool whole = group.back().record.read(xls, size) == size;
  while (whole && xls.peekInt16() == kContinueId) {
    u16 id = 0, length = 0;
    xls.readInt16(&id);
    xls.readInt16(&length);
    group.push_back(RawRecord{PlaceOther, Biff(id)});
    whole = group.back().record.read(xls, length) == length;
  }
  Label<C> cell(false, pool());
  std::string runs;
  bool parsed = false;
  if (whole && readContext_.biff5) {
    // BIFF5 Continue records carry more of the text with no option byte: the bytes join.
    std::vector<char> joined;
    for (const RawRecord& r : group) joined.insert(joined.end(), r.record.data().begin(), r.record.data().end());
    std::u16string units;
    // A NUL would end the cell's text early: such a record stays bytes, taken to BIFF8 whole.
    parsed = biff5RichString(joined, xls.codePage(), units, runs) && units.find(u'\0') == std::u16string::npos;
    if (parsed) {
      cell.setRowCol(get16(joined, 0), get16(joined, 2));
      cell.setFormat(get16(joined, 4));
      cell.setUnits(units);
    } else if (group.size() > 1) {
      // Kept as one record of the joined bytes: its BIFF8 form is made from all of them, and no
      // Continue record in the BIFF5 layout is left to follow it.
      group.resize(1);
      group[0].record.data() = std::move(joined);
    }
  } else if (whole) {
    std::string bytes(group[0].record.data().begin(), group[0].record.data().end());
    for (size_t i = 1; i < group.size(); ++i) {
      const std::vector<char>& d = group[i].record.data();
      bytes += std::string{char(kContinueId & 0xFF), char(kContinueId >> 8), char(d.size() & 0xFF), char(d.size() >> 8)};
      bytes.append(d.begin(), d.end());
    }
    bytes += std::string("\x0A\0\0\0", 4);  // an EOF header ends the parse where the group ends
    Xls in;
    in.readFrom(bytes, xls.fileSize());
    try {
      cell.readRich(in, size, runs);
      // Every Continue record of the group was the cell's, and no NUL cut its text short (one
      // that would is kept as bytes, whole).
      parsed = in.peekInt16() == kEofId && bifftext::units16(cell.text()) == get16(group[0].record.data(), 6);
    } catch (const kverror&) {
      parsed = false;
    }
  }
  if (!parsed || cell.col() >= SheetIndex::kCols) {
    for (RawRecord& r : group) raw_.push_back(std::move(r));
    return;
  }
  if (!isRowInRange(cell.row(), firstRow, endRow)) return;
  richRuns_[SheetIndex::makeSlot(CellKind::Label, u32(labels_.size()))] = std::move(runs);
  fileCell(labels_, cell, CellKind::Label, firstRow, endRow);
}

template <class C>
void SheetImplT<C>::setColumnDefaults() {
  std::fill(std::begin(colXf_), std::end(colXf_), kNoXf);
  for (const ColInfo& ci : colInfos_)
    for (unsigned c = ci.colFirst(); c <= ci.colLast() && c <= 256; ++c) colXf_[c] = ci.xf();
}

// A cell record's column must have a slot: a record naming a column past 255 is damage.
template <class R>
static void checkCellColumn(const R& record, const char* name) {
  if (record.col() >= SheetIndex::kCols) throw kverror(recordError(name));
}

template <class C>
bool SheetImplT<C>::readWorksheetRecord(Xls& xls, u16 id, u16 size, int firstRow, int endRow) {
  const bool b5 = readContext_.biff5;
  switch (id) {
    case 0x0006: {
      FormulaBlock<C> block;
      block.read(xls, size, pool(), b5);
      const Formula<C>& f = block.formula();
      if (f.col() >= SheetIndex::kCols) throw kverror(recordError("Formula"));
      if (!isRowInRange(f.row(), firstRow, endRow)) return true;
      // A formula record has no Continue record: one longer than a record's data could never
      // be saved, so the book is refused here rather than at every save.
      if (size > kMaxRecordData)
        throw kverror("read error: the formula of cell " +
                      toUtf8(ExcelUtil::rowColToAddr(int(f.row()), int(f.col()), true, true)) +
                      " is longer than one record holds");
      index_(f.row(), f.col()) = SheetIndex::makeSlot(CellKind::Formula, u32(formulas_.size()));
      formulas_.push_back(std::move(block));
      return true;
    }
    case 0x000C: calcCount_.read(xls, size); return true;
    case 0x000D: calcMode_.read(xls, size); return true;
    case 0x000F: calcRefMode_.read(xls, size); return true;
    case 0x0010: calcDelta_.read(xls, size); return true;
    case 0x0011: calcIter_.read(xls, size); return true;
    case 0x002A: printRowCol_.read(xls, size); return true;
    case 0x002B: printGrid_.read(xls, size); return true;
    case 0x0055: defColWidth_.read(xls, size); return true;
    case 0x005F: calcSaveRecalc_.read(xls, size); return true;
    case 0x0080: guts_.read(xls, size); return true;
    case 0x0081: wsBool_.read(xls, size); return true;
    case 0x0082: gridSet_.read(xls, size); return true;
    case 0x0099: dxGCol_.read(xls, size); return true;
    case 0x0225: defaultRowHeight_.read(xls, size); return true;
    case 0x0200: {
      dims_.read(xls, size, b5);
      // Room for a Row record per row of the used range, no more than the 20-byte records the
      // rest of the stream could hold, so that the rows are not copied as they arrive.
      if (rows_.empty() && dims_.lastRow() > dims_.firstRow()) {
        const u64 end = std::min<u64>(xls.size(), xls.fileSize());
        const u64 left = end > xls.readPos() ? end - xls.readPos() : 0;
        rows_.reserve(static_cast<size_t>(std::min<u64>(dims_.lastRow() - dims_.firstRow(), left / 20)));
        // The cells of the range, no more than the 10-byte records the stream could hold: a
        // large sheet's records and directory go to large pages from the start.
        const u64 cols = dims_.lastCol() > dims_.firstCol() ? dims_.lastCol() - dims_.firstCol() : 0;
        const u64 cells = std::min<u64>(u64(dims_.lastRow() - dims_.firstRow()) * cols, left / 10);
        cellArena_.expect(static_cast<size_t>(cells * 16));
        index_.expect(static_cast<size_t>(cells));
      }
      return true;
    }
    case 0x020B: indexRecord_.read(xls, size, b5); return true;
    case 0x007D: {
      ColInfo ci;
      ci.read(xls, size);
      colInfos_.push_back(ci);
      for (unsigned c = ci.colFirst(); c <= ci.colLast() && c <= 256; ++c) colXf_[c] = ci.xf();
      return true;
    }
    case 0x00BD: {
      MulRk run;
      run.read(xls, size);
      if (!isRowInRange(run.row(), firstRow, endRow)) return true;
      for (size_t i = 0; i < run.entries().size(); ++i) {
        if (run.colFirst() + i >= SheetIndex::kCols) throw kverror(recordError("MulRk"));
        fileCell(rks_, run.cell(i), CellKind::RK, firstRow, endRow);
      }
      return true;
    }
    case 0x00BE: {
      MulBlank run;
      run.read(xls, size);
      if (!isRowInRange(run.row(), firstRow, endRow)) return true;
      for (size_t i = 0; i < run.entries().size(); ++i) {
        if (run.colFirst() + i >= SheetIndex::kCols) throw kverror(recordError("MulBlank"));
        fileCell(blanks_, run.cell(i), CellKind::Blank, firstRow, endRow);
      }
      return true;
    }
    case MergeCells::kId: {
      MergeCells merge;
      merge.read(xls, size);
      merges_.push_back(std::move(merge));
      return true;
    }
    case 0x00D7: {
      DBCell db;
      db.read(xls, size);
      dbCells_.push_back(db);
      return true;
    }
    case 0x00FD: {
      LabelSst cell;
      RecordTail tail;
      cell.read(xls, size, tail);
      checkCellColumn(cell, "LabelSst");
      // The table was read with the globals: an index past it is damage, found here rather
      // than at every later read of the cell.
      if (cell.isst() >= readContext_.sstCount) {
        PendingSstIndexes* pending = readContext_.pendingSst;
        if (!pending) throw kverror(recordError("LabelSst"));
        pending->seen = std::max<u64>(pending->seen, u64(cell.isst()) + 1);
      }
      fileCell(labelSsts_, cell, CellKind::LabelSst, firstRow, endRow, &tail);
      return true;
    }
    case 0x0201: {
      Blank cell;
      RecordTail tail;
      cell.read(xls, size, tail);
      checkCellColumn(cell, "Blank");
      fileCell(blanks_, cell, CellKind::Blank, firstRow, endRow, &tail);
      return true;
    }
    case 0x0203: {
      Number cell;
      RecordTail tail;
      cell.read(xls, size, tail);
      checkCellColumn(cell, "Number");
      fileCell(numbers_, cell, CellKind::Number, firstRow, endRow, &tail);
      return true;
    }
    case 0x0204: {
      Label<C> cell(b5, pool());
      cell.read(xls, size, b5);
      checkCellColumn(cell, "Label");
      fileCell(labels_, cell, CellKind::Label, firstRow, endRow);
      return true;
    }
    case 0x00D6:
      readRString(xls, size, firstRow, endRow);
      return true;
    case 0x0205: {
      BoolErr cell;
      RecordTail tail;
      cell.read(xls, size, tail);
      checkCellColumn(cell, "BoolErr");
      fileCell(boolErrs_, cell, CellKind::BoolErr, firstRow, endRow, &tail);
      return true;
    }
    case 0x027E: {
      RK cell;
      RecordTail tail;
      cell.read(xls, size, tail);
      checkCellColumn(cell, "RK");
      fileCell(rks_, cell, CellKind::RK, firstRow, endRow, &tail);
      return true;
    }
    case 0x0208: {
      Row row;
      RecordTail tail;
      row.read(xls, size, tail);
      if (isRowInRange(row.row(), firstRow, endRow)) {
        rows_.push_back(row);
        // A damaged file may hold two records of one row: the first keeps its bytes.
        if (!tail.empty()) rowTails_.emplace(row.row(), std::move(tail));
        // The row's cells usually follow: their slots are made at the row's width.
        index_.reserveRow(row.row(), row.colMac());
      }
      return true;
    }
    default:
      break;
  }
  if (readSettingsRecord(xls, id, size)) return true;
  if (OptionalRaw* o = optionalRaw(id)) {
    o->record.read(xls, size);
    o->present = true;
    return true;
  }
  return false;
}

template <class C>
void SheetImplT<C>::checkSstIndexes(const PendingSstIndexes& pending, u32 count) {
  if (pending.seen > count) throw kverror(recordError("LabelSst"));
}

template <class C>
void SheetImplT<C>::read(Xls& xls, int firstRow, int endRow) {
  read(xls, firstRow, endRow, nullptr);
}

template <class C>
void SheetImplT<C>::read(Xls& xls, int firstRow, int endRow, PendingSstIndexes* pending) {
  readContext_.pendingSst = pending;
  resetForRead();
  formulas_.reserve(1100);
  raw_.reserve(600);
  const bool b5 = biff5();
  readContext_.biff5 = b5;
  // The table must not be looked at while it is being decoded.
  readContext_.sstCount = pending ? 0 : book_->sst().count();
  dims_ = Dimensions(b5);
  bof_ = Bof();
  bof_.setDocType(DocTypeWorksheet);

  std::vector<Biff5Note> biff5Notes;
  int depth = 0;    // BOFs met minus EOFs met: 1 inside the sheet's own substream
  int nested = 0;   // open substreams embedded in a worksheet (charts of its drawing)
  u8 place = PlaceOther;  // place of the last record kept as bytes
  bool lastWasRaw = false;
  bool endedAtEof = false;
  while (!xls.eof()) {
    u16 id = 0, size = 0;
    if (xls.readInt16(&id) < 2) break;
    if (xls.readInt16(&size) < 2) {
      if (id == 0) throw kverror(recordio::kEndOfData);
      break;
    }
    if (recordio::endOfData(xls, id, size)) throw kverror(recordio::kEndOfData);

    const bool worksheet = bof_.docType() == DocTypeWorksheet;
    if (worksheet && nested > 0) {
      // An embedded chart travels whole with the drawing records before it.
      if (id == kBofId) ++nested;
      if (id == kEofId) --nested;
      readRaw(xls, id, size, place);
      continue;
    }
    if (id == kEofId) {
      if (--depth <= 0) {
        if (size != 0) skipBytes(xls, size);
        endedAtEof = true;
        break;
      }
      if (!worksheet) {
        readRaw(xls, id, size, PlaceOther);
        continue;
      }
    }
    if (id == kBofId) {
      if (depth == 0) {
        ++depth;
        xls.setCheckPoint(size);
        bof_.read(xls, size);
        if (bof_.docType() != DocTypeWorksheet) {
          xls.restoreCheckPoint();
          readRaw(xls, id, size, PlaceOther);
        }
        continue;
      }
      ++depth;
      if (worksheet) {
        --depth;  // counted by `nested` instead
        ++nested;
        readRaw(xls, id, size, lastWasRaw ? place : u8(PlaceDrawing));
        place = raw_.back().place;
        lastWasRaw = true;
      } else {
        readRaw(xls, id, size, PlaceOther);
      }
      continue;
    }
    if (!worksheet) {
      readRaw(xls, id, size, PlaceOther);
      continue;
    }
    if (id == Uncalced::kId) {
      uncalced_.read(xls, size);
      uncalcedPresent_ = true;
      lastWasRaw = false;
      continue;
    }
    if (readWorksheetRecord(xls, id, size, firstRow, endRow)) {
      lastWasRaw = false;
      continue;
    }
    // The output is BIFF8, and a BIFF5 sheet has no drawing layer of this form.
    if (!b5 && id == 0x00EC) {
      if (objects_.absent) {
        drawingAt_ = size_t(std::count_if(raw_.begin(), raw_.end(),
                                          [](const RawRecord& r) { return r.place == PlaceDrawing; }));
      }
      drawingChanged();
      objects_.read(xls, size);
      lastWasRaw = false;
      continue;
    }
    if (id == NoteSh::kId) {
      if (b5) readBiff5Note(xls, size, biff5Notes);
      else readNote(xls, size);
      lastWasRaw = false;
      continue;
    }
    // Country belongs to the book's globals; one inside a sheet (some BIFF5 writers put one
    // there) makes other readers stop when it disagrees with the book's, so it is not kept.
    if (id == kCountryId) {
      skipBytes(xls, size);
      lastWasRaw = false;
      continue;
    }
    place = placeOf<C>(id, lastWasRaw ? place : u8(PlaceOther));
    readRaw(xls, id, size, place);
    lastWasRaw = true;
  }

  // The output is BIFF8: formulas read from a BIFF5 file take the BIFF8 tokens now, so that
  // every formula the sheet holds has one form, whether read or written through the interface.
  if (b5 && bof_.docType() == DocTypeWorksheet) {
    for (FormulaBlock<C>& block : formulas_) block.toBiff8(book_->formulaBook(this));
    std::vector<RawRecord> kept;
    bool dropping = false;
    bool droppedObjects = false;
    bool droppedRules = false;
    bool droppedRichText = false;
    // The DVal and CondFmt heads count the DV and CF records after them: a dropped one is
    // taken off its head's count, and a CondFmt left with none goes too.
    size_t dval = SIZE_MAX, condFmt = SIZE_MAX;
    for (RawRecord& r : raw_) {
      // Continue records go with the record they continue.
      if (r.record.id() != 0x003C) {
        dropping = !rawToBiff8(r.record, xls.codePage(), book_->formulaBook(this));
        if (dropping && isBiff5Object(r.record.id())) droppedObjects = true;
        const u16 id = r.record.id();
        if (dropping && (id == 0x01BE || id == 0x01B1 || id == 0x009E)) droppedRules = true;
        if (dropping && id == 0x00D6) droppedRichText = true;
        if (dropping && id == 0x01BE && dval < kept.size()) {
          std::vector<char>& d = kept[dval].record.data();
          if (d.size() >= 18 && le::get<u32>(&d[14]) > 0) le::put<u32>(&d[14], le::get<u32>(&d[14]) - 1);
        }
        if (dropping && id == 0x01B1 && condFmt < kept.size()) {
          std::vector<char>& d = kept[condFmt].record.data();
          if (d.size() >= 2 && get16(d, 0) > 0) le::put<u16>(d.data(), u16(get16(d, 0) - 1));
          if (d.size() >= 2 && get16(d, 0) == 0 && condFmt + 1 == kept.size()) {
            kept.pop_back();
            condFmt = SIZE_MAX;
          }
        }
        if (!dropping && id == 0x01B2) dval = kept.size();
        if (!dropping && id == 0x01B0) condFmt = kept.size();
      }
      if (!dropping) kept.push_back(std::move(r));
    }
    raw_.swap(kept);
    if (droppedRichText) loadWarning_ = "warning: a BIFF5 rich text cell without a BIFF8 form is not kept";
    if (droppedRules) loadWarning_ = "warning: a BIFF5 data validation, conditional format or filter condition without a BIFF8 form is not kept";
    if (droppedObjects) loadWarning_ = "warning: BIFF5 drawing objects other than notes are not kept";
    biff5NotesToComments(biff5Notes, xls.codePage());
  }
  // A substream that the stream's end cut short (a record's length may have run past its EOF,
  // taking it in) is closed where it ends, and so are the substreams open inside it: otherwise
  // what is saved after it would read as its records.
  if (bof_.docType() != DocTypeWorksheet) {
    const int open = endedAtEof ? 1 : std::max(depth, 1);
    for (int i = 0; i < open; ++i) raw_.push_back(RawRecord{PlaceOther, Biff(kEofId)});
  } else {
    for (int i = 0; i < nested; ++i) raw_.push_back(RawRecord{place, Biff(kEofId)});
  }
  formulas_.shrink_to_fit();
  raw_.shrink_to_fit();
  rows_.shrink_to_fit();
  // Rows whose Row record reserved slots but that got no cell hold no block, as before.
  index_.optimize();
  index_.releaseSpare();
  cellArena_.settle();
  cellArena_.releaseSpare();
  labelSsts_.shrink_to_fit();
  numbers_.shrink_to_fit();
  labels_.shrink_to_fit();
  boolErrs_.shrink_to_fit();
  rks_.shrink_to_fit();
  blanks_.shrink_to_fit();
  dimsStale_ = true;
}

// ---- writing ----

template <class C>
void SheetImplT<C>::writeRaw(Xls& xls, u8 place) const {
  writeSettings(xls, place);
  for (const RawRecord& r : raw_)
    if (r.place == place) r.record.write(xls);
}

template <class C>
void SheetImplT<C>::readNote(Xls& xls, u16 size) {
  Biff record(NoteSh::kId);
  if (record.read(xls, size) != size) {
    raw_.push_back(RawRecord{PlaceNotes, std::move(record)});
    return;
  }
  std::string bytes(record.data().begin(), record.data().end());
  bytes += std::string("\x0A\0\0\0", 4);  // an EOF header keeps the parse inside the body
  Xls in;
  in.readFrom(bytes, xls.fileSize());
  NoteSh note;
  try {
    note.read(in, size, false);
  } catch (const kverror&) {
    raw_.push_back(RawRecord{PlaceNotes, std::move(record)});
    return;
  }
  notes_.push_back(std::move(note));
}

template <class C>
void SheetImplT<C>::readBiff5Note(Xls& xls, u16 size, std::vector<Biff5Note>& notes) {
  Biff record(NoteSh::kId);
  const bool whole = record.read(xls, size) == size;
  const std::vector<char>& d = record.data();
  if (!whole || d.size() < 6) {
    loadWarning_ = "warning: a BIFF5 note that does not parse is not kept";
    return;
  }
  const u16 row = get16(d, 0);
  // The first record counts the whole text, a continuing one its own part; either holds at
  // most the bytes that follow.
  const size_t n = std::min<size_t>(get16(d, 4), d.size() - 6);
  if (row == 0xFFFF) {
    if (notes.empty()) return;
    notes.back().bytes.append(d.data() + 6, n);
    return;
  }
  notes.push_back(Biff5Note{row, get16(d, 2), std::string(d.data() + 6, n)});
}

template <class C>
void SheetImplT<C>::biff5NotesToComments(const std::vector<Biff5Note>& notes, u16 codePage) {
  // A box of about two columns by four rows, as spreadsheet programs open a new comment.
  constexpr int kBoxWidth = 128, kBoxHeight = 74;
  for (const Biff5Note& note : notes) {
    std::u16string text;
    bifftext::appendCodePage(note.bytes.data(), note.bytes.size(), codePage, text);
    try {
      addComment(note.row, note.col, text, noteAuthor(std::wstring()), kBoxWidth, kBoxHeight);
    } catch (const kverror&) {
      loadWarning_ = "warning: a BIFF5 note that has no BIFF8 form is not kept";
    }
  }
}

template <class C>
void SheetImplT<C>::writeDrawing(Xls& xls) {
  writeSettings(xls, PlaceDrawing);
  size_t at = 0;
  for (const RawRecord& r : raw_) {
    if (r.place != PlaceDrawing) continue;
    if (at++ == drawingAt_) objects_.write(xls);
    r.record.write(xls);
  }
  if (at <= drawingAt_) objects_.write(xls);
  writeSettings(xls, PlaceNotes);
  for (const NoteSh& note : notes_) note.write(xls);
  for (const RawRecord& r : raw_)
    if (r.place == PlaceNotes) r.record.write(xls);
}

template <class C>
bool SheetImplT<C>::fitsOneRecord(const Label<C>& label, const std::string* runs) {
  // A BIFF5 label goes out as 16-bit characters.
  if (label.biff5()) return 6 + 3 + 2 * bifftext::units16(label.text()) <= kMaxRecordData;
  return size_t(label.size()) + (runs ? runs->size() : 0) <= kMaxRecordData;
}

template <class C>
void SheetImplT<C>::shareOversizedLabels() {
  if (labels_.empty()) return;
  SST<C>& sst = book_->sst();
  for (size_t pos = 0; pos < labels_.size(); ++pos) {
    const Label<C>& label = labels_[pos];
    const u32 slot = SheetIndex::makeSlot(CellKind::Label, u32(pos));
    // A record no slot names any longer (its cell was rewritten or removed) is not written.
    if (index_(label.row(), label.col()) != slot) continue;
    const std::string* runs = richRunsOf(slot);
    if (fitsOneRecord(label, runs)) continue;
    std::vector<FormatRun> formatRuns;
    if (runs) {
      const size_t count = std::min<size_t>(le::get<u16>(runs->data()), (runs->size() - 2) / 4);
      for (size_t i = 0; i < count; ++i)
        formatRuns.push_back(FormatRun{le::get<u16>(runs->data() + 2 + 4 * i), le::get<u16>(runs->data() + 4 + 4 * i)});
    }
    LabelSst record;
    record.setRowCol(label.row(), label.col());
    record.setFormat(label.xf());
    record.setIsst(sst.insert(keep(label.text()), formatRuns));
    richRuns_.erase(slot);
    appendCell(labelSsts_, record, CellKind::LabelSst);
    sst.addReference(record.isst());
  }
}

// A Label read from a BIFF5 file holds a byte string; the output is BIFF8, so the text goes
// out as 16-bit characters. The book has moved every text too long for one record into the
// string table before the sheet is written (shareOversizedLabels); one that still gets here
// runs on into Continue records, each beginning with its option byte, with whole characters in
// every record.
template <class C>
void SheetImplT<C>::writeLabel(Xls& xls, const Label<C>& label, const std::string* runs) const {
  if (runs) {
    label.writeRich(xls, *runs);
    return;
  }
  if (!label.biff5() && label.size() <= long(kMaxRecordData)) {
    label.write(xls);
    return;
  }
  std::string units;
  bifftext::encode(label.text(), true, units);
  const uint8_t option = 1;
  ContinueWriter out(xls, Label<C>::kId, kMaxRecordData);
  out.put16(label.row());
  out.put16(label.col());
  out.put16(label.xf());
  out.put16(u16(units.size() / 2));
  out.put8(option);
  out.putSplit(units.data(), units.size(), 2, kMaxRecordData, &option);
  out.close();
}

template <class C>
void SheetImplT<C>::writeCell(Xls& xls, u32 slot) {
  const u32 pos = SheetIndex::positionOf(slot);
  switch (SheetIndex::kindOf(slot)) {
    case CellKind::RK: rks_.at(pos).write(xls, cellTail(slot)); break;
    case CellKind::Number: numbers_.at(pos).write(xls, cellTail(slot)); break;
    case CellKind::LabelSst: labelSsts_.at(pos).write(xls, cellTail(slot)); break;
    case CellKind::Blank: blanks_.at(pos).write(xls, cellTail(slot)); break;
    case CellKind::BoolErr: boolErrs_.at(pos).write(xls, cellTail(slot)); break;
    case CellKind::Formula: formulas_.at(pos).write(xls); break;
    case CellKind::Label: writeLabel(xls, labels_.at(pos), richRunsOf(slot)); break;
    default: break;
  }
}

template <class C>
void SheetImplT<C>::write(Xls& xls) {
  if (bof_.docType() != DocTypeWorksheet) {
    for (const RawRecord& r : raw_) r.record.write(xls);
    return;
  }
  recalcDimensions();

  // The output is BIFF8 whatever was read.
  Bof bof = bof_;
  if (bof.vers < 0x0600) {
    Bof fresh;
    bof.vers = 0x0600;
    bof.fields1 = fresh.fields1;
    bof.fields2 = fresh.fields2;
  }
  bof.write(xls);
  if (uncalcedPresent_) uncalced_.write(xls);
  // The writer lays out no row blocks: the Index names the rows and no DBCell positions, so it
  // never points into the wrong records.
  Index index;
  index.setRows(dims_.firstRow(), dims_.lastRow());
  index.write(xls);
  calcMode_.write(xls);
  calcCount_.write(xls);
  calcRefMode_.write(xls);
  calcIter_.write(xls);
  calcDelta_.write(xls);
  calcSaveRecalc_.write(xls);
  printRowCol_.write(xls);
  printGrid_.write(xls);
  gridSet_.write(xls);
  guts_.write(xls);
  defaultRowHeight_.write(xls);
  wsBool_.write(xls);
  writeRaw(xls, PlacePageBreaks);
  writeRaw(xls, PlacePageSetup);
  if (optionalRaw(kHeaderFooter)->present) optionalRaw(kHeaderFooter)->record.write(xls);
  writeRaw(xls, PlaceProtection);
  defColWidth_.write(xls);

  std::stable_sort(colInfos_.begin(), colInfos_.end());
  for (const ColInfo& ci : colInfos_) ci.write(xls);
  setColumnDefaults();

  for (u16 id : {kSort, kDropDownObjIds, kAutoFilterInfo})
    if (optionalRaw(id)->present) optionalRaw(id)->record.write(xls);
  writeRaw(xls, 12);
  dims_.write(xls);

  std::vector<bool> rowsHeld(SheetIndex::kRows, false);
  for (const Row& r : rows_) rowsHeld[r.row()] = true;
  for (unsigned r = 0; r < SheetIndex::kRows; ++r) {
    if (!index_(r) || rowsHeld[r]) continue;
    rows_.push_back(freshRow(u16(r)));
  }
  for (Row& r : rows_) {
    // The row's column range is a hint for readers: one read from a file stays as it was
    // while it still covers the row's cells (writers differ in how tight they make it).
    const unsigned first = index_.firstCol(r.row()), end = index_.lastCol(r.row());
    if (end > first && (first < r.colMic() || end > r.colMac())) r.setCols(u16(first), u16(end));
    else if (end == first && r.colMac() > SheetIndex::kCols) r.setCols(0, 0);
    // Only the first record of a row takes the row's kept bytes (a second one never had them).
    r.write(xls, rowsHeld[r.row()] ? rowTail(r.row()) : NoTail::tail());
    rowsHeld[r.row()] = false;
  }
  for (unsigned r = 0; r < SheetIndex::kRows; ++r) {
    unsigned width = 0;
    const u32* slots = index_.rowSlots(r, width);
    for (unsigned c = 0; c < width; ++c)
      if (SheetIndex::isCell(slots[c])) {
        try {
          writeCell(xls, slots[c]);
        } catch (const kverror& e) {
          // A cell the save refuses is named, so that the book can be mended.
          throw kverror(std::string(e.what()) + " (cell " + toUtf8(ExcelUtil::rowColToAddr(int(r), int(c), true, true)) +
                        ")");
        }
      }
  }

  if (optionalRaw(kEntExU2)->present) optionalRaw(kEntExU2)->record.write(xls);
  writeDrawing(xls);
  if (optionalRaw(kDCon)->present) optionalRaw(kDCon)->record.write(xls);
  writeRaw(xls, PlaceWindow2);
  if (optionalRaw(kPLV)->present) optionalRaw(kPLV)->record.write(xls);
  writeRaw(xls, PlaceScl);
  writeRaw(xls, PlacePane);
  writeRaw(xls, PlaceSelection);
  dxGCol_.write(xls);
  writeRaw(xls, PlaceMerge);
  for (const MergeCells& merge : merges_) merge.write(xls);
  writeRaw(xls, PlacePhonetic);
  writeRaw(xls, PlaceHLink);
  if (optionalRaw(kCodeName)->present) optionalRaw(kCodeName)->record.write(xls);
  writeRaw(xls, PlaceSheetExt);
  writeRaw(xls, PlaceOther);
  writeRaw(xls, PlaceFeat);
  writeRaw(xls, PlaceFeat11);
  xls.write(kEofId, u16(0));
}

template class SheetImplT<char>;
template class SheetImplT<wchar_t>;

}  // namespace korvo
