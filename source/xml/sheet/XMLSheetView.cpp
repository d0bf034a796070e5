// How an .xlsx sheet is shown: the first sheetView of the worksheet (frozen panes, zoom,
// gridlines, top-left cell, right-to-left, tab selection) and, in sheetPr, the outline summary
// positions and the tab colour. Nothing is cached: every call reads or edits the tree.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/ExcelUtil.h"
#include "core/Guard.h"
#include "core/RowColLimits.h"
#include "core/SheetSettingLimits.h"
#include "core/kverror.h"
#include "xml/sheet/XMLSheetImplT.h"

namespace korvo {

namespace {

// The getters ask firstView for the view and fall back to a default when there is none, so reading
// does not add elements. The setters go through editFirstView, which adds a view when needed, or
// edit sheetPr directly. Arguments are checked before the tree is edited, so a refused call leaves
// no half-made view behind. setAutoFitArea is the exception in kind: it works on col elements
// through setCol2.
const char kNotSplit[] = "worksheet is not splitted";

// A split position read from a file: a whole number of rows or columns inside the grid.
int splitCount(double value, int max) {
  if (!(value > 0)) return 0;  // also NaN
  // The limit is tested before the cast because converting a double beyond the int range is
  // undefined. A value of 3.7 gives 3.
  return value > max ? max : static_cast<int>(value);
}

// Whether a pane of that name exists when rows above and columns left of the split are frozen.
bool paneExists(const std::wstring& pane, bool rows, bool cols) {
  // With only rows frozen, bottomLeft exists but bottomRight and topRight do not; with only
  // columns frozen, topRight is the one that exists.
  if (pane == L"bottomRight") return rows && cols;
  if (pane == L"bottomLeft") return rows;
  if (pane == L"topRight") return cols;
  // Any other name also lands here, so a selection with an unknown pane name is kept.
  return true;  // topLeft
}

// Makes `color` hold exactly one form: the other forms that a file may carry would otherwise
// take precedence in readers (theme over rgb) or tint the colour.
template <class Color>
void onlyForm(Color& color, bool rgb) {
  color.unset_auto();
  color.unset_theme();
  color.unset_tint();
  // Only the competing form is removed; the caller writes the value of the one that stays.
  if (rgb) color.unset_indexed();
  else color.unset_rgb();
}

// Gives eight hex digits with an opaque alpha, so 255, 128, 0 becomes FFFF8000. The masks hold
// each part to two digits, which together with the terminator fills the buffer of 9 exactly.
std::wstring argbText(int red, int green, int blue) {
  wchar_t text[9];
  std::swprintf(text, 9, L"FF%02X%02X%02X", unsigned(red & 255), unsigned(green & 255),
                unsigned(blue & 255));
  return text;
}

template <class Worksheet>
void setTabRgb(Worksheet& ws, int red, int green, int blue) {
  auto& tab = ws.get_sheetPr().get_tabColor();
  onlyForm(tab, true);
  tab.set_rgb(argbText(red, green, blue));
}

}  // namespace

// Null stands for no view at all, and each caller supplies its own default for that case.
template <class C, class Tag>
const typename XMLSheetImplT<C, Tag>::SheetView* XMLSheetImplT<C, Tag>::firstView() const {
  const Worksheet& ws = this->root;
  if (!ws.isset_sheetViews() || ws.get_sheetViews().size_sheetView() == 0) return nullptr;
  return &ws.get_sheetViews().get_sheetView(0);
}

// A new view gets a workbookViewId at once because the schema requires that attribute.
template <class C, class Tag>
typename XMLSheetImplT<C, Tag>::SheetView& XMLSheetImplT<C, Tag>::editFirstView() {
  auto& views = this->root.get_sheetViews();
  if (views.size_sheetView() == 0) views.append_sheetView().set_workbookViewId(0);
  return views.get_sheetView(0);
}

// ---------------------------------------------------------------- panes

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::split(int row, int col) {
  guardedVoid(msg(), [&] {
    checkRow(row);
    checkCol(col);
    // The address is built before the view is fetched for editing, so a failure here changes
    // nothing.
    const std::wstring topLeft = ExcelUtil::rowColToAddr(row, col, true, true);
    SheetView& view = editFirstView();
    view.set_workbookViewId(0);
    const bool rows = row > 0, cols = col > 0;
    // A split at row 0 and column 0 means no split and removes the pane.
    if (!rows && !cols) view.unset_pane();
    // A selection of a pane that is gone makes readers repair the file.
    for (size_t i = view.size_selection(); i-- > 0;) {
      // The loop runs from the end so that a deletion does not shift selections still to be
      // visited. A selection without a pane attribute belongs to the top left pane and stays.
      const auto& sel = view.get_selection(i);
      if (sel.isset_pane() && !paneExists(sel.get_pane(), rows, cols)) view.delete_selection(i);
    }
    if (!rows && !cols) return;
    auto& pane = view.get_pane();
    pane.set_topLeftCell(topLeft);
    // The active pane is the one that scrolls in each frozen direction. Row 2 and column 1 give
    // bottomRight with top-left cell B3, while row 2 and column 0 give bottomLeft.
    pane.set_activePane(rows && cols ? L"bottomRight" : rows ? L"bottomLeft" : L"topRight");
    // xSplit counts the columns left of the split and ySplit the rows above it, so the column goes
    // to x and the row to y.
    pane.set_xSplit(col);
    pane.set_ySplit(row);
    pane.set_state(L"frozenSplit");
  });
}

template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::splitInfo(int* row, int* col) const {
  return guarded(msg(), false, [&] {
    const SheetView* view = firstView();
    if (!view || !view->isset_pane()) throw kverror(kNotSplit);
    const auto& pane = view->get_pane();
    const std::wstring state = pane.get_state();
    int r = 0, c = 0;
    if (state == L"frozen" || state == L"frozenSplit") {
      // The limit is one more than the highest index because this is a count of rows, not a
      // position.
      r = splitCount(pane.get_ySplit(), ExcelUtil::kMaxRow + 1);
      c = splitCount(pane.get_xSplit(), ExcelUtil::kMaxCol + 1);
    } else if (pane.isset_topLeftCell()) {
      // A split (not frozen) pane measures its splits in twentieths of a point; the cell where
      // the lower right pane starts is what a caller can use.
      ExcelUtil::addrToRowCol(pane.get_topLeftCell(), &r, &c, nullptr, nullptr);
      // Here the values are cell positions, so the highest index itself is the limit. Without a
      // top-left cell both stay 0 and the call still succeeds.
      r = std::clamp(r, 0, ExcelUtil::kMaxRow);
      c = std::clamp(c, 0, ExcelUtil::kMaxCol);
    }
    give(row, r);
    give(col, c);
    return true;
  });
}

// ---------------------------------------------------------------- outline summaries

template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::groupSummaryBelow() const {
  return guarded(msg(), false, [&] {
    const Worksheet& ws = this->root;
    // Summary rows below the detail are the default of the format, so a missing element means
    // true.
    return !ws.isset_sheetPr() || !ws.get_sheetPr().isset_outlinePr() ||
           ws.get_sheetPr().get_outlinePr().get_summaryBelow();
  });
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::setGroupSummaryBelow(bool below) {
  // Only the stored setting changes; groupRows marks the row after a group in either case.
  guardedVoid(msg(), [&] { this->root.get_sheetPr().get_outlinePr().set_summaryBelow(below); });
}

template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::groupSummaryRight() const {
  return guarded(msg(), false, [&] {
    const Worksheet& ws = this->root;
    // As with rows, a missing element means the default, which is summary columns to the right.
    return !ws.isset_sheetPr() || !ws.get_sheetPr().isset_outlinePr() ||
           ws.get_sheetPr().get_outlinePr().get_summaryRight();
  });
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::setGroupSummaryRight(bool right) {
  guardedVoid(msg(), [&] { this->root.get_sheetPr().get_outlinePr().set_summaryRight(right); });
}

// ---------------------------------------------------------------- view attributes

template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::displayGridlines() const {
  return guarded(msg(), false, [&] {
    const SheetView* view = firstView();
    return !view || view->get_showGridLines();
  });
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::setDisplayGridlines(bool show) {
  guardedVoid(msg(), [&] {
    // Shown is the default: the attribute goes rather than a view being added for it.
    if (!show) editFirstView().set_showGridLines(false);
    else if (firstView()) editFirstView().unset_showGridLines();
  });
}

template <class C, class Tag>
int XMLSheetImplT<C, Tag>::zoom() const {
  return guarded(msg(), 0, [&] {
    const SheetView* view = firstView();
    // The stored scale is unsigned and could turn negative as an int, so it is capped at the int
    // maximum. Without a scale the zoom is 100.
    return view && view->isset_zoomScale() ? int(std::min<uint32_t>(view->get_zoomScale(), 0x7FFFFFFF))
                                           : 100;
  });
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::setZoom(int zoom) {
  guardedVoid(msg(), [&] {
    checkZoom(zoom);
    SheetView& view = editFirstView();
    // zoomScale is the scale of the current view and zoomScaleNormal that of the normal view;
    // setting both keeps them from disagreeing.
    view.set_zoomScale(uint32_t(zoom));
    view.set_zoomScaleNormal(uint32_t(zoom));
  });
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::getTopLeftView(int* row, int* col) const {
  // The outputs are zeroed first, so the early return for a missing view or cell leaves A1 as the
  // answer.
  give(row, 0);
  give(col, 0);
  guardedVoid(msg(), [&] {
    const SheetView* view = firstView();
    if (!view || !view->isset_topLeftCell()) return;
    int r = 0, c = 0;
    ExcelUtil::addrToRowCol(view->get_topLeftCell(), &r, &c, nullptr, nullptr);
    // The address comes from the file and may point outside the grid, so it is brought back to the
    // nearest valid index.
    give(row, std::clamp(r, 0, ExcelUtil::kMaxRow));
    give(col, std::clamp(c, 0, ExcelUtil::kMaxCol));
  });
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::setTopLeftView(int row, int col) {
  guardedVoid(msg(), [&] {
    checkRow(row);
    checkCol(col);
    editFirstView().set_topLeftCell(ExcelUtil::rowColToAddr(row, col, true, true));
  });
}

template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::rightToLeft() const {
  return guarded(msg(), false, [&] {
    const SheetView* view = firstView();
    // Without a view the sheet reads from left to right.
    return view && view->get_rightToLeft();
  });
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::setRightToLeft(bool rightToLeft) {
  // The value is written even when false, so this call can add a view, unlike setSelected(false).
  guardedVoid(msg(), [&] { editFirstView().set_rightToLeft(rightToLeft); });
}

template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::selected() const {
  return guarded(msg(), false, [&] {
    const SheetView* view = firstView();
    return view && view->get_tabSelected();
  });
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::setSelected(bool selected) {
  guardedVoid(msg(), [&] {
    // Deselecting touches the tree only when the attribute is present, so a sheet that never had
    // it gains no view.
    if (selected) editFirstView().set_tabSelected(true);
    else if (firstView() && firstView()->isset_tabSelected()) editFirstView().set_tabSelected(false);
  });
}

// ---------------------------------------------------------------- column widths and tab colour

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::setAutoFitArea(int rowFirst, int colFirst, int rowLast, int colLast) {
  guardedVoid(msg(), [&] {
    checkFitArea(rowFirst, colFirst, rowLast, colLast, checkRow, checkCol);
    // The area is narrowed to the used columns. lastCol() is one past the last used index, so a
    // value of 5 ends the loop at column 4, and a colLast of -1 means up to that column. An area
    // wholly outside them runs no iteration.
    colFirst = std::max(colFirst, firstCol());
    if (colLast == -1 || colLast > lastCol() - 1) colLast = lastCol() - 1;
    for (int col = colFirst; col <= colLast; ++col) {
      // Without a book the width is -1, which setCol2 leaves unapplied because it has no book to
      // measure with either.
      const double width = book_ ? std::min(book_->autoFitWidth(this, col, rowFirst, rowLast), kMaxColWidth) : -1.0;
      // Passing false for applyHidden keeps hidden columns hidden; setCol would show them.
      setCol2(col, col, width, nullptr, false, false);
    }
    msg() = kOk;
  });
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::setTabColor(Color color) {
  guardedVoid(msg(), [&] {
    const int value = int(color);
    // In this mode the argument is a packed colour with red in the high byte: 0xFF8000 gives 255,
    // 128, 0. The checks for the automatic colour and the palette range do not apply to it.
    if (book_ && book_->rgbMode()) {
      setTabRgb(this->root, (value >> 16) & 255, (value >> 8) & 255, value & 255);
      return;
    }
    Worksheet& ws = this->root;
    if (color == COLOR_AUTO) {
      // The automatic colour is expressed by having no tabColor, and sheetPr is not created just
      // to remove something from it.
      if (ws.isset_sheetPr()) ws.get_sheetPr().unset_tabColor();
      return;
    }
    // The range is tested before sheetPr is fetched for editing, so a refused colour leaves the
    // present one in place.
    if (value < 0 || value > COLOR_SYSTEMBACKGROUND) throw kverror("color is out of range");
    auto& tab = ws.get_sheetPr().get_tabColor();
    onlyForm(tab, false);
    tab.set_indexed(uint32_t(value));
  });
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::setTabColor(int red, int green, int blue) {
  guardedVoid(msg(), [&] {
    checkColorParts(red, green, blue);
    // This overload stores rgb whatever the mode of the book.
    setTabRgb(this->root, red, green, blue);
  });
}

// Each source file that defines members of the class instantiates them for the same four
// combinations.
template class XMLSheetImplT<char, excelNormal_tag>;
template class XMLSheetImplT<wchar_t, excelNormal_tag>;
template class XMLSheetImplT<char, excelStrict_tag>;
template class XMLSheetImplT<wchar_t, excelStrict_tag>;

}  // namespace korvo
