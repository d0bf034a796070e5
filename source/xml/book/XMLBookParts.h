// What the files of the .xlsx book share: the fixed paths of the package parts the book makes
// itself, and names taken from the interface as wide text.
#pragma once

#include <string>

#include "api/kverror.h"
#include "api/XString.h"

namespace korvo {

inline constexpr const wchar_t* kContentTypesPath = L"/[Content_Types].xml";
inline constexpr const wchar_t* kWorkbookPath = L"/xl/workbook.xml";
inline constexpr const wchar_t* kStylesPath = L"/xl/styles.xml";
inline constexpr const wchar_t* kSharedStringsPath = L"/xl/sharedStrings.xml";
inline constexpr const wchar_t* kCalcChainPath = L"/xl/calcChain.xml";

// A name or path given at the interface, as wide text; kverror "text is null" for null.
template <class C>
std::wstring wide(const C* text) {
  if (!text) throw kverror("text is null");
  XString x(text);
  return x.c_str<wchar_t>();
}

}  // namespace korvo
