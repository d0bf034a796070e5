// Pixel advance widths of the four font faces that column auto-fit can measure, at 1 to 72
// points for U+0000..U+05FF (Latin, Greek, Cyrillic, Armenian, Hebrew). The data is generated
// by source/core/generated/make_font_widths.py.
#pragma once

namespace korvo {

constexpr int kFontSizes = 73;    // row = size in points; row 0 is unused
constexpr int kFontChars = 1536;  // column = code point

extern const unsigned char CalibriWidths[kFontSizes][kFontChars];
extern const unsigned char CalibriBoldWidths[kFontSizes][kFontChars];
extern const unsigned char ArialWidths[kFontSizes][kFontChars];
extern const unsigned char ArialBoldWidths[kFontSizes][kFontChars];

}  // namespace korvo
