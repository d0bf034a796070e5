// The page-setup and page-break operations of the .xls sheet, over its PageSetup block, its
// WsBool flags and its two page-break records.
#include "api/Guard.h"
#include "biff/sheet/SheetImplT.h"

#include <cmath>

namespace korvo {

namespace {

// The scales a spreadsheet program prints and shows with, in percent.
constexpr int kMinZoom = 10, kMaxZoom = 400;
// The most pages a printout is fitted to, in either direction.
constexpr int kMaxFitPages = 32767;

}  // namespace

template <class C>
Paper SheetImplT<C>::paper() const {
  return pageSetup_.paper();
}

template <class C>
void SheetImplT<C>::setPaper(Paper paper) {
  pageSetup_.setPaper(paper);
}

template <class C>
bool SheetImplT<C>::landscape() const {
  return pageSetup_.landscape();
}

template <class C>
void SheetImplT<C>::setLandscape(bool landscape) {
  pageSetup_.setLandscape(landscape);
}

template <class C>
int SheetImplT<C>::printZoom() const {
  return pageSetup_.scale();
}

namespace {

// Margins are inches of paper: a number of 0 or more.
double checkedMargin(double margin) {
  if (!(margin >= 0) || !std::isfinite(margin)) throw kverror("margin must be a number of 0 or more");
  return margin;
}

}  // namespace

// A scale replaces fitting to pages.
template <class C>
void SheetImplT<C>::setPrintZoom(int zoom) {
  guardedVoid(message(), [&] {
    if (zoom < kMinZoom || zoom > kMaxZoom) throw kverror("zoom must be in range 10-400");
    pageSetup_.setScale(u16(zoom));
    wsBool_.setValue(u16(wsBool_.value() & ~WsBool::kFitToPage));
  });
}

template <class C>
bool SheetImplT<C>::getPrintFit(int* wPages, int* hPages) const {
  if (wPages) *wPages = pageSetup_.printFitWidth();
  if (hPages) *hPages = pageSetup_.printFitHeight();
  return (wsBool_.value() & WsBool::kFitToPage) != 0;
}

// 0 pages in a direction leaves that direction free.
template <class C>
void SheetImplT<C>::setPrintFit(int wPages, int hPages) {
  guardedVoid(message(), [&] {
    if (wPages < 0 || hPages < 0) throw kverror("page count must not be negative");
    if (wPages > kMaxFitPages || hPages > kMaxFitPages) throw kverror("pages must be in range 0-32767");
    pageSetup_.setPrintFit(wPages, hPages);
    wsBool_.setValue(u16(wsBool_.value() | WsBool::kFitToPage));
  });
}

template <class C>
const C* SheetImplT<C>::header() const {
  return guarded<const C*>(message(), nullptr, [&] { return pageSetup_.header(book_->utf8Mode()); });
}

template <class C>
bool SheetImplT<C>::setHeader(const C* header, double margin) {
  return guarded(message(), false, [&] {
    pageSetup_.setHeader(header, margin, book_->utf8Mode());
    return true;
  });
}

template <class C>
double SheetImplT<C>::headerMargin() const {
  return pageSetup_.headerMargin();
}

template <class C>
const C* SheetImplT<C>::footer() const {
  return guarded<const C*>(message(), nullptr, [&] { return pageSetup_.footer(book_->utf8Mode()); });
}

template <class C>
bool SheetImplT<C>::setFooter(const C* footer, double margin) {
  return guarded(message(), false, [&] {
    pageSetup_.setFooter(footer, margin, book_->utf8Mode());
    return true;
  });
}

template <class C>
double SheetImplT<C>::footerMargin() const {
  return pageSetup_.footerMargin();
}

template <class C>
bool SheetImplT<C>::hCenter() const {
  return pageSetup_.hCenter();
}

template <class C>
void SheetImplT<C>::setHCenter(bool hCenter) {
  pageSetup_.setHCenter(hCenter);
}

template <class C>
bool SheetImplT<C>::vCenter() const {
  return pageSetup_.vCenter();
}

template <class C>
void SheetImplT<C>::setVCenter(bool vCenter) {
  pageSetup_.setVCenter(vCenter);
}

template <class C>
double SheetImplT<C>::marginLeft() const {
  return pageSetup_.leftMargin();
}

template <class C>
void SheetImplT<C>::setMarginLeft(double margin) {
  guardedVoid(message(), [&] { pageSetup_.setLeftMargin(checkedMargin(margin)); });
}

template <class C>
double SheetImplT<C>::marginRight() const {
  return pageSetup_.rightMargin();
}

template <class C>
void SheetImplT<C>::setMarginRight(double margin) {
  guardedVoid(message(), [&] { pageSetup_.setRightMargin(checkedMargin(margin)); });
}

template <class C>
double SheetImplT<C>::marginTop() const {
  return pageSetup_.topMargin();
}

template <class C>
void SheetImplT<C>::setMarginTop(double margin) {
  guardedVoid(message(), [&] { pageSetup_.setTopMargin(checkedMargin(margin)); });
}

template <class C>
double SheetImplT<C>::marginBottom() const {
  return pageSetup_.bottomMargin();
}

template <class C>
void SheetImplT<C>::setMarginBottom(double margin) {
  guardedVoid(message(), [&] { pageSetup_.setBottomMargin(checkedMargin(margin)); });
}

// ---- page breaks ----

namespace {

// The position of the break at `index`, -1 with "index is out of range" past the list.
template <class Breaks>
int breakAt(std::string& message, const Breaks& breaks, int index) {
  return guarded(message, -1, [&] {
    if (index < 0 || size_t(index) >= breaks.size()) throw kverror("index is out of range");
    return int(breaks.at(size_t(index)).at);
  });
}

}  // namespace

template <class C>
int SheetImplT<C>::getHorPageBreak(int index) const {
  return breakAt(message(), horzBreaks_, index);
}

template <class C>
int SheetImplT<C>::getHorPageBreakSize() const {
  setOk(message());
  return int(horzBreaks_.size());
}

template <class C>
int SheetImplT<C>::getVerPageBreak(int index) const {
  return breakAt(message(), vertBreaks_, index);
}

template <class C>
int SheetImplT<C>::getVerPageBreakSize() const {
  setOk(message());
  return int(vertBreaks_.size());
}

template <class C>
bool SheetImplT<C>::setHorPageBreak(int row, bool pageBreak) {
  return guarded(message(), false, [&] {
    checkRanges(row, 0);
    horzBreaks_.set(u16(row), pageBreak);
    return true;
  });
}

template <class C>
bool SheetImplT<C>::setVerPageBreak(int col, bool pageBreak) {
  return guarded(message(), false, [&] {
    checkRanges(0, col);
    vertBreaks_.set(u16(col), pageBreak);
    return true;
  });
}

template class SheetImplT<char>;
template class SheetImplT<wchar_t>;

}  // namespace korvo
