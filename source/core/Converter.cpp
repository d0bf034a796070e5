#include "core/Converter.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <cwchar>
#include <string_view>
#include <cwctype>
#include <locale>
#include <locale.h>

#include "core/kverror.h"

namespace korvo {

namespace {

const char* const kCantConvert = "can't convert string to int";

// One "C" locale object for the whole process, so that number parsing never sees the
// locale that the embedding program (or a book's setLocale) installed.
locale_t cLocale() {
  static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

// The common decimal text, a sign and at most nine digits with nothing or a non-digit after
// them, read without a stream (a stream costs a locale set-up per call); false for every other
// text, which the stream below reads.
template <class String>
bool plainDecimal(const String& text, int& value) {
  size_t i = 0;
  if (text.empty()) return false;
  const bool negative = text[0] == '-';
  if (negative || text[0] == '+') ++i;
  const size_t first = i;
  int sum = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (i - first == 9) return false;
    sum = sum * 10 + int(text[i] - '0');
  }
  if (i == first) return false;
  value = negative ? -sum : sum;
  return true;
}

int streamToInt(const std::wstring& text, bool hex) {
  if (text.empty()) return 0;
  int fast = 0;
  if (!hex && plainDecimal(text, fast)) return fast;
  std::wistringstream in(text);
  in.imbue(std::locale::classic());
  if (hex) in >> std::hex;
  int value = 0;
  in >> value;
  if (in.fail()) throw kverror(kCantConvert);
  return value;
}

std::string toChars(double value, std::chars_format format, int precision) {
  // Wide enough for "%.2f" of the largest double (309 integer digits).
  char buf[512];
  auto res = std::to_chars(buf, buf + sizeof buf, value, format, precision);
  if (res.ec != std::errc()) return std::string();
  return std::string(buf, res.ptr);
}

std::wstring widen(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

std::wstring lowerCase(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return text;
}

}  // namespace

std::string formatDouble17(double value) { return toChars(value, std::chars_format::general, 17); }

std::string formatShortest(double value) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  return res.ec == std::errc() ? std::string(buf, res.ptr) : std::string();
}

std::string formatGeneral(double value, int precision) {
  return toChars(value, std::chars_format::general, precision);
}

std::string formatFixed(double value, int precision) {
  return toChars(value, std::chars_format::fixed, precision);
}

std::string formatScientific(double value, int precision) {
  std::string text = toChars(value, std::chars_format::scientific, precision);
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

int Converter::stringToInt(std::wstring text) { return streamToInt(text, false); }

int Converter::hexStringToInt(std::wstring text) { return streamToInt(text, true); }

int Converter::ansiStringToInt(std::string text) {
  // atoi's overflow is undefined; strtol saturates, and the result is kept within int.
  long value = strtol_l(text.c_str(), nullptr, 10, cLocale());
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

std::wstring Converter::intToString(int value) {
  char buf[16];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  return widen(std::string(buf, res.ptr));
}

std::wstring Converter::intToHexString(int value) {
  char buf[16];
  auto res = std::to_chars(buf, buf + sizeof buf, static_cast<unsigned>(value), 16);
  return widen(std::string(buf, res.ptr));
}

std::string Converter::intToAnsiString(int value) {
  char buf[16];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, res.ptr);
}

int Converter::asciiToInt(const char* text, size_t size) {
  int fast = 0;
  if (size > 0 && plainDecimal(std::string_view(text, size), fast)) return fast;
  return stringToInt(std::wstring(text, text + size));
}

namespace {
// The text NUL-terminated for strtod, in a stack buffer when it is short.
template <class Work>
auto withTerminated(const char* text, size_t size, Work work) {
  char small[64];
  if (size < sizeof small) {
    std::memcpy(small, text, size);
    small[size] = '\0';
    return work(small, size);
  }
  std::string copy(text, size);
  return work(copy.c_str(), size);
}
}  // namespace

double Converter::asciiToDouble(const char* text, size_t size) {
  return withTerminated(text, size, [](const char* z, size_t) { return strtod_l(z, nullptr, cLocale()); });
}

bool Converter::asciiIsDouble(const char* text, size_t size, double* value) {
  // The common text (a plain decimal number) is read by from_chars, several times faster than
  // strtod and as exactly rounded. Whatever it refuses or leaves unread (leading blanks or "+",
  // hexadecimal, a value out of range, an embedded NUL) goes to strtod, whose reading is the rule.
  if (size > 0 && ((text[0] >= '0' && text[0] <= '9') || text[0] == '-' || text[0] == '.')) {
    double number = 0;
    const std::from_chars_result r = std::from_chars(text, text + size, number);
    if (r.ec == std::errc() && r.ptr == text + size) {
      if (value) *value = number;
      return true;
    }
  }
  // An embedded NUL ends the number here as it ends the wide text's.
  return withTerminated(text, size, [value](const char* z, size_t) {
    char* end = nullptr;
    const double number = strtod_l(z, &end, cLocale());
    if (value) *value = number;
    return end && *end == '\0';
  });
}

double Converter::stringToDouble(std::wstring text) {
  return wcstod_l(text.c_str(), nullptr, cLocale());
}

bool Converter::isDouble(std::wstring text) {
  wchar_t* end = nullptr;
  wcstod_l(text.c_str(), &end, cLocale());
  return end && *end == L'\0';
}

std::wstring Converter::doubleToString(double value) {
  return widen(formatDouble17(value));
}

bool Converter::isBool(std::wstring text) {
  std::wstring lower = lowerCase(std::move(text));
  return lower == L"true" || lower == L"false";
}

bool Converter::stringToBool(std::wstring text) { return lowerCase(std::move(text)) == L"true"; }

}  // namespace korvo
