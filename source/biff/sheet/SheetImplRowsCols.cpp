// Rows and columns of an .xls sheet: heights, widths, formats, hidden rows and columns, fitting
// widths to the content and outline groups, all kept in the Row, ColInfo, Guts, WsBool,
// DefColWidth, DxGCol and DefaultRowHeight records. Pixel sizes of rows and columns come from
// here alone, and so do the cell anchors that pictures and comments are placed with.
#include <algorithm>
#include <cmath>

#include "core/AutoFit.h"
#include "core/ExcelUnitsConverter.h"
#include "core/Guard.h"
#include "core/RowColLimits.h"
#include "biff/sheet/SheetImplT.h"

namespace korvo {

namespace {

constexpr double kMaxWidth = kMaxColWidth;  // the ColInfo field holds a little more
constexpr int kMaxLevel = 7;

// Row flags written by every row operation: bit 8 is set in every Row record, 0x0040 marks a
// height set by hand, 0x0080 a row format.
constexpr u16 kRowAlways = 0x0100;
constexpr u16 kRowCustomHeight = 0x0040;
constexpr u16 kRowHidden = 0x0020;
constexpr u16 kRowFormatted = 0x0080;
constexpr u16 kRowKeep = 0x0017;  // outline level and collapsed mark survive setRow
// ColInfo bit 1: the width was set by the user.
constexpr u16 kColUserSet = 0x0002;

// The digit width of the default font in pixels (the same for every font the library knows).
int mdw() { return getMaxDigWidth(std::wstring(), 0); }

void checkCol(int col) {
  if (unsigned(col) >= SheetIndex::kCols) throw kverror("col must be in range 0-255");
}
void checkRow(int row) {
  if (unsigned(row) >= SheetIndex::kRows) throw kverror("row must be in range 0-65535");
}

// A column width in characters as the ColInfo field stores it (1/256 of a character, through
// whole pixels).
u16 colInfoWidth(double chars) {
  const int px = ExcelUnitsConverter::numCharsToPx(chars, mdw());
  return u16(unsigned(px * 256.0 / mdw() + 0.5));
}

// Row heights in pixels for walks over many rows: one pass over the Row records instead of a
// scan of them per row (the first record of a row wins, as in every lookup).
class RowPixels {
public:
  RowPixels(const std::vector<Row>& rows, int16_t defaultTwips, bool manyLookups = true)
      : fallback_(px(defaultTwips)) {
    if (!manyLookups || rows.size() < 64) {
      rows_ = &rows;
      return;
    }
    table_.assign(SheetIndex::kRows, -1);
    for (const Row& r : rows)
      if (table_[r.row()] < 0) table_[r.row()] = int(px(r.height()));
  }
  unsigned operator()(unsigned row) const {
    if (row >= SheetIndex::kRows) return 0;
    if (!table_.empty()) return table_[row] < 0 ? fallback_ : unsigned(table_[row]);
    for (const Row& r : *rows_)
      if (r.row() == row) return px(r.height());
    return fallback_;
  }

private:
  static unsigned px(int twips) { return twips > 0 ? unsigned(twips / 15.0) : 0u; }
  const std::vector<Row>* rows_ = nullptr;
  std::vector<int> table_;
  unsigned fallback_;
};

}  // namespace

// ---- records ----

template <class C>
Row SheetImplT<C>::freshRow(u16 row) const {
  // A row that gets its first record looks as it did without one: the sheet's default height,
  // hidden state (DefaultRowHeight bit 1) and custom-height mark (bit 0), and the default
  // spacing marks (bits 2 and 3) in the XF word.
  Row r;
  r.setRow(row);
  const u16 f = defaultRowHeight_.flags();
  r.setHeight(defaultRowHeight_.height());
  r.setFlags(u16(kRowAlways | ((f & 1) ? kRowCustomHeight : 0) | ((f & 2) ? kRowHidden : 0)));
  r.setXfWord(u16(kDefaultXf | ((f & 0x0C) << 10)));
  return r;
}

template <class C>
Row& SheetImplT<C>::rowRecord(u16 row) {
  if (Row* r = findRow(row)) return *r;
  addRowRecord(row);
  return rows_.back();
}

template <class C>
void SheetImplT<C>::addRowRecord(u16 row) {
  rows_.push_back(freshRow(row));
  dims_.raiseLastRow(row);
}

template <class C>
void SheetImplT<C>::splitColInfos(unsigned colFirst, unsigned colLast) {
  for (size_t i = 0; i < colInfos_.size(); ++i) {
    ColInfo& ci = colInfos_[i];
    const unsigned first = ci.colFirst(), last = ci.colLast();
    unsigned cut = 0;
    if (first < colFirst && last >= colFirst) cut = colFirst;
    else if (first >= colFirst && first <= colLast && last > colLast) cut = colLast + 1;
    else continue;
    // The piece before the cut goes in front and is visited next, so a record that crosses
    // both bounds is cut twice.
    ColInfo before = ci;
    before.setCols(u16(first), u16(cut - 1));
    ci.setCols(u16(cut), u16(last));
    // The bytes the record had after its fields were said once, of one record: they stay on
    // one piece, not on each, so that no reader finds them repeated. That is the piece outside
    // colFirst..colLast, which keeps the fields as read (callers change the piece inside); of
    // a record cut twice, the first one.
    (cut == colFirst ? ci : before).clearTail();
    colInfos_.insert(colInfos_.begin() + long(i), before);
  }
}

template <class C>
std::vector<std::pair<unsigned, unsigned>> SheetImplT<C>::uncoveredCols(unsigned colFirst,
                                                                         unsigned colLast) const {
  std::vector<bool> covered(colLast - colFirst + 1, false);
  for (const ColInfo& ci : colInfos_)
    for (unsigned c = std::max<unsigned>(ci.colFirst(), colFirst);
         c <= std::min<unsigned>(ci.colLast(), colLast); ++c)
      covered[c - colFirst] = true;
  std::vector<std::pair<unsigned, unsigned>> runs;
  for (unsigned c = colFirst; c <= colLast; ++c) {
    if (covered[c - colFirst]) continue;
    if (!runs.empty() && runs.back().second + 1 == c) runs.back().second = c;
    else runs.emplace_back(c, c);
  }
  return runs;
}

// ---- rows ----

template <class C>
bool SheetImplT<C>::setRow(int row, double height, IFormatT<C>* format, bool hidden) {
  return guarded(message(), false, [&] {
    checkRow(row);
    checkRowHeight(height);
    const u16 xf = resolveFormat(format, 0, "specified format not found");
    Row& r = rowRecord(u16(row));
    r.setCols(0, 0);
    // A height of 0 or less keeps the row's height (and whether it was set by hand): a stored
    // 0 would make a row that shows nothing and is not hidden. No format keeps the row's.
    const bool sized = height > 0;
    if (sized) r.setHeight(u16(unsigned(height * 20)));
    const u16 kept = u16(r.flags() & (kRowKeep | (sized ? 0 : kRowCustomHeight) | (format ? 0 : kRowFormatted)));
    // The outline level and the collapsed mark belong to the group, not to the height.
    r.setFlags(u16(kept | kRowAlways | (sized ? kRowCustomHeight : 0) | (hidden ? kRowHidden : 0) |
                   (format ? kRowFormatted : 0)));
    if (format) r.setXfWord(xf);
    return true;
  });
}

template <class C>
double SheetImplT<C>::rowHeight(int row) const {
  return guarded(message(), -1.0, [&] {
    checkRow(row);
    const Row* r = const_cast<SheetImplT*>(this)->findRow(row);
    return (r ? r->height() : int16_t(defaultRowHeight_.height())) / 20.0;
  });
}

template <class C>
unsigned SheetImplT<C>::rowHeightInt(u16 row) const {
  return RowPixels(rows_, int16_t(defaultRowHeight_.height()), false)(row);
}

template <class C>
bool SheetImplT<C>::rowHidden(int row) const {
  return guarded(message(), false, [&] {
    checkRow(row);
    const Row* r = const_cast<SheetImplT*>(this)->findRow(row);
    return r ? r->hidden() : freshRow(u16(row)).hidden();
  });
}

template <class C>
bool SheetImplT<C>::setRowHidden(int row, bool hidden) {
  return guarded(message(), false, [&] {
    checkRow(row);
    // A row without a record looks as the sheet's default row does, which may be hidden.
    if (Row* r = findRow(row)) r->setHidden(hidden);
    else if (hidden != freshRow(u16(row)).hidden()) rowRecord(u16(row)).setHidden(hidden);
    return true;
  });
}

// ---- columns ----

template <class C>
int SheetImplT<C>::colWidthPx(int col) const {
  int px = ExcelUnitsConverter::defaultColWidthPx(defColWidth_.value(), mdw());
  if (!dxGCol_.absent() && dxGCol_.dxgCol() != 0xFFFF) px = int(mdw() * dxGCol_.dxgCol() / 256.0 + 0.5);
  for (const ColInfo& ci : colInfos_) {
    if (int(ci.colFirst()) > col || col > int(ci.colLast())) continue;
    return ci.hidden() ? 0 : int(mdw() * ci.width() / 256.0 + 0.5);
  }
  return px;
}

template <class C>
double SheetImplT<C>::colWidth(int col) const {
  return guarded(message(), -1.0, [&] {
    checkCol(col);
    return ExcelUnitsConverter::pxToNumChars(colWidthPx(col), mdw());
  });
}

template <class C>
bool SheetImplT<C>::colHidden(int col) const {
  return guarded(message(), false, [&] {
    checkCol(col);
    for (const ColInfo& ci : colInfos_)
      if (int(ci.colFirst()) <= col && col <= int(ci.colLast())) return ci.hidden();
    return false;
  });
}

template <class C>
bool SheetImplT<C>::setCol(int colFirst, int colLast, double width, IFormatT<C>* format, bool hidden) {
  return guarded(message(), false, [&] {
    setCol2(colFirst, colLast, width, format, hidden, true);
    // Fitting reads the cells' formats and fonts, which may leave messages of their own.
    setOk(message());
    return true;
  });
}

template <class C>
bool SheetImplT<C>::setCol2(int colFirst, int colLast, double width, IFormatT<C>* format, bool hidden, bool) {
  checkCol(colFirst);
  checkCol(colLast);
  if (colLast < colFirst) throw kverror("colLast must be greater than or equal to colFirst");
  // The ColInfo field holds 16 bits of 1/256 character: a much wider column would wrap.
  checkColWidth(width);
  const u16 formatXf = resolveFormat(format, 0, "specified format not found");
  if (width < 0 && colLast > colFirst) {
    for (int c = colFirst; c <= colLast; ++c) this->setCol(c, c, width, format, hidden);
    setOk(message());
    return true;
  }
  if (width < 0) {
    IBookT<C>* book = dynamic_cast<IBookT<C>*>(book_);
    AutoFit<C> fit;
    fit.calcMaxWidth(book_->utf8Mode(), book);
    width = fit.calcMinWidth(this, colFirst, 0, -1, book_->utf8Mode(), book);
    if (width < 0) width = defColWidth_.value();
    width = std::min(width, kMaxWidth);
  }
  const u16 w = colInfoWidth(width);
  // Without a format every column keeps its own default format.
  if (format)
    for (int c = colFirst; c <= colLast; ++c) colXf_[c] = formatXf;

  splitColInfos(unsigned(colFirst), unsigned(colLast));
  const auto runs = uncoveredCols(unsigned(colFirst), unsigned(colLast));
  for (ColInfo& ci : colInfos_) {
    if (ci.colFirst() < colFirst || ci.colLast() > colLast) continue;
    ci.setWidth(w);
    if (format) ci.setXf(formatXf);
    ci.setHidden(hidden);
    ci.setFlags(u16(ci.flags() | kColUserSet));
  }
  for (const auto& run : runs) {
    ColInfo ci;
    ci.setCols(u16(run.first), u16(run.second));
    ci.setWidth(w);
    // A column without a format of its own keeps the default cell format, never XF 0 (a
    // style's XF, which cells must not take).
    ci.setXf(format ? formatXf : colXf_[run.first] == kNoXf ? kDefaultXf : u16(colXf_[run.first]));
    ci.setFlags(u16(kColUserSet | (hidden ? 1 : 0)));
    colInfos_.push_back(ci);
  }
  return true;
}

template <class C>
bool SheetImplT<C>::setColHidden(int col, bool hidden) {
  return guarded(message(), false, [&] {
    checkCol(col);
    // Hiding flips the bit only: the stored width comes back when the column is shown.
    splitColInfos(unsigned(col), unsigned(col));
    for (ColInfo& ci : colInfos_)
      if (ci.colFirst() == col && ci.colLast() == col) {
        ci.setHidden(hidden);
        return true;
      }
    if (hidden) return setCol2(col, col, colWidth(col), nullptr, true, true);
    return true;
  });
}

template <class C>
void SheetImplT<C>::setAutoFitArea(int rowFirst, int colFirst, int rowLast, int colLast) {
  guardedVoid(message(), [&] {
    checkFitArea(rowFirst, colFirst, rowLast, colLast, checkRow, checkCol);
    const int first = firstCol(), end = lastCol();
    if (colFirst < first) colFirst = first;
    // -1 and anything past the used columns stop at the last used column.
    if (colLast == -1 || colLast >= end) colLast = end - 1;
    if (colLast > int(SheetIndex::kCols) - 1) colLast = SheetIndex::kCols - 1;
    IBookT<C>* book = dynamic_cast<IBookT<C>*>(book_);
    AutoFit<C> fit;
    fit.calcMaxWidth(book_->utf8Mode(), book);
    for (int c = colFirst; c <= colLast; ++c) {
      double width = fit.calcMinWidth(this, c, rowFirst, rowLast, book_->utf8Mode(), book);
      if (width < 0) width = defColWidth_.value();
      setCol2(c, c, std::min(width, kMaxWidth), nullptr, false, true);
    }
    setOk(message());
  });
}

// ---- outline groups ----

template <class C>
bool SheetImplT<C>::groupRows(int rowFirst, int rowLast, bool collapsed) {
  return guarded(message(), false, [&] {
    if (rowFirst > rowLast) throw kverror("must be rowFirst <= rowLast");
    checkRow(rowFirst);
    checkRow(rowLast);
    // The levels are read once, in one pass over the records (the first record of a row wins).
    std::vector<int> level(size_t(rowLast - rowFirst + 1), -1);
    for (const Row& r : rows_) {
      const int k = int(r.row()) - rowFirst;
      if (k >= 0 && k < int(level.size()) && level[size_t(k)] < 0) level[size_t(k)] = r.outlevel();
    }
    const int base = std::max(level[0], 0);
    for (int l : level)
      if (std::max(l, 0) != base) throw kverror("detect overlap");
    if (base >= kMaxLevel) throw kverror("exceeded outline level");
    for (int r = rowFirst; r <= rowLast; ++r)
      if (level[size_t(r - rowFirst)] < 0) addRowRecord(u16(r));
    for (Row& r : rows_) {
      if (r.row() >= rowFirst && r.row() <= rowLast) {
        r.setOutlevel(base + 1);
        r.setHidden(collapsed);
      } else if (int(r.row()) == rowLast + 1) {
        r.setCollapsed(collapsed);
      }
    }
    if (guts_.rowLevels() < base + 2)
      guts_.set(guts_.rowGutter(), guts_.colGutter(), u16(base + 2), guts_.colLevels());
    return true;
  });
}

template <class C>
bool SheetImplT<C>::groupCols(int colFirst, int colLast, bool collapsed) {
  return guarded(message(), false, [&] {
    if (colFirst > colLast) throw kverror("must be colFirst <= colLast");
    checkCol(colFirst);
    checkCol(colLast);
    // Every column of the group must stand at one level, as every row of a row group does (the
    // first record of a column wins).
    std::vector<int> level(size_t(colLast - colFirst + 1), -1);
    for (const ColInfo& ci : colInfos_)
      for (int c = std::max<int>(ci.colFirst(), colFirst); c <= std::min<int>(ci.colLast(), colLast); ++c)
        if (level[size_t(c - colFirst)] < 0) level[size_t(c - colFirst)] = ci.outlevel();
    const int base = std::max(level[0], 0);
    for (int l : level)
      if (std::max(l, 0) != base) throw kverror("detect overlap");
    if (base >= kMaxLevel) throw kverror("exceeded outline level");
    splitColInfos(unsigned(colFirst), unsigned(colLast));
    const auto runs = uncoveredCols(unsigned(colFirst), unsigned(colLast));
    int deepest = 0;
    for (ColInfo& ci : colInfos_) {
      if (ci.colFirst() < colFirst || ci.colLast() > colLast) continue;
      ci.setOutlevel(ci.outlevel() + 1);
      ci.setHidden(collapsed);
      deepest = std::max(deepest, ci.outlevel());
    }
    for (const auto& run : runs) {
      ColInfo ci;
      ci.setCols(u16(run.first), u16(run.second));
      ci.setWidth(u16(unsigned((defColWidth_.value() + 1.140625) * 256)));
      ci.setXf(colXf_[run.first] == kNoXf ? kDefaultXf : u16(colXf_[run.first]));
      ci.setOutlevel(1);
      ci.setHidden(collapsed);
      colInfos_.push_back(ci);
      deepest = std::max(deepest, 1);
    }
    if (deepest > 0 && guts_.colLevels() < deepest + 1)
      guts_.set(guts_.rowGutter(), guts_.colGutter(), guts_.rowLevels(), u16(deepest + 1));
    return true;
  });
}

// ---- anchors in pixels ----

template <class C>
OfficeArtCoord SheetImplT<C>::calcCoord(u16 row, u16 col, int width, int height, int dx, int dy) {
  if (width < -1 || height < -1) throw kverror("width and height must be -1 or more");
  if (dx < 0 || dy < 0) throw kverror("offsets must not be negative");
  if (row >= SheetIndex::kRows || col >= SheetIndex::kCols) checkRanges(row, col);
  unsigned startRow = row, startCol = col, walkRow = row, walkCol = col;
  if (width == -1 || height == -1) {
    int r0 = 0, r1 = 0, c0 = 0, c1 = 0;
    const std::string before = message();
    if (this->getMerge(row, col, &r0, &r1, &c0, &c1)) {
      if (height == -1) {
        startRow = unsigned(r0);
        walkRow = unsigned(r1);
      }
      if (width == -1) {
        startCol = unsigned(c0);
        walkCol = unsigned(c1);
      }
    }
    message() = before;
  }
  // A size of -1 reaches to the end of the walk's cell: its remainder never fits a column.
  const long long toRight = width == -1 ? -1 : (long long)dx + width;
  const long long toBottom = height == -1 ? -1 : (long long)dy + height;
  OfficeArtCoord a;
  a.colL = u16(startCol);
  a.rwT = u16(startRow);

  auto walk = [](long long rem, unsigned at, unsigned edge, const auto& size, u16& cell, u16& offset,
                 unsigned unit) {
    if (rem < 0) {
      // Up to the end of the cell where the walk starts.
      cell = u16(at);
      offset = 0x7FFF;
      return;
    }
    // Zero-sized columns and rows are passed over; the walk never leaves the sheet.
    while (at < edge && rem >= (long long)size(at)) {
      rem -= size(at);
      ++at;
    }
    const unsigned px = size(at);
    if (rem > (long long)px) rem = px;
    cell = u16(at);
    offset = px ? u16(unsigned(double(rem) / px * unit)) : 0;
  };
  walk(toRight, walkCol, SheetIndex::kCols - 1, [&](unsigned c) { return unsigned(colWidthPx(int(c))); },
       a.colR, a.dxR, 1024);
  const RowPixels rowPx(rows_, int16_t(defaultRowHeight_.height()));
  walk(toBottom, walkRow, SheetIndex::kRows - 1, rowPx, a.rwB, a.dyB, 256);
  // The start offsets: a start cell of 0 pixels gives 0.
  const unsigned startW = unsigned(colWidthPx(int(startCol))), startH = rowPx(startRow);
  a.dxL = startW ? u16(unsigned(std::min(1.0, double(dx) / startW) * 1024)) : 0;
  a.dyT = startH ? u16(unsigned(std::min(1.0, double(dy) / startH) * 256)) : 0;
  return a;
}

template <class C>
OfficeArtCoord SheetImplT<C>::pictureAnchor(int row, int col, int width, int height, int offsetX,
                                            int offsetY, std::string& warning) {
  checkRanges(row, col);
  if (width < -1 || height < -1) throw kverror("width and height must be -1 or more");
  offsetX = std::max(offsetX, 0);
  offsetY = std::max(offsetY, 0);
  const int cellW = colWidthPx(col), cellH = int(rowHeightInt(u16(row)));
  const bool overX = offsetX > cellW, overY = offsetY > cellH;
  warning = overX && overY ? "warning: offset_x and offset_y exceed cell's size"
            : overY        ? "warning: offset_y exceed cell's height"
            : overX        ? "warning: offset_x exceed cell's width"
                           : kOk;
  return calcCoord(u16(row), u16(col), width, height, std::min(offsetX, cellW), std::min(offsetY, cellH));
}

template <class C>
u16 SheetImplT<C>::anchorFlags(Position position) {
  switch (position) {
    case POSITION_TWOCELL: return 0;
    case POSITION_ONECELL: return 2;
    case POSITION_ABSOLUTE: return 3;
  }
  throw kverror("unknown position");
}

template <class C>
unsigned SheetImplT<C>::scaledSize(unsigned px, double scale) {
  if (!(scale > 0)) throw kverror("scale must be greater than 0");
  const double size = px * scale;
  if (size >= 2147483647.0) throw kverror("scale is too big");
  return unsigned(size);
}

template <class C>
void SheetImplT<C>::extractPictureCoordAndSize(const OfficeArtCoord& a, int* rowTop, int* colLeft,
                                               int* rowBottom, int* colRight, int* width,
                                               int* height, int* offsetX, int* offsetY) const {
  auto W = [&](unsigned c) { return c < SheetIndex::kCols ? double(colWidthPx(int(c))) : 0.0; };
  const RowPixels rowPx(rows_, int16_t(defaultRowHeight_.height()));
  auto H = [&](unsigned r) { return double(rowPx(r)); };
  const int ox = int(int16_t(a.dxL) * W(a.colL) / 1024 + 0.5);
  const int oy = int(int16_t(a.dyT) * H(a.rwT) / 256 + 0.5);
  // A damaged anchor may end before it starts or outside the sheet: the sums stop at the edge.
  double w = 0, h = 0;
  for (unsigned c = a.colL; c < a.colR && c < SheetIndex::kCols; ++c) w += W(c);
  for (unsigned r = a.rwT; r < a.rwB && r < SheetIndex::kRows; ++r) h += H(r);
  w += -ox + int16_t(a.dxR) * W(a.colR) / 1024;
  h += -oy + int16_t(a.dyB) * H(a.rwB) / 256;
  if (offsetX) *offsetX = ox;
  if (offsetY) *offsetY = oy;
  if (width) *width = int(w + 0.5);
  if (height) *height = int(h + 0.5);
  if (rowTop) *rowTop = a.rwT;
  if (colLeft) *colLeft = a.colL;
  if (rowBottom) *rowBottom = a.rwB;
  if (colRight) *colRight = a.colR;
}

template class SheetImplT<char>;
template class SheetImplT<wchar_t>;

}  // namespace korvo
