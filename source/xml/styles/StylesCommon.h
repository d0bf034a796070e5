// Small pieces shared by the styles part and its format and font objects.
#pragma once

#include <climits>
#include <cstring>
#include <string>

#include "core/EnumNames.h"
#include "korvo/enum.h"

namespace korvo {
namespace styles_detail {

// A colour that a mode cannot express, or no colour at all.
constexpr Color kNoColor = static_cast<Color>(-1);

// The SpreadsheetML word of an enumeration value as wide text, empty when it has none.
template <class E>
std::wstring wordOf(E value) {
  const char* word = enumWord(value);
  return word ? std::wstring(word, word + std::strlen(word)) : std::wstring();
}

// A point size of a `sz` item as the interfaces give it: truncated toward zero, never negative
// (NaN gives 0), at most INT_MAX.
inline int truncatedPointSize(double value) {
  if (!(value > 0)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(value);
}

}  // namespace styles_detail
}  // namespace korvo
