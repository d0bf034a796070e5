// What no format or font may hold, refused alike by both books with the same message before
// anything changes. Where the file formats store different ranges (the indent), the caller names
// its limit and the message names it too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/kverror.h"
#include "korvo/enum.h"

namespace korvo {

// The widest indent each file format stores: .xls has a 4-bit field; Excel stores at most 250
// in an .xlsx file (openpyxl refuses more than 255).
inline constexpr int kMaxIndentXls = 15;
inline constexpr int kMaxIndentXlsx = 250;
// Point sizes Excel accepts; the .xls Font record stores twips in 16 bits.
inline constexpr int kMinFontSize = 1;
inline constexpr int kMaxFontSize = 409;
// Number format ids are 16 bits in both files (the .xls ifmt field; openpyxl and Excel read
// numFmtId as one).
inline constexpr int kMaxNumFormatId = 65535;
// Ids below are the built-in number formats of both file formats; from it on, custom ones.
inline constexpr int kFirstCustomNumFormat = 164;
// Excel refuses a longer number format code, and an .xls Format record of a longer one needs
// Continue records that readers do not expect.
inline constexpr size_t kMaxNumFormatCode = 255;
// A palette-mode colour: an index 0-63, the system colours 64 and 65, or automatic (0x7FFF).
inline constexpr int kLastPaletteColor = 65;

inline void checkIndent(int indent, int maxIndent) {
  if (indent < 0 || indent > maxIndent)
    throw kverror("indent must be in range 0-" + std::to_string(maxIndent));
}

inline void checkNumFormatId(int id) {
  if (id < 0 || id > kMaxNumFormatId) throw kverror("number format must be in range 0-65535");
}

inline void checkFontSize(int size) {
  if (size < kMinFontSize || size > kMaxFontSize) throw kverror("font size must be in range 1-409");
}

// The nearest value a copy into another book can store, for what a loaded file held.
inline int clampIndent(int indent, int maxIndent) {
  return indent < 0 ? 0 : indent > maxIndent ? maxIndent : indent;
}
inline int clampFontSize(int size) {
  return size < kMinFontSize ? kMinFontSize : size > kMaxFontSize ? kMaxFontSize : size;
}

// `units` counts the code's UTF-16 units.
inline void checkNumFormatCodeLength(size_t units) {
  if (units > kMaxNumFormatCode) throw kverror("string is too long");
}

// A colour a setter may store: in palette mode an index 0-65 or 0x7FFF, in RGB mode 0xRRGGBB.
// -1 (what a getter gives for a theme colour) names no colour and is refused in both.
inline bool colorStorable(Color color, bool rgbMode) {
  const int value = static_cast<int>(color);
  if (rgbMode) return value >= 0 && value <= 0xFFFFFF;
  return (value >= 0 && value <= kLastPaletteColor) || color == COLOR_AUTO;
}

// The components colorPack takes.
inline void checkColorComponents(int red, int green, int blue) {
  for (int c : {red, green, blue})
    if (c < 0 || c > 255) throw kverror("color components must be in range 0-255");
}

inline void checkColor(Color color, bool rgbMode) {
  if (!colorStorable(color, rgbMode)) throw kverror("color is out of range");
}

}  // namespace korvo
