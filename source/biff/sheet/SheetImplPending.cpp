// The sheet operations whose records the sheet does not model yet (comments, rows and columns,
// merges, pictures, page breaks, panes and outline, structure edits, page setup and view,
// tables, hyperlinks, protection, tab colour, ignored errors). Each fails
// cleanly through the book's message with "not supported yet" and its failure value; the
// records themselves travel through load and save unchanged.
#include "biff/sheet/SheetImplT.h"

#include "api/Guard.h"

namespace korvo {

namespace {

// The one body of every operation here.
template <class R>
R notYet(std::string& message, R failValue) {
  return guarded(message, failValue, []() -> R { notSupportedYet(); });
}

}  // namespace

template <class C>
const C* SheetImplT<C>::readComment(int, int) const {
  return notYet<const C*>(message(), nullptr);
}

template <class C>
void SheetImplT<C>::writeComment(int, int, const C*, const C*, int, int) {
  guardedVoid(message(), [] { notSupportedYet(); });
}

template <class C>
void SheetImplT<C>::removeComment(int, int) {
  guardedVoid(message(), [] { notSupportedYet(); });
}

template <class C>
int SheetImplT<C>::pictureSize() const {
  return notYet<int>(message(), -1);
}

template <class C>
int SheetImplT<C>::getPicture(int, int*, int*, int*, int*, int*, int*, int*, int*) const {
  return notYet<int>(message(), -1);
}

template <class C>
void SheetImplT<C>::setPicture(int, int, int, double, int, int, Position) {
  guardedVoid(message(), [] { notSupportedYet(); });
}

template <class C>
void SheetImplT<C>::setPicture2(int, int, int, int, int, int, int, Position) {
  guardedVoid(message(), [] { notSupportedYet(); });
}

template <class C>
int SheetImplT<C>::getHorPageBreak(int) const {
  return notYet<int>(message(), -1);
}

template <class C>
int SheetImplT<C>::getHorPageBreakSize() const {
  return notYet<int>(message(), -1);
}

template <class C>
int SheetImplT<C>::getVerPageBreak(int) const {
  return notYet<int>(message(), -1);
}

template <class C>
int SheetImplT<C>::getVerPageBreakSize() const {
  return notYet<int>(message(), -1);
}

template <class C>
bool SheetImplT<C>::setHorPageBreak(int, bool) {
  return notYet<bool>(message(), false);
}

template <class C>
bool SheetImplT<C>::setVerPageBreak(int, bool) {
  return notYet<bool>(message(), false);
}

template <class C>
void SheetImplT<C>::split(int, int) {
  guardedVoid(message(), [] { notSupportedYet(); });
}

template <class C>
bool SheetImplT<C>::splitInfo(int*, int*) const {
  return notYet<bool>(message(), false);
}

template <class C>
bool SheetImplT<C>::displayGridlines() const {
  return notYet<bool>(message(), false);
}

template <class C>
void SheetImplT<C>::setDisplayGridlines(bool) {
  guardedVoid(message(), [] { notSupportedYet(); });
}

template <class C>
int SheetImplT<C>::zoom() const {
  return notYet<int>(message(), 0);
}

template <class C>
void SheetImplT<C>::setZoom(int) {
  guardedVoid(message(), [] { notSupportedYet(); });
}

template <class C>
int SheetImplT<C>::printZoom() const {
  return notYet<int>(message(), 0);
}

template <class C>
void SheetImplT<C>::setPrintZoom(int) {
  guardedVoid(message(), [] { notSupportedYet(); });
}

template <class C>
bool SheetImplT<C>::getPrintFit(int*, int*) const {
  return notYet<bool>(message(), false);
}

template <class C>
void SheetImplT<C>::setPrintFit(int, int) {
  guardedVoid(message(), [] { notSupportedYet(); });
}

template <class C>
bool SheetImplT<C>::landscape() const {
  return notYet<bool>(message(), false);
}

template <class C>
void SheetImplT<C>::setLandscape(bool) {
  guardedVoid(message(), [] { notSupportedYet(); });
}

template <class C>
Paper SheetImplT<C>::paper() const {
  return notYet<Paper>(message(), PAPER_DEFAULT);
}

template <class C>
void SheetImplT<C>::setPaper(Paper) {
  guardedVoid(message(), [] { notSupportedYet(); });
}

template <class C>
const C* SheetImplT<C>::header() const {
  return notYet<const C*>(message(), nullptr);
}

template <class C>
bool SheetImplT<C>::setHeader(const C*, double) {
  return notYet<bool>(message(), false);
}

template <class C>
double SheetImplT<C>::headerMargin() const {
  return notYet<double>(message(), 0.0);
}

template <class C>
const C* SheetImplT<C>::footer() const {
  return notYet<const C*>(message(), nullptr);
}

template <class C>
bool SheetImplT<C>::setFooter(const C*, double) {
  return notYet<bool>(message(), false);
}

template <class C>
double SheetImplT<C>::footerMargin() const {
  return notYet<double>(message(), 0.0);
}

template <class C>
bool SheetImplT<C>::hCenter() const {
  return notYet<bool>(message(), false);
}

template <class C>
void SheetImplT<C>::setHCenter(bool) {
  guardedVoid(message(), [] { notSupportedYet(); });
}

template <class C>
bool SheetImplT<C>::vCenter() const {
  return notYet<bool>(message(), false);
}

template <class C>
void SheetImplT<C>::setVCenter(bool) {
  guardedVoid(message(), [] { notSupportedYet(); });
}

template <class C>
double SheetImplT<C>::marginLeft() const {
  return notYet<double>(message(), 0.0);
}

template <class C>
void SheetImplT<C>::setMarginLeft(double) {
  guardedVoid(message(), [] { notSupportedYet(); });
}

template <class C>
double SheetImplT<C>::marginRight() const {
  return notYet<double>(message(), 0.0);
}

template <class C>
void SheetImplT<C>::setMarginRight(double) {
  guardedVoid(message(), [] { notSupportedYet(); });
}

template <class C>
double SheetImplT<C>::marginTop() const {
  return notYet<double>(message(), 0.0);
}

template <class C>
void SheetImplT<C>::setMarginTop(double) {
  guardedVoid(message(), [] { notSupportedYet(); });
}

template <class C>
double SheetImplT<C>::marginBottom() const {
  return notYet<double>(message(), 0.0);
}

template <class C>
void SheetImplT<C>::setMarginBottom(double) {
  guardedVoid(message(), [] { notSupportedYet(); });
}

template <class C>
int SheetImplT<C>::tableSize() const {
  return notYet<int>(message(), 0);
}

template <class C>
const C* SheetImplT<C>::table(int, int*, int*, int*, int*, int*, int*) {
  return notYet<const C*>(message(), nullptr);
}

template <class C>
int SheetImplT<C>::hyperlinkSize() const {
  return notYet<int>(message(), 0);
}

template <class C>
const C* SheetImplT<C>::hyperlink(int, int*, int*, int*, int*) {
  return notYet<const C*>(message(), nullptr);
}

template <class C>
bool SheetImplT<C>::delHyperlink(int) {
  return notYet<bool>(message(), false);
}

template <class C>
void SheetImplT<C>::addHyperlink(const C*, int, int, int, int) {
  guardedVoid(message(), [] { notSupportedYet(); });
}

template <class C>
bool SheetImplT<C>::protect() const {
  return notYet<bool>(message(), false);
}

template <class C>
void SheetImplT<C>::setProtect(bool, const C*, EnhancedProtection) {
  guardedVoid(message(), [] { notSupportedYet(); });
}

template <class C>
bool SheetImplT<C>::setHidden(SheetState) {
  return notYet<bool>(message(), false);
}

template <class C>
void SheetImplT<C>::getTopLeftView(int*, int*) const {
  guardedVoid(message(), [] { notSupportedYet(); });
}

template <class C>
void SheetImplT<C>::setTopLeftView(int, int) {
  guardedVoid(message(), [] { notSupportedYet(); });
}

template <class C>
bool SheetImplT<C>::rightToLeft() const {
  return notYet<bool>(message(), false);
}

template <class C>
void SheetImplT<C>::setRightToLeft(bool) {
  guardedVoid(message(), [] { notSupportedYet(); });
}

template <class C>
void SheetImplT<C>::setTabColor(Color) {
  guardedVoid(message(), [] { notSupportedYet(); });
}

template <class C>
void SheetImplT<C>::setTabColor(int, int, int) {
  guardedVoid(message(), [] { notSupportedYet(); });
}

template <class C>
bool SheetImplT<C>::addIgnoredError(int, int, int, int, IgnoredError) {
  return notYet<bool>(message(), false);
}

// Filters belong to .xlsx sheets: an .xls sheet has none and leaves the message as it was.
template <class C>
IAutoFilterT<C>* SheetImplT<C>::autoFilter() { return nullptr; }
template <class C>
void SheetImplT<C>::applyFilter() {}
template <class C>
void SheetImplT<C>::removeFilter() {}

template class SheetImplT<char>;
template class SheetImplT<wchar_t>;

}  // namespace korvo
