// Rows and columns of an .xlsx worksheet: heights, widths, hidden state, formats and outline
// levels, kept in the row elements and in the col elements that cover column spans.
#include "xml/sheet/XMLSheetImplT.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ColOrder.h"
#include "core/ExcelUnitsConverter.h"
#include "core/ExcelUtil.h"
#include "core/Guard.h"
#include "core/RowColLimits.h"
#include "core/kverror.h"

namespace korvo {

// Column and row settings are read by scanning the stored elements and changed by first making an
// element that covers exactly what the caller named. Callers pass zero-based indexes, while the r
// of a row and the min and max of a col element are one-based, so the code shifts by one at that
// border. Row changes go through overwriteRow, which keeps the rows sorted. Column changes go
// through overwriteCols or overwriteCol, which split wider spans so that neighbours keep their
// settings. setCol2 is the common path for width, format and hidden state, and it also keeps
// colStyles_ in step with the tree.
template <class C, class Tag>
double XMLSheetImplT<C, Tag>::colWidth(int col) const {
  return guarded(msg(), -1.0, [&] {
    checkCol(col);
    return ExcelUnitsConverter::pxToNumChars(colWidthPx(col), mdw());
  });
}

template <class C, class Tag>
double XMLSheetImplT<C, Tag>::rowHeight(int row) const {
  return guarded(msg(), -1.0, [&] {
    checkRow(row);
    // The row's own height wins, then the sheet default, then 15 points, which is the same height
    // as the 20 pixels of defaultRowHeightPx (15 * 96 / 72 = 20).
    const Row* r = findRow(row);
    if (r && r->row.isset_ht()) return r->row.get_ht();
    if (this->root.isset_sheetFormatPr()) return this->root.get_sheetFormatPr().get_defaultRowHeight();
    return 15.0;
  });
}

template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::setCol(int colFirst, int colLast, double width, IFormatT<C>* format, bool hidden) {
  // The last argument makes the hidden flag count in both directions: false shows columns that
  // were hidden.
  return guarded(msg(), false, [&] { return setCol2(colFirst, colLast, width, format, hidden, true); });
}

template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::setRow(int row, double height, IFormatT<C>* format, bool hidden) {
  return guarded(msg(), false, [&] {
    checkRow(row);
    checkRowHeight(height);
    if (format) styleId(format);  // a format of another book fails before the row changes
    Row& r = overwriteRow(row);
    // A height of 0 that passes the check leaves the stored ht and customHeight as they are.
    if (height > 0) {
      r.row.set_ht(height);
      r.row.set_customHeight(true);
    }
    if (format) {
      // The style index takes effect for the row only together with customFormat, so the two are
      // set as a pair.
      r.row.set_s(styleId(format));
      r.row.set_customFormat(true);
    }
    applyHidden(r.row, hidden);
    return true;
  });
}

template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::rowHidden(int row) const {
  return guarded(msg(), false, [&] {
    checkRow(row);
    // A row without an element, or without the attribute, counts as visible.
    const Row* r = findRow(row);
    return r && r->row.isset_hidden() && r->row.get_hidden();
  });
}

template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::setRowHidden(int row, bool hidden) {
  return guarded(msg(), false, [&] {
    checkRow(row);
    // The row element is made even when hidden is false and there was none.
    applyHidden(overwriteRow(row).row, hidden);
    return true;
  });
}

template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::colHidden(int col) const {
  return guarded(msg(), false, [&] {
    checkCol(col);
    const Worksheet& ws = this->root;
    for (size_t i = 0; i < ws.size_cols(); ++i) {
      const Cols& cols = ws.get_cols(i);
      for (size_t j = 0; j < cols.size_col(); ++j) {
        const Col& c = cols.get_col(j);
        // Widening to 64 bits keeps the signed column and the unsigned bounds comparable. Column 2
        // is tested as 3, so it lies in an element with min 3 and max 5.
        if (int64_t(c.get_min()) <= int64_t(col) + 1 && int64_t(col) + 1 <= int64_t(c.get_max())) {
          if (c.isset_hidden()) return c.get_hidden();
          // This leaves the current cols element only; a later cols element that also covers the
          // column can still decide.
          break;
        }
      }
    }
    return false;
  });
}

template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::setColHidden(int col, bool hidden) {
  return guarded(msg(), false, [&] {
    checkCol(col);
    // A negative width would ask setCol2 for an autofit, so the present width is passed back. As a
    // side effect it is written to the column and marked as custom.
    return setCol2(col, col, colWidth(col), nullptr, hidden, true);
  });
}

namespace {

// The outline level a grouped range moves to: every row or column in it must come to the same
// one ("detect overlap"), at most the deepest level ("exceeded outline level").
class GroupLevel {
public:
  explicit GroupLevel(unsigned deepest) : deepest_(deepest) {}
  // The first level is accepted as the common one and later ones must equal it. Both checks come
  // before the assignment, so a refused level leaves the object unchanged.
  void take(unsigned level) {
    if (have_ && level != level_) throw kverror("detect overlap");
    if (level > deepest_) throw kverror("exceeded outline level");
    level_ = level;
    have_ = true;
  }
  unsigned level() const { return level_; }

private:
  unsigned deepest_;
  bool have_ = false;
  unsigned level_ = 0;
};

}  // namespace

template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::groupRows(int rowFirst, int rowLast, bool collapsed) {
  return guarded(msg(), false, [&] {
    if (rowFirst > rowLast) return failWith("must be rowFirst <= rowLast", false);
    checkRow(rowFirst);
    checkRow(rowLast);
    // The levels are checked before any row changes; a row without a level takes the one of
    // the row before it in the range.
    unsigned level = 1;
    GroupLevel group(kMaxOutlineLevel);
    for (int r = rowFirst; r <= rowLast; ++r) {
      const Row* row = findRow(r);
      // With row 5 at level 1, row 6 without one and row 7 at level 1, the levels taken are 2, 2
      // and 2. If row 5 had none, it would give 1 and row 7 would give 2, which is refused as an
      // overlap.
      if (row && row->row.isset_outlineLevel()) level = row->row.get_outlineLevel() + 1;
      group.take(level);
    }
    for (int r = rowFirst; r <= rowLast; ++r) {
      Row& row = overwriteRow(r);
      row.row.set_outlineLevel(group.level());
      // Grouping without collapsing leaves the hidden state of the rows alone.
      if (collapsed) row.row.set_hidden(true);
    }
    // The collapsed mark belongs on the row after the group, whatever groupSummaryBelow says. A
    // group that ends on the last row of the grid has no such row and gets no mark.
    if (collapsed && rowLast + 1 <= ExcelUtil::kMaxRow) overwriteRow(rowLast + 1).row.set_collapsed(true);
    return true;
  });
}

template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::groupCols(int colFirst, int colLast, bool collapsed) {
  return guarded(msg(), false, [&] {
    if (colFirst > colLast) return failWith("must be colFirst <= colLast", false);
    checkCol(colFirst);
    checkCol(colLast);
    GroupLevel group(kMaxOutlineLevel);
    // Levels are stored per col element, so the range is cut into elements lying wholly inside it
    // before they are compared.
    std::vector<Col*> cols = overwriteCols(colFirst, colLast);
    // A column element without a level counts as 1 here; unlike in groupRows, it does not take
    // over the level of its neighbour.
    for (Col* c : cols) group.take(c->isset_outlineLevel() ? c->get_outlineLevel() + 1 : 1);
    for (Col* c : cols) {
      c->set_outlineLevel(group.level());
      if (collapsed) c->set_hidden(true);
    }
    // overwriteCol isolates the one column after the group, so the mark does not spread over a
    // wider span.
    if (collapsed && colLast + 1 <= ExcelUtil::kMaxCol) overwriteCol(colLast + 1, colLast + 1).set_collapsed(true);
    return true;
  });
}

// Finds the element of a zero-based row or inserts one in order. The binary search needs
// data_.rows sorted by r and ends with lo on the last row not after the wanted one and hi on the
// next. With r values 1, 3 and 7 and row 4, lo stops at index 1 and hi at 2, so the new element
// with r 5 goes before 7.
template <class C, class Tag>
typename XMLSheetImplT<C, Tag>::Row& XMLSheetImplT<C, Tag>::overwriteRow(int row) {
  auto& rows = data_.rows;
  int64_t lo = -1, hi = static_cast<int64_t>(rows.size());
  while (lo < hi - 1) {
    int64_t mid = (lo + hi) / 2;
    // A row without r counts as 0, which becomes -1 after the shift and so sorts before every real
    // row.
    uint32_t r = rows[mid]->row.isset_r() ? rows[mid]->row.get_r() : 0;
    if (int32_t(r - 1) > row) hi = mid;
    else lo = mid;
  }
  Row* result;
  if (lo >= 0 && int32_t((rows[lo]->row.isset_r() ? rows[lo]->row.get_r() : 0) - 1) == row) {
    result = rows[lo].get();
  } else {
    // Inserting at hi keeps the order that the next search relies on. The rows are held by
    // pointer, so growing the vector does not move Row objects already handed out.
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(hi), std::unique_ptr<Row>(new Row));
    result = rows[hi].get();
    // Every row element is part of the used range, as the range recomputed from the rows
    // (and the file read back) has it: setRowHidden and groupRows make rows too.
    dims_.updateRow(row);
  }
  result->row.set_r(static_cast<uint32_t>(row) + 1);
  return *result;
}

// Returns elements that together cover exactly the range, splitting those that cross an edge and
// filling the gaps. For columns 3 to 6 with elements 1-4 and 8-9, the first becomes 1-2, a copy
// 3-4 is added, and a new element 5-6 fills the rest. Gap fillers come last in the result, so it
// is not in column order.
template <class C, class Tag>
std::vector<typename XMLSheetImplT<C, Tag>::Col*> XMLSheetImplT<C, Tag>::overwriteCols(int colFirst, int colLast) {
  Worksheet& ws = this->root;
  const uint32_t F = static_cast<uint32_t>(colFirst) + 1, L = static_cast<uint32_t>(colLast) + 1;
  if (ws.size_cols() == 0) return {&newCol(F, L)};
  std::vector<Col*> taken;
  for (size_t i = 0; i < ws.size_cols(); ++i) {
    Cols& cols = ws.get_cols(i);
    for (size_t j = 0; j < cols.size_col(); ++j) {
      Col* c = &cols.get_col(j);
      uint32_t mn = c->get_min(), mx = c->get_max();
      if (F <= mn && mx <= L) {
        taken.push_back(c);
      } else if (mn < F && F <= mx) {
        // The copy is taken before the original is shortened, so it keeps the old max. If it still
        // runs past L, as 3-10 does for a range 3-5, the loop meets it later and the next branch
        // cuts it to 3-5 and 6-10.
        Col copy(*c);
        copy.set_min(F);
        c->set_max(F - 1);
        Col& added = lastCols().append_col(copy);
        if (added.get_max() <= L) taken.push_back(&added);
        // `added` is visited again later when it lies in this or a later cols element; avoid a
        // second pick by marking nothing: inside-span copies are collected only here.
      } else if (F <= mn && mn <= L && L < mx) {
        Col copy(*c);
        copy.set_min(L + 1);
        c->set_max(L);
        lastCols().append_col(copy);
        taken.push_back(c);
      }
    }
  }
  // An appended copy that lies inside the span was collected when it was made and may have been
  // collected again when the pass reached it.
  std::sort(taken.begin(), taken.end());
  // unique drops only adjacent duplicates, which is why the pointers were sorted by address first.
  taken.erase(std::unique(taken.begin(), taken.end()), taken.end());
  if (taken.empty()) return {&newCol(F, L)};
  // Address order says nothing about columns, and the gap search below needs ascending min values.
  std::sort(taken.begin(), taken.end(), [](const Col* a, const Col* b) { return a->get_min() < b->get_min(); });
  std::vector<Col*> extra;
  // prev is the last column covered so far. Starting at F - 1 lets the loop also find a gap before
  // the first element: with prev 2 and a next min of 5, columns 3 to 4 are added.
  uint32_t prev = F - 1;
  for (Col* c : taken) {
    if (c->get_min() >= prev + 2) extra.push_back(&newCol(prev + 1, c->get_min() - 1));
    prev = c->get_max();
  }
  if (taken.back()->get_max() < L) extra.push_back(&newCol(taken.back()->get_max() + 1, L));
  taken.insert(taken.end(), extra.begin(), extra.end());
  return taken;
}

// Returns a single element for exactly the range and takes those columns away from every other
// element. Asking for column 5 in an element 3-9 leaves 3-4, appends 6-9 and adds 5-5 with the
// same settings.
template <class C, class Tag>
typename XMLSheetImplT<C, Tag>::Col& XMLSheetImplT<C, Tag>::overwriteCol(int colFirst, int colLast) {
  Worksheet& ws = this->root;
  const uint32_t F = static_cast<uint32_t>(colFirst) + 1, L = static_cast<uint32_t>(colLast) + 1;
  for (size_t i = 0; i < ws.size_cols(); ++i)
    for (size_t j = 0; j < ws.get_cols(i).size_col(); ++j)
      if (ws.get_cols(i).get_col(j).get_min() == F && ws.get_cols(i).get_col(j).get_max() == L)
        return ws.get_cols(i).get_col(j);
  // Holds the settings of the first element found over the range, which the merged element
  // inherits. Its own bounds do not matter, as they are overwritten at the end.
  std::unique_ptr<Col> templ;
  for (uint32_t k = F; k <= L; ++k) {
    for (size_t i = 0; i < ws.size_cols(); ++i) {
      Cols& cols = ws.get_cols(i);
      for (size_t j = 0; j < cols.size_col(); ++j) {
        Col& c = cols.get_col(j);
        if (c.get_min() > k || k > c.get_max()) continue;
        if (k < c.get_max()) {
          Col copy(c);
          copy.set_min(k + 1);
          if (!templ) templ.reset(new Col(c));
          cols.append_col(copy);
        }
        if (k == c.get_min()) {
          if (!templ) templ.reset(new Col(c));
          cols.delete_col(j);
          // The next element has moved into slot j. At j 0 the unsigned value wraps and the ++j of
          // the loop brings it back to 0.
          --j;
        } else {
          if (!templ) templ.reset(new Col(c));
          c.set_max(k - 1);
        }
      }
    }
  }
  Col& added = templ ? lastCols().append_col(*templ) : lastCols().append_col();
  if (!templ) added.set_width(defaultColWidth());
  added.set_min(F);
  added.set_max(L);
  return added;
}

// A negative width asks for an autofit, and a null format leaves the styles alone. Arguments are
// checked before the tree is touched, so a refused call changes no column.
template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::setCol2(int colFirst, int colLast, double width, IFormatT<C>* format, bool hidden, bool applyHidden) {
  checkCol(colFirst);
  checkCol(colLast);
  if (colLast < colFirst) throw kverror("colLast must be greater than or equal to colFirst");
  checkColWidth(width);
  if (format) styleId(format);  // a format of another book fails before any column changes
  // Each column has its own fitted width, so the span is handled one column at a time. Those calls
  // have equal first and last columns and do not come back into this branch.
  if (width < 0 && colLast > colFirst) {
    for (int k = colFirst; k <= colLast; ++k) setCol(k, k, width, format, hidden);
    msg() = kOk;
    return true;
  }
  // Without a book the width stays negative, and the loop below then leaves the stored widths
  // alone.
  if (width < 0 && book_) width = std::min(book_->autoFitWidth(this, colFirst, -1, -1), kMaxColWidth);
  for (Col* c : overwriteCols(colFirst, colLast)) {
    if (width >= 0) {
      c->set_width(ExcelUnitsConverter::numCharsToXmlWidth(width, mdw()));
      c->set_customWidth(true);
    }
    if (format) {
      uint32_t id = styleId(format);
      c->set_style(id);
      // colStyles_ is a zero-based copy of the styles of the first kColStyles columns. It has to
      // change along with set_style, or lookups in it would give the old format.
      for (uint32_t k = c->get_min(); k >= 1 && k <= c->get_max() && k - 1 < uint32_t(kColStyles); ++k)
        colStyles_[k - 1] = id;
    }
    if (applyHidden) {
      if (hidden) c->set_hidden(true);
      else c->unset_hidden();
    }
  }
  return true;
}

template <class C, class Tag>
int XMLSheetImplT<C, Tag>::rowHeightPx(int row) const {
  // Only a row with both r and ht answers; otherwise the sheet default applies.
  for (const auto& r : data_.rows)
    if (r->row.isset_ht() && r->row.isset_r() && int32_t(r->row.get_r() - 1) == row)
      return pointsToPx(r->row.get_ht());
  return defaultRowHeightPx();
}

template <class C, class Tag>
int XMLSheetImplT<C, Tag>::pointsToPx(double points) {
  // Heights of any size a file may hold stay inside the int range.
  const double px = points * 96 / 72;
  // NaN fails both comparisons below and would reach the cast, which is undefined for it.
  if (std::isnan(px)) return 0;
  // The fraction is cut off, not rounded: 15.5 points are 20.67 pixels and give 20.
  return px >= double(INT_MAX) ? INT_MAX : px <= double(INT_MIN) ? INT_MIN : static_cast<int>(px);
}

template <class C, class Tag>
int XMLSheetImplT<C, Tag>::defaultRowHeightPx() const {
  if (this->root.isset_sheetFormatPr()) return pointsToPx(this->root.get_sheetFormatPr().get_defaultRowHeight());
  return 20;
}

template <class C, class Tag>
int XMLSheetImplT<C, Tag>::colWidthPx(int col) const {
  const Worksheet& ws = this->root;
  int m = mdw();
  for (size_t i = 0; i < ws.size_cols(); ++i) {
    const Cols& cols = ws.get_cols(i);
    for (size_t j = 0; j < cols.size_col(); ++j) {
      const Col& c = cols.get_col(j);
      // An element without a width is passed over and the search goes on. The 64-bit arithmetic
      // turns a min of 0 into -1 instead of a huge unsigned number.
      if (int64_t(c.get_min()) - 1 <= col && col <= int64_t(c.get_max()) - 1 && c.isset_width())
        return ExcelUnitsConverter::xmlWidthToPx(c.get_width(), m);
    }
  }
  return defaultColWidthPx();
}

template <class C, class Tag>
int XMLSheetImplT<C, Tag>::defaultColWidthPx() const {
  const Worksheet& ws = this->root;
  const int m = mdw();
  // An explicit default width wins over the base width in characters; without format properties
  // the base is 8 characters.
  if (!ws.isset_sheetFormatPr()) return ExcelUnitsConverter::defaultColWidthPx(8, m);
  const auto& pr = ws.get_sheetFormatPr();
  if (pr.isset_defaultColWidth()) return ExcelUnitsConverter::xmlWidthToPx(pr.get_defaultColWidth(), m);
  return ExcelUnitsConverter::defaultColWidthPx(static_cast<int>(pr.get_baseColWidth()), m);
}

// The result is in the units of the width attribute, so it can be stored in a col element without
// conversion.
template <class C, class Tag>
double XMLSheetImplT<C, Tag>::defaultColWidth() const {
  const Worksheet& ws = this->root;
  if (ws.isset_sheetFormatPr() && ws.get_sheetFormatPr().isset_defaultColWidth())
    return ws.get_sheetFormatPr().get_defaultColWidth();
  return 9.140625;
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::applyHidden(RowAttributes<Tag>& row, bool hidden) {
  bool now = row.isset_hidden() && row.get_hidden();
  // A row already in the wanted state is left untouched, so an explicit hidden value of false
  // stays in the element.
  if (hidden == now) return;
  if (hidden) row.set_hidden(true);
  else row.unset_hidden();
}

// Rebuilds the table from the tree. Columns without a style get 0, and where elements overlap the
// later one wins.
template <class C, class Tag>
void XMLSheetImplT<C, Tag>::buildColStyles() {
  colStyles_.assign(kColStyles, 0);
  const Worksheet& ws = this->root;
  for (size_t i = 0; i < ws.size_cols(); ++i) {
    const Cols& cols = ws.get_cols(i);
    for (size_t j = 0; j < cols.size_col(); ++j) {
      const Col& c = cols.get_col(j);
      if (!c.isset_style()) continue;
      // Clamped to the table, so a col element over millions of columns costs nothing more.
      int64_t from = std::max<int64_t>(int64_t(c.get_min()) - 1, 0);
      // An element that starts past the table ends up with from greater than to, so its loop does
      // not run.
      int64_t to = std::min<int64_t>(std::max<int64_t>(int64_t(c.get_max()) - 1, 0), kColStyles - 1);
      for (int64_t k = from; k <= to; ++k) colStyles_[k] = c.get_style();
    }
  }
}

// Restores the order by min, which is lost when splitting appends elements at the end. Elements
// with equal min keep their relative order.
template <class C, class Tag>
void XMLSheetImplT<C, Tag>::sortCols(Cols& cols) {
  std::vector<const Col*> order;
  for (size_t j = 0; j < cols.size_col(); ++j) order.push_back(&cols.get_col(j));
  if (std::is_sorted(order.begin(), order.end(), ctColMinLesser<Col>)) return;
  std::stable_sort(order.begin(), order.end(), ctColMinLesser<Col>);
  // The pointers in order refer to the slots being rewritten, so all values are copied out first;
  // assigning directly would overwrite elements still to be read.
  std::vector<Col> sorted;
  sorted.reserve(order.size());
  for (const Col* c : order) sorted.push_back(*c);
  for (size_t j = 0; j < sorted.size(); ++j) cols.get_col(j) = sorted[j];
}

template <class C, class Tag>
typename XMLSheetImplT<C, Tag>::Cols& XMLSheetImplT<C, Tag>::lastCols() {
  Worksheet& ws = this->root;
  if (ws.size_cols() == 0) ws.append_cols();
  return ws.get_cols(ws.size_cols() - 1);
}

// Takes one-based bounds and does not look for overlaps, so the caller must pass columns that no
// element covers.
template <class C, class Tag>
typename XMLSheetImplT<C, Tag>::Col& XMLSheetImplT<C, Tag>::newCol(uint32_t mn, uint32_t mx) {
  Col& c = lastCols().append_col();
  c.set_min(mn);
  c.set_max(mx);
  c.set_width(defaultColWidth());
  return c;
}

// The member bodies are in this source file, so the character types and format tags in use have to
// be instantiated here.
template class XMLSheetImplT<char, excelNormal_tag>;
template class XMLSheetImplT<wchar_t, excelNormal_tag>;
template class XMLSheetImplT<char, excelStrict_tag>;
template class XMLSheetImplT<wchar_t, excelStrict_tag>;

}  // namespace korvo
