// Column auto-fit without a font engine: each number and string cell of a column is rendered as
// the text the spreadsheet would show (or a text of the same length), measured with the built-in
// width tables of Calibri and Arial (FontWidths.h), and the widest is returned in characters,
// that is in widths of one digit of the default font. Sheets, formats, fonts and the book are
// reached only through the public interfaces, so both file formats share it.
#pragma once

#include <string>

#include "korvo/IBookT.h"
#include "korvo/IFontT.h"
#include "korvo/IFormatT.h"
#include "korvo/ISheetT.h"

namespace korvo {

template <class C>
class AutoFit {
public:
  AutoFit() = default;

  // Takes the default font size from the book (its name is not used) and sets the maximum
  // digit width to 7 pixels. The flag has no effect.
  void calcMaxWidth(bool utf8, IBookT<C>* book);

  // The width in characters of the widest number or string cell of `col` in rows rowFirst up
  // to, not including, rowLast (clamped to the sheet's used rows; -1 means to its end), or
  // -1.0 when no cell was measured. Only invalid UTF-8 text in the sheet makes it throw.
  double calcMinWidth(ISheetT<C>* sheet, int col, int rowFirst, int rowLast, bool utf8,
                      IBookT<C>* book);

  // The width in characters of one cell text in the font (null: Calibri 11 pt). Of a text of
  // several lines the longest line counts; one blank of margin is added. Texts the tables
  // cannot measure are estimated from the font size.
  double getStringWidth(std::wstring text, IFontT<C>* font, bool utf8);

  // The text's width in pixels from the tables of "Calibri" and "Arial" (names with case) at 1
  // to 72 points; false for any other face or size, or a character beyond U+05FF.
  static bool getTextExtentPoint(std::wstring text, std::wstring fontName, int size, bool bold,
                                 unsigned* width);

  // The first of the longest ';'-separated sections of a number format (';' inside quotes does
  // not separate).
  static std::wstring maxSectionCustomFormat(std::wstring format);

  // One format section with its date and time codes replaced by texts of their typical width
  // ("dd/mm/yyyy" gives "00/00/yyyy", "mmmm" gives "September") and its brackets, quotes and
  // spacing codes removed.
  static std::wstring normalizeCustomFormat(std::wstring section);

  unsigned maxDigitWidth() const { return maxDigWidth_; }
  unsigned defaultFontSize() const { return defaultFontSize_; }

private:
  unsigned maxDigWidth_ = 0;
  unsigned defaultFontSize_ = 0;
};

// The maximum digit width in pixels of a font: 7 for every font and size.
int getMaxDigWidth(std::wstring fontName, int size);

// How auto-fit renders a number: the text of built-in format `numFormat` (0..49 except 23..36),
// or, for those and 50 and above, of the custom format text given. Values that do not fit a
// 64-bit integer are clamped where the integer part is shown. An empty result means the cell is
// not measured.
std::wstring renderBuiltinNumber(double value, int numFormat);
std::wstring renderCustomNumber(double value, const std::wstring& format);
bool isCustomNumFormat(int numFormat);

}  // namespace korvo
