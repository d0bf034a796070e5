// What the files of the .xlsx book share: the fixed paths of the package parts the book makes
// itself, and names taken from the interface as wide text.
#pragma once

#include <string>

#include "core/TextConv.h"
#include "core/kverror.h"
#include "core/XString.h"
#include "xml/core/Status.h"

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

// Runs `work`, the reading or writing of the part at `path` (a package path, "/xl/styles.xml");
// what the XML layer refuses in it comes out naming the part ("xl/styles.xml: ..."), so that the
// user of a package of many parts knows which one is damaged. Other failures pass unchanged.
template <class Work>
auto inPart(const std::wstring& path, Work&& work) -> decltype(work()) {
  try {
    return work();
  } catch (const xml::Error& e) {
    const std::string name = toUtf8(path);
    throw kverror(xml::messageInPart(name.compare(0, 1, "/") == 0 ? name.substr(1) : name, e));
  }
}

}  // namespace korvo
