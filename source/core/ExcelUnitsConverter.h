// Column widths between pixels, characters (widths of one digit of the default font) and the
// `width` attribute of an .xlsx <col> element, for a maximum digit width mdw in pixels.
#pragma once

namespace korvo {

class ExcelUnitsConverter {
public:
  ExcelUnitsConverter() = delete;

  // The padding a column adds to its characters: 8 pixels below mdw 13, then 8 more for every
  // further 16 pixels of digit width.
  static int extraSpace(int mdw);
  // n characters of default width in pixels: n x mdw + padding.
  static int defaultColWidthPx(int numChars, int mdw);
  // Characters to pixels, rounded half up.
  static int numCharsToPx(double numChars, int mdw);
  // Pixels to characters, with two decimals.
  static double pxToNumChars(int px, int mdw);
  // Characters to the `width` attribute value (a multiple of 1/256).
  static double numCharsToXmlWidth(double numChars, int mdw);
  // The `width` attribute value to pixels, as ECMA-376 gives it.
  static int xmlWidthToPx(double width, int mdw);
};

}  // namespace korvo
