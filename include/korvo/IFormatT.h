// A cell format: alignment, borders, fill, number format, protection flags and font. The book
// owns it (IBookT::addFormat, IBookT::format); never delete it. Its operations write their
// messages into the book's (IBookT::errorMessage). Changing a format changes every cell that
// uses it: make one format per look and share it.
//
//   korvo::IFormatT<char>* money = book->addFormat();
//   money->setNumFormat(4);   // #,##0.00
//   money->setAlignH(ALIGNH_RIGHT);
//   sheet->writeNum(2, 1, 1234.5, money);
//
// Colours (Color): in palette mode (always on .xls books, the default on .xlsx books) a colour
// setter takes a palette index 0-63 (8-63 are the book's palette, 0-7 fixed colours), 64 or 65
// (the system foreground and background colours) or COLOR_AUTO (0x7FFF); on an .xlsx book in RGB
// mode (IBookT::setRgbMode) it takes 0xRRGGBB, 0 to 0xFFFFFF. Any other value, -1 included, is
// refused with "color is out of range". A colour getter of an .xlsx format gives -1 for a theme
// or automatic colour of a loaded file, or for an RGB colour in palette mode; IBookT::colorPack
// makes a colour of either mode. COLOR_AUTO on an .xls format stores the automatic colour of the
// property (64, for the pattern background 65); on an .xlsx format in palette mode it leaves the
// colour as it is (in RGB mode 0x7FFF is the colour 0x007FFF, as colorPack(0, 127, 255) gives).
//
// The getters cannot fail, except font() (null with "incorrect font"). Every setter checks its
// argument first: on failure it leaves the reason as the book's message and changes nothing (a
// setter with a bool result also returns false); on success it leaves "ok". A setter of an
// enumeration takes any value of it.
#pragma once

#include "korvo/IFontT.h"
#include "korvo/enum.h"

namespace korvo {

template <class C>
class IFormatT {
public:
  // ---- Font and number format --------------------------------------------------------------
  // The format's font; null on failure (.xls "incorrect font" for a damaged file).
  virtual IFontT<C>* font() const = 0;
  // Uses a font of the same book (IBookT::addFont, IBookT::font). A null font or one of another
  // book fails and changes nothing ("specified font not found").
  virtual bool setFont(IFontT<C>* font) = 0;
  // Identifiers below 164 are the built-in number formats of the file formats: 0 General, 1 "0",
  // 2 "0.00", 3 "#,##0", 4 "#,##0.00", 9 "0%", 10 "0.00%", 11 "0.00E+00", 14 the short date,
  // 20 "h:mm", 22 date and time, 49 "@" (text), ...; 164 and above are custom formats that
  // IBookT::addCustomNumFormat returned.
  virtual int numFormat() const = 0;
  // Any id 0-163 is stored as given on both formats; one that no file format defines (such as
  // 60) is shown as General by other programs. An id of 164 or more must be a custom format of
  // this book, else "custom number format not found" (the file would name a format it lacks).
  // Outside 0-65535: "number format must be in range 0-65535". Nothing changes on failure.
  virtual void setNumFormat(int numFormat) = 0;

  // ---- Alignment -----------------------------------------------------------------------------
  virtual AlignH alignH() const = 0;
  virtual void setAlignH(AlignH align) = 0;
  virtual AlignV alignV() const = 0;
  virtual void setAlignV(AlignV align) = 0;
  virtual bool wrap() const = 0;
  virtual void setWrap(bool wrap) = 0;
  // 0-90 degrees up, 91-180 down (90 + angle), 255 vertical text. Other values are refused on
  // both formats: false, "rotation must be in range 0-180 or 255", the rotation unchanged.
  virtual int rotation() const = 0;
  virtual bool setRotation(int rotation) = 0;
  // Indent level of the text: .xls 0-15, else "indent must be in range 0-15"; .xlsx 0-250, else
  // "indent must be in range 0-250".
  virtual int indent() const = 0;
  virtual void setIndent(int indent) = 0;
  virtual bool shrinkToFit() const = 0;
  virtual void setShrinkToFit(bool shrinkToFit) = 0;

  // ---- Borders -------------------------------------------------------------------------------
  // Sets the style (colour) of the four sides, left, right, top and bottom, through their own
  // setters; a refused colour changes no side.
  virtual void setBorder(BorderStyle style = BORDERSTYLE_THIN) = 0;
  virtual void setBorderColor(Color color) = 0;
  virtual BorderStyle borderLeft() const = 0;
  virtual void setBorderLeft(BorderStyle style = BORDERSTYLE_THIN) = 0;
  virtual BorderStyle borderRight() const = 0;
  virtual void setBorderRight(BorderStyle style = BORDERSTYLE_THIN) = 0;
  virtual BorderStyle borderTop() const = 0;
  virtual void setBorderTop(BorderStyle style = BORDERSTYLE_THIN) = 0;
  virtual BorderStyle borderBottom() const = 0;
  virtual void setBorderBottom(BorderStyle style = BORDERSTYLE_THIN) = 0;
  virtual Color borderLeftColor() const = 0;
  virtual void setBorderLeftColor(Color color) = 0;
  virtual Color borderRightColor() const = 0;
  virtual void setBorderRightColor(Color color) = 0;
  virtual Color borderTopColor() const = 0;
  virtual void setBorderTopColor(Color color) = 0;
  virtual Color borderBottomColor() const = 0;
  virtual void setBorderBottomColor(Color color) = 0;
  // Which diagonals are drawn, with their style and colour.
  virtual BorderDiagonal borderDiagonal() const = 0;
  virtual void setBorderDiagonal(BorderDiagonal border) = 0;
  virtual BorderStyle borderDiagonalStyle() const = 0;
  virtual void setBorderDiagonalStyle(BorderStyle style) = 0;
  virtual Color borderDiagonalColor() const = 0;
  virtual void setBorderDiagonalColor(Color color) = 0;

  // ---- Fill ----------------------------------------------------------------------------------
  // A solid fill is FILLPATTERN_SOLID with the colour as foreground.
  virtual FillPattern fillPattern() const = 0;
  virtual void setFillPattern(FillPattern pattern) = 0;
  virtual Color patternForegroundColor() const = 0;
  virtual void setPatternForegroundColor(Color color) = 0;
  virtual Color patternBackgroundColor() const = 0;
  virtual void setPatternBackgroundColor(Color color) = 0;

  // ---- Protection (in effect when the sheet is protected) -----------------------------------
  // A locked cell cannot be edited; a hidden cell does not show its formula.
  virtual bool locked() const = 0;
  virtual void setLocked(bool locked) = 0;
  virtual bool hidden() const = 0;
  virtual void setHidden(bool hidden) = 0;

  virtual ~IFormatT() {}
};

}  // namespace korvo
