// Numbers in formula text: read with '.' as the decimal point whatever the process locale, and
// printed in the shortest form that reads back to the same double.
#pragma once

#include <string>

namespace korvo {

// Reads the whole text as a decimal number ("12", "0.5", "1E+5", ".5"); false when it is not one.
bool parseNumber(const std::wstring& text, double& value);
// Shortest text that reads back to value: plain digits for magnitudes from 1E-5 to below 1E+15,
// exponent form outside that ("1E-14", "1.5E+20").
std::wstring numberText(double value);

}  // namespace korvo
