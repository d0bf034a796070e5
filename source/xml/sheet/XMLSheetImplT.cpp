// The .xlsx worksheet as a part: made new, read from bytes or a file, copied, saved; its used
// range and the address conversions. The other operations live in the files named in the header.
#include "xml/sheet/XMLSheetImplT.h"
#include "xml/book/TargetPath.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/ExcelUtil.h"
#include "core/Guard.h"
#include "core/TextConv.h"
#include "core/kverror.h"
#include "xml/book/Relationships.h"
#include "xml/objects/Drawing.h"

namespace korvo {

// Creates a worksheet from nothing, bytes, a file or another sheet, and writes it back. Each
// constructor runs init(), which numbers rows, gives orphaned shared-formula members their own
// formulas and computes the used range. That range is kept in dims_, refreshed by dims() once
// stale_ is set, and written by save() as the dimension. Its bounds are zero-based, the first ones
// inclusive and the last ones exclusive. Rows and cells without a number count on from their
// predecessor, rows starting at offset_; the numbering, lookup and range helpers must all count
// alike.
template <class C, class Tag>
XMLSheetImplT<C, Tag>::XMLSheetImplT() {
  this->root.get_sheetData();
  init();
}

template <class C, class Tag>
XMLSheetImplT<C, Tag>::XMLSheetImplT(const char* data, size_t size, int firstRow, int lastRow) {
  parse(data, size, firstRow, lastRow);
  // Must be set before init(), because numberRows() counts on from it: with firstRow 10, a leading
  // row without r gets r=11, which is index 10. A firstRow of -1 gives offset 0.
  offset_ = firstRow > 0 ? firstRow : 0;
  init();
}

template <class C, class Tag>
XMLSheetImplT<C, Tag>::XMLSheetImplT(const std::wstring& path, int firstRow, int lastRow) {
  // Binary mode keeps the bytes as stored. The whole file is read into memory first, so an empty
  // one ends in parse()'s "data is empty".
  std::ifstream in(toUtf8(path), std::ios::binary);
  if (!in) throw kverror("can't open file " + toUtf8(path));
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  parse(text.data(), text.size(), firstRow, lastRow);
  offset_ = firstRow > 0 ? firstRow : 0;
  init();
}

template <class C, class Tag>
XMLSheetImplT<C, Tag>::XMLSheetImplT(const XMLSheetImplT& other)
    : XmlFile<Worksheet>(other), data_(other.data_), offset_(other.offset_) {
  // Has to run before the assignments below, since it resets index_, book_ and message_. attached_
  // stays false in the copy until setBook() is called.
  init();
  index_ = other.index_;
  book_ = other.book_;
  // A copy without a book uses its own message buffer; pointing into `other` would dangle once
  // that sheet is destroyed.
  message_ = book_ ? &book_->message() : &ownMessage_;
  text_ = other.text_;
}

template <class C, class Tag>
Drawing<Tag>* XMLSheetImplT<C, Tag>::getDrawing(const std::wstring& rId) const {
  const std::wstring path = partPath(rId);
  // A non-empty path implies a book, because partPath() reaches relationships only through one, so
  // book_ needs no null check here.
  return path.empty() ? nullptr : book_->template partAt<Drawing<Tag>>(path);
}

template <class C, class Tag>
std::wstring XMLSheetImplT<C, Tag>::partPath(const std::wstring& rId) const {
  Relationships* rels = getRelationships();
  if (!rels) return std::wstring();
  const std::wstring target = rels->target(rId);
  if (target.empty()) return target;
  // Targets are relative to the sheet's own part; a sheet the workbook does not list yet sits
  // where sheets do.
  const int at = position();
  const std::wstring self = at >= 0 ? book_->sheetPath(size_t(at)) : std::wstring(L"/xl/worksheets/");
  return resolveTarget(self, target);
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::save(std::string& target) {
  Worksheet& ws = this->root;
  // Row spans are derived data that edits make stale. Markup the part does not model
  // (extLst, foreign attributes and elements, alternate content) is written back as read,
  // mc:Ignorable together with what it excuses.
  for (auto& r : data_.rows) r->row.unset_spans();
  for (size_t i = 0; i < ws.size_cols(); ++i) sortCols(ws.get_cols(i));
  // An element without controls is dropped unless it still holds foreign elements, which have to
  // be written back.
  if (ws.isset_controls() && ws.get_controls().size_control() == 0 &&
      ws.get_controls().foreignElements().empty())
    ws.unset_controls();
  if (!ws.isset_sheetFormatPr()) ws.get_sheetFormatPr().set_defaultRowHeight(15);
  addSheetDimension();
  // Called for its side effect: the sheetData element must exist even when the sheet has no rows.
  ws.get_sheetData();
  xml::Hooks hooks;
  // The rows and cells live in data_ rather than in the tree, so the writer gets them through
  // these hooks.
  data_.addWriteHooks(hooks);
  xml::check(target.empty() ? ws.marshal(target, &hooks) : ws.marshalFile(target, &hooks));
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::addrToRowCol(const C* addr, int* row, int* col, bool* rowRelative, bool* colRelative) {
  // wide() turns a null addr into an empty string before the conversion sees it.
  guardedVoid(msg(), [&] { ExcelUtil::addrToRowCol(wide(addr), row, col, rowRelative, colRelative); });
}

template <class C, class Tag>
const C* XMLSheetImplT<C, Tag>::rowColToAddr(int row, int col, bool rowRelative, bool colRelative) {
  // The returned text sits in text_, so a later call that uses the same buffer replaces it.
  return guarded(msg(), static_cast<const C*>(nullptr),
                 [&] { return tc(ExcelUtil::rowColToAddr(row, col, rowRelative, colRelative)); });
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::recalcDimensions() const {
  XMLDimensions d;
  d.firstRow = calcFirstRow();
  d.lastRow = calcLastRow();
  d.firstCol = calcFirstCol();
  d.lastCol = calcLastCol();
  if (this->root.isset_mergeCells()) {
    const auto& mc = this->root.get_mergeCells();
    for (size_t i = 0; i < mc.size_mergeCell(); ++i) {
      int rf, cf, rl, cl;
      try {
        parseRef(mc.get_mergeCell(i).get_ref(), &rf, &cf, &rl, &cl);
      } catch (const kverror&) {
        continue;  // a range that does not parse widens nothing
      }
      // parseRef() gives inclusive bounds, hence the + 1 on the last ones. Without rows the range
      // starts as all zeros, so a merge on C5:D6 leaves the first row and column at 0 and makes
      // the last ones 6 and 4.
      d.firstRow = std::min(d.firstRow, rf);
      d.lastRow = std::max(d.lastRow, rl + 1);
      d.firstCol = std::min(d.firstCol, cf);
      d.lastCol = std::max(d.lastCol, cl + 1);
    }
  }
  dims_ = d;
}

namespace {

// Rows written with r="0" at the front of the sheet data do not give their number; their cells'
// own addresses do. Folds key(cell) of each addressed cell there into `m` where better(key, m)
// (or `have` is still false) and returns the index of the first row after them.
template <class Rows, class Key, class Better>
size_t scanLeadingRows(const Rows& rows, Key key, Better better, bool& have, int& m) {
  // isset_r() is tested first, so a row without r ends the scan just as a non-zero number does.
  size_t i = 0;
  for (; i < rows.size() && rows[i]->row.isset_r() && rows[i]->row.get_r() == 0; ++i)
    for (const auto& c : rows[i]->cells)
      if (c.hasAddress() && (!have || better(key(c), m))) m = key(c), have = true;
  return i;
}

}  // namespace

template <class C, class Tag>
int XMLSheetImplT<C, Tag>::calcFirstRow() const {
  const auto& rows = data_.rows;
  bool haveM = false;
  int m = 0;
  size_t i = scanLeadingRows(
      rows, [](const auto& c) { return int(c.row()); }, std::less<int>(), haveM, m);
  if (i == rows.size()) return haveM ? m : 0;
  if (!rows[i]->row.isset_r()) return offset_;
  // Row numbers are stored one-based: r=5 is index 4. Rows ascend, so only the cells of the
  // leading r="0" rows can lie above this one.
  int r = int(rows[i]->row.get_r() - 1);
  return haveM ? std::min(r, m) : r;
}

template <class C, class Tag>
int XMLSheetImplT<C, Tag>::calcLastRow() const {
  const auto& rows = data_.rows;
  bool haveM = false;
  int m = 0;
  scanLeadingRows(
      rows, [](const auto& c) { return int(c.row()) + 1; }, std::greater<int>(), haveM, m);
  if (rows.empty()) return haveM ? m : 0;
  int64_t result;
  if (rows.back()->row.isset_r()) {
    // A one-based number is already the exclusive zero-based end: r=7 is index 6, so the end is 7.
    result = rows.back()->row.get_r();
  } else {
    // Counts the unnumbered rows at the end and adds them to the last number given: r=5 followed
    // by two such rows ends at 7. With no number at all the count starts from offset_.
    int64_t k = 0;
    size_t i = rows.size();
    while (i > 0 && !rows[i - 1]->row.isset_r()) --i, ++k;
    result = (i > 0 ? int64_t(rows[i - 1]->row.get_r()) : offset_) + k;
  }
  // Clamped because r is unsigned and k is added to it, so the sum may not fit an int.
  int r = static_cast<int>(std::min<int64_t>(result, INT32_MAX));
  return haveM ? std::max(r, m) : r;
}

template <class C, class Tag>
int XMLSheetImplT<C, Tag>::calcFirstCol() const {
  const auto& rows = data_.rows;
  bool haveM = false;
  int m = 0;
  scanLeadingRows(rows, [](const auto& c) { return int(c.col); }, std::less<int>(), haveM, m);
  for (const auto& r : rows)
    if (!r->cells.empty()) {
      // Cells ascend by column, so the first one decides for its row; without an address it is
      // column 0.
      int c = r->cells.front().hasAddress() ? r->cells.front().col : 0;
      if (!haveM || c < m) m = c, haveM = true;
    }
  return haveM ? m : 0;
}

template <class C, class Tag>
int XMLSheetImplT<C, Tag>::calcLastCol() const {
  const auto& rows = data_.rows;
  bool haveM = false;
  int m = 0;
  scanLeadingRows(rows, [](const auto& c) { return int(c.col); }, std::greater<int>(), haveM, m);
  for (const auto& r : rows) {
    if (r->cells.empty()) continue;
    // k ends just after the last addressed cell, and the n - k cells behind it follow on. If that
    // cell is in column 2 with two more after it, j is 4. A row with no addresses at all fills
    // columns 0 to n - 1.
    size_t n = r->cells.size(), k = n;
    while (k > 0 && !r->cells[k - 1].hasAddress()) --k;
    int j = k > 0 ? int(r->cells[k - 1].col + (n - k)) : int(n - 1);
    if (!haveM || j > m) m = j, haveM = true;
  }
  return haveM ? m + 1 : 0;
}

template <class C, class Tag>
const C* XMLSheetImplT<C, Tag>::tc(const std::wstring& text, XString& buffer) {
  buffer.assign(text.c_str());
  const C* out = buffer.template c_str<C>();
  // Set only after the conversion, so a conversion that throws does not leave "ok" behind.
  msg() = kOk;
  return out;
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::parse(const char* data, size_t size, int firstRow, int lastRow) {
  if (size == 0) throw kverror("data is empty");
  xml::check(data_.read(this->root, data, size, firstRow, lastRow));
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::init() {
  book_ = nullptr;
  message_ = &ownMessage_;
  index_ = -1;
  attached_ = false;
  // Numbering precedes the range computation, which then works on the numbers that lookups use.
  // The range is fresh afterwards, so stale_ can be cleared.
  numberRows();
  expandOrphanedMembers();
  recalcDimensions();
  stale_ = false;
  buildColStyles();
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::numberRows() {
  // One-based and 64-bit, so counting past the largest number cannot wrap. With offset 0, rows
  // without r, with r=5 and without r become 1, 5 and 6.
  int64_t n = offset_;
  for (auto& r : data_.rows) {
    n += 1;
    if (r->row.isset_r()) n = r->row.get_r();
    else if (n <= int64_t(ExcelUtil::kMaxRow) + 1) r->row.set_r(static_cast<uint32_t>(n));
  }
}

template <class C, class Tag>
const XMLDimensions& XMLSheetImplT<C, Tag>::dims() const {
  // Edits need only set stale_; several in a row then cost one recomputation at the next read.
  if (stale_) {
    recalcDimensions();
    stale_ = false;
  }
  return dims_;
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::addSheetDimension() {
  const XMLDimensions& d = dims();
  std::wstring ref = ExcelUtil::rowColToAddr(d.firstRow, d.firstCol, true, true);
  // Rows 0-9 with columns 0-2 have ends 10 and 3 and give "A1:C10". A single cell, or a sheet
  // whose rows or columns are empty, gets one address; an empty sheet gives "A1".
  if (d.lastRow >= 1 && d.lastCol >= 1 && (d.lastRow - 1 != d.firstRow || d.lastCol - 1 != d.firstCol))
    ref += L":" + ExcelUtil::rowColToAddr(d.lastRow - 1, d.lastCol - 1, true, true);
  this->root.get_dimension().set_ref(ref);
}

template <class C, class Tag>
typename XMLSheetImplT<C, Tag>::Row* XMLSheetImplT<C, Tag>::findRowLinear(int row) const {
  // Fallback for findRow() when its binary search meets a row without r. The count must match
  // numberRows(), or a row would be found under another number than it was given.
  int64_t n = offset_;
  for (const auto& r : data_.rows) {
    n += 1;
    if (r->row.isset_r()) n = r->row.get_r();
    if (n == int64_t(row) + 1) return r.get();
  }
  return nullptr;
}

template <class C, class Tag>
typename XMLSheetImplT<C, Tag>::Cell* XMLSheetImplT<C, Tag>::findCellLinear(const Row& r, int col) {
  // Columns are zero-based, so the counter moves on after the comparison: cells without address,
  // at column 3 and without address count as 0, 3 and 4.
  int64_t n = 0;
  for (const auto& c : r.cells) {
    if (c.hasAddress()) n = c.col;
    if (n == col) return const_cast<Cell*>(&c);
    ++n;
  }
  return nullptr;
}

template <class C, class Tag>
std::vector<int> XMLSheetImplT<C, Tag>::rowNumbers() const {
  std::vector<int> out;
  out.reserve(data_.rows.size());
  int64_t n = offset_;
  for (const auto& r : data_.rows) {
    n += 1;
    if (r->row.isset_r()) n = r->row.get_r();
    // Back to zero-based; a row stored with r="0" comes out as -1.
    out.push_back(static_cast<int>(n - 1));
  }
  return out;
}

template <class C, class Tag>
std::vector<int> XMLSheetImplT<C, Tag>::cellColumns(const Row& r) {
  std::vector<int> out;
  out.reserve(r.cells.size());
  int64_t n = 0;
  for (const auto& c : r.cells) {
    if (c.hasAddress()) n = c.col;
    out.push_back(static_cast<int>(n));
    ++n;
  }
  return out;
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::numberCells(Row& r, int rowNo) {
  // Cells that already have an address keep it, row included; only the others are placed in rowNo.
  std::vector<int> cols = cellColumns(r);
  for (size_t k = 0; k < r.cells.size(); ++k)
    if (!r.cells[k].hasAddress()) r.cells[k].place(static_cast<uint32_t>(rowNo), static_cast<uint32_t>(cols[k]));
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::placeRowCells(Row& r, uint32_t rowNo) {
  // Unlike numberCells(), this overwrites the row of addressed cells too, while each cell keeps
  // the column it counted as.
  std::vector<int> cols = cellColumns(r);
  for (size_t k = 0; k < r.cells.size(); ++k) r.cells[k].place(rowNo, static_cast<uint32_t>(cols[k]));
}

// The header declares these four combinations extern, so the members defined here are compiled
// only by these lines; a further combination needs an entry in both places.
template class XMLSheetImplT<char, excelNormal_tag>;
template class XMLSheetImplT<wchar_t, excelNormal_tag>;
template class XMLSheetImplT<char, excelStrict_tag>;
template class XMLSheetImplT<wchar_t, excelStrict_tag>;

}  // namespace korvo
