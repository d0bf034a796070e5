// The view operations of the .xls sheet (gridlines, zoom, first visible cell, direction, tab
// colour, frozen panes) over its Window2, Scl, Pane and SheetExt records, and its visibility.
#include <algorithm>

#include "core/Guard.h"
#include "core/SheetSettingLimits.h"
#include "biff/sheet/SheetImplT.h"

namespace korvo {

template <class C>
bool SheetImplT<C>::displayGridlines() const {
  return guarded(message(), false, [&] { return window2_.flag(Window2::kShowGridlines); });
}

template <class C>
void SheetImplT<C>::setDisplayGridlines(bool show) {
  guardedVoid(message(), [&] { window2_.setFlag(Window2::kShowGridlines, show); });
}

template <class C>
int SheetImplT<C>::zoom() const {
  return guarded(message(), 0, [&] { return int(scl_.zoom()); });
}

template <class C>
void SheetImplT<C>::setZoom(int zoom) {
  guardedVoid(message(), [&] {
    checkZoom(zoom);
    scl_.setZoom(unsigned(zoom));
  });
}

template <class C>
void SheetImplT<C>::getTopLeftView(int* row, int* col) const {
  guardedVoid(message(), [&] {
    if (row) *row = window2_.topRow();
    if (col) *col = window2_.leftCol();
  });
}

template <class C>
void SheetImplT<C>::setTopLeftView(int row, int col) {
  guardedVoid(message(), [&] {
    checkRanges(row, col);
    window2_.setTopLeft(u16(row), u16(col));
  });
}

template <class C>
bool SheetImplT<C>::rightToLeft() const {
  return guarded(message(), false, [&] { return window2_.rightToLeft(); });
}

template <class C>
void SheetImplT<C>::setRightToLeft(bool rightToLeft) {
  guardedVoid(message(), [&] { window2_.setRightToLeft(rightToLeft); });
}

// A palette index, or COLOR_AUTO, whose low 7 bits (0x7F) are the record's "no colour of its
// own"; any other value would be cut to 7 bits and name another colour.
template <class C>
void SheetImplT<C>::setTabColor(Color color) {
  guardedVoid(message(), [&] {
    if ((color < 0 || color > COLOR_SYSTEMBACKGROUND) && color != COLOR_AUTO) throw kverror("color is out of range");
    sheetExt_.setColor(unsigned(color));
  });
}

template <class C>
void SheetImplT<C>::setTabColor(int red, int green, int blue) {
  guardedVoid(message(), [&] {
    checkColorParts(red, green, blue);
    sheetExt_.setColor(red, green, blue);
  });
}

// Freezes the rows above `row` and the columns left of `col`; nothing to freeze removes the
// panes. A selection of a pane that is gone would name a pane the window lacks, so it goes.
template <class C>
void SheetImplT<C>::split(int row, int col) {
  guardedVoid(message(), [&] {
    checkRanges(row, col);
    if (row == 0 && col == 0) {
      pane_ = Pane();
      window2_.setFrozenRt(false);
      window2_.setFrozenNoSplit(false);
    } else {
      pane_.freeze(u16(row), u16(col));
      window2_.setFrozenRt(true);
    }
    selections_.erase(std::remove_if(selections_.begin(), selections_.end(),
                                     [&](const Selection& s) { return !Pane::exists(s.pane(), row > 0, col > 0); }),
                      selections_.end());
  });
}

template <class C>
bool SheetImplT<C>::splitInfo(int* row, int* col) const {
  return guarded(message(), false, [&] {
    if (pane_.absent()) throw kverror("worksheet is not splitted");
    if (row) *row = pane_.verticalSplit();
    if (col) *col = pane_.horizontalSplit();
    return true;
  });
}

// A sheet that is hidden is never left selected, so that no program shows it as the current
// sheet of a group.
template <class C>
bool SheetImplT<C>::setHidden(SheetState state) {
  return guarded(message(), false, [&] {
    if (state != SHEETSTATE_VISIBLE && state != SHEETSTATE_HIDDEN && state != SHEETSTATE_VERYHIDDEN)
      throw kverror("hidden is out of range");
    const int now = book_->sheetState(this);
    if (now < 0) throw kverror("book not found");
    if (now == SHEETSTATE_VISIBLE && state != SHEETSTATE_VISIBLE && book_->visibleSheetCount() < 2)
      throw kverror("a workbook must contain at least one visible worksheet");
    book_->setSheetState(this, state);
    if (state != SHEETSTATE_VISIBLE) window2_.setSelected(false);
    return true;
  });
}

template class SheetImplT<char>;
template class SheetImplT<wchar_t>;

}  // namespace korvo
