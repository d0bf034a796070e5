// A quick look at formula text that some book stores without compiling it (the .xlsx book keeps
// formulas as text): it refuses only what is plainly no formula, so that text every other
// program would reject never reaches a saved file. Everything a formula may hold in any format
// passes: structured references (Table1[[#This Row],[Col]]), "_xlfn." and unknown functions,
// external references ([1]Sheet1!A1), array constants.
#pragma once

#include <string>

namespace korvo {

// False for text with unbalanced parentheses, brackets or braces, an unclosed string or quoted
// sheet name, or an operator or range colon with nothing after it ("SUM(A1:", "A1+", "(A1*)").
// A leading '=' is allowed.
bool formulaShapeIsSound(const std::wstring& text);

}  // namespace korvo
