/*
 * Converts between doubles and formula text through from_chars and to_chars, which ignore the
 * locale.
 */
#include "formula/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace korvo {

bool parseNumber(const std::wstring& text, double& value) {
  std::string narrow;
  narrow.reserve(text.size());
  for (wchar_t c : text) {
    // Only ASCII passes, so the narrowing cast loses nothing.
    if (c > 127) return false;
    narrow += static_cast<char>(c);
  }
  const char* first = narrow.c_str();
  const char* last = first + narrow.size();
  if (first != last && *first == '.') {  // from_chars wants a digit before the point
    narrow.insert(narrow.begin(), '0');
    // The insertion may move the buffer, so both pointers are taken again.
    first = narrow.c_str();
    last = first + narrow.size();
  }
  auto res = std::from_chars(first, last, value, std::chars_format::general);
  // Trailing text as in "12x" stops the scan early and gives false, though value may already be
  // set.
  return res.ec == std::errc() && res.ptr == last;
}

std::wstring numberText(double value) {
  if (std::isnan(value)) return L"#NUM!";
  if (std::isinf(value)) return value > 0 ? L"1E+308" : L"-1E+308";
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  std::string sci(buf, res.ptr);  // shortest digits: [-]d[.ddd]e(+|-)XX
  bool negative = sci[0] == '-';
  if (negative) sci.erase(0, 1);
  size_t e = sci.find('e');
  std::string mantissa = sci.substr(0, e);
  int exponent = std::atoi(sci.c_str() + e + 1);
  std::string digits;
  for (char c : mantissa)
    if (c != '.') digits += c;
  std::string out;
  if (value == 0) {
    out = "0";
  } else if (exponent >= -5 && exponent < 15) {
    if (exponent >= 0) {
      // Too few digits are padded: 1200 has digits "12" and exponent 3, so two zeros follow.
      if (digits.size() <= size_t(exponent) + 1) {
        out = digits + std::string(size_t(exponent) + 1 - digits.size(), '0');
      } else {
        out = digits.substr(0, size_t(exponent) + 1) + "." + digits.substr(size_t(exponent) + 1);
      }
    } else {
      // For 0.00012 the exponent is -4, giving three zeros before "12".
      out = "0." + std::string(size_t(-exponent - 1), '0') + digits;
    }
  } else {
    // Converting the exponent through an integer drops its leading zero: e-07 becomes E-7.
    out = mantissa + "E" + (exponent < 0 ? "-" : "+") + std::to_string(std::abs(exponent));
  }
  // Negative zero prints as plain "0".
  if (negative && value != 0) out.insert(out.begin(), '-');
  return std::wstring(out.begin(), out.end());
}

}  // namespace korvo
