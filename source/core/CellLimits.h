// What no cell may hold, refused alike by both books with the same message, before anything
// changes.
#pragma once

#include <cmath>
#include <cstddef>
#include <string>

#include "core/kverror.h"

namespace korvo {

// The longest text a cell takes, in UTF-16 units. Longer texts loaded from a file are kept.
inline constexpr size_t kMaxCellText = 32767;

// Other programs reject a saved NaN or infinity, so no cell gets one.
inline void checkCellNumber(double value) {
  if (!std::isfinite(value)) throw kverror("a cell can't hold NaN or an infinite number");
}

// `units` counts the text's UTF-16 units.
inline void checkCellTextLength(size_t units) {
  if (units > kMaxCellText) throw kverror("string is too long");
}

// UTF-16 units of a wide text (characters past U+FFFF take two).
inline size_t utf16Units(const std::wstring& text) {
  size_t units = text.size();
  if constexpr (sizeof(wchar_t) > 2) {
    for (wchar_t c : text)
      if (static_cast<unsigned long>(c) > 0xFFFF) ++units;
  }
  return units;
}

// A formula needs some text: null, "" and a lone "=" are refused.
template <class C>
void checkFormulaGiven(const C* text) {
  if (!text || !text[0] || (text[0] == C('=') && !text[1])) throw kverror("formula is empty");
}

}  // namespace korvo
