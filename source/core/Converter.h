// Numbers and booleans to wide text and back. Number text never depends on the process locale:
// doubles are written as "%.17g" and read as the "C" locale reads them, integers in plain
// decimal or lower-case hexadecimal.
#pragma once

#include <cstddef>
#include <string>

namespace korvo {

class Converter {
public:
  Converter() = delete;

  // Decimal text to int; leading white space and a sign are allowed, characters after the
  // number are ignored ("12abc" gives 12) and the empty text gives 0. Throws "can't convert
  // string to int" when no number starts the text or it does not fit an int.
  static int stringToInt(std::wstring text);
  // The same for hexadecimal digits ("00e9" gives 233).
  static int hexStringToInt(std::wstring text);
  // Narrow decimal text to int as atoi reads it (0 for text that is no number), with values
  // beyond the int range clamped to it. Never throws.
  static int ansiStringToInt(std::string text);

  static std::wstring intToString(int value);
  // Lower-case hexadecimal without prefix; a negative value gives its 32-bit two's complement.
  static std::wstring intToHexString(int value);
  static std::string intToAnsiString(int value);

  // The number at the start of the text as strtod reads it in the "C" locale (leading blanks,
  // hexadecimal forms, inf and nan included); 0 when the text does not start with a number.
  static double stringToDouble(std::wstring text);
  // True when the whole text is such a number (the empty text counts as one).
  static bool isDouble(std::wstring text);
  // "%.17g" in the "C" locale: 0.1 gives 0.10000000000000001, 1e21 gives 1e+21.
  static std::wstring doubleToString(double value);

  // stringToInt, stringToDouble and isDouble of ASCII text held as bytes (`size` of them), the
  // form in which cell records keep short values; the results are those of the wide forms.
  static int asciiToInt(const char* text, size_t size);
  static double asciiToDouble(const char* text, size_t size);
  // With `value`, the number is stored there too (one parse for the test and the value).
  static bool asciiIsDouble(const char* text, size_t size, double* value = nullptr);

  // "true" or "false" without regard to case (lower-cased under the current LC_CTYPE locale).
  static bool isBool(std::wstring text);
  // True only for "true" without regard to case.
  static bool stringToBool(std::wstring text);
};

// Locale-independent number text used across the library (the printf forms named).
std::string formatDouble17(double value);   // "%.17g"
// The shortest text that reads back as exactly `value` ("0.1", "1e+20"), in the "C" conventions.
std::string formatShortest(double value);
std::string formatGeneral(double value, int precision);   // "%.<precision>g"
std::string formatFixed(double value, int precision);     // "%.<precision>f"
std::string formatScientific(double value, int precision);  // "%.<precision>E"

}  // namespace korvo
