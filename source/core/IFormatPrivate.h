// What every format object of the library offers beyond IFormatT: the book copies a format of
// any other book, .xls or .xlsx, through it (addFormat with a source format).
#pragma once

#include "korvo/IFormatT.h"

namespace korvo {

template <class C>
class IFormatPrivate : public IFormatT<C> {
public:
  // The RGB-mode flag of the format's book; the format has none of its own.
  virtual bool rgbMode() = 0;
  virtual void setRgbMode(bool rgbMode) = 0;
  // The text of the format's custom number format; null on failure.
  virtual const C* customNumFormat() const = 0;
  // The 0xRRGGBB value of palette index `color` (0-63, as a getter gives it in palette mode) in
  // the palette of the format's book; -1 for any other value (system colours, automatic). A copy
  // into another book takes the colour itself, not an index that names another colour there.
  virtual Color paletteRgb(Color color) = 0;
};

}  // namespace korvo
