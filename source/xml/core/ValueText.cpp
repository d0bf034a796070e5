/*
 * Converts attribute values between their XML text and their typed form. On reading,
 * parseAttrValue picks the grammar by the attribute's kind, hands the text to a parser such as
 * parseInt64, and checks width and schema bounds before it stores anything in the slot. On
 * writing, formatAttrValue turns a slot back into text and appends it to the caller's string. No
 * state is kept between calls, and a refused text is reported by a false return or a zero index
 * rather than an exception.
 */
#include "xml/core/ValueText.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/Converter.h"
#include "core/TextConv.h"

namespace korvo {
namespace xml {

namespace {

bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The result is a view into the same characters, so nothing is copied. White space alone comes
// back empty, which the number parsers have to refuse themselves.
std::string_view trim(std::string_view text) {
  while (!text.empty() && isXmlSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isXmlSpace(text.back())) text.remove_suffix(1);
  return text;
}

// XML allows a leading '+', from_chars does not: drop it, but only before a digit or a point.
bool dropPlus(std::string_view& text) {
  // Having no plus to drop counts as success, even for an empty text, so callers test for
  // emptiness separately.
  if (text.empty() || text.front() != '+') return true;
  text.remove_prefix(1);
  return !text.empty() && (text.front() == '.' || (text.front() >= '0' && text.front() <= '9'));
}

}  // namespace

std::string formatDouble(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  return formatShortest(value);
}

std::string formatInt(int64_t value) {
  char buf[32];
  // The longest 64-bit integer, -9223372036854775808, has 20 characters, so the buffer cannot run
  // out. to_chars writes no terminator, hence the string is built up to r.ptr.
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

std::string formatUInt(uint64_t value) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

const char* formatBool(bool value) { return value ? "true" : "false"; }

bool parseDouble(std::string_view text, double& value) {
  // Nearly every number of a part is plain decimal text: read it at once. Starting with a digit
  // or a point (after a minus), it can be none of from_chars's other spellings (inf, nan, hex).
  if (!text.empty()) {
    const char c0 = text[0];
    // A one-character text gets '\0' here, so a lone "-" fails the test below without a read past
    // the end.
    const char c1 = text.size() > 1 ? text[1] : '\0';
    if ((c0 >= '0' && c0 <= '9') || c0 == '.' || (c0 == '-' && ((c1 >= '0' && c1 <= '9') || c1 == '.'))) {
      auto r = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
      // Anything but a full match falls through to the slower path: "1.5 " stops at the space here
      // and succeeds below once trimmed. After a final refusal the value may still have changed,
      // as "12abc" stores 12 first.
      if (r.ec == std::errc() && r.ptr == text.data() + text.size()) return true;
    }
  }
  text = trim(text);
  // The special spellings are compared before the steps below, because dropPlus refuses a plus in
  // front of a letter and the character filter refuses the letters themselves.
  if (text == "INF" || text == "+INF") {
    value = std::numeric_limits<double>::infinity();
    return true;
  }
  if (text == "-INF") {
    value = -std::numeric_limits<double>::infinity();
    return true;
  }
  if (text == "NaN") {
    value = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  if (!dropPlus(text)) return false;
  // from_chars also takes "inf"/"nan" spellings and hexadecimal forms; XML numbers are plain
  // decimal, so everything else is refused here.
  for (char c : text)
    if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+')) return false;
  if (text.empty()) return false;
  auto r = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

bool parseDouble(const std::wstring& text, double& value) {
  // A number text is short and ASCII: anything else is no number.
  char narrow[64];
  // Up to 63 characters go through the stack buffer without an allocation; longer texts take a
  // string under the same character rule.
  if (text.size() >= sizeof narrow) {
    std::string copy;
    for (wchar_t c : text) {
      if (c <= 0 || c >= 0x80) return false;
      copy += char(c);
    }
    return parseDouble(std::string_view(copy), value);
  }
  for (size_t i = 0; i < text.size(); ++i) {
    // Zero is refused along with everything outside ASCII, so the narrowing to char loses nothing.
    if (text[i] <= 0 || text[i] >= 0x80) return false;
    narrow[i] = char(text[i]);
  }
  return parseDouble(std::string_view(narrow, text.size()), value);
}

bool parseInt64(std::string_view text, int64_t& value) {
  text = trim(text);
  if (!dropPlus(text) || text.empty()) return false;
  auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  // Overflow shows in r.ec and trailing text in r.ptr: "12x" stops at the x and is refused.
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

bool parseUInt64(std::string_view text, uint64_t& value) {
  text = trim(text);
  // Even "-0" is refused, although its value would fit.
  if (!dropPlus(text) || text.empty() || text.front() == '-') return false;
  auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

bool parseBool(std::string_view text, bool& value) {
  text = trim(text);
  if (text == "true" || text == "1") {
    value = true;
    return true;
  }
  if (text == "false" || text == "0") {
    value = false;
    return true;
  }
  return false;
}

bool isHexBinary(const std::wstring& text) {
  // An empty text passes as zero pairs of digits.
  if (text.size() % 2) return false;
  for (wchar_t c : text)
    if (!((c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F'))) return false;
  return true;
}

int enumIndex(const EnumInfo& info, std::string_view text) {
  // The comparison is exact, so case matters, and surrounding white space has to be trimmed by the
  // caller.
  for (int i = 0; i < info.count; ++i)
    if (text == info.values[i]) return i + 1;
  return 0;
}

int enumIndex(const EnumInfo& info, const std::wstring& text) {
  for (int i = 0; i < info.count; ++i) {
    const char* v = info.values[i];
    size_t n = std::strlen(v);
    // Equal length is required first: it keeps text[k] in range below and stops a mere prefix from
    // matching.
    if (n != text.size()) continue;
    size_t k = 0;
    while (k < n && static_cast<wchar_t>(static_cast<unsigned char>(v[k])) == text[k]) ++k;
    if (k == n) return i + 1;
  }
  return 0;
}

namespace {

// True when an integer attribute's value lies outside the schema's inclusive bounds.
inline bool outsideBounds(const AttrInfo& attr, double v) {
  // A bound counts only when its flag is set, and a value equal to the bound is inside.
  return (attr.hasMin && v < attr.minValue) || (attr.hasMax && v > attr.maxValue);
}

}  // namespace

// Numbers, booleans and enumerations are parsed into locals first, so a false return leaves the
// slot as it was.
bool parseAttrValue(const AttrInfo& attr, std::string_view text, Value& value) {
  switch (attr.kind) {
    case Kind::String:
    case Kind::Hex: {
      std::wstring wide;
      appendWide(wide, text.data(), text.size());  // the parser has checked the UTF-8
      // Plain strings keep their white space, while hexadecimal text is converted again from its
      // trimmed form and then checked.
      if (attr.kind == Kind::Hex) {
        std::string_view t = trim(text);
        wide.clear();
        appendWide(wide, t.data(), t.size());
        if (!isHexBinary(wide)) return false;
      }
      // An existing string is reused; otherwise the new one is reachable only through the slot,
      // whose holder then owns it. On entry value.s must therefore be null or point to a live
      // string.
      if (value.s) *value.s = std::move(wide);
      else value.s = new std::wstring(std::move(wide));
      return true;
    }
    case Kind::Bool: {
      bool b;
      if (!parseBool(text, b)) return false;
      value.i = b;
      return true;
    }
    case Kind::Int:
    case Kind::Long: {
      int64_t v;
      if (!parseInt64(text, v)) return false;
      // The text was parsed as 64 bits, so the narrower width needs its own test: 2147483648
      // passes for Long but not for Int.
      if (attr.kind == Kind::Int && (v < INT32_MIN || v > INT32_MAX)) return false;
      if (outsideBounds(attr, static_cast<double>(v))) return false;
      value.i = v;
      return true;
    }
    case Kind::UInt:
    case Kind::ULong: {
      uint64_t v;
      if (!parseUInt64(text, v)) return false;
      if (attr.kind == Kind::UInt && v > UINT32_MAX) return false;
      if (outsideBounds(attr, static_cast<double>(v))) return false;
      value.u = v;
      return true;
    }
    case Kind::Double: {
      double v;
      if (!parseDouble(text, v)) return false;
      // The comparisons are negated so that NaN, for which both are false, is refused as soon as
      // either bound is set. Without bounds it is accepted.
      if ((attr.hasMin && !(v >= attr.minValue)) || (attr.hasMax && !(v <= attr.maxValue))) return false;
      value.d = v;
      return true;
    }
    case Kind::Enum: {
      int index = enumIndex(*attr.enumeration, trim(text));
      if (!index) return false;
      value.i = index;
      return true;
    }
  }
  return false;
}

void formatAttrValue(const AttrInfo& attr, const Value& value, std::string& out) {
  switch (attr.kind) {
    case Kind::String:
      if (value.s) appendUtf8(out, value.s->data(), value.s->size());
      break;
    case Kind::Hex:
      // A missing string adds nothing. The letters a to f are raised to upper case and digits pass
      // unchanged.
      if (value.s)
        for (wchar_t c : *value.s) out += static_cast<char>(c >= L'a' && c <= L'f' ? c - L'a' + L'A' : c);
      break;
    case Kind::Bool: out += formatBool(value.i != 0); break;
    case Kind::Int:
    case Kind::Long: out += formatInt(value.i); break;
    case Kind::UInt:
    case Kind::ULong: out += formatUInt(value.u); break;
    case Kind::Double: out += formatDouble(value.d); break;
    case Kind::Enum:
      // Positions start at 1, so a stored 2 writes values[1]. Zero or a position past the end adds
      // nothing.
      if (value.i >= 1 && value.i <= attr.enumeration->count) out += attr.enumeration->values[value.i - 1];
      break;
  }
}

std::wstring wideText(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

std::string toUtf8Text(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) {
    uint32_t cp = static_cast<uint32_t>(c);
    // Each wchar_t is judged by itself, and a surrogate such as 0xD800 is replaced instead of
    // raising an error.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    wchar_t w = static_cast<wchar_t>(cp);
    appendUtf8(out, &w, 1);
  }
  return out;
}

}  // namespace xml
}  // namespace korvo
