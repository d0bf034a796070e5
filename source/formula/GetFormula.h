// BIFF8 parsed-expression bytes to formula text: the tokens are cut from the bytes, turned into
// reverse Polish, and printed in infix form with the book's sheet names, defined names and list
// separator. The text has no leading '=' and uses A1 notation.
#pragma once

#include <cstdint>
#include <string>

#include "formula/FormulaBook.h"
#include "formula/ReversePolish.h"
#include "formula/Rgce.h"

namespace korvo {

// Where decoding starts from and how the bytes were written.
struct DecodeContext {
  bool biff5 = false;   // string constants carry no option byte and 8-bit characters
  bool shared = false;  // the formula is shared by several cells (does not change the text)
  uint16_t row = 0;     // added to relative rows and columns of PtgRef/PtgArea(N) tokens:
  uint16_t col = 0;     // 0 for a cell's own formula, the using cell for a shared formula
};

// The tokens of rgce as reverse Polish; constant arrays are read from rgcb in token order.
// Fails with kverror for a token the decoder does not know or whose data is cut short.
Rpn decodeRpn(const Bytes& rgce, const Bytes& rgcb, const DecodeContext& ctx, const FormulaBook& book);

// Prints reverse Polish in infix form. Parentheses stand where the tokens hold PtgParen and
// wherever the order of evaluation needs them; arguments are joined with the separator.
std::wstring toInfix(const Rpn& rpn, wchar_t separator);

// The formula text of a parsed expression.
std::wstring getFormula(const Bytes& rgce, const Bytes& rgcb, const DecodeContext& ctx,
                        const FormulaBook& book);

}  // namespace korvo
