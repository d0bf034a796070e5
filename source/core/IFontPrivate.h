// What every font object of the library offers beyond IFontT: which properties the font sets
// itself, and the book's RGB mode. The book copies a font of any other book through it.
#pragma once

#include "korvo/IFontT.h"

namespace korvo {

template <class C>
class IFontPrivate : public IFontT<C> {
public:
  // Whether the font sets the property itself: always true for an .xls font (a BIFF font record
  // carries every property); for an .xlsx font, whether its font element has that child.
  virtual bool isSize() const = 0;
  virtual bool isItalic() const = 0;
  virtual bool isStrikeOut() const = 0;
  virtual bool isColor() const = 0;
  virtual bool isBold() const = 0;
  virtual bool isScript() const = 0;
  virtual bool isUnderline() const = 0;
  virtual bool isName() const = 0;
  // The RGB-mode flag of the font's book.
  virtual bool rgbMode() = 0;
  virtual void setRgbMode(bool rgbMode) = 0;
  // The 0xRRGGBB value of palette index `color` in the palette of the font's book, as
  // IFormatPrivate::paletteRgb.
  virtual Color paletteRgb(Color color) = 0;
};

}  // namespace korvo
