#include "formula/DefinedName.h"

#include "api/CellLimits.h"
#include "api/kverror.h"
#include "formula/ReversePolish.h"

namespace korvo {

namespace {
const size_t kMaxNameUnits = 255;
}  // namespace

void checkDefinedName(const std::wstring& name) {
  if (name.find(L' ') != std::wstring::npos) throw kverror("space symbol isn't allowed");
  // The words that a sheet name must be quoted for are the ones a name can't be.
  if (utf16Units(name) > kMaxNameUnits || ReversePolish::needsQuotes(name))
    throw kverror("incorrect name");
}

}  // namespace korvo
