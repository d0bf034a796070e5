// Ordering of wide texts without regard to case, for the maps of an .xlsx package that are
// keyed by part names, paths and extensions.
#pragma once

#include <string>

#include "core/TextConv.h"

namespace korvo {

struct CaseInsensitiveLess {
  // Case is folded under the current LC_CTYPE locale (sicmp2).
  bool operator()(const std::wstring& a, const std::wstring& b) const { return sicmp2(a, b) == -1; }
};

}  // namespace korvo
