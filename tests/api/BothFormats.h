// The two kinds of book the tests that run over both formats are typed on.
#pragma once

#include <gtest/gtest.h>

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

// The type list of the tests typed on both books, named "xls" and "xlsx" in the test names.
using BothFormatTypes = ::testing::Types<XlsBook, XlsxBook>;
class BothFormatNames {
public:
  template <class T>
  static std::string GetName(int) {
    return std::is_same<T, XlsBook>::value ? "xls" : "xlsx";
  }
};

}  // namespace korvo_test
