// A quick look at formula text that some book stores without compiling it (the .xlsx book keeps
// formulas as text): it refuses only what is plainly no formula, so that text every other
// program would reject never reaches a saved file. Everything a formula may hold in any format
// passes: structured references (Table1[[#This Row],[Col]]), "_xlfn." and unknown functions,
// external references ([1]Sheet1!A1), array constants.
#pragma once

#include <cstddef>
#include <string>

namespace korvo {

// False for text with unbalanced parentheses, brackets or braces, an unclosed string or quoted
// sheet name, an operator or range colon with nothing after it ("SUM(A1:", "A1+", "(A1*)"), or
// one with nothing before it ("A1*/B1", "(*2)": only a sign may stand there). A leading '=' is
// allowed.
bool formulaShapeIsSound(const std::wstring& text);

// The longest formula text a book takes, in UTF-16 units without a leading '=': Excel's limit.
inline constexpr size_t kMaxFormulaText = 8192;

// What both books refuse in a formula text as the caller wrote it, before they read it: text of
// blanks only ("error in formula") and text over kMaxFormulaText ("formula is too long").
void checkFormulaText(const std::wstring& text);

}  // namespace korvo
