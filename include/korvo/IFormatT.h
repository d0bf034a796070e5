// A cell format: alignment, borders, fill, number format, protection flags and font. The book
// owns it; its operations write their messages into the book's.
#pragma once

#include "korvo/IFontT.h"
#include "korvo/enum.h"

namespace korvo {

template <class C>
class IFormatT {
public:
  virtual IFontT<C>* font() const = 0;  // null on failure
  // Uses a font of the same book; a font of another book fails and changes nothing.
  virtual bool setFont(IFontT<C>* font) = 0;
  // Identifiers below 164 are built-in number formats, 164 and above custom ones of the book.
  virtual int numFormat() const = 0;
  virtual void setNumFormat(int numFormat) = 0;
  virtual AlignH alignH() const = 0;
  virtual void setAlignH(AlignH align) = 0;
  virtual AlignV alignV() const = 0;
  virtual void setAlignV(AlignV align) = 0;
  virtual bool wrap() const = 0;
  virtual void setWrap(bool wrap) = 0;
  // 0-90 degrees up, 91-180 down (90 + angle), 255 vertical text.
  virtual int rotation() const = 0;
  virtual bool setRotation(int rotation) = 0;
  virtual int indent() const = 0;
  virtual void setIndent(int indent) = 0;
  virtual bool shrinkToFit() const = 0;
  virtual void setShrinkToFit(bool shrinkToFit) = 0;
  // Sets the four sides (left, right, top, bottom) through their own setters.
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
  virtual BorderDiagonal borderDiagonal() const = 0;
  virtual void setBorderDiagonal(BorderDiagonal border) = 0;
  virtual BorderStyle borderDiagonalStyle() const = 0;
  virtual void setBorderDiagonalStyle(BorderStyle style) = 0;
  virtual Color borderDiagonalColor() const = 0;
  virtual void setBorderDiagonalColor(Color color) = 0;
  virtual FillPattern fillPattern() const = 0;
  virtual void setFillPattern(FillPattern pattern) = 0;
  virtual Color patternForegroundColor() const = 0;
  virtual void setPatternForegroundColor(Color color) = 0;
  virtual Color patternBackgroundColor() const = 0;
  virtual void setPatternBackgroundColor(Color color) = 0;
  virtual bool locked() const = 0;
  virtual void setLocked(bool locked) = 0;
  virtual bool hidden() const = 0;
  virtual void setHidden(bool hidden) = 0;

  virtual ~IFormatT() {}
};

}  // namespace korvo
