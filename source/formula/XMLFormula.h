// A1/R1C1 conversion of formula text, relative to the cell that holds the formula. Both kinds of
// book keep formulas in A1 notation and convert at their interface when the book is in R1C1
// mode. Only references change: string constants, sheet names, function names, defined names
// and blanks stay as they are.
#pragma once

#include <string>

namespace korvo {

class XMLFormula {
public:
  // Replaces R1C1 references by A1 references. Whole rows and columns ("R1:R3", "C[-1]:C", and
  // "R2" or "C" alone) become A1 rows and columns ("$1:$3", "A:B", "$2:$2"). xls selects the BIFF grid (65,536 rows, 256
  // columns), otherwise the OOXML grid; a relative reference that falls above the first row or
  // left of the first column wraps around the grid. Fails with "row must be in range 0-N" or
  // "col must be in range 0-N" for an absolute reference outside the grid.
  static void toRefA1(std::wstring& text, int row, int col, bool xls);
  // Replaces A1 references by R1C1 references. A word that would be a cell beyond the grid is
  // a defined name and stays. Whole rows and columns ("1:3", "$B:$B") become "R[-1]:R[1]",
  // "C2"; one row or column is written once.
  static void toRefR1C1(std::wstring& text, int row, int col, bool xls = false);

  // One word in each direction: the converted reference, or the word unchanged.
  static std::wstring toA1(const std::wstring& word, int row, int col, bool xls);
  static std::wstring toR1C1(const std::wstring& word, int row, int col, bool xls = false);
};

// Finds a separator character outside quoted text: run it over the characters of one formula
// in order, with a fresh value per text.
struct ParamDivFound {
  explicit ParamDivFound(wchar_t separator) : sep(separator) {}
  bool operator()(wchar_t ch) {
    if (ch == L'\'' && !inDouble) inSingle = !inSingle;
    else if (ch == L'"' && !inSingle) inDouble = !inDouble;
    return ch == sep && !inDouble && !inSingle;
  }
  bool inDouble = false;
  bool inSingle = false;
  wchar_t sep;
};

}  // namespace korvo
