// BIFF5 parsed expressions in their BIFF8 form. A workbook read from a BIFF5 file is written
// back as BIFF8, so the tokens of its formulas and defined names are rewritten: cell and area
// tokens widen their column fields, 3-D tokens name sheets through the book's XTI entries
// instead of carrying the sheet indexes themselves, name tokens lose their reserved bytes,
// string constants gain their option byte, and the jump distances of IF and CHOOSE follow
// the new token sizes.
#pragma once

#include "formula/FormulaBook.h"
#include "formula/MakeFormula.h"

namespace korvo {

// Converts a BIFF5 expression (tokens and the constant-array data after them). Tokens with no
// BIFF8 counterpart here (references to other workbooks, external names, memory-area tokens
// with their own data) fail with "BIFF5 formula token is not supported"; cut or unknown tokens
// fail with the decoder's messages. XTI entries are added through the book only when the
// whole expression converts.
ParsedBytes biff5ToBiff8(const Bytes& rgce, const Bytes& rgcb, FormulaBook& book);

}  // namespace korvo
