#include "core/ExcelUnitsConverter.h"

#include <climits>
#include <cmath>

namespace korvo {

namespace {

// A digit width below 1 would divide by zero; no font has one.
inline int digitWidth(int mdw) { return mdw < 1 ? 1 : mdw; }

// Truncates toward zero, keeping absurd widths (huge, infinite, NaN) inside the int range
// instead of converting them undefined.
int truncToInt(double x) {
  if (std::isnan(x)) return 0;
  if (x >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (x <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(x);
}

}  // namespace

int ExcelUnitsConverter::extraSpace(int mdw) {
  mdw = digitWidth(mdw);
  return mdw < 13 ? 8 : ((mdw - 13) / 16) * 8 + 16;
}

int ExcelUnitsConverter::defaultColWidthPx(int numChars, int mdw) {
  return truncToInt(static_cast<double>(numChars) * digitWidth(mdw) + extraSpace(mdw));
}

int ExcelUnitsConverter::numCharsToPx(double numChars, int mdw) {
  mdw = digitWidth(mdw);
  double pad = extraSpace(mdw);
  double px = numChars <= 1 ? (mdw + pad - 3) * numChars : mdw * numChars + pad - 3;
  return truncToInt(px + 0.5);
}

double ExcelUnitsConverter::pxToNumChars(int px, int mdw) {
  mdw = digitWidth(mdw);
  double pad = extraSpace(mdw);
  double threshold = mdw + pad - 3;
  double chars = px >= threshold ? (px + 3 - pad) / mdw : px / threshold;
  return std::floor(chars * 100 + 0.5) / 100;
}

double ExcelUnitsConverter::numCharsToXmlWidth(double numChars, int mdw) {
  mdw = digitWidth(mdw);
  double pad = extraSpace(mdw);
  double width = numChars >= 1 ? (mdw * numChars + pad - 3) / mdw : (mdw + pad - 3) * numChars / mdw;
  return std::floor(width * 256) / 256;
}

int ExcelUnitsConverter::xmlWidthToPx(double width, int mdw) {
  mdw = digitWidth(mdw);
  return truncToInt(std::floor(mdw * (256 * width + 128 / mdw) / 256));
}

}  // namespace korvo
