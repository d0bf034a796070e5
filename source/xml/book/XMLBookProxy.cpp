#include "xml/book/XMLBookProxy.h"

#include <cstring>
#include <memory>

#include "api/Guard.h"
#include "xml/book/XMLBookImplT.h"

namespace korvo {

namespace {

// Whether the failed load of `book` got as far as reading its input.
template <class C>
bool inputRead(IBookT<C>* book) {
  if (auto* normal = dynamic_cast<XMLBookImplT<C, excelNormal_tag>*>(book)) return normal->inputRead();
  if (auto* strict = dynamic_cast<XMLBookImplT<C, excelStrict_tag>*>(book)) return strict->inputRead();
  return true;
}

}  // namespace

template <class C>
XMLBookProxy<C>::XMLBookProxy() {
  switchToNormalMode();
}

template <class C>
XMLBookProxy<C>::~XMLBookProxy() {
  delete impl_;
}

template <class C>
void XMLBookProxy<C>::switchToNormalMode() {
  IBookT<C>* fresh = new XMLBookImplT<C, excelNormal_tag>();
  if (impl_ && impl_ != fresh) delete impl_;
  impl_ = fresh;
}

template <class C>
void XMLBookProxy<C>::switchToStrictMode() {
  IBookT<C>* fresh = new XMLBookImplT<C, excelStrict_tag>();
  if (impl_ && impl_ != fresh) delete impl_;
  impl_ = fresh;
}

template <class C>
bool XMLBookProxy<C>::isNormalMode() const {
  return dynamic_cast<XMLBookImplT<C, excelNormal_tag>*>(impl_) != nullptr;
}

template <class C>
template <class Load>
bool XMLBookProxy<C>::retry(Load&& attempt) noexcept {
  try {
    if (attempt(impl_)) return true;
    if (std::strcmp(impl_->errorMessage(), kBadAllocation) == 0) return false;
    // Input that could not be read says nothing about the flavour; the book stays as it was.
    if (!inputRead(impl_)) return false;
    if (isNormalMode()) switchToStrictMode();
    else switchToNormalMode();
    return attempt(impl_);
  } catch (...) {
    return false;
  }
}

template <class C>
bool XMLBookProxy<C>::load(const C* filename, const C* tempFile) {
  return retry([&](IBookT<C>* book) { return book->load(filename, tempFile); });
}

template <class C>
bool XMLBookProxy<C>::loadSheet(const C* filename, int sheetIndex, const C* tempFile) {
  return retry([&](IBookT<C>* book) { return book->loadSheet(filename, sheetIndex, tempFile); });
}

template <class C>
bool XMLBookProxy<C>::loadPartially(const C* filename, int sheetIndex, int firstRow, int lastRow,
                                    const C* tempFile) {
  return retry([&](IBookT<C>* book) {
    return book->loadPartially(filename, sheetIndex, firstRow, lastRow, tempFile);
  });
}

template <class C>
bool XMLBookProxy<C>::loadRaw(const char* data, unsigned size, int sheetIndex, int firstRow,
                              int lastRow) {
  return retry([&](IBookT<C>* book) {
    return book->loadRaw(data, size, sheetIndex, firstRow, lastRow);
  });
}

template class XMLBookProxy<char>;
template class XMLBookProxy<wchar_t>;

}  // namespace korvo
