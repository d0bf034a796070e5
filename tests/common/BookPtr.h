// Books that release themselves at the end of a test.
#pragma once

#include <memory>

#include "korvo/IBookT.h"

namespace korvo_test {

template <class C>
struct BookReleaser {
  void operator()(korvo::IBookT<C>* book) const {
    if (book) book->release();
  }
};
template <class C = char>
using BookPtr = std::unique_ptr<korvo::IBookT<C>, BookReleaser<C>>;

}  // namespace korvo_test
