// The seven error values of cells and formulas, one table for both books and the formula engine:
// the code an .xls file stores (the ErrorType values) and the text every format shows.
#pragma once

#include <string>

#include "core/EnumNames.h"

namespace korvo {

// #NULL! (0), #DIV/0! (7), #VALUE! (15), #REF! (23), #NAME? (29), #NUM! (36), #N/A (42).
extern const EnumWord kErrorValues[7];

// The text of an error code; null for a code that is no error value.
const char* errorValueText(int code);
// The same text, wide; empty for a code that is no error value.
std::wstring errorValueWide(int code);
// The code of an error text, compared with case; -1 for a text that is no error value.
int errorValueCode(const std::wstring& text);

}  // namespace korvo
