// The two kinds of book the tests that run over both formats are typed on.
#pragma once

#include <string>
#include <type_traits>

#include "korvo.hpp"

namespace korvo_test {

struct XlsBook {
  static korvo::IBookT<char>* create() { return kvCreateBookA(); }
  static constexpr const char* kExtension = ".xls";
};

struct XlsxBook {
  static korvo::IBookT<char>* create() { return kvCreateXMLBookA(); }
  static constexpr const char* kExtension = ".xlsx";
};

}  // namespace korvo_test
