// Reverse Polish to BIFF8 parsed-expression bytes: the second step of compiling formula text
// for an .xls book. Sheets of 3-D references and defined names are resolved through the book.
#pragma once

#include <string>

#include "formula/FormulaBook.h"
#include "formula/ReversePolish.h"
#include "formula/Rgce.h"

namespace korvo {

// The bytes of one parsed expression: the tokens (rgce) and the data of constant arrays that
// follows them in the record (rgcb).
struct ParsedBytes {
  Bytes rgce;
  Bytes rgcb;
};

// Encodes reverse Polish into bytes. Refused input (kverror) changes neither out nor the book:
// XTI entries are added only once every token is known to encode.
void makeFormula(ParsedBytes& out, const Rpn& rpn, FormulaBook& book);

// Both steps in a row: formula text to bytes.
ParsedBytes compileFormula(const std::wstring& text, FormulaBook& book);

}  // namespace korvo
