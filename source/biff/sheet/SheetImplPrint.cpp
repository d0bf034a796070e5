// The page-setup and page-break operations of the .xls sheet, over its PageSetup block, its
// WsBool flags and its two page-break records.
#include "core/Guard.h"
#include "core/SheetSettingLimits.h"
#include "biff/sheet/SheetImplT.h"

namespace korvo {

// Reads and changes the sheet's print layout by forwarding to the settings records the sheet
// holds, with each body run through a guard that turns a thrown error into a message and, where a
// value is returned, a fallback result. Setters with a limited range check their arguments first,
// so a refused call leaves the records as they were. Fit-to-pages and the two outline-summary
// directions share the single WsBool value, so their setters change one bit and keep the rest.
// Page breaks sit in two separate lists, reached by index when read and by row or column when set.
template <class C>
Paper SheetImplT<C>::paper() const {
  return guarded(message(), PAPER_DEFAULT, [&] { return pageSetup_.paper(); });
}

template <class C>
void SheetImplT<C>::setPaper(Paper paper) {
  guardedVoid(message(), [&] {
    checkPaper(int(paper));
    pageSetup_.setPaper(paper);
  });
}

template <class C>
bool SheetImplT<C>::landscape() const {
  return guarded(message(), false, [&] { return pageSetup_.landscape(); });
}

template <class C>
void SheetImplT<C>::setLandscape(bool landscape) {
  guardedVoid(message(), [&] { pageSetup_.setLandscape(landscape); });
}

// Gives the stored scale even while fitting to pages is on; getPrintFit tells which of the two is
// in force. 0 is the failure result.
template <class C>
int SheetImplT<C>::printZoom() const {
  return guarded(message(), 0, [&] { return int(pageSetup_.scale()); });
}

// A scale replaces fitting to pages.
template <class C>
void SheetImplT<C>::setPrintZoom(int zoom) {
  guardedVoid(message(), [&] {
    // The range check has to come before the cast to u16, which would wrap a large or negative
    // zoom into another number.
    checkZoom(zoom);
    pageSetup_.setScale(u16(zoom));
    // Only the fit bit is cleared; the summary bits held in the same value survive. The outer cast
    // is needed because ~ and & work on int.
    wsBool_.setValue(u16(wsBool_.value() & ~WsBool::kFitToPage));
  });
}

// The return value says whether fitting is on, and false is also the failure result. The page
// counts are written even when fitting is off, so they matter only after a true return. Either
// pointer may be null when that count is not wanted.
template <class C>
bool SheetImplT<C>::getPrintFit(int* wPages, int* hPages) const {
  return guarded(message(), false, [&] {
    if (wPages) *wPages = pageSetup_.printFitWidth();
    if (hPages) *hPages = pageSetup_.printFitHeight();
    return (wsBool_.value() & WsBool::kFitToPage) != 0;
  });
}

// 0 pages in a direction leaves that direction free.
template <class C>
void SheetImplT<C>::setPrintFit(int wPages, int hPages) {
  guardedVoid(message(), [&] {
    // Checked before both writes, so refused counts neither replace the old ones nor switch
    // fitting on.
    checkFitPages(wPages, hPages);
    pageSetup_.setPrintFit(wPages, hPages);
    wsBool_.setValue(u16(wsBool_.value() | WsBool::kFitToPage));
  });
}

// The book's UTF-8 mode is handed over with each call, here and in the setter. Null is the failure
// result.
template <class C>
const C* SheetImplT<C>::header() const {
  return guarded<const C*>(message(), nullptr, [&] { return pageSetup_.header(book_->utf8Mode()); });
}

// The margin and the text are checked before either changes; a null text keeps the text.
template <class C>
bool SheetImplT<C>::setHeader(const C* header, double margin) {
  return guarded(message(), false, [&] {
    checkMargin(margin);
    pageSetup_.setHeader(header, margin, book_->utf8Mode());
    return true;
  });
}

template <class C>
double SheetImplT<C>::headerMargin() const {
  return guarded(message(), 0.0, [&] { return pageSetup_.headerMargin(); });
}

template <class C>
const C* SheetImplT<C>::footer() const {
  return guarded<const C*>(message(), nullptr, [&] { return pageSetup_.footer(book_->utf8Mode()); });
}

// Works as setHeader does: a refused margin throws before the footer is touched, and the caller
// gets false.
template <class C>
bool SheetImplT<C>::setFooter(const C* footer, double margin) {
  return guarded(message(), false, [&] {
    checkMargin(margin);
    pageSetup_.setFooter(footer, margin, book_->utf8Mode());
    return true;
  });
}

template <class C>
double SheetImplT<C>::footerMargin() const {
  return guarded(message(), 0.0, [&] { return pageSetup_.footerMargin(); });
}

template <class C>
bool SheetImplT<C>::hCenter() const {
  return guarded(message(), false, [&] { return pageSetup_.hCenter(); });
}

template <class C>
void SheetImplT<C>::setHCenter(bool hCenter) {
  guardedVoid(message(), [&] { pageSetup_.setHCenter(hCenter); });
}

template <class C>
bool SheetImplT<C>::vCenter() const {
  return guarded(message(), false, [&] { return pageSetup_.vCenter(); });
}

template <class C>
void SheetImplT<C>::setVCenter(bool vCenter) {
  guardedVoid(message(), [&] { pageSetup_.setVCenter(vCenter); });
}

// The failure result 0.0 is also a possible margin, so the value alone does not show an error; the
// other margin getters share this.
template <class C>
double SheetImplT<C>::marginLeft() const {
  return guarded(message(), 0.0, [&] { return pageSetup_.leftMargin(); });
}

template <class C>
void SheetImplT<C>::setMarginLeft(double margin) {
  guardedVoid(message(), [&] {
    checkMargin(margin);
    pageSetup_.setLeftMargin(margin);
  });
}

template <class C>
double SheetImplT<C>::marginRight() const {
  return guarded(message(), 0.0, [&] { return pageSetup_.rightMargin(); });
}

template <class C>
void SheetImplT<C>::setMarginRight(double margin) {
  guardedVoid(message(), [&] {
    checkMargin(margin);
    pageSetup_.setRightMargin(margin);
  });
}

template <class C>
double SheetImplT<C>::marginTop() const {
  return guarded(message(), 0.0, [&] { return pageSetup_.topMargin(); });
}

template <class C>
void SheetImplT<C>::setMarginTop(double margin) {
  guardedVoid(message(), [&] {
    checkMargin(margin);
    pageSetup_.setTopMargin(margin);
  });
}

template <class C>
double SheetImplT<C>::marginBottom() const {
  return guarded(message(), 0.0, [&] { return pageSetup_.bottomMargin(); });
}

template <class C>
void SheetImplT<C>::setMarginBottom(double margin) {
  guardedVoid(message(), [&] {
    checkMargin(margin);
    pageSetup_.setBottomMargin(margin);
  });
}

// ---- page breaks ----

namespace {

// The position of the break at `index`, -1 with "index is out of range" past the list.
template <class Breaks>
int breakAt(std::string& message, const Breaks& breaks, int index) {
  return guarded(message, -1, [&] {
    // With two breaks, indexes 0 and 1 pass, while 2 and -1 throw and come back as -1.
    if (index < 0 || size_t(index) >= breaks.size()) throw kverror("index is out of range");
    return int(breaks.at(size_t(index)).at);
  });
}

}  // namespace

template <class C>
int SheetImplT<C>::getHorPageBreak(int index) const {
  return breakAt(message(), horzBreaks_, index);
}

// An empty list gives 0 and a failure gives -1; valid indexes for getHorPageBreak run from 0 to
// this count less one.
template <class C>
int SheetImplT<C>::getHorPageBreakSize() const {
  return guarded(message(), -1, [&] { return int(horzBreaks_.size()); });
}

template <class C>
int SheetImplT<C>::getVerPageBreak(int index) const {
  return breakAt(message(), vertBreaks_, index);
}

template <class C>
int SheetImplT<C>::getVerPageBreakSize() const {
  return guarded(message(), -1, [&] { return int(vertBreaks_.size()); });
}

template <class C>
bool SheetImplT<C>::setHorPageBreak(int row, bool pageBreak) {
  return guarded(message(), false, [&] {
    // Column 0 is passed only to fill the second argument. The check must precede the narrowing:
    // 65536 cast to u16 would become row 0 and address the wrong break.
    checkRanges(row, 0);
    horzBreaks_.set(u16(row), pageBreak);
    return true;
  });
}

template <class C>
bool SheetImplT<C>::setVerPageBreak(int col, bool pageBreak) {
  return guarded(message(), false, [&] {
    // Here row 0 is the filler, and the column is checked before it is narrowed to u16; 65539
    // would otherwise turn into column 3.
    checkRanges(0, col);
    vertBreaks_.set(u16(col), pageBreak);
    return true;
  });
}

// ---- gridlines, headings and outline summaries ----

template <class C>
bool SheetImplT<C>::printGridlines() const {
  // Any nonzero value read from a file counts as on, while the setter writes just 1 or 0.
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

// The current flags are read first and one bit is set or cleared in them, so fitting to pages and
// the summary-right choice stay as they were.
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

// The same read-and-modify step as for rows, on the column bit; writing a fresh value instead
// would lose the other WsBool settings.
template <class C>
void SheetImplT<C>::setGroupSummaryRight(bool right) {
  guardedVoid(message(), [&] {
    const u16 v = wsBool_.value();
    wsBool_.setValue(right ? u16(v | WsBool::kColSumsRight) : u16(v & ~WsBool::kColSumsRight));
  });
}

// The member bodies are defined in a source file, so other sources can link to them only for the
// character types instantiated here. A further type would need its own line.
template class SheetImplT<char>;
template class SheetImplT<wchar_t>;

}  // namespace korvo
