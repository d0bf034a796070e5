// Text-level edits of .xlsx formulas, which are kept as text in A1 notation with ',' between
// arguments: moving the relative references of a formula that is copied to another cell (the
// members of a shared formula), and swapping the list separator between the one a book shows
// and the one the file holds. The A1/R1C1 swap of the same texts is XMLFormula's.
#pragma once

#include <cstdint>
#include <string>

namespace korvo {

// The text with every relative reference moved by the offsets. Only cell references change,
// and whole columns or rows ("A:C", "3:5") in their relative parts; texts in double quotes,
// quoted sheet names, brackets and array constants are copied, and so are words before '('
// (functions) or '!' (sheet names) and words that are no address on the grid (defined names).
// A reference moved off the grid fails with kverror "row must be in range 0-1048575" or
// "col must be in range 0-16383".
std::wstring shiftFormula(const std::wstring& text, int64_t rowOffset, int64_t colOffset);

// Swaps the separator `from` for `to` outside quotes and outside array constants, whose ';'
// separates rows: "SUM(A1;B1)" with ';' to ',' gives "SUM(A1,B1)", "{1;2}" stays.
void replaceOutsideQuotes(std::wstring& text, wchar_t from, wchar_t to);

}  // namespace korvo
