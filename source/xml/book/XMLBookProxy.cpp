#include "xml/book/XMLBookProxy.h"

#include <cstring>
#include <memory>

#include "core/Guard.h"
#include "xml/book/XMLBookImplT.h"
#include "xml/core/Status.h"

namespace korvo {

namespace {

template <class C>
bool isNormal(const IBookT<C>* book) {
  return dynamic_cast<const XMLBookImplT<C, excelNormal_tag>*>(book) != nullptr;
}

// Whether the failed load of `book` got as far as reading its input.
template <class C>
bool inputRead(IBookT<C>* book) {
  if (auto* normal = dynamic_cast<XMLBookImplT<C, excelNormal_tag>*>(book)) return normal->inputRead();
  if (auto* strict = dynamic_cast<XMLBookImplT<C, excelStrict_tag>*>(book)) return strict->inputRead();
  return true;
}

// Whether a load failed on a part whose root is of the other flavour: the retry's message for a
// package that declares the first flavour and is damaged in it.
bool wrongFlavour(const char* message) {
  return xml::isUnexpectedRoot(message);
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
  return isNormal(impl_);
}

template <class C>
template <class Load>
bool XMLBookProxy<C>::retry(Load&& attempt) noexcept {
  const bool wasNormal = isNormal(impl_);
  try {
    if (attempt(impl_)) return true;
    // Input that could not be read says nothing about the flavour, and memory ran out.
    if (std::strcmp(impl_->errorMessage(), kBadAllocation) != 0 && inputRead(impl_)) {
      // The first book is kept until the retry is over: when the package declares the first
      // flavour (the retry fails on a root of that flavour and the first attempt on something
      // else), the first attempt's message is the one that tells what is wrong.
      std::unique_ptr<IBookT<C>> first(impl_);
      impl_ = nullptr;
      try {
        if (isNormal(first.get())) impl_ = new XMLBookImplT<C, excelStrict_tag>();
        else impl_ = new XMLBookImplT<C, excelNormal_tag>();
      } catch (...) {
        impl_ = first.release();
      }
      if (first) {
        if (attempt(impl_)) return true;
        if (wrongFlavour(impl_->errorMessage()) && !wrongFlavour(first->errorMessage())) {
          delete impl_;
          impl_ = first.release();
        }
      }
    }
  } catch (...) {
  }
  renew(wasNormal);
  return false;
}

template <class C>
template <class Tag>
IBookT<C>* XMLBookProxy<C>::newBook(const char* message) {
  std::unique_ptr<XMLBookImplT<C, Tag>> book(new XMLBookImplT<C, Tag>());
  book->message() = message;
  return book.release();
}

template <class C>
void XMLBookProxy<C>::renew(bool normal) noexcept {
  try {
    IBookT<C>* fresh = normal ? newBook<excelNormal_tag>(impl_->errorMessage())
                              : newBook<excelStrict_tag>(impl_->errorMessage());
    delete impl_;
    impl_ = fresh;
  } catch (...) {
    // No memory for a new book: the failed one stays, with its message.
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
