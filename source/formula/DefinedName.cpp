#include "formula/DefinedName.h"

#include "core/CellLimits.h"
#include "core/kverror.h"
#include "formula/ReversePolish.h"

namespace korvo {

namespace {
const size_t kMaxNameUnits = 255;
}  // namespace

void checkDefinedName(const std::wstring& name) {
  if (name.find(L' ') != std::wstring::npos) throw kverror("space symbol isn't allowed");
  // One word of the formula language (letters of any script) that reads as no cell, row,
  // column, R1C1 reference or boolean; anything else makes a workbook other programs refuse.
  if (utf16Units(name) > kMaxNameUnits || !ReversePolish::isNameWord(name))
    throw kverror("incorrect name");
}

}  // namespace korvo
